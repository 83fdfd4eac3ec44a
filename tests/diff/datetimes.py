#!/usr/bin/env python3
"""Temporal arithmetic against a model of the calendar, and against an
older binary: random counts added to and taken from months, dates,
datetimes, minutes, seconds and times, and the differences of two values
of one type, fed to a Zem binary whose every printed value (or refusal)
must be the model's, and with --old another binary's, byte for byte.

    datetimes.py ZEM [COUNT] [SEED] [--old OLD] [--show N]

Used when temporal arithmetic changes in a way that must not be seen
(speed work): OLD is a binary built before the change. The operands are
single values, one-item vectors and vectors of up to four, on either side
(a count on the left of + too), with the null of the type among them (a
count 0n added), counts that are truth values, and the empty vector. The
values and counts reach the edges: the calendar's first and last dates and
months, month ends and leap days (2000 is one, 1900 and 2100 are not),
midnight and the last moment of a day, counts of a day, a month, a year,
the calendar's length in each unit and one more, counts beyond any valid
result, the largest integers and the null. A few cases combine types no
arithmetic takes (a date taken from a count, a date and a time, a float
count), whose refusals are the model's too.

The model: a month moves by months (1900.01m is the first, 2100.12m the
last), a date by days, a datetime by milliseconds, all within 1900.01.01
to 2100.12.31, else "date or time value error" for the whole operation; a
minute, second or time wraps within its day whatever the count; a
difference counts months, days, minutes, seconds or milliseconds (a float
of two datetimes); a null gives the null. Prints the count of cases that
differ, the first few (--show, default 5), and exits 1 when any differ."""
import argparse
import concurrent.futures
import datetime
import random
import sys

from folds import outputs  # each case printed whole, []PP 17, by a marker

DAY_MS = 86400000
FIRST = datetime.date(1900, 1, 1)
LAST = datetime.date(2100, 12, 31)
TIME_ERROR = "date or time value error"
# The times of day: their period, in their own unit.
PERIODS = {"minute": 1440, "second": 86400, "time": DAY_MS}
TYPES = ["month", "date", "datetime", "minute", "second", "time"]
HUGE = [9223372036854775807, -9223372036854775807, 4611686018427387904, 2147483648,
        -2147483648, 1 << 53]
NULL = None


# ---- values and their text -------------------------------------------------------

def month_of(count):
    """The month (year, month) of a count of months from 1900.01m (1)."""
    return 1900 + (count - 1) // 12, (count - 1) % 12 + 1


def month_count(v):
    return (v[0] - 1900) * 12 + v[1]


def text_of(kind, v):
    if v is NULL:
        return "0nf" if kind == "float" else "0n"
    if kind == "month":
        return f"{v[0]}.{v[1]:02d}m"
    if kind == "date":
        return v.strftime("%Y.%m.%d")
    if kind == "datetime":
        day, ms = divmod(v, DAY_MS)
        return datetime.date.fromordinal(day).strftime("%Y.%m.%d") + "T" + clock_text(ms, 3)
    if kind in PERIODS:
        ms = v * {"minute": 60000, "second": 1000, "time": 1}[kind]
        return clock_text(ms, {"minute": 1, "second": 2, "time": 3}[kind])
    return str(v).replace("-", "_")  # an integer, or a whole float


def clock_text(ms, parts):
    h, rest = divmod(ms, 3600000)
    m, rest = divmod(rest, 60000)
    s, f = divmod(rest, 1000)
    return [f"{h:02d}:{m:02d}", f"{h:02d}:{m:02d}:{s:02d}",
            f"{h:02d}:{m:02d}:{s:02d}.{f:03d}"][parts - 1]


def count_text(n):
    return "0n" if n is NULL else str(n).replace("-", "_")


# ---- the model ------------------------------------------------------------------------

class Refused(Exception):
    pass


def moved(kind, v, n):
    """v moved by n units of its type, or Refused."""
    if v is NULL or n is NULL:
        return NULL
    if kind == "month":
        c = month_count(v) + n
        if not 1 <= c <= month_count((2100, 12)):
            raise Refused(TIME_ERROR)
        return month_of(c)
    if kind == "date":
        d = v.toordinal() + n
        if not FIRST.toordinal() <= d <= LAST.toordinal():
            raise Refused(TIME_ERROR)
        return datetime.date.fromordinal(d)
    if kind == "datetime":
        t = v + n
        if not FIRST.toordinal() * DAY_MS <= t < (LAST.toordinal() + 1) * DAY_MS:
            raise Refused(TIME_ERROR)
        return t
    return (v + n) % PERIODS[kind]


def difference(kind, a, b):
    if a is NULL or b is NULL:
        return NULL
    if kind == "month":
        return month_count(a) - month_count(b)
    if kind == "date":
        return a.toordinal() - b.toordinal()
    return a - b  # datetimes in milliseconds, times of day in their unit


def extend(x, y):
    """Pairs of two operands, each a list (a vector) or a single element."""
    if isinstance(x, list) and isinstance(y, list):
        return list(zip(x, y)), True
    if isinstance(x, list):
        return [(a, y) for a in x], True
    if isinstance(y, list):
        return [(x, b) for b in y], True
    return [(x, y)], False


def model(case):
    """The text a case prints, or Refused."""
    if case.refusal:
        raise Refused(case.refusal)
    pairs, vector = extend(case.left, case.right)
    if case.op == "diff":
        kind = "float" if case.kind == "datetime" else "int"
        vals = [difference(case.kind, a, b) for a, b in pairs]
    else:
        kind = case.kind
        sign = -1 if case.op == "-" else 1
        vals = []
        for a, b in pairs:
            v, n = (b, a) if case.op == "n+" else (a, b)
            vals.append(moved(case.kind, v, n if n is NULL else sign * n))
    return " ".join(text_of(kind, v) for v in vals)


# ---- random cases ---------------------------------------------------------------------

def edge_dates():
    out = [FIRST, LAST, datetime.date(2000, 2, 29), datetime.date(1900, 2, 28),
           datetime.date(2100, 2, 28), datetime.date(2016, 2, 29), datetime.date(1999, 12, 31)]
    for y in (1900, 1901, 1999, 2000, 2015, 2099, 2100):
        for m in range(1, 13):
            first = datetime.date(y, m, 1)
            nxt = datetime.date(y + (m == 12), m % 12 + 1, 1) if (y, m) != (2100, 12) else None
            out.append(first)
            out.append(nxt - datetime.timedelta(1) if nxt else LAST)
    return out


EDGE_DATES = edge_dates()


def value(r, kind):
    """A valid value of a kind, often at an edge."""
    edge = r.random() < 0.5
    if kind == "month":
        c = r.choice([1, 2, 12, 13, 1200, 1201, 2400, 2411, 2412]) if edge else r.randint(1, 2412)
        return month_of(c)
    if kind in ("date", "datetime"):
        d = r.choice(EDGE_DATES) if edge else datetime.date.fromordinal(
            r.randint(FIRST.toordinal(), LAST.toordinal()))
        if kind == "date":
            return d
        ms = r.choice([0, 1, 999, 1000, DAY_MS - 1, DAY_MS - 1000, 43200000]) if r.random() < 0.5 \
            else r.randrange(DAY_MS)
        return d.toordinal() * DAY_MS + ms
    p = PERIODS[kind]
    return r.choice([0, 1, p - 1, p // 2]) if edge else r.randrange(p)


def literal(kind, v):
    """A value's literal (a datetime without milliseconds when it has none,
    sometimes)."""
    t = text_of(kind, v)
    if kind == "datetime" and t.endswith(".000") and v % 3 == 0:
        return t[:-4]
    return t


def count(r, kind):
    """A count in the unit of a kind: small, at an edge of a unit or of the
    calendar, huge, or the null."""
    unit = {"month": [12, 2411, 2412, 2413],
            "date": [28, 29, 30, 31, 59, 365, 366, 36524, 73413, 73414, 73415, 1000000],
            "datetime": [1, 999, 1000, DAY_MS - 1, DAY_MS, DAY_MS + 1, 73414 * DAY_MS,
                         73415 * DAY_MS, 6342969599999, 6342969600000],
            "minute": [59, 60, 1439, 1440, 1441, 100000],
            "second": [59, 3600, 86399, 86400, 86401],
            "time": [999, 3600000, DAY_MS - 1, DAY_MS, DAY_MS + 1]}[kind]
    k = r.random()
    if k < 0.45:
        return r.randint(-40, 40)
    if k < 0.88:
        return r.choice(unit) * r.choice([1, -1])
    if k < 0.94:
        return r.choice(HUGE)
    return NULL


class Case:
    def __init__(self, kind, op, left, right, text, refusal=None):
        self.kind, self.op, self.left, self.right = kind, op, left, right
        self.text, self.refusal = text, refusal


def operand(r, n, vector, one, pick, show, null_ok):
    """A single element, a vector of n (one: a one-item vector when n is 1):
    its model value and its text. Temporal elements may be made null by a
    count 0n added."""
    items = [pick() for _ in range(n if vector else 1)]
    nulls = [null_ok and r.random() < 0.08 for _ in items]
    text = " ".join(show(v) for v in items)
    if any(nulls):
        text += "+" + " ".join("0n" if z else "0" for z in nulls)
        items = [NULL if z else v for v, z in zip(items, nulls)]
    if vector and n == 1 and one:
        text = "," + text
    elif vector and n == 1:
        vector = False
    return (items if vector else items[0]), f"({text})"


def counts_operand(r, kind, n, vector):
    if vector and r.random() < 0.1:  # truth values
        bits = [r.choice([0, 1]) for _ in range(n)]
        text = f"({' '.join(map(str, bits))}=1)" if n > 1 else f"(,{bits[0]}=1)"
        return bits, text
    return operand(r, n, vector, True, lambda: count(r, kind), count_text, False)


def refused_case(r, kind):
    v = literal(kind, value(r, kind))
    other = literal("date" if kind != "date" else "time", value(r, "date" if kind != "date"
                                                              else "time"))
    text, refusal = r.choice([
        (f"1-{v}", "domain error"),
        (f"{v}+1.5", "type error"),
        (f"{v}-{other}", "type error"),
    ])
    return Case(kind, "refused", None, None, text, refusal)


def make_case(r):
    kind = r.choice(TYPES)
    if r.random() < 0.04:
        return refused_case(r, kind)
    n = r.randint(1, 4)
    lv, rv = r.random() < 0.7, r.random() < 0.7
    if not lv and not rv:
        lv = r.random() < 0.3
    one = r.random() < 0.3
    pick = lambda: value(r, kind)  # noqa: E731
    show = lambda v: literal(kind, v)  # noqa: E731
    op = r.choice(["+", "-", "n+", "diff", "diff"])
    if r.random() < 0.03:  # the empty vector
        empty = "(0#" + show(pick()) + ")"
        return Case(kind, "+", [], 1, f"{empty}+1")
    if op == "diff":
        left, ltext = operand(r, n, lv, one, pick, show, True)
        right, rtext = operand(r, n, rv, one, pick, show, True)
        return Case(kind, op, left, right, f"{ltext}-{rtext}")
    vals, vtext = operand(r, n, lv, one, pick, show, True)
    cnts, ctext = counts_operand(r, kind, n, rv)
    if op == "n+":
        return Case(kind, op, cnts, vals, f"{ctext}+{vtext}")
    return Case(kind, op, vals, cnts, f"{vtext}{op}{ctext}")


# ---- running ---------------------------------------------------------------------------

def agrees(case, got):
    """Whether a case's output is the model's: its printed value, or the
    first line of its refusal."""
    try:
        want = model(case)
    except Refused as e:
        return got.split("\n")[0] == f"Error: {e}", f"Error: {e}"
    return got == want, want


def run(zem, count, seed, old=None):
    """The cases and those that differ: (case, got, wanted) for each."""
    r = random.Random(seed)
    cases = [make_case(r) for _ in range(count)]
    zems = [zem] + ([old] if old else [])
    with concurrent.futures.ThreadPoolExecutor(2) as ex:
        outs = list(ex.map(lambda z: outputs(z, [c.text for c in cases]), zems))
    bad = []
    for i, c in enumerate(cases):
        got = outs[0].get(i, "")
        ok, want = agrees(c, got)
        if old and outs[1].get(i, "") != got:
            ok, want = False, f"{want} (old: {outs[1].get(i, '')!r})"
        if not ok:
            bad.append((c, got, want))
    return cases, bad


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("zem")
    ap.add_argument("count", nargs="?", type=int, default=3000)
    ap.add_argument("seed", nargs="?", type=int, default=1)
    ap.add_argument("--old", help="a binary whose output must be ZEM's, byte for byte")
    ap.add_argument("--show", type=int, default=5)
    a = ap.parse_args()
    cases, bad = run(a.zem, a.count, a.seed, a.old)
    print(f"{len(cases)} cases, {len(bad)} differ")
    for c, got, want in bad[:a.show]:
        print(f"{c.text}\n  got  {got!r:.300}\n  want {want!r:.300}")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
