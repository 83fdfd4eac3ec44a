#!/usr/bin/env python3
"""Numbers of the scalar functions and the operators against Python's own
arithmetic (tests/diff/numeric.py holds the models): a table of cases for
each rule, in the forms it applies to (top level, reduce, scan, outer and
inner product, each, a defined function's body, a query), then a run of the
random numeric differential with a fixed seed.

- A real 0 to a real power is the real power in every form (0*.0 is 1,
  0*._1 infinite), also beside a pair that needs complex arithmetic;
  complex operands keep 0 to any power 0.
- A complex quotient beyond the range has an infinite part, and keeps its
  finite one; never a float null.
- Maximum and minimum of integers are one of the integers, exactly.
- A residue of integers is exact, the inner product's too; the integer null
  gives the null."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "diff"))
import numeric  # noqa: E402
from numeric import Case, INF, INT_MAX, INT_NULL, complex_pow, exact_quotient, outer  # noqa: E402
from numeric import real_pow, residue  # noqa: E402
from tally import Tally  # noqa: E402

BIG = 9007199254740993  # 2^53 + 1: no double holds it
BIG3 = 9007199254740995


def power_cases():
    p = real_pow
    rows = [
        ("top", "0*.0", [p(0, 0)]),
        ("top", "0 0 0*.0 2 _1", [p(0, 0), p(0, 2), p(0, -1)]),
        # a pair that needs complex arithmetic leaves the others real
        ("top", "0 _8*.0 0.5", [p(0, 0), complex_pow(-8, 0.5)]),
        ("outer", "0 _8.:*.0 0.5", [p(0, 0), p(0, 0.5), complex_pow(-8, 0), complex_pow(-8, 0.5)]),
        ("outer", "0.:*.0", [p(0, 0)]),
        ("outer", "0 2.:*.0 1", outer(p, [0, 2], [0, 1])),
        ("outer", "0.:*._1 0.5 0", outer(p, [0], [-1, 0.5, 0])),
        ("reduce", "*./0 0", [p(0, 0)]),
        ("reduce", "*./2 0 0", [p(2, p(0, 0))]),
        ("reduce", "*./.2 2#0 0 0 3", [p(0, 0), p(0, 3)]),
        ("scan", "*.\\0 0 0", [0, p(0, 0), p(0, p(0, 0))]),
        ("inner", "(2 2#0 1 2 3)+:*.2 2#0 1 0 1",
         [p(0, 0) + p(1, 0), p(0, 1) + p(1, 1), p(2, 0) + p(3, 0), p(2, 1) + p(3, 1)]),
        ("inner", "0 0+:*.0 _1", [p(0, 0) + p(0, -1)]),
        # a polynomial 3+2x+x*x at 0 1 2 through an outer product of powers
        ("inner", "(0 1 2.:*.0 1 2)+:*3 2 1", [3 + 2 * x + x * x for x in (0, 1, 2)]),
        ("each", "0 0*.\"0 _1", [p(0, 0), p(0, -1)]),
        ("function", "0 fpow 0", [p(0, 0)]),
        ("function", "fpowr 0 0", [p(0, 0)]),
        ("function", "0 fpowo 0 _1", [p(0, 0), p(0, -1)]),
        # complex operands keep the complex rule
        ("top", "0j0 1j1*.0", [complex_pow(0, 0), complex_pow(1 + 1j, 0)]),
        ("outer", "0j0 1j1.:*.0", [complex_pow(0, 0), complex_pow(1 + 1j, 0)]),
        ("inner", "0j0 1j1+:*.0 0", [complex_pow(0, 0) + complex_pow(1 + 1j, 0)]),
    ]
    return [Case("power", f, t, want, "close") for f, t, want in rows]


def quotient_cases():
    q = exact_quotient
    x, y = complex(1e200, 1e200), complex(1e-200, 0)
    rows = [
        ("top", "1e200j1e200%1e_200", [q(x, y)]),
        ("top", "1j1e200%1e_200", [q(complex(1, 1e200), y)]),
        ("top", "0j1e200%1e_200", [q(complex(0, 1e200), y)]),
        ("top", "1e200%0j1e_200", [q(complex(1e200, 0), complex(0, 1e-200))]),
        ("top", "_1e200j1e200%_1e_200", [q(complex(-1e200, 1e200), -y)]),
        ("top", "3j4%0j2", [q(complex(3, 4), complex(0, 2))]),
        ("reduce", "%/1e200j1e200 1e_200", [q(x, y)]),
        ("outer", "1e200j1e200 1j1e200.:%1e_200", [q(x, y), q(complex(1, 1e200), y)]),
        ("inner", "(,1j1e200)+:%,1e_200", [q(complex(1, 1e200), y)]),
        ("each", "1e200j1e200 1j1e200%\"1e_200", [q(x, y), q(complex(1, 1e200), y)]),
        ("function", "1j1e200 fquo 1e_200", [q(complex(1, 1e200), y)]),
        ("function", "1e200j1e200 fquoo 1e_200 1", [q(x, y), q(x, 1)]),
    ]
    return [Case("quotient", f, t, want, "quotient") for f, t, want in rows]


def extreme_cases():
    rows = [
        ("reduce", f"~./{BIG} 5", [max(BIG, 5)]),
        ("reduce", f"_./{BIG} {BIG3}", [min(BIG, BIG3)]),
        ("reduce", f"~./.2 2#{BIG} 5 {BIG3} 3", [max(BIG, BIG3), max(5, 3)]),
        ("reduce", "_./0n 5", [5]),  # the null skipped
        ("reduce", "~./_9223372036854775807 0n", [max(-INT_MAX, INT_NULL)]),
        ("reduce", f":~./{BIG} 5", [1]),  # an integer, not a float
        ("scan", f"~.\\{BIG} 5 {BIG3}", [BIG, BIG, BIG3]),
        ("scan", f"_.\\{BIG3} {BIG} 5", [BIG3, BIG, 5]),
        ("outer", f"{BIG} 5.:~.{BIG3} 3", outer(max, [BIG, 5], [BIG3, 3])),
        ("outer", f"{BIG} 5.:_.{BIG3} 3", outer(min, [BIG, 5], [BIG3, 3])),
        ("inner", f"{BIG} 5~.:_.{BIG3} 3", [max(min(BIG, BIG3), min(5, 3))]),
        ("inner", f"{BIG} 5_.:~.{BIG3} 3", [min(max(BIG, BIG3), max(5, 3))]),
        ("each", f"~./\"({BIG} 5;1 2)", [BIG, 2]),
        ("function", f"{BIG} fmax 5", [BIG]),
        ("function", f"fmaxr {BIG} 5", [BIG]),
        ("function", f"{BIG} 5 fmini {BIG3} 3", [min(max(BIG, BIG3), max(5, 3))]),
        ("query", f"w<-([] g<-`a`a`b; k<-{BIG} 5 {BIG3}); "
                  "(value do 'EXEC hi<-MAX k,lo<-MIN k BY g FROM w').hi", [BIG, BIG3]),
        ("query", "(value do 'EXEC hi<-MAX k,lo<-MIN k BY g FROM w').lo", [5, BIG3]),
    ]
    return [Case("extreme", f, t, want, "exact") for f, t, want in rows]


def residue_cases():
    r = residue
    rows = [
        ("top", f"7|{BIG}", [r(7, BIG)]),
        ("inner", f"7+:|{BIG}", [r(7, BIG)]),
        ("inner", "(,_9007199254740994)+:|,9223372036854775803",
         [r(-9007199254740994, 9223372036854775803)]),
        ("inner", f"{BIG3} 1~.:|{BIG} 7", [max(r(BIG3, BIG), r(1, 7))]),
        ("inner", f"(2 2#7 {BIG3} 3 5)+:|2 1#{BIG} 11",
         [r(7, BIG) + r(BIG3, 11), r(3, BIG) + r(5, 11)]),
        ("outer", f"{BIG3} 7.:|{BIG}", [r(BIG3, BIG), r(7, BIG)]),
        ("reduce", f"|/{BIG3} {BIG}", [r(BIG3, BIG)]),
        ("reduce", f":|/{BIG3} {BIG}", [1]),  # an integer, not a float
        ("scan", f"|\\{BIG3} {BIG} 7", [BIG3, r(BIG3, BIG), r(BIG3, r(BIG, 7))]),
        ("each", f"7 {BIG3}|\"{BIG}", [r(7, BIG), r(BIG3, BIG)]),
        ("function", f"7 fres {BIG}", [r(7, BIG)]),
        ("function", f"fresr {BIG3} {BIG}", [r(BIG3, BIG)]),
        ("function", f"(,7) fresi ,{BIG}", [r(7, BIG)]),
        # the integer null, on either side, gives the null
        ("top", f"7 0n 0|0n {BIG} 0n", [r(7, INT_NULL), r(INT_NULL, BIG), r(0, INT_NULL)]),
        ("outer", "0n 3.:|0n 7", outer(r, [INT_NULL, 3], [INT_NULL, 7])),
        ("each", "7 0n|\"0n 7", [r(7, INT_NULL), r(INT_NULL, 7)]),
        ("function", "0 fres 0n", [r(0, INT_NULL)]),
    ]
    return [Case("residue", f, t, want, "exact") for f, t, want in rows]


def main():
    zem = sys.argv[1]
    tally = Tally()
    cases = power_cases() + quotient_cases() + extreme_cases() + residue_cases()
    got = numeric.outputs(zem, cases)
    for k, case in enumerate(cases):
        tokens = got.get(k, [])
        tally.check(f"{case.kind} {case.form}: {case.text}", numeric.matches(case, tokens),
                    f"want {case.expected}, got {tokens}")
    total, bad = numeric.run(zem, 8000, 52, list(numeric.KINDS))
    for case, tokens in bad[:10]:
        tally.fail(f"random {case.kind} {case.form}: {case.text}",
                   f"want {case.expected}, got {tokens}")
    tally.check(f"random differential of {total} cases", not bad, f"{len(bad)} wrong")
    tally.finish()


if __name__ == "__main__":
    main()
