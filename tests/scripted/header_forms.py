#!/usr/bin/env python3
"""Every form of function header, and every redefinition from one form to
another, saved, loaded in a new process and called.

A row of the function table holds the header's words (result, left and
right argument, number of right arguments, the header's names); which of
them a call reads depends on the valence. A workspace holding any form, or
a function defined in one form and again in another, saves, loads and
calls as it was defined last. So do the files the previous version wrote
(header_forms/FORM.zem, one per form, each holding one function f,
defined first in another form that sets every word of its row and then
in that form; fresh_niladic.zem, f niladic and no name at all); they are
made again by
    header_forms.py --fixtures OLD/zem
with OLD the previous version.
"""
import os
import sys
import tempfile

from tally import Tally

tally = Tally()
HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "header_forms")

# name: (header, body lines, call, what the call prints); N is the function's name.
FORMS = {
    "niladic": ("N", ["'n0'"], "N", "n0"),
    "niladic_local": ("N;t", ["t<-'n1'", "t"], "N", "n1"),
    "niladic_result": ("z<-N", ["z<-'n2'"], "N", "n2"),
    "niladic_result_local": ("z<-N;t", ["t<-'n3'", "z<-t"], "N", "n3"),
    "monadic": ("N y", ["y+400"], "N 1", "401"),
    "monadic_result": ("z<-N y", ["z<-y+500"], "N 1", "501"),
    "monadic_result_local": ("z<-N y;t", ["t<-y+600", "z<-t"], "N 1", "601"),
    "dyadic": ("x N y", ["x+y*700"], "2 N 1", "702"),
    "dyadic_result": ("z<-x N y", ["z<-x+y*800"], "2 N 1", "802"),
    "dyadic_result_locals": ("z<-x N y;t;u", ["t<-x", "u<-y", "z<-t+u*900"], "2 N 1", "902"),
    "list": ("N (a;b)", ["a+b*1000"], "N (1;2)", "2001"),
    "list_result": ("z<-N (a;b)", ["z<-a+b*1100"], "N (1;2)", "2201"),
    "list_result_local": ("z<-N (a;b;c);t", ["t<-a+b", "z<-t+c*1200"], "N (1;2;3)", "3603"),
    "dyadic_list": ("z<-x N (a;b)", ["z<-x+a+b*1300"], "5 N (1;2)", "2606"),
}


def define(form, name):
    header, body, _, _ = FORMS[form]
    return ["@." + header.replace("N", name)] + body + ["@."]


def call(form, name):
    return FORMS[form][2].replace("N", name)


def run(zem, lines, cwd):
    return tally.session(zem, lines, cwd)


def results(out):
    """The lines the calls printed: each follows its prompt."""
    return [l.strip() for l in out.splitlines() if l.strip() and "Bye." not in l]


def saved_and_called(zem, what, defs, calls, expected, d):
    """Defines, saves; a new process loads and calls: the calls print expected."""
    out = run(zem, defs + [")SAVE 'w.zem'"], d)
    tally.check(f"{what}: saved", "Error" not in out and os.path.exists(os.path.join(d, "w.zem")),
                out[-2000:])
    out = run(zem, [")LOAD 'w.zem'"] + calls, d)
    got = results(out)[1:]  # past the line that says when it was saved
    tally.check(f"{what}: loaded and called", got == expected,
                f"expected {expected}\ngot {got}\n{out[-2000:]}")


def every_form(zem, d):
    defs, calls, expected = [], [], []
    for k, form in enumerate(FORMS):
        name = f"f{k}"
        defs += define(form, name)
        calls.append(call(form, name))
        expected.append(FORMS[form][3])
    saved_and_called(zem, "every form", defs, calls, expected, d)


def every_redefinition(zem, d):
    """Each redefinition in a workspace of its own, saved by one process,
    loaded and called by another."""
    saves, loads, expected = [], [], []
    forms = list(FORMS)
    for i, a in enumerate(forms):
        for j, b in enumerate(forms):
            if i == j:
                continue
            file = f"r{i}_{j}.zem"
            saves += define(a, "g") + define(b, "g") + [f")SAVE '{file}'", ")CLEAR"]
            loads += [f")LOAD '{file}'", call(b, "g")]
            expected.append(FORMS[b][3])
    out = run(zem, saves, d)
    tally.check("every redefinition: saved", "Error" not in out, out[-2000:])
    out = run(zem, loads, d)
    got = [l for l in results(out) if not l.startswith("saved ")]
    tally.check("every redefinition: loaded and called", got == expected,
                f"expected {expected}\ngot {got}\n{out[-2000:]}")


def alone(zem, d):
    """A workspace whose only function is niladic without a result, in each
    of its first states: fresh, and defined again from a list form."""
    saved_and_called(zem, "one niladic function", ["@.setup", "x<-42", "@.", "setup"],
                     ["x", "setup", "x"], ["42", "42"], d)
    saved_and_called(zem, "niladic after a list form",
                     ["@.z<-g (a;b)", "z<-a+b", "@.", "@.g", "'g'", "@."], ["g"], ["g"], d)


# The fixtures: FORM.zem for each form, and fresh_niladic.zem, which holds f
# defined once, niladic, and no name at all.
def fixture_lines(fixture):
    """f alone, defined first in another form that sets every word of its
    row (or, fresh, only in its form)."""
    if fixture.startswith("fresh_"):
        return define(fixture[len("fresh_"):], "f")
    first = "dyadic_result_locals" if fixture == "list_result_local" else "list_result_local"
    return define(first, "f") + define(fixture, "f")


def fixtures():
    return list(FORMS) + ["fresh_niladic"]


def older_files(zem, d):
    for fixture in fixtures():
        form = fixture[len("fresh_"):] if fixture.startswith("fresh_") else fixture
        path = os.path.join(FIXTURES, fixture + ".zem")
        out = run(zem, [f")LOAD '{path}'", call(form, "f")], d)
        got = results(out)[1:]
        expected = [FORMS[form][3]]
        tally.check(f"the previous version's file, {fixture}: loaded and called", got == expected,
                    f"expected {expected}\ngot {got}\n{out[-2000:]}")


def make_fixtures(old):
    os.makedirs(FIXTURES, exist_ok=True)
    for fixture in fixtures():
        with tempfile.TemporaryDirectory() as d:
            run(old, fixture_lines(fixture) + [")SAVE 'w.zem'"], d)
            with open(os.path.join(d, "w.zem"), "rb") as f:
                data = f.read()
        with open(os.path.join(FIXTURES, fixture + ".zem"), "wb") as f:
            f.write(data)


def main():
    if sys.argv[1] == "--fixtures":
        make_fixtures(os.path.abspath(sys.argv[2]))
        return
    zem = os.path.abspath(sys.argv[1])
    for test in (every_form, every_redefinition, alone, older_files):
        with tempfile.TemporaryDirectory() as d:
            test(zem, d)
    tally.finish()


if __name__ == "__main__":
    main()
