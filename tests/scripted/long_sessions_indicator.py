#!/usr/bin/env python3
"""A full state indicator wears no table out: a failure two calls deep,
answered each time by one -> as the manual shows, leaves two levels a
round. Once the 256 levels are full the lines give up their own entries
and their calls but one, so that each line keeps a level and what it
holds stays on the indicator; once no more may go, a line that
finds no room for its calls stops with "stack full", saying that the
suspended calls hold the levels it needs, and keeps nothing, the
counts )INDEX shows stay and the saved file keeps its size. )SIC gives back
everything the suspended calls held.

Wherever suspended calls hold what a line needs, the frames of their names
or the levels, the refusal says how many they hold, how many the running
line takes, and that )SIC frees what the suspended calls hold: a function
with locals left suspended call after call until its frames fill the
binding stack; three-deep chains answered each time by one ->; a do with
fewer levels free than its query functions take. Only a line that runs
out by its own depth, nothing suspended, gets the plain words.
"""
import re
import os

from wear import CALL_COUNTS, check, counts, errors, main, run, shows

DOCS = ["@.z<-outer x", "z<-inner x", "@.", "@.z<-inner y;m", "m<-y*2", "z<-m+'a'", "@."]
SI_ROUNDS = 400
FULL = 128    # rounds that fill the state indicator, two levels each
STEADY = 300  # by then every line left is down to its one suspended call


def full_indicator(zem, d):
    lines = DOCS + [")INDEX"]
    for k in range(1, SI_ROUNDS + 1):
        lines += ["outer 3", "->", ")INDEX"] + ([f")SAVE 'w{k}.zem'"] if k % 50 == 0 else [])
    lines += ["1+1", ")SIC", ")INDEX", "outer 3", ")SI"]
    out = run(zem, lines, d)
    errs = [e.strip() for e in errors(out)][:SI_ROUNDS]
    domain = errs.count("Error: domain error")
    full = ("Error: stack full: the running line takes 2 and suspended calls hold 254 of the "
            "256 levels of the state indicator ()SI lists them, )SIC frees what they hold)")
    stopped = errs[domain:] == [full] * (SI_ROUNDS - domain)
    check(FULL <= domain < SI_ROUNDS and stopped,
          "a full state indicator: errors "
          f"{[(e, errs.count(e)) for e in sorted(set(errs))]}", "\n".join(errs[:5]))
    seen = counts(out, CALL_COUNTS)
    check(len(seen) == SI_ROUNDS + 2, f"a full state indicator: {len(seen)} )INDEX listings")
    for k in range(STEADY, SI_ROUNDS + 1):
        if seen[k] != seen[STEADY]:
            check(False, f"a full state indicator: round {k} counts {seen[k]}, "
                  f"round {STEADY} {seen[STEADY]}")
            break
    check(seen[-1:] == seen[:1], f"a full state indicator: after )SIC {seen[-1:]}, "
          f"before the rounds {seen[:1]}")
    sizes = [os.path.getsize(os.path.join(d, f"w{k}.zem"))
             for k in range(STEADY, SI_ROUNDS + 1, 50)]
    check(len(set(sizes)) == 1, f"a full state indicator: file sizes {sizes}")
    check(shows(out, ["2", "Error: domain error", "inner[2]  z<-m+'a'", "^",
                      "inner[2] z<-m+'a'", "outer[1] z<-inner x", "*"]),
          "a full state indicator: after )SIC", out[-1500:])


HOLD = re.compile(r"Error: stack full: (?:the running line takes \d+ and )?suspended calls "
                  r"hold (\d+) of the (\d+) (.*) \(\)SI lists them, \)SIC frees what they "
                  r"hold\)$")


def refusals(out):
    """The stack full refusals of out, each as (held, of, what), or "plain"."""
    found = []
    for e in errors(out):
        e = e[e.find("Error:"):].strip()
        m = HOLD.match(e)
        found.append((int(m.group(1)), int(m.group(2)), m.group(3)) if m
                     else "plain" if e == "Error: stack full" else None)
    return [f for f in found if f]


def suspended_hold(zem, d):
    frames = "names calls can bind at once"
    levels = "levels of the state indicator"
    # A call of four locals, left suspended each time: its frames fill the
    # binding stack after 146 calls, and every later call, one level deep,
    # says so. After )SIC a call runs again.
    out = run(zem, ["@.z<-f4 n;aa;bb;cc;dd", "z<-n+'a'", "@."] + ["f4 1"] * 250
              + [")SIC", "f4 1"], d)
    got = refusals(out)
    check(len(got) == 104 and all(r[1:] == (1024, frames) and r[0] > 1000 for r in got),
          f"frames of suspended calls: refusals {sorted(set(got))[:3]}, {len(got)}", out)
    check(errors(out)[-1].strip() == "Error: domain error", "frames of suspended calls: after )SIC",
          out)
    # Three-deep chains, each answered by one ->.
    chain = ["@.z<-f n", "z<-g n", "@.", "@.z<-g n", "z<-h n", "@.", "@.z<-h n", "z<-n+'a'",
             "@."]
    out = run(zem, chain + ["f 1", "->"] * 300, d)
    got = refusals(out)
    check(len(got) == 130 and all(r[1:] == (1024, frames) for r in got),
          f"three-deep chains answered by ->: refusals {sorted(set(got))[:3]}, {len(got)}", out)
    # A do with fewer levels free than its query functions take: from the
    # prelude's loading on, and from a query run before.
    table = "t<-([] sym<-`a`b`a`c; qty<-10 20 30 40)"
    query = "do 'SELECT sym,qty FROM t WHERE qty>10'"
    for first, rounds in (([], 251), ([], 254), ([query], 251), ([query], 255)):
        out = run(zem, ["@.f5", "1+'a'", "@.", table] + first + ["f5"] * rounds
                  + [query, ")SIC", query], d)
        got = refusals(out)
        check(len(got) == 1 and got[0][1:] == (256, levels) and got[0][0] >= rounds,
              f"a do with {256 - rounds} levels free: refusals {got}", out)
        check(out.count("c   40") == len(first) + 1,
              f"a do with {256 - rounds} levels free: after )SIC", out)
    # A recursion with nothing suspended runs out by its own depth.
    out = run(zem, ["@.z<-deep n", "z<-deep n+1", "@.", "deep 1", ")SIC", "@.z<-wide n;a;b;c",
                    "z<-wide n+1", "@.", "wide 1"], d)
    check(refusals(out) == ["plain", "plain"], f"a recursion alone: {refusals(out)}", out)


if __name__ == "__main__":
    main([full_indicator, suspended_hold])
