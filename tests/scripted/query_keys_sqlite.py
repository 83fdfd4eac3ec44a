#!/usr/bin/env python3
"""INSERT INTO tables keyed on a text column, through do, against the
sqlite3 shell's tables of the same columns with the key as TEXT PRIMARY KEY.

    query_keys_sqlite.py ZEM [TABLES INSERTS SEED]

Random tables of three kinds are keyed on texts: a character column of a
width from 2 to 5 (CREATE TABLE, then xkey), a character column of width 1,
and a list of texts (a keyed table literal, whose one-character texts are
single characters). Random INSERTs then give each table new keys and keys it
holds, over a small alphabet, so that many a new key is made of characters
the held keys have: one row, or two or three rows at once (the rows of a
character matrix as wide as the column, narrower or wider, or a list of
texts), sometimes the same new key twice, sometimes no row at all (an empty
matrix, an empty list); a key as wide as its character column sometimes
comes with more characters, which the column cuts.
The same statements run in sqlite3, each on a line of its own, so that the
line of each refusal tells which statement it was.

Every statement must be refused by both or by neither, a refusal for a key
the table holds must name the first such key, and in the end every table
must hold the rows of sqlite3's, in the same order (a key of a character
column without the blanks that pad it to the width). A held key that is
empty or blank is named in quotes; so is a key given twice, when no key is
held. An INSERT of no row inserts nothing, as sqlite3's INSERT of a SELECT
of no row.
"""
import json
import os
import random
import re
import subprocess
import sys
import tempfile

from tally import Tally

TABLES, INSERTS, SEED = 24, 30, 59
LETTERS = "abcdefgh"  # the keys of a column of width 1
# The characters of a wider key, a blank and a comma included: few, so that
# new keys are made of the held keys' characters.
INNER = "ab c,"


class Table:
    def __init__(self, name, kind, width):
        self.name, self.kind, self.width = name, kind, width
        self.rows = []  # (key, value) in order, as sqlite3 should hold them


def random_key(rng, table):
    if table.kind == "char":
        return rng.choice(LETTERS)
    most = table.width if table.kind == "matrix" else 5
    key = "".join(rng.choice(INNER) for _ in range(rng.randint(0, most)))
    # A character column pads with blanks: its keys end in none.
    return key.rstrip(" ") if table.kind == "matrix" else key


def zem_text(text):
    """A text inside the text of a do statement: its quotes doubled twice."""
    return "''" + text.replace("'", "''''") + "''"


def cut_tail(rng, table, key):
    """A text a character column holds as key: the key itself, or, where the
    column cuts it (a key as wide as the column), the key and more."""
    if table.kind == "list" or len(key) < table.width or rng.random() < 0.5:
        return key
    return key + "".join(rng.choice(INNER + "xyz") for _ in range(rng.randint(1, 3)))


def zem_insert(rng, table, keys, values):
    """The do statement that inserts the keys as the column will hold them:
    one text; or, for several, the rows of a character matrix of the
    column's width, or narrower or wider, or a list of texts; in a character
    column each cut or padded to its width."""
    if not keys:
        width = table.width if table.kind != "list" else rng.randint(1, 4)
        rows = rng.choice([f"0 {width}#'' ''", "()", "(0#<.'''')"])
        return f"do 'INSERT INTO {table.name} ({rows};!0)'"
    texts = [cut_tail(rng, table, k) for k in keys]
    if len(keys) == 1:
        return f"do 'INSERT INTO {table.name} ({zem_text(texts[0])};{values[0]})'"
    numbers = " ".join(str(v) for v in values)
    if table.kind != "list" and rng.random() < 0.6:
        # the rows' width: enough for the longest key, the column's or more
        width = rng.choice([max(len(k) for k in keys), table.width, table.width + 2])
        width = max(width, max(len(k) for k in keys), 1)
        cells = "".join(t[:width].ljust(width) for t in texts)
        return (f"do 'INSERT INTO {table.name} ({len(keys)} {width}#"
                f"{zem_text(cells)};{numbers})'")
    return f"do 'INSERT INTO {table.name} ((" + ";".join(zem_text(t) for t in texts) + \
        f");{numbers})'"


def sql_text(text):
    return "'" + text.replace("'", "''") + "'"


def sql_insert(table, keys, values):
    if not keys:
        return f"INSERT INTO {table.name} SELECT k, v FROM {table.name} WHERE 0;"
    rows = ",".join(f"({sql_text(k)},{v})" for k, v in zip(keys, values))
    return f"INSERT INTO {table.name} VALUES {rows};"


def make_tables(rng, count):
    tables = []
    for n in range(count):
        kind = ("matrix", "char", "list")[n % 3]
        tables.append(Table(f"t{n}", kind, rng.randint(2, 5) if kind == "matrix" else 1))
    return tables


def setup_lines(table, rng):
    """The Zem lines that make the table, the sqlite3 lines, and the rows
    it starts with."""
    if table.kind != "list":
        zem = [f"do 'CREATE TABLE {table.name} (k v;''CI'';{table.width})'",
               f"{table.name}<-`k xkey {table.name}"]
        start = []
    else:
        start = []
        for _ in range(rng.randint(1, 3)):
            key = random_key(rng, table)
            if key not in [k for k, _ in start]:
                start.append((key, len(start) + 1))
        texts = ";".join("'" + k.replace("'", "''") + "'" for k, _ in start)
        if len(start) == 1:
            texts = "<.," + texts  # a list of one text
        zem = [f"{table.name}<-([k<-({texts})] v<-" +
               " ".join(str(v) for _, v in start) + ")"]
    sql = [f"CREATE TABLE {table.name}(k TEXT PRIMARY KEY, v INTEGER);"]
    sql += [sql_insert(table, [k], [v]) for k, v in start]
    return zem, sql, start


def statements(rng, tables, inserts):
    """(table, keys, values) of every INSERT, in order, tables taking turns."""
    held = {t.name: set() for t in tables}
    plan = []
    value = 100
    for _ in range(inserts):
        for t in tables:
            count = 1 if rng.random() < 0.6 else rng.randint(2, 3)
            if rng.random() < 0.05:
                count = 0
            keys = []
            for _ in range(count):
                if held[t.name] and rng.random() < 0.25:
                    keys.append(rng.choice(sorted(held[t.name])))
                elif keys and rng.random() < 0.1:
                    keys.append(keys[0])  # the same new key twice
                else:
                    keys.append(random_key(rng, t))
            values = list(range(value, value + count))
            value += count
            plan.append((t, keys, values, zem_insert(rng, t, keys, values)))
            held[t.name].update(keys)
    return plan


# Each row on a line of its own after the table's mark: the key between
# bars (a row of a character matrix, a text, a single character), the value.
SHOW = ["@.m show x;i;k;c", "i<-1", "k<-x.k", "while (i<=^x.v) {",
        "  if (2=^#k) c<-k[i;] else c<-,k[i]", "  m,'|',c,'|',+.x.v[i]", "  i<-i+1", "}", "@."]


def run_zem(zem, d, tables, setups, plan):
    lines = []
    for table, (zem_lines, _, _) in zip(tables, setups):
        lines += zem_lines
    for n, (t, keys, values, statement) in enumerate(plan):
        lines += [f"'={n}'", statement]
    lines += ["'=end'"] + SHOW
    lines += [f"'={t.name}' show {t.name}" for t in tables]
    proc = subprocess.run([zem], input="".join(l + "\n" for l in lines).encode(), cwd=d,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=1200)
    return proc.stdout.decode("latin-1"), proc.stderr.decode("latin-1"), proc.returncode


def run_sqlite(d, tables, setups, plan):
    """The statements (by number) sqlite3 refused, and each table's rows."""
    script = []
    for _, sql, _ in setups:
        script += sql
    first = len(script) + 1
    script += [sql_insert(t, keys, values) for t, keys, values, _ in plan]
    script.append(".mode json")
    script += [f"SELECT '{t.name}' AS t, k, v FROM {t.name} ORDER BY rowid;" for t in tables]
    proc = subprocess.run(["sqlite3", ":memory:"], input="\n".join(script) + "\n", cwd=d,
                          text=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=600)
    refused = set()
    for line in proc.stderr.splitlines():
        m = re.match(r"(?:Runtime|Parse) error near line (\d+): UNIQUE constraint failed", line)
        if not m:
            raise SystemExit(f"sqlite3 said: {line}")
        refused.add(int(m.group(1)) - first)
    rows = {t.name: [] for t in tables}
    # Each SELECT gives one JSON array (none for an empty table), its last
    # line ending in "]".
    for chunk in re.findall(r"^\[.*?\]$", proc.stdout, re.M | re.S):
        for row in json.loads(chunk):
            rows[row["t"]].append((row["k"], row["v"]))
    return refused, rows


def zem_answers(body):
    """What Zem answered each statement, by number, and each table's rows."""
    answers = {}
    parts = re.split(r"^ *=(\d+|end)\n", body, flags=re.M)
    for number, text in zip(parts[1::2], parts[2::2]):
        if number != "end":
            answers[int(number)] = text.strip()
    rows = {}
    for name, key, value in re.findall(r"=(t\d+)\|([^|\n]*)\|(\S+)", body):
        rows.setdefault(name, []).append((key, int(value)))
    return answers, rows


def expected_answer(t, keys, held):
    """Zem's answer when the statement is refused: the first held key named,
    as the column holds it (a character column's key without its padding),
    in quotes when it is empty or blank; else the first key given twice."""
    def refusal(k, why):
        shown = k if k.strip(" ") else f"'{k}'"
        return f"INSERT INTO {t.name}: the key {shown} {why}\nerror in `do statement"
    for k in keys:
        if k in held:
            return refusal(k, "is already there")
    for n, k in enumerate(keys):
        if k in keys[:n]:
            return refusal(k, "is given twice")
    return "error in `do statement"


def main():
    zem = os.path.abspath(sys.argv[1])
    tables_n, inserts, seed = (int(a) for a in sys.argv[2:5]) if len(sys.argv) > 2 else \
        (TABLES, INSERTS, SEED)
    rng = random.Random(seed)
    tally = Tally()
    tables = make_tables(rng, tables_n)
    setups = [setup_lines(t, rng) for t in tables]
    plan = statements(rng, tables, inserts)
    with tempfile.TemporaryDirectory(prefix="zk-") as d:
        out, err, rc = run_zem(zem, d, tables, setups, plan)
        refused, sql_rows = run_sqlite(d, tables, setups, plan)
    tally.check("Zem ended cleanly", rc == 0 and "Sanitizer" not in err
                and "runtime error" not in err, f"{rc}\n{err[:2000]}")
    body = out[out.find("CLEAR WS") + len("CLEAR WS"):]
    answers, zem_rows = zem_answers(body)
    held = {t.name: {k for k, _ in start} for t, (_, _, start) in zip(tables, setups)}
    differing = 0
    for n, (t, keys, values, statement) in enumerate(plan):
        answer = answers.get(n, "(none)")
        if n in refused:
            want = expected_answer(t, keys, held[t.name])
        else:
            want = f"new value inserted into table {t.name}."
            held[t.name].update(keys)
        if not tally.check(f"statement {n}", answer == want,
                           f"{statement}\n  Zem:     {answer!r}\n"
                           f"  sqlite3: {'refused' if n in refused else 'inserted'}, "
                           f"expected {want!r}"):
            differing += 1
    for t in tables:
        got = zem_rows.get(t.name, [])
        if t.kind == "matrix":
            got = [(k.rstrip(" "), v) for k, v in got]
        if not tally.check(f"rows of {t.name} ({t.kind}, width {t.width})",
                           got == sql_rows[t.name],
                           f"\n  Zem:     {got}\n  sqlite3: {sql_rows[t.name]}"):
            differing += 1
    print(f"{len(plan)} inserts into {len(tables)} tables "
          f"({len(plan) - len(refused)} taken, {len(refused)} refused by sqlite3), "
          f"{sum(len(r) for r in sql_rows.values())} rows compared: {differing} differences")
    tally.finish()


if __name__ == "__main__":
    main()
