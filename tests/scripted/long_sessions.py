#!/usr/bin/env python3
"""Work done again and again does not wear out the workspace's tables: a
workspace loaded, queried and saved, in new processes and in one. After
every round the counts )INDEX shows and the saved file's size stay where
the first round left them; at the end new names, functions and queries
still work, and a new process loads the saved file and finds the same.

The other long sessions (long_sessions_*.py, sharing wear.py) run beside
this one: a failed line left standing, suspended calls, definitions and
copies, and what a workspace holds at once.
"""
import os

from wear import check, counts, errors, main, run, steady


# ---- a workspace loaded, queried and saved ---------------------------------------

QUERY_ROUNDS = 80  # the name table used to be full after about 60


def query_rounds(zem, d):
    run(zem, ["t<-([] a<-1 2 3)", ")SAVE 'w.zem'"], d)
    sizes, text = [], ""
    for _ in range(QUERY_ROUNDS):
        text += run(zem, [")DIR .", ")LOAD 'w.zem'", "x<-do 'EXEC a FROM t'", ")SAVE 'w.zem'",
                          ")INDEX"], d)
        sizes.append(os.path.getsize(os.path.join(d, "w.zem")))
    check(not errors(text), "load-query-save processes: errors", "\n".join(errors(text)))
    check(len(set(sizes[1:])) == 1, f"load-query-save processes: file sizes {sorted(set(sizes))}")
    first = steady("load-query-save processes", text, QUERY_ROUNDS)
    out = run(zem, [")LOAD 'w.zem'", ")INDEX", "do 'EXEC a FROM t'", "{h:y+1}", "h 4"], d)
    check(counts(out) == [first], f"load-query-save: loaded counts {counts(out)}, {first}")
    check(out.rstrip().endswith("1 2 3\n      h\n      5\n      Bye."),
          "load-query-save: query and definition after the rounds", out)

    # The same in one process: query, save, load.
    lines = [")LOAD 'w.zem'"]
    for _ in range(QUERY_ROUNDS):
        lines += ["x<-do 'EXEC a FROM t'", ")SAVE 'w.zem'", ")LOAD 'w.zem'", ")INDEX"]
    lines += ["do 'EXEC a FROM t'", "{h:y+1}", "h 4"]
    out = run(zem, lines, d)
    check(len(errors(out)) == 0, "query-save-load in one process: errors", "\n".join(errors(out)))
    steady("query-save-load in one process", out, QUERY_ROUNDS)
    check(out.rstrip().endswith("1 2 3\n      h\n      5\n      Bye."),
          "query-save-load in one process: query and definition after the rounds", out)
    check(os.path.getsize(os.path.join(d, "w.zem")) == sizes[-1],
          "query-save-load in one process: the file grew")


if __name__ == "__main__":
    main([query_rounds])
