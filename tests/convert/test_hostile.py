"""velmarin-convert on hostile input: each case must end in bounded time (the ctest timeout) and,
outside the sanitizer build, within 64 MB of address space above what the program needs for a
one-line input (RLIMIT_AS), with the exit code and the message it gives.

    test_hostile.py CASE        VELMARIN_CONVERT names the program
"""

import os
import resource
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

PROGRAM = os.environ["VELMARIN_CONVERT"]
LIMIT_MEMORY = os.environ.get("VELMARIN_LIMIT_MEMORY", "1") == "1"
MB = 1 << 20


def run(args, limit=None, stdin=None, feed=None):
    """The program's exit code and standard error, under an address-space limit when given."""
    def limited():
        if limit:
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    process = subprocess.Popen([PROGRAM, *map(str, args)], preexec_fn=limited,
                               stdin=subprocess.PIPE if feed else stdin,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if feed:
        def write():
            try:
                feed(process.stdin)
            except (BrokenPipeError, ValueError):
                pass
            finally:
                try:
                    process.stdin.close()
                except BrokenPipeError:
                    pass
        threading.Thread(target=write, daemon=True).start()
    err = process.stderr.read()
    return process.wait(), err.decode(errors="replace")


def baseline(folder):
    """The smallest address space, in steps of 8 MB, in which a one-line import works."""
    tiny = folder / "tiny.csv"
    tiny.write_bytes(b"Ann,,\n")
    for limit in range(32 * MB, 2048 * MB, 8 * MB):
        out = folder / "tiny.vmr"
        if out.exists():
            out.unlink()
        code, _ = run(["import", tiny, "-o", out], limit)
        if code == 0:
            return limit
    raise AssertionError("the program does not start even in 2 GB")


def endless(stream):
    block = b"a" * MB
    for _ in range(1024):
        stream.write(block)


def endless_value(stream):
    stream.write(b"NOTE:")
    endless(stream)


FEEDS = {"endless_row": endless, "endless_value": endless_value}


def cases(folder):
    """Each case: the arguments (or a stream for standard input), the exit code, and a part of
    what standard error must say."""
    def write(name, data):
        path = folder / name
        path.write_bytes(data)
        return path

    def quadratic():
        # 5 MB of folded lines ending in '=' after a quote that is never closed, so no colon
        # ends the name: the old reader looked for it over the whole joined line at each fold.
        return write("folded.vcf", b'BEGIN:VCARD\r\nFN;X="a' + b"\r\n a=" * (MB) +
                     b"\r\nEND:VCARD\r\n")

    def soft_breaks():
        # 5 MB of quoted-printable soft line breaks, joined in one pass and kept to a few times
        # the name's width.
        return write("soft.vcf", b"BEGIN:VCARD\r\nVERSION:2.1\r\nFN;ENCODING=QUOTED-PRINTABLE:"
                     + b"=41=\r\n" * (5 * MB // 6) + b"B\r\nEND:VCARD\r\n")

    def worst_sort():
        # Names that fill the field, start with a control character and come in descending
        # order: no plain sort order, and each one goes to the front.
        rows = [b"\x01%049d,,\r\n" % k for k in range(32767, 0, -1)]
        return write("worst.csv", b"".join(rows))

    return {
        "quadratic_unfolding": (lambda: ["import", quadratic()], 2,
                                "a property name and parameters longer than 4096 bytes"),
        "soft_line_breaks": (lambda: ["import", soft_breaks()], 1, "only the first 50 are kept"),
        "empty_rows": (lambda: ["import", write("empty.csv", b",,\n" * 5_000_000)], 2,
                       "more than 32767 contacts"),
        "dev_zero": (lambda: ["import", "/dev/zero", "--from", "csv"], 2,
                     "a row longer than 128 MiB"),
        "huge_name": (lambda: ["import", write("name.csv", b"N" * (100 * MB) + b",a,1\n")], 1,
                      "the name is 104857600 characters long"),
        "worst_sort": (lambda: ["import", worst_sort()], 0, ""),
        "many_columns": (lambda: ["import", write("wide.csv", b"x," * 10_000_000 + b"x\n")], 1,
                         "9999998 fields after the telephone left out"),
        "endless_row": (lambda: ["import", "-", "--from", "csv"], 2, "a row longer than 128 MiB"),
        "endless_line": (lambda: ["import", "/dev/zero", "--from", "vcard"], 2,
                         "a property name and parameters longer than 4096 bytes"),
        "endless_value": (lambda: ["import", "-", "--from", "vcard"], 2,
                          "a line longer than 128 MiB"),
        "nested_cards": (lambda: ["import", write("nested.vcf", b"BEGIN:VCARD\r\n" * 1_000_000)],
                         2, "no END:VCARD"),
        "huge_card_line": (lambda: ["import", write("photo.vcf", b"BEGIN:VCARD\r\nFN:Ann\r\nPHOTO:"
                                                    + b"QUJD" * (25 * MB) + b"\r\nEND:VCARD\r\n")],
                           0, ""),
    }


def main():
    case = sys.argv[1]
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        limit = baseline(folder) + 64 * MB if LIMIT_MEMORY else None
        make, expected, said = cases(folder)[case]
        args = make()
        out = folder / "out.vmr"
        code, err = run([*args, "-o", out], limit, feed=FEEDS.get(case))
        print(err[:2000])
        assert code == expected, f"exit {code}, expected {expected}: {err[:2000]}"
        assert said in err, f"expected {said!r} in: {err[:2000]}"
        # A warning shows the start of a long text, never all of it.
        assert len(err) < 4000, f"{len(err)} characters of messages"
        assert out.exists() == (expected != 2)
        if expected != 2:
            assert out.stat().st_size == 2 + 270 * (32767 if case == "worst_sort" else 1)
    print(f"{case}: passed" + (f" within {limit // MB} MB of address space" if limit else ""))


if __name__ == "__main__":
    main()
