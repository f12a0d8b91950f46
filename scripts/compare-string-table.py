#!/usr/bin/env python3
"""Compares the numbered texts a design document gives with the program's compiled string table.

Usage: scripts/compare-string-table.py DOCUMENT.md [--all] [--tsv OUT]

The document names a string by its number next to its text in double quotes, in any of these
forms: string 6044, "Text"   6044 "Text"   "Text" (6044)   "Text" (string 6044)   | 6044, "Text" |.
The resources/*.rc files are compiled as the build compiles them (one unit, by windres) and read
back, so the comparison sees what the program loads. Each number is printed with its state:
  missing    the table has no string under the number
  different  the table's text is another one
  ambiguous  the document gives the number more than one text (checked by hand)
and, with --all, the ones that match too. --tsv writes the number and text pairs the document
gives (one text each; the ambiguous ones left out) as tab-separated lines, with \\n for a line
break, for a test to load.
"""
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
QUOTED = r'"((?:[^"\\\n]|\\.)*)"'
# A number of four or five digits, not part of a longer number, a version or a decimal.
NUMBER = r'(?<![\d.,])(\d{4,5})(?![\d.])'
# The program's own strings; the framework's (above) are not the document's to give.
FIRST_STRING, LAST_STRING = 6000, 6999
PATTERNS = [
    # string 6044, "Text" / 6044 "Text" / 6044, "Text"
    re.compile(NUMBER + r',? ' + QUOTED),
    # "Text" (6044) / "Text" (string 6044) / "Text" 6044
    re.compile(QUOTED + r' (?:\((?:string )?' + NUMBER + r'\)|(?:string )?' + NUMBER + r'(?![\d,(]))'),
]


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == '\\' and i + 1 < len(text):
            nxt = text[i + 1]
            out.append({'n': '\n', 't': '\t', '"': '"', '\\': '\\'}.get(nxt, '\\' + nxt))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return ''.join(out)


def document_pairs(path):
    given = {}
    with open(path, encoding='utf-8') as f:
        for line_no, line in enumerate(f, 1):
            for pattern in PATTERNS:
                for m in pattern.finditer(line):
                    if pattern is PATTERNS[0]:
                        number, text = m.group(1), m.group(2)
                    else:
                        text, number = m.group(1), m.group(2) or m.group(3)
                    # Commands, dialogs and controls have numbers of their own ranges.
                    if not text or not FIRST_STRING <= int(number) <= LAST_STRING:
                        continue
                    given.setdefault(int(number), {}).setdefault(unescape(text), []).append(line_no)
    return given


def compiled_table():
    rc_files = sorted(os.path.join(ROOT, 'resources', f) for f in os.listdir(os.path.join(ROOT, 'resources'))
                      if f.endswith('.rc'))
    with tempfile.TemporaryDirectory() as tmp:
        unit = os.path.join(tmp, 'all.rc')
        with open(unit, 'w') as f:
            f.writelines('#include "%s"\n' % rc for rc in rc_files)
        out = os.path.join(tmp, 'out.rc')
        subprocess.run(['x86_64-w64-mingw32-windres', '-I', os.path.join(ROOT, 'resources'), '-I', ROOT,
                        '-i', unit, '-O', 'rc', '-o', out], check=True)
        with open(out, encoding='utf-8', errors='replace') as f:
            text = f.read()
    table = {}
    for block in re.findall(r'STRINGTABLE[^\n]*\nBEGIN\n(.*?)\nEND', text, re.S):
        for m in re.finditer(r'^\s+(\d+),\s+' + QUOTED, block, re.M):
            table[int(m.group(1))] = unescape(m.group(2))
    return table


def main():
    args = sys.argv[1:]
    show_all = '--all' in args
    tsv = args[args.index('--tsv') + 1] if '--tsv' in args else None
    document = [a for a in args if not a.startswith('--') and a != tsv][0]
    given = document_pairs(document)
    table = compiled_table()
    rows = []
    for number in sorted(given):
        texts = given[number]
        lines = ','.join(str(n) for t in texts.values() for n in t[:1])
        if len(texts) > 1:
            state = 'ambiguous'
        elif number not in table:
            state = 'missing'
        elif table[number] != next(iter(texts)):
            state = 'different'
        else:
            state = 'ok'
        if state != 'ok' or show_all:
            for text in texts:
                print('%-9s %5d  line %-6s %r%s' % (state, number, lines, text,
                      '   table: %r' % table.get(number) if state == 'different' else ''))
        if len(texts) == 1:
            rows.append((number, next(iter(texts))))
    if tsv:
        with open(tsv, 'w', encoding='utf-8') as f:
            for number, text in rows:
                f.write('%d\t%s\n' % (number, text.replace('\\', '\\\\').replace('\n', '\\n').replace('\t', '\\t')))


if __name__ == '__main__':
    main()
