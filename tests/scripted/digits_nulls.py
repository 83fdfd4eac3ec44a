#!/usr/bin/env python3
"""Decode and encode of columns that hold nulls, as a user meets them: a
file of times written by Python's csv module, its hour, minute and second
cells sometimes empty, read with []CSV, each result checked against
Python's own computation over the rows.

- Decode: 0 60>.(t.m),[0.5]t.s is the seconds of each row, the null where
  the minute or the second is empty, as (60*t.m)+t.s gives; +/ of it skips
  the nulls. So do three columns in 24 60 60, and a float column of minutes
  gives the float null.
- Encode: 0 60<.t.secs and 24 60 60<.t.secs give each known count of
  seconds its digits and a null count the null in every place; +/ of the
  rows skips the nulls.
- A query sums a column made by decode by group, skipping its nulls; a
  group of nulls alone gives the null.
The first rows are the ones a user reported: minutes 3, empty, 4 and
seconds 25, 41, 7 decode to 205 0n 247, whose sum is 452."""
import csv
import os
import random
import sys
import tempfile

from tally import Tally, number, results

ROWS = 300
GROUPS = ["a", "b", "c", "d"]  # group d's minutes are all empty
REPORTED = [(3, 25), (None, 41), (4, 7)]


def make_rows(r):
    """g, h, m, s, secs, mf: an hour, a minute, a second, a count of
    seconds and a float minute, each sometimes None (an empty cell)."""
    rows = []
    for k in range(ROWS):
        g = GROUPS[k % len(GROUPS)]

        def maybe(v, share=0.15):
            return None if r.random() < share else v

        m, s = REPORTED[k] if k < len(REPORTED) else (maybe(r.randint(0, 59)), maybe(r.randint(0, 59)))
        if g == "d":
            m = None
        secs = maybe(r.choice([r.randint(0, 86399), r.randint(-5000, 5000)]))
        rows.append((g, maybe(r.randint(0, 23)), m, s, secs, maybe(r.randint(-400, 400) / 4)))
    return rows


def write_csv(path, rows):
    with open(path, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["g", "h", "m", "s", "secs", "mf"])
        for row in rows:
            w.writerow(["" if v is None else v for v in row])


def known_sum(values):
    known = [v for v in values if v is not None]
    return sum(known) if known else None


def decoded(radices, *digits):
    """Decode of one run of digits, None when a digit is."""
    if any(d is None for d in digits):
        return None
    value = 0
    for r, d in zip(radices, digits):
        value = value * r + d
    return value


def encoded(radices, x):
    """The digits of x (floored residues), None in every place for None."""
    if x is None:
        return [None] * len(radices)
    out = []
    for r in reversed(radices):
        if r == 0:
            out.append(x)
            x = 0
        else:
            out.append(x % r)
            x //= r
    return out[::-1]


def expected(rows):
    g, h, m, s, secs, mf = (list(c) for c in zip(*rows))
    seconds = [decoded([0, 60], a, b) for a, b in zip(m, s)]
    day = [decoded([24, 60, 60], a, b, c) for a, b, c in zip(h, m, s)]
    minsec = [encoded([0, 60], x) for x in secs]
    hms = [encoded([24, 60, 60], x) for x in secs]
    floats = [None if a is None or b is None else a * 60 + b for a, b in zip(mf, s)]
    by = {k: [x for gk, x in zip(g, seconds) if gk == k] for k in GROUPS}
    return {
        "seconds": seconds,
        "seconds_sum": [known_sum(seconds)],
        "seconds_arith": [1],
        "day": day,
        "day_sum": [known_sum(day)],
        "minutes": [p[0] for p in minsec],
        "secs_of_minute": [p[1] for p in minsec],
        "minsec_sums": [known_sum([p[0] for p in minsec]), known_sum([p[1] for p in minsec])],
        "hours": [p[0] for p in hms],
        "hms_minutes": [p[1] for p in hms],
        "hms_seconds": [p[2] for p in hms],
        "round_trip": [1],
        "floats": floats,
        "floats_sum": [known_sum(floats)],
        "by_group": [known_sum(by[k]) for k in GROUPS],
    }


LINES = {
    "seconds": "0 60>.(t.m),[0.5]t.s",
    "seconds_sum": "+/0 60>.(t.m),[0.5]t.s",
    "seconds_arith": "(0 60>.(t.m),[0.5]t.s)~(60*t.m)+t.s",
    "day": "24 60 60>.(3,^t.h)#(t.h),(t.m),t.s",
    "day_sum": "+/24 60 60>.(3,^t.h)#(t.h),(t.m),t.s",
    "minutes": "(0 60<.t.secs)[1;]",
    "secs_of_minute": "(0 60<.t.secs)[2;]",
    "minsec_sums": "+/0 60<.t.secs",
    "hours": "(24 60 60<.t.secs)[1;]",
    "hms_minutes": "(24 60 60<.t.secs)[2;]",
    "hms_seconds": "(24 60 60<.t.secs)[3;]",
    "round_trip": "(24 60 60>.24 60 60<.t.secs)~86400|t.secs",
    "floats": "0 60>.(t.mf),[0.5]t.s",
    "floats_sum": "+/0 60>.(t.mf),[0.5]t.s",
    "by_group": "(do 'EXEC x<-SUM x BY g FROM u').x",
}


def same(a, b):
    if a is None or b is None:
        return a is None and b is None
    if isinstance(a, str) or isinstance(b, str):
        return False
    return abs(a - b) <= 1e-9 * max(1.0, abs(b))


def main():
    zem = os.path.abspath(sys.argv[1])
    tally = Tally()
    rows = make_rows(random.Random(70))
    with tempfile.TemporaryDirectory(prefix="zd-") as d:
        write_csv(os.path.join(d, "times.csv"), rows)
        lines = [")DIR .", "[]PP<-17", "t<-[]CSV ('times';'SIIIIE')",
                 "u<-t,[1]([] x<-0 60>.(t.m),[0.5]t.s)"]
        for name, line in LINES.items():
            lines += [f"'=K {name}'", "[]<-" + line]
        found = results(tally.session(zem, lines, d))
    for name, want in expected(rows).items():
        got = [number(t) for t in found[name]] if name in found else None
        tally.check(name, got is not None and len(got) == len(want)
                    and all(same(x, y) for x, y in zip(got, want)),
                    f"{LINES[name]}: expected {want[:12]}..., got {(got or [])[:12]}...")
    reported = [number(t) for t in found.get("seconds", [])[:3]]
    tally.check("reported rows", reported == [205, None, 247], reported)
    tally.finish()


if __name__ == "__main__":
    main()
