#!/usr/bin/env python3
"""The nulls of a CSV file's empty cells in arithmetic, as a user meets them:
a file of sales written by Python's csv module, its quantity (I), price
(E) and day (D) cells often empty, read with []CSV, and each result
checked against Python's own computation over the rows.

- Revenue: +/t.qty*t.price is Python's sum of the products of the rows
  where both cells are present; t.qty*2, -t.qty and 7|t.qty keep the
  nulls of the column in their places, as integers.
- An integer meeting a float: the integer null becomes the float null, in
  t.qty*1.5, t.qty,t.price, an indexed assignment of a float into the
  column, and a query's SUM by shop where one shop's sum is a float.
- Dates: t.day+1, t.day-1 and t.day-2024.01.01 give the null where the day
  is empty and the day moved (or the count of days) elsewhere.
- Grade: the empty prices come first going up and last going down, in
  their order; the ten best prices hold no null."""
import csv
import datetime
import os
import random
import sys
import tempfile

from tally import Tally, number, results

ROWS = 600
SHOPS = ["a", "b", "c", "d", "e"]
BASE = datetime.date(2024, 1, 1)


def make_rows(r):
    """shop, qty (or None), price (or None), day (or None). Shop e has no
    quantity at all; shop d's quantities sum beyond the 32-bit integers, so
    its SUM is a float."""
    rows = []
    for k in range(ROWS):
        shop = SHOPS[k % len(SHOPS)]
        qty = None if shop == "e" or r.random() < 0.2 else r.randint(-5, 40)
        if shop == "d" and qty is not None:
            qty = r.randint(10**9, 2 * 10**9)
        price = None if r.random() < 0.2 else round(r.uniform(0.5, 99.5), 2)
        if r.random() < 0.05:
            price = 12.25  # equal prices keep their order
        day = None if r.random() < 0.2 else BASE + datetime.timedelta(days=r.randint(-400, 400))
        rows.append((shop, qty, price, day))
    return rows


def write_csv(path, rows):
    with open(path, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["shop", "qty", "price", "day"])
        for shop, qty, price, day in rows:
            w.writerow([shop, "" if qty is None else qty, "" if price is None else repr(price),
                        "" if day is None else day.strftime("%Y.%m.%d")])


def close(a, b):
    if a is None or b is None or isinstance(a, str) or isinstance(b, str):
        return a is None and b is None
    return abs(a - b) <= 1e-9 * max(abs(a), abs(b), 1.0)


def stable_grade(keys, down):
    """Positions (from 1) sorted by key, a null first going up and last going
    down, equal keys in their order."""
    pos = range(len(keys))
    nulls = [p for p in pos if keys[p] is None]
    rest = sorted((p for p in pos if keys[p] is not None), key=lambda p: keys[p], reverse=down)
    if down:  # sorted(reverse) keeps equal keys in order
        return [p + 1 for p in rest + nulls]
    return [p + 1 for p in nulls + rest]


def main():
    zem = sys.argv[1]
    tally = Tally()
    r = random.Random(64)
    rows = make_rows(r)
    qty = [q for _, q, _, _ in rows]
    price = [p for _, _, p, _ in rows]
    day = [d for _, _, _, d in rows]
    with tempfile.TemporaryDirectory(prefix="zem-csvnulls-") as d:
        write_csv(os.path.join(d, "sales.csv"), rows)
        shows = [
            ("revenue", "+/t.qty*t.price"),
            ("products", "t.qty*t.price"),
            ("twice", "t.qty*2"),
            ("negated", "-t.qty"),
            ("residue", "7|t.qty"),
            ("scaled", "t.qty*1.5"),
            ("joined", "t.qty,t.price"),
            ("assigned", "q"),
            ("sums", "value s"),
            ("sumtype", ":(value s).s"),
            ("later", "(t.day+1)-2024.01.01"),
            ("earlier", "(t.day-1)-2024.01.01"),
            ("since", "t.day-2024.01.01"),
            ("nulldays", "0n=t.day+1"),
            ("up", "<t.price"),
            ("down", ">t.price"),
            ("best", "t.price[10#>t.price]"),
        ]
        lines = [")DIR .", "t<-[]CSV ('sales';'SIED')", "[]PP<-17", "q<-t.qty", "q[1]<-0.5",
                 "s<-do 'EXEC s<-SUM qty BY shop FROM t'"]
        for name, expr in shows:
            lines += [f"'=K {name}'", f"[]<-{expr}"]
        got = results(tally.session(zem, lines, d))

    def vec(name):
        return [number(t) for t in got.get(name, [])]

    both = [q * p for q, p in zip(qty, price) if q is not None and p is not None]
    rev = vec("revenue")
    tally.check("+/t.qty*t.price is the sum of the products of the rows holding both",
                len(rev) == 1 and close(rev[0], sum(both)), f"{got.get('revenue')} {sum(both)}")
    want = [None if q is None or p is None else q * p for q, p in zip(qty, price)]
    tally.check("t.qty*t.price: the null where either cell is empty",
                len(vec("products")) == ROWS and all(map(close, vec("products"), want)),
                got.get("products", [])[:20])
    for name, f in (("twice", lambda q: q * 2), ("negated", lambda q: -q),
                    ("residue", lambda q: q % 7)):
        toks = got.get(name, [])
        want = [None if q is None else f(q) for q in qty]
        tally.check(f"{name}: integers, the null in its place",
                    toks and all(t == "0n" or "." not in t for t in toks) and vec(name) == want,
                    toks[:20])
    want = [None if q is None else q * 1.5 for q in qty]
    toks = got.get("scaled", [])
    tally.check("t.qty*1.5: the float null where a quantity is empty",
                all(map(close, vec("scaled"), want)) and len(toks) == ROWS and
                all(t != "0n" for t in toks), toks[:20])
    toks = got.get("joined", [])
    want = qty + price
    tally.check("t.qty,t.price: floats, the quantities' nulls the float null",
                len(toks) == 2 * ROWS and all(map(close, vec("joined"), want)) and
                toks.count("0nf") == want.count(None) and "0n" not in toks, toks[:20])
    toks = got.get("assigned", [])
    want = [0.5] + qty[1:]
    tally.check("q[1]<-0.5 widens the column, its nulls to the float null",
                len(toks) == ROWS and all(map(close, vec("assigned"), want)) and "0n" not in toks,
                toks[:20])
    sums = {}
    for shop, q, _, _ in rows:
        if q is not None:
            sums[shop] = sums.get(shop, 0) + q
    toks = got.get("sums", [])
    want = [sums.get(s) for s in SHOPS]
    tally.check("SUM qty BY shop: the shop of empty cells gives the float null beside a float sum",
                len(toks) >= len(SHOPS) and all(map(close, [number(t) for t in toks[-len(SHOPS):]], want)) and
                toks[-1] == "0nf" and got.get("sumtype") == ["2"], f"{toks} {want}")
    for name, shift in (("later", 1), ("earlier", -1), ("since", 0)):
        want = [None if x is None else (x - BASE).days + shift for x in day]
        tally.check(f"{name}: days moved, the null where the day is empty",
                    vec(name) == want, got.get(name, [])[:20])
    tally.check("0n=t.day+1 finds the empty days",
                vec("nulldays") == [int(x is None) for x in day], got.get("nulldays", [])[:20])
    tally.check("grade up: the empty prices first, in their order",
                vec("up") == stable_grade(price, False), got.get("up", [])[:20])
    tally.check("grade down: the empty prices last, in their order",
                vec("down") == stable_grade(price, True), got.get("down", [])[-20:])
    best = sorted((p for p in price if p is not None), reverse=True)[:10]
    tally.check("the ten best prices hold no null", vec("best") == best, got.get("best"))
    tally.finish()


if __name__ == "__main__":
    main()
