#!/usr/bin/env python3
"""Differential run: random sessions of defined functions fed to two Zem
binaries, whose outputs must be the same byte for byte.

    randprog.py OLD NEW [SESSIONS] [SEED] [--jobs N] [--kind K] [--saves P]
                [--show K] [--older] [--no-full-saves]

Used when the evaluator changes in a way that must not be seen (speed
work): OLD is a binary built before the change, NEW after it. Two kinds of
session, taken at random (a ring seven times in ten):

- classic: loops, recursion, branches, ;-lines, errors, the state indicator;
- ring: two or three functions calling one another round a ring with a
  depth argument that falls to an end (directly, through execute `!.'g n-1'`
  and through each `g"(n-1;n-2)`, `g" ,n-1`); locals that change kind
  mid-call (number, vector, text); callers' locals and globals read and
  assigned; bodies of single numbers of their own locals only (which run
  compiled) beside bodies with vectors, `,`, `+/`; errors at the last
  level; at the prompt, calls, `)SI`, `)VARS`, `->`, `)SIC` and more calls.
  Depths stay small (a few levels, a )SIC before 40 suspended ones), far
  from "stack full", whose depth may differ.

- wear: functions of every header form defined again with other forms
  and long locals, also while a call of them is suspended; failed lines
  left at the prompt and cleared every way; saves and loads within the
  session (taken only with --kind wear).

A third kind, blocks, runs only when asked for (--kind blocks): functions
whose if, while, for and case bodies are blocks of statements apart by
";", with break and continue after a ";" and statements after a block's
"}", given to NEW so and to OLD written out one statement a line; the
lines errors and )SI show are masked. --older compares with a binary that
reads an if's condition of several items as every item (see every_item).

Another kind, oneline, runs only when asked for (--kind oneline): functions
defined by {name: body} that read globals they take for locals and a name
after [] that is no system name, assign locals and []IO, hold a case or an
if whose braces hold ";", and call one another, defined again in both
forms, called and cleared at the prompt (see ONE_MASKS for what is
masked).

A share of the sessions (--saves, 0.1 by default: a load is slow) save
the workspace with `)SAVE ws`, in a fresh directory of each binary's own
chosen by `)DIR .`; a new process of the same binary loads it, lists
`)VARS`, `)FNS`, `)SI`, calls the functions, clears the state indicator
and saves again. Per process the output, exit code and standard error,
and the saved files byte for byte, must agree; the times that saving and
loading print are masked.

Every line at which the new binary says "stack full" (a recursion without
end, a full state indicator, the names calls bind) is followed by a save
of its own: a probe run of the new binary, with a marker after each line
typed at the prompt, finds those lines, and the session is run again on
both binaries with `)SAVE` after each of them. Each such file is loaded by
a new process of the same binary, which lists the workspace, the
suspended calls and the variables, types a few of the session's lines,
unwinds with `->` and `)SIC` and saves again; the outputs and the files
compare as those of the other saves. --no-full-saves leaves them out.

Sessions run --jobs at a time (default: the number of cores), with a count
printed as they go. At the first session that differs (the lowest numbered
one found) it shows its input and a diff and exits 1; with --all it runs
them all and lists those that differ first. --no-file-bytes compares what
loading the saved files shows but not their bytes. --kind runs one kind
only; --show K prints session K's input (for the same SEED and options)."""
import argparse
import concurrent.futures
import difflib
import os
import random
import re
import subprocess
import sys
import tempfile

VARS = ["a", "b", "c", "i", "n", "s", "z"]
ARITH = ["+", "-", "*", "%", "|", "~.", "_.", "<", "<=", "=", "~=", ">", ">="]
NUMBERS = ["0", "1", "2", "3", "_1", "_7", "10", "0.5", "_2.5", "1e300", "_1e300",
           "9007199254740993", "9223372036854775807", "_9223372036854775807",
           "4611686018427387904", "0.1", "1e_300"]
ODD_VALUES = ["1 2 3", ",5", "'a'", "'ab'", "2 2#1", "!0", "0#0", "(1;2)", "1j1",
              "2015.08.10", "`s", "1=1", "0=1", "1 0 1=1", ",1=1", "1 1 1#4",
              "3.0", "_0.0"]


def atom(r, names):
    k = r.random()
    if k < 0.55:
        return r.choice(names)
    if k < 0.93:
        return r.choice(NUMBERS)
    return "(" + r.choice(ODD_VALUES) + ")"


def expr(r, names, depth=0):
    k = r.random()
    if depth > 2 or k < 0.3:
        return atom(r, names)
    if k < 0.75:
        return f"{atom(r, names)}{r.choice(ARITH)}{expr(r, names, depth + 1)}"
    if k < 0.82:
        return f"~{expr(r, names, depth + 1)}"
    if k < 0.9:
        return f"({r.choice(names)}<-{expr(r, names, depth + 1)}){r.choice(ARITH)}{atom(r, names)}"
    if k < 0.95:
        return f"({expr(r, names, depth + 1)}){r.choice(ARITH)}{expr(r, names, depth + 1)}"
    return f"{r.choice(names)}<-{expr(r, names, depth + 1)}"


def cond(r, names):
    v = r.choice(names)
    k = r.random()
    if k < 0.6:
        return f"{v}{r.choice(['<', '>', '<=', '>=', '=', '~='])}{atom(r, names)}"
    if k < 0.8:
        return f"~{v}<{atom(r, names)}"
    return expr(r, names)


def statement(r, names, fn_names):
    k = r.random()
    v = r.choice(names)
    if k < 0.45:
        return f"{v}<-{expr(r, names)}"
    if k < 0.55:
        return f"{v}<-{v}+1;{r.choice(names)}<-{expr(r, names)}"
    if k < 0.62 and fn_names:
        f = r.choice(fn_names)
        return f"{v}<-({f} {atom(r, names)})+{atom(r, names)}"
    if k < 0.67:
        return f"{v}<-{r.choice(ODD_VALUES)}"
    if k < 0.7:
        return expr(r, names)  # shown
    if k < 0.73:
        return f"[]<-{v}"
    if k < 0.76:
        # branches go forward only (to L2, the last line), or out: no endless loop
        return f"->({cond(r, names)})/{r.choice(['0', 'L2'])}"
    if k < 0.78:
        return f"->{r.choice(['0', '99', '_1', 'L2', '(L2,1)', '(0 2)', ''])}"
    if k < 0.8:
        return f"[]IO<-{r.choice(['0', '1', '2', '1=1'])}"
    if k < 0.82:
        return f"[]PP<-{r.choice(['3', '17', '0', '2.5'])}"
    if k < 0.84:
        return "undefined_name+1"
    return f"{v}<-{v}{r.choice(ARITH)}{atom(r, names)}"


def body(r, names, fn_names, lines, depth=0):
    out = []
    for _ in range(lines):
        k = r.random()
        if depth < 2 and k < 0.15:
            # k0, k1: loop counters the random statements never assign
            v, k = r.choice(names), f"k{depth}"
            out.append(f"{v}<-0;{k}<-0")
            out.append(f"while ({v}<{r.choice(['3', '5', 'n', '20'])}) {{")
            out += body(r, names, fn_names, r.randint(1, 3), depth + 1)
            out.append(f"{v}<-{v}+1;{k}<-{k}+1")
            out.append(f"if ({k}>50) {{break}}")
            out.append("}")
        elif depth < 2 and k < 0.27:
            v = r.choice(["i", "a"])
            step = r.choice(["", ";2", ";_1", ";0.5"])
            # the bound is never empty (an empty bound loops for ever) nor far
            hi = r.choice(["3", "20_.|+/n", "_2", "0", "2.5"])
            lo = r.choice(["0", "1", "_1"])
            # the body leaves the loop variable alone: no endless loop
            rest = [x for x in names if x != v]
            out.append(f"for ({v}:{lo};{hi}{step}) {statement(r, rest, fn_names)}")
        elif depth < 2 and k < 0.4:
            out.append(f"if ({cond(r, names)}) {{")
            out += body(r, names, fn_names, r.randint(1, 2), depth + 1)
            if r.random() < 0.5:
                out.append("} else {")
                out += body(r, names, fn_names, 1, depth + 1)
            out.append("}")
        elif k < 0.45:
            out.append(f"L1: {statement(r, names, fn_names)}")
        else:
            out.append(statement(r, names, fn_names))
    return out


def function(r, name, fn_names, dyadic):
    header = r.choice([f"z<-{name} n;a;b;i;c", f"z<-{name} n;a;i;c", f"z<-{name} n;c"])
    if dyadic:
        header = f"z<-a {name} n;i;c"
    lines = ["@." + header, "z<-n"]
    if not dyadic:
        lines.append("a<-n;b<-2;c<-0;i<-1")
    lines += body(r, VARS, fn_names, r.randint(2, 7))
    lines += [f"L2: {r.choice(['z<-z', '[]<-z', 'i<-i+1', 'a'])}", "@."]
    return lines


def recursive(r, name):
    op = r.choice(["+", "-", "*", "~."])
    base = r.choice(["1", "2"])
    return [f"@.z<-{name} n", "z<-n", f"if (n>{base}) {{",
            f"z<-({name} n-1){op}{name} n-2", "}", "@."]


def classic_op(r, names, dyadic):
    """One line at the prompt of a classic session."""
    k = r.random()
    f = r.choice(names + ["rec"])
    if k < 0.5:
        arg = r.choice(NUMBERS[:8] + ["n", "b", "(" + r.choice(ODD_VALUES) + ")"])
        return f"{f} {arg}"
    if k < 0.6:
        return f"3 {r.choice(dyadic or names)} {r.choice(NUMBERS[:8])}"
    if k < 0.7:
        return ")SI"
    if k < 0.78:
        return "->"
    if k < 0.84:
        return ")SIC"
    if k < 0.9:
        return f"{r.choice(VARS)}<-{r.choice(NUMBERS + ODD_VALUES)}"
    return f"{r.choice(VARS)}"


def classic(r):
    """Lines defining and calling random functions, and the lines a later
    process may run on them."""
    lines = ["a<-1;b<-2;c<-3;i<-0;n<-5;s<-7;z<-0"]
    names, dyadic = [], []
    lines += recursive(r, "rec")
    for k in range(r.randint(1, 3)):
        name = f"f{k}"
        two = r.random() < 0.25
        lines += function(r, name, names + ["rec"], two)
        (dyadic if two else names).append(name)
    for _ in range(r.randint(4, 10)):
        lines.append(classic_op(r, names, dyadic))
    return lines, lambda: classic_op(r, names, dyadic)


# Ring sessions: functions calling one another round a ring, each call one
# level down (n-1 or n-2), so every chain of calls ends at n<=0.
RINGS = [["od", "ev"], ["ra", "rb"], ["fa", "fb", "fc"], ["f", "g", "h"]]
LOCALS = ["v", "w", "t", "i"]
GLOBALS = ["gl", "gv"]
SMALL = ["0", "1", "2", "3", "_1", "0.5", "1j1"]
SINGLE_OPS = ["+", "-", "*", "~.", "_.", "|", "<", "="]
ERRORS = ["z<-'a'+n", "z<-(1 2)+1 2 3", "z<-nosuch+n", "z<-n[3]", "z<-(!3)+!2"]
ARGS = ["2", "3", "4", "5", "3", "4", "1", "0", "2.5", "_1", "1 2", ",3"]
FRAME_BUDGET = 40  # suspended levels allowed before a )SIC: far from "stack full"


def ring_call(r, callee, names, pure):
    """An expression that calls the next function of the ring one or two
    levels down: directly, through execute or through each. A pure call is
    of single numbers only."""
    d = r.choice(["n-1", "n-1", "n-1", "n-2"])
    other = r.choice(names)
    if pure:
        return r.choice([f"{callee} {d}", f"{callee} {d}", f"({callee} {d})+n",
                         f"n*{callee} {d}", f"({callee} {d})+{other} n-2"])
    return r.choice([
        f"{callee} {d}", f"{callee} {d}", f"({callee} {d})+n", f"n+{callee} {d}",
        f"!.'{callee} {d}'", f"!.'{callee} {d}'", f"(!.'{callee} {d}')*2",
        f"+/,.{callee}\"({d};n-2)", f"^.{callee}\"(<.{d})", f"{callee}\" ,{d}",
        f"{callee}\"({d};{d})", f"({callee} {d})+{other} n-2",
        f"!.'z<-{callee} {d}'", f"(,n),{callee} {d}",
    ])


def single_statement(r, own, reads):
    """A statement of single numbers (when its names hold single numbers)."""
    v, x, y = r.choice(own), r.choice(reads), r.choice(reads)
    k = r.random()
    if k < 0.5:
        return f"{v}<-{x}{r.choice(SINGLE_OPS)}{r.choice(SMALL[:5] + [y])}"
    if k < 0.65:
        return f"{v}<-n*2;{r.choice(own)}<-{v}+1"
    if k < 0.8:
        return f"{v}<-{x}+{y}"
    if k < 0.9 and "i" in own:
        return f"for (i:1;n) {v}<-{v}+i"
    return f"while ({v}<n) {{{v}<-{v}+1}}"


def ring_statement(r, own, reads, bound=False):
    """A statement that assigns one of `own` from the names of `reads`:
    single numbers, vectors, reductions, texts, loops, output; when `bound`,
    one that is not of single numbers."""
    v, x, y = r.choice(own), r.choice(reads), r.choice(reads)
    k = r.uniform(0.35, 1) if bound else r.random()
    if k < 0.35:
        return single_statement(r, own, reads)
    if k < 0.52:
        return r.choice([f"{v}<-{x},n", f"{v}<-!{r.choice(['2', '3'])}",
                         f"{v}<-{x},{y}", f"{v}<-n,n", f"{v}<-{v},1", f"{v}<-2#{x}"])
    if k < 0.64:
        return r.choice([f"{v}<-+/{x}", f"{v}<-+/{x},n", f"{v}<-{v}++/{x}",
                         f"{v}<-^.{x}", f"{v}<-^{x}", f"{v}<-+/!3"])
    if k < 0.7:
        return r.choice([f"{v}<-'ab'", f"{v}<-'a'", f"{v}<-+.{x}", f"{v}<-{x}+1j1"])
    if k < 0.76:
        return f"for (i:1;n) {v}<-{v}+i"
    if k < 0.82:
        return f"[]<-{x}"
    if k < 0.86:
        return x  # shown
    # a local that changes kind within a line: number, vector, text, number
    return f"{v}<-n+1;{v}<-{v},n;{v}<-'ab';{v}<-^{v}"


def ring_function(r, name, callee, names, own_locals, other_locals, flavour):
    """A function of the ring: statements before and after the call, a
    guard that ends the chain at n<=0 (returning or failing there). Three
    flavours: pure (single numbers of its own locals only: it stays on the
    compiled path and leaves its frame pending), own (its own locals only,
    statements of any kind) and open (reads and assigns its callers' locals
    and the globals)."""
    pure = flavour == "pure"
    own = own_locals + ["z"]
    reads = own + ["n"]
    if flavour == "open":
        own = own + GLOBALS[:1] + other_locals
        reads = reads + GLOBALS + other_locals
    stmt = single_statement if pure else ring_statement
    lines = ["@.z<-" + name + " n" + "".join(";" + v for v in own_locals),
             r.choice(["z<-0", "z<-n"])]
    values = ["n", "0", "n+1"] if pure else ["n", "n", "0", "n,n", "2#n"]
    lines += [f"{v}<-{r.choice(values)}" for v in own_locals if r.random() < 0.95]
    # before the guard mostly single numbers, so that the last level of a
    # chain may end without its frame ever bound; any kind after it
    lines += [(single_statement if r.random() < 0.85 else stmt)(r, own, reads)
              for _ in range(r.randint(0, 2))]
    mid = [stmt(r, own, reads) for _ in range(r.randint(0, 1))]
    if not pure and r.random() < 0.7:
        mid.insert(0, ring_statement(r, own, reads, bound=True))
    call = ring_call(r, callee, names, pure)
    if call.startswith("!.'z<-"):
        step = call
    elif "\"(" in call:
        step = "z<-" + call
    else:
        step = r.choice(["z<-", "z<-", "z<-z+", "v<-" if "v" in own else "z<-"]) + call
    fail = r.choice(ERRORS)
    g = r.random()
    if g < 0.35:
        lines += ["->(n<=0)/0"] + mid + [step]
    elif g < 0.6:
        ends = ["0", "n"] if pure else ["0", "n", "5 6", "'x'"]
        if mid:
            lines += [f"if (n<=0) {{z<-{r.choice(ends)}}} else {{"] + mid + [step, "}"]
        else:
            lines.append(f"if (n<=0) {{z<-{r.choice(ends)}}} else {{{step}}}")
    elif g < 0.7:
        lines += [f"if (n<=0) {{{fail}}}"] + mid + [step]
    elif g < 0.75:
        lines += [f"if (n<={r.choice(['0', '1'])}) {{", fail, "}", "->(n<=0)/0"] + mid + [step]
    else:
        lines += ["if (n>0) {"] + mid + [step]
        lines += [stmt(r, own, reads) for _ in range(r.randint(0, 2))]
        lines.append("}")
    lines += [(single_statement if r.random() < 0.75 else stmt)(r, own, reads)
              for _ in range(r.randint(0, 3))]
    if r.random() < 0.4:
        ends = ["z<-z+n", "z<-z*2"] if pure else ["z<-z+n", "z<-+/z", "z<-z,n", "z<-5 6"]
        if "v" in reads:
            ends.append("z<-z+v")
        lines.append(r.choice(ends))
    return lines + ["@."]


def ring_op(r, names, state):
    """One line at the prompt of a ring session; `state` counts the levels
    the calls since the last )SIC may have left suspended."""
    if state["levels"] > FRAME_BUDGET:
        state["levels"] = 0
        return ")SIC"
    f, g = r.choice(names), r.choice(names)
    a, b = r.choice(ARGS), r.choice(ARGS[:8])
    k = r.random()
    if k < 0.65:
        state["levels"] += 8
        return r.choice([f"{f} {a}", f"{f} {a}", f"x<-{f} {a}", f"({f} {b})+{g} {b}",
                         f"{f}\"({b};{r.choice(ARGS[:8])})", f"{f}\" {b} 1",
                         f"!.'{f} {b}'", f"x<-!.'{f} {b}'", f"+/,.{f}\"({b};1)"])
    if k < 0.9:
        line = r.choice([")SI", ")VARS", "->", "->", ")SIC", ")FNS", "x", "v", "gl", "gv", "z",
                         "n"])
        if line == ")SIC":
            state["levels"] = 0
        return line
    return r.choice([f"{r.choice(LOCALS)}<-{r.choice(SMALL)}", "gl<-10", "gv<-1 2",
                     "v<-'abc'", "n<-3"])


def ring(r):
    """Lines defining a ring of two or three functions and calling them, and
    the lines a later process may run on them."""
    names = r.choice(RINGS)
    lines = []
    if r.random() < 0.9:
        lines.append("gl<-10;gv<-1 2 3")
    if r.random() < 0.7:
        lines.append(r.choice(["v<-100;t<-7;w<-1 2;i<-0", "v<-'ab';t<-1;i<-5"]))
    locals_of = [r.sample(LOCALS, r.randint(0, 3)) for _ in names]
    # mostly a pure function beside one that is not: the outer call's frame
    # bound, the one between pending
    flavours = [r.choices(["pure", "own", "open"], [0.4, 0.2, 0.4])[0] for _ in names]
    if r.random() < 0.6:
        flavours[0] = r.choice(["own", "open"])
        flavours[1] = "pure"
        r.shuffle(flavours)
    for k, name in enumerate(names):
        others = sorted({v for j, ls in enumerate(locals_of) if j != k for v in ls}
                        - set(locals_of[k]))
        lines += ring_function(r, name, names[(k + 1) % len(names)], names,
                               locals_of[k], others, flavours[k])
    state = {"levels": 0}
    for _ in range(r.randint(6, 14)):
        lines.append(ring_op(r, names, state))
    return lines, lambda: ring_op(r, names, state)


# Wear sessions: functions of every header form, defined again (also while a
# call of them is suspended) with other forms and long locals; failed lines
# left at the prompt (a name only mentioned, a length error, a failed call)
# and cleared every way (->, several, )SIC, or not at all); saves and loads
# within the session. )SI is left out while a call of a function defined
# again since stands: what it shows there changed on purpose.
WEAR_FORMS = [
    ("{f}", ["gx+0"]), ("{f};alonglocal1", ["alonglocal1<-gx", "alonglocal1+0"]),
    ("z<-{f}", ["z<-gx+1"]), ("z<-{f} n", ["z<-n+1"]),
    ("z<-{f} n;alonglocal1;t", ["alonglocal1<-n", "t<-alonglocal1*2", "z<-t+1"]),
    ("{f} n", ["n+2"]), ("z<-a {f} n", ["z<-a+n"]), ("a {f} n;t", ["t<-a*n", "t+0"]),
    ("z<-{f} (p;q)", ["z<-p+q"]), ("z<-a {f} (p;q);alonglocal2", ["alonglocal2<-a+p",
                                                                  "z<-alonglocal2+q"]),
]
WEAR_NAMES = ["w0", "w1", "w2"]


def wear_call(r, form, f):
    """A call of f as defined by form: with a text argument (or gx a text)
    it fails and stays suspended."""
    bad = r.random() < 0.4
    arg = "'x'" if bad else r.choice(["1", "2", "_3"])
    header = WEAR_FORMS[form][0]
    right = f"({arg};1)" if "(p;q)" in header else arg
    call = f"2 {f} {right}" if f"a {{f}}" in header else f"{f} {right}" if " n" in header or \
        "(p;q)" in header else f
    return r.choice([call, f"x<-{call}"]) if header.startswith("z<-") else call


def wear_define(r, f, state):
    form = r.randrange(len(WEAR_FORMS))
    header, body = WEAR_FORMS[form]
    if state["suspended"]:
        state["redefined"] = True
    state["forms"][f] = form
    return ["@." + header.format(f=f)] + body + ["@."]


def wear_op(r, state):
    """Lines at the prompt of a wear session; `state` holds each function's
    form, whether a call may be suspended and whether a function was
    defined again since."""
    k = r.random()
    f = r.choice(WEAR_NAMES)
    if k < 0.3:
        line = wear_call(r, state["forms"][f], f)
        state["suspended"] = True
        return [line]
    if k < 0.45:
        return wear_define(r, f, state)
    if k < 0.6:
        return [r.choice(["1 2+1 2 3", "'a'+1", f"mention{r.randrange(40)}",
                          f"alongmentionedname{r.randrange(40)}", "gx<-'t'", "gx<-5"])]
    if k < 0.72:
        return ["->"] * r.randint(1, 3)
    if k < 0.8:
        state["suspended"] = state["redefined"] = False
        return [")SIC"]
    if k < 0.88:
        return [r.choice([")VARS", ")FNS", "gx", "x"])] if state["redefined"] else \
            [r.choice([")SI", ")SI", ")VARS", ")FNS"])]
    if k < 0.94:
        return [")SAVE 'inner'", ")LOAD 'inner'"] + (
            [] if state["redefined"] else [")SI"])
    return [f"{r.choice(['alongglobal1', 'g2', 'x'])}<-{r.choice(['1', '1 2', chr(39) + 'ab' + chr(39)])}"]


def wear_later_op(r, state):
    """One line at the prompt of the process that loads a wear session."""
    f = r.choice(WEAR_NAMES)
    return r.choice([wear_call(r, state["forms"][f], f), "->", ")SIC", ")VARS", ")FNS",
                     f"mention{r.randrange(40)}", "1 2+1 2 3", "gx<-5"])


def wear(r):
    """Lines defining functions of random forms and wearing them, and the
    lines a later process may run on them. They end with a )SIC and a few
    lines that define nothing, so that a save among them holds no call of a
    function defined again."""
    state = {"suspended": False, "redefined": False, "forms": {}}
    lines = ["gx<-5", ")DIR ."]
    for f in WEAR_NAMES:
        lines += wear_define(r, f, state)
    for _ in range(r.randint(10, 30)):
        lines += wear_op(r, state)
    lines.append(")SIC")
    lines += [wear_later_op(r, state) for _ in range(4)]
    return lines, lambda: wear_later_op(r, state)




# Block sessions: functions whose if, while, for and case bodies are blocks
# holding several statements apart by ";", break and continue after a ";",
# and statements after a block's "}" on the same line. Each function is
# written twice: on few lines as above (the new binary's input) and out,
# one statement a line (the old binary's), which every version reads the
# same way. The two must do the same: only the numbers and text of the
# lines that errors and )SI show, and the definition prompts, may differ
# (masked). Conditions are single truth values, and every while counts its
# rounds in a counter of its own that ends it.
BLOCK_VARS = ["a", "b", "c", "z"]
BLOCK_OPS = ["+", "-", "*", "|", "~.", "_.", "%"]
BLOCK_CMP = ["<", ">", "=", "~=", "<=", ">="]


def block_atom(r):
    return r.choice(BLOCK_VARS + ["n", "n", "0", "1", "2", "3", "_1"])


def block_cond(r):
    k = r.random()
    if k < 0.7:
        return f"{block_atom(r)}{r.choice(BLOCK_CMP)}{block_atom(r)}"
    if k < 0.85:
        left = f"({block_atom(r)}{r.choice(BLOCK_OPS[:3])}{block_atom(r)})"
        return f"{left}{r.choice(BLOCK_CMP)}{block_atom(r)}"
    return f"~{block_atom(r)}{r.choice(BLOCK_CMP)}{block_atom(r)}"


def block_plain(r):
    """A statement of single numbers, an output, or now and then an error."""
    v = r.choice(BLOCK_VARS)
    k = r.random()
    if k < 0.7:
        return f"{v}<-{block_atom(r)}{r.choice(BLOCK_OPS)}{block_atom(r)}"
    if k < 0.82:
        return f"{v}<-{v}+1"
    if k < 0.92:
        return f"[]<-{v}"
    return r.choice(["z<-'a'+n", "z<-(1 2)+1 2 3", "c<-nosuch+1"])


def block_body(r, depth, loop, state):
    """A list of statements: plain ones and structures, with break and
    continue inside loops. A statement is ('s', text), ('jump', word), or a
    structure: ('if', cond, then, else or None), ('while', counter, cond,
    body), ('for', variable, range, body), ('case', subject, entries,
    default or None)."""
    out = []
    for _ in range(r.randint(1, 3 if depth else 5)):
        k = r.random()
        if k < 0.04:
            # a branch ends its line: alone in a block of its own
            out.append(("if", block_cond(r), [("s", "->0")], None))
        elif loop and k < 0.14:
            out.append(("if", block_cond(r), block_body(r, depth + 1, loop, state)[:1]
                        + [("jump", r.choice(["break", "continue"]))], None))
        elif depth < 2 and k < 0.3:
            els = block_body(r, depth + 1, loop, state) if r.random() < 0.5 else None
            out.append(("if", block_cond(r), block_body(r, depth + 1, loop, state), els))
        elif depth < 2 and k < 0.42:
            state["loops"] += 1
            q = f"q{state['loops']}"
            out.append(("while", q, block_cond(r), block_body(r, depth + 1, True, state)))
        elif depth < 2 and k < 0.52:
            state["loops"] += 1
            v = f"j{state['loops']}"
            rng = r.choice(["1;3", "0;n", "3;1;_1", "1;4;2", "1 2 3", "!n", "a,b"])
            out.append(("for", v, rng, block_body(r, depth + 1, True, state)))
        elif depth == 0 and k < 0.58:
            entries = [(r.choice(["1", "2 3", "0", "_1"]), block_body(r, 2, loop, state))
                       for _ in range(r.randint(1, 3))]
            default = block_body(r, 2, loop, state) if r.random() < 0.5 else None
            out.append(("case", r.choice(["a", "n", "b|3"]), entries, default))
        else:
            out.append(("s", block_plain(r)))
    return out


def write_out(stmts):
    """The statements one a line (the old binary's form)."""
    lines = []
    for st in stmts:
        kind = st[0]
        if kind == "s":
            lines.append(st[1])
        elif kind == "jump":
            lines.append(st[1])
        elif kind == "if":
            lines.append(f"if ({st[1]}) {{")
            lines += write_out(st[2])
            if st[3] is not None:
                lines.append("} else {")
                lines += write_out(st[3])
            lines.append("}")
        elif kind == "while":
            lines.append(f"{st[1]}<-0")
            lines.append(f"while ((6>{st[1]}<-{st[1]}+1)^{st[2]}) {{")
            lines += write_out(st[3])
            lines.append("}")
        elif kind == "for":
            lines.append(f"for ({st[1]}:{st[2]}) {{")
            lines += write_out(st[3])
            lines.append("}")
        else:
            lines.append(f"case ({st[1]}) {{")
            for labels, body in st[2]:
                first = write_out(body)
                lines.append(f"{labels}: {first[0]}")
                lines += first[1:]
            if st[3] is not None:
                default = write_out(st[3])
                lines.append(f"else {default[0]}")
                lines += default[1:]
            lines.append("}")
    return lines


def write_in(r, stmts):
    """The same statements on few lines (the new binary's form): blocks in
    braces on one line, statements apart by ";", statements after a "}",
    and now and then a body without braces, which runs to the end of the
    line. A list of text pieces, each ending a line or continuing it."""
    lines, cur = [], []

    def flush():
        if cur:
            lines.append("; ".join(cur))
            cur.clear()

    for st in stmts:
        kind = st[0]
        if kind == "case":
            # a case's entries stand on lines of their own, its "}" too;
            # what follows that "}" on its line comes after the case
            flush()
            entry_lines = []
            for labels, body in st[2]:
                entry_lines.append(f"{labels}: {one_line(r, body)}")
            if st[3] is not None:
                entry_lines.append(f"else {one_line(r, st[3])}")
            lines.append(f"case ({st[1]}) {{{entry_lines[0]}")
            lines += entry_lines[1:]
            cur.append("}")
            continue
        if kind == "while":
            cur.append(f"{st[1]}<-0")
        piece, ends_line = one_statement(r, st)
        cur.append(piece)
        if ends_line or r.random() < 0.3:
            flush()
    flush()
    return lines


def one_line(r, stmts):
    """Statements on one line: a body without braces runs to its end."""
    pieces = []
    for i, st in enumerate(stmts):
        if st[0] == "while":
            pieces.append(f"{st[1]}<-0")
        pieces.append(one_statement(r, st, last=i == len(stmts) - 1)[0])
    return "; ".join(pieces)


def braced(r, stmts):
    return "{" + one_line(r, stmts) + "}"


def one_statement(r, st, last=True):
    """One statement on one line, and whether it must end its line (a body
    without braces takes the rest of the line)."""
    kind = st[0]
    if kind in ("s", "jump"):
        return st[1], False
    if kind == "if":
        # a body without braces that starts with a structure is that
        # structure alone: only one that starts with a plain statement runs
        # to the end of the line
        if last and st[3] is None and st[2][0][0] in ("s", "jump") and r.random() < 0.3:
            return f"if ({st[1]}) {one_line(r, st[2])}", True
        text = f"if ({st[1]}) {braced(r, st[2])}"
        if st[3] is not None:
            if last and st[3][0][0] in ("s", "jump") and r.random() < 0.3:
                return f"{text} else {one_line(r, st[3])}", True
            text += f" else {braced(r, st[3])}"
        return text, False
    if kind == "while":
        return f"while ((6>{st[1]}<-{st[1]}+1)^{st[2]}) {braced(r, st[3])}", False
    if kind == "for":
        return f"for ({st[1]}:{st[2]}) {braced(r, st[3])}", False
    raise ValueError("a case stands on lines of its own")


def block_function(r, name):
    state = {"loops": 0}
    stmts = block_body(r, 0, False, state)
    counters = "".join(f";q{k};j{k}" for k in range(1, state["loops"] + 1))
    header = f"@.z<-{name} n;a;b;c{counters}"
    start = "a<-n;b<-2;c<-0;z<-0"
    old = [header, start] + write_out(stmts) + ["@."]
    new = [header, start] + write_in(r, stmts) + ["@."]
    return old, new


class Stages(list):
    """The processes of a session (the new binary's input), with the old
    binary's input in .old, the outputs' masking in .mask, and in .op what
    makes a line a later process may type on the session's functions."""
    old = None
    mask = None
    op = None


# Lines that differ between the two writings of a function: its error and
# state-indicator lines (name[n] and the text), the carets under them, and
# the definition prompts, which count its lines.
BLOCK_MASKS = [(re.compile(rb"^( *\w+)\[\d+\] .*$", re.M), rb"\1[#]"),
               (re.compile(rb"^ *\^$", re.M), b"^"),
               (re.compile(rb"\[ ?\d+\]  "), b"")]


# Against a binary from before an if's condition had to be a single truth
# value (--older): that binary reads a condition of several items as every
# item, which ^/~~ before each condition asks of the new one (~~ takes a 1.0
# or 0.0 for a truth value, as the branch does, and refuses any other
# number); the lines that errors and )SI show, and the words a branch to a
# number in digits now has, are masked. ^/ makes a matrix of truth values a vector, so the new one
# finds a length error where the old one found the matrix's branch format
# error: the two messages are masked alike. Its statements make more
# temporaries, so a recursion without end fills the stack a level sooner:
# a run of state-indicator lines of one function counts as one.
OLDER_MASKS = BLOCK_MASKS + [
    (re.compile(rb": a branch goes to a label.*$", re.M), b""),
    (re.compile(rb"Error: (length error|branch format error)$", re.M), b"Error: <length>"),
    (re.compile(rb"^( *\w+\[#\]\n)(?:\1)+", re.M), rb"\1")]


def every_item(stages):
    """The stages with ^/~~ before the condition of each if."""
    older = Stages([[re.sub(r"\bif \(", "if (^/~~", l) for l in lines] for lines in stages])
    older.old = getattr(stages, "old", None) or stages
    older.mask = OLDER_MASKS
    return older


def blocks(r):
    """Lines defining block functions and calling them, for the new binary;
    the old binary's lines in .old."""
    old, new = [], []
    names = [f"b{k}" for k in range(r.randint(1, 3))]
    for name in names:
        o, n = block_function(r, name)
        old += o
        new += n
    calls = []
    for k in range(r.randint(4, 10)):
        if r.random() < 0.7:
            arg = r.choice(["0", "1", "2", "3", "5", "_1", "_7", "2.5"])
            calls.append(f"{r.choice(names)} {arg}")
        else:
            calls.append(r.choice([")SI", ")VARS", "->", ")SIC", "z", "a"]))
        # a few suspended calls at a time: a binary from before the while's
        # test asked for one value held table words for each of its loops
        if k % 3 == 2:
            calls.append(")SIC")
    lines = Stages(new + calls)
    lines.old = old + calls
    return lines, lambda: r.choice([")SI", ")SIC"])


# One-line sessions: functions defined by {name: body} over their
# arguments, globals they only read (which they take for locals without a
# value), a name after [] that is no system name, locals they assign, []IO
# at the start of a body or after it, a case or an if whose braces hold
# ";" before the last statement, and calls of other one-line and longer
# functions, directly and under each; defined again as one-line or longer
# functions, also while a call is suspended; called, listed and cleared at
# the prompt. The new binary's value error names such a local and its
# function, or the name after [], and a saved one-line function holds a 1
# in its record's word: these are masked.
ONE_NAMES = ["o1", "o2", "o3"]
ONE_READS = ["y", "y", "x", "k", "g", "a", "[]IO", "y", "x", "[]WA"]
ONE_VALUES = ["1", "2", "_3", "0.5", "1 2 3", "'ab'", "(1;2)", "!0", "0"]


def one_term(r, others):
    k = r.random()
    if k < 0.55:
        return r.choice(ONE_READS)
    if k < 0.75:
        return r.choice(ONE_VALUES[:4])
    f = r.choice(others)
    return r.choice([f"({f} y)", f"({f}\"(y;k))", f"({f}\"k)", "(+/k)", "k[1]", "(k;y)",
                     f"(!.'{r.choice(ONE_READS[:5])}')"])


def one_body(r, others):
    """A one-line body: statements apart by ";", the last one's value the
    result."""
    stmts = []
    if r.random() < 0.2:
        stmts.append(f"[]IO<-{r.choice(['0', '1'])}")
    for _ in range(r.randint(0, 2)):
        stmts.append(f"{r.choice(['a', 'k', 'b'])}<-{one_term(r, others)}")
    if r.random() < 0.2:
        stmts.append(one_braces(r, others))
    op = r.choice(['+', ',', '*', '-'])
    term = one_term(r, others)
    stmts.append(r.choice([f"y{op}{term}", f"{term}{op}y"]))
    return "; ".join(stmts)


def one_braces(r, others):
    """A case of one or two entries, or an if, whose braces hold ";"."""
    a, b = one_term(r, others), one_term(r, others)
    return r.choice([f"case (y) {{1: a<-{a}; b<-{b}}}",
                     f"case (y) {{1: a<-{a}; 2: a<-{b}}}",
                     f"case (y[1]) {{1: a<-{a}}}",
                     f"if (1=^y) {{a<-{a}; b<-{b}}}"])


def one_define(r, f, state):
    """f defined again: a one-line function mostly, else a longer one that
    reads the same names."""
    others = [g for g in ONE_NAMES + ["m"] if g != f and g in state["defined"]] or ["m"]
    state["defined"].add(f)
    if r.random() < 0.8:
        return ["{" + f + ":" + one_body(r, others) + "}"]
    return [f"@.z<-{f} y;k", f"z<-{one_term(r, others)}+{one_term(r, others)}", "@."]


def one_op(r, state):
    k = r.random()
    f = r.choice(ONE_NAMES)
    if k < 0.45:
        arg = r.choice(ONE_VALUES)
        return [r.choice([f"{f} {arg}", f"x<-{f} {arg}", f"{arg} {f} {arg}", f"m {arg}",
                          f"{f}\"({arg};{arg})"])]
    if k < 0.6:
        return one_define(r, f, state)
    if k < 0.68:
        return ["{" + f + "}"]
    if k < 0.76:
        return ["->"] * r.randint(1, 2)
    if k < 0.84:
        return [")SIC"]
    if k < 0.92:
        return [r.choice([")SI", ")VARS", ")FNS", "k", "[]IO"])]
    return [f"{r.choice(['k', 'g', 'a', '[]IO'])}<-{r.choice(ONE_VALUES[:5] + ['0', '1'])}"]


def oneline(r):
    """Lines defining one-line functions and calling them, and the lines a
    later process may run on them."""
    state = {"defined": set()}
    lines = ["k<-10;g<-2", "@.z<-m y", "z<-o1 y", "@."]
    for f in ONE_NAMES:
        lines += one_define(r, f, state)
    for _ in range(r.randint(6, 20)):
        lines += one_op(r, state)
    return lines, lambda: one_op(r, state)[0]


# The new value error's words, and the word of a saved one-line function
# (its name, the word, then the counts of its lines).
ONE_MASKS = [(re.compile(rb"value error: \S+, a local of the one-line function \w+, has no value"),
              b"value error"),
             (re.compile(rb"value error: Zem has no system name \S+: in a function it is an "
                         rb"ordinary name, and this one has no value"), b"value error"),
             (re.compile(rb"(o[123] )[01]( \d+ \d+ \d+ )"), rb"\1#\2")]
KIND_MASKS = {"oneline": ONE_MASKS}

KINDS = {"classic": classic, "ring": ring, "wear": wear, "blocks": blocks, "oneline": oneline}
TIMEOUT = 10  # seconds a process may take; a session takes well under one
STAMP = re.compile(rb"\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d \(gmt[-+]?\d+\)")


def session(seed, k, kind=None, saves=0.1):
    """The inputs of session k: one process, or two when the first saves
    the workspace and the second loads it."""
    r = random.Random(seed * 1000003 + k)
    if kind is None:
        kind = "classic" if r.random() < 0.3 else "ring"
    lines, op = KINDS[kind](r)
    if isinstance(lines, Stages):
        # two writings: no save, whose files hold the lines as written
        stages = Stages([lines + [")SI", ")VARS", ")OFF"]])
        stages.old = [lines.old + [")SI", ")VARS", ")OFF"]]
        stages.mask = BLOCK_MASKS
        return stages
    stages = Stages()
    stages.mask = KIND_MASKS.get(kind)
    stages.op = op
    if r.random() >= saves:
        stages.append(lines + [")SI", ")VARS", ")OFF"])
        return stages
    # saved at a random point: a suspended state indicator goes with it
    cut = r.randint(len(lines) - 4, len(lines))
    first = [")DIR ."] + lines[:cut] + [")SAVE ws"] + lines[cut:] + [")SI", ")OFF"]
    second = [")DIR .", ")LOAD ws", ")VARS", ")FNS", ")SI"]
    second += [op() for _ in range(r.randint(1, 4))]
    second += [")VARS", "->", ")SI", ")VARS"]
    second += [op() for _ in range(r.randint(0, 2))]
    second += [")SIC", ")VARS", op(), ")SAVE 'again.zem'", ")OFF"]
    stages += [first, second]
    return stages


# Saves after a "stack full": the marker a probe run puts after every line
# typed at the prompt, which prints this and touches nothing.
PROBE = ")CK"
PROBE_TEXT = b"Check code here."


def typed_lines(lines):
    """The indexes of the lines of a process typed at the prompt, not inside
    a function's definition (between "@.header" and "@.")."""
    out, defining = [], False
    for i, line in enumerate(lines):
        if defining:
            defining = line.strip() != "@."
            continue
        if line.startswith("@.") and line.strip() != "@.":
            defining = True
            continue
        out.append(i)
    return out


def full_lines(binary, stages):
    """Per process, the indexes of the lines after which binary says "stack
    full": a probe run with a marker after every line typed at the prompt."""
    found = []
    with tempfile.TemporaryDirectory(prefix="zemprobe") as d:
        for lines in stages:
            typed = set(typed_lines(lines))
            probe = []
            for i, line in enumerate(lines):
                probe.append(line)
                if i in typed:
                    probe.append(PROBE)
            _, out, _ = run(binary, probe, d)
            parts = out.split(PROBE_TEXT)
            found.append([i for k, i in enumerate(sorted(typed))
                          if k < len(parts) and b"stack full" in parts[k]])
    return found


def save_after_full(binary, stages):
    """The stages with a save after every line at which binary (the new one)
    says "stack full", and for each save a new process that loads the file,
    lists and uses it (with the session's own later lines), clears it and
    saves it again; None when no line says it. Both binaries then run the
    same lines."""
    found = full_lines(binary, stages)
    if not any(found):
        return None
    op = getattr(stages, "op", None) or (lambda: ")SI")
    out = Stages()
    out.mask, out.op = stages.mask, op
    saved = []
    for p, (lines, full) in enumerate(zip(stages, found), 1):
        changed = []
        for i, line in enumerate(lines):
            changed.append(line)
            if i in full:
                name = f"full{p}_{len(saved) + 1}.zem"
                changed += [")DIR .", f")SAVE '{name}'"]
                saved.append(name)
        out.append(changed)
    for name in saved:
        later = [")DIR .", f")LOAD '{name}'", ")VARS", ")FNS", ")SI"]
        later += [op() for _ in range(3)] + [")SI", "->", ")SI", op(), ")SIC", ")SI", op()]
        out.append(later + [f")SAVE '{name[:-4]}again.zem'", ")OFF"])
    return out


def run(binary, lines, cwd):
    try:
        p = subprocess.run([binary], input="\n".join(lines).encode() + b"\n",
                           capture_output=True, cwd=cwd, timeout=TIMEOUT)
        return str(p.returncode), p.stdout, p.stderr
    except subprocess.TimeoutExpired:
        return "timeout", b"", b""


def outcome(binary, stages, masks=None):
    """What a binary gives for a session: per process its exit code, output
    and errors, then the files left in its directory. The directory's path
    and the times saving and loading print are masked, and so is what the
    pairs (pattern, replacement) of masks find."""
    with tempfile.TemporaryDirectory(prefix="zemdiff") as d:
        def mask(data):
            for pattern, replacement in masks or []:
                data = pattern.sub(replacement, data)
            return STAMP.sub(b"<time>", data.replace(os.fsencode(d), b"<dir>"))
        parts = []
        for n, lines in enumerate(stages, 1):
            code, out, err = run(binary, lines, d)
            parts += [(f"process {n} exit code", code.encode()),
                      (f"process {n} output", mask(out)), (f"process {n} errors", mask(err))]
        names = sorted(os.listdir(d))
        parts.append(("files", " ".join(names).encode()))
        for name in names:
            with open(os.path.join(d, name), "rb") as f:
                parts.append((f"file {name}", mask(f.read())))
        return parts


def without_file_bytes(parts):
    """The outcome with the saved files' bytes left out (their names kept)."""
    return [(what, b"" if what.startswith("file ") else data) for what, data in parts]


def full_saves_of(new, stages):
    """The session with its saves after "stack full" (save_after_full), when
    the new binary says it somewhere and both binaries read the same lines;
    else the session as it is."""
    if getattr(stages, "old", None):
        return stages
    return save_after_full(new, stages) or stages


def check(old, new, seed, k, kind, saves, older=False, file_bytes=True, full_saves=True):
    """Session k on both binaries: (k, the difference or None, whether a
    process ran out of time)."""
    stages = session(seed, k, kind, saves)
    if older:
        stages = every_item(stages)
    masks = getattr(stages, "mask", None)
    b = outcome(new, stages, masks)
    if full_saves and any(b"stack full" in x for what, x in b if what.endswith("output")):
        stages = full_saves_of(new, stages)
        b = outcome(new, stages, masks)
    a = outcome(old, getattr(stages, "old", None) or stages, masks)
    if not file_bytes:
        a, b = without_file_bytes(a), without_file_bytes(b)
    late = any(what.endswith("exit code") and code == b"timeout" for what, code in a + b)
    return k, (stages, a, b) if a != b else None, late


def show_difference(k, stages, a, b):
    for n, lines in enumerate(stages, 1):
        print(f"--- session {k}, process {n} input:")
        print("\n".join(lines))
    for n, lines in enumerate(getattr(stages, "old", None) or [], 1):
        print(f"--- session {k}, process {n} input of the old binary:")
        print("\n".join(lines))
    for (what, x), (_, y) in zip(a, b):
        if x == y:
            continue
        print(f"--- {what} differs (old, new):")
        if what.startswith("file "):
            at = next((i for i in range(min(len(x), len(y))) if x[i] != y[i]),
                      min(len(x), len(y)))
            print(f"sizes {len(x)} and {len(y)}, first difference at byte {at}")
            lo = max(0, at - 16) & ~15
            print(f"old {lo}: {x[lo:lo + 48].hex(' ')}")
            print(f"new {lo}: {y[lo:lo + 48].hex(' ')}")
            continue
        for line in difflib.unified_diff(x.decode(errors="replace").split("\n"),
                                         y.decode(errors="replace").split("\n"),
                                         "old", "new", lineterm="", n=2):
            print(line)


def main():
    p = argparse.ArgumentParser(usage="randprog.py OLD NEW [SESSIONS] [SEED] [options]")
    p.add_argument("old")
    p.add_argument("new")
    p.add_argument("sessions", nargs="?", type=int, default=500)
    p.add_argument("seed", nargs="?", type=int, default=1)
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 1,
                   help="sessions run at a time (default: the number of cores)")
    p.add_argument("--kind", choices=sorted(KINDS), help="run one kind of session only")
    p.add_argument("--saves", type=float, default=0.1, metavar="P",
                   help="share of sessions that save and load (default 0.1)")
    p.add_argument("--show", type=int, metavar="K", help="print session K's input and stop")
    p.add_argument("--no-file-bytes", action="store_true",
                   help="compare what loading the saved files shows, not their bytes (for a "
                        "change that alters what a file holds on purpose)")
    p.add_argument("--all", action="store_true",
                   help="run every session and list those that differ, each with the first "
                        "part that differs and whether OLD refused a save, instead of stopping "
                        "at the first")
    p.add_argument("--no-full-saves", action="store_true",
                   help="no save after a line that says \"stack full\" (see save_after_full)")
    p.add_argument("--older", action="store_true",
                   help="OLD reads an if's condition of several items as every item: NEW is "
                        "given ^/ before each, line numbers and texts are masked, nothing saved")
    args = p.parse_args()
    if args.older:
        args.saves = 0
    if args.show is not None:
        stages = session(args.seed, args.show, args.kind, args.saves)
        if not args.no_full_saves:
            stages = full_saves_of(args.new, stages)
        for n, lines in enumerate(stages, 1):
            print(f"--- process {n}:")
            print("\n".join(lines))
        return 0
    step = 1000 if args.sessions >= 5000 else 200
    done, late = 0, []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = [pool.submit(check, args.old, args.new, args.seed, k, args.kind,
                               args.saves, args.older, not args.no_file_bytes,
                               not args.no_full_saves)
                   for k in range(args.sessions)]
        for future in concurrent.futures.as_completed(futures):
            done += 1
            if future.result()[2]:
                late.append(future.result()[0])
            if future.result()[1] and not args.all:
                pool.shutdown(wait=True, cancel_futures=True)
                break
            if done % step == 0:
                print(f"{done} sessions", flush=True)
    # the sessions still running when the first difference came are done
    # now: show the lowest numbered one that differs
    found = [f.result() for f in futures if f.done() and not f.cancelled() and f.result()[1]]
    if late:
        print(f"{len(late)} sessions ran out of time ({TIMEOUT} s a process), compared"
              f" as far as they went: {' '.join(map(str, sorted(late)[:20]))}")
    if found and args.all:
        for k, (stages, a, b), _ in sorted(found, key=lambda x: x[0]):
            first = next(what for (what, x), (_, y) in zip(a, b) if x != y)
            refused = any(b"writing file error" in x for _, x in a)
            print(f"session {k}: {first} differs{'; OLD refused a save' if refused else ''}")
    if found:
        k, (stages, a, b), _ = min(found, key=lambda x: x[0])
        show_difference(k, stages, a, b)
        print(f"session {k} differs (seed {args.seed}; after {done} sessions)")
        return 1
    print(f"{args.sessions} sessions alike")
    return 0


if __name__ == "__main__":
    sys.exit(main())
