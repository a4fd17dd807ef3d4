#!/usr/bin/env python3
"""Builds a deliverable's compiled string table from its UTF-8 text file.

Input lines: German number, German, French, Italian, English, separated by TABs. Lines
starting with '#' and blank lines are skipped. Escapes: \\n, \\r, \\t and \\\\. An empty field
means the language has no text for that number. Numbers must be ascending.

German number N in language k (0 German, 1 French, 2 Italian, 3 English) is entry
N + k * block. A text longer than one entry (252 UTF-16 units) is split into pieces at
N, N+1, ...; every piece but the last ends in the character with code 31.

The run fails (exit status 1, message on stderr) when a piece would overwrite another text,
leave its language block or exceed entry 32767, so a broken table never reaches a build.

Numbers from 20000 to 22999 hold the program's own texts that no older table numbered: they
lie outside the language blocks, number N in language k at entry N + k * 3000, so that the
four languages still fit the 16-bit range whatever the block size.
"""

import argparse
import sys

MAX_ENTRY = 32767
PIECE_UNITS = 252
OWN_FIRST = 20000
OWN_BLOCK = 3000
CONTINUATION = "\x1f"
LANGUAGES = ("German", "French", "Italian", "English")


class TableError(Exception):
    pass


def unescape(field, where):
    out = []
    i = 0
    while i < len(field):
        c = field[i]
        if c == "\\":
            if i + 1 >= len(field):
                raise TableError(f"{where}: backslash at the end of a text")
            nxt = field[i + 1]
            mapped = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\"}.get(nxt)
            if mapped is None:
                raise TableError(f"{where}: unknown escape \\{nxt}")
            out.append(mapped)
            i += 2
        else:
            if c == CONTINUATION:
                raise TableError(f"{where}: text contains the continuation character")
            out.append(c)
            i += 1
    return "".join(out)


def utf16_units(ch):
    return 2 if ord(ch) > 0xFFFF else 1


def split_pieces(text):
    """Pieces of at most PIECE_UNITS UTF-16 units, continuation character included."""
    total = sum(utf16_units(c) for c in text)
    if total <= PIECE_UNITS:
        return [text]
    pieces = []
    current = []
    units = 0
    for ch in text:
        u = utf16_units(ch)
        if units + u > PIECE_UNITS - 1:
            pieces.append("".join(current) + CONTINUATION)
            current, units = [], 0
        current.append(ch)
        units += u
    pieces.append("".join(current))
    return pieces


def read_table(path):
    rows = []
    previous = None
    with open(path, encoding="utf-8", newline="") as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.rstrip("\n").rstrip("\r")
            if not line.strip() or line.startswith("#"):
                continue
            where = f"{path}:{lineno}"
            fields = line.split("\t")
            if len(fields) > 5:
                raise TableError(f"{where}: more than five columns")
            try:
                number = int(fields[0])
            except ValueError:
                raise TableError(f"{where}: '{fields[0]}' is not a number") from None
            if number < 0:
                raise TableError(f"{where}: negative number {number}")
            if previous is not None and number <= previous:
                raise TableError(f"{where}: number {number} out of order (after {previous})")
            previous = number
            texts = [unescape(t, where) for t in fields[1:]]
            texts += [""] * (4 - len(texts))
            rows.append((where, number, texts))
    return rows


def build_entries(rows, block):
    entries = {}  # entry number -> (text, owner description)
    for where, number, texts in rows:
        own = OWN_FIRST <= number < OWN_FIRST + OWN_BLOCK
        first, size = (OWN_FIRST, OWN_BLOCK) if own else (0, block)
        if not own and number >= block:
            raise TableError(f"{where}: number {number} is not below the block size {block}")
        for k, text in enumerate(texts):
            if text == "":
                continue
            owner = f"{LANGUAGES[k]} text {number}"
            pieces = split_pieces(text)
            for i, piece in enumerate(pieces):
                what = f"piece {i + 1} of {owner}" if len(pieces) > 1 else owner
                if number + i >= first + size:
                    raise TableError(f"{where}: {what} leaves the block")
                entry = number + i + k * size
                if entry > MAX_ENTRY:
                    raise TableError(f"{where}: {what} needs entry {entry}, above {MAX_ENTRY}")
                if entry in entries:
                    raise TableError(
                        f"{where}: {what} would overwrite {entries[entry][1]} at entry {entry}")
                entries[entry] = (piece, what)
    return entries


def c_literal(text):
    out = ['"']
    for b in text.encode("utf-8"):
        if 0x20 <= b < 0x7F and b not in (0x22, 0x5C, 0x3F):
            out.append(chr(b))
        else:
            out.append("\\%03o" % b)
    out.append('"')
    return "".join(out)


def write_source(path, symbol, block, entries, source_name):
    lines = [
        f"// Generated from {source_name}; edit that file, not this one.",
        '#include "StringTableData.h"',
        "",
        "namespace {",
        "const StringTableEntry kEntries[] = {",
    ]
    for entry in sorted(entries):
        lines.append(f"    {{{entry}, {c_literal(entries[entry][0])}}},")
    if not entries:
        lines.append("    {0, nullptr},")
    lines += [
        "};",
        "} // namespace",
        "",
        f"extern const StringTableData {symbol} = {{{block}, kEntries, {len(entries)}}};",
        "",
    ]
    content = "\n".join(lines)
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == content:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tsv", required=True)
    parser.add_argument("--block", required=True, type=int)
    parser.add_argument("--symbol", default="qlLinkedStringTable")
    parser.add_argument("--out", required=True)
    args = parser.parse_args(argv)
    if args.block <= 0:
        print("make_string_table: the block size must be positive", file=sys.stderr)
        return 1
    try:
        entries = build_entries(read_table(args.tsv), args.block)
    except (TableError, OSError, UnicodeDecodeError) as e:
        print(f"make_string_table: {e}", file=sys.stderr)
        return 1
    write_source(args.out, args.symbol, args.block, entries, args.tsv.split("/")[-1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
