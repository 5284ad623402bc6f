"""The text-table generator's checks, on a small English source and tables made to fail."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "resources"))
import mktexts  # noqa: E402

DIALOGS = '''\
IDD_PAGE DIALOGEX 0, 0, 250, 160
CAPTION "Page"
FONT 8, "MS Shell Dlg", 0, 0, 0x1
BEGIN
  GROUPBOX        "Sample rate", -1, 7, 7, 236, 52
  AUTOCHECKBOX    "&Play it", IDC_PLAY, 16, 22, 220, 12,
                  WS_TABSTOP
  LTEXT           "", IDC_NOTE, 16, 42, 220, 36
  LTEXT           "&Rate:", -1, 16, 36, 40, 10
  COMBOBOX        IDC_LIST, 16, 36, 120, 100, CBS_DROPDOWNLIST | WS_TABSTOP
  AUTORADIOBUTTON "&On", IDC_ON, 16, 60, 60, 10, WS_GROUP | WS_TABSTOP
  AUTORADIOBUTTON "O&ff", IDC_OFF, 80, 60, 60, 10
  LTEXT           "Le&vel:", -1, 16, 80, 40, 10
  CONTROL         "", IDC_LEVEL, "msctls_trackbar32", TBS_HORZ | WS_TABSTOP, 60, 78, 100, 15
  PUSHBUTTON      "&Listen", IDC_LISTEN, 16, 100, 80, 14, WS_GROUP
  DEFPUSHBUTTON   "OK", IDOK, 190, 140, 50, 14
END
'''
STRINGS = '''\
STRINGTABLE
BEGIN
  IDS_COUNT  "%d of %s (100%%)"
  25         "11.025 kHz"
  IDS_LISTEN "&Listen"
  IDS_STOP   "&Stop"
  IDS_MODE   "&Mode"
END
'''
# The strings with an access key that the page puts into its controls: the listen button's
# two captions, and one string that names both radio buttons alike.
LOADED = {
    ("IDD_PAGE", "IDC_LISTEN"): ("IDS_LISTEN", "IDS_STOP"),
    ("IDD_PAGE", "IDC_ON"): ("IDS_MODE",),
    ("IDD_PAGE", "IDC_OFF"): ("IDS_MODE",),
}
GOOD = '''\
FONT 9, "MS UI Gothic"
STRINGTABLE
IDS_COUNT  "%d von %s (100%%)"
25         "11,025 kHz"
IDS_LISTEN "&Hören"
IDS_STOP   "&Hören beenden"
IDS_MODE   "&Modus"
DIALOG IDD_PAGE
CAPTION    "Seite"
"Sample rate" "Abtastrate"
IDC_PLAY   "&Wiedergeben"
"&Rate:"   "&Abtastrate:"
IDC_ON     "&Ein"
IDC_OFF    "A&us"
"Le&vel:"  "&Pegel:"
IDC_LISTEN "&Hören"
IDOK       "OK"
'''


class Generator(unittest.TestCase):
    def run_tables(self, tables, strings=STRINGS, dialogs=DIALOGS, loaded=LOADED):
        folder = tempfile.mkdtemp()
        paths = {}
        for name, text in [("dialogs.rc", dialogs), ("strings-en-US.rc", strings)] + \
                [(culture + ".txt", table) for culture, table in tables.items()]:
            paths[name] = os.path.join(folder, name)
            with open(paths[name], "w", encoding="utf-8") as f:
                f.write(text)
        out = os.path.join(folder, "out")
        messages = []
        rc = mktexts.run(out, paths["dialogs.rc"], paths["strings-en-US.rc"],
                         [paths[c + ".txt"] for c in tables], messages.append, loaded)
        return rc, messages, out

    def assert_refused(self, message, rc, messages, out):
        self.assertEqual(1, rc)
        self.assertTrue(any(m.startswith(message) for m in messages),
                        "%r not in %r" % (message, messages))
        self.assertFalse(os.path.exists(out), "nothing is written")

    def test_a_complete_table_makes_the_culture_files(self):
        rc, messages, out = self.run_tables({"de-DE": GOOD})
        self.assertEqual((0, []), (rc, messages))
        with open(os.path.join(out, "dialogs-de-DE.rc"), encoding="utf-8") as f:
            dialogs = f.read()
        self.assertIn('CAPTION "Seite"', dialogs)
        self.assertIn('GROUPBOX        "Abtastrate", -1, 7, 7, 236, 52', dialogs)
        self.assertIn('AUTOCHECKBOX    "&Wiedergeben", IDC_PLAY, 16, 22, 220, 12,', dialogs)
        self.assertIn('FONT 9, "MS UI Gothic", 0, 0, 0x1', dialogs)
        self.assertIn('COMBOBOX        IDC_LIST, 16, 36', dialogs)
        with open(os.path.join(out, "strings-de-DE.rc"), encoding="utf-8") as f:
            strings = f.read()
        self.assertIn('IDS_COUNT                    "%d von %s (100%%)"', strings)
        self.assertIn('25                           "11,025 kHz"', strings)

    def test_each_fault_fails_the_build_naming_culture_and_id(self):
        cases = [
            ("missing string", GOOD.replace('25         "11,025 kHz"\n', ""),
             "error: de-DE: string 25 has no translation"),
            ("extra string", GOOD.replace("STRINGTABLE\n", 'STRINGTABLE\nIDS_GONE "weg"\n'),
             "error: de-DE: string IDS_GONE is not in the English string table (de-DE.txt:3)"),
            ("missing control text", GOOD.replace('IDC_PLAY   "&Wiedergeben"\n', ""),
             "error: de-DE: IDD_PAGE IDC_PLAY has no translation"),
            ("missing caption", GOOD.replace('CAPTION    "Seite"\n', ""),
             "error: de-DE: IDD_PAGE CAPTION has no translation"),
            ("unnamed control by a changed English text",
             GOOD.replace('"Sample rate" "Abtastrate"', '"Sample rates" "Abtastrate"'),
             'error: de-DE: IDD_PAGE "Sample rates": the English template has no such text'
             " (de-DE.txt:10)"),
            ("text for a control without one", GOOD + 'IDC_NOTE "Hinweis"\n',
             "error: de-DE: IDD_PAGE IDC_NOTE: the English template has no such text"
             " (de-DE.txt:18)"),
            ("unknown template", GOOD + 'DIALOG IDD_OTHER\nCAPTION "X"\n',
             "error: de-DE: template IDD_OTHER is not in dialogs.rc (de-DE.txt:19)"),
            ("placeholders swapped", GOOD.replace("%d von %s", "%s von %d"),
             "error: de-DE: string IDS_COUNT: placeholders %s %d %%, the English text has"
             " %d %s %%"),
            ("percent sign lost", GOOD.replace("(100%%)", "(100 Prozent)"),
             "error: de-DE: string IDS_COUNT: placeholders %d %s, the English text has"
             " %d %s %%"),
            ("access key lost", GOOD.replace("&Wiedergeben", "Wiedergeben"),
             "error: de-DE: IDD_PAGE IDC_PLAY: 0 access key(s) (&), the English text has 1"),
            ("empty translation", GOOD.replace('"Seite"', '""'),
             "error: de-DE: IDD_PAGE CAPTION: the translation is empty"),
            ("given twice", GOOD + 'DIALOG IDD_PAGE\nCAPTION "Blatt"\n',
             "error: de-DE: de-DE.txt:19: CAPTION is given twice"),
        ]
        for name, table, message in cases:
            with self.subTest(name):
                self.assert_refused(message, *self.run_tables({"de-DE": table, "fr-FR": GOOD}))

    def test_each_keyboard_fault_fails_the_build_naming_template_and_control(self):
        rate = ('  LTEXT           "&Rate:", -1, 16, 36, 40, 10\n'
                '  COMBOBOX        IDC_LIST, 16, 36, 120, 100, CBS_DROPDOWNLIST | WS_TABSTOP\n')
        list_first = rate.split("\n")[1] + "\n" + rate.split("\n")[0] + "\n"
        cases = [
            ("check box without a key", dict(dialogs=DIALOGS.replace('"&Play it"', '"Play it"')),
             "error: en-US: IDD_PAGE IDC_PLAY: the check box has no access key (&)"),
            ("radio button without a key", dict(dialogs=DIALOGS.replace('"O&ff"', '"Off"')),
             "error: en-US: IDD_PAGE IDC_OFF: the radio button has no access key (&)"),
            ("push button without a key",
             dict(dialogs=DIALOGS.replace('"&Listen", IDC_LISTEN', '"Listen", IDC_LISTEN')),
             "error: en-US: IDD_PAGE IDC_LISTEN: the push button has no access key (&)"),
            ("label of a list without a key", dict(dialogs=DIALOGS.replace('"&Rate:"', '"Rate:"')),
             'error: en-US: IDD_PAGE "Rate:": the label of IDC_LIST has no access key (&)'),
            ("label of a slider without a key",
             dict(dialogs=DIALOGS.replace('"Le&vel:"', '"Level:"')),
             'error: en-US: IDD_PAGE "Level:": the label of IDC_LEVEL has no access key (&)'),
            ("label that shows its & as it is",
             dict(dialogs=DIALOGS.replace("40, 10\n  COMBOBOX", "40, 10, SS_NOPREFIX\n  COMBOBOX")),
             'error: en-US: IDD_PAGE "&Rate:": the label of IDC_LIST has no access key (&)'),
            ("label after the list it names", dict(dialogs=DIALOGS.replace(rate, list_first)),
             'error: en-US: IDD_PAGE "&Rate:": access key R leads to IDC_ON: the key of a label'
             " moves the focus to the control right after it, which must be a list, field or"
             " slider and a tab stop"),
            ("list that is no tab stop (a style given drops windres' default)",
             dict(dialogs=DIALOGS.replace("DROPDOWNLIST | WS_TABSTOP", "DROPDOWNLIST")),
             "error: en-US: IDD_PAGE IDC_LIST: the list is not a tab stop (WS_TABSTOP)"),
            ("radio buttons without a tab stop",
             dict(dialogs=DIALOGS.replace("WS_GROUP | WS_TABSTOP", "WS_GROUP").replace(
                 '60, 10\n  LTEXT', '60, 10, NOT WS_TABSTOP\n  LTEXT')),
             "error: en-US: IDD_PAGE IDC_ON: no radio button of its group is a tab stop"
             " (WS_TABSTOP)"),
            ("two English keys alike",
             dict(dialogs=DIALOGS.replace('"&Listen", IDC_LISTEN', '"&Pause", IDC_LISTEN')),
             'error: en-US: IDD_PAGE IDC_LISTEN "&Pause": access key P is also the key of'
             ' IDC_PLAY "&Play it"'),
            ("a culture's keys alike, letter case aside",
             dict(tables={"de-DE": GOOD.replace('"A&us"', '"&aus"')}),
             'error: de-DE: IDD_PAGE IDC_OFF "&aus": access key A is also the key of'
             ' "&Rate:" "&Abtastrate:"'),
            ("a key in brackets after the text",
             dict(tables={"ja-JP": GOOD.replace('"&Hören"\nIDOK', '"聴く(&w)"\nIDOK')}),
             'error: ja-JP: IDD_PAGE IDC_LISTEN "聴く(&w)": access key W is also the key of'
             ' IDC_PLAY "&Wiedergeben"'),
            ("a caption that the page loads",
             dict(tables={"de-DE": GOOD.replace('"&Hören beenden"', '"&Ende"')}),
             'error: de-DE: IDD_PAGE IDC_LISTEN "&Ende" (string IDS_STOP): access key E is also'
             ' the key of IDC_ON "&Ein"'),
            ("a string with a key that no control is known to show",
             dict(strings=STRINGS.replace("END", '  IDS_MORE "&More"\nEND'),
                  tables={"de-DE": GOOD.replace("DIALOG", 'IDS_MORE "&Mehr"\nDIALOG')}),
             "error: en-US: string IDS_MORE has an access key (&), but no control it is shown"
             " in is known"),
            ("a loaded caption for a control that is not there",
             dict(loaded={**LOADED, ("IDD_PAGE", "IDC_GONE"): ("IDS_STOP",)}),
             "error: LOADED_KEYS: IDD_PAGE IDC_GONE is not a control of dialogs.rc"),
        ]
        for name, change, message in cases:
            with self.subTest(name):
                args = dict(tables={"de-DE": GOOD})
                args.update(change)
                self.assert_refused(message, *self.run_tables(**args))

    def test_the_satellites_keep_every_rule(self):
        sources = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "satellite")
        texts = os.path.join(sources, "texts")
        messages = []
        mktexts.run(tempfile.mkdtemp(), os.path.join(sources, "dialogs.rc"),
                    os.path.join(sources, "strings-en-US.rc"),
                    sorted(os.path.join(texts, n) for n in os.listdir(texts)), messages.append)
        self.maxDiff = None
        self.assertEqual([], [m for m in messages if m.startswith("error: ")])

    def test_pending_entries_wait_for_their_english_text(self):
        pending = GOOD + ('PENDING\nSTRINGTABLE\nIDS_NEW "Neu"\nDIALOG IDD_LATER\n'
                          'CAPTION "Später"\nDIALOG IDD_PAGE\nIDC_LATER "Später"\n')
        rc, messages, _ = self.run_tables({"de-DE": pending})
        self.assertEqual((0, []), (rc, messages), "ignored while the English lacks the ids")

        arrived = STRINGS.replace("END", '  IDS_NEW "New"\nEND')
        rc, messages, out = self.run_tables({"de-DE": pending}, strings=arrived)
        self.assertEqual(0, rc)
        self.assertEqual(["de-DE: 1 pending translation(s) in use; move them out of PENDING:"
                          " string IDS_NEW"], messages)
        with open(os.path.join(out, "strings-de-DE.rc"), encoding="utf-8") as f:
            self.assertIn('"Neu"', f.read())

        wrong = pending.replace('IDS_NEW "Neu"', 'IDS_NEW "Neu %d"')
        rc, messages, _ = self.run_tables({"de-DE": wrong}, strings=arrived)
        self.assertEqual(1, rc, "checked like any other once in use")

        both = pending.replace("PENDING\n", 'STRINGTABLE\nIDS_NEW "Neu"\nPENDING\n')
        rc, messages, _ = self.run_tables({"de-DE": both}, strings=arrived)
        self.assertIn("error: de-DE: string IDS_NEW: translated both in the ordinary and in the"
                      " pending entries", messages)


if __name__ == "__main__":
    unittest.main()
