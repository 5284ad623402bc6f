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
  COMBOBOX        IDC_LIST, 16, 36, 120, 100, CBS_DROPDOWNLIST
END
'''
STRINGS = '''\
STRINGTABLE
BEGIN
  IDS_COUNT  "%d of %s (100%%)"
  25         "11.025 kHz"
END
'''
GOOD = '''\
FONT 9, "MS UI Gothic"
STRINGTABLE
IDS_COUNT  "%d von %s (100%%)"
25         "11,025 kHz"
DIALOG IDD_PAGE
CAPTION    "Seite"
"Sample rate" "Abtastrate"
IDC_PLAY   "&Wiedergeben"
'''


class Generator(unittest.TestCase):
    def run_tables(self, tables, strings=STRINGS):
        folder = tempfile.mkdtemp()
        paths = {}
        for name, text in [("dialogs.rc", DIALOGS), ("strings-en-US.rc", strings)] + \
                [(culture + ".txt", table) for culture, table in tables.items()]:
            paths[name] = os.path.join(folder, name)
            with open(paths[name], "w", encoding="utf-8") as f:
                f.write(text)
        out = os.path.join(folder, "out")
        messages = []
        rc = mktexts.run(out, paths["dialogs.rc"], paths["strings-en-US.rc"],
                         [paths[c + ".txt"] for c in tables], messages.append)
        return rc, messages, out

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
             " (de-DE.txt:7)"),
            ("text for a control without one", GOOD + 'IDC_NOTE "Hinweis"\n',
             "error: de-DE: IDD_PAGE IDC_NOTE: the English template has no such text"
             " (de-DE.txt:9)"),
            ("unknown template", GOOD + 'DIALOG IDD_OTHER\nCAPTION "X"\n',
             "error: de-DE: template IDD_OTHER is not in dialogs.rc (de-DE.txt:10)"),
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
             "error: de-DE: de-DE.txt:10: CAPTION is given twice"),
        ]
        for name, table, message in cases:
            with self.subTest(name):
                rc, messages, out = self.run_tables({"de-DE": table, "fr-FR": GOOD})
                self.assertEqual(1, rc)
                self.assertTrue(any(m.startswith(message) for m in messages),
                                "%r not in %r" % (message, messages))
                self.assertFalse(os.path.exists(out), "nothing is written")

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
