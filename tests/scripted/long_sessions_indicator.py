#!/usr/bin/env python3
"""A full state indicator wears no table out: a failure two calls deep,
answered each time by one -> as the manual shows, leaves two levels a
round. Once the 256 levels are full the lines give up their own entries
and their calls but one, so that each line keeps a level and what it
holds stays on the indicator; once no more may go, a line that
finds no room for its calls stops with "stack full", saying that the
suspended calls fill the indicator, and keeps nothing, the
counts )INDEX shows stay and the saved file keeps its size. )SIC gives back
everything the suspended calls held.
"""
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
    full = ("Error: stack full: suspended calls fill the state indicator ()SI lists them, "
            ")SIC clears them)")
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


if __name__ == "__main__":
    main([full_indicator])
