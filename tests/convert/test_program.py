"""velmarin-convert run as a user runs it: golden files, real clients reading what it writes,
round trips, foreign input, warnings, refusals. VELMARIN_CONVERT names the program."""

import csv
import io
import os
import resource
import struct
import subprocess
import tempfile
import threading
import unittest
import uuid
from pathlib import Path

import vobject

PROGRAM = os.environ["VELMARIN_CONVERT"]
GOLDEN = Path(__file__).resolve().parent / "golden"
WIDTHS = (50, 200, 20)

# In the program's name order. Two names equal but for letter case, in the order adding left
# them; Cyrillic, commas, semicolons, quotes, a backslash, two-line addresses, a fold in UTF-8.
CONTACTS = [
    ('Anna "Annie" Smith', "12 Oak St, Apt 3\r\nSpringfield", "+1 555 0100"),
    ("Bob; Jr", "P.O. Box 7; Gate 2\\B", "555-0199"),
    ("Ёлкин Пётр", "ул. Ленина, д. 5, кв. 12, подъезд 3, этаж 4, домофон 12К\r\n"
                   "г. Москва, 101000", "+7 (495) 123-45-67"),
    ("иванов, иван", 'пр. Мира, 1;\r\nкв. "9"', "8 (800) 555-35-35"),
    ("Иванов, Иван", "", "112"),
    ("Яна", "", ""),
]


def vmr_bytes(records, codepage="cp1251"):
    """A contact file: the last index, then each field padded with spaces to its width."""
    out = struct.pack("<h", len(records) - 1)
    for record in records:
        for text, width in zip(record, WIDTHS):
            data = text.encode(codepage)
            assert len(data) <= width
            out += data + b" " * (width - len(data))
    return out


def vmr_records(data, codepage="cp1251"):
    """The records of a contact file, less their padding."""
    (last,) = struct.unpack_from("<h", data)
    assert len(data) == 2 + 270 * (last + 1)
    records = []
    for k in range(last + 1):
        at = 2 + 270 * k
        fields = []
        for width in WIDTHS:
            fields.append(data[at:at + width].decode(codepage).rstrip(" "))
            at += width
        records.append(tuple(fields))
    return records


def run(*args, stdin=None):
    return subprocess.run([PROGRAM, *map(str, args)], input=stdin, capture_output=True)


def unescape(text):
    """A vCard text value's escapes undone."""
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append("\n" if text[i + 1] in "nN" else text[i + 1])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


class ProgramTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = Path(self._dir.name)
        self.vmr = self.dir / "contacts.vmr"
        self.vmr.write_bytes(vmr_bytes(CONTACTS))

    def tearDown(self):
        self._dir.cleanup()

    def convert(self, *args, code=0, stdin=None):
        done = run(*args, stdin=stdin)
        self.assertEqual(done.returncode, code, done.stderr.decode(errors="replace"))
        return done

    def export(self, *args):
        out = self.dir / "out"
        self.convert("export", self.vmr, "-o", out, *args)
        return out.read_bytes()


class Export(ProgramTest):
    FORMATS = {
        "contacts.csv": ("--to", "csv"),
        "contacts-windows-1251-semicolon.csv":
            ("--to", "csv", "--encoding", "windows-1251", "--delimiter", ";"),
        "contacts-3.0.vcf": ("--to", "vcard3"),
        "contacts-4.0.vcf": ("--to", "vcard4"),
    }

    def test_matches_golden_files(self):
        for name, args in self.FORMATS.items():
            with self.subTest(name):
                self.assertEqual(self.export(*args), (GOLDEN / name).read_bytes())

    def test_standard_output_and_byte_order_mark(self):
        done = self.convert("export", self.vmr, "--to", "csv", "--encoding", "utf-8-bom")
        self.assertEqual(done.stdout, b"\xef\xbb\xbf" + (GOLDEN / "contacts.csv").read_bytes())

    def test_csv_module_reads_it_back(self):
        cases = [((), "utf-8", ","), (("--encoding", "utf-8-bom"), "utf-8-sig", ","),
                 (("--encoding", "windows-1251", "--delimiter", ";"), "cp1251", ";")]
        for args, encoding, delimiter in cases:
            with self.subTest(encoding=encoding):
                text = self.export("--to", "csv", *args).decode(encoding)
                rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=delimiter))
                self.assertEqual(rows[0], ["Name", "Address", "Phone"])
                self.assertEqual([tuple(row) for row in rows[1:]], CONTACTS)

    def test_vobject_reads_every_vcard(self):
        for to in ("vcard3", "vcard4"):
            with self.subTest(to):
                data = self.export("--to", to)
                for line in data.split(b"\r\n"):
                    self.assertLessEqual(len(line), 75)
                cards = list(vobject.readComponents(data.decode("utf-8")))
                self.assertEqual(len(cards), len(CONTACTS))
                for card, (name, address, phone) in zip(cards, CONTACTS):
                    self.assertEqual(card.fn.value, name)
                    self.assertEqual(card.n.value.family, name)
                    street = card.adr.value.street if hasattr(card, "adr") else ""
                    self.assertEqual(street, address.replace("\r\n", "\n"))
                    self.assertEqual(card.tel.value if hasattr(card, "tel") else "", phone)

    def test_uids_are_python_uuid5_of_the_texts_and_rank(self):
        # The name of each UUID: the three texts, each after its length in UTF-16 units and a
        # colon, then '#' and how many equal records stand before it.
        space = uuid.UUID("5c0f3a52-8f7e-4d6b-9a31-2e1b7c4d9f08")
        records = CONTACTS + [CONTACTS[2], CONTACTS[5], CONTACTS[2]]
        self.vmr.write_bytes(vmr_bytes(records))
        cards = vobject.readComponents(self.export("--to", "vcard4").decode("utf-8"))
        uids = [card.uid.value for card in cards]
        expected = []
        for k, record in enumerate(records):
            name = "".join(f"{len(text.encode('utf-16-le')) // 2}:{text}" for text in record)
            rank = records[:k].count(record)
            expected.append(f"urn:uuid:{uuid.uuid5(space, f'{name}#{rank}')}")
        self.assertEqual(uids, expected)
        self.assertEqual(len(set(uids)), len(records))

    def test_abook_imports_the_vcards(self):
        # abook reads a card's name and telephone but keeps the escapes as they are, and it
        # neither unfolds lines nor tells an escaped semicolon in ADR from a separator, so its
        # addresses are not compared.
        for to in ("vcard3", "vcard4"):
            with self.subTest(to):
                vcf = self.dir / "out.vcf"
                vcf.write_bytes(self.export("--to", to))
                book = self.dir / f"book-{to}"
                done = subprocess.run(
                    ["abook", "--convert", "--informat", "vcard", "--infile", vcf,
                     "--outformat", "abook", "--outfile", book],
                    capture_output=True, env={**os.environ, "HOME": str(self.dir)})
                self.assertEqual(done.returncode, 0, done.stderr)
                entries = []
                for line in book.read_text(encoding="utf-8").splitlines():
                    if line.startswith("[") and line != "[format]":
                        entries.append({})
                    elif entries and "=" in line:
                        key, value = line.split("=", 1)
                        entries[-1][key] = unescape(value)
                self.assertEqual([(e.get("name"), e.get("phone", "")) for e in entries],
                                 [(name, phone) for name, _, phone in CONTACTS])

    def test_output_replaces_files_but_never_pipes(self):
        golden = (GOLDEN / "contacts.csv").read_bytes()
        # An old file keeps its permissions; a link keeps pointing at the file it names.
        real = self.dir / "real.csv"
        real.write_bytes(b"old")
        real.chmod(0o640)
        link = self.dir / "link.csv"
        link.symlink_to(real)
        self.convert("export", self.vmr, "--to", "csv", "-o", link)
        self.assertTrue(link.is_symlink())
        self.assertEqual(real.read_bytes(), golden)
        self.assertEqual(real.stat().st_mode & 0o777, 0o640)
        # A pipe is written to, not replaced; import refuses to save a contact file into one.
        fifo = self.dir / "fifo"
        os.mkfifo(fifo)
        reader = subprocess.Popen(["cat", fifo], stdout=subprocess.PIPE)
        try:
            self.convert("export", self.vmr, "--to", "csv", "-o", fifo)
            self.assertEqual(reader.communicate(timeout=60)[0], golden)
        finally:
            reader.kill()
            reader.wait()
        done = self.convert("import", real, "-o", fifo, code=2)
        self.assertIn("not a regular file", done.stderr.decode())
        self.assertTrue(fifo.is_fifo())
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()),
                         ["contacts.vmr", "fifo", "link.csv", "real.csv"])

    def test_a_file_rewritten_meanwhile_gives_a_refusal_or_the_whole_list(self):
        # Another program cuts the file short and writes it again, over and over, while it is
        # exported: each export ends cleanly with the whole list or a refusal, never a signal.
        records = [(f"Имя {k}", "ул. Мира, 1", str(k)) for k in range(3000)]
        whole = vmr_bytes(records)
        self.vmr.write_bytes(whole)
        stop = threading.Event()

        def rewrite():
            while not stop.is_set():
                with open(self.vmr, "r+b") as f:
                    f.truncate(100)
                    f.flush()
                    f.seek(0)
                    f.write(whole)

        writer = threading.Thread(target=rewrite)
        writer.start()
        try:
            for _ in range(60):
                done = run("export", self.vmr, "--to", "csv")
                self.assertIn(done.returncode, (0, 2), done.stderr)
                if done.returncode == 0:
                    rows = list(csv.reader(io.StringIO(done.stdout.decode(), newline="")))
                    self.assertEqual([tuple(r) for r in rows[1:]], records)
        finally:
            stop.set()
            writer.join()

    def test_padding_never_exported(self):
        self.vmr.write_bytes(vmr_bytes([("  Lead", "a  \r\nb  ", " 1 ")]))
        self.assertEqual(self.export("--to", "csv").split(b"\r\n", 1)[1],
                         b'  Lead,"a  \r\nb", 1\r\n')
        card = self.export("--to", "vcard3").decode()
        self.assertIn("\r\nFN:  Lead\r\n", card)
        self.assertIn("\r\nADR:;;a  \\nb;;;;\r\n", card)
        self.assertIn("\r\nTEL: 1\r\n", card)


class Import(ProgramTest):
    def import_(self, source, *args, code=0):
        out = self.dir / "imported.vmr"
        done = self.convert("import", source, "-o", out, "--replace", *args, code=code)
        return out, done.stderr.decode()

    def test_round_trip_gives_the_same_bytes(self):
        for name, args in Export.FORMATS.items():
            with self.subTest(name):
                source = self.dir / name
                source.write_bytes(self.export(*args))
                out, _ = self.import_(source)
                self.assertEqual(out.read_bytes(), self.vmr.read_bytes())

    def test_records_go_in_name_order(self):
        source = self.dir / "in.csv"
        source.write_text("Name,Phone,Address\nbob,2,\nAnn,1,\nBOB,3,\nЯна,4,\nann,5,\n",
                          encoding="utf-8")
        out, _ = self.import_(source)
        self.assertEqual([(n, p) for n, _, p in vmr_records(out.read_bytes())],
                         [("Ann", "1"), ("ann", "5"), ("bob", "2"), ("BOB", "3"), ("Яна", "4")])

    def test_reads_what_phones_and_spreadsheets_write(self):
        # vCard 2.1 from an old phone: windows-1251 in quoted-printable, with a soft line break.
        phone = self.dir / "phone.vcf"
        phone.write_bytes(
            b"BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=WINDOWS-1251;ENCODING=QUOTED-PRINTABLE:"
            b"=CF=E5=F2=F0=EE=E2;=CF=B8=F2=F0\r\nTEL;CELL:+7 900 000-00-01\r\n"
            b"TEL;HOME:+7 495 000-00-02\r\nADR;HOME;CHARSET=WINDOWS-1251;QUOTED-PRINTABLE:"
            b";;=F3=EB. =CB=E5=ED=E8=ED=E0, 5=\r\n=0D=0A=EA=E2. 1;=CC=EE=F1=EA=E2=E0;;;\r\n"
            b"END:VCARD\r\n")
        out, err = self.import_(phone, code=1)
        self.assertEqual(vmr_records(out.read_bytes()),
                         [("Пётр Петров", "ул. Ленина, 5\r\nкв. 1\r\nМосква",
                           "+7 900 000-00-01")])
        self.assertIn(f'{phone}:1: warning: "Пётр Петров": 2 telephone numbers: 1 kept, 1 left out',
                      err)
        # A spreadsheet's export: windows-1251, semicolons, no header, a quoted line break.
        sheet = self.dir / "sheet.csv"
        sheet.write_bytes('Яна;"ул. Мира, 1\nкв. 2";555\r\nЕгор;;\r\n'.encode("cp1251"))
        out, _ = self.import_(sheet)
        self.assertEqual(vmr_records(out.read_bytes()),
                         [("Егор", "", ""), ("Яна", "ул. Мира, 1\r\nкв. 2", "555")])

    def test_losses_are_said_and_the_file_still_written(self):
        source = self.dir / "in.csv"
        long_name = "Д" * 55
        source.write_text(f"Name,Address,Phone\r\n{long_name},,1\r\nZoë,,2\r\nAnn,,3\r\n",
                          encoding="utf-8")
        out, err = self.import_(source, code=1)
        self.assertEqual(vmr_records(out.read_bytes()),
                         [("Ann", "", "3"), ("Zo?", "", "2"), ("Д" * 50, "", "1")])
        self.assertIn(f'{source}:2: warning: "{long_name}": the name is 55 characters long', err)
        self.assertIn(f'{source}:3: warning: "Zoë": the code page windows-1251 has no ë', err)
        self.assertEqual(err.count("warning"), 2)

    def test_strict_refuses_and_leaves_the_old_file(self):
        source = self.dir / "in.csv"
        source.write_text("Zoë,,\r\n", encoding="utf-8")
        out = self.dir / "imported.vmr"
        out.write_bytes(b"old")
        done = self.convert("import", source, "-o", out, "--replace", "--strict", code=2)
        self.assertIn("Zoë", done.stderr.decode())
        self.assertEqual(out.read_bytes(), b"old")
        self.convert("export", self.vmr, "--to", "csv", "--encoding", "windows-1252", "--strict",
                     "-o", out, code=2)
        self.assertEqual(out.read_bytes(), b"old")

    def test_malformed_input_refused_with_its_line(self):
        cases = {
            "open.csv": (b"Name,Address\r\nAnn,\"1 Main St\r\nBob,2\r\n", ":2: "),
            "after.csv": (b"Ann,\"1\"x,2\r\n", ":1: "),
            "colon.vcf": (b"BEGIN:VCARD\r\nFN:Ann\r\nTEL 555\r\nEND:VCARD\r\n", ":3: "),
            "end.vcf": (b"BEGIN:VCARD\r\nFN:Ann\r\nEND:VCARD\r\n\r\nBEGIN:VCARD\r\nFN:B\r\n",
                        ":5: "),
        }
        for name, (data, where) in cases.items():
            with self.subTest(name):
                source = self.dir / name
                source.write_bytes(data)
                out = self.dir / "never.vmr"
                done = self.convert("import", source, "-o", out, code=2)
                self.assertIn(f"{source}{where}", done.stderr.decode())
                self.assertFalse(out.exists())

    def test_a_full_list_and_one_more(self):
        source = self.dir / "many.csv"
        out = self.dir / "many.vmr"
        source.write_bytes(b"Ann,,\r\n" * 32767)
        self.convert("import", source, "-o", out)
        self.assertEqual(len(vmr_records(out.read_bytes())), 32767)
        source.write_bytes(b"Ann,,\r\n" * 32768)
        done = self.convert("import", source, "-o", out, "--replace", code=2)
        self.assertIn(f"{source}:32768: more than 32767 contacts", done.stderr.decode())
        self.assertEqual(len(vmr_records(out.read_bytes())), 32767)

    def test_standard_input_told_by_its_text(self):
        out = self.dir / "imported.vmr"
        vcard = (GOLDEN / "contacts-3.0.vcf").read_bytes()
        self.convert("import", "-", "-o", out, stdin=vcard)
        self.assertEqual(out.read_bytes(), self.vmr.read_bytes())


class Refusals(ProgramTest):
    def test_refused_with_status_2(self):
        damaged = self.dir / "damaged.vmr"
        damaged.write_bytes(struct.pack("<h", 2) + b" " * 300)
        cases = [
            (("export", self.dir / "missing.vmr", "--to", "csv"), "no such contact file"),
            (("export", damaged, "--to", "csv"), "promises 3 records"),
            (("export", self.vmr), "needs --to"),
            (("export", self.vmr, "--to", "xml"), "--to takes"),
            (("export", self.vmr, "--to", "vcard3", "--delimiter", ";"), "always UTF-8"),
            (("export", self.vmr, "--to", "csv", "--encoding", "utf-16"), "unknown encoding"),
            (("import", self.vmr), "needs -o"),
            (("import", self.dir / "missing.csv", "-o", self.dir / "x.vmr"), "missing.csv"),
            (("convert", self.vmr), "unknown command"),
            (("export", self.vmr, "--to", "csv", "--fast"), "unknown option --fast"),
        ]
        for args, message in cases:
            with self.subTest(args=" ".join(map(str, args))):
                done = self.convert(*args, code=2)
                self.assertIn(message, done.stderr.decode())
                self.assertEqual(done.stdout, b"")

    def test_help_shows_every_option(self):
        text = self.convert("--help").stdout.decode()
        for word in ("export", "import", "--to", "csv", "vcard3", "vcard4", "-o", "--encoding",
                     "utf-8-bom", "windows-1251", "--delimiter", "--from", "--header",
                     "--columns", "--name-order", "--replace", "--append", "--strict",
                     "How auto decides", "Exit status"):
            self.assertIn(word, text)


# Each layout's fixture (tests/convert/golden/layouts, written from the column lists the programs
# publish for their exports) and the records it gives, in name order.
LAYOUTS = {
    "google-current.csv": [
        ("Иван Петрович Сидоров", "ул. Ленина, 5, кв. 12\r\nКазань, Татарстан, 420000, Россия",
         "+7 900 222-22-22"),
        ("ООО Ромашка", "", "+7 812 333-33-33"),
    ],
    "google-old.csv": [
        ("Анна Каренина", "Невский пр., 10\r\nСанкт-Петербург, 191186", "+7 916 777-77-77"),
    ],
    "outlook.csv": [("Пётр Ёлкин", "ул. Садовая, 7, кв. 4\r\nТула, 300000", "+7 910 888-88-88")],
    "thunderbird.csv": [
        ("Оля Смирнова", "Красный пр., 25, кв. 8\r\nНовосибирск, 630099, Россия",
         "+7 913 000-11-22"),
    ],
    "velmarin.csv": [("Яна", "ул. Мира, 1\r\nкв. 2", "555")],
    "russian.csv": [("Кузнецова Мария", "пр. Победы, 9", "+7 843 999-99-99")],
}


class Layouts(ProgramTest):
    def test_each_layout_gives_its_contacts(self):
        for name, records in LAYOUTS.items():
            with self.subTest(name):
                out = self.dir / f"{name}.vmr"
                done = run("import", GOLDEN / "layouts" / name, "-o", out)
                self.assertIn(done.returncode, (0, 1), done.stderr.decode())
                self.assertEqual(vmr_records(out.read_bytes()), records)

    def test_what_is_left_out_is_said(self):
        done = self.convert("import", GOLDEN / "layouts" / "google-current.csv", "-o",
                            self.dir / "g.vmr", code=1)
        err = done.stderr.decode()
        self.assertIn(':7: warning: "ООО Ромашка": 3 telephone numbers: 1 kept, 2 left out', err)
        self.assertIn(':2: warning: "Иван Петрович Сидоров": 2 addresses: 1 kept, 1 left out', err)
        self.assertIn(':1: warning: columns not used, with the rows that held text in them: '
                      '"Notes" (1 row), "Labels" (1 row), "E-mail 1 - Label" (1 row), '
                      '"E-mail 1 - Value" (1 row)', err)

    def test_name_order_and_columns(self):
        source = self.dir / "in.csv"
        source.write_text("Фам.,Имя (first),Отч.,Город,Улица,Тел.\n"
                          "Иванов,Иван,Иванович,Москва,Тверская 1,112\n", encoding="utf-8")
        # No column here gives the name by a name the converter knows: refused, columns listed.
        done = self.convert("import", source, "-o", self.dir / "a.vmr", "--header", "yes",
                            code=2)
        self.assertIn('its columns are "Фам.", "Имя (first)", "Отч.", "Город"', done.stderr.decode())
        out = self.dir / "b.vmr"
        self.convert("import", source, "-o", out, "--columns",
                     "name=Фам.+2+Отч.,address=Улица+Город,phone=Тел.")
        self.assertEqual(vmr_records(out.read_bytes()),
                         [("Иванов Иван Иванович", "Тверская 1\r\nМосква", "112")])
        source.write_text("First Name,Middle Name,Last Name\nИван,Иванович,Иванов\n",
                          encoding="utf-8")
        self.convert("import", source, "-o", out, "--replace", "--name-order", "family-first")
        self.assertEqual(vmr_records(out.read_bytes())[0][0], "Иванов Иван Иванович")


class Safety(ProgramTest):
    def test_an_existing_file_is_never_replaced_by_surprise(self):
        source = self.dir / "in.csv"
        source.write_text("Bob,,1\nann,,2\n", encoding="utf-8")
        before = self.vmr.read_bytes()
        done = self.convert("import", source, "-o", self.vmr, code=2)
        self.assertIn("exists; --replace replaces it, --append adds", done.stderr.decode())
        self.assertEqual(self.vmr.read_bytes(), before)
        # The input itself, also through a link, is refused whatever the options.
        link = self.dir / "link.csv"
        link.symlink_to(source)
        for output in (source, link):
            for extra in ((), ("--replace",), ("--append",)):
                with self.subTest(output=output.name, extra=extra):
                    done = self.convert("import", source, "-o", output, *extra, code=2)
                    self.assertIn("is the input itself", done.stderr.decode())
                    self.assertEqual(source.read_text(encoding="utf-8"), "Bob,,1\nann,,2\n")
        done = self.convert("export", self.vmr, "--to", "csv", "-o", self.vmr, code=2)
        self.assertIn("is the contact file itself", done.stderr.decode())
        self.assertEqual(self.vmr.read_bytes(), before)

    def test_append_places_each_contact_and_leaves_out_equal_ones(self):
        source = self.dir / "in.csv"
        source.write_text('Яна,,\nBob,x,1\n"Иванов, Иван",,112\nann,,\n', encoding="utf-8")
        done = self.convert("import", source, "-o", self.vmr, "--append")
        # "Яна" and "Иванов, Иван" are there already, with the same address and telephone.
        self.assertIn(f"{self.vmr}: 2 contacts added, 2 left out as already there; the list "
                      "holds 8", done.stderr.decode())
        names = [n for n, _, _ in vmr_records(self.vmr.read_bytes())]
        self.assertEqual(names, ["ann", 'Anna "Annie" Smith', "Bob", "Bob; Jr", "Ёлкин Пётр",
                                 "иванов, иван", "Иванов, Иван", "Яна"])

    def test_writes_through_a_link(self):
        real = self.dir / "real.vmr"
        real.write_bytes(self.vmr.read_bytes())
        link = self.dir / "link.vmr"
        link.symlink_to(real)
        source = self.dir / "in.csv"
        source.write_text("Zed,,\n", encoding="utf-8")
        self.convert("import", source, "-o", link, "--append")
        self.assertTrue(link.is_symlink())
        self.assertEqual(len(vmr_records(real.read_bytes())), len(CONTACTS) + 1)

    def test_export_through_a_link_in_another_folder(self):
        # The new file is made beside the file the link names, not beside the link: the link
        # stays, the file keeps its mode, and neither folder is left with anything else.
        there, here = self.dir / "there", self.dir / "here"
        there.mkdir()
        here.mkdir()
        real = there / "cards.vcf"
        real.write_bytes(b"old")
        real.chmod(0o640)
        link = here / "cards.vcf"
        link.symlink_to(real)
        self.convert("export", self.vmr, "--to", "vcard3", "-o", link)
        self.assertTrue(link.is_symlink())
        self.assertEqual(os.readlink(link), str(real))
        self.assertEqual(real.read_bytes(), (GOLDEN / "contacts-3.0.vcf").read_bytes())
        self.assertEqual(real.stat().st_mode & 0o777, 0o640)
        self.assertEqual([p.name for p in there.iterdir()], ["cards.vcf"])
        self.assertEqual([p.name for p in here.iterdir()], ["cards.vcf"])

    def test_a_file_size_limit_is_a_refusal_with_its_reason(self):
        # The limit is met halfway through the new file: the old one stays whole, nothing else
        # is left beside it, and the reason is said.
        source = self.dir / "many.csv"
        source.write_bytes(b"Ann,,\r\n" * 100)
        many = self.dir / "many.vmr"
        many.write_bytes(vmr_bytes([(f"Имя {k}", "ул. Мира, 1", str(k)) for k in range(300)]))
        limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))
        for args in (("import", source, "--replace"), ("export", many, "--to", "vcard4"),
                     ("export", many, "--to", "csv")):
            with self.subTest(args):
                out = self.dir / "out"
                out.write_bytes(b"old")
                before = sorted(p.name for p in self.dir.iterdir())
                done = subprocess.run([PROGRAM, args[0], args[1], "-o", out, *args[2:]],
                                      capture_output=True, preexec_fn=limit)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(f"cannot write {out}: File too large", done.stderr.decode())
                self.assertEqual(out.read_bytes(), b"old")
                self.assertEqual(sorted(p.name for p in self.dir.iterdir()), before)


class Clients(ProgramTest):
    def test_khard_lists_every_card(self):
        # khard reads a folder of cards, one a file, and lists each with its name.
        for to in ("vcard3", "vcard4"):
            with self.subTest(to):
                book = self.dir / f"book-{to}"
                book.mkdir()
                cards = self.export("--to", to).decode("utf-8").split("BEGIN:VCARD\r\n")[1:]
                for k, card in enumerate(cards):
                    (book / f"{k}.vcf").write_text("BEGIN:VCARD\r\n" + card, encoding="utf-8",
                                                   newline="")
                config = self.dir / f"khard-{to}.conf"
                config.write_text(f"[addressbooks]\n[[book]]\npath = {book}\n[general]\n"
                                  "default_action = list\n", encoding="utf-8")
                done = subprocess.run(["khard", "-c", config, "list", "--parsable"],
                                      capture_output=True, env={**os.environ,
                                                                "HOME": str(self.dir)})
                self.assertEqual(done.returncode, 0, done.stderr.decode())
                listed = done.stdout.decode("utf-8")
                self.assertEqual(len(listed.splitlines()), len(CONTACTS), listed)
                self.assertNotIn("has no UID", done.stderr.decode())
                for name, _, _ in CONTACTS:
                    self.assertIn(name, listed)


if __name__ == "__main__":
    unittest.main()
