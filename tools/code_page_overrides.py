#!/usr/bin/env python3
"""Brings platform/code_page_overrides.inc in line with Windows.

    code_page_overrides.py WINDOWS_DUMP NATIVE_DUMP INC_FILE

Both dumps come from code_page_dump (the first run on Windows or under Wine,
the second natively with the current INC_FILE built in). Every entry where
the two differ becomes an override with the Windows value; existing
overrides are kept. Run it until the native dump shows no difference (a
changed byte table can change the reverse table, so twice is usual).
"""
import re
import sys


def load_dump(path):
    to_wide, from_wide = {}, {}
    for line in open(path, encoding='ascii'):
        parts = line.split()
        if not parts:
            continue
        kind, cp = parts[0], int(parts[1])
        if kind == 'W':
            count = int(parts[3])
            data = parts[4] if count else ''
            used = parts[-1] == '1'
            from_wide[(cp, int(parts[2], 16))] = (data, used)
        elif kind in ('M1', 'M2'):
            to_wide[(cp, int(parts[2], 16))] = [int(u, 16) for u in parts[4:]]
    return to_wide, from_wide


def load_inc(path):
    tables = {}
    for name, cp, body in re.findall(r'const CodePageOverride (ToWide|FromWide)(\d+)\[\] = \{(.*?)\};', open(path).read(), re.S):
        entries = tables.setdefault((name, int(cp)), {})
        for start, to, count in re.findall(r'\{0x([0-9A-F]+), 0x([0-9A-F]+), (\d+)\}', body):
            start, to, count = int(start, 16), int(to, 16), int(count)
            for k in range(count):
                entries[start + k] = 0xFFFF if to == 0xFFFF else to + k
    return tables


def runs(entries):
    rows = []
    for key in sorted(entries):
        value = entries[key]
        if rows:
            start, to, count = rows[-1]
            if key == start + count and ((to == 0xFFFF and value == 0xFFFF) or (to != 0xFFFF and value == to + count)):
                rows[-1] = (start, to, count + 1)
                continue
        rows.append((key, value, 1))
    return rows


def main():
    windows_path, native_path, inc_path = sys.argv[1:4]
    win_to, win_from = load_dump(windows_path)
    nat_to, nat_from = load_dump(native_path)
    tables = load_inc(inc_path)
    code_pages = sorted({cp for cp, _ in win_to} | {cp for _, cp in tables})
    for (cp, key), units in win_to.items():
        native = nat_to.get((cp, key))
        if native is None or native == units:
            continue
        if key > 0xFF:  # lead, trail, "A": the pair's own unit comes first
            assert len(units) == 2 and units[1] == 0x41, (cp, hex(key), units)
        else:
            assert len(units) == 1, (cp, hex(key), units)
        tables.setdefault(('ToWide', cp), {})[key] = units[0]
    for (cp, unit), (data, used) in win_from.items():
        if nat_from.get((cp, unit)) == (data, used):
            continue
        if used:
            tables.setdefault(('FromWide', cp), {})[unit] = 0xFFFF
        else:
            tables.setdefault(('FromWide', cp), {})[unit] = int(data, 16)

    header = open(inc_path).read().split('\nconst CodePageOverride', 1)[0]
    out = [header.rstrip('\n'), '']
    for cp in code_pages:
        for name in ('ToWide', 'FromWide'):
            rows = runs(tables.get((name, cp), {}))
            out.append('const CodePageOverride %s%d[] = {' % (name, cp))
            line = '   '
            for start, to, count in rows:
                item = ' {0x%04X, 0x%04X, %d},' % (start, to, count)
                if len(line) + len(item) > 98:
                    out.append(line)
                    line = '   '
                line += item
            out.append(line if rows else '    {0, 0, 0},')
            out.append('};')
    out.append('')
    out.append('const CodePageOverrides OverridesByCodePage[] = {')
    for cp in code_pages:
        to_count = len(runs(tables.get(('ToWide', cp), {})))
        from_count = len(runs(tables.get(('FromWide', cp), {})))
        out.append('    {%d, ToWide%d, %d, FromWide%d, %d},' % (cp, cp, to_count, cp, from_count))
    out.append('};')
    open(inc_path, 'w').write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
