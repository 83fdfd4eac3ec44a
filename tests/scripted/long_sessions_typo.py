#!/usr/bin/env python3
"""A failed line left on the state indicator does not stop the give-back: one
typo, then a workspace loaded, queried and saved in a new process each
time, the failed line saved and loaded with the rest.
"""
import os

from wear import check, errors, loaded_again, main, run, shows, steady


# ---- with a failed line left standing ------------------------------------------------

TYPO_ROUNDS = 60  # a failed line left on the state indicator used to stop the give-back


def typo_query_rounds(zem, d):
    """One typo in the first session, then load, query and save in a new
    process each time: the failed line is saved and loaded with the rest."""
    run(zem, ["t<-([] a<-1 2 3)", ")SAVE 'w.zem'"], d)
    sizes, text = [], ""
    for k in range(TYPO_ROUNDS):
        typo = ["1 2+1 2 3"] if k == 0 else []
        text += run(zem, [")LOAD 'w.zem'"] + typo + ["x<-do 'EXEC a FROM t'", ")SAVE 'w.zem'",
                                                      ")INDEX"], d)
        sizes.append(os.path.getsize(os.path.join(d, "w.zem")))
    check([e.strip() for e in errors(text)] == ["Error: length error"],
          "typo, then load-query-save: errors", "\n".join(errors(text)[:20]))
    check(len(set(sizes)) == 1, f"typo, then load-query-save: file sizes {sorted(set(sizes))}")
    first = steady("typo, then load-query-save", text, TYPO_ROUNDS)
    out = loaded_again(zem, d, "w.zem", first, "typo, then load-query-save",
                       [")SI", "do 'EXEC a FROM t'"])
    check(shows(out, ["*", "1 2 3"]), "typo, then load-query-save: the line kept, a query",
          out)


if __name__ == "__main__":
    main([typo_query_rounds])
