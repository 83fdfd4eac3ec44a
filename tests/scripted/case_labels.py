#!/usr/bin/env python3
"""Functions whose case labels are literals of every kind, and cases of one
entry and an else on one line, run the same in the session that defines
them, after a )SAVE and a )LOAD in a new process, and after an )OUT and an
)FLOAD in another: a function called before it was saved, and one saved
before any call, whose lines are first rewritten after the load.

    case_labels.py ZEM
"""
import os
import subprocess
import sys
import tempfile

from tally import Tally

LIMIT = 60  # seconds a session may take; each takes a few milliseconds

# The body of a function of several lines, named NAME below.
SLOT = [
    "r<-'none'",
    "case (t) {",
    "09:00 09:30: r<-'minute'",
    "09:00:30.250: r<-'time'",
    "2024.01.15: r<-'date'",
    "2024.01.15T09:00:00.000: r<-'datetime'",
    "2024.01m: r<-'month'",
    "0n: r<-'null'",
    "0w _0w: r<-'infinite'",
    "_3 2.5: r<-'number'",
    "`a`b: r<-'symbol'",
    "'xy': r<-'text'",
    "else r<-'other'",
    "}",
]

# Subject, the answer of the function above.
CALLS = [
    ("09:30", "minute"), ("09:00:30.250", "time"), ("2024.01.15", "date"),
    ("2024.01.15T09:00:00.000", "datetime"), ("2024.01m", "month"), ("0n", "null"),
    ("_0w", "infinite"), ("2.5", "number"), ("_3", "number"), ("`b", "symbol"),
    ("'y'", "text"), ("09:01", "other"), ("9", "other"), ("0nf", "other"),
]

# One-line functions of one entry and an else, and their calls and answers.
ONE_LINE = ["{pick:r<-0; case (y) {4: r<-81; else r<-_1}; r}",
            "{hour:r<-0; case (y) {09:00: r<-9; else r<-0}; r}"]
ONE_LINE_CALLS = [("pick 4", "81"), ("pick 5", "_1"), ("hour 09:00", "9"), ("hour 10:00", "0")]


def definition(name):
    return [f"@.r<-{name} t"] + SLOT + ["@."]


def every_call():
    """(call, answer) of every function."""
    return ([(f"{name} {subject}", answer) for name in ("called", "fresh")
             for subject, answer in CALLS] + ONE_LINE_CALLS)


def calls():
    """The lines that call every function, each answer after a marker, --
    and the call's number (a text holds no quote of a subject)."""
    lines = []
    for k, (call, _) in enumerate(every_call()):
        lines += [f"'--{k}'", call]
    return lines


def expected():
    return {str(k): (call, answer) for k, (call, answer) in enumerate(every_call())}


def answers(out):
    """The line printed after each marker, by the call it marks."""
    got, key = {}, None
    for line in out.split("\n"):
        line = line.strip()
        if line.startswith("--"):
            key = line[2:]
        elif key is not None and line:
            got[key] = line
            key = None
    return got


def session(zem, lines, d):
    proc = subprocess.run([zem], input="".join(l + "\n" for l in lines).encode("latin-1"), cwd=d,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=LIMIT)
    err = proc.stderr.decode("latin-1")
    return proc.returncode, err, proc.stdout.decode("latin-1")


def main():
    zem = os.path.abspath(sys.argv[1])
    tally = Tally()
    want = expected()
    with tempfile.TemporaryDirectory(prefix="zc-") as d:
        define = ([")DIR ."] + definition("called") + definition("fresh") + ONE_LINE +
                  [f"called {s}" for s, _ in CALLS] + [c for c, _ in ONE_LINE_CALLS[:1]] +
                  [")SAVE labels", ")OUT labels"] + calls())
        runs = [("the session that defines them", define),
                ("a new process after )LOAD", [")DIR .", ")LOAD labels"] + calls()),
                ("a new process after )FLOAD", [")DIR .", ")FLOAD labels"] + calls())]
        for what, lines in runs:
            status, err, out = session(zem, lines, d)
            if not tally.check(f"{what}: ends cleanly", status == 0 and "Sanitizer" not in err
                               and "runtime error" not in err, f"status {status}\n{err}"):
                continue
            got = answers(out)
            for k, (call, answer) in want.items():
                tally.check(f"{what}: {call}", got.get(k) == answer,
                            f"expected {answer!r}, got {got.get(k)!r}\n{out[-3000:]}")
    tally.finish()


if __name__ == "__main__":
    main()
