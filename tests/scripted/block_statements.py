#!/usr/bin/env python3
"""Statements after a block's closing brace, run as a batch script with a
time limit: a statement taken into the block's last branch could keep a
while from ever ending, and a batch run must end all the same.

Each case is a script file of function definitions and calls; the run must
end within the limit, with the results printed and status 0.
"""
import os
import subprocess
import sys
import tempfile

from tally import Tally

LIMIT = 20  # seconds; each run takes a few milliseconds

# (title, the script's lines, the numbers its calls print, in order)
CASES = [
    ("a while whose body ends with a statement after an if's block",
     ["@.z<-w n", "z<-0", "while (n>0) {if (n>2) {z<-z+10}; n<-n-1}", "@.", "w 1", "w 4"],
     ["0", "20"]),
    ("a statement after a while's block, after the loop",
     ["@.z<-c n", "z<-0", "while (n>0) {n<-n-1}; z<-z+1", "@.", "c 3"], ["1"]),
    ("continue after a ; inside a while's block",
     ["@.z<-k y", "z<-0", "while (y>0) {y<-y-1; if (y=1) {continue}; z<-z+1}", "@.", "k 4"],
     ["3"]),
    ("break after a ; inside a block of a for",
     ["@.z<-b n;i", "z<-0", "for (i:1;n) {if (i>2) {z<-i; break}}", "@.", "b 5"], ["3"]),
    ("a statement after an if's block and after a case's",
     ["@.z<-f n", "z<-0", "if (n>2) {z<-10}; z<-z+5", "@.", "@.z<-c n", "z<-0",
      "case (n) {1: z<-1}; z<-z+5", "@.", "f 1", "f 3", "c 1", "c 2"], ["5", "15", "6", "5"]),
]


def main():
    zem = os.path.abspath(sys.argv[1])
    tally = Tally()
    for title, lines, want in CASES:
        with tempfile.TemporaryDirectory(prefix="zb-") as d:
            path = os.path.join(d, "s.zsf")
            with open(path, "w") as f:
                f.write("".join(l + "\n" for l in lines))
            try:
                proc = subprocess.run([zem, path], cwd=d, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, timeout=LIMIT)
            except subprocess.TimeoutExpired:
                tally.fail(title, f"the batch run did not end within {LIMIT} s")
                continue
            out = proc.stdout.decode("latin-1")
            got = [l.strip() for l in out.split("\n") if l.strip().lstrip("_").isdigit()]
            tally.check(title, proc.returncode == 0 and got == want,
                        f"status {proc.returncode}, expected {want}, got {got}\n{out}")
    tally.finish()


if __name__ == "__main__":
    main()
