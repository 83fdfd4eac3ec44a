#!/usr/bin/env python3
"""Workspaces saved where calls ran out of room: after a "stack full", and
with a state indicator full of suspended calls.

Each session of the table runs its lines, saves the workspace with )SAVE
and goes on with more lines; a new process loads the file and runs the
same lines. The save must write the file, the load must take it, and the
two must print the same from there on: the same suspended calls ()SI), the
same refusals at the same call, the same room after -> and )SIC, the same
table counts ()INDEX). Once everything is cleared, the session holds no
frame and no local ()INDEX), and its functions run again.

    saved_at_limits.py ZEM
"""
import os
import re
import sys
import tempfile

from tally import Tally

TALLY = Tally()
MARK = "'--after the save--'"

# A recursion that never ends, and a chain whose last call stops at a line
# that does not parse (a branch to a line number written in digits), so
# that its level bound no frame of its own.
ENDLESS = ["@.z<-inf n", "z<-inf n+1", "@."]
CHAIN = ["@.z<-ev n", "if (^/,(n<=0)) {z<-1} else {z<-od n-1}", "@.",
         "@.z<-od n;k", "k<-n*n;k<-k-n", "if (^/,(n=4)) {->99}",
         "if (^/,(n<=0)) {z<-0} else {z<-ev n-1}", "@."]
SOUND = ["@.z<-sq n;t", "t<-n*n", "z<-t", "@."]
# A call left suspended each time it runs, and a caller of it.
FAILING = ["@.z<-f0 n;i", "z<-n+'a'", "@.", "@.z<-g n", "z<-f0 n", "@."]
CLEARED = [")SIC", ")SI", ")INDEX", "sq 7"]

# name: (lines before the save, lines after it, in the session and loaded)
SESSIONS = {
    # The recursion takes the levels the chain's caller and line gave up:
    # the chain's last call holds its caller's frame alone.
    "stack full beside a call that does not parse": (
        ENDLESS + CHAIN + SOUND + ["ev 3", "inf 5"],
        [")SI", "inf 1", ")SI", "->", ")SI", "ev 3", ")SI", "->", "->", ")SI"] + CLEARED
        + ["ev 2", "inf 1", ")SI"]),
    "stack full beside a suspended call, cleared by ->": (
        ENDLESS + CHAIN + SOUND + ["ev 3", "inf 5", "->"],
        [")SI", "inf 2", "->", ")SI"] + CLEARED),
    # Every line leaves its call suspended; once the levels are full, the
    # lines' own entries go, and then no call may.
    "a state indicator full of suspended calls": (
        FAILING + SOUND + ["f0 1"] * 260,
        [")SI", "f0 1", "f0 1", ")SI", "->", "f0 1", "f0 1", ")SI", "->", "->", "f0 1", ")SI"]
        + CLEARED + ["f0 1", ")SI"]),
    # Lines of two calls: the outer calls go too, their frames held by the
    # inner ones.
    "a state indicator full of chains of two calls": (
        FAILING + SOUND + ["g 1"] * 200,
        [")SI", "g 1", "g 1", ")SI", "->", "->", "g 1", "f0 1", ")SI"] + CLEARED
        + ["g 1", ")SI"]),
    # Failed lines that made no call, and lines whose calls were unwound
    # by ->, among lines whose calls stand: the parse records each keeps
    # go when the same line clears in both ()INDEX between the steps).
    "failed lines beside suspended calls, their records": (
        FAILING + SOUND + ["1+'a'", "g 1", "1 2+1 2 3", "f0 1", "->", "g 2", "->", "->"],
        [")SI", ")INDEX", "->", "->", "f0 3", ")INDEX", "->", "->", "->", "->", "1+1", ")INDEX",
         "->", "2+2", ")INDEX", ")SI"] + CLEARED),
    # The names calls bind run out: a recursion beside one left suspended
    # by a recursion of its own.
    "the names calls bind full beside a recursion": (
        ENDLESS + SOUND + ["inf 1", "inf 2"],
        ["inf 3", ")SI", "->", "inf 4", ")SI"] + CLEARED + ["inf 1"]),
}

# The counts of the call state )INDEX shows once nothing stands.
CLEAR_COUNTS = re.compile(r"lstvxend=15364, lsttnam=\s*-?\d+, dfxstack=\s*-1,")


def after_mark(out):
    return out[out.find("--after the save--"):]


def one_session(zem, d, name, before, after):
    saved = TALLY.session(zem, [")DIR ."] + before + [")SAVE ws", MARK] + after, d)
    TALLY.check(f"{name}: the save writes the file",
                "writing file error" not in saved and os.path.exists(os.path.join(d, "ws.zem")),
                saved[-3000:])
    loaded = TALLY.session(zem, [")DIR .", ")LOAD ws", MARK] + after, d)
    head = loaded[:loaded.find("--after the save--")]
    TALLY.check(f"{name}: the file loads", "saved " in head, head[-2000:])
    TALLY.check(f"{name}: the loaded session goes on as the saved one",
                after_mark(loaded) == after_mark(saved),
                f"--- saved session\n{after_mark(saved)[-2500:]}\n--- loaded\n"
                f"{after_mark(loaded)[-2500:]}")
    for what, out in (("saved", saved), ("loaded", loaded)):
        TALLY.check(f"{name}: the {what} session, cleared, holds no frame",
                    CLEAR_COUNTS.search(after_mark(out)), after_mark(out)[-2000:])
        TALLY.check(f"{name}: the {what} session, cleared, runs its functions",
                    "\n      49\n" in after_mark(out), after_mark(out)[-2000:])
    if os.path.exists(os.path.join(d, "ws.zem")):
        os.remove(os.path.join(d, "ws.zem"))


def main():
    zem = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as d:
        for name, (before, after) in SESSIONS.items():
            one_session(zem, d, name, before, after)
    TALLY.finish()


if __name__ == "__main__":
    main()
