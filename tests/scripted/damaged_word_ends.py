#!/usr/bin/env python3
"""Workspace files with a word at either end: every word of the function
rows, the name entries' slot and tail words, the parse records, the state
indicator, the call frames and the binding stack of a workspace with
suspended calls (damaged_rows_texts.py's "frames", two calls standing, one
with locals and []IO) set in turn to the most negative and to the most
positive 64-bit word. A load must bound every word before it computes with
it: each file is refused, the session as it was, or loads and runs what it
lists, as damaged_rows_texts.py asks of its changes, and every process ends
cleanly (the sanitizer build finds no overflow).

    damaged_word_ends.py ZEM
"""
import os
import struct
import sys
import tempfile

import damaged_rows_texts as rows
from damaged_rows_texts import FIRSTFN, NAME_SIZE, ROW_SIZE, ROW_WORDS

# The most negative and the most positive word.
EXTREMES = (-(1 << 63), (1 << 63) - 1)


def extreme_changes(layout):
    """(what, offset, new bytes): each word of the function rows, the local
    and global name entries' slot and tail words, the parse records, the
    state indicator, the call frames and the binding stack set to each
    extreme, which a load must bound before it computes with it."""
    user_rows = layout.rows + FIRSTFN * ROW_SIZE
    # (what, first entry, its offset, entry size, words changed from the
    # entry's offset, entries)
    tables = [("row", FIRSTFN, user_rows, ROW_SIZE, ROW_WORDS, layout.lastrow + 1 - FIRSTFN),
              ("local name", 0, layout.names + 16, NAME_SIZE, 2, layout.lastname + 1),
              ("global name", 0, layout.globals[0] + 16, NAME_SIZE, 2, layout.globals[1] + 1),
              ("parse node", 0, layout.nodes[0], 56, 7, layout.nodes[1] + 1),
              ("application", 0, layout.apps[0], 32, 4, layout.apps[1] + 1),
              ("branch", 0, layout.branches[0], 48, 6, layout.branches[1] + 1),
              ("level", 0, layout.si, 16, 2, layout.lastsi + 1),
              ("call frame", 0, layout.frames, 24, 3, layout.lastsi + 1),
              ("binding", 0, layout.stack, 16, 2, layout.laststack + 1)]
    out = []
    for what, first, start, size, words, count in tables:
        for e in range(count):
            for k in range(words):
                at = start + e * size + 8 * k
                for new in EXTREMES:
                    out.append((f"{what} {first + e} word {k + 1}: -> {new}", at,
                                struct.pack("<q", new)))
    return out


def main():
    zem = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as d:
        rows.one_workspace(zem, d, "frames", False, extreme_changes)
    rows.TALLY.finish()


if __name__ == "__main__":
    main()
