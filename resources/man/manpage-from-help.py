#!/usr/bin/env python3
"""Writes a program's manual page from its own --help, so that the page lists exactly the options
the program takes.

The help text is read as the converter writes it:
  - "Usage:" followed by indented lines (or GNU's "or:" lines): one synopsis each, up to the
    first blank line;
  - a line at the left margin ending in ":" ("Both:"), or a word at the left margin followed by
    two blanks and text ("export  writes ..."): a subsection;
  - an indented line beginning with "-": an option, its text after the first gap of two blanks;
  - an indented line whose first word ends in ":" ("CSV: ..."): a labelled paragraph;
  - any other line: text. A more indented line continues the item above it, and so does a plain
    line of text under plain text at the same indent.
Whatever the layout, every word of the help text reaches the page.

The other sections come from an include file in help2man's format: "[SECTION]" lines, each
followed by the section's roff text. NAME comes first, the others follow the help text in the
order the file gives them.

Usage: manpage-from-help.py PROGRAM INCLUDE OUTPUT --section 1 --version V --date YYYY-MM-DD
"""

import argparse
import os
import re
import subprocess
import sys


def roff_text(text):
    """A line of plain text as roff: backslashes and hyphens escaped, no control character at the
    start of a line."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def bold(text):
    return "\\fB" + roff_text(text) + "\\fR"


def option_tag(tag):
    """An option's tag: names in bold, placeholders (OUT, E) in italics."""
    parts = re.split(r"([ ,|]+)", tag)
    out = []
    for part in parts:
        if re.fullmatch(r"[ ,|]*", part):
            out.append(roff_text(part))
        elif re.fullmatch(r"[A-Z][A-Z0-9_.]*", part):
            out.append("\\fI" + roff_text(part) + "\\fR")
        else:
            out.append(bold(part))
    return "".join(out)


def read_include(path):
    sections = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            heading = re.fullmatch(r"\[([A-Z][A-Z ]*)\]\s*", line)
            if heading:
                sections.append((heading.group(1), []))
            elif sections:
                sections[-1][1].append(line.rstrip("\n"))
            elif line.strip():
                sys.exit(f"{path}:{number}: text before the first [SECTION]")
    return [(name, "\n".join(body).strip("\n")) for name, body in sections]


def indent_of(line):
    return len(line) - len(line.lstrip(" "))


def split_synopsis(lines):
    """The synopsis lines after "Usage:", and the lines that follow them."""
    if not lines or not lines[0].startswith("Usage:"):
        return [], lines
    synopsis = [lines[0][len("Usage:"):].strip()]
    rest = lines[1:]
    while rest and rest[0].strip():
        # GNU's "  or:  program ..." continues the usage.
        synopsis.append(re.sub(r"^or:\s*", "", rest[0].strip()))
        rest = rest[1:]
    return [s for s in synopsis if s], rest


def synopsis_roff(synopsis):
    out = []
    for line in synopsis:
        if out:
            out.append(".br")
        program, _, arguments = line.partition(" ")
        out.append(bold(program) + " " + roff_text(arguments))
    return out


class Item:
    """One paragraph of the help text: a subsection, an option, a labelled paragraph or text."""

    def __init__(self, kind, indent, tag="", text="", text_column=0):
        self.kind = kind  # "heading", "option", "label", "text"
        self.indent = indent
        self.tag = tag
        self.text_column = text_column
        self.words = [text] if text else []

    def continued_by(self, line):
        indent = indent_of(line)
        if self.kind == "heading":
            return bool(self.words) and indent >= self.text_column
        if indent > self.indent:
            return True
        return self.kind == "text" and indent == self.indent and classify(line).kind == "text"


def classify(line):
    indent = indent_of(line)
    body = line.strip()
    if indent == 0:
        if body.endswith(":"):
            return Item("heading", 0, body[:-1])
        tagged = re.fullmatch(r"(\S+  +)(\S.*)", body)
        if tagged:
            return Item("heading", 0, tagged.group(1).strip(), tagged.group(2),
                        len(tagged.group(1)))
        return Item("text", 0, text=body)
    if body.startswith("-"):
        option = re.fullmatch(r"(\S.*?)  +(\S.*)", body)
        if option:
            return Item("option", indent, option.group(1), option.group(2))
        return Item("option", indent, body)
    label = re.fullmatch(r"(\S+:) +(\S.*)", body)
    if label:
        return Item("label", indent, label.group(1), label.group(2))
    return Item("text", indent, text=body)


def body_items(lines):
    items = []
    for line in lines:
        if not line.strip():
            items.append(None)  # a blank line ends every paragraph
        elif items and items[-1] is not None and items[-1].continued_by(line):
            items[-1].words.append(line.strip())
        else:
            items.append(classify(line))
    return [item for item in items if item is not None]


def body_roff(items):
    out = []
    for item in items:
        text = roff_text(" ".join(item.words))
        if item.kind == "heading":
            out.append('.SS "' + item.tag.replace('"', "") + '"')
            if text:
                out.append(text)
        elif item.kind == "option":
            out += [".TP", option_tag(item.tag)] + ([text] if text else [])
        elif item.kind == "label":
            out += [".TP", bold(item.tag), text]
        else:
            out += [".PP", text]
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("include")
    parser.add_argument("output")
    parser.add_argument("--section", default="1")
    parser.add_argument("--version", required=True)
    parser.add_argument("--date", required=True)
    args = parser.parse_args()

    run = subprocess.run([args.program, "--help"], capture_output=True, check=False,
                         env=dict(os.environ, LC_ALL="C.UTF-8"))
    if run.returncode != 0 or not run.stdout.strip():
        sys.exit(f"{args.program} --help failed with status {run.returncode}: "
                 + run.stderr.decode("utf-8", "replace"))
    lines = run.stdout.decode("utf-8").expandtabs().splitlines()

    name = args.program.rsplit("/", 1)[-1]
    sections = read_include(args.include)
    named = dict(sections)
    if "NAME" not in named:
        sys.exit(f"{args.include}: no [NAME] section")

    synopsis, rest = split_synopsis(lines)
    page = [
        f'.TH {name.upper()} {args.section} "{args.date}" "{name} {args.version}" "User Commands"',
        ".SH NAME",
        named["NAME"],
    ]
    if synopsis:
        page += [".SH SYNOPSIS"] + synopsis_roff(synopsis)
    page.append(".SH DESCRIPTION")
    page += body_roff(body_items(rest))
    for section, body in sections:
        if section != "NAME":
            page += [".SH " + section, body]

    with open(args.output, "w", encoding="utf-8") as f:
        f.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()
