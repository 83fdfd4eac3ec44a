// Monadic scalar functions: real operands in double precision, complex
// operands (and logarithms of negatives) through the complex kernel; every
// result is narrowed afterwards. A null gives the null: an integer's is
// widened to the float null, which every kernel keeps, and narrows back
// with the integers, but where nulls alone make the result of a function
// whose results are floats. The functions that give integers of integers
// take an integer operand in one pass of integers, which gives what the
// float pass and its narrowing give.
#include "scalar/scalar.h"
#include "values/registers.h"

#include <cmath>

template <i64 C>
static inline double mon_f(double x) {
    if constexpr (C == FC_IDENTITY) return x;
    else if constexpr (C == FC_NEGATE) return -x;
    else if constexpr (C == FC_SIGNUM) return x > 0 ? 1.0 : x < 0 ? -1.0 : x == 0 ? 0.0 : x;
    else if constexpr (C == FC_RECIPROCAL) return 1 / x;
    else if constexpr (C == FC_CEILING) return std::ceil(x);
    else if constexpr (C == FC_FLOOR) return std::floor(x);
    else if constexpr (C == FC_EXP) return std::exp(x);
    else if constexpr (C == FC_LN) return std::log(x);
    else if constexpr (C == FC_MAGNITUDE) return x >= 0 ? x : -x;
    // Whole numbers only (mon_checks); a huge one is no 64-bit integer.
    else if constexpr (C == FC_FACTORIAL)
        return x != x ? x : x > 170 ? INFINITY : PfFact(dbl2int(x));
    else if constexpr (C == FC_PITIMES) return ZPI * x;
    else return 0.0;
}

template <i64 C>
static void mon_run(i64 n, const double* in, double* out) {
    for (i64 i = 0; i < n; i++) out[i] = mon_f<C>(in[i]);
}

static void mon_loop(i64 code, i64 n, const double* in, double* out) {
    switch (code) {
    case FC_IDENTITY: mon_run<FC_IDENTITY>(n, in, out); break;
    case FC_NEGATE: mon_run<FC_NEGATE>(n, in, out); break;
    case FC_SIGNUM: mon_run<FC_SIGNUM>(n, in, out); break;
    case FC_RECIPROCAL: mon_run<FC_RECIPROCAL>(n, in, out); break;
    case FC_CEILING: mon_run<FC_CEILING>(n, in, out); break;
    case FC_FLOOR: mon_run<FC_FLOOR>(n, in, out); break;
    case FC_EXP: mon_run<FC_EXP>(n, in, out); break;
    case FC_LN: mon_run<FC_LN>(n, in, out); break;
    case FC_MAGNITUDE: mon_run<FC_MAGNITUDE>(n, in, out); break;
    case FC_FACTORIAL: mon_run<FC_FACTORIAL>(n, in, out); break;
    case FC_PITIMES: mon_run<FC_PITIMES>(n, in, out); break;
    default: break;
    }
}

// Checks on the real elements; 0 or an error code, *cplx set for a
// logarithm that needs complex arithmetic.
static i64 mon_checks(i64 code, i64 type, i64 n, const double* x, bool* cplx) {
    if (code == FC_FACTORIAL && type == TFLOAT) return E_DOMAIN;
    for (i64 i = 0; i < n; i++) {
        if (code == FC_RECIPROCAL && x[i] == 0) return E_DOMAIN;
        if (code == FC_LN) {
            if (x[i] == 0) return E_DOMAIN;
            if (x[i] < 0) {
                *cplx = true;
                return 0;
            }
        }
        if (code == FC_FACTORIAL && x[i] < 0) return E_DOMAIN;
    }
    return 0;
}

// The functions whose result of an integer is an integer no larger in
// magnitude (signum's is 1 at most).
static bool keeps_integers(i64 code) {
    return code == FC_IDENTITY || code == FC_NEGATE || code == FC_SIGNUM || code == FC_CEILING ||
           code == FC_FLOOR || code == FC_MAGNITUDE;
}

// The functions whose results are floats: of nulls alone, the float null.
static bool gives_floats(i64 code) {
    return code == FC_RECIPROCAL || code == FC_EXP || code == FC_LN || code == FC_PITIMES;
}

// All ones where x is the null, else 0, found without comparing 64-bit
// words (which the baseline vector units lack): x ^ null is 0 there alone.
static inline uint64_t null_mask(i64 x) {
    uint64_t w = (uint64_t)x ^ (uint64_t)INULL;
    return 0 - (((w - 1) & ~w) >> 63);
}

// Negation and magnitude wrap, so the null (the most negative integer)
// is its own result; signum keeps it apart.
template <i64 C>
static inline i64 mon_i(i64 x) {
    uint64_t u = (uint64_t)x, sign = (uint64_t)(x >> 63), neg = 0 - u;
    if constexpr (C == FC_NEGATE) return (i64)neg;
    else if constexpr (C == FC_MAGNITUDE) return (i64)((u ^ sign) - sign);
    else if constexpr (C == FC_SIGNUM) {
        uint64_t null = null_mask(x);
        return (i64)((((neg >> 63) + sign) & ~null) | ((uint64_t)INULL & null));
    } else return x;  // identity, ceiling and floor
}

// The integer results into out; false where one, not the null, lies beyond
// NARROW_MAX in magnitude, so that the result is the float one. Each result
// but the null is moved up by 2^31, negated and moved up: both stay below
// 2^32 exactly when it lies within NARROW_MAX.
template <i64 C>
static bool int_run(i64 n, const i64* in, i64* out) {
    constexpr uint64_t UP = (uint64_t)NARROW_MAX + 1;
    uint64_t far = 0;
    for (i64 i = 0; i < n; i++) {
        i64 r = mon_i<C>(in[i]);
        out[i] = r;
        uint64_t c = (uint64_t)r & ~null_mask(r);
        far |= (c + UP) | ((0 - c) + UP);
    }
    return far >> 32 == 0;
}

static bool int_loop(i64 code, i64 n, const i64* in, i64* out) {
    switch (code) {
    case FC_NEGATE: return int_run<FC_NEGATE>(n, in, out);
    case FC_MAGNITUDE: return int_run<FC_MAGNITUDE>(n, in, out);
    case FC_SIGNUM: return int_run<FC_SIGNUM>(n, in, out);
    default: return int_run<FC_IDENTITY>(n, in, out);
    }
}

// Whether every element of an integer operand is the null.
static bool nulls_alone(i64 n, const i64* x) {
    for (i64 i = 0; i < n; i++)
        if (x[i] != INULL) return false;
    return n > 0;
}

// The result slot given the operand's shape and count, and a type.
static i64 result_like(i64 res, const sopnd* R, i64 type) {
    ttyp = type;
    vtable[res].type = type;
    if (!(R->c < 0 && R->v == res) && GenStoreDims(res, R->c, R->v)) return errchk;
    return Updatead0(res, type, R->d.rank, R->d.count);
}

// A function that keeps integers, of an integer operand: the integer
// results, or where one lies beyond narrowing, the float results as the
// float pass makes them, narrowed so.
static i64 int_monadic(i64 code, i64 res, sopnd* R) {
    if (result_like(res, R, TINT)) return errchk;
    sopnd_refresh(R);
    i64 n = R->d.count;
    if (n == 0) return 0;
    const i64* x = (const i64*)R->p;
    void* out = getptV(&vtable[res]);
    if (int_loop(code, n, x, (i64*)out)) return 0;
    double* d = (double*)out;
    vtable[res].type = TFLOAT;
    WidenInts(x, n, d);
    mon_loop(code, n, d, d);
    return NarrowResult(res, true);
}

i64 PfScalar0(i64 code, i64 res, i64 rc, i64 rv) {
    sopnd R;
    if (sopnd_load(&R, rc, rv, res)) return errchk;
    SetNames(1, 5, res, -1, -1, rc, rv);
    i64 type = R.d.type;
    // A dictionary's values take the dyadic functions alone (DictScala).
    if (IsPlainDict(&R.d))
        return errchk = ErrSay(E_DOMAIN,
                               "a dictionary takes dyadic scalar functions only: 0-d negates it");
    if (!isnumtype(type) && type != TCPLX) return errchk = E_DOMAIN;
    if (code == FC_FACTORIAL && type == TCPLX) return errchk = E_NOT_BUILT;
    if (isinttype(type) && keeps_integers(code)) return errchk = int_monadic(code, res, &R);
    i64 n = R.d.count;
    bool ints = isinttype(type) && !(gives_floats(code) && nulls_alone(n, (const i64*)R.p));
    bool cplx = type == TCPLX;
    const double* x = nullptr;
    if (!cplx) {
        x = sopnd_doubles(&R);
        if (!x && n > 0) return errchk;
        i64 err = mon_checks(code, type, n, x, &cplx);
        if (err) return errchk = err;
    }
    const complex2* z = cplx ? sopnd_complex(&R) : nullptr;
    if (cplx && !z && n > 0) return errchk;
    if (result_like(res, &R, cplx ? TCPLX : TFLOAT)) return errchk;
    // The allocation may have moved the operand's own data.
    sopnd_refresh(&R);
    if (type == TFLOAT) x = (const double*)R.p;
    if (type == TCPLX) z = (const complex2*)R.p;
    if (n > 0) {
        void* out = getptV(&vtable[res]);
        if (cplx) clex_mon0(code, n, (complex2*)out, z);
        else mon_loop(code, n, x, (double*)out);
    }
    NarrowResult(res, ints);
    return errchk = 0;
}
