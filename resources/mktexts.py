#!/usr/bin/env python3
"""Makes each culture's string table and dialog templates from the English sources.

    mktexts.py OUTDIR DIALOGS.rc STRINGS-en-US.rc TABLE.txt...

The English files are the one source of ids and layout: satellite/dialogs.rc (templates,
controls, positions and the English texts) and satellite/strings-en-US.rc (the English string
table). Each culture has a text table, satellite/texts/<culture>.txt, that gives its text for
every English text by id. For each table this writes OUTDIR/strings-<culture>.rc and
OUTDIR/dialogs-<culture>.rc, which the culture's resource script includes instead of the
English files. Nothing is written when a table is incomplete: every fault is printed, naming
the culture and the id, and the exit code is 1.

A table, in UTF-8 (lines starting with '#' are comments):

    FONT 9, "MS UI Gothic"          the templates' font in this culture (size and face); the
                                    English FONT line stands when there is none
    STRINGTABLE                     then one line per string:  ID "text"
    IDS_SHEET_CAPTION "..."         ID as strings-en-US.rc writes it (name or number)
    DIALOG IDD_PP_CLOCK             then the template's texts:
    CAPTION "..."                     its caption
    IDC_EXACTBIT_PLAY "..."           a control's text, by the control's id
    "Sample rate" "..."               a control without an id (-1), by its English text
    PENDING                         every section after this line is pending (see below)

Texts are written as in a resource script: "" for a quote, \\n, \\t. Each table must give
exactly the texts that the English files have: one for every string and every non-empty
control text and caption, none for an id the English files lack. A translation keeps the
English text's format placeholders (%d, %s, %%, ...) in the same order, and its access key
(&) when the English text has one.

Pending sections hold the translations of texts that are being added to the English files
elsewhere and have not arrived yet. An entry there is ignored while the English files lack
its id (string, template or control), and used and checked like any other once they have
it. When the English texts arrive, move their entries out of PENDING into the ordinary
sections (the build reports the pending entries that are in use).
"""
import os
import re
import sys

TOKEN = re.compile(r'''
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<pre>^[ \t]*\#[^\n]*)
  | (?P<string>"(?:[^"]|"")*")
  | (?P<number>-?(?:0[xX][0-9A-Fa-f]+|\d+))
  | (?P<word>[A-Za-z_][A-Za-z_0-9]*)
  | (?P<newline>\n)
  | (?P<space>[ \t\r]+)
  | (?P<punct>.)
''', re.VERBOSE | re.MULTILINE | re.DOTALL)

# Statements inside a template that carry no text of their own.
NO_TEXT_CONTROLS = {"COMBOBOX", "EDITTEXT", "LISTBOX", "SCROLLBAR"}
UNNAMED = {"-1", "IDC_STATIC"}
PLACEHOLDER = re.compile(r'%(?:%|[-+ #0]*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|I64|I32|I|w)?'
                         r'[diouxXeEfgGaAcCsSpn])')


def tokens(text):
    """(kind, value, start, end) of every token that matters: no spaces and no comments."""
    for m in TOKEN.finditer(text):
        kind = m.lastgroup
        if kind in ("space", "comment"):
            continue
        yield kind, m.group(kind), m.start(kind), m.end(kind)


def statements(text):
    """Groups the tokens into statements: a statement ends at a line end that does not follow
    a comma or an operator (a control's arguments may go on on the next line)."""
    current = []
    for tok in tokens(text):
        kind, value = tok[0], tok[1]
        if kind == "newline":
            if current and not (current[-1][0] == "punct" and current[-1][1] in ",|"):
                yield current
                current = []
            continue
        if kind == "pre":
            if current:
                yield current
                current = []
            yield [tok]
            continue
        current.append(tok)
    if current:
        yield current


class Template:
    def __init__(self, name):
        self.name = name
        self.caption = None        # (literal, start, end)
        self.font = None           # (start, end) of the FONT line's size and face
        self.controls = []         # (key, literal, start, end): key is an id name or '"text"'


def parse_dialogs(text):
    templates = []
    current = None
    inside = False
    for st in statements(text):
        kind, value = st[0][0], st[0][1]
        if kind == "pre":
            continue
        if len(st) > 1 and st[1][1] == "DIALOGEX" or len(st) > 1 and st[1][1] == "DIALOG":
            current = Template(value)
            templates.append(current)
            inside = False
            continue
        if current is None:
            continue
        if value == "BEGIN":
            inside = True
        elif value == "END":
            inside = False
            current = None
        elif not inside and value == "CAPTION" and st[1][0] == "string":
            current.caption = (st[1][1][1:-1], st[1][2], st[1][3])
        elif not inside and value == "FONT":
            # FONT size, "face"[, weight, italic, charset]
            face = next(i for i, t in enumerate(st) if t[0] == "string")
            current.font = (st[1][2], st[face][3])
        elif inside and kind == "word" and value not in NO_TEXT_CONTROLS and len(st) > 3 \
                and st[1][0] == "string" and st[2][1] == ",":
            literal = st[1][1][1:-1]
            cid = st[3][1]
            if cid == "-" and len(st) > 4:
                cid = "-" + st[4][1]
            if literal == "":
                continue
            key = '"%s"' % literal if cid in UNNAMED else cid
            current.controls.append((key, literal, st[1][2], st[1][3]))
    return templates


def parse_strings(text):
    """[(id, literal)] of the STRINGTABLE blocks, in their order."""
    entries = []
    inside = False
    for st in statements(text):
        value = st[0][1]
        if st[0][0] == "pre":
            continue
        if value == "STRINGTABLE":
            continue
        if value == "BEGIN":
            inside = True
        elif value == "END":
            inside = False
        elif inside and len(st) >= 2 and st[-1][0] == "string":
            sid = "".join(t[1] for t in st[:-1]).rstrip(",")
            entries.append((sid, st[-1][1][1:-1]))
    return entries


class Table:
    """One culture's table: font, strings and dialog texts, ordinary and pending apart."""

    def __init__(self, culture):
        self.culture = culture
        self.font = None
        self.strings = {}     # pending -> {id -> (literal, pending, line)}
        self.dialogs = {}     # template -> {key -> (literal, pending, line)}
        self.errors = []


LINE = re.compile(r'^\s*(?P<key>"(?:[^"]|"")*"|\S+)\s+"(?P<text>(?:[^"]|"")*)"\s*$')


def parse_table(culture, text):
    table = Table(culture)
    section = None
    pending = False
    for number, line in enumerate(text.splitlines(), 1):
        stripped = line.strip()
        where = "%s.txt:%d" % (culture, number)
        if not stripped or stripped.startswith("#"):
            continue
        if stripped == "PENDING":
            pending = True
            section = None
            continue
        if stripped == "STRINGTABLE":
            section = table.strings.setdefault(pending, {})
            continue
        if stripped.startswith("DIALOG "):
            section = table.dialogs.setdefault((stripped.split()[1], pending), {})
            continue
        if stripped.startswith("FONT "):
            table.font = stripped[5:].strip()
            continue
        m = LINE.match(line)
        if not m or section is None:
            table.errors.append("%s: %s: cannot read this line" % (culture, where))
            continue
        key, literal = m.group("key"), m.group("text")
        if key in section:
            table.errors.append("%s: %s: %s is given twice" % (culture, where, key))
        section[key] = (literal, pending, where)
    return table


def decoded(literal):
    return literal.replace('""', '"').replace("\\n", "\n").replace("\\t", "\t")


def access_keys(text):
    return len(re.findall(r"&(?!&)", text.replace("&&", "")))


def check_text(culture, what, english, literal, errors):
    if literal.strip() == "":
        errors.append("%s: %s: the translation is empty" % (culture, what))
        return
    want = PLACEHOLDER.findall(decoded(english))
    got = PLACEHOLDER.findall(decoded(literal))
    if want != got:
        errors.append("%s: %s: placeholders %s, the English text has %s"
                      % (culture, what, " ".join(got) or "none", " ".join(want) or "none"))
    if access_keys(english) != access_keys(literal):
        errors.append("%s: %s: %d access key(s) (&), the English text has %d"
                      % (culture, what, access_keys(literal), access_keys(english)))


def take(culture, what, entries, key, english, errors, in_use):
    """The translation of one English text, from the ordinary or the pending entries."""
    ordinary, pend = entries.get((key, False)), entries.get((key, True))
    if ordinary and pend:
        errors.append("%s: %s: translated both in the ordinary and in the pending entries"
                      % (culture, what))
    entry = ordinary or pend
    if entry is None:
        errors.append("%s: %s has no translation" % (culture, what))
        return english
    if entry is pend:
        in_use.append(what)
    check_text(culture, what, english, entry[0], errors)
    return entry[0]


def translate(table, dialogs_text, templates, strings):
    """(strings rc, dialogs rc, errors, pending entries in use) for one culture."""
    culture, errors, in_use = table.culture, list(table.errors), []

    string_entries = {(k, pend): v for pend, section in table.strings.items()
                      for k, v in section.items()}
    out_strings = []
    for sid, english in strings:
        out_strings.append((sid, take(culture, "string " + sid, string_entries, sid, english,
                                      errors, in_use)))
    known = {sid for sid, _ in strings}
    for sid, (_, _, where) in table.strings.get(False, {}).items():
        if sid not in known:
            errors.append("%s: string %s is not in the English string table (%s)"
                          % (culture, sid, where))

    edits = []  # (start, end, replacement) in dialogs.rc
    by_name = {t.name: t for t in templates}
    for tpl in templates:
        entries = {}
        for pend in (False, True):
            for key, value in table.dialogs.get((tpl.name, pend), {}).items():
                entries[(key, pend)] = value
        expected = set()
        if tpl.caption:
            literal = take(culture, tpl.name + " CAPTION", entries, "CAPTION", tpl.caption[0],
                           errors, in_use)
            edits.append((tpl.caption[1], tpl.caption[2], '"%s"' % literal))
            expected.add("CAPTION")
        for key, english, start, end in tpl.controls:
            literal = take(culture, "%s %s" % (tpl.name, key), entries, key, english, errors,
                           in_use)
            edits.append((start, end, '"%s"' % literal))
            expected.add(key)
        if table.font and tpl.font:
            edits.append((tpl.font[0], tpl.font[1], table.font))
        for (key, pend), (_, _, where) in sorted(entries.items()):
            if key not in expected and not pend:
                errors.append("%s: %s %s: the English template has no such text (%s)"
                              % (culture, tpl.name, key, where))
    for (name, pend), section in sorted(table.dialogs.items()):
        if name not in by_name and not pend:
            errors.append("%s: template %s is not in dialogs.rc (%s)"
                          % (culture, name, next(iter(section.values()))[2]))

    out = []
    last = 0
    for start, end, replacement in sorted(set(edits)):
        out.append(dialogs_text[last:start])
        out.append(replacement)
        last = end
    out.append(dialogs_text[last:])
    head = "// Generated by mktexts.py from %s.txt: do not edit.\n" % culture
    rc_dialogs = head + "".join(out)
    rc_strings = head + "STRINGTABLE\nBEGIN\n" + "".join(
        '  %-28s "%s"\n' % (sid, text) for sid, text in out_strings) + "END\n"
    return rc_strings, rc_dialogs, errors, in_use


def write(path, data):
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != data:
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(data)


def run(out, dialogs_path, strings_path, tables, report=print):
    with open(dialogs_path, encoding="utf-8") as f:
        dialogs_text = f.read()
    with open(strings_path, encoding="utf-8") as f:
        strings = parse_strings(f.read())
    templates = parse_dialogs(dialogs_text)
    results, errors = [], []
    for path in tables:
        culture = os.path.splitext(os.path.basename(path))[0]
        with open(path, encoding="utf-8") as f:
            table = parse_table(culture, f.read())
        rc_strings, rc_dialogs, problems, in_use = translate(table, dialogs_text, templates,
                                                             strings)
        errors += problems
        if in_use:
            report("%s: %d pending translation(s) in use; move them out of PENDING: %s"
                   % (culture, len(in_use), ", ".join(in_use)))
        results.append((culture, rc_strings, rc_dialogs))
    if errors:
        for e in errors:
            report("error: " + e)
        return 1
    os.makedirs(out, exist_ok=True)
    for culture, rc_strings, rc_dialogs in results:
        write(os.path.join(out, "strings-%s.rc" % culture), rc_strings)
        write(os.path.join(out, "dialogs-%s.rc" % culture), rc_dialogs)
    return 0


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    sys.exit(run(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]))


if __name__ == "__main__":
    main()
