#!/bin/sh
# Runs the parser comparison: our parse against other XML parsers and two
# byte-scanning baselines, on generated corpora. Writes build/peers/peers.md.
#
#   bench/run_peers.sh [RUNS [ROUNDS]]
#
# RUNS timed warm parses per parser and corpus (default 10), in ROUNDS rounds
# over all parsers and corpora (default 3): on a shared machine a parser may
# meet a busy spell, and the tables take each parser's best round.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/peers"
runs=${1:-10}
rounds=${2:-3}
parsers="quillmere pugixml-minimal pugixml rapidxml tinyxml2 expat libxml2 memchr bytes"
corpora="records records-gbk attributes long-text deep deep-attributes mixed"

# The peers come from the system's packages; they are needed only here.
packages="libpugixml-dev librapidxml-dev libtinyxml2-dev libexpat1-dev libxml2-dev valgrind pkg-config"
missing=""
for package in $packages; do
    dpkg -s "$package" >/dev/null 2>&1 || missing="$missing $package"
done
if [ -n "$missing" ]; then
    sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo apt-get install -y --no-install-recommends $missing
fi

cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g -DQUILLMERE_PEER_BENCH=ON \
      -DQUILLMERE_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" -j2 peer_parse_bench
bench="$build/bench/peer_parse_bench"

python3 "$root/bench/make_peer_corpora.py" "$build/corpora"
python3 "$root/bench/make_peer_corpora.py" "$build/corpora/small" 2 --no-statefile

results="$build/results.tsv"
: >"$results"
uptime >"$build/load.txt"
for round in $(seq "$rounds"); do
    for corpus in $corpora; do
        for parser in $parsers; do
            "$bench" "$parser" "$build/corpora/$corpus.xml" "$runs" | tee -a "$results"
        done
    done
done
uptime >>"$build/load.txt"
"$bench" --extras "$build/corpora" | tee -a "$results"

# Instructions per input byte: one parse of the 2 MB corpora, counted exactly.
mkdir -p "$build/callgrind"
for corpus in $corpora; do
    for parser in $parsers; do
        out="$build/callgrind/$parser-$corpus.out"
        status=$(valgrind --tool=callgrind --toggle-collect='*MeasuredParse*' --callgrind-out-file="$out" \
            "$bench" --once "$parser" "$build/corpora/small/$corpus.xml" 2>/dev/null | cut -f4)
        printf 'CALLGRIND\t%s\t%s\t%s\t%s\t%s\n' "$parser" "$corpus" "$status" \
            "$(awk '/^summary:/ {print $2}' "$out")" "$(wc -c <"$build/corpora/small/$corpus.xml")" |
            tee -a "$results"
    done
    callgrind_annotate --auto=yes --inclusive=no "$build/callgrind/quillmere-$corpus.out" \
        >"$build/callgrind/quillmere-$corpus.annotate.txt" 2>/dev/null || true
done

python3 "$root/bench/peer_table.py" "$results" "$build/load.txt" >"$build/peers.md"
echo "wrote $build/peers.md"
