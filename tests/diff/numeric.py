#!/usr/bin/env python3
"""Numeric differential: random expressions of the scalar functions and the
operators fed to a Zem binary, every value checked against Python's own
arithmetic: exact integers, exact rationals, the C library's pow.

    numeric.py ZEM [COUNT] [SEED] [--kind K] [--show N]

Kinds (each case is one of them, taken in turn):

- power: a real base, 0 among them, to a real power, and negative or
  complex bases beside them. Of real operands every form gives the real
  power of a 0 base (0*.0 is 1), whatever the other pairs need; a complex
  operand keeps the complex rule (0 to any power is 0).
- quotient: complex quotients whose parts run from 1e-310 to 1.8e308, the
  divisor's second part often 0: each part the exact quotient rounded, an
  infinity where it is beyond the range, never a float null.
- extreme: maximum and minimum of integers up to 2^63 in magnitude, the
  nulls and infinities among them: always one of the integers.
- residue: residues of such integers, exact, with the residue's sign rule,
  the null's the null; under an inner product's sum the sums go through
  doubles as +/ does.

Each expression takes one of the forms: top level, reduce, scan (but of
complex numbers, which scan does not take), outer product, inner product,
each, or a defined function's body. COUNT cases
(default 4000) run in one session per kind. Prints the count of mismatches
by kind and form, the first few of them (--show, default 5), and exits 1
when there is any. Used by tests/scripted/numeric_model.py with a fixed
seed; run it with a larger count after a change to the numeric kernels."""
import argparse
import cmath
import math
import random
import subprocess
import sys
from fractions import Fraction

INF = math.inf
INT_MAX = 2**63 - 1
INT_NULL = -(2**63)
STCT = 1e-13  # parts this much smaller than the larger one print as 0
MARK = "@@case"

# ---- Zem text of numbers, and numbers of Zem text ---------------------------


def real_text(x):
    """A Python real as a Zem literal."""
    if isinstance(x, int):
        if x == INT_NULL:
            return "0n"
        return ("_" if x < 0 else "") + str(abs(x))
    if math.isinf(x):
        return "_0wf" if x < 0 else "0wf"
    t = repr(float(x)).replace("e-", "e_").replace("e+", "e")
    return "_" + t[1:] if t.startswith("-") else t


def num_text(z):
    if isinstance(z, complex):
        return real_text(z.real) + "j" + real_text(z.imag)
    return real_text(z)


def vec_text(v):
    return " ".join(num_text(x) for x in v)


def parse_real(tok):
    """A printed real: an int when written as one, else a float."""
    neg = tok.startswith("_")
    t = tok[1:] if neg else tok
    special = {"0w": INT_MAX, "0n": INT_NULL, "0wf": INF, "0nf": math.nan}
    if t in special:
        v = special[t]
        return v if t == "0n" else (-v if neg else v)
    t = t.replace("e_", "e-")
    v = float(t) if ("." in t or "e" in t) else int(t)
    return -v if neg else v


def parse_value(tok):
    tok = tok.lstrip("<")
    if tok in ("0nj", "0wj", "_0wj"):  # printed by the real part alone
        return ("cx", {"0nj": math.nan, "0wj": INF, "_0wj": -INF}[tok], None)
    if "j" in tok:
        re, im = tok.split("j")
        return ("cx", parse_real(re), parse_real(im))
    return parse_real(tok)


# ---- the models -------------------------------------------------------------


def whole(y):
    return math.isfinite(y) and y == math.trunc(y)


def real_pow(x, y):
    """The C library's pow, as the scalar function gives it."""
    if x == 0 and y < 0:
        return INF
    try:
        return math.pow(x, y)
    except OverflowError:
        return INF if x > 0 or (whole(y) and y % 2 == 0) else -INF


def clean(z):
    """The parts the complex kernels set to 0: below STCT times the larger
    part, or below STCT itself where a part is infinite."""
    re, im = z.real, z.imag
    finite = math.isfinite(re) and math.isfinite(im)
    bound = STCT * max(abs(re), abs(im)) if finite else STCT
    if abs(re) < bound:
        re = 0.0
    if abs(im) < bound:
        im = 0.0
    return complex(re, im)


def real_operand_pow(x, y):
    """Power on real operands in any form: a base 0 takes the real power,
    any other base as complex_pow (real where the result is real)."""
    return real_pow(x, y) if x == 0 else complex_pow(x, y)


def complex_pow(x, y):
    """Power on complex operands: 0 to any power is 0; a real power of a
    positive base, or a whole or infinite one of a real base, is real."""
    x, y = complex(x), complex(y)
    if x == 0:
        return complex(0)
    if x == 1:
        return complex(1)
    if x.imag == 0 and y.imag == 0 and (x.real > 0 or whole(y.real) or math.isinf(y.real)):
        return complex(real_pow(x.real, y.real))
    return clean(cmath.exp(y * cmath.log(x)))


def to_float(q):
    try:
        return float(q)
    except OverflowError:
        return INF if q > 0 else -INF


def exact_quotient(x, y):
    """x / y exactly, each part then rounded (an infinity beyond the range)."""
    a, b, c, d = (Fraction(v) for v in (x.real, x.imag, y.real, y.imag))
    den = c * c + d * d
    return clean(complex(to_float((a * c + b * d) / den), to_float((b * c - a * d) / den)))


def residue(x, y):
    """y modulo x with x's sign; x = 0 gives y; the integer null gives the
    null."""
    if INT_NULL in (x, y):
        return INT_NULL
    return y if x == 0 else y % x


def fold_residue(x, y):
    """The residue in reduce, scan and the inner product: the null where the
    integer null takes part."""
    return INT_NULL if INT_NULL in (x, y) else residue(x, y)


def fold_right(f, v):
    acc = v[-1]
    for e in reversed(v[:-1]):
        acc = f(e, acc)
    return acc


# ---- cases ------------------------------------------------------------------


class Case:
    def __init__(self, kind, form, text, expected, compare):
        self.kind, self.form, self.text = kind, form, text
        self.expected, self.compare = expected, compare


def outer(f, x, y):
    return [f(a, b) for a in x for b in y]


# The defined functions each kind calls in its "function" form: the name,
# the header's arguments and the body.
FUNCTIONS = [
    ("r<-x fpow y", "r<-x*.y"),
    ("r<-fpowr v", "r<-*./v"),
    ("r<-x fpowo y", "r<-x.:*.y"),
    ("r<-x fquo y", "r<-x%y"),
    ("r<-x fquoo y", "r<-x.:%y"),
    ("r<-x fmax y", "r<-x~.y"),
    ("r<-fmaxr v", "r<-~./v"),
    ("r<-x fmini y", "r<-x_.:~.y"),
    ("r<-x fres y", "r<-x|y"),
    ("r<-fresr v", "r<-|/v"),
    ("r<-x fresi y", "r<-x~.:|y"),
]

BASES = [0, 0, 0.0, 1, 2, 0.5, 3, 10, 1e-3, 7.5, 1e5]
POWERS = [0, 0, 0.0, 1, 2, -1, 0.5, -0.5, 3, -2, 1.5, 30, INF, -INF]
# A negative base beside them sends the operand's pairs through complex
# arithmetic; its powers are below 1 or whole (the scalar function gives a
# float null for a negative base to a fractional power above 1, the
# operators a complex number).
NEGATIVE_BASES = [-8, -0.5, -2]
NEGATIVE_POWERS = [0, 0, 1, 2, -1, 0.5, -0.5, 3, -2, 30]
COMPLEX_BASES = [0j + 0, 1j, complex(1, 1), complex(0.5, -2), complex(-2, 0.25)]
COMPLEX_POWERS = [0, 0, 1, 2, -1, 0.5, 3, -2]  # finite: exp(y log x) stays a number


def power_case(r):
    form = r.choice(["top", "reduce", "scan", "outer", "inner", "each", "function"])
    n = r.randint(1, 4)
    x = [r.choice(BASES) for _ in range(n)]
    y = [r.choice(POWERS) for _ in range(n)]
    cplx = form in ("top", "outer", "inner", "each") and r.random() < 0.25
    pw = real_pow
    if cplx:  # one complex element makes the whole operand complex
        x[r.randrange(n)] = r.choice(COMPLEX_BASES)
        y = [r.choice(COMPLEX_POWERS) for _ in range(n)]
        x = [complex(e) for e in x]
        pw = complex_pow
    elif form in ("top", "outer", "inner", "each", "function") and r.random() < 0.25:
        x[r.randrange(n)] = r.choice(NEGATIVE_BASES)
        y = [r.choice(NEGATIVE_POWERS) for _ in range(n)]
        pw = real_operand_pow
    X, Y = vec_text(x), vec_text(y)
    if form == "top":
        return Case("power", form, f"({X})*.{Y}", [pw(a, b) for a, b in zip(x, y)], "close")
    if form == "reduce":
        v = [r.choice(BASES) for _ in range(r.randint(1, 4))]
        return Case("power", form, f"*./{vec_text(v)}", [fold_right(real_pow, v)], "close")
    if form == "scan":
        v = [r.choice(BASES) for _ in range(r.randint(1, 4))]
        want = [fold_right(real_pow, v[:k + 1]) for k in range(len(v))]
        return Case("power", form, f"*.\\{vec_text(v)}", want, "close")
    if form == "outer":
        return Case("power", form, f"({X}).:*.{Y}", outer(pw, x, y), "close")
    if form == "inner":  # complex arithmetic, each sum cleaned
        acc = 0j
        for a, b in zip(x, y):
            acc = clean(acc + pw(a, b))
        return Case("power", form, f"({X})+:*.{Y}", [acc], "close")
    if form == "each":
        return Case("power", form, f"({X})*.\"{Y}", [pw(a, b) for a, b in zip(x, y)], "close")
    which = r.randrange(3)
    if which == 0:
        return Case("power", form, f"({X}) fpow {Y}", [pw(a, b) for a, b in zip(x, y)], "close")
    if which == 1:
        v = [r.choice(BASES) for _ in range(r.randint(1, 4))]
        return Case("power", form, f"fpowr {vec_text(v)}", [fold_right(real_pow, v)], "close")
    return Case("power", form, f"({X}) fpowo {Y}", outer(pw, x, y), "close")


def random_part(r):
    k = r.random()
    if k < 0.3:
        return 0.0
    if k < 0.4:
        return r.choice([1.0, -1.0, 2.0])
    e = r.uniform(-310, 308.25)
    return r.choice([1, -1]) * min(10**e, 1.7976931348623157e308)


def quotient_pair(r):
    x = complex(random_part(r), random_part(r))
    y = 0j
    while y == 0:
        y = complex(random_part(r), random_part(r))
        if r.random() < 0.6:  # the divisor with one part 0
            y = complex(y.real, 0.0) if r.random() < 0.5 else complex(0.0, y.imag)
    if x.imag == 0 and y.imag == 0:  # at least one operand complex
        x = complex(x.real, r.choice([1.0, 1e200, 1e-200]))
    return x, y


def quotient_case(r):
    # Scan takes no complex operand.
    form = r.choice(["top", "reduce", "outer", "inner", "each", "function"])
    x, y = quotient_pair(r)
    q = exact_quotient(x, y)
    X, Y = num_text(x), num_text(y)
    text = {
        "top": f"{X}%{Y}",
        "reduce": f"%/{X} {Y}",
        "outer": f"{X}.:%{Y}",
        "inner": f"(,{X})+:%,{Y}",
        "each": f"{X}%\"{Y}",
        "function": f"{X} fquo {Y}" if r.random() < 0.5 else f"{X} fquoo {Y}",
    }[form]
    return Case("quotient", form, text, [q], "quotient")


INTS = [0, 1, -1, 2, 7, -7, 5, 12, 3000000000, -3000000000,
        2**53 - 1, 2**53, 2**53 + 1, 2**53 + 3, -(2**53) - 2, -(2**53) - 5,
        2**62 + 1, -(2**62) - 3, INT_MAX - 4, -INT_MAX + 4, INT_MAX, -INT_MAX, INT_NULL]


def int_vec(r, n):
    return [r.choice(INTS) for _ in range(n)]


def skipping_nulls(f, v):
    """Maximum or minimum reduced as reduce, scan and the inner product's
    fold take them: the integer nulls skipped, nulls alone give the null."""
    rest = [a for a in v if a != INT_NULL]
    return f(rest) if rest else INT_NULL


def extreme_case(r):
    form = r.choice(["top", "reduce", "scan", "outer", "inner", "each", "function"])
    n = r.randint(1, 5)
    x, y = int_vec(r, n), int_vec(r, n)
    mx = r.random() < 0.5
    f, sym = (max, "~.") if mx else (min, "_.")
    X, Y = vec_text(x), vec_text(y)
    if form == "top":
        return Case("extreme", form, f"({X}){sym}{Y}", [f(a, b) for a, b in zip(x, y)], "exact")
    if form == "reduce":
        if r.random() < 0.3 and n > 1:  # along the first axis of a 2-row matrix
            text = f"{sym}/.2 {n}#{X} {Y}"
            want = [skipping_nulls(f, [a, b]) for a, b in zip(x, y)]
            return Case("extreme", form, text, want, "exact")
        return Case("extreme", form, f"{sym}/{X}", [skipping_nulls(f, x)], "exact")
    if form == "scan":
        want = [skipping_nulls(f, x[:k + 1]) for k in range(n)]
        return Case("extreme", form, f"{sym}\\{X}", want, "exact")
    if form == "outer":
        return Case("extreme", form, f"({X}).:{sym}{Y}", outer(lambda a, b: f(a, b), x, y),
                    "exact")
    if form == "inner":
        g, gs = (min, "_.") if mx else (max, "~.")
        want = [skipping_nulls(f, [g(a, b) for a, b in zip(x, y)])]
        return Case("extreme", form, f"({X}){sym}:{gs}{Y}", want, "exact")
    if form == "each":
        want = [skipping_nulls(f, x), skipping_nulls(f, y)]
        return Case("extreme", form, f"{sym}/\"({X};{Y})", want, "exact")
    which = r.randrange(3)
    if which == 0:
        return Case("extreme", form, f"({X}) fmax {Y}", [max(a, b) for a, b in zip(x, y)],
                    "exact")
    if which == 1:
        return Case("extreme", form, f"fmaxr {X}", [skipping_nulls(max, x)], "exact")
    want = [skipping_nulls(min, [max(a, b) for a, b in zip(x, y)])]
    return Case("extreme", form, f"({X}) fmini {Y}", want, "exact")


def double_sum(terms):
    """A fold of + on doubles from the right end, as +/ and so the inner
    product's sum go; the integer nulls skipped."""
    rest = [t for t in terms if t != INT_NULL]
    if not rest:
        return INT_NULL
    acc = float(rest[-1])
    for t in reversed(rest[:-1]):
        acc = float(t) + acc
    return acc


def residue_case(r):
    form = r.choice(["top", "reduce", "scan", "outer", "inner", "each", "function"])
    n = r.randint(1, 4)
    x, y = int_vec(r, n), int_vec(r, n)
    X, Y = vec_text(x), vec_text(y)
    if form == "top":
        return Case("residue", form, f"({X})|{Y}", [residue(a, b) for a, b in zip(x, y)], "exact")
    if form == "reduce":
        return Case("residue", form, f"|/{X}", [fold_right(fold_residue, x)], "exact")
    if form == "scan":
        want = [fold_right(fold_residue, x[:k + 1]) for k in range(n)]
        return Case("residue", form, f"|\\{X}", want, "exact")
    if form == "outer":
        return Case("residue", form, f"({X}).:|{Y}", outer(residue, x, y), "exact")
    if form == "inner":
        terms = [fold_residue(a, b) for a, b in zip(x, y)]
        if r.random() < 0.5:
            return Case("residue", form, f"(,{X})~.:|,{Y}", [max(terms)], "exact")
        return Case("residue", form, f"(,{X})+:|,{Y}", [double_sum(terms)], "exact")
    if form == "each":
        return Case("residue", form, f"({X})|\"{Y}", [residue(a, b) for a, b in zip(x, y)],
                    "exact")
    which = r.randrange(3)
    if which == 0:
        return Case("residue", form, f"({X}) fres {Y}", [residue(a, b) for a, b in zip(x, y)],
                    "exact")
    if which == 1:
        return Case("residue", form, f"fresr {X}", [fold_right(fold_residue, x)], "exact")
    return Case("residue", form, f"(,{X}) fresi ,{Y}",
                [max(fold_residue(a, b) for a, b in zip(x, y))], "exact")


KINDS = {"power": power_case, "quotient": quotient_case, "extreme": extreme_case,
         "residue": residue_case}

# ---- comparing --------------------------------------------------------------


def same_real(got, want, close):
    if isinstance(want, float) and math.isnan(want):
        return isinstance(got, float) and math.isnan(got)
    if isinstance(got, float) and math.isnan(got):
        return False
    if not close or isinstance(want, int) or math.isinf(want) or math.isinf(got):
        return got == want
    return abs(got - want) <= 1e-12 * max(abs(want), 1e-300)


def same_complex(got, want):
    """A printed complex number (or real) against a cleaned expected one: each
    finite part within STCT of the larger part, infinite parts equal."""
    if isinstance(got, tuple):
        re, im = got[1], got[2]
    else:
        re, im = got, 0.0
    if isinstance(re, float) and math.isnan(re) or isinstance(im, float) and math.isnan(im):
        return False
    scale = max(abs(want.real), abs(want.imag))
    for g, w in ((re, want.real), (im, want.imag)):
        if g is None:  # printed by the real part alone
            continue
        if math.isinf(w) or math.isinf(g):
            if g != w:
                return False
        elif abs(g - w) > STCT * (scale if math.isfinite(scale) else max(abs(w), 1.0)):
            return False
    return True


def matches(case, tokens):
    if len(tokens) != len(case.expected) or any(t.startswith("Error") for t in tokens):
        return False
    for tok, want in zip(tokens, case.expected):
        got = parse_value(tok)
        # A real value among complex ones prints as a complex number.
        if case.compare == "quotient" or isinstance(want, complex) or isinstance(got, tuple):
            if case.compare == "exact" or not same_complex(got, complex(want)):
                return False
        elif not same_real(got, want, case.compare == "close"):
            return False
    return True


# ---- running ----------------------------------------------------------------


def session_text(cases):
    lines = ["[]PP<-17"]
    for header, body in FUNCTIONS:
        lines += ["@." + header, body, "@."]
    for k, case in enumerate(cases):
        lines += [f"'{MARK} {k}'", case.text]
    return "\n".join(lines) + "\n"


def outputs(zem, cases):
    """The printed tokens of each case (an error as one token "Error...")."""
    proc = subprocess.run([zem], input=session_text(cases).encode("latin-1"),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    text = proc.stdout.decode("latin-1")
    if proc.returncode != 0 or proc.stderr:
        raise SystemExit(f"{zem} failed: exit {proc.returncode}\n{proc.stderr.decode()[:2000]}")
    result = {}
    for block in text.split(MARK + " ")[1:]:
        head, _, rest = block.partition("\n")
        body = rest[:-len("Bye.\n")] if rest.endswith("Bye.\n") else rest
        if "Error:" in body:
            result[int(head)] = ["Error: " + body.split("Error:", 1)[1].split("\n")[0].strip()]
        else:
            result[int(head)] = body.split()
    return result


def run(zem, count, seed, kinds):
    r = random.Random(seed)
    bad = []
    total = 0
    for kind in kinds:
        cases = [KINDS[kind](r) for _ in range(count // len(kinds))]
        got = outputs(zem, cases)
        total += len(cases)
        for k, case in enumerate(cases):
            tokens = got.get(k, [])
            if not matches(case, tokens):
                bad.append((case, tokens))
    return total, bad


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("zem")
    ap.add_argument("count", nargs="?", type=int, default=4000)
    ap.add_argument("seed", nargs="?", type=int, default=1)
    ap.add_argument("--kind", choices=sorted(KINDS))
    ap.add_argument("--show", type=int, default=5)
    a = ap.parse_args()
    kinds = [a.kind] if a.kind else list(KINDS)
    total, bad = run(a.zem, a.count, a.seed, kinds)
    tally = {}
    for case, _ in bad:
        tally[(case.kind, case.form)] = tally.get((case.kind, case.form), 0) + 1
    print(f"{total} cases, {len(bad)} wrong")
    for (kind, form), n in sorted(tally.items()):
        print(f"  {kind:9} {form:9} {n}")
    for case, tokens in bad[:a.show]:
        print(f"{case.kind} {case.form}: {case.text}\n  want {case.expected}\n  got  {tokens}")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
