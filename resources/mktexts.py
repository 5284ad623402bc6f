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

Every culture, en-US included, is also checked as a keyboard user meets its templates: every
check box, radio button and push button (the default push button aside: Enter presses it)
has an access key; every label or group box right before a list, edit field or slider has
one, and the key of a label or group box leads to the control right after it in the
template (the dialog manager moves the focus there); every control that the user operates is
a tab stop (a radio button's group has one); and no two controls of a template share a key
in a culture, letter case aside ("(&V)" after a CJK text counts as V). The strings with an
access key that a page puts into a control of a template at run time count with that
template's keys (LOADED_KEYS below). A fault names the culture, the template and the control.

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


TAB, GROUP = "WS_TABSTOP", "WS_GROUP"

# The control statements of a template: the kind of control each makes, whether its first
# argument is its text, and the WS_TABSTOP and WS_GROUP it gets from windres, first when the
# statement gives no style and then when it gives one (windres drops some of its defaults as
# soon as a style is given: a COMBOBOX or an AUTORADIOBUTTON with a style is no tab stop
# unless the style says WS_TABSTOP).
STATEMENTS = {
    "AUTO3STATE":      ("check", True, {TAB}, set()),
    "AUTOCHECKBOX":    ("check", True, {TAB}, {TAB}),
    "AUTORADIOBUTTON": ("radio", True, {TAB}, set()),
    "CHECKBOX":        ("check", True, {TAB}, {TAB}),
    "COMBOBOX":        ("list", False, {TAB}, set()),
    "CTEXT":           ("label", True, {GROUP}, set()),
    "DEFPUSHBUTTON":   ("default", True, {TAB}, {TAB}),
    "EDITTEXT":        ("edit", False, {TAB}, {TAB}),
    "GROUPBOX":        ("group", True, set(), set()),
    "ICON":            ("picture", True, set(), set()),
    "LISTBOX":         ("list", False, set(), set()),
    "LTEXT":           ("label", True, {GROUP}, set()),
    "PUSHBOX":         ("push", True, {TAB}, set()),
    "PUSHBUTTON":      ("push", True, {TAB}, {TAB}),
    "RADIOBUTTON":     ("radio", True, {TAB}, set()),
    "RTEXT":           ("label", True, {GROUP}, set()),
    "SCROLLBAR":       ("slider", False, set(), set()),
    "STATE3":          ("check", True, {TAB}, set()),
}
# CONTROL statements: the kind by window class; a button's and a static's by its style.
CLASSES = {
    "edit": "edit", "combobox": "list", "listbox": "list", "scrollbar": "slider",
    "msctls_trackbar32": "slider", "syslistview32": "list", "systreeview32": "list",
}
BUTTON_STYLES = {
    "BS_CHECKBOX": "check", "BS_AUTOCHECKBOX": "check", "BS_3STATE": "check",
    "BS_AUTO3STATE": "check", "BS_RADIOBUTTON": "radio", "BS_AUTORADIOBUTTON": "radio",
    "BS_GROUPBOX": "group", "BS_DEFPUSHBUTTON": "default", "BS_PUSHBUTTON": "push",
}
PICTURE_STYLES = {
    "SS_BITMAP", "SS_ICON", "SS_ENHMETAFILE", "SS_OWNERDRAW", "SS_BLACKRECT", "SS_GRAYRECT",
    "SS_WHITERECT", "SS_BLACKFRAME", "SS_GRAYFRAME", "SS_WHITEFRAME", "SS_ETCHEDHORZ",
    "SS_ETCHEDVERT", "SS_ETCHEDFRAME",
}


class Control:
    """One control of a template, in the template's order."""

    def __init__(self, name, kind, literal, span, styles):
        self.name = name          # its id name, or '"English text"' for one without an id
        self.kind = kind          # check, radio, push, default, group, label, picture, list,
                                  # edit, slider, or "class NAME" for a class unknown here
        self.literal = literal    # its English text ("" for none: a page may set it)
        self.span = span          # (start, end) of the text in dialogs.rc, None without one
        self.styles = styles      # the style names that are set (WS_TABSTOP, SS_NOPREFIX, ...)


class Template:
    def __init__(self, name):
        self.name = name
        self.caption = None        # (literal, start, end)
        self.font = None           # (start, end) of the FONT line's size and face
        self.controls = []         # Control, in the template's order

    def texts(self):
        """The controls that have an English text, which each culture translates."""
        return [c for c in self.controls if c.literal]


def arguments(st):
    """A statement's arguments after its keyword, each a list of tokens."""
    args = [[]]
    for tok in st[1:]:
        if tok[0] == "punct" and tok[1] == ",":
            args.append([])
        else:
            args[-1].append(tok)
    return args


def style_names(tokens, names):
    """The style names set after a style expression (A | B | NOT C) over the given names."""
    names = set(names)
    negate = False
    for kind, value, _, _ in tokens:
        if kind == "word" and value == "NOT":
            negate = True
        elif kind == "word":
            (names.discard if negate else names.add)(value)
            negate = False
    return names


def parse_control(st):
    """The Control of one statement inside a template, None for a statement that is none."""
    keyword = st[0][1]
    args = arguments(st)
    if keyword == "CONTROL" and len(args) >= 4:
        text, cid, cls, style = args[0], args[1], args[2], args[3]
        styles = style_names(style, ())
        cls_name = cls[0][1][1:-1] if cls and cls[0][0] == "string" else "".join(t[1] for t in cls)
        if cls_name.lower() == "button":
            kind = next((BUTTON_STYLES[s] for s in styles if s in BUTTON_STYLES), "push")
        elif cls_name.lower() == "static":
            kind = "picture" if styles & PICTURE_STYLES else "label"
        else:
            kind = CLASSES.get(cls_name.lower(), "class " + cls_name)
    elif keyword in STATEMENTS and args:
        kind, has_text, plain, styled = STATEMENTS[keyword]
        text, rest = (args[0], args[1:]) if has_text else ([], args)
        if not rest:
            return None
        cid = rest[0]
        style = rest[5] if len(rest) > 5 else None
        styles = style_names(style, styled) if style else set(plain)
    else:
        return None
    literal, span = "", None
    if len(text) == 1 and text[0][0] == "string":
        literal, span = text[0][1][1:-1], (text[0][2], text[0][3])
    cid = "".join(t[1] for t in cid)
    name = '"%s"' % literal if cid in UNNAMED else cid
    return Control(name, kind, literal, span, styles)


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
        elif inside and kind == "word":
            control = parse_control(st)
            if control:
                current.controls.append(control)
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


# Strings with an access key (&) that a page puts into a control of its own template at run
# time, in place of the control's text: their keys count with the template's. Every English
# string with an access key has its row here.
LOADED_KEYS = {
    ("IDD_PP_JACK", "IDC_JACK_ON"): ("IDS_JACK_FUNCTION_64", "IDS_JACK_FUNCTION_128"),
    ("IDD_PP_JACK", "IDC_JACK_OFF"): ("IDS_JACK_FUNCTION_64", "IDS_JACK_FUNCTION_128"),
    ("IDD_PP_ENCODER", "IDC_ENC_OFF"): ("IDS_ENCODER_OFF",),
    ("IDD_MIC_TEST", "IDC_MICTEST_MONITOR"): ("IDS_MICTEST_START", "IDS_MICTEST_STOP"),
    ("IDD_MIC_TEST_XP", "IDC_MICTEST_MONITOR"): ("IDS_MICTEST_START", "IDS_MICTEST_STOP"),
    ("IDD_MIC_TEST_VISTA", "IDC_MICTEST_MONITOR"): ("IDS_MICTEST_START", "IDS_MICTEST_STOP"),
}

KIND_NAMES = {
    "check": "check box", "radio": "radio button", "push": "push button",
    "default": "default push button", "group": "group box", "label": "label", "list": "list",
    "edit": "edit field", "slider": "slider", "picture": "picture",
}
# Controls that the user operates: each is a tab stop (a radio button's group has one).
OPERABLE = {"check", "radio", "push", "default", "list", "edit", "slider"}
# Controls that the user presses by their access key; the default push button (OK) is
# pressed with Enter.
NEED_KEY = {"check", "radio", "push"}
# Controls that have no text of their own: the label right before one names it, and that
# label's access key moves the focus on to it.
FIELDS = {"list", "edit", "slider"}
# What the access key of a label or a group box leads to (the dialog manager moves the focus
# to the next tab stop after it): the control right after it, which must be one of these.
LABELS = {"label": (FIELDS, "a list, field or slider"),
          "group": (OPERABLE, "a control that the user operates")}


def access_key(control, text):
    """The upper-case key that a control's text gives it ("&V", also "(&V)"), or None."""
    if control.kind == "picture" or "SS_NOPREFIX" in control.styles:
        return None
    for m in re.finditer(r"&(.)", decoded(text), re.DOTALL):
        if m.group(1) != "&":
            return m.group(1).upper()
    return None


def radio_groups(controls):
    """The controls split into the dialog manager's groups (each starts at a WS_GROUP)."""
    groups = [[]]
    for control in controls:
        if GROUP in control.styles and groups[-1]:
            groups.append([])
        groups[-1].append(control)
    return groups


def check_layout(templates, strings, loaded, errors):
    """The keyboard rules of the one layout: every check box, radio and push button has an
    access key, every label right before a list, field or slider has one and nothing but that
    control comes between, and every control the user operates is a tab stop. Also checks
    that LOADED_KEYS names what dialogs.rc and strings-en-US.rc have."""
    for tpl in templates:
        controls = tpl.controls
        for i, control in enumerate(controls):
            where = "en-US: %s %s" % (tpl.name, control.name)
            kind = KIND_NAMES.get(control.kind)
            if kind is None:
                errors.append('%s: the keyboard check does not know the window %s'
                              % (where, control.kind))
                continue
            key = access_key(control, control.literal)
            before = controls[i - 1] if i else None
            after = controls[i + 1] if i + 1 < len(controls) else None
            if control.kind in NEED_KEY and control.literal and not key:
                errors.append("%s: the %s has no access key (&)" % (where, kind))
            if control.kind in FIELDS and before and before.kind in LABELS and \
                    before.literal and not access_key(before, before.literal):
                errors.append("en-US: %s %s: the label of %s has no access key (&)"
                              % (tpl.name, before.name, control.name))
            if control.kind in LABELS and key:
                targets, said = LABELS[control.kind]
                if not (after and after.kind in targets and TAB in after.styles):
                    errors.append("%s: access key %s leads to %s: the key of a %s moves the focus"
                                  " to the control right after it, which must be %s and a tab"
                                  " stop" % (where, key, after.name if after else "nothing",
                                             kind, said))
            if control.kind in OPERABLE and control.kind != "radio" and TAB not in control.styles:
                errors.append("%s: the %s is not a tab stop (WS_TABSTOP)" % (where, kind))
        for group in radio_groups(controls):
            radios = [c for c in group if c.kind == "radio"]
            if radios and not any(TAB in c.styles for c in radios):
                errors.append("en-US: %s %s: no radio button of its group is a tab stop"
                              " (WS_TABSTOP)" % (tpl.name, radios[0].name))

    names = {(t.name, c.name) for t in templates for c in t.controls}
    english = dict(strings)
    for (tpl_name, name), sids in sorted(loaded.items()):
        if (tpl_name, name) not in names:
            errors.append("LOADED_KEYS: %s %s is not a control of dialogs.rc" % (tpl_name, name))
        for sid in sids:
            if sid not in english:
                errors.append("LOADED_KEYS: string %s is not in the English string table" % sid)
    placed = {sid for sids in loaded.values() for sid in sids}
    for sid, literal in strings:
        if access_keys(literal) and sid not in placed:
            errors.append("en-US: string %s has an access key (&), but no control it is shown in"
                          " is known: add its template and control to LOADED_KEYS in mktexts.py"
                          % sid)


def check_keys(culture, templates, text_of, strings, loaded, errors):
    """Access keys are unique within a template in this culture, letter case aside: the
    controls' texts and the strings that a page loads into them (LOADED_KEYS). The texts of
    one control never show together; nor does one loaded string show differently on two."""
    for tpl in templates:
        seen = []  # (key, control, text, string id) of the controls before
        for control in tpl.controls:
            shown = [(text_of(control), None)] + [
                (strings[sid], sid) for sid in loaded.get((tpl.name, control.name), ())
                if sid in strings]
            mine = [(access_key(control, text), control, text, sid) for text, sid in shown]
            mine = [m for m in mine if m[0]]
            clashes = []
            for key, _, text, sid in mine:
                for other in seen:
                    if other[0] == key and not (sid and sid == other[3]) and \
                            other[1] not in [c[1] for c in clashes]:
                        clashes.append((key, other[1], other[2], other[3], text, sid))
            for key, other, other_text, other_sid, text, sid in clashes:
                errors.append("%s: %s %s: access key %s is also the key of %s"
                              % (culture, tpl.name, described(control, text, sid), key,
                                 described(other, other_text, other_sid)))
            seen += mine


def described(control, text, sid):
    """A control with the text it shows, for an error."""
    said = control.name if control.name == '"%s"' % text else '%s "%s"' % (control.name, text)
    return said + (" (string %s)" % sid if sid else "")


def translate(table, dialogs_text, templates, strings, loaded=LOADED_KEYS):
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
    texts = {}  # Control -> its text in this culture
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
        for control in tpl.texts():
            key = control.name
            literal = take(culture, "%s %s" % (tpl.name, key), entries, key, control.literal,
                           errors, in_use)
            edits.append((control.span[0], control.span[1], '"%s"' % literal))
            texts[control] = literal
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
    check_keys(culture, templates, lambda c: texts.get(c, ""), dict(out_strings), loaded, errors)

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


def run(out, dialogs_path, strings_path, tables, report=print, loaded=LOADED_KEYS):
    with open(dialogs_path, encoding="utf-8") as f:
        dialogs_text = f.read()
    with open(strings_path, encoding="utf-8") as f:
        strings = parse_strings(f.read())
    templates = parse_dialogs(dialogs_text)
    results, errors = [], []
    check_layout(templates, strings, loaded, errors)
    check_keys("en-US", templates, lambda c: c.literal, dict(strings), loaded, errors)
    for path in tables:
        culture = os.path.splitext(os.path.basename(path))[0]
        with open(path, encoding="utf-8") as f:
            table = parse_table(culture, f.read())
        rc_strings, rc_dialogs, problems, in_use = translate(table, dialogs_text, templates,
                                                             strings, loaded)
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
