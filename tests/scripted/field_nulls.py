#!/usr/bin/env python3
"""The fields of date and time columns that hold nulls: files written by
Python's csv module, some cells of each temporal column empty, read with
[]CSV; each result checked against the fields of the rows Python wrote.

- Every field name (long and short) of every temporal type: a field the
  type has gives each row's field, the integer null where the cell is
  empty, in every form a field is taken: after the column's dot
  (t.col.field), on a variable, on a value in parentheses, in a defined
  function and under each. A field the type lacks is refused as before.
- A column of trips, some pickups empty: the pickup hours sum skipping the
  nulls, the nulls are found by 0n=, and a query groups the rows by the
  hour (the empty pickups one group of their own), counts them and sums
  their fares; group >. and unique = take the hours too."""
import csv
import os
import random
import sys
import tempfile

from tally import Tally, results

FIELDS = ["year", "month", "day", "hour", "minute", "second", "ms"]
SHORT = ["yy", "mm", "dd", "hh", "uu", "ss", "ms"]
# Type letter, column name, the fields it has (positions in FIELDS), the
# cell's text of a tuple of all seven fields.
KINDS = [
    ("M", "mo", range(0, 2), lambda f: f"{f[0]}.{f[1]:02d}m"),
    ("D", "da", range(0, 3), lambda f: f"{f[0]}.{f[1]:02d}.{f[2]:02d}"),
    ("Z", "dt", range(0, 7),
     lambda f: f"{f[0]}.{f[1]:02d}.{f[2]:02d}T{f[3]:02d}:{f[4]:02d}:{f[5]:02d}.{f[6]:03d}"),
    ("U", "mi", range(3, 5), lambda f: f"{f[3]:02d}:{f[4]:02d}"),
    ("V", "se", range(3, 6), lambda f: f"{f[3]:02d}:{f[4]:02d}:{f[5]:02d}"),
    ("T", "ti", range(3, 7), lambda f: f"{f[3]:02d}:{f[4]:02d}:{f[5]:02d}.{f[6]:03d}"),
]
ROWS = 40
TRIPS = 25000
EMPTY_SHARE = 0.04


def fields(r):
    return (r.randint(1900, 2100), r.randint(1, 12), r.randint(1, 28), r.randint(0, 23),
            r.randint(0, 59), r.randint(0, 59), r.randint(0, 999))


def write_kinds(path, r):
    """ROWS rows, a cell of each kind, about one in four empty (the first
    row's all empty, the second's all filled). Returns the fields of each
    cell, None for an empty one, by column."""
    cols = {name: [] for _, name, _, _ in KINDS}
    with open(path, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow([name for _, name, _, _ in KINDS])
        for k in range(ROWS):
            row = []
            for _, name, _, text in KINDS:
                cell = None if k == 0 or (k > 1 and r.random() < 0.25) else fields(r)
                cols[name].append(cell)
                row.append("" if cell is None else text(cell))
            w.writerow(row)
    return cols


def write_trips(path, r):
    """TRIPS rows of id, pickup (a datetime, sometimes empty) and fare."""
    rows = []
    with open(path, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["id", "pickup", "fare"])
        for k in range(TRIPS):
            pick = None if r.random() < EMPTY_SHARE else fields(r)
            fare = r.randint(3, 90)
            rows.append((k + 1, pick, fare))
            w.writerow([k + 1, "" if pick is None else KINDS[2][3](pick), fare])
    return rows


def vector(values):
    return ["0n" if v is None else str(v) for v in values]


def kind_checks(cols):
    """(name, line, expected tokens) of every field of every kind."""
    checks = []
    for letter, col, has, _ in KINDS:
        for names in (FIELDS, SHORT):
            for pos, field in enumerate(names):
                if pos not in has:
                    want = ["Error:", "domain", "error"]
                    checks.append((f"{col}.{field}", f"t.{col}.{field}", want))
                    continue
                want = vector(None if c is None else c[pos] for c in cols[col])
                checks += [
                    (f"{col}.{field}", f"[]<-t.{col}.{field}", want),
                    (f"x.{field} of {col}", f"x<-t.{col}; []<-x.{field}", want),
                    (f"(t.{col}).{field}", f"[]<-(t.{col}).{field}", want),
                    (f"function of {col}.{field}", f"{{f:x.{field}}}\n[]<-f t.{col}", ["f"] + want),
                    (f"each of {col}.{field}", f"[]<-(f\" (t.{col};t.{col}))~(f t.{col};f t.{col})",
                     ["1"]),
                    (f"null {col}.{field}", f"[]<-(0n=t.{col})~0n=t.{col}.{field}", ["1"]),
                ]
    return checks


def trip_checks(trips):
    hours = [None if p is None else p[3] for _, p, _ in trips]
    groups = {}
    for (i, p, fare), h in zip(trips, hours):
        g = groups.setdefault(h, [0, 0, i])
        g[0] += 1
        g[1] += fare
    order = list(groups)  # in order of first appearance, as BY gives them
    first = [groups[h][2] for h in order]
    query = "do 'EXEC n<-COUNT id,f<-SUM fare BY h FROM u'"
    return [
        ("hour sum", "[]<-+/t.pickup.hour", [str(sum(h for h in hours if h is not None))]),
        ("empty pickups", "[]<-+/0n=t.pickup.hour", [str(hours.count(None))]),
        ("hours", "[]<-t.pickup.hour", vector(hours)),
        ("groups", f"[]<-({query}).h", vector(order)),
        ("counts", f"[]<-({query}).n", [str(groups[h][0]) for h in order]),
        ("fares", f"[]<-({query}).f", [str(groups[h][1]) for h in order]),
        ("where", "[]<-do 'EXEC id FROM u WHERE h=0n'",
         [str(i) for (i, _, _), h in zip(trips, hours) if h is None]),
        ("group", "[]<-^.\"(>.t.pickup.hour)", [str(i) for i in first]),
        ("unique", "[]<-=t.pickup.hour", vector(order)),
    ]


def main():
    zem = os.path.abspath(sys.argv[1])
    tally = Tally()
    r = random.Random(70)
    with tempfile.TemporaryDirectory(prefix="zf-") as d:
        cols = write_kinds(os.path.join(d, "kinds.csv"), r)
        trips = write_trips(os.path.join(d, "trips.csv"), r)
        checks = kind_checks(cols) + trip_checks(trips)
        lines = [")DIR .", "t<-[]CSV ('kinds';'" + "".join(k for k, _, _, _ in KINDS) + "')"]
        for name, line, _ in checks[:len(checks) - len(trip_checks(trips))]:
            lines += [f"'=K {name}'", line]
        lines += ["t<-[]CSV ('trips';'IZI')", "u<-t,[1]([] h<-t.pickup.hour)"]
        for name, line, _ in checks[len(checks) - len(trip_checks(trips)):]:
            lines += [f"'=K {name}'", line]
        found = results(tally.session(zem, lines, d))
    for name, line, want in checks:
        got = found.get(name, [])
        if name == "group":
            got = [t.lstrip("<") for t in got]
        if want[:1] == ["Error:"]:
            got = got[:3]
        tally.check(name, got == want, f"{line}: expected {want[:12]}, got {got[:12]}")
    tally.finish()


if __name__ == "__main__":
    main()
