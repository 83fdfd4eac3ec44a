#!/usr/bin/env python3
"""Binomial in reduce, scan and the inner product against Python's exact
math.comb: every k|.n whose coefficient is below 2^63 in magnitude, for k
from 0 to 33 and n from _34 to 66, and the edge k=2 with n near 2^32, is
that integer exactly, in each form: reduce along either axis, scan along
either axis, binomial as g of an inner product and as its f. Pairs whose
coefficient is 2^63 or more give the float nearest to it."""
import math
import os
import subprocess
import sys
import tempfile

from tally import Tally

TWO63 = 2**63
MARK = "@@"


def exact(k, n):
    """k|.n by the sign rules of the extended coefficient."""
    if k >= 0 and n >= 0:
        return 0 if n < k else math.comb(n, k)
    if k >= 0:
        return (-1) ** k * math.comb(k - n - 1, k)
    if n >= 0 or n < k:
        return 0
    return (-1) ** (n - k) * math.comb(-n - 1, -(k + 1))


def text(v):
    return ("_" if v < 0 else "") + str(abs(v))


# Each form of k|.n as a Zem expression of one element.
FORMS = {
    "reduce": "|./{k} {n}",
    "reduce, first axis": "|./.2 1#{k} {n}",
    "reduce, last axis": "|./1 2#{k} {n}",
    "scan": "(|.\\{k} {n})[2]",
    "scan, first axis": "(|.\\.2 1#{k} {n})[2;1]",
    "inner product, as g": "{k} ~.:|. {n}",
    "inner product, as f": "{k} {n} |.:~. {k} {n}",
}


def pairs():
    """(k, n) of the coefficients below 2^63, and a few beyond."""
    below = [(k, n) for k in range(34) for n in range(-34, 67) if abs(exact(k, n)) < TWO63]
    below += [(2, n) for n in range(2**32 - 40, 2**32 + 1)]
    beyond = [(2, 2**32 + 1), (2, 2**32 + 7), (34, 68), (33, 70), (30, -40), (2, -(2**32) - 1)]
    assert all(abs(exact(k, n)) >= TWO63 for k, n in beyond)
    return below, beyond


def number(token):
    t = token.replace("_", "-")
    return int(t) if all(c.isdigit() or c == "-" for c in t) else float(t)


def outputs(zem, cases):
    """The output tokens of each case, by its place."""
    lines = []
    for i, (_, expr) in enumerate(cases):
        lines += [f"'{MARK}{i}'", expr]
    with tempfile.TemporaryDirectory() as d:
        proc = subprocess.run([zem], input="".join(l + "\n" for l in lines).encode(), cwd=d,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    out = {}
    for block in proc.stdout.decode("latin-1").split(MARK)[1:]:
        head, _, body = block.partition("\n")
        out[int(head)] = body.replace("Bye.", "").split()
    return proc, out


def main():
    zem = sys.argv[1]
    tally = Tally()
    below, beyond = pairs()
    cases = [(name, k, n, form.format(k=text(k), n=text(n)))
             for k, n in below + beyond for name, form in FORMS.items()]
    proc, got = outputs(zem, [(c[0], c[3]) for c in cases])
    tally.check("exit status", proc.returncode == 0 and not proc.stderr, proc.stderr[:500])
    wrong = {}
    for i, (name, k, n, expr) in enumerate(cases):
        want = exact(k, n)
        tokens = got.get(i, [])
        try:
            value = number(tokens[0]) if len(tokens) == 1 else None
        except ValueError:
            value = None
        if abs(want) < TWO63:
            ok = isinstance(value, int) and value == want
        else:
            ok = isinstance(value, float) and math.isclose(value, float(want), rel_tol=1e-9)
        if not ok:
            wrong.setdefault(name, []).append(f"{expr}: want {want}, got {' '.join(tokens)}")
    for name in FORMS:
        bad = wrong.get(name, [])
        tally.check(f"{name}: {len(below) + len(beyond)} pairs", not bad,
                    f"{len(bad)} differ, as {'; '.join(bad[:5])}")
    tally.finish()


if __name__ == "__main__":
    main()
