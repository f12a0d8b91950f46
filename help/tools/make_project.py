#!/usr/bin/env python3
"""Writes the help project from its pages: Ledgerine.hhp (files, alias and context map),
Ledgerine.hhc (contents, by the groups below) and Ledgerine.hhk (index: each page's title and
the words of its "keywords" meta element). Run it after adding or renaming a page:
    python3 help/tools/make_project.py help
Every topic_<n>.htm must stand in exactly one group."""
import html
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
groups = [
 ("Getting Started", [1006, 1008, 1000]),
 ("Accounts and Transactions", [1010, 1017, 1009, 1011, 1018, 1070, 1012, 1013, 1031, 1029, 1015]),
 ("Memorized Transactions", [1042, 1043, 1041, 1044, 1071]),
 ("Importing Statements", [1019, 1020, 1090]),
 ("Categories and Renaming Rules", [1021, 1037, 1038, 1023, 1039, 1040]),
 ("Checks", [1022, 1069]),
 ("Reports", [1046, 1045, 1047, 1048, 1049]),
 ("Budget", [1066, 1067, 1068]),
 ("Charts", [1057, 1056, 1052, 1053, 1055, 1054, 1073, 1076, 1077, 1072, 1061, 1060, 1059, 1058, 1075, 1074, 1065, 1064, 1063]),
 ("Stocks", [1080, 1085, 1086, 1078, 1079, 1087, 1081, 1083, 1084, 1082, 1089, 1088]),
 ("Dates", [1033, 1036]),
 ("Your Database", [1028, 1062, 1027, 1014, 1026]),
]
def title_of(n):
    text = open(os.path.join(root, "topic_%d.htm" % n), encoding="utf-8").read()
    return html.unescape(re.search(r"<title>(.*?)</title>", text).group(1))
def keywords_of(n):
    text = open(os.path.join(root, "topic_%d.htm" % n), encoding="utf-8").read()
    m = re.search(r'<meta name="keywords" content="([^"]*)"', text)
    words = [w.strip() for w in html.unescape(m.group(1)).split(";")] if m else []
    return [title_of(n)] + [w for w in words if w]
numbers = [n for _, ns in groups for n in ns]
assert len(numbers) == len(set(numbers))
pages = sorted(int(f[6:10]) for f in os.listdir(root) if re.match(r"topic_\d{4}\.htm$", f))
assert sorted(numbers) == pages, set(pages) ^ set(numbers)
images = sorted(os.listdir(os.path.join(root, "images"))) if os.path.isdir(os.path.join(root, "images")) else []
with open(os.path.join(root, "Ledgerine.hhp"), "w", newline="\r\n") as f:
    f.write("[OPTIONS]\nCompiled file=Ledgerine.chm\nDefault topic=topic_1006.htm\nTitle=Ledgerine Help\n"
            "Contents file=Ledgerine.hhc\nIndex file=Ledgerine.hhk\nLanguage=0x409 English (United States)\n\n[FILES]\n")
    f.write("help.css\n")
    for n in pages: f.write("topic_%d.htm\n" % n)
    for i in images: f.write("images/%s\n" % i)
    f.write("\n[ALIAS]\n")
    for n in pages: f.write("IDH_%d=topic_%d.htm\n" % (n, n))
    f.write("\n[MAP]\n")
    for n in pages: f.write("#define IDH_%d %d\n" % (n, n))
def item(name, local, indent):
    return ('%s<li><object type="text/sitemap"><param name="Name" value="%s"><param name="Local" value="%s"></object>\n'
            % (indent, html.escape(name), local))
with open(os.path.join(root, "Ledgerine.hhc"), "w", newline="\r\n") as f:
    f.write("<html><body>\n<ul>\n")
    for g, ns in groups:
        f.write('<li><object type="text/sitemap"><param name="Name" value="%s"></object>\n<ul>\n' % html.escape(g))
        for n in ns: f.write(item(title_of(n), "topic_%d.htm" % n, "  "))
        f.write("</ul>\n")
    f.write("</ul>\n</body></html>\n")
entries = {}
for n in numbers:
    for k in keywords_of(n):
        entries.setdefault(k, []).append(n)
with open(os.path.join(root, "Ledgerine.hhk"), "w", newline="\r\n") as f:
    f.write("<html><body>\n<ul>\n")
    for k in sorted(entries, key=lambda s: s.lower()):
        ns = entries[k]
        f.write('<li><object type="text/sitemap"><param name="Name" value="%s">' % html.escape(k))
        for n in ns: f.write('<param name="Name" value="%s"><param name="Local" value="topic_%d.htm">' % (html.escape(title_of(n)), n))
        f.write("</object>\n")
    f.write("</ul>\n</body></html>\n")
print(len(pages), "pages,", len(entries), "index entries,", len(images), "images")
