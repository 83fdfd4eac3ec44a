"""What the long-session tests share: their sessions, the table counts each
)INDEX shows, and the habits they repeat.

The long-session tests (long_sessions*.py) each repeat kinds of work for
more rounds than the tables they used to fill have room for, and check
that the counts )INDEX shows come back. They are apart so that the test
runner runs them side by side. Each runs its cases with main(cases).

This file is not a test itself: tests/CMakeLists.txt leaves it out of the
scripted tests it registers.
"""
import os
import re
import sys
import tempfile

from tally import Tally

tally = Tally()


def run(zem, lines, cwd):
    return tally.session(zem, lines, cwd)


def check(cond, what, detail=""):
    """Counts a case; a failure shows the end of its output, where it went wrong."""
    tally.check(what, cond, detail[-3000:])


COUNTS = ("lstvx", "lstgx", "lstnx", "lstfx", "lsttnam")
# Besides, what calls and lines use: parse records, constants, the binding
# stack, the locals' slots and the state indicator.
CALL_COUNTS = COUNTS + ("lstndx", "lstfndx", "lstcx", "lstbrx", "dfxstack", "lstvxend",
                        "ET.sidx")


def counts(text, names=COUNTS):
    """The table counts of each )INDEX in text, in order."""
    found = []
    for block in text.split("---the end of )index---")[:-1]:
        got = {}
        for name in names:
            m = re.search(re.escape(name) + r"=\s*(-?\d+)", block)
            got[name] = int(m.group(1)) if m else None
        found.append(got)
    return found


def steady(what, text, rounds):
    """Every )INDEX in text shows the counts of the first."""
    seen = counts(text)
    check(len(seen) == rounds, f"{what}: {len(seen)} )INDEX listings, {rounds} expected", text)
    for k, c in enumerate(seen):
        if c != seen[0]:
            check(False, f"{what}: round {k + 1} counts {c}, first round {seen[0]}")
            break
    return seen[0] if seen else {}


def shown(text):
    """The lines text shows, blanks trimmed, without the )INDEX listings."""
    text = re.sub(r"(?s)lstvx=.*?---the end of \)index---", "", text)
    return [l.strip() for l in text.splitlines() if l.strip()]


def shows(text, lines):
    """Whether text shows these lines one after the other."""
    seen, n = shown(text), len(lines)
    return any(seen[k:k + n] == lines for k in range(len(seen) - n + 1))


def errors(text):
    return [l for l in text.splitlines() if "Error" in l or "error" in l]


def loaded_again(zem, d, file, seen, what, more=()):
    """A new process loads file: its counts are seen, and more still runs."""
    out = run(zem, [f")LOAD '{file}'", ")INDEX"] + list(more), d)
    check(counts(out) == [seen], f"{what}: loaded counts {counts(out)}, saved {seen}", out)
    return out


DEFINE_ROUNDS = 2200  # 2,048 definitions filled the name table
# Functions defined again and again: short names, and locals of 15 characters.
SHORT = ["@.z<-f n;a;b;c", "a<-1", "z<-n+a", "@.", "x<-f 1"]
LONG = ["@.z<-ff nn;alonglocalname1;alonglocalname2", "alonglocalname1<-nn",
        "z<-alonglocalname1+1", "@.", "y<-ff 1"]


def main(cases):
    """Runs each case with the zem binary the command line names, each in a
    fresh directory, and ends with the tally."""
    zem = os.path.abspath(sys.argv[1])
    for case in cases:
        with tempfile.TemporaryDirectory() as d:
            case(zem, d)
    tally.finish()
