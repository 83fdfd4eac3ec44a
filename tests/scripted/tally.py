"""The pass/fail tally of a scripted test, shared by the scripts beside it.

A script counts each case it checks and ends with the summary:

    from tally import Tally

    tally = Tally()
    tally.check("round trip", got == want, f"expected {want!r}, got {got!r}")
    if proc.returncode:
        tally.fail("exit status", proc.returncode)
    tally.finish()

check(name, ok, detail) counts a passed case when ok is true, else a failed
one; it returns bool(ok), so a script may skip what depends on it.
fail(name, detail) counts a failed case. A failed case prints one line,
"FAIL name: detail" (the detail cut to DETAIL_CHARS characters; one that is
not a string is shown by its repr). finish() prints "P passed, F failed"
and ends the process: status 1 when any case failed, else 0.

session(zem, lines, cwd) runs the interpreter on the lines typed into it,
counts its ending cleanly (status 0, no sanitizer report) as a case, and
returns its output after the banner.

Two readers of that output: results(out) gives the tokens printed after
each marker line "=K name" (a session types the text '=K name' before the
line it names), by name; number(tok) reads one printed number back: None
for a null (0n, 0nf), an int or a float, any other token (an error's
words) as it is.

This file is not a test itself: tests/CMakeLists.txt leaves it out of the
scripted tests it registers.
"""
import subprocess
import sys

BANNER_END = "CLEAR WS\n\n"

DETAIL_CHARS = 3000


class Tally:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, name, ok, detail=""):
        if ok:
            self.passed += 1
        else:
            self.fail(name, detail)
        return bool(ok)

    def fail(self, name, detail=""):
        self.failed += 1
        text = detail if isinstance(detail, str) else repr(detail)
        print(f"FAIL {name}" + (f": {text[:DETAIL_CHARS]}" if text else ""))

    def session(self, zem, lines, cwd, timeout=600):
        text = "".join(line + "\n" for line in lines)
        proc = subprocess.run([zem], input=text.encode("latin-1"), cwd=cwd,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        err = proc.stderr.decode("latin-1")
        self.check("exit status", proc.returncode == 0 and "Sanitizer" not in err
                   and "runtime error" not in err, f"{proc.returncode}\n{err}")
        out = proc.stdout.decode("latin-1")
        return out[out.find(BANNER_END) + len(BANNER_END):]

    def finish(self):
        print(f"{self.passed} passed, {self.failed} failed")
        sys.exit(1 if self.failed else 0)


def results(out):
    """The tokens printed after each marker line '=K name'."""
    found = {}
    for block in out.split("=K ")[1:]:
        head, _, rest = block.partition("\n")
        found[head.strip()] = rest.replace("Bye.", "").split()
    return found


def number(tok):
    """A printed number: None for a null (0n, 0nf), an int or a float."""
    if tok in ("0n", "0nf"):
        return None
    t = tok.replace("_", "-")
    try:
        return float(t) if ("." in t or "e" in t) else int(t)
    except ValueError:
        return tok  # no number: an error's words
