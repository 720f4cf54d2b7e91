#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets into $1/<target>/: the tests'
# own documents (with the leading choice bytes each target reads first) and a
# few small documents made here, plus the inputs of earlier findings kept in
# tests/data/fuzz/<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
rm -rf "$out"
mapfile -t targets < <(grep '^[a-z]' "$root/fuzz/targets.txt" | cut -d' ' -f1)
for t in "${targets[@]}"; do
    mkdir -p "$out/$t"
    if [[ -d "$root/tests/data/fuzz/$t" ]]; then cp "$root/tests/data/fuzz/$t"/* "$out/$t/"; fi
done

# Small documents: plain, loose, multibyte, declared encodings.
documents=(
    '<?xml version="1.0" encoding="GB2312"?>\r\n<TrayIconState>\r\n<Icon path="C:\\a.exe" hidden="1"/>\r\n</TrayIconState>\r\n'
    '<r a="1" b='"'"'2'"'"'><x>text &amp; more &#65;&#x42;</x><y/><z></z></r>'
    '<!DOCTYPE r [<!ELEMENT r ANY><!ATTLIST r a CDATA "x>">]><r><!--c--><?pi x?><![CDATA[<x>&]]></r>'
    '<a><b><c></b></a><d>'
    '<a\xd6\xd0 k="\xd6\xd0">\xd6\xd0&#20013;</a\xd6\xd0>'
    '<M//><M/ /><M=/><e k=v/>'
    '<html><head><meta charset="utf-8"></head></html>'
)
i=0
for d in "${documents[@]}"; do
    i=$((i + 1))
    printf "$d" >"$out/read_file/doc$i"
    printf "$d" >"$out/encoding_detection/doc$i"
    { printf '\000'; printf "$d"; } >"$out/parse_walk/doc$i"
    { printf '\001'; printf "$d"; } >"$out/decode_text/doc$i"
    { printf '\000'; printf "$d"; printf '\000\001\000\000\000\001\001\002\003\000\000\000\002\000\000\000'; } >"$out/edit_script/doc$i"
done
for f in "$root"/tests/data/*/*.xml; do
    name=$(basename "$f")
    cp "$f" "$out/read_file/$name"
    cp "$f" "$out/encoding_detection/$name"
    { printf '\000'; cat "$f"; } >"$out/parse_walk/$name"
    { printf '\001'; head -c 2000 "$f" | tr -d '\000'; printf '\000\001\000\000\000\002\001\000\000\000\003\000\000\000\004'; } >"$out/edit_script/$name"
done
# Byte-order marks and other encodings for the file reader and conversions.
printf '\xef\xbb\xbf<r>\xe4\xb8\xad</r>' >"$out/read_file/utf8_bom"
printf '\xfe\xff\000<\000r\000/\000>' >"$out/read_file/utf16be_bom"
printf '<?xml version="1.0" encoding="windows-1252"?><r>\xe9</r>' >"$out/read_file/cp1252"
printf '\000\001\005\xd6\xd0abc' >"$out/text_conversion/gb_to_utf8"
printf '\001\001\002\xe4\xb8\xad\xe9' >"$out/text_conversion/utf8_to_utf16"
printf '\000\002\001<\000r\000\x2d\x4e' >"$out/text_conversion/utf16_to_utf8"
printf '\000\004\001A\000\000\000\x2d\x4e\000\000' >"$out/text_conversion/utf32_to_utf8"
printf '\000\001\000<r/>\000\x10\x41\x41\000\x90tag\000v>&"' >"$out/result_log/entries"
