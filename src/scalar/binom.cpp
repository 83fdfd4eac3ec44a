// The binomial coefficient by the sign rules of the extended coefficient:
// exactly, in 128-bit integers, while it is below 2^63 in magnitude (an
// integer); beyond, a double computed from its factors, the denominator's
// cancelled against the numerator's before multiplying.
#include "scalar/folds.h"

#include <cmath>

i64 gcd(i64 a, i64 b) {
    while (b != 0) {
        i64 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// Room for the numerator factors left over by the cancellation; pairs that
// could need more are refused beforehand by biochk.
constexpr int PENDMAX = 651;

double combination(i64 k, i64 n) {
    i64 m = k;
    if (2 * (__int128)k < n) m = n - k;
    i64 s = n - m, top = n;
    i64 pend[PENDMAX];
    int np = 0;
    for (i64 d = 2; d <= s; d++) {
        i64 r = d;
        for (int i = 0; i < np; i++) {
            if (pend[i] == 1) continue;
            i64 g = gcd(pend[i], r);
            if (g != 1) {
                r /= g;
                pend[i] /= g;
            }
        }
        while (r != 1) {
            if (top <= m) return NAN;  // never for 0 <= k <= n
            i64 g = gcd(top, r);
            r /= g;
            if (top / g != 1) {
                if (np == PENDMAX) return NAN;
                pend[np++] = top / g;
            }
            top--;
        }
    }
    double c = 1.0;
    for (i64 f = m; f < top;) c *= (double)++f;  // m+1 .. top, no overflow
    for (int i = 0; i < np; i++) c *= (double)pend[i];
    return c;
}

namespace {

using u128 = unsigned __int128;
constexpr u128 TWO63 = (u128)1 << 63;

// The steps of n choose k (k the smaller side, n below 2^63) in 64 bits,
// while each product fits them (step i makes n-k+i choose i, which grows
// with i): the step they stop at, the coefficient so far in *c.
uint64_t comb64(uint64_t k, uint64_t n, uint64_t* c) {
    uint64_t base = n - k, prod, i = 1;
    *c = 1;
    for (; i <= k && !__builtin_mul_overflow(*c, base + i, &prod); i++) *c = prod / i;
    return i;
}

// n choose k (0 <= k <= n, n perhaps beyond 64 bits) when it is below 2^63.
// Step i makes the coefficient n-k+i choose i, a whole number that grows
// with i: so the steps stop once one reaches 2^63, and before that each
// product stays below 2^127. They run in 64 bits while the product fits.
bool comb_exact(__int128 k, __int128 n, i64* out) {
    if (2 * k > n) k = n - k;
    u128 c = 1;
    __int128 i = 1;
    if (n < (__int128)TWO63) {
        uint64_t c64;
        i = comb64((uint64_t)k, (uint64_t)n, &c64);
        if (c64 >= (uint64_t)TWO63) return false;
        c = c64;
    }
    for (; i <= k; i++) {
        c = c * (u128)(n - k + i) / (u128)i;
        if (c >= TWO63) return false;
    }
    *out = (i64)c;
    return true;
}

// n choose k as a double, for an n that may lie beyond the 64-bit range
// (from a negative argument near the integer null): there the product of
// the smaller k's factors over k! is taken in long doubles (biochk has kept
// it small).
double comb_double(__int128 k, __int128 n) {
    if (n <= INT64_MAX) return combination((i64)k, (i64)n);
    if (2 * k > n) k = n - k;
    long double c = 1;
    for (__int128 i = 1; i <= k; i++) c = c * (long double)(n - k + i) / (long double)i;
    return (double)c;
}

// The coefficient n choose k, negated when neg.
binom_value signed_comb(__int128 k, __int128 n, bool neg) {
    binom_value v;
    if (comb_exact(k, n, &v.w)) {
        if (neg) v.w = -v.w;
        return v;
    }
    v.wide = true;
    v.d = neg ? -comb_double(k, n) : comb_double(k, n);
    return v;
}

}  // namespace

binom_value BinomialValue(i64 k, i64 n) {
    if (k == INULL || n == INULL) return binom_value{INULL};
    if (k >= 0 && n >= k && n - k >= 0) {  // in 64 bits where they hold it
        uint64_t j = (uint64_t)(k < n - k ? k : n - k), c;
        if (comb64(j, (uint64_t)n, &c) > j && c < (uint64_t)TWO63) return binom_value{(i64)c};
    }
    __int128 K = k, N = n;
    if (K >= 0 && N >= 0) return N < K ? binom_value{} : signed_comb(K, N, false);
    if (K >= 0) return signed_comb(K, K - N - 1, K % 2 != 0);
    if (N >= 0 || N < K) return binom_value{};
    return signed_comb(-N - 1, -(K + 1), (N - K) % 2 != 0);
}

double binomial(i64 k, i64 n) {
    binom_value v = BinomialValue(k, n);
    return BinomialDouble(v);
}

i64 BinomialWord(i64 k, i64 n) {
    binom_value v = BinomialValue(k, n);
    return v.wide ? INULL : v.w;
}

const char* const BINOMIAL_INTEGERS =
    "binomial |. takes integers: a float is refused, even a whole one (_. makes it an integer)";
const char* const BINOMIAL_COMPLEX = "binomial |. takes integers: a complex number is refused";
const char* const BINOMIAL_RANGE =
    "binomial k|.n is beyond its range: the smaller of k and n-k must be at most 514";
const char* const BINOMIAL_RUNNING =
    "binomial |. folded: a result so far of 2^63 or more is a float, which it does not take";

i64 BinomialPairCheck(i64 k, i64 n, bool* wide) {
    if (BinomialBeyond(k, n)) return ErrSay(E_DOMAIN, BINOMIAL_RANGE);
    if (!*wide) *wide = BinomialValue(k, n).wide;
    return 0;
}

i64 BinomialArguments(i64 lt, i64 rt) {
    if (lt == TCPLX || rt == TCPLX) return ErrSay(E_DOMAIN, BINOMIAL_COMPLEX);
    if (lt == TFLOAT || rt == TFLOAT) return ErrSay(E_DOMAIN, BINOMIAL_INTEGERS);
    return 0;
}

bool WithinIntegers(double x) { return x > -9223372036854775808.0 && x < 9223372036854775808.0; }

binom_value BinomialFold(const i64* e, i64 m, i64 step) {
    binom_value r;
    r.w = e[(m - 1) * step];
    for (i64 k = m - 2; k >= 0; k--) {
        if (r.wide) return KernelRefuse(BINOMIAL_RUNNING), r;
        i64 x = e[k * step];
        if (is_null(x) || is_null(r.w)) return binom_value{INULL};
        if (biochk(x, r.w)) return KernelRefuse(BINOMIAL_RANGE), r;
        r = BinomialValue(x, r.w);
    }
    return r;
}

i64 StoreBinomials(const binom_value* b, i64 n, void* out) {
    bool wide = false;
    for (i64 i = 0; i < n && !wide; i++) wide = b[i].wide;
    if (!wide) {
        for (i64 i = 0; i < n; i++) ((i64*)out)[i] = b[i].w;
        return TINT;
    }
    for (i64 i = 0; i < n; i++) ((double*)out)[i] = BinomialDouble(b[i]);
    return TFLOAT;
}
