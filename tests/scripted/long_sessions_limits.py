#!/usr/bin/env python3
"""What a workspace holds at once: the numbers of variables and of functions
the README gives, with and without the query functions loaded, and do with
no room for its functions, their names or their long names.
"""
from wear import check, counts, errors, main, run, shows


# ---- what a workspace holds at once ----------------------------------------------

def limits(zem, d):
    """The figures the README gives: names of variables, functions."""
    query = ["t<-([] a<-1 2 3)", "x<-do 'EXEC a FROM t'"]
    for what, first, count, made in (
            ("variables", [], 2033, lambda k: f"v{k}<-{k}"),
            ("variables after do", query, 1996 - 2, lambda k: f"v{k}<-{k}"),
            ("functions", [], 412, lambda k: f"{{f{k}:y+{k}}}"),
            ("functions after do", query, 378, lambda k: f"{{f{k}:y+{k}}}")):
        lines = first + [made(k) for k in range(count + 5)]
        lines += [")INDEX", f"v{count - 1}+0" if what[0] == "v" else f"f{count - 1} 0"]
        out = run(zem, lines, d)
        full = errors(out)
        # One more name than the table holds fails, and so does each after it,
        # saying which table is full.
        table = "the global names, at most 2033" if what[0] == "v" else "the functions, at most 412"
        check(len(full) == 5, f"limits, {what}: errors {full[:3]}")
        check(all(f"one table is full: {table}; )CLEAR frees them" in e for e in full),
              f"limits, {what}: the message {full[:1]}")
        check(shows(out, [str(count - 1), "Bye."]), f"limits, {what}: the last one made",
              out[-300:])
        c = counts(out)
        if what[0] == "v":
            check(c and c[0]["lstgx"] == 2047, f"limits, {what}: counts {c}")
        else:
            check(c and c[0]["lstfx"] == 511, f"limits, {what}: counts {c}")


def do_near_the_limit(zem, d):
    """do with no room for its functions says so and takes nothing, each time."""
    held = 390
    lines = [f"{{f{k}:y+{k}}}" for k in range(held)] + ["t<-([] a<-1 2 3)", ")INDEX"]
    lines += ["do 'EXEC a FROM t'", ")INDEX"] * 3 + ["{g:y+1}", "g 1", ")SAVE 'n.zem'"]
    out = run(zem, lines, d)
    said = ("Error: do cannot load its 34 query functions: the workspace holds 390 functions, "
            "and 378 at most leave room for them")
    check([e.strip() for e in errors(out)] == [said] * 3,
          f"do near the limit: errors {errors(out)[:3]}", out[-1500:])
    seen = counts(out)
    check(len(seen) == 4 and all(c == seen[0] for c in seen),
          f"do near the limit: counts {seen}")
    check(shows(out, ["g", "2"]), "do near the limit: a function defined after", out[-500:])
    out = run(zem, [")LOAD 'n.zem'", ")FNS t", "f389 1", "g 1"], d)
    check(shows(out, ["390", "2"]) and "trim" not in out,
          "do near the limit: the saved workspace holds no query function", out[-500:])


def long_names(left):
    """Global variables whose names fill the long-name pool up to `left` bytes:
    26 characters take 19 bytes each, a last name the rest."""
    lines, used, k = [], 0, 0
    while 10240 - used - 19 >= left + 19:
        lines.append(f"abcdefghijklmnopqrstuv{k:04d}<-{k}")
        used, k = used + 19, k + 1
    return lines + ["q" * (8 + 10240 - used - left - 1) + "<-1"]


# What )FNS lists once do has loaded its functions.
QUERY_FNS = ("alphabet   alphanum   index   last   lower   mr_idx   replacac   sym   trim   triml   "
             "trimr")
# (the room left, the lines that leave it, whether do finds room for all it
# loads, the words of its refusal)
ROOM = [
    ("long names", long_names(12), False,
     "they need 13 more of the characters after the 8th of long names, and 12 are left; "
     "your variables and functions hold them: )SAVE your work before a )CLEAR frees them"),
    ("long names", long_names(13), True, ""),
    ("global names", [f"v{k}<-{k}" for k in range(1995)], False,
     "they need 37 more of the global names, and 36 are left; your variables and functions "
     "hold them: )SAVE your work before a )CLEAR frees them"),
    ("global names", [f"v{k}<-{k}" for k in range(1994)], True, ""),
]


def do_without_room(zem, d):
    """do with too little room for what it loads in one of the tables that
    keep it says which, loads nothing and leaves the workspace as it was,
    each time and in a new process that loads the saved workspace; with
    just the room it needs, it loads and runs."""
    for what, fill, fits, words in ROOM:
        lines = ["t<-([] a<-1 2 3)"] + fill + [")INDEX"]
        lines += ["y<-do 'EXEC a FROM t'", ")INDEX"] * 2 + [")FNS", ")SAVE 'r.zem'"]
        out = run(zem, lines, d)
        seen = counts(out)
        said = "Error: do cannot load its 34 query functions: " + words
        case = f"do with {'just the' if fits else 'too little'} room for its {what}"
        if fits:
            check(not errors(out) and shows(out, [QUERY_FNS]), f"{case}: errors {errors(out)[:3]}",
                  out[-1500:])
            continue
        check([e.strip() for e in errors(out)] == [said] * 2,
              f"{case}: errors {errors(out)[:4]}", out[-1500:])
        check(len(seen) == 3 and all(c == seen[0] for c in seen), f"{case}: counts {seen}")
        out = run(zem, [")LOAD 'r.zem'", ")FNS", ")INDEX", "y<-do 'EXEC a FROM t'", ")INDEX"], d)
        check([e.strip() for e in errors(out)] == [said] and counts(out) == seen[:1] * 2
              and "trim" not in out,
              f"{case}: the saved workspace, loaded, holds no query function: errors "
              f"{errors(out)[:3]}, counts {counts(out)}", out[-1500:])


def do_with_suspended_calls(zem, d):
    """With calls suspended, do with too little room says that )SIC frees
    what they hold, and after )SIC it loads: here a function defined again
    after a call was left suspended, whose former header's long local the
    suspended call keeps in the long-name pool."""
    lines = ["t<-([] a<-1 2 3)"] + long_names(26)
    lines += ["{g:y+abcdefghijklmnopqrst}", "@.z<-f y", "z<-y+'a'", "@.", "f 1",
              "{g:y+abcdefghijklmnopqrsu}", ")INDEX", "y<-do 'EXEC a FROM t'", ")INDEX", ")SIC",
              ")INDEX", "y<-do 'EXEC a FROM t'", "y"]
    out = run(zem, lines, d)
    said = ("Error: do cannot load its 34 query functions: they need 13 more of the characters "
            "after the 8th of long names, and 0 are left; )SIC frees those the suspended calls "
            "hold")
    check([e.split("  ")[-1].strip() for e in errors(out)] == ["Error: domain error", said],
          f"do with suspended calls: errors {errors(out)[:4]}", out[-1500:])
    seen = counts(out)
    check(len(seen) == 3 and seen[0] == seen[1] and seen[2]["lsttnam"] == seen[0]["lsttnam"] - 13,
          f"do with suspended calls: counts {seen}")
    check(shows(out, ["1 2 3", "Bye."]), "do with suspended calls: do after )SIC", out[-500:])


if __name__ == "__main__":
    main([limits, do_near_the_limit, do_without_room, do_with_suspended_calls])
