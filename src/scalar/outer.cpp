// Outer product: a dyadic scalar, logic or comparison function applied to
// every pair of a left element and a right element.
#include "scalar/scalar.h"
#include "values/registers.h"

#include <algorithm>
#include <cmath>

// Real kernel on doubles x (left) and y (right): the operators' element
// kernel (red_k); the logic functions on truth values.
template <i64 F, bool TOL>
static inline double outer_k(double x, double y) {
    if constexpr (F >= FC_OR && F <= FC_NAND) return (double)logic1_f(F, x, y);
    else return red_k<F, TOL>(x, y);
}

template <class V, class R, class K>
static void table(i64 nl, const V* x, bool xs, i64 nr, const V* y, bool ys, R* out, K k) {
    for (i64 i = 0; i < nl; i++) {
        V a = x[xs ? 0 : i];
        R* row = out + i * nr;
        for (i64 j = 0; j < nr; j++) row[j] = k(a, y[ys ? 0 : j]);
    }
}

template <bool TOL>
static void outer_real(i64 f, i64 nl, const double* x, bool xs, i64 nr, const double* y, bool ys,
                       double* out) {
    with_kernel<TOL>(f, [&]<i64 F, bool T>() { table(nl, x, xs, nr, y, ys, out, outer_k<F, T>); });
}

// Comparisons of two integer operands, exactly on the 64-bit values.
static void outer_compare(i64 f, i64 nl, const i64* x, bool xs, i64 nr, const i64* y, bool ys,
                          double* out) {
    with_compare(f, [&]<i64 F>() {
        table(nl, x, xs, nr, y, ys, out, [](i64 a, i64 b) { return (double)cmp_int<F>(a, b); });
    });
}

// Maximum, minimum and residue of two integer operands, exactly into integers.
static void outer_integral(i64 f, i64 nl, const i64* x, bool xs, i64 nr, const i64* y, bool ys,
                           i64* out) {
    with_integral(f, [&]<i64 F>() { table(nl, x, xs, nr, y, ys, out, int_integral<F>); });
}

static i64 outer_complex(i64 f, i64 nl, const sopnd* l, i64 nr, const sopnd* r, complex2* out) {
    const complex2* x = sopnd_complex(l);
    const complex2* y = sopnd_complex(r);
    if (!x || !y) return errchk;
    if (f == FC_NE || f == FC_EQ) {
        table(nl, x, l->one, nr, y, r->one, out, [f](complex2 a, complex2 b) {
            return complex2((double)((a == b) == (f == FC_EQ)), 0.0);
        });
        return 0;
    }
    auto kernel = ComplexKernel(l->d.type != TCPLX && r->d.type != TCPLX);
    for (i64 i = 0; i < nl; i++)
        for (i64 j = 0; j < nr; j++)
            if (kernel(f, &out[i * nr + j], x[l->one ? 0 : i], y[r->one ? 0 : j])) return E_DOMAIN;
    return 0;
}

template <class V>
static void outer_same(i64 f, i64 nl, const V* x, bool xs, i64 nr, const V* y, bool ys, i64* out) {
    if (f == FC_EQ) table(nl, x, xs, nr, y, ys, out, [](V a, V b) { return (i64)(a == b); });
    else table(nl, x, xs, nr, y, ys, out, [](V a, V b) { return (i64)(a != b); });
}

constexpr const char* OUTER_TIMES =
    "the outer product .: takes numbers, and characters or symbols under = and ~=, not dates "
    "or times: take their differences first, as in (d-d[1]).:<d-d[1]";

static i64 outer_type(i64 f, i64 lt, i64 rt) {
    i64 T = std::max(lt, rt);
    if (T == TCHAR || T == TSYM)
        return (lt == rt && (f == FC_NE || f == FC_EQ)) ? (i64)TBOOL : -E_DOMAIN;
    if (isdate(lt) || isdate(rt)) return -ErrSay(E_TYPE, OUTER_TIMES);
    if (T > TCPLX) return -E_TYPE;
    if (T == TCPLX) {
        if (f == FC_BINOMIAL) return -ErrSay(E_DOMAIN, BINOMIAL_COMPLEX);
        if (lt == TCHAR || rt == TCHAR || NoComplexForm(f)) return -E_DOMAIN;
        return TCPLX;
    }
    if (ComplexFold(f)) return TCPLX;
    return IntegralCode(f) && isinttype(lt) && isinttype(rt) ? TINT : TFLOAT;
}

// The arguments the scalar function takes: truth values for the logic
// functions, integers for binomial, integers from _12 to 11 on the left of
// circle. 0, or the error code.
static i64 operand_checks(i64 f, const sopnd* l, const sopnd* r) {
    if (f >= FC_OR && f <= FC_NAND)
        return TruthValues(&l->d) && TruthValues(&r->d) ? 0 : (i64)E_DOMAIN;
    if (f == FC_BINOMIAL)
        return isinttype(l->d.type) && isinttype(r->d.type) ? 0
                                                            : ErrSay(E_DOMAIN, BINOMIAL_INTEGERS);
    if (f == FC_CIRCLE) return CircleCodes(&l->d) ? 0 : (i64)E_DOMAIN;
    return 0;
}

// Binomials of two integer operands, exactly on their values: integers
// (the null's the null), or floats where one lies beyond them (*type); a
// pair beyond the coefficient's reach refuses the whole product.
static i64 outer_binomial(i64 nl, const i64* x, bool xs, i64 nr, const i64* y, bool ys,
                          void* out, i64* type) {
    bool wide = false;
    for (i64 i = 0; i < nl; i++)
        for (i64 j = 0; j < nr; j++)
            if (i64 e = BinomialPairCheck(x[xs ? 0 : i], y[ys ? 0 : j], &wide)) return e;
    if (wide) table(nl, x, xs, nr, y, ys, (double*)out, binomial);
    else table(nl, x, xs, nr, y, ys, (i64*)out, BinomialWord);
    *type = wide ? TFLOAT : TINT;
    return 0;
}

i64 PfOuterp(i64 code, i64 res, i64 lc, i64 lv, i64 rc, i64 rv) {
    sopnd L, R;
    if (sopnd_load(&L, lc, lv, res) || sopnd_load(&R, rc, rv, res)) return errchk;
    i64 f = code - FC_OUTER;
    SetNames(1, 3, res, lc, lv, rc, rv);
    i64 type = outer_type(f, L.d.type, R.d.type);
    if (type < 0) return errchk = -type;
    if (type != TBOOL)
        if (i64 e = operand_checks(f, &L, &R)) return errchk = e;

    i64 rank = std::max<i64>(L.d.rank, 0) + std::max<i64>(R.d.rank, 0), run;
    i64* dims = (i64*)GM_new(TINT, rank + 1);
    if (!dims) return errchk;
    i64 k = shape_of(&L.d, dims);
    shape_of(&R.d, dims + k);
    if (shape_run(dims, rank, &run)) return errchk;
    i64 nl = L.d.count, nr = R.d.count;
    ttyp = type;
    vtable[res].type = type;
    if (Updatead0(res, type, rank, nl * nr)) return errchk;
    shape_set(res, dims, rank, run);
    if (nl * nr == 0) return IntV(-1, res), errchk = 0;
    sopnd_refresh(&L);
    sopnd_refresh(&R);
    void* out = getptV(&vtable[res]);

    if (type == TBOOL) {
        if (L.d.type == TCHAR)
            outer_same(f, nl, (const char*)L.p, L.one, nr, (const char*)R.p, R.one, (i64*)out);
        else outer_same(f, nl, (const i64*)L.p, L.one, nr, (const i64*)R.p, R.one, (i64*)out);
    } else if (type == TCPLX) {
        if (i64 e = outer_complex(f, nl, &L, nr, &R, (complex2*)out)) return errchk = e;
    } else if (type == TINT) {
        outer_integral(f, nl, (const i64*)L.p, L.one, nr, (const i64*)R.p, R.one, (i64*)out);
    } else if (f == FC_BINOMIAL) {
        const i64 *x = (const i64*)L.p, *y = (const i64*)R.p;
        if (i64 e = outer_binomial(nl, x, L.one, nr, y, R.one, out, &type)) return errchk = e;
        vtable[res].type = type;
    } else if (CompareCode(f) && isinttype(L.d.type) && isinttype(R.d.type)) {
        outer_compare(f, nl, (const i64*)L.p, L.one, nr, (const i64*)R.p, R.one, (double*)out);
    } else {
        // a float takes part in an equality: tolerant
        bool tol = L.d.type == TFLOAT || R.d.type == TFLOAT;
        const double* x = sopnd_doubles(&L);
        const double* y = sopnd_doubles(&R);
        if (!x || !y) return errchk;
        if (tol) outer_real<true>(f, nl, x, L.one, nr, y, R.one, (double*)out);
        else outer_real<false>(f, nl, x, L.one, nr, y, R.one, (double*)out);
    }
    NarrowResult(res, isinttype(L.d.type) && isinttype(R.d.type));
    return errchk = 0;
}
