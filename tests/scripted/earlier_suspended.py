#!/usr/bin/env python3
"""Workspaces that an earlier version saved with calls suspended inside
loops, loaded and worked on.

An earlier version rewrote a while into other lines than this one does, so
a call of such a function, once loaded, makes the function's lines again
with other numbers. The suspended calls stopped at lines of the earlier
writing: )SI must go on showing the line each one stopped at, before the
function is called again and after, and the function must run as it did.

The files (earlier_suspended/NAME.zem) were saved by the earlier version;
they are made again by
    earlier_suspended.py --fixtures OLD/zem
with OLD that version.
"""
import os
import sys
import tempfile

from tally import Tally

tally = Tally()
HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "earlier_suspended")

# name: (lines the earlier version ran before saving, lines run after the
# load, what they print)
CASES = {
    "while": (["@.z<-g n;k", "k<-0;z<-0", "while (k<n) {", "k<-k+1",
               "if (k=2) {z<-z+'a'}", "z<-z+k", "}", "@.", "g 4"],
              [")SI", "g 1", ")SI", "->", ")SI", "g 3"],
              ["g[6] z<-z+'a'", "*", "1", "g[6] z<-z+'a'", "*", "*", "Error: domain error",
               "g[5]  if (k=2) {z<-z+'a'}", "^"]),
    "for": (["@.z<-h v", "z<-0", "for (x:v) {", "z<-z+x", "if (x=2) {z<-'a'+1}", "}", "@.",
             "h 1 2 3", "@.z<-w n", "z<-h n", "@.", "w 2 3"],
            [")SI", "h 5 6", ")SI", ")SIC", "w 1 4"],
            ["h[7] z<-'a'+1", "w[1] z<-h n", "*", "h[7] z<-'a'+1", "*", "11",
             "h[7] z<-'a'+1", "w[1] z<-h n", "*", "h[7] z<-'a'+1", "*", "5"]),
}


def lines_of(out):
    """The output lines, prompts and blank lines taken off."""
    return [line.strip() for line in out.split("\n") if line.strip() and line.strip() != "Bye."]


def make_fixtures(old):
    os.makedirs(FIXTURES, exist_ok=True)
    for name, (before, _, _) in CASES.items():
        tally.session(old, before + [f")SAVE '{os.path.join(FIXTURES, name)}.zem'"], FIXTURES)


def main():
    if sys.argv[1] == "--fixtures":
        make_fixtures(os.path.abspath(sys.argv[2]))
        tally.finish()
    zem = os.path.abspath(sys.argv[1])
    for name, (_, after, want) in CASES.items():
        with tempfile.TemporaryDirectory() as d:
            out = tally.session(zem, [f")LOAD '{os.path.join(FIXTURES, name)}.zem'"] + after, d)
            got = lines_of(out)[1:]  # past the line that says when it was saved
            tally.check(name, got == want, f"expected {want}, got {got}")
    tally.finish()


if __name__ == "__main__":
    main()
