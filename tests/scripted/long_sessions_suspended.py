#!/usr/bin/env python3
"""Suspended calls wear no table out: each failed call answered by one ->,
one call kept suspended while functions are defined again and called,
names only mentioned and queries run; a name a suspended call reads is
kept while it stands.

A function replaced while a call of it is suspended keeps its call's names
until the state indicator is cleared; then they are given back too, and so
are those of a workspace saved with a call suspended, loaded and cleared.
A function fixed and tried again while a call of it is suspended gives
back the header it replaced each time, whichever way it runs again; a name
read before it had a value keeps one copy of its long name.
"""
import os

from wear import DEFINE_ROUNDS, LONG, check, counts, errors, loaded_again, main, run, shows, steady


BRANCH_ROUNDS = 400  # answering each failed call with -> filled the pool after about 240


def branch_rounds(zem, d):
    """A function with long locals defined again and called, each call
    failing and answered by one ->, as the manual shows."""
    lines = []
    for k in range(BRANCH_ROUNDS):
        lines += LONG[:4] + ["ff 'a'", "->"] + ([")INDEX"] if k % 50 == 49 else [])
    lines += ["ff 1", ")SI", ")INDEX", ")SAVE 'b.zem'"]
    out = run(zem, lines, d)
    check(len(errors(out)) == BRANCH_ROUNDS and all("domain error" in e for e in errors(out)),
          "one -> per failed call: errors", "\n".join(sorted(set(errors(out)))[:20]))
    steady("one -> per failed call", out[:out.rfind("      2\n")], BRANCH_ROUNDS // 50)
    last = counts(out)[-1]
    check(shows(out, ["2", "*"]), "one -> per failed call: after the rounds", out[-800:])
    loaded_again(zem, d, "b.zem", last, "one -> per failed call")


KEPT_ROUNDS = 700  # 640 definitions with long locals filled the pool


def kept_suspended_rounds(zem, d):
    """One call kept suspended while functions are defined again, called,
    names only mentioned (each failed line cleared by ->) and queries run."""
    lines = ["t<-([] a<-1 2 3)", "@.z<-k n;klocalname1", "klocalname1<-n", "z<-klocalname1+q",
             "@.", "k 1"]
    for k in range(KEPT_ROUNDS):
        lines += LONG + [f"typo{k % 7}name{k}", "->"]
        lines += ["x<-do 'EXEC a FROM t'"] if k % 10 == 0 else []
        lines += [")INDEX"] if k % 100 == 99 else []
    lines += [")SI", "klocalname1", ")INDEX", ")SAVE 'k.zem'"]
    out = run(zem, lines, d)
    errs = errors(out)
    check(len(errs) == KEPT_ROUNDS + 1 and all("value error" in e for e in errs),
          "a call kept suspended: errors", "\n".join(sorted(set(errs))[:20]))
    steady("a call kept suspended", out[:out.rfind("k[2] ")], KEPT_ROUNDS // 100)
    check(shows(out, ["k[2] z<-klocalname1+q", "*", "1"]), "a call kept suspended: its call",
          out[-1500:])
    last = counts(out)[-1]
    out = loaded_again(zem, d, "k.zem", last, "a call kept suspended",
                       [")SI", "klocalname1", "->", ")SI", "y<-ff 1", "y"])
    check(shows(out, ["k[2] z<-klocalname1+q", "*", "1", "*", "2"]),
          "a call kept suspended: loaded", out)


def held_by_a_call(zem, d):
    """A name only mentioned that a suspended call reads is kept over the
    lines run while the call stands, and given back once )SIC or -> clears
    the call: the look at the globals goes on while such a name is held."""
    lines = ["keep<-1", "@.z<-k n", "z<-n+heldonlyname1", "@.", ")INDEX", "k 1"]
    lines += [f"{k}+1" for k in range(50)]
    lines += [")INDEX", ")SIC", ")INDEX", "k 2", "keep<-3", ")INDEX", "->", ")INDEX"]
    out = run(zem, lines, d)
    free, held, cleared, again, answered = (counts(out) + [None] * 5)[:5]
    check(held is not None and held["lstgx"] == free["lstgx"] + 1,
          f"a name a suspended call reads: held {held}, before {free}", out)
    check(cleared == free, f"a name a suspended call reads: after )SIC {cleared}, {free}", out)
    check(again == held and answered == free,
          f"a name a suspended call reads: again {again}, after -> {answered}", out)


# A suspended call of a function replaced meanwhile: its names are the call's
# until the state indicator is cleared.
SUSPENDED = [
    "@.z<-f n;alonglocalname", "alonglocalname<-n*10", "z<-alonglocalname+q", "@.", "f 4",
    "@.z<-f m;b;c", "z<-m+1", "@.",
    "alonglocalname", "n", ")SI", "f 7", "alonglocalname", "->", ")SI", "->", ")SI", "f 8",
    ")INDEX",
]
SUSPENDED_OUT = (
    "      [ 0]  z<-f n;alonglocalname\n"
    "[ 1]  [ 2]  [ 3]        Error: value error\n"
    "f[2]  z<-alonglocalname+q\n"
    "                       ^\n"
    "      [ 0]  z<-f m;b;c\n"
    "[ 1]  [ 2]        40\n"
    "      4\n"
    "      f[2] z<-alonglocalname+q\n"
    "*\n"
    "      8\n"
    "      40\n"
    "            *\n"
    "                  9\n"
    "      ")


def suspended_replaced(zem, d):
    out = run(zem, SUSPENDED, d)
    check(out.startswith(SUSPENDED_OUT), "suspended call of a replaced function", out)
    seen = counts(out)
    # Cleared, only the new header's four names are left.
    check(len(seen) == 1 and seen[0]["lstnx"] == 3 and seen[0]["lsttnam"] == -1,
          f"suspended call of a replaced function: after clearing {seen}", out)

    # Saved while suspended, loaded and cleared in a new process: what the
    # suspended call held goes, and definitions wear nothing out there.
    run(zem, ["@.z<-k n", "z<-n+q", "@.", "k 1", ")SAVE 's.zem'"], d)
    lines = [")LOAD 's.zem'", "->", "->"]
    for k in range(DEFINE_ROUNDS):
        lines += ["@.z<-k n;a", "a<-1", "z<-n+a", "@.", "x<-k 1"]
        lines += [")INDEX"] if k % 100 == 99 else []
    lines += ["k 4"]
    out = run(zem, lines, d)
    check(not errors(out), "a suspended workspace loaded: errors", "\n".join(errors(out)[:20]))
    steady("a suspended workspace loaded", out, DEFINE_ROUNDS // 100)
    check(shows(out, ["5", "Bye."]), "a suspended workspace loaded: after", out[-500:])


FIX_ROUNDS = 700  # the long-name pool was full at round 640
# The same function run again through execute, each, or another function.
AGAIN = {"by execute": "y<-!.'ff 1'", "by each": "y<-ff\" (1;2)", "by another function": "y<-gg 1"}
AGAIN_ROUNDS = 60


def fixed_while_suspended(zem, d):
    """A call of ff suspended, then ff fixed and tried again, round after
    round: each round gives back the header it replaced, the suspended
    call keeps what it runs from, and long names, queries and the saved
    file stay as the first round left them."""
    first = ["t<-([] a<-1 2 3)", "@.z<-gg n", "z<-ff n", "@.",
             "@.z<-ff n;alonglocalnam1;alonglocalnam2", "alonglocalnam1<-n",
             "z<-alonglocalnam1+q", "@.", "ff 1"]
    lines = list(first)
    for k in range(FIX_ROUNDS):
        lines += LONG + [")INDEX"] + ([")SAVE 'w1.zem'"] if k == 0 else [])
    lines += [")SAVE 'w2.zem'", "somenewlongname1<-4", "somenewlongname1", "do 'EXEC a FROM t'",
              ")SI"]
    out = run(zem, lines, d)
    check(errors(out) == ["[ 1]  [ 2]  [ 3]        Error: value error"],
          "fixed and tried again while suspended: errors", "\n".join(errors(out)[:20]))
    steady("fixed and tried again while suspended", out, FIX_ROUNDS)
    check(shows(out, ["4", "1 2 3", "ff[2] z<-alonglocalnam1+q", "*"]),
          "fixed and tried again while suspended: after the rounds", out[-1500:])
    sizes = [os.path.getsize(os.path.join(d, f)) for f in ("w1.zem", "w2.zem")]
    check(sizes[0] == sizes[1], f"fixed and tried again while suspended: file sizes {sizes}")
    for how, call in AGAIN.items():
        lines = list(first)
        for k in range(AGAIN_ROUNDS):
            lines += LONG[:4] + [call, ")INDEX"]
        out = run(zem, lines, d)
        check(len(errors(out)) == 1, f"fixed and tried again {how}: errors",
              "\n".join(errors(out)[:20]))
        steady(f"fixed and tried again {how}", out, AGAIN_ROUNDS)


def read_before_set(zem, d):
    """A name a function read before it had a value, assigned at the prompt
    while the failed call stands, keeps one copy of its long name once )SIC
    or -> clears the call, as when the call never failed."""
    define = ["keep<-1", "@.z<-f n", "z<-n+laterglobal1", "@."]
    plain = run(zem, define + ["laterglobal1<-5", "f 1", ")INDEX"], d)
    for clear in (")SIC", "->"):
        out = run(zem, define + ["f 1", "laterglobal1<-5", clear, "f 1", ")INDEX"], d)
        check(counts(out) == counts(plain) and len(counts(out)) == 1,
              f"a name read before it had a value, then {clear}: counts {counts(out)}, "
              f"{counts(plain)} without the failure", out)


if __name__ == "__main__":
    main([branch_rounds, kept_suspended_rounds, held_by_a_call, suspended_replaced,
          fixed_while_suspended, read_before_set])
