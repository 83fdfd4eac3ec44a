#!/usr/bin/env python3
"""Workspaces that an earlier version saved with calls suspended inside
loops, loaded and worked on.

An earlier version rewrote a while into other lines than this one does, so
a call of such a function, once loaded, makes the function's lines again
with other numbers. The suspended calls stopped at lines of the earlier
writing: )SI must go on showing the line each one stopped at, before the
function is called again and after, and the function must run as it did.

The version before this one wrote a counting for's checks, on entering
and on leaving the loop, otherwise: a call that stopped at one of them
shows, once loaded, the for's line as it was typed, or the line the body
ended on, where that version showed the check's error.

The version before this one started a counting for's counter a step
before its start and stepped it in the loop's test, before the body: a
call that stopped at the counter, at that test or at the body's first line
(which this version gives the label each round goes back to) shows that
line, once loaded, and the functions count from their starts when called.

The version before this one read a case's labels otherwise (a time cut at
its first colon, a date or a null taken for a statement of the entry
before) and took no else after the entry on the line of the "{": a call
that stopped at a line of that writing shows it, once loaded, and the
functions run as this version reads them when called.

The files (earlier_suspended/NAME.zem) were saved by the earlier version
that wrote them otherwise (while and for: a version that wrote a while
otherwise; counting: the version before the counting for's checks were
written anew; counted: the version before the counter took its start
itself; case: the version before case labels were read as literals);
they are made again by
    earlier_suspended.py --fixtures OLD/zem [NAME ...]
with OLD that version, for the cases named (all by default).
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
    "counting": (["@.z<-g n;i", "z<-0", "for (i:1;n) {", "z<-z+1", "}", "@.",
                  "@.z<-k n;i", "z<-0", "for (i:1;n) {", "z<-z+1", "if (z>1) {i<-1 2; break}",
                  "}", "@.", "@.z<-w n", "z<-(g n),k n", "@.", "g 1 2", "w 3"],
                 [")SI", "g 3", "k 1", ")SI", "->", ")SI", ")SIC", "w 1"],
                 ["k[13] }", "w[1]  z<-(g n),k n", "*", "g[3]  for (i:1;n) {", "*", "3", "1",
                  "k[13] }", "w[1]  z<-(g n),k n", "*", "g[3]  for (i:1;n) {", "*",
                  "w[1] z<-(g n),k n", "*", "g[3] for (i:1;n) {", "*", "1 1"]),
    "counted": (["@.z<-st n;i", "z<-0", "for (i:n+0;3) {z<-z+i}", "@.",
                 "@.z<-lim n;i", "z<-0", "for (i:1;n lf i) {z<-z+i}", "@.",
                 "@.z<-n lf i", "z<-3", "->((n>0)&i<2)/0", "z<-'a'+i", "@.",
                 "@.z<-m bod n;i", "z<-0", "for (i:1;n) z<-z+i*m", "@.",
                 "@.z<-by n;i;s", "z<-0", "s<-1", "for (i:1;n;s) {z<-z+i; s<-s+t}", "@.",
                 "t<-'a'", "st 'a'", "lim 0", "'a' bod 2", "by 3"],
                [")SI", "st 1", "lim 1", "2 bod 3", "t<-0", "by 3", ")SI", ")SIC", "lim 0", ")SI"],
                ["by[6]  z<-z+i; s<-s+t", "*", "bod[5] z<-z+i*m", "*", "lf[3]  z<-'a'+i",
                 "lim[4] for (i:1;n lf i) {z<-z+i}", "*", "st[2]  for (i:n+0;3) {z<-z+i}", "*",
                 "6", "6", "12", "6",
                 "by[6]  z<-z+i; s<-s+t", "*", "bod[5] z<-z+i*m", "*", "lf[3]  z<-'a'+i",
                 "lim[4] for (i:1;n lf i) {z<-z+i}", "*", "st[2]  for (i:n+0;3) {z<-z+i}", "*",
                 "Error: domain error", "lf[3]  z<-'a'+i", "^",
                 "lf[3]  z<-'a'+i", "lim[6] for (i:1;n lf i) {z<-z+i}", "*"]),
    "case": (["@.r<-f6 x", "r<-0", "case (x) {", "09:00: r<-1+`a", "2024.01.15: r<-2+`a",
              "else r<-7", "}", "r<-r+1", "@.", "f6 9",
              "{pick:z<-0; case (y) {4: z<-81+`a; else z<-_1}; z}", "pick 4"],
             [")SI", "f6 2024.01.15", "f6 1", ")SI", ")SIC", "pick 4", "pick 5"],
             ["pick[2] case (y) {4: z<-81+`a; else z<-_1}", "*", "f6[3]   00: r<-1+`a", "*",
              "Error: domain error", "f6[6]  2024.01.15: r<-2+`a", "^", "8",
              "f6[6]   r<-2+`a", "*", "pick[2] case (y) {4: z<-81+`a; else z<-_1}", "*",
              "f6[3]   00: r<-1+`a", "*",
              "Error: domain error", "pick[3]  case (y) {4: z<-81+`a; else z<-_1}", "^",
              "_1", "_1"]),
}


def lines_of(out):
    """The output lines, prompts and blank lines taken off."""
    return [line.strip() for line in out.split("\n") if line.strip() and line.strip() != "Bye."]


def make_fixtures(old, names):
    os.makedirs(FIXTURES, exist_ok=True)
    for name, (before, _, _) in CASES.items():
        if names and name not in names:
            continue
        tally.session(old, before + [f")SAVE '{os.path.join(FIXTURES, name)}.zem'"], FIXTURES)


def main():
    if sys.argv[1] == "--fixtures":
        make_fixtures(os.path.abspath(sys.argv[2]), sys.argv[3:])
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
