#!/usr/bin/env python3
"""Differential run of reduce, scan and the inner product: random folds fed
to two Zem binaries, whose printed values must be the same.

    folds.py OLD NEW [COUNT] [SEED] [--show N] [--nulls] [--allow TEXT ...]

Used when the folds change in a way that must not be seen (speed work): OLD
is a binary built before the change, NEW after it. The operands reach what
a fold taken in blocks and chains must get right: vectors from 1 to 1100
items (the blocks are 256), matrices of 1 to 9 rows and columns beside
ones of hundreds (the chains are 4 wide), right operands read transposed
(&.), single operands, and values among which are 0 and _0.0 (a zero's
sign is the fold's order's), the infinities (0 times one is the float
null), the float null alone, sparse, dense or everywhere, huge and tiny
numbers, integers near 2^63 and near 2^53, booleans and characters. Every
function of reduce and scan, and f:g of the scalar functions and
comparisons, along either axis; each value printed whole ([]<-) to 17
digits.

Operands hold no integer null unless --nulls is given. The cases whose
text holds one of the --allow texts (0n, say, for a change to the rule of
the integer null) are counted apart, as they may differ. Prints the count
of cases that differ, the first few (--show, default 5), and exits 1 when
any differ but those allowed."""
import argparse
import concurrent.futures
import math
import os
import random
import subprocess
import sys

LOGIC = ["&", "^"]
COMPARE = ["<", "<=", ">=", ">", "~=", "="]
ARITH = ["+", "-", "*", "%", "~.", "_.", "|"]
OTHER = ["*.", "%.", "|.", "@"]
MARK = "@@case"
INT_NULL = "0n"

FLOATS = ["0.0", "_0.0", "1.5", "_2.25", "0.1", "3.0", "_7.0", "1e300", "_1e300", "1e_300",
          "0wf", "_0wf", "2.5", "0.30000000000000004", "9.2e18", "_4.6e18", "1.00000000000001"]
INTS = ["0", "1", "_1", "2", "_7", "12", "3000000000", "9007199254740993", "4611686018427387905",
        "_4611686018427387907", "9223372036854775807", "_9223372036854775807", "5", "3"]
SIZES = [1, 2, 3, 4, 5, 7, 8, 9, 255, 256, 257, 300, 513, 1000, 1100]
DIMS = [1, 2, 3, 4, 5, 8, 9]


def items(r, kind, n, nulls):
    """n items of a kind as Zem literals: floats with the float null at a
    density drawn here, integers with the integer null where nulls, truth
    values, characters."""
    if kind == "bool":
        return [r.choice("01") for _ in range(n)]
    if kind == "char":
        return ["'" + "".join(r.choice("abcxyz") for _ in range(n)) + "'"]
    dens = r.choice([0, 0, 0, 0.01, 0.3, 1.0]) if (kind == "float" or nulls) else 0
    pool = FLOATS if kind == "float" else INTS
    small = r.random() < 0.5  # a few values, so that ties and zeros repeat
    picks = r.sample(pool, 3) if small else pool
    null = "0nf" if kind == "float" else INT_NULL
    out = []
    for _ in range(n):
        if r.random() < dens:
            out.append(null)
        elif r.random() < 0.3 and not small:
            v = r.uniform(-1e3, 1e3) if kind == "float" else r.randint(-10**6, 10**6)
            out.append(repr(v).replace("-", "_").replace("e_0", "e_") if kind == "float"
                       else str(v).replace("-", "_"))
        else:
            out.append(r.choice(picks))
    return out


def vector(r, kind, n, nulls):
    it = items(r, kind, n, nulls)
    if kind == "char":
        return it[0]
    text = " ".join(it)
    if kind == "float" and all(t in ("0nf",) or "." not in t and "e" not in t and "w" not in t
                               for t in it):
        text += " 0.5"  # keep it a float vector
    return f"({text})" if n > 1 else f"(,{text})"


def operand_kind(r, f):
    if f in LOGIC:
        return "bool"
    if f == "|.":
        return "int"
    if f in ("+", "=", "<") and r.random() < 0.05:
        return "char"
    return r.choice(["float", "float", "int", "bool"])


def fold_case(r, f, nulls):
    kind = operand_kind(r, f)
    running = f in ("+", "*", "~.", "_.") or f in LOGIC
    scan = r.random() < 0.35
    big = not scan or running
    if f in OTHER:  # complex folds and binomial: short
        n = r.choice(SIZES[:8])
    else:
        n = r.choice(SIZES if big else SIZES[:10])
    if f == "|.":
        v = "(" + " ".join(r.choice(["0", "1", "2", "3", "5", "_1", "_2", "12", "33", "66", "600",
                                     INT_NULL if nulls else "1"]) for _ in range(n)) + ")"
    elif f == "@":
        codes = [r.choice(["1", "2", "9", "10", "11", "_3", "_5"]) for _ in range(n - 1)]
        v = "(" + " ".join(codes + [r.choice(["0.5", "_0.5", "2", "0nf", "0wf", "1.5"])]) + ")"
    else:
        v = vector(r, kind, n, nulls)
    op = "\\" if scan else "/"
    if r.random() < 0.4 and kind != "char":  # a matrix, along either axis
        rows, cols = r.choice(DIMS + [300]), r.choice(DIMS)
        if f in OTHER or (scan and not running):
            rows = r.choice(DIMS)
        m = f"({rows} {cols}#{v})"
        return f"{f}{op}{'.' if r.random() < 0.5 else ''}{m}"
    return f"{f}{op}{v}"


def inner_case(r, f, g, nulls):
    kind = r.choice(["float", "float", "int", "bool"])
    if g in LOGIC:
        kind = "bool"
    if g == "|.":
        kind = "int"
    shape = r.choice(["vv", "vv", "mv", "vm", "mm", "sv", "vs", "mt"])
    k = r.choice(SIZES[:12] if shape in ("vv", "sv", "vs") else DIMS + [300])

    def operand(n):
        if g == "|.":
            return "(" + " ".join(r.choice(["0", "1", "2", "3", "5", "12", "33", "_1",
                                             INT_NULL if nulls else "2"]) for _ in range(n)) + ")"
        if g == "@":
            return "(" + " ".join(r.choice(["1", "2", "9", "_3"]) for _ in range(n)) + ")"
        kk = kind if r.random() < 0.8 else r.choice(["float", "int"])
        return vector(r, kk, n, nulls)

    a, b = r.choice(DIMS), r.choice(DIMS)
    if shape == "vv":
        left, right = operand(k), operand(k)
    elif shape == "sv":
        left, right = operand(1), operand(k)
    elif shape == "vs":
        left, right = operand(k), operand(1)
    elif shape == "mv":
        left, right = f"({a} {k}#{operand(a * k)})", operand(k)
    elif shape == "vm":
        left, right = operand(k), f"({k} {b}#{operand(k * b)})"
    elif shape == "mm":
        left, right = f"({a} {k}#{operand(a * k)})", f"({k} {b}#{operand(k * b)})"
    else:
        left, right = f"({a} {k}#{operand(a * k)})", f"&.({b} {k}#{operand(b * k)})"
    return f"{left}{f}:{g} {right}"


def make_cases(count, seed, nulls):
    r = random.Random(seed)
    fns = LOGIC + COMPARE + ARITH + OTHER
    cases = []
    for _ in range(count):
        if r.random() < 0.5:
            cases.append(fold_case(r, r.choice(fns), nulls))
        else:
            f = r.choice(fns if r.random() < 0.3 else ARITH + COMPARE)
            g = r.choice(fns if r.random() < 0.3 else ARITH + COMPARE)
            cases.append(inner_case(r, f, g, nulls))
    return cases


def outputs(zem, cases):
    lines = ["[]PP<-17"]
    for i, c in enumerate(cases):
        lines += [f"'{MARK} {i}'", f"[]<-{c}"]
    proc = subprocess.run([zem], input="".join(l + "\n" for l in lines).encode("latin-1"),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=1200)
    if proc.returncode != 0 or proc.stderr:
        raise SystemExit(f"{zem} failed: exit {proc.returncode}\n{proc.stderr.decode()[:2000]}")
    out = {}
    for block in proc.stdout.decode("latin-1").split(MARK + " ")[1:]:
        head, _, body = block.partition("\n")
        out[int(head)] = body.replace("Bye.", "").strip()
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("count", nargs="?", type=int, default=2000)
    ap.add_argument("seed", nargs="?", type=int, default=1)
    ap.add_argument("--show", type=int, default=5)
    ap.add_argument("--nulls", action="store_true")
    ap.add_argument("--allow", action="append", default=[])
    a = ap.parse_args()
    cases = make_cases(a.count, a.seed, a.nulls)
    with concurrent.futures.ThreadPoolExecutor(2) as ex:
        old, new = ex.map(lambda z: outputs(z, cases), [a.old, a.new])
    differ = [i for i in range(len(cases)) if old.get(i) != new.get(i)]

    def allowed(c):
        words = c.replace("0nf", "").replace("0wf", "")
        return any(t in words for t in a.allow)

    plain = [i for i in differ if not allowed(cases[i])]
    print(f"{len(cases)} cases, {len(differ)} differ, {len(plain)} of them not allowed")
    for i in (plain or differ)[:a.show]:
        print(f"{cases[i]}\n  old {old.get(i)!r:.300}\n  new {new.get(i)!r:.300}")
    sys.exit(1 if plain else 0)


if __name__ == "__main__":
    main()
