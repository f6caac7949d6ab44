#!/usr/bin/env python3
"""velmarin-convert against Debian's abook on 32767 contacts, in one run, taking turns:

- export: a contact file to CSV and to vCard 3.0, against abook converting the same contacts
  from its own format to the same output formats;
- import: the vCards velmarin-convert exported, read into a new contact file, against abook
  converting the same vCards to its CSV; and the CSV velmarin-convert exported, read into a new
  contact file, against abook converting its own CSV of the same contacts to vCard;
- the peak memory (maximum resident size) of each import above that of an import of one
  contact, as a ratio to the list's own size in memory (32767 x 540 bytes).

The outputs go to a folder on the disk and then to one in memory (a tmpfs), where the sync of
the program's safe save costs nothing: the difference is what the sync costs.

Prints the median wall-clock time of each and the ratios velmarin-convert / abook, wall-clock and
CPU time (below 1: velmarin-convert is faster).

    bench/convert/bench.py [PATH/TO/velmarin-convert] [--runs N]
"""

import argparse
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

COUNT = 32767
WIDTHS = (50, 200, 20)

GIVEN = ["Иван", "Пётр", "Анна", "Ёлена", "Ольга", "John", "Mary", "Łukasz", "Zoe", "Юрий"]
FAMILY = ["Иванов", "Петров", "Smith", "O'Brien", "Кузнецова", "Müller", "Сидоров", "Lee"]
STREETS = ["ул. Ленина", "пр. Мира", "Oak St", "Main St", "наб. Фонтанки", "Baker Street"]
CITIES = ["г. Москва", "Springfield", "г. Санкт-Петербург", "London", "г. Казань"]


def contacts():
    """The same contacts every run: a name, a two-line address, a telephone, all of which
    windows-1251 can hold."""
    rnd = random.Random(32767)
    people = []
    for k in range(COUNT):
        given = rnd.choice(GIVEN).replace("Ł", "L").replace("ü", "u")
        family = rnd.choice(FAMILY).replace("ü", "u")
        name = f"{family}, {given} {k}"
        line1 = f"{rnd.choice(STREETS)}, д. {rnd.randint(1, 200)}, кв. {rnd.randint(1, 300)}"
        line2 = f"{rnd.choice(CITIES)}; {rnd.randint(100000, 999999)}"
        phone = f"+7 ({rnd.randint(100, 999)}) {rnd.randint(100, 999)}-{rnd.randint(10, 99)}-{k % 100:02d}"
        people.append((name, line1, line2, phone))
    people.sort(key=lambda p: p[0].upper())
    return people


def write_vmr(path, people):
    out = bytearray(struct.pack("<h", len(people) - 1))
    for name, line1, line2, phone in people:
        for text, width in zip((name, f"{line1}\r\n{line2}", phone), WIDTHS):
            data = text.encode("cp1251")
            assert len(data) <= width, text
            out += data + b" " * (width - len(data))
    path.write_bytes(bytes(out))


def write_abook(path, people):
    lines = ["# abook addressbook file", "", "[format]", "program=abook", "version=0.6.1", ""]
    for k, (name, line1, line2, phone) in enumerate(people):
        lines += ["", f"[{k}]", f"name={name}", f"address={line1}", f"address2={line2}",
                  f"phone={phone}"]
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")


def timed(command, out, env=None):
    """Wall-clock and CPU seconds (user + system) of one run. `out` is a file, or a list of
    them, to remove first: abook will not write over a file, nor velmarin-convert import
    without --replace."""
    for path in out if isinstance(out, list) else [out]:
        if path.exists():
            path.unlink()
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        raise SystemExit(f"{command[0]} failed: {status}")
    return wall, usage.ru_utime + usage.ru_stime



def compare(ours, theirs, runs, out, env):
    """Runs the two in turns, so that both meet the same load on a shared machine. Gives the
    median wall time of each and the medians of the ratios of each pair, wall and CPU."""
    walls, cpus = ([], []), ([], [])
    for k in range(runs):
        pair = [timed(ours, out), timed(theirs, out, env)] if k % 2 == 0 else \
            list(reversed([timed(theirs, out, env), timed(ours, out)]))
        for side, (wall, cpu) in enumerate(pair):
            walls[side].append(wall)
            cpus[side].append(cpu)
    wall_ratio = statistics.median(a / b for a, b in zip(*walls))
    cpu_ratio = statistics.median(a / b for a, b in zip(*cpus) if b > 0)
    return statistics.median(walls[0]), statistics.median(walls[1]), wall_ratio, cpu_ratio


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program", nargs="?", default="build/convert/velmarin-convert")
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--tmpfs", default="/dev/shm",
                        help="a folder in memory (tmpfs), where a sync costs nothing: the same "
                             "runs are made with their output there too, to show what the sync "
                             "costs on the disk (left out when it is not there)")
    args = parser.parse_args()
    program = str(Path(args.program).resolve())

    with tempfile.TemporaryDirectory() as folder:
        folder = Path(folder)
        people = contacts()
        vmr, book = folder / "contacts.vmr", folder / "contacts.abook"
        write_vmr(vmr, people)
        write_abook(book, people)
        env = {**os.environ, "HOME": str(folder)}

        # The inputs of the imports: what velmarin-convert exports, and abook's own CSV of the
        # same contacts (name and telephone: abook's CSV has no address).
        cards, sheet, their_sheet = folder / "cards.vcf", folder / "sheet.csv", folder / "abook.csv"
        subprocess.run([program, "export", vmr, "--to", "vcard3", "-o", cards], check=True)
        subprocess.run([program, "export", vmr, "--to", "csv", "-o", sheet], check=True)
        subprocess.run(["abook", "--convert", "--informat", "abook", "--infile", book,
                        "--outformat", "csv", "--outfile", their_sheet], check=True, env=env)

        print(f"{COUNT} contacts, {args.runs} runs of each, taking turns; medians")
        places = [("disk", folder)]
        if Path(args.tmpfs).is_dir():
            places.append(("tmpfs", Path(tempfile.mkdtemp(dir=args.tmpfs))))
        try:
            for place, outputs in places:
                out, imported = outputs / "out", outputs / "imported.vmr"
                print(f"\noutput on the {place} ({outputs})")
                print(f"{'':15} {'velmarin-convert':>16} {'abook --convert':>16} "
                      f"{'ratio (wall)':>13} {'ratio (CPU)':>12}")
                for ours, theirs in (("csv", "csv"), ("vcard3", "vcard")):
                    mine, abook, wall_ratio, cpu_ratio = compare(
                        [program, "export", vmr, "--to", ours, "-o", out],
                        ["abook", "--convert", "--informat", "abook", "--infile", book,
                         "--outformat", theirs, "--outfile", out], args.runs, out, env)
                    print(f"export {ours:8} {mine * 1000:14.1f}ms {abook * 1000:14.1f}ms "
                          f"{wall_ratio:13.2f} {cpu_ratio:12.2f}")
                for label, source, theirs in (("vCard", cards, ["vcard", cards, "csv"]),
                                              ("CSV", sheet, ["csv", their_sheet, "vcard"])):
                    mine, abook, wall_ratio, cpu_ratio = compare(
                        [program, "import", source, "-o", imported],
                        ["abook", "--convert", "--informat", theirs[0], "--infile", theirs[1],
                         "--outformat", theirs[2], "--outfile", out], args.runs,
                        [imported, out], env)
                    print(f"import {label:8} {mine * 1000:14.1f}ms {abook * 1000:14.1f}ms "
                          f"{wall_ratio:13.2f} {cpu_ratio:12.2f}")
        finally:
            for place, outputs in places[1:]:
                shutil.rmtree(outputs, ignore_errors=True)

        # Peak memory: each import against an import of one contact, medians of the runs. The
        # kernel's figure for a child forked from this Python would count Python's own pages, so
        # GNU time (Debian's package "time") starts each and reports it.
        if not Path("/usr/bin/time").exists():
            print("peak memory: skipped, needs /usr/bin/time (apt-get install time)")
            return
        imported = folder / "imported.vmr"
        one = folder / "one.csv"
        one.write_text("Name,Address,Phone\nAnn,,\n", encoding="utf-8")
        list_kib = COUNT * 540 / 1024
        report = folder / "peak"

        def peak(source):
            if imported.exists():
                imported.unlink()
            subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, program, "import", source,
                            "-o", imported], check=True, stdout=subprocess.DEVNULL)
            return int(report.read_text().split()[-1])

        base = statistics.median(peak(one) for _ in range(args.runs))
        print(f"\npeak memory above an import of one contact (that one: {base} KiB), "
              f"as a ratio to the list's size ({list_kib:.0f} KiB)")
        for label, source in (("vCard", cards), ("CSV", sheet)):
            most = statistics.median(peak(source) for _ in range(args.runs))
            print(f"import {label:8} {most:8d} KiB  above: {most - base:8.0f} KiB  "
                  f"ratio: {(most - base) / list_kib:.2f}")


if __name__ == "__main__":
    sys.exit(main())
