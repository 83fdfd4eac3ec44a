#!/usr/bin/env python3
"""Every scalar function in every form (top level, each, outer and inner
product, reduce and scan along either axis; the monadic ones at the top
level and under each) and every place an integer becomes a float
(catenation, lamination, raze, indexed assignment, a query's SUM by groups)
against the model of the manual's rules (tests/diff/scalarforms.py holds
it), over operands holding float and integer nulls, infinities and integers
near 2^63, in the operands of every form: a run of the random differential
with fixed seeds, one per group of functions, so that each group gets its
share of cases."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "diff"))
import scalarforms  # noqa: E402
from tally import Tally  # noqa: E402

GROUPS = [
    ("logic and comparisons", scalarforms.LOGIC + scalarforms.COMPARE),
    ("arithmetic", ["+", "-", "*", "%", "~.", "_.", "|"]),
    ("power, logarithm, binomial and circle", ["*.", "%.", "|.", "@"]),
    ("monadic functions", scalarforms.MONADIC),
    ("an integer becoming a float", scalarforms.WIDEN),
]
FOLD_NULLS = True


def main():
    zem = sys.argv[1]
    tally = Tally()
    for seed, (name, fns) in enumerate(GROUPS, start=58):
        cases, bad = scalarforms.run(zem, 3000, seed, fns, scalarforms.FORMS, FOLD_NULLS)
        for case, tokens in bad[:10]:
            tally.fail(f"{case.fn} {case.form}: {case.text}", f"want {case.want}, got {tokens}")
        tally.check(f"{name}: {len(cases)} cases", not bad, f"{len(bad)} wrong")
    tally.finish()


if __name__ == "__main__":
    main()
