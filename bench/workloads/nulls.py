"""Where an integer meets a float, and arithmetic on integers, floats and
dates, against NumPy: each without a null, and each with a tenth of its
elements null (the integer null 0n, the float null 0nf, an empty date), to
show what the nulls cost. NumPy holds the integer null as the most negative
integer and masks it, the float null as NaN, the empty date as NaT, and
dates and datetimes as datetime64 (days, milliseconds). Integer addition
of a million elements gives the scale of the date arithmetic of as many.
The rows of a million elements run ten times a trial, as the clock counts
milliseconds."""
import numpy as np

from benchlib import Workload

N = 10_000_000
M = 1_000_000
MIN = np.iinfo(np.int64).min
# Every tenth element null; the names t, d and r are the driver's.
INTS = ["x<-!10000000", "xf<-x+0.5", "xn<-x", "xn[10*!1000000]<-0n", "xs<-x-5000000",
        "xsn<-xn-5000000",
        "@.r<-widen v", "v[5]<-1.5", "r<-v", "@."]
FLOATS = ["gf<-0.5+1000003|7919*!1000000", "gn<-gf", "gn[10*!100000]<-0nf"]
DATES = ["dt<-2000.01.01+36500|!1000000", "dr<-$dt", "y<-!1000000"]
DATE_NULLS = DATES + ["dn<-dt+1000000#0 0 0 0 0 0 0 0 0 0n"]
# Datetimes 52 minutes, 30 seconds and 1 ms apart, from 2000.01.01T00:00:00.
INSTANTS = ["z<-2000.01.01T00:00:00.000+3150001*!1000000"]
DAY0 = np.datetime64("2000-01-01")
INSTANT0 = np.datetime64("2000-01-01T00:00:00.000")
STEP = 3150001  # ms between two datetimes of z


def data():
    x = np.arange(1, N + 1, dtype=np.int64)
    null = x % 10 == 0
    g = (np.arange(1, M + 1, dtype=np.int64) * 7919 % 1000003) + 0.5
    gn = g.copy()
    gn[9::10] = np.nan
    d = DAY0 + (np.arange(1, M + 1) % 36500).astype("timedelta64[D]")
    dn = d.copy()
    dn[9::10] = np.datetime64("NaT")
    z = INSTANT0 + (np.arange(1, M + 1, dtype=np.int64) * STEP).astype("timedelta64[ms]")
    return {"x": x, "xf": x + 0.5, "xn": np.where(null, MIN, x), "null": null,
            "xs": x - 5000000, "g": g, "gn": gn, "d": d, "dr": d[::-1].copy(), "dn": dn,
            "y": np.arange(1, M + 1, dtype=np.int64), "z": z}


def ends(r, last=None):
    return [r[0], r[1], r[-1 if last is None else last]]


def masked(d, values):
    """Integer results with the nulls of xn kept."""
    return np.where(d["null"], MIN, values)


def sum_present(r):
    """The sum of the elements that are not null, as +/ skips them."""
    if r.dtype.kind == "f":
        return [float(np.nansum(r))]
    return [int(np.sum(r[r != MIN]))]


def widen(v):
    r = v.astype(np.float64)
    r[v == MIN] = np.nan
    r[4] = 1.5
    return r


def grade(v):
    """Indexes that sort up, the nulls first, equal elements in order."""
    key = np.where(np.isnan(v), -np.inf, v)
    return np.argsort(key, kind="stable") + 1


def days(r):
    """Days from 2000.01.01, the nulls left out of the sum."""
    k = (r - DAY0).astype("timedelta64[D]").astype(np.float64)
    k[np.isnat(r)] = np.nan
    return k


def day_counts(r):
    """Differences of dates, in days."""
    return r.astype("timedelta64[D]").astype(np.int64)


def millis(r):
    """Datetimes as milliseconds from 2000.01.01T00:00:00."""
    return (r - INSTANT0).astype("timedelta64[ms]").astype(np.float64)


def row(name, zem, check, run, peer_check, expect, setup=INTS, repeat=1):
    return Workload(name, setup, zem, check, "NumPy", data, run, peer_check, expect, repeat)


PRESENT = [k for k in range(1, N + 1) if k % 10]
SUM_PRESENT = sum(PRESENT)
G = [7919 * k % 1000003 for k in range(1, M + 1)]
GRADE = sorted(range(M), key=G.__getitem__)
GRADE_NULLS = [k for k in range(M) if k % 10 == 9] + \
    [k for k in GRADE if k % 10 != 9]
DAYS = [k % 36500 for k in range(1, M + 1)]  # d, in days from 2000.01.01
ABS = [abs(k - 5000000) for k in range(1, N + 1)]

WORKLOADS = [
    row("x*2.5 (1e7 integers times a float)", "x*2.5", "r[1 2 10000000]",
        lambda d: d["x"] * 2.5, ends, [2.5, 5, 2.5 * N]),
    row("xn*2.5 (1e7 integers times a float, a tenth null)", "xn*2.5", "+/r",
        lambda d: np.where(d["null"], np.nan, d["x"] * 2.5), sum_present, [2.5 * SUM_PRESENT]),
    row("xn+xn (1e7 integers, a tenth null)", "xn+xn", "+/r",
        lambda d: masked(d, d["x"] + d["x"]), sum_present, [2 * SUM_PRESENT]),
    row("-x (1e7 integers)", "-x", "r[1 2 10000000]", lambda d: -d["x"], ends, [-1, -2, -N]),
    row("-xn (1e7 integers, a tenth null)", "-xn", "+/r", lambda d: masked(d, -d["x"]),
        sum_present, [-SUM_PRESENT]),
    row("|x (1e7 integers, half of them negative)", "|xs", "r[1 2 10000000]",
        lambda d: np.abs(d["xs"]), ends, [ABS[0], ABS[1], ABS[-1]]),
    row("|xn (1e7 integers, half of them negative, a tenth null)", "|xsn", "+/r",
        lambda d: masked(d, np.abs(d["xs"])), sum_present,
        [sum(a for k, a in enumerate(ABS, start=1) if k % 10)]),
    row("7|x (1e7 integers)", "7|x", "r[1 2 10000000]", lambda d: d["x"] % 7, ends,
        [1, 2, N % 7]),
    row("7|xn (1e7 integers, a tenth null)", "7|xn", "+/r", lambda d: masked(d, d["x"] % 7),
        sum_present, [sum(k % 7 for k in PRESENT)]),
    row("x<4999999.5 (1e7 integers against a float)", "x<4999999.5", "+/r",
        lambda d: d["x"] < 4999999.5, lambda r: [int(np.sum(r))], [4999999]),
    row("x,xf (1e7 integers and 1e7 floats joined)", "x,xf", "r[1 2 20000000]",
        lambda d: np.concatenate([d["x"], d["xf"]]), ends, [1, 2, N + 0.5]),
    row("xn,xf (1e7 integers, a tenth null, and 1e7 floats joined)", "xn,xf", "+/r",
        lambda d: np.concatenate([np.where(d["null"], np.nan, d["x"]), d["xf"]]), sum_present,
        [SUM_PRESENT + N * (N + 1) / 2 + 0.5 * N]),
    row("v[5]<-1.5 in 1e7 integers (widened to floats)", "widen x", "r[1 5 10000000]",
        lambda d: widen(d["x"]), lambda r: [r[0], r[4], r[-1]], [1, 1.5, N]),
    row("v[5]<-1.5 in 1e7 integers, a tenth null (widened)", "widen xn", "+/r",
        lambda d: widen(d["xn"]), sum_present, [SUM_PRESENT - 5 + 1.5]),
    row("grade up (1e6 floats)", "<gf", "r[1 2 1000000]", lambda d: grade(d["g"]), ends,
        [GRADE[0] + 1, GRADE[1] + 1, GRADE[-1] + 1], FLOATS),
    row("grade up (1e6 floats, a tenth null)", "<gn", "r[1 2 1000000]", lambda d: grade(d["gn"]),
        ends, [GRADE_NULLS[0] + 1, GRADE_NULLS[1] + 1, GRADE_NULLS[-1] + 1], FLOATS),
    row("y+y (1e6 integers)", "y+y", "r[1 2 1000000]", lambda d: d["y"] + d["y"], ends,
        [2, 4, 2 * M], DATES, repeat=10),
    row("d+1 (1e6 dates)", "dt+1", "r[1 2 1000000]-2000.01.01", lambda d: d["d"] + 1,
        lambda r: ends(days(r)), [DAYS[0] + 1, DAYS[1] + 1, DAYS[-1] + 1], DATES, repeat=10),
    row("d-1 (1e6 dates)", "dt-1", "r[1 2 1000000]-2000.01.01", lambda d: d["d"] - 1,
        lambda r: ends(days(r)), [DAYS[0] - 1, DAYS[1] - 1, DAYS[-1] - 1], DATES, repeat=10),
    row("d-d (1e6 dates)", "dt-dr", "r[1 2 1000000]", lambda d: d["d"] - d["dr"],
        lambda r: ends(day_counts(r)), [DAYS[0] - DAYS[-1], DAYS[1] - DAYS[-2],
                                        DAYS[-1] - DAYS[0]], DATES, repeat=10),
    row("z+1 (1e6 datetimes, 1 ms added)", "z+1", "r[1 2 1000000]-2000.01.01T00:00:00.000",
        lambda d: d["z"] + np.timedelta64(1, "ms"), lambda r: ends(millis(r)),
        [STEP + 1, 2 * STEP + 1, M * STEP + 1], INSTANTS, repeat=10),
    row("z-z (1e6 datetimes)", "z-z", "+/r", lambda d: d["z"] - d["z"],
        lambda r: [float(np.sum(r.astype(np.int64)))], [0], INSTANTS, repeat=10),
    row("dn+1 (1e6 dates, a tenth null)", "dn+1", "+/r-2000.01.01", lambda d: d["dn"] + 1,
        lambda r: [float(np.nansum(days(r)))],
        [sum(DAYS[k] + 1 for k in range(M) if k % 10 != 9)], DATE_NULLS),
]
