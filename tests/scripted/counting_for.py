#!/usr/bin/env python3
"""Generated counting for loops: every one ends or is refused at its entry.

Each program is a function whose one loop, `for (i:START;LIMIT;STEP)`,
counts its rounds in a global and keeps the counter of its first round;
start, limit and step are written in the loop's head or read from
variables (a step read from a variable is tested by its sign at run time).
They are drawn from integers small and near 2^53 and 2^63, floats from
1e_300 to 1e300, infinities (0w, _0w, 0wf, _0wf), nulls (0n, 0nf), steps
of 0, steps too small to change the counter and steps larger than the
whole range, truth values, complex numbers, one-item matrices as limits
(with a body that makes the counter a vector in its second round), the
minutes of a day and dates. Some bodies make a limit or a step read from
a variable a null in a round of their own.

A model of the interpreter's arithmetic and comparisons (integers exact up
to 2^53 and beyond through a double, wrapped into 64 bits, the integer
null below every number; floats as doubles; minutes around midnight)
runs each loop. Programs the model finds running more than ROUNDS rounds
are not made. Each call must end within the time a batch is given, and:

- a loop the model finds never ending (its counter stuck, or gone beyond
  the integers to a value that never passes the limit) is refused with a
  domain error of its own words before its first round;
- a refusal comes before the first round, and says the real cause: the
  null, the 0 or the infinity the loop holds; a step too small to change
  the counter where the model finds it stuck; a counter beyond the
  integers where its sums leave them on the way to the limit; minutes
  past midnight where they wrap round before they pass the limit;
- a loop not refused runs the model's rounds, its first with the counter
  at the start itself, and stops where the model stops: a length error at
  the for line when the body makes the counter a vector beside a matrix
  limit, a domain error when a complex counter meets the test; and after
  the round whose body makes the limit or the step a null, which no
  counter passes: the counter is then within the limit only where it
  counts down integers to the integer null, below every number, or is a
  null itself (those loops, which never end, are not made).

    counting_for.py ZEM [PROGRAMS] [SEED]
"""
import concurrent.futures
import datetime
import math
import os
import random
import re
import subprocess
import sys
import tempfile

from tally import Tally

TALLY = Tally()
ROUNDS = 60          # programs the model runs longer are not made
BATCH = 40           # programs a process runs
TIMEOUT = 20         # seconds a batch may take (it takes well under one)
JOBS = 4             # batches run side by side
ALONE = 5            # seconds a program run alone may take
NAMED = 3            # programs that do not end named one by one; then batches
INULL = -2 ** 63
INF = 2 ** 63 - 1    # 0w
EXACT = 2 ** 53
LARGEST = 9223372036854774784  # the largest double below 2^63

WORDS = {
    "null step": "a counting for with a null step never ends",
    "zero step": "a counting for with a step of 0 never ends",
    "null start": "a counting for from a null start never ends",
    "null limit": "a counting for up to a null limit never ends",
    "infinite step": "a counting for cannot count by an infinite step",
    "infinite start": "a counting for cannot count from an infinite start",
    "infinite limit": "a counting for cannot count up to an infinite limit",
    "stuck": "a counting for with a step too small to change its counter never ends",
    "beyond": "a counting for cannot take its counter beyond the integers",
    "midnight": "a counting for of times cannot count past midnight, where they wrap around",
}


# ---- values: (kind, value) -------------------------------------------------------

def text(v):
    kind, x = v
    if kind == "int":
        return {INULL: "0n", INF: "0w", -INF: "_0w"}.get(x, str(x).replace("-", "_"))
    if kind == "bool":
        return "(1=1)" if x else "(1=0)"
    if kind == "float":
        if math.isnan(x):
            return "0nf"
        if math.isinf(x):
            return "0wf" if x > 0 else "_0wf"
        t = repr(x).replace("e+", "e").replace("-", "_")
        return t if ("." in t or "e" in t) else t + ".0"
    if kind == "cplx":
        return "j".join(str(int(p)) if p.is_integer() else repr(p) for p in x).replace("-", "_")
    if kind == "minute":
        return f"{x // 60:02d}:{x % 60:02d}"
    if kind == "date":
        return x.strftime("%Y.%m.%d")
    if kind == "mat":
        return f"(1 1#{text(x)})"
    raise ValueError(kind)


def real(v):
    """The number a value compares as: a float or an integer."""
    kind, x = v
    if kind == "mat":
        return real(x)
    if kind == "cplx":
        return x[0]
    if kind == "date":
        return x.toordinal()
    return x


def is_int(v):
    return v[0] in ("int", "bool") or (v[0] == "mat" and is_int(v[1]))


def is_null(v):
    kind, x = v
    if kind == "mat":
        return is_null(x)
    if kind == "float":
        return math.isnan(x)
    return kind == "int" and x == INULL


def is_infinite(v):
    kind, x = v
    if kind == "mat":
        return is_infinite(x)
    if kind == "float":
        return math.isinf(x)
    if kind == "cplx":
        return math.isinf(x[0])
    return kind == "int" and x in (INF, -INF)


def is_zero(v):
    kind, x = v
    if kind == "cplx":
        return x == (0.0, 0.0)
    return kind in ("int", "bool", "float") and x == 0


# ---- the model ---------------------------------------------------------------

def wrapped(n):
    return (n + 2 ** 63) % 2 ** 64 - 2 ** 63


def add(c, s):
    """The counter after one step, as the interpreter adds, and the cause
    that leaves it no way to its limit if this step does not end the loop:
    a minute past midnight, a sum beyond the integers."""
    if c[0] == "minute":
        n = c[1] + s[1]
        return ("minute", n % 1440), None if 0 <= n < 1440 else "midnight"
    if c[0] == "date":
        return ("date", c[1] + datetime.timedelta(days=s[1])), None
    if s[0] == "cplx" and s[1][1] != 0:
        # The sum's parts below 1e_13 times the larger are cleaned away.
        re_, im = real(c) + s[1][0], s[1][1]
        bound = 1e-13 * max(abs(re_), abs(im))
        im = 0.0 if abs(im) < bound else im
        re_ = 0.0 if abs(re_) < bound else re_
        return (("float", re_) if im == 0 else ("cplx", (re_, im))), None
    if is_int(c) and is_int(s):
        exact = real(c) + real(s)
        w = wrapped(exact)
        if abs(w) > EXACT:
            x = float(w)
            w = int(x) if -2.0 ** 63 < x < 2.0 ** 63 else INULL
        return ("int", w), "beyond" if abs(exact) > LARGEST else None
    return ("float", float(real(c)) + float(real(s))), None


def order(c, limit):
    """1, 0 or -1: the counter above, at or below the limit, compared as
    the interpreter compares (two integers exactly, else as floats)."""
    if c[0] == "cplx":
        raise ArithmeticError("a complex counter has no order")
    if (is_null(c) or is_null(limit)) and not (is_int(c) and is_int(limit)):
        return 0  # a float null (an integer one widened) is unordered
    a, b = real(c), real(limit)
    if not (is_int(c) and is_int(limit)) and c[0] not in ("minute", "date"):
        a, b = float(a), float(b)
    return (a > b) - (a < b)


def past(c, limit, d):
    return order(c, limit) == d


def within(c, limit, d):
    """Whether the counter c is within the limit, for a step of sign d: two
    integers by their order, the integer null below every number; else
    never beside one null, always beside another (two nulls are equal)."""
    if (is_null(limit) or is_null(c)) and not (is_int(limit) and is_int(c)):
        return is_null(limit) and is_null(c)
    return not past(c, limit, d)


def model(start, limit, step, vector_at, nulled=None):
    """What the loop does: ('refused', cause) for a null, a 0 or an
    infinity among its numbers; ('ends', rounds); ('error', rounds,
    message); ('never', cause), its counter stuck, beyond the integers or
    past midnight; ('long',) when it runs more than ROUNDS rounds. nulled
    is (round, "b" or "s", null): the body of that round makes the limit
    (b) or the step (s) that null."""
    if is_null(step):
        return ("refused", "null step")
    if is_zero(step):
        return ("refused", "zero step")
    if is_null(start):
        return ("refused", "null start")
    if is_null(limit):
        return ("refused", "null limit")
    for what, v in (("step", step), ("start", start), ("limit", limit)):
        if is_infinite(v):
            return ("refused", "infinite " + what)
    d = 1 if real(step) > 0 else -1
    # The sign of a complex step, times the counter's order beside the
    # limit, is no truth value unless that order is 0.
    complex_sign = step[0] == "cplx" and step[1][1] != 0
    if complex_sign and order(start, limit) != 0:
        return ("error", 0, "domain error")
    if past(start, limit, d):
        return ("ends", 0)
    c, rounds = start, 0
    while rounds <= ROUNDS:
        rounds += 1
        if rounds == vector_at:
            return ("error", rounds,
                    "length error: a counting for's counter must be a single value: it holds 2 items")
        if nulled and rounds == nulled[0]:
            if nulled[1] == "s":
                return ("ends", rounds)  # the counter is a null, within no limit
            limit = nulled[2]
        n, cause = add(c, step)
        if complex_sign and (n[0] == "cplx" or order(n, limit) != 0):
            return ("error", rounds, "domain error")
        try:
            if past(n, limit, d):
                return ("ends", rounds)
            # A counter gone beyond the integers is refused at the entry,
            # though its null would end the loop beside a float limit; but
            # one counting down to the null, below every number, ends.
            if cause:
                ends = is_null(n) and d < 0 and not within(n, limit, d)
                return ("ends", rounds) if ends else ("never", cause)
            if not within(n, limit, d):
                return ("ends", rounds)
        except ArithmeticError:
            return ("error", rounds, "domain error")
        if real(n) == real(c):
            return ("never", "stuck")
        c = n
    return ("long",)


# ---- the programs -----------------------------------------------------------------

def ints():
    return [("int", x) for x in (0, 1, 3, -2, 10, 2 ** 53 - 2, 2 ** 53, 10 ** 16,
                                 9223372036854775000, -9223372036854775000, INF - 1, 2 ** 62,
                                 INF, -INF, INULL)]


def floats():
    return [("float", x) for x in (0.5, 1.5, 2.0, -0.25, 1e16, 1e16 + 2, 2.0 ** 53, 1e300, -1e300,
                                   1e-300, 3.5, math.inf, -math.inf, math.nan)]


def steps():
    return ([("int", x) for x in (1, 2, -1, 3, -3, 1000, 10 ** 18, 2 ** 62, 0, INULL, INF, -INF)]
            + [("float", x) for x in (0.5, 1.0, -0.5, 1e-300, 1e16, 1e300, math.inf, -math.inf,
                                      math.nan, 0.0)]
            + [("cplx", (1.0, 0.0)), ("cplx", (1.0, 1.0)), ("bool", 1)])


def draw(r):
    """start, limit, step, and the round at which the body makes the
    counter a vector (0 never)."""
    kind = r.random()
    if kind < 0.1:
        minutes = [("minute", m) for m in (0, 30, 718, 1378, 1380, 1439, 1438)]
        return (r.choice(minutes), r.choice(minutes),
                ("int", r.choice([1, 30, 90, -1, -90, 1440, 0])), 0, None)
    if kind < 0.15:
        days = [("date", datetime.date(2024, 1, 30) + datetime.timedelta(days=k))
                for k in (0, 3, 31, -40)]
        return r.choice(days), r.choice(days), ("int", r.choice([1, 7, -1, -7, 0])), 0, None
    pool = ints() + floats()
    start, limit = r.choice(pool), r.choice(pool)
    # A limit near the start, so that more loops end within the rounds.
    if r.random() < 0.4 and not is_null(start) and not is_infinite(start):
        near = real(start) + r.choice([0, 1, 2, 5, -3])
        limit = ("int", near) if is_int(start) and abs(near) <= INF else ("float", float(near))
    step = r.choice(steps())
    vector_at = 0
    if r.random() < 0.15:
        limit = ("mat", limit)
        vector_at = r.choice([0, 2])
    elif r.random() < 0.2:
        null = r.choice([("int", INULL), ("float", math.nan)])
        return start, limit, step, 0, (r.choice([1, 2, 3]), r.choice("bs"), null)
    return start, limit, step, vector_at, None


def program(k, start, limit, step, vector_at, nulled, r):
    """The lines that define and call program k, and print its rounds and
    whether its first counter was the start."""
    name = f"p{k}"
    parts = {"a": start, "b": limit, "s": step}
    head = []
    setup = []
    for var, v in parts.items():
        if r.random() < 0.5 and not (nulled and nulled[1] == var):
            head.append(text(v))
        else:
            head.append(var)
            setup.append(f"{var}<-{text(v)}")
    extra = f"; if (k={vector_at}) {{i<-i,i}}" if vector_at else ""
    if nulled:
        extra = f"; if (k={nulled[0]}) {{{nulled[1]}<-{text(nulled[2])}}}"
    body = f"for (i:{head[0]};{head[1]};{head[2]}) {{k<-k+1; if (k=1) {{f<-i}}{extra}}}"
    return ([f"@.{name}", body, "@."] + setup +
            ["k<-0", f"f<-{text(start)}", f"'--{k}--'", name, "k", f"f={text(start)}", ")SIC"])


def outcome(block):
    """(error line or None, rounds, first counter was the start)."""
    lines = [l.strip() for l in block.split("\n") if l.strip()]
    err = next((l for l in lines if l.startswith("Error:")), None)
    numbers = [l for l in lines if re.fullmatch(r"\d+", l)]
    rounds = int(numbers[-2]) if len(numbers) >= 2 else None
    first = numbers[-1] == "1" if numbers else None
    return err, rounds, first, lines


def judge(k, case, block):
    start, limit, step, vector_at, nulled = case
    verdict = model(*case)
    entered = model(start, limit, step, 0)  # the loop as it is entered
    err, rounds, first, lines = outcome(block)
    what = (f"program {k}: for (i:{text(start)};{text(limit)};{text(step)})"
            + (f" made a vector in round {vector_at}" if vector_at else "")
            + (f" its {'limit' if nulled[1] == 'b' else 'step'} made {text(nulled[2])} in round"
               f" {nulled[0]}" if nulled else ""))
    domain = "Error: domain error: "
    said = err[len(domain):] if err and err.startswith(domain) and "counting for" in err else None
    if said is not None:
        TALLY.check(f"{what}: refused before its first round", rounds == 0, "\n".join(lines))
        TALLY.check(f"{what}: refused for its real cause",
                    entered[0] in ("refused", "never") and said == WORDS[entered[1]],
                    f"said {said!r}; model {entered}")
    elif verdict[0] in ("refused", "never"):
        TALLY.fail(f"{what}: refused", f"model {verdict}\n" + "\n".join(lines))
    elif verdict[0] == "error":
        TALLY.check(f"{what}: stops with a {verdict[2]} after {verdict[1]} rounds",
                    err == f"Error: {verdict[2]}" and rounds == verdict[1], "\n".join(lines))
    else:
        TALLY.check(f"{what}: runs {verdict[1]} rounds from the start itself",
                    err is None and rounds == verdict[1] and (rounds == 0 or first),
                    f"model {verdict}\n" + "\n".join(lines))


def run_batch(zem, programs, d, timeout=TIMEOUT):
    lines = []
    for k, lines_k in programs:
        lines += lines_k
    try:
        proc = subprocess.run([zem], input="".join(l + "\n" for l in lines).encode("latin-1"),
                              cwd=d, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    err = proc.stderr.decode("latin-1")
    TALLY.check("a batch ends cleanly", proc.returncode == 0 and "Sanitizer" not in err
                and "runtime error" not in err, err[:2000])
    return proc.stdout.decode("latin-1")


def main():
    zem = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 600
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 66
    r = random.Random(seed)
    cases, programs, kinds = {}, [], {}
    while len(programs) < count:
        case = draw(r)
        verdict = model(*case)
        if verdict[0] == "long" or model(*case[:3], 0)[0] == "long":
            continue
        # A null the body makes may leave a loop no end (a null counter
        # within a null limit), which no check at its entry can see.
        if case[4] and verdict[0] == "never":
            continue
        k = len(programs)
        cases[k] = case
        kinds[verdict[0]] = kinds.get(verdict[0], 0) + 1
        programs.append((k, program(k, *case, r)))
    named = 0
    with tempfile.TemporaryDirectory() as d:
        batches = [programs[b:b + BATCH] for b in range(0, len(programs), BATCH)]
        with concurrent.futures.ThreadPoolExecutor(max_workers=JOBS) as pool:
            outs = list(pool.map(lambda batch: run_batch(zem, batch, d), batches))
        for batch, out in zip(batches, outs):
            if out is None:
                # A batch that does not end: each program alone, to name it.
                for k, lines in batch:
                    if named >= NAMED:
                        TALLY.fail(f"programs {batch[0][0]} to {batch[-1][0]} end",
                                   "no end within the time given")
                        break
                    if run_batch(zem, [(k, lines)], d, ALONE) is None:
                        named += 1
                        start, limit, step = cases[k][:3]
                        TALLY.fail(f"program {k}: for (i:{text(start)};{text(limit)};"
                                   f"{text(step)}) ends", "no end within the time given")
                continue
            for k, _ in batch:
                at = out.find(f"--{k}--\n")
                if not TALLY.check(f"program {k} ran", at >= 0, out[-500:]):
                    continue
                end = out.find(f"--{k + 1}--\n", at)
                judge(k, cases[k], out[at:end if end >= 0 else len(out)])
    if "-v" in sys.argv:
        print(kinds)
    TALLY.finish()


if __name__ == "__main__":
    main()
