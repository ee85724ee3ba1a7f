#!/usr/bin/env python3
"""Writes the index of a joined language file: one line per section header,

    <from> <to> <name>\\n

where <from> is the byte offset at which the header line ends, <to> the end of
the section's last line before the next header (or <from> when none follows),
and <name> the header's bytes between the brackets, trimmed. Repeated headers
are listed as they come; the program merges them as it does when it reads the
text. With the index the program learns the sections without reading the
whole text, so a start pays only for the pages of the language in use.

Usage: LanguageIndex.py LANGUAGES_FILE INDEX_FILE
"""
import sys


def trimmed(data: bytes) -> bytes:
    # Bytes up to 0x20 are blanks and controls, as the program trims them.
    first, last = 0, len(data)
    while first < last and data[first] <= 0x20:
        first += 1
    while last > first and data[last - 1] <= 0x20:
        last -= 1
    return data[first:last]


def lines(text: bytes, start: int):
    # CR LF is one line end; a lone CR or LF is one too.
    pos = start
    while pos < len(text):
        end = pos
        while end < len(text) and text[end] not in (0x0D, 0x0A):
            end += 1
        yield pos, end
        pos = end
        if pos < len(text):
            pos += 2 if text[pos] == 0x0D and pos + 1 < len(text) and text[pos + 1] == 0x0A else 1


def index(text: bytes) -> bytes:
    start = 3 if text.startswith(b"\xef\xbb\xbf") else 0
    headers = []  # [name, from, to]
    for pos, end in lines(text, start):
        line = trimmed(text[pos:end])
        if len(line) >= 2 and line[:1] == b"[" and line[-1:] == b"]":
            headers.append([trimmed(line[1:-1]), end, end])
        elif headers:
            headers[-1][2] = end
    return b"".join(b"%d %d %s\n" % (first, last, name) for name, first, last in headers)


def main() -> None:
    with open(sys.argv[1], "rb") as source:
        text = source.read()
    partial = sys.argv[2] + ".partial"
    with open(partial, "wb") as out:
        out.write(index(text))
    import os
    os.replace(partial, sys.argv[2])


if __name__ == "__main__":
    main()
