#!/usr/bin/env python3
"""Counts added to and taken from months, dates, datetimes, minutes, seconds
and times, and differences of two values of one type, against the model of
the calendar (tests/diff/datetimes.py holds it): single values and vectors
on either side, nulls among them, values and counts at every edge (the
calendar's ends, month ends, leap days, midnight, counts beyond any valid
result, the largest integers), each printed value or refusal the model's.
A run of the random differential with fixed seeds."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "diff"))
import datetimes  # noqa: E402
from tally import Tally  # noqa: E402

SEEDS = [72, 73]
CASES = 3000


def main():
    zem = sys.argv[1]
    tally = Tally()
    for seed in SEEDS:
        cases, bad = datetimes.run(zem, CASES, seed)
        for case, got, want in bad[:10]:
            tally.fail(f"{case.kind}: {case.text}", f"want {want!r}, got {got!r}")
        tally.check(f"seed {seed}: {len(cases)} cases", not bad, f"{len(bad)} wrong")
    tally.finish()


if __name__ == "__main__":
    main()
