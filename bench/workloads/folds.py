"""Folds of floats against NumPy: a dot product and a matrix times a vector
(the inner product +:*), maximum and minimum reduced, and the maximum of
sums (~.:+), on a million floats with no null among them. The floats are
the residues of k modulo 1000 and 997 divided by 1000 and 997, for k from 1
to a million: the same doubles on both sides. Each runs 20 times a trial,
as one takes less than the clock's millisecond."""
import math

import numpy as np

from benchlib import Workload

N = 1_000_000
REPEAT = 20
SETUP = ["x<-!1000000", "xf<-(1000|x)%1000", "yf<-(997|x)%997",
         "m<-1000 1000#xf", "v<-(7|!1000)%7"]
XF = [(k % 1000) / 1000 for k in range(1, N + 1)]
YF = [(k % 997) / 997 for k in range(1, N + 1)]
V = [(k % 7) / 7 for k in range(1, 1001)]


def data():
    xf = np.array(XF)
    return {"xf": xf, "yf": np.array(YF), "m": xf.reshape(1000, 1000), "v": np.array(V)}


def row_times_v(i):
    return math.fsum(XF[i * 1000 + k] * V[k] for k in range(1000))


def fold(name, zem, run, expect, check="r", peer_check=lambda r: [float(r)]):
    return Workload(name, SETUP, zem, check, "NumPy", data, run, peer_check, expect, REPEAT)


WORKLOADS = [
    fold("xf+:*yf (float dot product, 1e6)", "xf+:*yf", lambda d: np.dot(d["xf"], d["yf"]),
         [math.fsum(a * b for a, b in zip(XF, YF))]),
    fold("m+:*v (1000x1000 floats times a vector)", "m+:*v", lambda d: d["m"] @ d["v"],
         [row_times_v(0), row_times_v(1), row_times_v(999)], check="r[1 2 1000]",
         peer_check=lambda r: [float(r[0]), float(r[1]), float(r[-1])]),
    fold("~./xf (float maximum, 1e6)", "~./xf", lambda d: d["xf"].max(), [max(XF)]),
    fold("_./xf (float minimum, 1e6)", "_./xf", lambda d: d["xf"].min(), [min(XF)]),
    fold("xf~.:+yf (maximum of float sums, 1e6)", "xf~.:+yf",
         lambda d: (d["xf"] + d["yf"]).max(), [max(a + b for a, b in zip(XF, YF))]),
]
