#!/usr/bin/env python3
"""Queries through do against the sqlite3 shell on the same table of a few
thousand rows: filtered columns (commas, OR, IN) and grouped SUM, COUNT, MAX
and MIN. Zem runs in a fresh empty directory with its library directory
unset, so the query prelude cannot come from a file; the table is made in
Zem from formulas and written for sqlite3 as CSV from the same formulas.
A second table of texts, some empty, is written by Python's csv module and
read by both: IN with texts and FIRST of a text column. A third, small one
holds symbols named like its columns or like operators and texts holding
commas, quotes' keywords and OR; both read it from the same rows. Names
that are no column are refused by both. The session keeps []IO 1 and
indexes between the queries.

A fourth table, written by Python's csv module and read by both, holds an
integer and a float column with empty cells: NULL in sqlite3, 0n and 0nf in
Zem. Conditions compare them with float literals with and without a
fraction (100.0, 2e0, _4.0) and with whole numbers (100). Where Zem's
documented rule differs from SQL's (a NULL satisfies no comparison), the
SQL of the case says so itself, with OR ... IS NULL: an integer null is
the smallest integer, so it keeps its row under < and <= against a whole
number (against a float it is the float null and keeps none), and ~= keeps
every null (a null is equal to no number). A computed column of ~. or _.
takes an integer null as the smallest integer and a float null as no
value, where sqlite3's max() and min() of a NULL are NULL; the SQL spells
Zem's rule with CASE. An aggregate of an expression, which SQL computes,
Zem refuses with the words of what it takes instead: the expression made a
column of a table first, by EXEC, then grouped; done so, it gives
sqlite3's sums and maxima."""
import csv
import os
import re
import subprocess
import sys
import tempfile

from tally import Tally

BANNER_END = "CLEAR WS\n\n      "
P = 1_000_003
N = 3000
SYMBOLS = [f"s{j}" for j in range(7)]
U_ROWS = 600
M_ROWS = 400


def text_rows():
    for i in range(1, U_ROWS + 1):
        yield ("" if i % 5 == 0 else f"w{(31 * i % P) % 97}", f"g{i % 4}", i)


def null_rows():
    """The fourth table: g a group, k an integer without nulls, qty an
    integer and px a float with empty cells, v the row's number."""
    for i in range(1, M_ROWS + 1):
        qty = "" if i % 7 == 0 else (37 * i) % 211
        px = "" if i % 11 == 3 else repr(((53 * i) % 1000) / 100.0)
        yield (f"g{i % 5}", i % 13, qty, px, i)


def rows():
    for i in range(1, N + 1):
        yield ((7919 * i % P) % 50, (104729 * i % P) / P, (15485863 * i % P) % 1000,
               SYMBOLS[(7907 * i % P) % 7])


ZEM_TABLE = [
    f"n<-{N}",
    "kk<-50|1000003|7919*!n",
    "ff<-(1000003|104729*!n)%1000003",
    "qq<-1000|1000003|15485863*!n",
    "ss<-(" + "".join("`" + s for s in SYMBOLS) + ")[1+7|1000003|7907*!n]",
    "t<-([] k<-kk; f<-ff; q<-qq; s<-ss)",
    "u<-[]CSV ('./u.csv';'LSI')",
    "m<-[]CSV ('./m.csv';'SIIEI')",
    "[]PP<-17",
    # Each item on a line of its own, after a mark: no line is wrapped.
    "@.m show x;i", "i<-1", "while (i<=^x) { m,+.x[i] ; i<-i+1 }", "@.",
    # Each text of a list between bars, so that an empty one shows too.
    "@.m showt x;i", "i<-1", "while (i<=^x) { m,'|',(,x[i]),'|' ; i<-i+1 }", "@.",
]

# The third table: k symbols (v, k and j also name columns, + - * %
# operators), n texts with commas, v and j numbers.
W_ROWS = [(k, n, v, v + 4) for k, n, v in
          [("v", "a,b", 1), ("a", "x", 2), ("j", "a,b,c", 3), ("x", "b, a", 4),
           ("+", "OR", 5), ("b", "a,b", 6), ("k", "q,", 7), ("*", "FROM x", 8),
           ("-", "y", 9), ("sum", "z", 10)]]


def zem_text(text):
    return "'" + text.replace("'", "''") + "'"


ZEM_TABLE.append("w<-([] k<-" + "".join("`" + k for k, _, _, _ in W_ROWS) + "; n<-(" +
                 ";".join(zem_text(n) for _, n, _, _ in W_ROWS) + "); v<-" +
                 " ".join(str(v) for _, _, v, _ in W_ROWS) + "; j<-" +
                 " ".join(str(j) for _, _, _, j in W_ROWS) + ")")

# The SQL of Zem's ~. and _. on two values, of which either may be NULL:
# an integer null is the smallest integer (the maximum is the other value,
# the minimum the null), a float null no value (the other value, in both).
def zem_max_min(f, a, b, a_float):
    if f == "max" or a_float:
        return (f"CASE WHEN {a} IS NULL THEN {b} WHEN {b} IS NULL THEN {a} "
                f"ELSE {f}({a},{b}) END")
    return f"{f}({a},{b})"


# The refusal of an aggregate of an expression names what it takes instead.
AGGREGATE_WORDS = "an aggregate takes one column: EXEC "

# (title, do statement, the Zem texts printed, sqlite3 query, kind):
# kind "rows" compares the values in order, "groups" the key -> value pairs,
# "text groups" the key -> text pairs. A printed name after a bar is a list
# of texts, each shown between bars. Kind "made first": the statement is
# (the refused one, the line that makes the column first, the statement
# that then groups it); the refusal must hold AGGREGATE_WORDS, and the
# grouped values are compared as "groups". A null is 0n or 0nf in Zem, NULL
# in sqlite3's list.
CASES = [
    ("symbol and number conditions joined by a comma",
     "EXEC f FROM t WHERE s=`s3,k<20", ["r"],
     "SELECT f FROM t WHERE s='s3' AND k<20 ORDER BY rowid;", "rows"),
    ("two conditions joined by OR",
     "EXEC q FROM t WHERE k=7 OR q>=990", ["r"],
     "SELECT q FROM t WHERE k=7 OR q>=990 ORDER BY rowid;", "rows"),
    ("IN, ~= and <=", "EXEC q FROM t WHERE k IN 1 2 3,s~=`s0,f<=0.5", ["r"],
     "SELECT q FROM t WHERE k IN (1,2,3) AND s<>'s0' AND f<=0.5 ORDER BY rowid;", "rows"),
    ("arithmetic in a condition", "EXEC k FROM t WHERE q+k>1000", ["r"],
     "SELECT k FROM t WHERE q+k>1000 ORDER BY rowid;", "rows"),
    ("SUM by group over a filter",
     "EXEC total<-SUM f BY k FROM t WHERE s=`s3", ["r.k", "r.total"],
     "SELECT k, SUM(f) FROM t WHERE s='s3' GROUP BY k;", "groups"),
    ("COUNT by group", "EXEC c<-COUNT q BY s FROM t WHERE q>500", ["r.s", "r.c"],
     "SELECT s, COUNT(q) FROM t WHERE q>500 GROUP BY s;", "groups"),
    ("MAX by group", "EXEC m<-MAX q BY k FROM t WHERE s IN `s1`s2", ["r.k", "r.m"],
     "SELECT k, MAX(q) FROM t WHERE s IN ('s1','s2') GROUP BY k;", "groups"),
    ("MIN by group", "EXEC m<-MIN f BY s FROM t WHERE k>=25", ["r.s", "r.m"],
     "SELECT s, MIN(f) FROM t WHERE k>=25 GROUP BY s;", "groups"),
    ("IN with texts, an empty one first",
     "EXEC v FROM u WHERE n IN ('''';''w5'';''w17'')", ["r"],
     "SELECT v FROM u WHERE n IN ('','w5','w17') ORDER BY rowid;", "rows"),
    ("IN with texts, an empty one last, after a comma",
     "EXEC v FROM u WHERE g=`g2,n IN (''w5'';''w17'';''w40'';'''')", ["r"],
     "SELECT v FROM u WHERE g='g2' AND n IN ('w5','w17','w40','') ORDER BY rowid;", "rows"),
    ("FIRST of a text column, one group",
     "EXEC f<-FIRST n BY g FROM u WHERE g=`g1,v>300", ["r.g", "|r.f"],
     "SELECT g, n FROM u WHERE rowid=(SELECT MIN(rowid) FROM u WHERE g='g1' AND v>300);",
     "text groups"),
    ("FIRST of a text column, one group whose first text is empty",
     "EXEC f<-FIRST n BY g FROM u WHERE g=`g0,v>=300", ["r.g", "|r.f"],
     "SELECT g, n FROM u WHERE rowid=(SELECT MIN(rowid) FROM u WHERE g='g0' AND v>=300);",
     "text groups"),
    ("FIRST of a text column, four groups", "EXEC f<-FIRST n BY g FROM u", ["r.g", "|r.f"],
     "SELECT g, n FROM u WHERE rowid IN (SELECT MIN(rowid) FROM u GROUP BY g);",
     "text groups"),
    ("a backquoted symbol named like a column", "EXEC v FROM w WHERE k=`v", ["r"],
     "SELECT v FROM w WHERE k='v' ORDER BY rowid;", "rows"),
    ("IN symbols, one named like a column", "EXEC v FROM w WHERE k IN (`a;`x;`k)", ["r"],
     "SELECT v FROM w WHERE k IN ('a','x','k') ORDER BY rowid;", "rows"),
    ("IN three symbols, the first an operator", "EXEC v FROM w WHERE k IN (`+;`a;`b)", ["r"],
     "SELECT v FROM w WHERE k IN ('+','a','b') ORDER BY rowid;", "rows"),
    # A backquoted symbol is a literal, operator signs too, even where the
    # other items name columns.
    ("IN an operator symbol and two symbols named like columns",
     "EXEC v FROM w WHERE k IN (`+;`j;`v)", ["r"],
     "SELECT v FROM w WHERE k IN ('+','j','v') ORDER BY rowid;", "rows"),
    ("= an operator symbol", "EXEC v FROM w WHERE k=`+", ["r"],
     "SELECT v FROM w WHERE k='+' ORDER BY rowid;", "rows"),
    ("~= an operator symbol", "EXEC v FROM w WHERE k~=`-", ["r"],
     "SELECT v FROM w WHERE k<>'-' ORDER BY rowid;", "rows"),
    ("IN a symbol vector holding an operator", "EXEC v FROM w WHERE k IN `a`-`j", ["r"],
     "SELECT v FROM w WHERE k IN ('a','-','j') ORDER BY rowid;", "rows"),
    ("IN a symbol vector holding an operator and a column's name twice",
     "EXEC v FROM w WHERE k IN `x`*`j`x", ["r"],
     "SELECT v FROM w WHERE k IN ('x','*','j','x') ORDER BY rowid;", "rows"),
    ("an operator symbol on the left", "EXEC v FROM w WHERE `-=k", ["r"],
     "SELECT v FROM w WHERE '-'=k ORDER BY rowid;", "rows"),
    ("an unquoted operator between columns stays arithmetic", "EXEC v FROM w WHERE j=v+4",
     ["r"], "SELECT v FROM w WHERE j=v+4 ORDER BY rowid;", "rows"),
    ("an unquoted operator between a column and a number", "EXEC v FROM w WHERE v>12-v",
     ["r"], "SELECT v FROM w WHERE v>12-v ORDER BY rowid;", "rows"),
    ("a text with a comma", "EXEC v FROM w WHERE n=''a,b''", ["r"],
     "SELECT v FROM w WHERE n='a,b' ORDER BY rowid;", "rows"),
    ("IN texts with commas, then a comma", "EXEC v FROM w WHERE n IN (''a,b,c'';''q,''),v>1",
     ["r"], "SELECT v FROM w WHERE n IN ('a,b,c','q,') AND v>1 ORDER BY rowid;", "rows"),
    ("texts holding OR and FROM, joined by OR",
     "EXEC v FROM w WHERE n=''OR'' OR n=''FROM x''", ["r"],
     "SELECT v FROM w WHERE n='OR' OR n='FROM x' ORDER BY rowid;", "rows"),
    ("BY a name that is no column", "EXEC s<-SUM v BY nosuch FROM w", [],
     "SELECT nosuch, SUM(v) FROM w GROUP BY nosuch;", "refused"),
    ("a selected name that is no column", "EXEC nosuch FROM w", [],
     "SELECT nosuch FROM w;", "refused"),
    ("an aggregate of a name that is no column", "EXEC s<-SUM nosuch BY k FROM w", [],
     "SELECT k, SUM(nosuch) FROM w GROUP BY k;", "refused"),
    ("a condition on a name that is no column", "EXEC v FROM w WHERE nosuch=1", [],
     "SELECT v FROM w WHERE nosuch=1;", "refused"),
    # integer and float columns with empty cells under float literals
    ("an integer column with nulls below a float with no fraction",
     "EXEC v FROM m WHERE qty<100.0", ["r"],
     "SELECT v FROM m WHERE qty<100.0 ORDER BY rowid;", "rows"),
    ("an integer column with nulls below a float with a fraction",
     "EXEC v FROM m WHERE qty<100.5", ["r"],
     "SELECT v FROM m WHERE qty<100.5 ORDER BY rowid;", "rows"),
    ("an integer column with nulls at most a float written with an exponent",
     "EXEC v FROM m WHERE qty<=2e0", ["r"],
     "SELECT v FROM m WHERE qty<=2.0 ORDER BY rowid;", "rows"),
    ("an integer column less a negative float, below a whole number",
     "EXEC v FROM m WHERE qty-_4.0<104", ["r"],
     "SELECT v FROM m WHERE qty+4.0<104 ORDER BY rowid;", "rows"),
    ("an integer column times a float with no fraction",
     "EXEC v FROM m WHERE qty*1.0<=50", ["r"],
     "SELECT v FROM m WHERE qty*1.0<=50 ORDER BY rowid;", "rows"),
    ("blanks around the sign of an operation in a condition",
     "EXEC v FROM m WHERE qty - k>100,px * 2.0<10", ["r"],
     "SELECT v FROM m WHERE qty-k>100 AND px*2.0<10 ORDER BY rowid;", "rows"),
    ("an integer column with nulls above a whole number: the nulls stay out",
     "EXEC v FROM m WHERE qty>100", ["r"],
     "SELECT v FROM m WHERE qty>100 ORDER BY rowid;", "rows"),
    ("an integer column with nulls IN floats",
     "EXEC v FROM m WHERE qty IN 1.0 2.0 50.0", ["r"],
     "SELECT v FROM m WHERE qty IN (1.0,2.0,50.0) ORDER BY rowid;", "rows"),
    ("a float column with nulls below a whole number and below a float",
     "EXEC v FROM m WHERE px<5,px>=_4.0", ["r"],
     "SELECT v FROM m WHERE px<5 AND px>=-4.0 ORDER BY rowid;", "rows"),
    # Zem's documented rule, not SQL's: an integer null is the smallest
    # integer against a whole number, so < and <= keep its rows
    ("documented difference: an integer null below a whole number keeps its row",
     "EXEC v FROM m WHERE qty<100", ["r"],
     "SELECT v FROM m WHERE qty<100 OR qty IS NULL ORDER BY rowid;", "rows"),
    ("documented difference: an integer null less a negative integer keeps its row",
     "EXEC v FROM m WHERE qty-_4<104", ["r"],
     "SELECT v FROM m WHERE qty+4<104 OR qty IS NULL ORDER BY rowid;", "rows"),
    # and ~= holds for a null, which is equal to no number
    ("documented difference: ~= keeps the nulls of an integer and a float column",
     "EXEC v FROM m WHERE qty~=50.0 OR px~=5", ["r"],
     "SELECT v FROM m WHERE qty<>50.0 OR px<>5 OR qty IS NULL OR px IS NULL ORDER BY rowid;",
     "rows"),
    # computed columns of ~. and _., and of + - * %, with nulls
    ("maximum of an integer column with nulls and one without",
     "EXEC x<-qty ~. k FROM m", ["r"],
     f"SELECT {zem_max_min('max', 'qty', 'k', False)} FROM m ORDER BY rowid;", "rows"),
    ("minimum of an integer column with nulls and one without",
     "EXEC x<-qty _. k FROM m", ["r"],
     f"SELECT {zem_max_min('min', 'qty', 'k', False)} FROM m ORDER BY rowid;", "rows"),
    ("maximum of a float and an integer column, both with nulls",
     "EXEC x<-px ~. qty FROM m", ["r"],
     f"SELECT {zem_max_min('max', 'px', 'qty', True)} FROM m ORDER BY rowid;", "rows"),
    ("minimum of a float and an integer column, both with nulls",
     "EXEC x<-px _. qty FROM m WHERE v>100", ["r"],
     f"SELECT {zem_max_min('min', 'px', 'qty', True)} FROM m WHERE v>100 ORDER BY rowid;",
     "rows"),
    ("a product of an integer and a float column with nulls",
     "EXEC x<-qty*px FROM m", ["r"], "SELECT qty*px FROM m ORDER BY rowid;", "rows"),
    # aggregates of expressions: refused with words, then made first
    ("SUM of a product, made a column first",
     ("EXEC s<-SUM qty*px BY g FROM m", "m2<-&.do 'EXEC g,s<-qty*px FROM m'",
      "EXEC s<-SUM s BY g FROM m2"), ["r.g", "r.s"],
     "SELECT g, SUM(qty*px) FROM m GROUP BY g;", "made first"),
    ("MAX of a maximum, made a column first",
     ("EXEC s<-MAX qty ~. px BY g FROM m WHERE v<300", "m2<-&.do 'EXEC g,v,s<-qty ~. px FROM m'",
      "EXEC s<-MAX s BY g FROM m2 WHERE v<300"), ["r.g", "r.s"],
     f"SELECT g, MAX({zem_max_min('max', 'qty', 'px', True)}) FROM m WHERE v<300 GROUP BY g;",
     "made first"),
    ("MIN of a minimum, made a column first",
     ("EXEC s<-MIN qty _. k BY g FROM m", "m2<-&.do 'EXEC g,s<-qty _. k FROM m'",
      "EXEC s<-MIN s BY g FROM m2"), ["r.g", "r.s"],
     f"SELECT g, MIN({zem_max_min('min', 'qty', 'k', False)}) FROM m GROUP BY g;",
     "made first"),
    ("COUNT of a difference, made a column first",
     ("EXEC s<-COUNT qty-k BY g FROM m", "m2<-&.do 'EXEC g,s<-qty-k FROM m'",
      "EXEC s<-COUNT s BY g FROM m2"), ["r.g", "r.s"],
     "SELECT g, COUNT(*) FROM m GROUP BY g;", "made first"),
]


def zem_values(zem, directory):
    lines = list(ZEM_TABLE)
    for n, (_, statement, shown, _, kind) in enumerate(CASES):
        if kind == "made first":
            refused, make, statement = statement
            # the mark, then the refusal's words; then the column made first
            lines += [f"'={n}.w'", f"do '{refused}'", ")SIC", make]
        if kind == "refused":
            # the mark, then the refusal's message
            lines += [f"'={n}.0'", f"do '{statement}'", ")SIC"]
            continue
        # a statement that fails leaves no value of an earlier one behind
        lines += ["r<-''", f"r<-do '{statement}'"]
        lines += [f"'={n}.{j} ' showt {s[1:]}" if s.startswith("|") else
                  f"'={n}.{j} ' show {s}" for j, s in enumerate(shown)]
    out = subprocess.run([zem], input="".join(l + "\n" for l in lines), cwd=directory,
                         text=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         timeout=120)
    body = out.stdout[out.stdout.find(BANNER_END) + len(BANNER_END):]
    found = {}
    # A mark may follow prompts printed without a line end.
    for n, j, value in re.findall(r"=(\d+)\.(\d+) (\S+)", body):
        items = found.setdefault(int(n), [[] for _ in CASES[int(n)][2]])
        items[int(j)].append(value)
    for n, name in re.findall(r"=(\d+)\.0\n *column not found: (\S+)\n"
                              r"error in `do statement\n", body):
        found[int(n)] = [name]
    refusals = {int(n): words for n, words in
                re.findall(r"=(\d+)\.w\n *unsupported in a query: (.*)\n"
                           r"error in `do statement\n", body)}
    return found, refusals, body, out.stderr


def sqlite_values(directory):
    table = os.path.join(directory, "t.csv")
    with open(table, "w") as f:
        f.writelines(f"{k},{x!r},{q},{s}\n" for k, x, q, s in rows())
    script = ["CREATE TABLE t(k INTEGER, f REAL, q INTEGER, s TEXT);",
              "CREATE TABLE u(n TEXT, g TEXT, v INTEGER);",
              "CREATE TABLE w(k TEXT, n TEXT, v INTEGER, j INTEGER);",
              "CREATE TABLE m(g TEXT, k INTEGER, qty INTEGER, px REAL, v INTEGER);", ".mode csv",
              f".import {table} t", f".import --skip 1 {os.path.join(directory, 'u.csv')} u",
              f".import {os.path.join(directory, 'w.csv')} w",
              f".import --skip 1 {os.path.join(directory, 'm.csv')} m",
              # .import reads an empty cell as an empty text: it is a NULL
              "UPDATE m SET qty=NULL WHERE qty='';", "UPDATE m SET px=NULL WHERE px='';",
              ".mode list", ".nullvalue NULL"]
    answers = []
    for _, _, _, sql, kind in CASES:
        out = subprocess.run(["sqlite3", ":memory:"], input="\n".join(script + [sql]) + "\n",
                             text=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             timeout=120, check=kind != "refused")
        if kind == "refused":
            # the name sqlite3 reports as no column
            answers.append(re.findall(r"no such column: (\S+)", out.stdout))
            continue
        answers.append([line.split("|") for line in out.stdout.splitlines() if line])
    return answers


def write_texts(directory):
    with open(os.path.join(directory, "u.csv"), "w", newline="") as f:
        out = csv.writer(f)
        out.writerow(["n", "g", "v"])
        out.writerows(text_rows())
    with open(os.path.join(directory, "w.csv"), "w", newline="") as f:
        csv.writer(f).writerows(W_ROWS)
    with open(os.path.join(directory, "m.csv"), "w", newline="") as f:
        out = csv.writer(f)
        out.writerow(["g", "k", "qty", "px", "v"])
        out.writerows(null_rows())


def number(text):
    """A number Zem printed, or sqlite3 did; None for a null (0n or 0nf,
    NULL)."""
    if text in ("0n", "0nf", "NULL"):
        return None
    return float(text.replace("_", "-"))


def close(a, b):
    if a is None or b is None:
        return a is b
    return abs(a - b) <= 1e-9 * max(1.0, abs(a), abs(b))


def same(kind, zem, sql):
    if kind == "refused":
        return zem == sql
    if kind == "rows":
        got = [number(x) for x in zem[0]] if zem else []
        want = [number(r[0]) for r in sql]
        return len(got) == len(want) and all(close(a, b) for a, b in zip(got, want))
    keys, values = zem
    if len(keys) != len(values) or len(keys) != len(sql):
        return False
    if kind == "text groups":
        return dict(zip(keys, (v[1:-1] for v in values))) == dict(map(tuple, sql))
    got = dict(zip(keys, (number(v) for v in values)))
    return all(k in got and close(got[k], number(v)) for k, v in sql)


def main():
    zem = os.path.abspath(sys.argv[1])
    tally = Tally()
    with tempfile.TemporaryDirectory(prefix="zq-") as d:
        write_texts(d)
        found, refusals, body, err = zem_values(zem, d)
        answers = sqlite_values(d)
        tally.check("Zem reported no problem", "Sanitizer" not in err and "Error" not in body,
                    f"\n  output {body[:2000]!r}\n  stderr {err[:2000]!r}")
        for n, (title, statement, _, _, kind) in enumerate(CASES):
            zem_rows = found.get(n, [])
            sql_rows = answers[n]
            if kind == "made first":
                words = refusals.get(n, "")
                tally.check(title + ": refused with words", AGGREGATE_WORDS in words,
                            f"do '{statement[0]}'\n  said {words!r}")
                statement, kind = statement[2], "groups"
            tally.check(title, sql_rows and same(kind, zem_rows, sql_rows),
                        f"do '{statement}'\n  Zem     {str(zem_rows)[:600]}\n"
                        f"  sqlite3 {str(sql_rows)[:600]}")
    tally.finish()


if __name__ == "__main__":
    main()
