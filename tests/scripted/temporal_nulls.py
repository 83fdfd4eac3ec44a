#!/usr/bin/env python3
"""The empty cells []CSV reads into date and time columns, in files written
by Python's csv module, are found by comparing the column with 0n, the null
a user can type: under = and ~=, on either side, in primitives and in the
WHERE of a do query, as the empty cells of an integer column are. A
datetime null equals another under = and matches under ~, so a table
holding one matches itself; unique keeps one null of each column, and BY
such a column gathers its nulls into one group, as it gathers each other
value's rows. The rows expected are the file's own, read back with Python's
csv module."""
import csv
import os
import random
import subprocess
import sys
import tempfile

from tally import Tally

BANNER_END = "CLEAR WS\n\n      "

# Type letter, column name and a cell of each temporal type (and of an
# integer column, the rule the others follow).
KINDS = [
    ("M", "mo", lambda k: f"2024.{1 + k % 12:02d}m"),
    ("D", "da", lambda k: f"2024.01.{1 + k % 28:02d}"),
    ("Z", "dt", lambda k: f"2024.01.{1 + k % 28:02d}T{k % 24:02d}:05:03.{k % 1000:03d}"),
    ("U", "mi", lambda k: f"{k % 24:02d}:{k % 60:02d}"),
    ("V", "se", lambda k: f"{k % 24:02d}:{k % 60:02d}:07"),
    ("T", "ti", lambda k: f"{k % 24:02d}:{k % 60:02d}:07.{k % 1000:03d}"),
    ("I", "in", lambda k: str(k * 7)),
]
ROWS = 9
VALUES = 4  # the distinct filled cells of a column, at most


def write_table(path, rng):
    """A header, then ROWS rows: a key column k (1, 2, ...) and a column of
    each kind, some of its cells empty, at least one empty and one filled,
    the filled ones of a few values, each in one or more rows. Returns the
    rows as Python's csv module reads them back."""
    empty = {}
    for _, name, _ in KINDS:
        holes = set(rng.sample(range(ROWS), rng.randint(1, ROWS - 1)))
        empty[name] = holes
    with open(path, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["k"] + [name for _, name, _ in KINDS])
        for r in range(ROWS):
            w.writerow([r + 1] + ["" if r in empty[name] else cell(r % VALUES)
                                  for _, name, cell in KINDS])
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def vector(items):
    """A vector as Zem prints it; an empty one prints an empty line."""
    return " ".join(str(x) for x in items)


def groups(rows, name):
    """The column's distinct cells in order of first appearance (the empty
    cell, a null, one of them), each with the keys of its rows."""
    found = {}
    for row in rows:
        found.setdefault(row[name], []).append(row["k"])
    return found


def expected_lines(rows):
    """(input line, expected output lines) for each check."""
    checks = []
    for _, name, _ in KINDS:
        nulls = [1 if row[name] == "" else 0 for row in rows]
        keys_null = [row["k"] for row in rows if row[name] == ""]
        keys_set = [row["k"] for row in rows if row[name] != ""]
        by = groups(rows, name)
        null_group = [1 if cell == "" else 0 for cell in by]
        by_query = f"do 'EXEC c<-COUNT k,f<-FIRST k,s<-SUM k BY {name} FROM t'"
        checks += [
            (f"0n=t.{name}", [vector(nulls)]),
            (f"t.{name}=0n", [vector(nulls)]),
            (f"0n~=t.{name}", [vector(1 - x for x in nulls)]),
            (f"t.{name}~=0n", [vector(1 - x for x in nulls)]),
            (f"t.{name}=t.{name}", [vector([1] * ROWS)]),
            (f"t.{name}~t.{name}", ["1"]),
            (f"(0n=t.{name})/t.k", [vector(keys_null)]),
            (f"do 'EXEC k FROM t WHERE {name}=0n'", [vector(keys_null)]),
            (f"do 'EXEC k FROM t WHERE {name}~=0n'", [vector(keys_set)]),
            (f"do 'EXEC k FROM t WHERE {name}=0n,k>1'",
             [vector(k for k in keys_null if int(k) > 1)]),
            (f"^=t.{name}", [str(len(by))]),
            (f"(=t.{name})~t.{name}[{vector(keys[0] for keys in by.values())}]", ["1"]),
            (f"0n=(=t.{name})", [vector(null_group)]),
            (f"0n=({by_query}).{name}", [vector(null_group)]),
            (f"({by_query}).c", [vector(len(keys) for keys in by.values())]),
            (f"({by_query}).f", [vector(keys[0] for keys in by.values())]),
            (f"({by_query}).s", [vector(sum(int(k) for k in keys) for keys in by.values())]),
            (f"({by_query}).{name}~(=t.{name})", ["1"]),
        ]
    checks += [
        ("t~t", ["1"]),
        ("([] dt<-t.dt)~([] dt<-t.dt)", ["1"]),
    ]
    return checks


def run(zem, d, lines):
    text = ")DIR .\nt<-[]CSV ('nulls';'I" + "".join(k for k, _, _ in KINDS) + "')\n"
    text += "".join(line + "\n" for line in lines)
    proc = subprocess.run([zem], input=text.encode(), cwd=d, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=60)
    out = proc.stdout.decode("latin-1")
    return out[out.find(BANNER_END) + len(BANNER_END):], proc


def main():
    zem = os.path.abspath(sys.argv[1])
    tally = Tally()
    rng = random.Random(53)
    for layout in range(7):
        with tempfile.TemporaryDirectory(prefix="zn-") as d:
            rows = write_table(os.path.join(d, "nulls.csv"), rng)
            checks = expected_lines(rows)
            body, proc = run(zem, d, [line for line, _ in checks])
            # )DIR and the reading print their line and two prompts; each
            # answer then follows the prompt of the line that asked it.
            head = "Old path: \n" + 2 * "      "
            answers = body[len(head):].split("\n      ")
            got = answers[:len(checks)]
            for (line, want), answer in zip(checks, got):
                tally.check(f"layout {layout}: {line}", answer.split("\n") == want,
                            f"expected {want!r}, got {answer!r}")
            tally.check(f"layout {layout}: every check answered",
                        body.startswith(head) and answers[len(checks):] == ["Bye.\n"],
                        body[-2000:])
            err = proc.stderr.decode("latin-1")
            tally.check(f"layout {layout}: clean exit", proc.returncode == 0
                        and "Sanitizer" not in err, err[:2000])
    tally.finish()


if __name__ == "__main__":
    main()
