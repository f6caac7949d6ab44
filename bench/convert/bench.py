#!/usr/bin/env python3
"""Exports 32767 contacts to CSV and to vCard 3.0 with velmarin-convert, and has Debian's abook
convert the same contacts from its own format to the same output formats. Prints the median
wall-clock time of each and the ratios velmarin-convert / abook, wall-clock and CPU time (below
1: velmarin-convert is faster).

    bench/convert/bench.py [PATH/TO/velmarin-convert] [--runs N]
"""

import argparse
import os
import random
import resource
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
    """Wall-clock and CPU seconds (user + system) of one run."""
    if out.exists():
        out.unlink()  # abook will not write over a file
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, env=env)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
    return wall, cpu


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
    args = parser.parse_args()
    program = str(Path(args.program).resolve())

    with tempfile.TemporaryDirectory() as folder:
        folder = Path(folder)
        people = contacts()
        vmr, book, out = folder / "contacts.vmr", folder / "contacts.abook", folder / "out"
        write_vmr(vmr, people)
        write_abook(book, people)
        env = {**os.environ, "HOME": str(folder)}

        print(f"{COUNT} contacts, {args.runs} runs of each, taking turns; medians")
        print(f"{'output':8} {'velmarin-convert':>16} {'abook --convert':>16} "
              f"{'ratio (wall)':>13} {'ratio (CPU)':>12}")
        for ours, theirs in (("csv", "csv"), ("vcard3", "vcard")):
            mine, abook, wall_ratio, cpu_ratio = compare(
                [program, "export", vmr, "--to", ours, "-o", out],
                ["abook", "--convert", "--informat", "abook", "--infile", book,
                 "--outformat", theirs, "--outfile", out], args.runs, out, env)
            print(f"{ours:8} {mine * 1000:14.1f}ms {abook * 1000:14.1f}ms "
                  f"{wall_ratio:13.2f} {cpu_ratio:12.2f}")


if __name__ == "__main__":
    sys.exit(main())
