#!/usr/bin/env python3
"""Workspace files whose function rows, header names and function texts are
changed word by word, each loaded into a session that holds a value of its
own and then used: every function listed and called, the state indicator
and the trace shown, the suspended calls cleared and the functions called
again.

A changed file must be refused, with the session as it was (its value
kept, the lines after the load printing what they print in a session that
never loaded anything), or load and run what it lists: the lines after the
load print what they print after loading the unchanged file. The one
exception is the trace, which a load leaves out when it cannot check the
traced lines (a file an earlier version wrote holds the lines of its
control structures as that version made them): it may say "nothing here".

Changed are: every word of every function row (to a few values each); the
name, kind, slot and tail words of every header name; and in each
function's text, the bytes of the name-and-counts text, the tag and length
words of every line and the bytes of every line (a share of them, chosen
the same way each run, unless --all is given; --all also prints the
counts).

Files changed so that their parts no longer agree must each be refused,
the session as it was: among them the words of the frames of suspended
calls (a local or a name the body reads bound to a slot that is not its
own), the header mark of a suspended call's row at the most negative and
the most positive word, and files an earlier version saved, each with a
word changed, kept beside this test (damaged_files: one byte of the
frames, a header mark at either end).

    damaged_rows_texts.py ZEM [--all]
"""
import concurrent.futures
import os
import random
import struct
import subprocess
import sys
import tempfile

from tally import Tally

TALLY = Tally()
BANNER_END = "CLEAR WS\n\n"
DAMAGED = "Error: the workspace file is damaged or cut short"
SAMPLE = 240  # changes run of each workspace (of about 2,000 and 1,400)
BATCH = 30    # files loaded by one process
JOBS = 4      # processes at a time
ROW_SIZE = 136
ROW_WORDS = 17
NAME_SIZE = 32
FIRSTFN = 100

# Functions of every header form, with long names, control structures, a
# call suspended inside an if inside a while (and its caller), and a trace.
SAVED = {
    "forms": [
        "@.z<-a h3 b;t", "t<-a+b", "z<-t*2", "@.",
        "@.z<-a two b", "z<-a-b", "@.",
        "@.z<-gf n;alonglocalname1;l2", "alonglocalname1<-n", "l2<-alonglocalname1+1",
        "z<-l2,n", "@.",
        "@.nil", "'nil ran'", "@.",
        "@.z<-lst (p;q)", "z<-p+q", "@.",
        "@.z<-lp n;i", "z<-0", "for (i:1;n) {z<-z+i}", "while (z>100) {z<-z-100}",
        "if (z>5) {z<-z+0} else {z<-z-0}", "@.",
        "@.z<-sus n;k", "k<-0", "while (k<n) {", "k<-k+1", "if (k=2) {z<-k+'a'}", "}", "@.",
        "@.z<-outer n", "z<-sus n", "@.",
        "lp 4", "1 h3 2", "outer 3",
    ],
    "loops": [
        "@.z<-each v;x;s", "s<-0", "for (x:v) {", "s<-s+x", "}", "z<-s", "@.",
        "@.z<-cs n", "case (n) {", "1: z<-'one'", "2: z<-'two'", "else z<-'many'", "}", "@.",
        "@.r<-left dyad rightargumentname;localvariable", "localvariable<-left",
        "r<-localvariable+rightargumentname+'x'", "@.",
        "{sq: y*y}",
        "each 1 2 3", "cs 2", "sq 4", "1 dyad 2",
    ],
}

USE = {
    "forms": ["{h3}", "{two}", "{gf}", "{nil}", "{lst}", "{lp}", "{sus}", "{outer}", "1 h3 2",
              "5 two 3", "gf 5", "nil", "lst (1;2)", "lp 4", "k", ")SIC", "sus 1", "outer 1",
              "1 h3 2"],
    "loops": ["{each}", "{cs}", "{dyad}", "{sq}", "each 4 5", "cs 1", "cs 7", "sq 3",
              "localvariable", ")SIC", "3 dyad 4", "each 1 2 3", ")SI"],
}
LOOK = ["'--after--'", "keep", ")FNS", ")SI", "'--trace--'", ")TRACE", "'--end trace--'"]


def run(zem, lines, cwd):
    text = "".join(line + "\n" for line in lines)
    return subprocess.run([zem], input=text.encode("latin-1"), cwd=cwd, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=600)


def output(proc, what):
    err = proc.stderr.decode("latin-1")
    if not TALLY.check(f"{what}: the process ends cleanly",
                       proc.returncode == 0 and "Sanitizer" not in err and "runtime error" not in err,
                       f"{proc.returncode}\n{err[:3000]}"):
        return None
    out = proc.stdout.decode("latin-1")
    return out[out.find(BANNER_END) + len(BANNER_END):]


# ---- where the words are --------------------------------------------------------

class Layout:
    """Offsets of the parts of a workspace file that are changed."""

    def __init__(self, data):
        self.data = data
        at = 0
        for _ in range(6):
            at = data.index(b"\n", at) + 1
        self.at = at + 12  # version, date, arena size
        self.names, self.lastname = self.table(NAME_SIZE)
        self.globals = self.table(NAME_SIZE)
        self.rows, lastrow = self.table(ROW_SIZE)
        self.lastrow = lastrow
        self.nodes, self.apps, self.branches = (self.table(size) for size in (56, 32, 48))
        for size in (8, 8):
            self.table(size)
        self.si, self.lastsi = self.table(16)  # state indicator: row, line
        self.tnam, self.lasttnam = self.table(1)
        for _ in range(self.word() + 1):
            self.skip(self.word())
        self.skip(self.word() * 64)
        self.skip(self.word())
        for _ in range(self.word()):
            lo, hi = struct.unpack_from("<Ii", data, self.at)
            self.skip(8 + lo + (hi << 32))
        self.skip(64)
        self.word()
        self.skip((self.word() - 1) * 64)   # system variables
        self.skip((self.word() - 17) * 64)  # globals
        self.skip((self.word() - 20) * 64)  # constants
        self.word()
        self.skip(self.word() * 64)         # locals of suspended calls
        self.texts = []  # per function: (counts text span, [(tag word, length word, text span)])
        for _ in range(FIRSTFN, lastrow + 1):
            start = self.at
            fields = data[self.at:].split(b" ", 5)[:5]
            self.at += sum(len(f) + 1 for f in fields)
            lines = []
            for _ in range(sum(int(f) for f in fields[2:5])):
                tag = self.at
                length = self.word(at=self.at + 4)
                self.at += 8
                lines.append((tag, tag + 4, (self.at, self.at + length)))
                self.at += length
            self.texts.append(((start, start + sum(len(f) + 1 for f in fields)), lines))
        self.stack, self.laststack = self.table(16)  # binding stack: name, slot
        self.skip(max(self.word(), 0) * 8)      # trace
        self.frames, _ = self.table(24)         # call frames
        self.skip(128)                          # print targets

    def skip(self, n):
        self.at += n

    def word(self, at=None):
        if at is not None:
            return struct.unpack_from("<i", self.data, at)[0]
        v = struct.unpack_from("<i", self.data, self.at)[0]
        self.at += 4
        return v

    def table(self, size):
        last = self.word()
        start = self.at
        self.at += (last + 1) * size
        return start, last

    def row_word(self, row, k):
        return struct.unpack_from("<q", self.data, self.rows + row * ROW_SIZE + 8 * k)[0]

    def header_entries(self):
        """Local name entries of every user row's header."""
        entries = []
        for row in range(FIRSTFN, self.lastrow + 1):
            mark, last = self.row_word(row, 5), self.row_word(row, 6)
            entries += range(mark + 1, last + 1)
        return sorted(set(entries))


def changes(layout):
    """(what, offset, new bytes) for every change the run makes."""
    out = []
    data = layout.data
    for row in range(FIRSTFN, layout.lastrow + 1):
        for k in range(ROW_WORDS):
            old = layout.row_word(row, k)
            for new in sorted({old - 1, old + 1, -1, 0, 1 << 40} - {old}):
                out.append((f"row {row} word {k + 1}: {old} -> {new}",
                            layout.rows + row * ROW_SIZE + 8 * k, struct.pack("<q", new)))
    for e in layout.header_entries():
        at = layout.names + e * NAME_SIZE
        for byte in (0, 1, 9):
            old = data[at + byte]
            for new in {old ^ 1, 0 if old else ord("q")}:
                out.append((f"name {e} byte {byte}: {old} -> {new}", at + byte, bytes([new])))
        for k in (2, 3):
            old = struct.unpack_from("<q", data, at + 8 * k)[0]
            for new in sorted({old - 1, old + 1, -1} - {old}):
                out.append((f"name {e} word {k}: {old} -> {new}", at + 8 * k,
                            struct.pack("<q", new)))
    for f, (counts, lines) in enumerate(layout.texts):
        for at in range(*counts):
            old = data[at]
            new = ord("7") if old == ord("8") else ord("8") if chr(old).isdigit() else old ^ 1
            out.append((f"function {f} counts byte {at - counts[0]}", at, bytes([new])))
        for n, (tag, length, (start, end)) in enumerate(lines):
            for word, name in ((tag, "tag"), (length, "length")):
                old = struct.unpack_from("<i", data, word)[0]
                for new in sorted({old - 1, old + 1} - {old}):
                    out.append((f"function {f} line {n} {name}: {old} -> {new}", word,
                                struct.pack("<i", new)))
            for at in range(start, end):
                old = data[at]
                new = ord("q") if old != ord("q") else ord("r")
                out.append((f"function {f} line {n} byte {at - start}", at, bytes([new])))
    return out


# ---- the run --------------------------------------------------------------------

def blocks(text):
    return {part.split("--", 1)[0]: part.split("\n", 1)[1] for part in text.split("--file ")[1:]}


def after(block):
    return block[block.find("--after--"):block.rfind("--end--")]


def one_workspace(zem, d, name, every, find=None):
    saver = output(run(zem, [")DIR .", *SAVED[name], f")SAVE {name}"], d), f"{name}: saving")
    if saver is None:
        return None
    data = open(os.path.join(d, name + ".zem"), "rb").read()
    layout = Layout(data)
    TALLY.check(f"{name}: the walk of the test ends at the end of the file", layout.at == len(data),
                f"{layout.at} != {len(data)}")
    use = LOOK + USE[name]

    def session(files):
        lines = [")DIR ."]
        for k, f in enumerate(files):
            lines += [f"'--file {k}--'", ")CLEAR", "keep<-42"]
            lines += [f")LOAD {f}"] if f else []
            lines += use + ["'--end--'"]
        return output(run(zem, lines, d), f"{name}: loading {files[0]}...")

    ref = session([name, None])
    if ref is None:
        return None
    heads = [b.split("--after--")[0] for b in blocks(ref).values()]
    loaded, kept = (after(b) for b in blocks(ref).values())
    trace = loaded.find("--trace--\n") + len("--trace--\n      ")
    untraced = loaded[:trace] + "nothing here\n" + loaded[loaded.find("--trace--version", trace):]
    TALLY.check(f"{name}: the unchanged file loads", "saved " in heads[0], heads[0])

    found = (find or changes)(layout)
    chosen = found if every or find else random.Random(60).sample(found, min(len(found), SAMPLE))
    counts = {"refused": 0, "loaded": 0, "untraced": 0}

    def batch_run(start):
        files = []
        for k, (_, at, new) in enumerate(chosen[start:start + BATCH]):
            files.append(f"{name}{start + k}.zem")
            changed = bytearray(data)
            changed[at:at + len(new)] = new
            open(os.path.join(d, files[-1]), "wb").write(changed)
        out = session(files)
        for f in files:
            os.remove(os.path.join(d, f))
        return out

    starts = range(0, len(chosen), BATCH)
    with concurrent.futures.ThreadPoolExecutor(max_workers=JOBS) as pool:
        outs = list(pool.map(batch_run, starts))
    for start, out in zip(starts, outs):
        if out is None:
            continue
        batch = chosen[start:start + BATCH]
        got = blocks(out)
        for k, (what, _, _) in enumerate(batch):
            block = got.get(str(k), "")
            head, tail = block.split("--after--")[0], after(block)
            if DAMAGED in head:
                counts["refused"] += 1
                TALLY.check(f"{name}: {what}: refused, the session as it was", tail == kept,
                            f"--- expected\n{kept}--- got\n{tail}")
            elif "saved " in head and tail in (loaded, untraced):
                counts["loaded" if tail == loaded else "untraced"] += 1
            else:
                TALLY.fail(f"{name}: {what}: neither refused nor running what it lists",
                           f"{head}--- expected\n{loaded}--- got\n{tail}")
    return len(found), len(chosen), counts


# ---- changes that keep a file's parts in step --------------------------------------

def line_at(layout, text):
    """The spans of the lines whose text is exactly text."""
    return [span for _, lines in layout.texts for _, _, span in lines
            if layout.data[span[0]:span[1]] == text]


def put_row(layout, data, row, words):
    for k, value in words.items():
        struct.pack_into("<q", data, layout.rows + row * ROW_SIZE + 8 * (k - 1), value)


def header_everywhere(layout, data):
    """The header line changed alike in its three copies."""
    for start, end in line_at(layout, b"z<-a h3 b;t"):
        data[start:end] = b"'<-a h3 b;t"


def run_line_changed(layout, data):
    """The line as run that the suspended call stopped at, alone."""
    (start, end), = line_at(layout, b"z<-k+'a'")
    data[start:end] = b"z<-k+'b'"


def call_levels(layout):
    """Offsets of the line words of the state indicator's calls."""
    return [layout.si + 16 * s + 8 for s in range(layout.lastsi + 1)
            if struct.unpack_from("<q", layout.data, layout.si + 16 * s)[0] >= FIRSTFN]


def level_line_beyond(layout, data):
    """A suspended call's line beyond its function's lines."""
    for at in call_levels(layout):
        struct.pack_into("<q", data, at, 1 << 40)


def level_line_sign(layout, data):
    """A suspended call's line word with its sign bit flipped: a function
    defined again, at a number no line has."""
    for at in call_levels(layout):
        old = struct.unpack_from("<q", data, at)[0]
        struct.pack_into("<q", data, at, old ^ -(1 << 63))


def shared_header(layout, data):
    """f2's row takes f1's header names, which are named alike."""
    f1 = FIRSTFN + [t for t in range(layout.lastrow + 1 - FIRSTFN)
                    if layout.data[layout.texts[t][0][0]:].startswith(b"f1 ")][0]
    f2 = f1 + 1
    put_row(layout, data, f2, {k: layout.row_word(f1, k - 1) for k in (2, 4, 6, 7)})


def frame_words(layout):
    """Offsets of the binding stack's words: (name word, slot word) each."""
    return [(layout.stack + 16 * k, layout.stack + 16 * k + 8) for k in range(layout.laststack + 1)]


def word(data, at):
    return struct.unpack_from("<q", data, at)[0]


def local_io_elsewhere(layout, data):
    """g's local []IO bound to a slot no local takes (its second byte
    changed, as in the file frame_word.zem of EARLIER holds)."""
    name, slot = [w for w in frame_words(layout) if word(data, w[1]) == 15363][0]
    data[slot + 1] ^= 0x10


def local_named_io(layout, data):
    """A local of g bound under the name of g's local []IO: the name next to
    it, which g's header does not name there."""
    (io, _), (q, _) = [w for w in frame_words(layout) if word(data, w[1]) in (15363, 15362)]
    struct.pack_into("<q", data, q, word(data, io))


def global_word_elsewhere(layout, data):
    """f4's body name e bound to the slot of another global, v."""
    words = frame_words(layout)
    _, slot = [w for w in words if word(data, w[1]) == 18][-1]
    struct.pack_into("<q", data, slot, 19)


def count_changed(layout, data):
    """One digit of the counts before the lines of a function."""
    start, end = layout.texts[0][0]
    at = data.index(b" ", start) + 3  # the source line count
    data[at] = ord("9") if data[at] != ord("9") else ord("8")


def header_mark(value):
    def change(layout, data):
        """The header mark word of every row (each a suspended call's) at value."""
        for row in range(FIRSTFN, layout.lastrow + 1):
            put_row(layout, data, row, {6: value})
    return change


# (what, workspace, change): each file must be refused, the session as it was.
REFUSED = [
    ("a header text changed alike in every copy", "forms", header_everywhere),
    ("the line as run a suspended call stopped at", "forms", run_line_changed),
    ("two rows sharing header names", "pair", shared_header),
    ("a suspended call's line beyond its function's lines", "forms", level_line_beyond),
    ("a suspended call's line word with its sign flipped", "forms", level_line_sign),
    ("a digit of a function's counts", "forms", count_changed),
    ("a suspended call's local []IO bound to a slot of no local", "frames", local_io_elsewhere),
    ("a suspended call's local bound under another local's name", "frames", local_named_io),
    ("a name a suspended call reads bound to another global's slot", "frames",
     global_word_elsewhere),
    ("suspended calls' rows with their header mark at -2^63", "frames", header_mark(-(1 << 63))),
    ("suspended calls' rows with their header mark at 2^63-1", "frames",
     header_mark((1 << 63) - 1)),
]
SAVED["pair"] = ["@.z<-f1 x", "z<-x+1", "@.", "@.z<-f2 x", "z<-x+2", "@.", "f1 1", "f2 1"]
USE["pair"] = ["{f1}", "{f2}", "f1 10", "f2 10"]
# Two suspended calls, each with locals, g's []IO among them, and each
# reading the global e.
SAVED["frames"] = ["e<-7", "v<-1 2 3", "@.z<-f4 n;aa;bb;cc;dd", "aa<-e+1", "z<-n+'a'", "@.",
                   "@.z<-g n;q;[]IO", "[]IO<-0", "q<-e", "z<-f4 n", "@.", "g 1"]
USE["frames"] = ["e", "[]IO", "!3", "@.z<-pf v;k", "z<-0", "for (k:v) {z<-z+k}", "@.",
                 "pf 1 2 3", ")SIC", "e", "!3", ")VARS"]


def kept_sessions(zem, d):
    for what, name, change in REFUSED:
        if output(run(zem, [")DIR .", *SAVED[name], f")SAVE {name}"], d), what) is None:
            continue
        data = open(os.path.join(d, name + ".zem"), "rb").read()
        layout = Layout(data)
        changed = bytearray(data)
        change(layout, changed)
        TALLY.check(f"{what}: the file is changed", changed != data)
        open(os.path.join(d, "changed.zem"), "wb").write(changed)
        use = ["keep<-42", ")LOAD changed"] + LOOK + USE[name] + ["'--end--'"]
        got = output(run(zem, [")DIR ."] + use, d), what)
        want = output(run(zem, [")DIR ."] + [u for u in use if not u.startswith(")LOAD")], d),
                      what)
        if got is None or want is None:
            continue
        TALLY.check(f"{what}: refused", DAMAGED in got.split("--after--")[0], got)
        TALLY.check(f"{what}: the session as it was", after(got) == after(want),
                    f"--- expected\n{after(want)}--- got\n{after(got)}")


# Files an earlier version saved after SAVED["frames"], each with a word
# changed (file, offset, the bytes it held), kept in damaged_files:
# - one byte of its binding stack: the second byte of the slot word of g's
#   local []IO, 60 there, is 44, so that the name is bound to a slot no
#   local takes. A load that took it left []IO with no value at the prompt,
#   !3 and every for over a vector failing with "[]IO error".
# - the header mark of f4's row, a suspended call's (-1 there), at the most
#   negative and at the most positive word: the check of the suspended
#   calls' frames read the header from it before the row's check bounded
#   it, a signed overflow.
# Each file must be refused, the session as it was; with its bytes put back
# it loads.
EARLIER = [
    ("a frame word changed in a file an earlier version saved", "frame_word.zem", 18759,
     bytes([60])),
    ("a suspended call's row with its header mark at -2^63, saved by an earlier version",
     "header_mark_min.zem", 14835, struct.pack("<q", -1)),
    ("a suspended call's row with its header mark at 2^63-1, saved by an earlier version",
     "header_mark_max.zem", 14835, struct.pack("<q", -1)),
]
DAMAGED_FILES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "damaged_files")


def earlier_files(zem, d):
    for what, name, at, was in EARLIER:
        data = open(os.path.join(DAMAGED_FILES, name), "rb").read()
        mended = bytearray(data)
        mended[at:at + len(was)] = was
        open(os.path.join(d, "earlier.zem"), "wb").write(data)
        open(os.path.join(d, "mended.zem"), "wb").write(mended)
        use = ["keep<-42", ")LOAD earlier"] + LOOK + USE["frames"] + ["'--end--'"]
        got = output(run(zem, [")DIR ."] + use, d), what)
        want = output(run(zem, [")DIR ."] + [u for u in use if not u.startswith(")LOAD")], d),
                      what)
        mended_run = output(run(zem, [")DIR .", ")LOAD mended", "[]IO", "e", "!3"], d), what)
        if got is None or want is None or mended_run is None:
            continue
        TALLY.check(f"{what}: refused", DAMAGED in got.split("--after--")[0], got)
        TALLY.check(f"{what}: the session as it was", after(got) == after(want),
                    f"--- expected\n{after(want)}--- got\n{after(got)}")
        TALLY.check(f"{what}: with its bytes put back it loads",
                    "saved " in mended_run and "      0\n      7\n      0 1 2\n" in mended_run,
                    mended_run)


def main():
    zem = os.path.abspath(sys.argv[1])
    every = "--all" in sys.argv[2:]
    with tempfile.TemporaryDirectory() as d:
        kept_sessions(zem, d)
        earlier_files(zem, d)
        for name in ("forms", "loops"):
            result = one_workspace(zem, d, name, every)
            if every and result:
                print(f"{name}: {result[0]} changes, {result[1]} run: {result[2]}")
    TALLY.finish()


if __name__ == "__main__":
    main()
