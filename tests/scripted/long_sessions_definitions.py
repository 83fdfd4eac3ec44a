#!/usr/bin/env python3
"""Defining functions again (with short and with long names, at the terminal
and by )FCOPY), mentioning names that never get a value and copying
variables in from a script, for more rounds than the tables have room for:
the counts )INDEX shows stay, and new names, functions and queries still
work, also in a new process that loads the saved file.
"""
import os

from wear import (DEFINE_ROUNDS, LONG, SHORT, check, counts, errors, loaded_again, main, run,
                  shows, steady)


MENTIONED = 1700  # 1,636 names of 11 to 14 characters filled the long-name pool


def mentioned_names(zem, d):
    """Names only mentioned, never given a value, give their entries back."""
    lines = ["keep<-1", "somelongglobalname<-2"]
    for k in range(MENTIONED):
        lines += [f"mentioned{k:05d}"] + ([")INDEX"] if k % 100 == 99 else [])
    lines += ["alongnewname1<-3", "alongnewname1+somelongglobalname", ")SAVE 'm.zem'", ")INDEX"]
    out = run(zem, lines, d)
    errs = errors(out)
    check(len(errs) == MENTIONED and all("value error" in e for e in errs),
          "names only mentioned: errors", "\n".join(sorted(set(errs))[:20]))
    steady("names only mentioned", out[:out.rfind("      5\n")], MENTIONED // 100)
    check(shows(out, ["5"]), "names only mentioned: a long name after them", out[-1500:])
    loaded_again(zem, d, "m.zem", counts(out)[-1], "names only mentioned", ["keep"])


# ---- functions defined again --------------------------------------------------------

LONG_ROUNDS = 700     # 640 filled the long-name pool

# Defined once, after the first f: its names move down when f's are given back.
DYADIC = ["@.r<-l dy (p;q);w", "w<-l*p", "r<-w+q", "@."]
AFTER = ["{h:y+1}", "h 4", "somelongglobalname<-5", "somelongglobalname", "f 1", "ff 2",
         "2 dy (3;4)"]
AFTER_OUT = ["h", "5", "5", "2", "3", "10"]


def definition_rounds(zem, d):
    lines = SHORT + DYADIC
    for k in range(DEFINE_ROUNDS):
        lines += SHORT + ([")INDEX"] if k % 100 == 99 else [])
    for k in range(LONG_ROUNDS):
        lines += LONG + ([")INDEX"] if k % 100 == 99 else [])
    lines += AFTER + [")INDEX", ")SAVE 'f.zem'"]
    out = run(zem, lines, d)
    check(not errors(out), "definitions: errors", "\n".join(errors(out)[:20]))
    seen = counts(out)
    short = seen[:DEFINE_ROUNDS // 100]
    check(all(c == short[0] for c in short), f"definitions: counts change {short}")
    longs = seen[DEFINE_ROUNDS // 100:-1]
    check(all(c == longs[0] for c in longs), f"long names: counts change {longs}")
    check(shows(out, AFTER_OUT), "definitions: names and functions after the rounds",
          out[-2000:])
    last = seen[-1] if seen else {}
    out = run(zem, [")LOAD 'f.zem'", ")INDEX"] + AFTER, d)
    loaded = counts(out)
    check(loaded == [last], f"definitions: loaded counts {loaded}, saved {last}")
    check(shows(out, AFTER_OUT) and not errors(out), "definitions: the loaded workspace",
          out)

    # By )FCOPY of a script holding one function.
    with open(os.path.join(d, "fn.zsf"), "w") as f:
        f.write("\n".join(["@.z<-g n;a;b;c;alonglocalname1", "a<-1", "z<-n+a", "@."]) + "\n")
    lines = []
    for k in range(DEFINE_ROUNDS):
        lines += [")FCOPY 'fn.zsf'"] + ([")INDEX"] if k % 100 == 99 else [])
    lines += ["g 1", "{h:y+1}", "h 4", ")INDEX", ")SAVE 'g.zem'"]
    out = run(zem, lines, d)
    check(not errors(out), "definitions by )FCOPY: errors", "\n".join(errors(out)[:20]))
    seen = counts(out)
    steady("definitions by )FCOPY", out[:out.rfind("      2\n")], DEFINE_ROUNDS // 100)
    check(shows(out, ["2", "h", "5"]),
          "definitions by )FCOPY: after the rounds", out[-500:])
    out = run(zem, [")LOAD 'g.zem'", ")INDEX", "g 2"], d)
    check(counts(out) == seen[-1:] and shows(out, ["3", "Bye."]),
          "definitions by )FCOPY: the loaded workspace", out)


# ---- variables copied in again -------------------------------------------------------

COPY_ROUNDS = 16000  # 15,343 copies filled the value slots


def copy_rounds(zem, d):
    with open(os.path.join(d, "v1.zsf"), "w") as f:
        f.write("&px I 1 1\n5\n&\n&qx C 1 3\n'abc'\n&\n")
    lines = ["keep<-42"]
    for k in range(COPY_ROUNDS):
        lines += [")FCOPY 'v1.zsf'"] + ([")INDEX"] if k % 1000 == 999 else [])
    lines += ["new<-7", "px+new", "qx", "t<-([] a<-1 2)", "do 'EXEC a FROM t'", ")SAVE 'v.zem'"]
    out = run(zem, lines, d)
    check(not errors(out), "variables copied again: errors", "\n".join(errors(out)[:20]))
    first = steady("variables copied again", out, COPY_ROUNDS // 1000)
    check(shows(out, ["12", "abc", "1 2"]), "variables copied again: after", out[-500:])
    out = run(zem, [")LOAD 'v.zem'", "keep", "px", "qx", "new"], d)
    check(shows(out, ["42", "5", "abc", "7"]) and not errors(out),
          "variables copied again: the loaded workspace", out)
    check(first.get("lstvx", 99) <= 22, f"variables copied again: counts {first}")

    # A workday: load, copy today's data in, save; the file stays the same size.
    sizes, text = [], ""
    for _ in range(20):
        text += run(zem, [")LOAD 'v.zem'", ")FCOPY 'v1.zsf'", ")SAVE 'v.zem'", ")INDEX"], d)
        sizes.append(os.path.getsize(os.path.join(d, "v.zem")))
    check(not errors(text), "load-copy-save processes: errors", "\n".join(errors(text)))
    check(len(set(sizes)) == 1, f"load-copy-save processes: file sizes {sizes}")
    steady("load-copy-save processes", text, 20)


if __name__ == "__main__":
    main([mentioned_names, definition_rounds, copy_rounds])
