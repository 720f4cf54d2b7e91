#!/usr/bin/env python3
"""Writes the documents the parser comparison reads: the same bytes every time.

    make_peer_corpora.py DIRECTORY [MEGABYTES]

Each corpus is a little over MEGABYTES (default 24) and is written as
DIRECTORY/<name>.xml. Besides the corpora, DIRECTORY/statefile.xml is a
50 MB state-file-like document in code page 936 for the file loading figures.
"""
import os
import sys


def records(target, gbk):
    """Many small records like the state file."""
    head = '<?xml version="1.0" encoding="%s"?>\r\n<TrayIconStates>\r\n' % ("GBK" if gbk else "UTF-8")
    tip = "\u4e2d\u6587\u63d0\u793a".encode("gbk") if gbk else b"tooltip"
    parts = [head.encode("ascii")]
    size = len(parts[0])
    i = 0
    while size < target:
        record = (
            b"  <TrayIconState>\r\n    <path>C:\\Program Files\\Vendor %d\\app%d.exe</path>\r\n"
            b"    <tips>%s &lt;%d&gt; &amp; state</tips>\r\n    <bShow>%s</bShow>\r\n"
            b"    <hWnd>0x%08X</hWnd>\r\n    <hIcon>0x%08X</hIcon>\r\n    <uID>0x%08X</uID>\r\n"
            b"    <uCallbackMessage>0x%08X</uCallbackMessage>\r\n  </TrayIconState>\r\n"
            % (i % 97, i, tip, i, b"True" if i % 3 else b"False", 0x10000 + i, 0x20000 + i, i % 8, 0x400 + i % 50)
        )
        parts.append(record)
        size += len(record)
        i += 1
    parts.append(b"</TrayIconStates>\r\n")
    return b"".join(parts)


def attributes(target):
    """Empty-element tags carrying many attributes."""
    parts = [b'<?xml version="1.0"?>\n<items>\n']
    size = len(parts[0])
    i = 0
    while size < target:
        tag = (
            b'  <item id="%d" name=\'entry %d\' kind="plain" selected="yes" href="a?c=1&amp;d=%d" '
            b"title='say \"hi\"' x=\"%d\" y=\"%d\"/>\n" % (i, i, i % 13, i * 7 % 1000, i * 11 % 1000)
        )
        parts.append(tag)
        size += len(tag)
        i += 1
    parts.append(b"</items>\n")
    return b"".join(parts)


def long_text(target):
    """A few elements, each holding a long run of text with references."""
    line = (b"Lorem ipsum &amp; dolor &lt;sit&gt; amet, &#x4E2D;&#25991; consectetur &quot;adipiscing&quot; "
            b"elit; sed do &apos;eiusmod&apos; tempor incididunt ut labore et dolore magna aliqua.\r\n")
    per_element = max(1, target // 8 // len(line))
    parts = [b'<?xml version="1.0"?>\r\n<doc>\r\n']
    size = len(parts[0])
    while size < target:
        body = b"<p>" + line * per_element + b"</p>\r\n"
        parts.append(body)
        size += len(body)
    parts.append(b"</doc>\r\n")
    return b"".join(parts)


def deep(target, depth=5000):
    """Chains of elements nested `depth` levels deep, one after another."""
    opens = b"".join(b"<n%d>" % (i % 10) for i in range(depth))
    closes = b"".join(b"</n%d>" % (i % 10) for i in reversed(range(depth)))
    chain = opens + b"leaf" + closes + b"\n"
    count = max(1, target // len(chain))
    return b'<?xml version="1.0"?>\n<root>\n' + chain * count + b"</root>\n"


def deep_attributes(target, depth=5000):
    """Chains like deep's whose start tags sometimes carry an attribute."""
    opens = b"".join((b'<n%d id="%d">' if i % 3 == 0 else b"<n%d>") % ((i % 10, i) if i % 3 == 0 else (i % 10,))
                     for i in range(depth))
    closes = b"".join(b"</n%d>" % (i % 10) for i in reversed(range(depth)))
    chain = opens + b"leaf" + closes + b"\n"
    count = max(1, target // len(chain))
    return b'<?xml version="1.0"?>\n<root>\n' + chain * count + b"</root>\n"


def mixed(target):
    """Comments, processing instructions, CDATA and a document type with an internal subset."""
    head = (b'<?xml version="1.0"?>\r\n<!DOCTYPE doc [\r\n<!ELEMENT doc ANY>\r\n'
            b'<!ATTLIST doc a CDATA "x&gt;y">\r\n<!-- a comment with > inside -->\r\n'
            b"<!ENTITY e 'v&gt;w'>\r\n]>\r\n<doc>\r\n")
    parts = [head]
    size = len(head)
    i = 0
    while size < target:
        item = (b"<!-- record %d -->\r\n<?process item=\"%d\"?>\r\n"
                b"<r><![CDATA[<not>&markup;]]>text %d<!----><e/></r>\r\n" % (i, i, i))
        parts.append(item)
        size += len(item)
        i += 1
    parts.append(b"</doc>\r\n")
    return b"".join(parts)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    directory = sys.argv[1]
    target = int(float(sys.argv[2]) * (1 << 20)) if len(sys.argv) > 2 else 24 << 20
    os.makedirs(directory, exist_ok=True)
    corpora = {
        "records": records(target, False),
        "records-gbk": records(target, True),
        "attributes": attributes(target),
        "long-text": long_text(target),
        "deep": deep(target),
        "deep-attributes": deep_attributes(target),
        "mixed": mixed(target),
    }
    if len(sys.argv) <= 3 or sys.argv[3] != "--no-statefile":
        corpora["statefile"] = records(50 << 20, True).replace(b'encoding="GBK"', b'encoding="GB2312"')
    for name, data in corpora.items():
        path = os.path.join(directory, name + ".xml")
        with open(path, "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
