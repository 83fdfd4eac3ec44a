#!/usr/bin/env python3
"""Every scalar function in every form against a Python model: random
operands holding float and integer nulls, infinities and integers near
2^63, fed to a Zem binary at the top level, under each, in reduce and scan
(along either axis), in the outer product and in the inner product, the
monadic functions at the top level and under each, and the places where an
integer becomes a float (catenation, lamination, raze, indexed assignment,
a query's SUM by groups), every value checked against the model of the
manual's rules.

    scalarforms.py ZEM [COUNT] [SEED] [--fn F] [--form FORM] [--show N]
                   [--no-fold-nulls]

Functions: the dyadic ones by their symbols, the monadic ones as m and the
symbol (m- negate, m|. factorial), and "," for the widenings. The model is
the scalar function at the top level, and the rules the manual states for
the forms:

- an integer meeting a float is widened, its null becoming the float null
  (in arithmetic and comparisons, catenation, assignment, the operators'
  operands); a null gives the null in every function but maximum and
  minimum, where the integer null is the smallest integer: the integer
  null where the result is an integer (or narrows to integers from integer
  operands), else the float null; a monadic function whose results are
  floats (reciprocal, exponential, logarithm, pi times) gives the float null
  of integer nulls alone;
- each applies the scalar function to one-element vectors;
- the operators (outer and inner product, reduce, scan) compute sums,
  differences, products and quotients in floats, and maximum, minimum,
  residue and the comparisons of two integers exactly, binomial exactly in
  every form (integers where every coefficient is below 2^63, else floats;
  a fold refuses a result so far of 2^63 or more); their = and ~= are
  tolerant where a float takes part,
  and a null equals nothing there (so <= and >= of two nulls are 0); power
  and logarithm are the real function's but where that is the float null of
  two finite numbers other than 0, one negative, which are complex; circle
  is computed in complex numbers as at the top level; results narrow to
  integers where every element is whole and at most 2147483647;
- reduce folds from the right; sum, product, maximum and minimum skip the
  nulls (the float null of a float vector, the integer null of an integer
  one), and nulls alone give the null (0n where the integer result narrows,
  else 0nf); a single element is the result as it is (a float null where
  the results are floats); power, logarithm and circle give the integer
  null's null from where it stands (the complex null where the value so far
  is complex), and a float null met by a complex value so far is the
  complex null; a float null of integers narrows to 0n only where they
  hold the integer null;
- scan gives the reduction of every prefix, and carries sum, product,
  maximum and minimum from the left;
- an inner product reduces by f, as reduce does, the join of each row and
  column made by g as the outer product makes it (an integer against a
  float widened, its null the float null); binomial, power, logarithm and
  circle as f take g's float null of two integers as the integer null.

Prints the count of mismatches by function and form (those of reduce, scan
and the inner product apart), the first few (--show, default 5), and exits
1 when there is any; --no-fold-nulls leaves the integer null out of the
operands of reduce, scan and the inner product. Used by
tests/scripted/scalar_forms.py with a fixed seed."""
import argparse
import cmath
import math
import random
import sys
from collections import Counter

import numeric
from numeric import INF, INT_MAX, INT_NULL, clean, complex_pow, num_text, parse_value

NAN = math.nan
TWO63 = 2**63
LOGIC = ["&", "^"]
COMPARE = ["<", "<=", ">=", ">", "~=", "="]
ARITH = ["+", "-", "*", "%", "~.", "_.", "*.", "%.", "|", "|.", "@"]
MONADIC = ["m" + s for s in ARITH]  # m- is negate, m|. factorial, ...
WIDEN = [","]  # catenation, lamination, raze, indexed assignment, a query's SUM
FNS = LOGIC + COMPARE + ARITH + MONADIC + WIDEN
DYADIC_FORMS = ["top", "each", "outer", "reduce", "reduce1", "scan", "scan1", "inner"]
FOLD_FORMS = ["reduce", "reduce1", "scan", "scan1", "inner"]
MONADIC_FORMS = ["mtop", "meach"]
WIDEN_FORMS = ["cat", "laminate", "raze", "assign", "do"]
FORMS = DYADIC_FORMS + MONADIC_FORMS + WIDEN_FORMS


def forms_of(f):
    """The forms function f takes."""
    if f in MONADIC:
        return MONADIC_FORMS
    if f in WIDEN:
        return WIDEN_FORMS
    return DYADIC_FORMS
INTEGERS = "integers: a float is refused, even a whole one (_. makes it an integer)"
FLOATS_MSG = "binomial |. takes " + INTEGERS
RANGE_MSG = "binomial k|.n is beyond its range: the smaller of k and n-k must be at most 514"
COMPLEX_MSG = "binomial |. takes integers: a complex number is refused"
RUNNING_MSG = ("binomial |. folded: a result so far of 2^63 or more is a float, which it does "
               "not take")


class Unmodelled(Exception):
    """A case the model leaves out: a complex circle result, a complex join
    folded on."""


class Refused(Exception):
    """The expression is refused: the message the model expects."""


# ---- numbers as the C code computes them --------------------------------------


def isnan(x):
    return isinstance(x, float) and math.isnan(x)


def dbl(x):
    """An integer or float as a double: an integer is widened, its null
    becoming the float null (wherever an integer meets a float)."""
    return NAN if x == INT_NULL and isinstance(x, int) else float(x)


def dbl2int(d):
    return int(d) if -TWO63 < d < TWO63 else INT_NULL


def wrap(v):
    return (v + TWO63) % 2**64 - TWO63


def div(x, y):
    """IEEE x / y."""
    if y == 0:
        if isnan(x) or x == 0:
            return NAN
        return math.copysign(INF, x) * math.copysign(1.0, y)
    return x / y


def mul(x, y):
    return x * y


def floor(x):
    return x if not math.isfinite(x) else float(math.floor(x))


def cpow(x, y):
    """The C library's pow, but a null gives the null (pow gives 1 of a
    base 1 or a power 0)."""
    if isnan(x) or isnan(y):
        return NAN
    if x == 0 and y < 0:
        odd = numeric.whole(y) and math.fmod(y, 2) != 0
        return math.copysign(INF, x) if odd else INF
    try:
        return math.pow(x, y)
    except ValueError:
        return NAN
    except OverflowError:
        return INF if x > 0 or (float(y).is_integer() and y % 2 == 0) else -INF


def clog(x):
    if isnan(x) or x < 0:
        return NAN
    if x == 0:
        return -INF
    return math.log(x)


def ari(f, x, y):
    """The float kernel ari_f on doubles (x left, y right)."""
    if f == "+":
        return x + y
    if f == "-":
        return x - y
    if f == "*":
        return mul(x, y)
    if f == "%":
        return 1.0 if x == y else div(x, y)
    if f == "~.":
        return x if x > y or isnan(y) else y
    if f == "_.":
        return x if y > x or isnan(y) else y
    if f == "*.":
        return cpow(x, y)
    if f == "%.":
        return 1.0 if x == y else div(clog(y), clog(x))
    if f == "|":
        return y if x == 0 else y - mul(x, floor(1e-13 + div(y, x)))
    raise AssertionError(f)


def int_residue(x, y):
    if x == 0:
        return y
    if x == -1:
        return 0
    r = abs(y) % abs(x)
    r = r if y >= 0 else -r  # C's remainder takes y's sign
    return r + x if r != 0 and (r < 0) != (x < 0) else r


def int_ari(f, x, y):
    """The integer kernel of the top level: a null gives the null, but to
    maximum and minimum, where it is the smallest integer."""
    if f not in ("~.", "_.") and INT_NULL in (x, y):
        return INT_NULL
    if f in "+-*":
        v = {"+": x + y, "-": x - y, "*": x * y}[f]
        return dbl2int(float(wrap(v)))
    if f == "~.":
        return y if y >= x else x
    if f == "_.":
        return y if x >= y else x
    if f == "|":
        return int_residue(x, y)
    raise AssertionError(f)


def gequal(x, y):
    if math.isinf(x) or math.isinf(y):
        return x == y
    return 1e-13 * max(abs(x), abs(y)) >= abs(x - y)


def compare(f, x, y, naneq):
    """An order comparison or equality of two numbers; naneq: two nulls are
    equal (the top level, both floats)."""
    same = x == y or (naneq and isnan(x) and isnan(y))
    return int({"<": x < y, ">": x > y, "<=": x < y or same, ">=": x > y or same,
                "=": same, "~=": not same}[f])


def op_compare(f, x, y, tol):
    """A comparison as the operators' kernel takes it."""
    if f in ("=", "~="):
        eq = gequal(x, y) if tol else x == y
        return int(eq if f == "=" else not eq)
    return compare(f, x, y, False)


# ---- binomial ----------------------------------------------------------------


def biochk(a, b):
    """A pair beyond the exact coefficient's reach; a null is none."""
    if INT_NULL in (a, b):
        return False
    if a >= 0 and b >= 0:
        k = min(a, b - a)
    elif a >= 0:
        k = min(a, a - b - 1)
    elif b < 0 and b >= a:
        k = min(-b - 1, abs(a + 1))
    else:
        return False
    return k > 514


def comb(k, n):
    return math.comb(n, k)


def binomial(k, n):
    """k on the left, n on the right, by the sign rules, exactly."""
    if k >= 0 and n >= 0:
        return 0 if n < k else comb(k, n)
    if k >= 0:
        return (-1) ** k * comb(k, k - n - 1)
    if n >= 0 or n < k:
        return 0
    return (-1) ** (n - k) * comb(-n - 1, abs(k + 1))


def is_int_null(v):
    return isinstance(v, int) and v == INT_NULL


def below63(v):
    """Whether a binomial coefficient is an integer: below 2^63 in magnitude."""
    return -TWO63 < v < TWO63


def as_double(v):
    try:
        return float(v)
    except OverflowError:
        return INF if v > 0 else -INF


def stored_binomials(vals):
    """Binomials into one result: integers where all are, else floats (the
    null the float null)."""
    if any(isinstance(v, float) for v in vals):
        return [dbl(v) for v in vals]
    return vals


def binomials(ps):
    """Binomials of integer pairs, as every form gives them: integers, the
    null's the null, where every coefficient is below 2^63 in magnitude;
    else all of them floats (the null's the float null)."""
    if any(biochk(a, b) for a, b in ps):
        raise Refused(RANGE_MSG)
    vals = [INT_NULL if INT_NULL in (a, b) else binomial(a, b) for a, b in ps]
    if all(v == INT_NULL or below63(v) for v in vals):
        return vals
    return [binomial_value(a, b) for a, b in ps]


def binomial_value(k, n):
    """As a double, which the C code computes from the factors (close); a
    null gives the float null."""
    if INT_NULL in (k, n):
        return NAN
    return as_double(binomial(k, n))


# ---- circle ------------------------------------------------------------------


def circle(k, y):
    """k@y for a real y where the result is real (the pools keep to those);
    a null, of the number k or of y, gives the null."""
    y = dbl(y)
    if k == INT_NULL or isnan(y):
        return NAN
    fs = {1: math.sin, 2: math.cos, 3: math.tan, 5: math.sinh, 6: math.cosh, 7: math.tanh,
          -3: math.atan, -5: math.asinh, 0: lambda v: math.sqrt(1 - v * v),
          -1: math.asin, -2: math.acos, 4: lambda v: math.sqrt(1 + v * v),
          -6: math.acosh, -7: math.atanh,
          -4: lambda v: math.copysign(math.sqrt(-1 + v * v), v)}
    if k in (9, -9, -10):
        return y
    if k in (8, -8, -11, -12):
        raise Unmodelled()
    if k == 10:
        return abs(y)
    if k == 11:
        return 0.0
    if isnan(y) or math.isinf(y):
        if k not in (1, 2, 3, 5, 6, 7, -3, -5):
            raise Unmodelled()
        if isnan(y):
            return NAN
        return {1: NAN, 2: NAN, 3: NAN, 5: y, 6: INF, 7: math.copysign(1.0, y),
                -3: math.copysign(math.pi / 2, y), -5: y}[k]
    try:
        return fs[k](y)
    except OverflowError:
        return math.copysign(INF, y) if k == 5 else INF
    except ValueError:  # a complex result: the pools keep out of those
        raise Unmodelled()


# ---- power and logarithm in complex numbers -------------------------------------


def complex_log(x, y):
    """The complex kernel's logarithm of y to the base x (nonzero reals)."""
    if x > 0 and y > 0:
        return 1.0 if x == y else div(clog(y), clog(x))
    lx = cmath.log(x)
    if lx == 0:
        return complex(NAN, NAN)
    return clean(cmath.log(y) / lx)


def real_or_complex(f, x, y):
    """Power or logarithm of real operands through the complex kernel: the
    real function's, but the float null of finite nonzero numbers one of
    which is negative is complex."""
    x, y = dbl(x), dbl(y)
    r = ari(f, x, y)
    if isnan(r) and math.isfinite(x) and math.isfinite(y) and x != 0 and y != 0:
        try:
            return complex_pow(x, y) if f == "*." else complex_log(x, y)
        except OverflowError:
            raise Unmodelled()
    return r


# ---- values and narrowing ---------------------------------------------------------


class Vec:
    """A simple vector: its type ('int' or 'float') and its elements."""

    def __init__(self, kind, items):
        self.kind, self.items = kind, list(items)

    def text(self):
        return " ".join("0nf" if isnan(x) else num_text(x) for x in self.items)


def truths(v):
    return all(x in (0, 1) and not isnan(x) for x in v.items)


def narrow(vals, nulls=False):
    """IntV on a result: complex to float where every imaginary part is 0,
    float to integer where every element is whole and at most 2147483647
    (nulls: a NaN becoming the integer null, of a fold of integers)."""
    if any(isinstance(v, complex) for v in vals):
        if any(complex(v).imag != 0 or isnan(complex(v).imag) for v in vals):
            return vals
        vals = [complex(v).real if isinstance(v, complex) else v for v in vals]
    if all(isinstance(v, int) for v in vals):
        return vals
    fl = [float(v) for v in vals]
    ok = all((isnan(v) and nulls) or (not isnan(v) and abs(v) <= 2147483647 and v == int(v))
             for v in fl)
    if not ok:
        return fl
    return [INT_NULL if isnan(v) else int(v) for v in fl]


# ---- the top level ----------------------------------------------------------------


def pairs(x, y):
    if len(x.items) == 1:
        return [(x.items[0], b) for b in y.items]
    if len(y.items) == 1:
        return [(a, y.items[0]) for a in x.items]
    if len(x.items) != len(y.items):
        raise Refused("length error")
    return list(zip(x.items, y.items))


def top(f, x, y):
    ints = x.kind == "int" and y.kind == "int"
    ps = pairs(x, y)
    if f in LOGIC:
        if not (truths(x) and truths(y)):
            raise Refused("domain error")
        return [int(bool(a) or bool(b)) if f == "&" else int(bool(a) and bool(b)) for a, b in ps]
    if f in COMPARE:
        # an integer against a float is widened: its null is the float null
        naneq = True
        if ints:
            return [compare(f, a, b, False) for a, b in ps]
        return [compare(f, dbl(a), dbl(b), naneq) for a, b in ps]
    if f == "|.":
        if not ints:
            raise Refused(FLOATS_MSG)
        return binomials(ps)
    if f == "@":
        if not circle_codes(x):
            raise Refused("domain error")
        return narrow([circle(a, b) for a, b in ps], nulls=ints)
    if f in ("*.", "%."):
        cplx = any((f == "%." and dbl(b) < 0) or
                   (f == "*." and dbl(a) < 0 and dbl(b) < 1 and not numeric.whole(dbl(b)))
                   for a, b in ps)
        if cplx:
            return narrow([real_or_complex(f, a, b) for a, b in ps])
        return [ari(f, dbl(a), dbl(b)) for a, b in ps]
    if ints and f != "%":
        return [int_ari(f, a, b) for a, b in ps]
    return [ari(f, dbl(a), dbl(b)) for a, b in ps]


def circle_codes(x):
    """The left argument circle takes: integers from _12 to 11, or the null."""
    return x.kind == "int" and all(-12 <= a <= 11 or a == INT_NULL for a in x.items)


def each(f, x, y):
    ps = pairs(x, y)
    return [top(f, Vec(x.kind, [a]), Vec(y.kind, [b]))[0] for a, b in ps]


# ---- the operators' kernel (outer product, and g of the inner product) ----------


def op_checks(f, x, y):
    if f in LOGIC and not (truths(x) and truths(y)):
        raise Refused("domain error")
    if f == "|." and not (x.kind == "int" and y.kind == "int"):
        raise Refused(FLOATS_MSG)
    if f == "@" and not circle_codes(x):
        raise Refused("domain error")


def op_kernel(f, a, b, x, y):
    """f of a (from x) and b (from y) inside the operators: an int, a float
    or a complex number."""
    ints = x.kind == "int" and y.kind == "int"
    tol = x.kind == "float" or y.kind == "float"
    if f in LOGIC:
        return int(bool(a) or bool(b)) if f == "&" else int(bool(a) and bool(b))
    if f in COMPARE:
        return compare(f, a, b, False) if ints else op_compare(f, dbl(a), dbl(b), tol)
    if f == "@":
        return circle(a, b)
    if f in ("*.", "%."):
        return real_or_complex(f, a, b)
    if ints and f in ("~.", "_.", "|"):
        return int_ari(f, a, b)
    return ari(f, dbl(a), dbl(b))


def outer(f, x, y):
    op_checks(f, x, y)
    if f == "|.":
        return binomials([(a, b) for a in x.items for b in y.items])
    ints = x.kind == "int" and y.kind == "int"
    return narrow([op_kernel(f, a, b, x, y) for a in x.items for b in y.items], nulls=ints)


# ---- reduce and scan ------------------------------------------------------------


def is_null(v, kind):
    """A null of a vector of the kind: the float null of floats, the integer
    null of integers (and among the floats of an inner product's join, the
    integer null g made of integers)."""
    return is_int_null(v) or (kind == "float" and isnan(v))


def fold_checks(f, kind, items):
    if f in LOGIC and not all(v in (0, 1) and not isnan(v) for v in items):
        raise Refused("domain error")
    if f == "|." and kind != "int":
        raise Refused(FLOATS_MSG)
    if f in COMPARE + ["~.", "_."] and kind == "complex":
        raise Refused("domain error")
    if f == "@" and len(items) > 1:
        for c in items[:-1]:
            if is_int_null(c):
                continue  # the null's circle function is the null
            if kind == "complex" or isnan(c) or not -12 <= c <= 11 or c != int(c):
                raise Refused("domain error")


def red_step(f, e, acc, tol):
    """One step of a fold on doubles: element e on the left of the value acc."""
    if f in LOGIC:
        return int(bool(e) or bool(acc)) if f == "&" else int(bool(e) and bool(acc))
    if f in COMPARE:
        return op_compare(f, dbl(e), float(acc), tol)
    return ari(f, dbl(e), float(acc))


def complex_step(f, e, acc):
    """Power or logarithm of a real e and a value folded so far that may be
    complex, as the complex kernel takes them: of a real value a null gives
    the float null, of a complex one the complex null, as at the top level."""
    if not isinstance(acc, complex) or acc.imag == 0:
        if isnan(dbl(e)):
            return NAN
        return real_or_complex(f, e, acc.real if isinstance(acc, complex) else acc)
    if isnan(e) or isnan(acc.real):
        if f == "%." and e == 0:
            raise Refused("domain error")  # a logarithm to the base 0
        return complex(NAN, NAN)
    if not math.isfinite(e) or not (math.isfinite(acc.real) and math.isfinite(acc.imag)):
        raise Unmodelled()
    if f == "*.":
        return complex_pow(e, acc)
    if e == 0:
        raise Refused("domain error")
    lx = cmath.log(e)
    return complex(NAN, NAN) if lx == 0 else clean(cmath.log(acc) / lx)


def fold(f, kind, items):
    """The reduction of one vector of a real operand (kind 'int' or 'float')
    before narrowing: an int, a float or a complex number."""
    if f in ("*.", "%.", "@"):
        acc = dbl(items[-1])
        for e in reversed(items[:-1]):
            if is_int_null(e):
                # the null from where it stands: the complex null where the
                # value so far is complex
                return complex(NAN, NAN) if isinstance(acc, complex) and acc.imag != 0 else NAN
            acc = circle(int(e), acc) if f == "@" else complex_step(f, e, acc)
        return acc
    if kind == "int":
        if f in ("~.", "_.", "|"):
            rest = [v for v in items if v != INT_NULL] if f != "|" else items
            if not rest:
                return INT_NULL
            acc = rest[-1]
            for e in reversed(rest[:-1]):
                acc = int_ari(f, e, acc)
            return acc
        if f in COMPARE:
            acc = items[-1]
            for e in reversed(items[:-1]):
                acc = compare(f, e, acc, False)
            return dbl(acc)  # a lone null is the null, a float here
        if f == "|.":
            # exactly: an integer, or a float beyond 2^63 that is not folded on
            n = items[-1]
            for k in reversed(items[:-1]):
                if isinstance(n, float):
                    raise Refused(RUNNING_MSG)
                if INT_NULL in (k, n):
                    return INT_NULL
                if biochk(k, n):
                    raise Refused(RANGE_MSG)
                n = binomial(k, n)
                n = n if below63(n) else as_double(n)
            return n
    skip = f in ("+", "*", "~.", "_.")
    vals = [v for v in items if not (skip and is_null(v, kind))]
    if not vals:
        return NAN
    acc = dbl(vals[-1])
    for e in reversed(vals[:-1]):
        acc = red_step(f, e, acc, kind == "float")
    return acc


def int_nulls(kind, *vectors):
    """Whether a NaN of the folds stands for the integer null, and narrows
    with the integers: of a fold of integers that holds the null (a NaN of
    integers without one, infinities folded, stays the float null)."""
    return kind == "int" and any(a == INT_NULL for v in vectors for a in v)


def reduce_vectors(f, kind, vectors):
    """Reduce of the vectors of one operand: the results narrowed as one."""
    for v in vectors:
        fold_checks(f, kind, v)
    if f == "|.":
        return stored_binomials([fold(f, kind, v) for v in vectors])
    return narrow([fold(f, kind, v) for v in vectors], nulls=int_nulls(kind, *vectors))


def scan_vector(f, kind, items):
    """The scan of one vector, before narrowing: sum, product, maximum and
    minimum run from the left, the nulls skipped; the rest folds every
    prefix afresh."""
    if f not in ("+", "*", "~.", "_."):
        return [fold(f, kind, items[:k + 1]) for k in range(len(items))]
    exact = kind == "int" and f in ("~.", "_.")
    out, run = [], None
    for e in items:
        if not is_null(e, kind):
            if run is None:
                run = e if exact else float(e)
            elif exact:
                run = int_ari(f, run, e)
            elif f in ("~.", "_."):
                run = e if (e >= run if f == "~." else e <= run) else run
            else:
                run = ari(f, run, float(e))
        out.append((INT_NULL if exact else NAN) if run is None else run)
    return out


def scan_vectors(f, kind, vectors, one=False):
    """The scans of the vectors of one operand, narrowed as one; one: the
    operand is a single element, which scan gives back as it is."""
    for v in vectors:
        fold_checks(f, kind, v)
    if one:
        return list(vectors[0])
    flat = [e for v in vectors for e in scan_vector(f, kind, v)]
    if f == "|.":
        return stored_binomials(flat)
    return flat if f in LOGIC else narrow(flat, nulls=int_nulls(kind, *vectors))


# ---- the inner product -----------------------------------------------------------


def inner(f, g, x, y):
    """Reduce by f of the join made by g as the outer product makes it."""
    op_checks(g, x, y)
    ps = pairs(x, y)
    int_operands = x.kind == "int" and y.kind == "int"
    if g == "|.":
        t = binomials(ps)
        kind = "float" if any(isinstance(v, float) for v in t) else "int"
    else:
        t = [op_kernel(g, a, b, x, y) for a, b in ps]
        ints = int_operands and (g in COMPARE or g in ("~.", "_.", "|"))
        kind = "int" if ints else "float"
    if any(isinstance(v, complex) for v in t):
        if any(complex(v).imag != 0 for v in t):
            if f == "|.":
                raise Refused(COMPLEX_MSG)
            if f in LOGIC + COMPARE + ["~.", "_."] or (f == "@" and len(t) > 1):
                raise Refused("domain error")
            raise Unmodelled()
        t = [complex(v).real for v in t]
    # g's float null of integers is their null: binomial and circle take it
    # so, and power, logarithm and circle give the null from where it stands
    nulls = int_operands and int_nulls("int", x.items, y.items)
    if kind == "float" and nulls and f in ("|.", "@", "*.", "%."):
        t = [INT_NULL if isnan(v) else v for v in t]
    if kind == "float" and f == "|." and \
            all(is_int_null(v) or (not isnan(v) and abs(v) <= 2147483647 and v == int(v))
                for v in t):
        t, kind = [int(v) for v in t], "int"
    fold_checks(f, kind, t)
    r = fold(f, kind, t)
    if f == "|.":
        return stored_binomials([r])
    return narrow([r], nulls=nulls or int_nulls(kind, t))


# ---- the monadic functions ---------------------------------------------------------


def mon_kernel(f, x):
    """The monadic function f ("m" and its symbol) of one double."""
    s = f[1:]
    if isnan(x):
        return NAN  # a null gives the null
    if s == "+":
        return x
    if s == "-":
        return -x
    if s == "*":
        return 1.0 if x > 0 else -1.0 if x < 0 else 0.0
    if s == "%":
        return div(1.0, x)
    if s == "~.":
        return x if not math.isfinite(x) else float(math.ceil(x))
    if s == "_.":
        return floor(x)
    if s == "*.":
        try:
            return math.exp(x)
        except OverflowError:
            return INF
    if s == "%.":
        return clog(x)
    if s == "|":
        return abs(x)
    if s == "|.":
        return INF if x > 170 else float(math.factorial(int(x)))
    if s == "@":
        return math.pi * x
    raise AssertionError(f)


# The monadic functions whose results are floats: of integer nulls alone,
# the float null.
FLOAT_MONADIC = ("%", "*.", "%.", "@")


def monadic(f, v):
    """f of a vector at the top level: every element widened to a double,
    the result narrowed, an integer operand's nulls with the integers but
    where they are all it holds and the function's results are floats."""
    s = f[1:]
    if s == "|." and v.kind == "float":
        raise Refused("domain error")
    for x in v.items:
        if s in ("%", "%.") and x == 0:
            raise Refused("domain error")
        if s == "%." and dbl(x) < 0:
            raise Unmodelled()  # a complex logarithm
        if s == "|." and x < 0 and x != INT_NULL:
            raise Refused("domain error")
    nulls_alone = all(x == INT_NULL for x in v.items) and s in FLOAT_MONADIC
    ints = v.kind == "int" and not nulls_alone
    return narrow([mon_kernel(f, dbl(x)) for x in v.items], nulls=ints)


# ---- where an integer becomes a float ------------------------------------------------


def widened(*vecs):
    """The items of vectors joined into one: all widened to doubles where
    one of them is a float vector."""
    items = [a for v in vecs for a in v.items]
    if any(v.kind == "float" for v in vecs):
        return [dbl(a) for a in items]
    return items


def group_sums(keys, vals):
    """SUM of each group (in order of first appearance) as +/ gives it: the
    nulls skipped, from the right end in doubles, narrowed one by one; then
    the groups' results joined into one column, widened where one is a float."""
    order = list(dict.fromkeys(keys))
    sums = []
    for k in order:
        rest = [v for g, v in zip(keys, vals) if g == k and v != INT_NULL]
        if not rest:
            sums.append(INT_NULL)
            continue
        acc = float(rest[-1])
        for v in reversed(rest[:-1]):
            acc = float(v) + acc
        sums.append(narrow([acc])[0])
    if any(isinstance(s, float) for s in sums):
        return [dbl(s) for s in sums]
    return sums


# ---- cases --------------------------------------------------------------------

INTS = [0, 1, 1, 2, 3, 5, -1, -7, 12, 3000000000, 2147483647, 2**53 + 1, 2**62 + 1,
        -(2**62) - 3, INT_MAX - 4, INT_MAX, -INT_MAX, INT_NULL, INT_NULL]
FLOATS = [0.0, 1.0, 2.5, -0.5, 1.5, 0.1, 0.30000000000000004, 0.3, 1e300, -1e300, 3.0, -2.0,
          NAN, NAN, INF, -INF, 9.2e18, 4.6e18, 1e-300, 2147483648.0, 1.00000000000001]
# Pools of the functions that take less.
TRUTHS_I, TRUTHS_F = [0, 1], [0.0, 1.0]
BINOMIAL_K = [0, 1, 2, 3, 5, -1, -2, -3, 34, 33, 600, INT_NULL]
BINOMIAL_N = [0, 1, 5, 10, 68, 66, 2000, -1, -3, -5, 2**62 + 1, INT_NULL, INT_MAX, -INT_MAX]
CIRCLE_REAL = {1: "any", 2: "any", 3: "any", 5: "any", 6: "any", 7: "any", 9: "any",
               10: "any", 11: "any", -3: "any", -5: "any", 0: "unit", -1: "unit",
               -2: "unit", 4: "finite", -6: "big", -7: "open", -4: "big"}
CIRCLE_Y = {"any": [0.0, 0.5, -0.5, 1.0, 2.5, -3.0, NAN, INF, -INF, 1e300, 4.6e18],
            "unit": [0.0, 0.5, -0.5, 1.0, -1.0, 0.25],
            "finite": [0.0, 0.5, -3.0, 1e10, 2.5],
            "big": [1.0, 2.5, 10.0, 1e10],
            "open": [0.0, 0.5, -0.5, 0.25]}
POWER_X = [0, 1, 2, 3, 10, 0.5, 2.5, 0.0, -2.0, -8.0, -0.5, NAN, INF, -INF, 4.6e18, 1e300,
           INT_NULL]
POWER_Y = [0, 1, 2, -1, 0.5, -0.5, 3, 1.5, 30, NAN, INF, -INF, 2.5, 0.0, INT_NULL]
LOG_X = [2, 10, 0.5, 3, 2.5, 0.0, NAN, INF, -2.0, -8.0, 0.25, 100, 1e300, 4.6e18, INT_NULL]
LOG_Y = [1, 2, 8, 10, 0.5, 3, 2.5, 0.0, NAN, INF, -2.0, -8.0, 100.0, 1e300, INT_NULL]
# Integers as the circle functions' arguments, the codes whose results for
# them are real.
CIRCLE_INTS = [0, 1, 2, 3, 7, INT_NULL]
CIRCLE_ANY = [k for k, v in CIRCLE_REAL.items() if v == "any"]


def pick_vec(r, pool, n, kind=None):
    """A vector of n items from a pool: an integer vector when every item
    drawn is an integer (or kind says so), else a float one."""
    items = [r.choice(pool) for _ in range(n)]
    if kind == "float" or (kind is None and any(isinstance(v, float) for v in items)):
        return Vec("float", [dbl(v) for v in items])  # as the literal widens it
    return Vec("int", [int(v) for v in items])


def operands(r, f, n):
    """Two vectors of n items for f."""
    if f in LOGIC:
        kind = r.choice(["int", "float"])
        pool = TRUTHS_I if kind == "int" else TRUTHS_F
        x, y = pick_vec(r, pool, n, kind), pick_vec(r, pool, n, kind)
        if r.random() < 0.1:
            x.items[r.randrange(n)] = 2 if kind == "int" else 0.5
        return x, y
    if f == "|.":
        x = Vec("int", [r.choice(BINOMIAL_K) for _ in range(n)])
        y = Vec("int", [r.choice(BINOMIAL_N) for _ in range(n)])
        # big right arguments with small left ones only
        y.items = [b if abs(b) < 10**6 or k in (0, 1, 2, INT_NULL) or b == INT_NULL else 10
                   for k, b in zip(x.items, y.items)]
        x.items = [k if k != 600 or r.random() < 0.3 else 3 for k in x.items]
        if r.random() < 0.1:
            x = Vec("float", [dbl(v) for v in x.items])
        return x, y
    if f == "@":
        if r.random() < 0.3:  # integers, the null among them, on either side
            codes = [r.choice(CIRCLE_ANY + [INT_NULL]) for _ in range(n)]
            return Vec("int", codes), Vec("int", [r.choice(CIRCLE_INTS) for _ in range(n)])
        codes = [r.choice(list(CIRCLE_REAL)) for _ in range(n)]
        return Vec("int", codes), Vec("float", [r.choice(CIRCLE_Y[CIRCLE_REAL[c]]) for c in codes])
    if f == "*.":
        return pick_vec(r, POWER_X, n), pick_vec(r, POWER_Y, n)
    if f == "%.":
        return pick_vec(r, LOG_X, n), pick_vec(r, LOG_Y, n)
    kind = lambda: "int" if r.random() < 0.5 else "float"  # noqa: E731
    x = pick_vec(r, INTS if kind() == "int" else FLOATS, n)
    y = pick_vec(r, INTS if kind() == "int" else FLOATS, n)
    return x, y


def fold_operand(r, f, n):
    """One vector of n items to reduce or scan by f."""
    if f == "@":
        # codes with real results on the left, any argument last; of a
        # float vector the whole items count as codes
        items = [r.choice([1, 2, 9, 10, 11, -3, -5, INT_NULL]) for _ in range(n - 1)]
        items.append(r.choice(CIRCLE_Y["any"] + CIRCLE_INTS))
        if r.random() < 0.1 and n > 1:
            items[0] = r.choice([2.5, 12, -13])
        if all(isinstance(v, int) or (math.isfinite(v) and v.is_integer() and abs(v) < 2**53)
               for v in items) and r.random() < 0.5:
            return Vec("int", [int(v) for v in items])
        return Vec("float", [dbl(v) for v in items])
    x, _ = operands(r, f, n)
    return x


class Case:
    def __init__(self, fn, form, text, want):
        self.fn, self.form, self.text, self.want = fn, form, text, want


def want(compute):
    try:
        return compute()
    except Refused as e:
        return e


MON_INTS = [0, 1, 2, 3, 5, -1, -7, 12, 3000000000, 2147483647, 2**53 + 1, INT_MAX, -INT_MAX,
            INT_NULL, INT_NULL]
MON_FLOATS = [0.0, 1.0, 2.5, -0.5, 1.5, 0.1, 1e300, -1e300, 3.0, -2.0, NAN, NAN, INF, -INF,
              4.6e18, 2147483648.0]
MON_POOLS = {
    "m%.": ([1, 2, 3, 10, 3000000000, INT_MAX, INT_NULL, INT_NULL, 0],
            [0.5, 2.5, 1e300, 1e-300, INF, NAN, 1.0]),
    "m|.": ([0, 1, 2, 3, 5, 10, 20, 25, 170, 171, 200, INT_NULL, INT_NULL, -1], [2.0, 0.5]),
    "m*.": ([0, 1, 2, -1, 10, 700, 710, -800, INT_NULL, INT_NULL],
            [0.5, -0.5, 1e300, -1e300, NAN, INF, -INF, 0.0]),
}


def mon_operand(r, f, n):
    ints, floats = MON_POOLS.get(f, (MON_INTS, MON_FLOATS))
    if r.random() < 0.6:
        return Vec("int", [r.choice(ints) for _ in range(n)])
    return pick_vec(r, floats + ints, n, "float")


def widen_operands(r, n):
    """An integer vector, nulls among its items, and a float one of n items,
    on either side."""
    x = Vec("int", [r.choice(INTS) for _ in range(n)])
    y = pick_vec(r, FLOATS, n, "float")
    if r.random() < 0.2:  # two integer vectors stay integers
        y = Vec("int", [r.choice(INTS) for _ in range(n)])
    return (x, y) if r.random() < 0.5 else (y, x)


SUM_VALUES = [1, 2, 5, -7, 3000000000, 50000000000000000, INT_NULL, INT_NULL, INT_NULL]


def widen_case(r, form, n):
    x, y = widen_operands(r, n)
    X, Y = x.text(), y.text()
    if form == "cat":
        return Case(",", form, f"({X}),{Y}", want(lambda: widened(x, y)))
    if form == "laminate":
        return Case(",", form, f"({X}),[0.5]{Y}", want(lambda: widened(x, y)))
    if form == "raze":
        return Case(",", form, f",.({X};{Y})", want(lambda: widened(x, y)))
    if form == "assign":
        i = r.randrange(n)
        e = Vec(y.kind, y.items[:1])
        w = widened(x, e)
        w[i] = w[n]
        return Case(",", form, f"v<-,{X};v[{i + 1}]<-{e.text()};v", w[:n])
    keys = [r.choice("abc") for _ in range(n)]
    vals = [r.choice(SUM_VALUES) for _ in range(n)]
    g = "".join("`" + k for k in keys)
    text = (f"w<-([] g<-,{g}; v<-,{Vec('int', vals).text()}); "
            "(value do 'EXEC s<-SUM v BY g FROM w').s")
    return Case(",", form, text, group_sums(keys, vals))


def without_int_nulls(v):
    """The vector with its integer nulls replaced: a fold form's operands
    where the integer null is left out."""
    if v.kind == "int":
        v.items = [-INT_MAX if a == INT_NULL else a for a in v.items]
    return v


def make_case(r, f, form, fold_nulls=True):
    n = r.randint(1, 4)
    strip = (lambda v: v) if fold_nulls or form not in FOLD_FORMS else without_int_nulls
    try:
        if form in MONADIC_FORMS:
            x = mon_operand(r, f, n)
            if form == "mtop":
                return Case(f, form, f"{f[1:]}{x.text()}", want(lambda: monadic(f, x)))
            y = mon_operand(r, f, r.randint(1, 4))
            return Case(f, form, f"{f[1:]}\"({x.text()};{y.text()})",
                        want(lambda: monadic(f, x) + monadic(f, y)))
        if form in WIDEN_FORMS:
            return widen_case(r, form, n)
        if form in ("top", "each", "outer"):
            x, y = operands(r, f, n)
            if form == "outer":
                x.items = x.items[:r.randint(1, n)]
            X, Y = x.text(), y.text()
            if form == "top":
                return Case(f, form, f"({X}){f} {Y}", want(lambda: top(f, x, y)))
            if form == "each":
                return Case(f, form, f"(,{X}){f}\" ,{Y}", want(lambda: each(f, x, y)))
            return Case(f, form, f"({X}).:{f} {Y}", want(lambda: outer(f, x, y)))
        if form in ("reduce", "scan"):
            v = strip(fold_operand(r, f, n))
            if form == "reduce":
                return Case(f, form, f"{f}/{v.text()}",
                            want(lambda: reduce_vectors(f, v.kind, [v.items])))
            return Case(f, form, f"{f}\\{v.text()}",
                        want(lambda: scan_vectors(f, v.kind, [v.items], one=n == 1)))
        if form in ("reduce1", "scan1"):
            # a 2-row matrix of two vectors of one type, along either axis
            a = strip(fold_operand(r, f, n))
            b = strip(fold_operand(r, f, n))
            while b.kind != a.kind:
                b = strip(fold_operand(r, f, n))
            first = r.random() < 0.5
            op = ("/" if form == "reduce1" else "\\") + ("." if first else "")
            text = f"{f}{op}2 {n}#{a.text()} {b.text()}"
            cols = [list(p) for p in zip(a.items, b.items)]
            if form == "reduce1":
                vectors = cols if first else [a.items, b.items]
                return Case(f, form, text, want(lambda: reduce_vectors(f, a.kind, vectors)))
            if first:
                def by_rows():  # scanned column by column, printed row by row
                    s = scan_vectors(f, a.kind, cols)
                    return [s[2 * j + i] for i in range(2) for j in range(n)]
                return Case(f, form, text, want(by_rows))
            return Case(f, form, text, want(lambda: scan_vectors(f, a.kind, [a.items, b.items])))
        g = r.choice(LOGIC + COMPARE + ARITH)
        x, y = operands(r, g, n)
        x, y = strip(x), strip(y)
        if r.random() < 0.3:
            y.items = y.items[:1]  # a single right operand, extended
        return Case(f + ":" + g, form, f"({x.text()}){f}:{g} {y.text()}",
                    want(lambda: inner(f, g, x, y)))
    except (Unmodelled, OverflowError):  # an infinite complex number the model leaves out
        return None


# ---- comparing ------------------------------------------------------------------


def same(got, w, close, cx):
    """A printed value (parse_value) against the model's; cx: the model's
    value holds complex numbers, among which a real one prints as they do."""
    if isinstance(got, tuple) and got[2] is None:
        # 0nj, 0wj or _0wj: a null or an infinity among complex numbers
        if not cx:
            return False
        re = complex(w).real
        return (isnan(got[1]) and (isnan(re) or isnan(complex(w).imag))) or re == got[1]
    if isinstance(w, complex) or isinstance(got, tuple):
        if not close:
            return numeric.same_complex(got, complex(w))
        # folds of complex numbers: each part within 1e-9 of the larger
        re, im = (got[1], got[2]) if isinstance(got, tuple) else (got, 0.0)
        scale = max(abs(w.real), abs(w.imag)) if isinstance(w, complex) else abs(w)
        w = complex(w)
        return all(math.isfinite(g) and abs(g - v) <= 1e-9 * scale
                   for g, v in ((re, w.real), (im, w.imag)))
    if isnan(w) or isnan(got):
        return isnan(w) and isnan(got) and isinstance(w, float) == isinstance(got, float)
    if math.isinf(w) or math.isinf(got):
        return got == w
    if got == w:
        return isinstance(w, float) or isinstance(got, int) or abs(w) < 2**53
    return close and abs(got - w) <= 1e-12 * abs(w)


def matches(case, tokens):
    w = case.want
    if isinstance(w, Refused):
        return len(tokens) == 1 and tokens[0] == "Error: " + str(w)
    if len(tokens) != len(w) or any(t.startswith("Error") for t in tokens):
        return False
    close = any(f in case.fn.lstrip("m").split(":") for f in ("@", "|.", "*.", "%."))
    cx = any(isinstance(v, complex) for v in w)
    for tok, wv in zip(tokens, w):
        try:
            got = parse_value(tok)
        except ValueError:
            return False
        if not same(got, wv, close, cx):
            return False
    return True


def run(zem, count, seed, fns, forms, fold_nulls=True):
    """count cases of the functions fns in those of forms they take; with
    fold_nulls false the operands of reduce, scan and the inner product hold
    no integer null."""
    r = random.Random(seed)
    cases = []
    while len(cases) < count:
        f = r.choice(fns)
        fits = [x for x in forms if x in forms_of(f)]
        if not fits:
            continue
        c = make_case(r, f, r.choice(fits), fold_nulls)
        if c is not None:
            cases.append(c)
    got = numeric.outputs(zem, cases)
    bad = [(c, got.get(k, [])) for k, c in enumerate(cases) if not matches(c, got.get(k, []))]
    return cases, bad


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("zem")
    ap.add_argument("count", nargs="?", type=int, default=4000)
    ap.add_argument("seed", nargs="?", type=int, default=1)
    ap.add_argument("--fn", choices=FNS, action="append")
    ap.add_argument("--form", choices=FORMS, action="append")
    ap.add_argument("--show", type=int, default=5)
    ap.add_argument("--no-fold-nulls", action="store_true",
                    help="no integer null in the operands of reduce, scan and inner product")
    a = ap.parse_args()
    cases, bad = run(a.zem, a.count, a.seed, a.fn or FNS, a.form or FORMS, not a.no_fold_nulls)
    folds = sum(1 for c, _ in bad if c.form in FOLD_FORMS)
    print(f"{len(cases)} cases, {len(bad)} wrong ({folds} of them in reduce, scan or inner "
          f"product, {len(bad) - folds} in the other forms)")
    for (fn, form), n in sorted(Counter((c.fn.split(':')[0], c.form) for c, _ in bad).items()):
        print(f"  {fn:3} {form:8} {n}")
    for c, tokens in bad[:a.show]:
        print(f"{c.fn} {c.form}: {c.text}\n  want {c.want}\n  got  {tokens}")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
