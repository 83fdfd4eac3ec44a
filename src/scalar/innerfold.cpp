// The inner product's computation: each row of the left operand joined
// with each column of the right one by g, pair by pair as the outer product
// applies g, and the join reduced by f as reduce reduces a vector (folds.h),
// so that x f:g y is f/x g y for vectors.
#include "scalar/folds.h"
#include "scalar/inner.h"
#include "values/registers.h"

#include <algorithm>
#include <cmath>

i64 PairKind(i64 g, const val_item* l, const val_item* r, pair_kind* kind) {
    i64 lt = l->type, rt = r->type, T = std::max(lt, rt);
    if (T > TCPLX) return E_DOMAIN;
    if (T == TCHAR) {
        *kind = pair_kind::ints;
        return lt == rt && (g == FC_NE || g == FC_EQ) ? 0 : (i64)E_DOMAIN;
    }
    if (lt == TCHAR || rt == TCHAR) return E_DOMAIN;
    if (g >= FC_OR && g <= FC_NAND && !(TruthValues(l) && TruthValues(r))) return E_DOMAIN;
    if (g == FC_BINOMIAL && !(isinttype(lt) && isinttype(rt)))
        return ErrSay(E_DOMAIN, BINOMIAL_INTEGERS);
    if (g == FC_CIRCLE && !CircleCodes(l)) return E_DOMAIN;
    if (T == TCPLX && NoComplexForm(g)) return E_DOMAIN;
    if (T == TCPLX || ComplexFold(g)) *kind = pair_kind::cplx;
    else if ((CompareCode(g) || IntegralCode(g)) && isinttype(lt) && isinttype(rt))
        *kind = pair_kind::ints;
    else *kind = pair_kind::reals;
    return 0;
}

i64 InnerType(i64 f, pair_kind kind, i64 n) {
    if (kind == pair_kind::cplx || ComplexFold(f)) return TCPLX;
    return kind == pair_kind::ints && IntegralCode(f) && n > 0 ? TINT : TFLOAT;
}

namespace {

// Row i and column j joined by the element kernel k into t: the row and
// the column as a start and a step (0 for a single operand).
template <class X, class T, class K>
void join(const inner_plan& p, const X* x, const X* y, i64 i, i64 j, T* t, K k) {
    const X* a = x + p.left(i, 0);
    const X* b = y + p.right(j, 0);
    i64 as = p.ls ? 0 : 1, bs = p.rs ? 0 : p.rt ? 1 : p.cols;
    for (i64 q = 0; q < p.n; q++) t[q] = k(a[q * as], b[q * bs]);
}

// g of integers, exactly, or of characters (= and ~=).
void join_ints(i64 g, const inner_plan& p, const inner_operands& o, i64 i, i64 j, i64* t) {
    if (o.chars) {
        bool eq = g == FC_EQ;
        join(p, (const char*)o.x, (const char*)o.y, i, j, t,
             [eq](char a, char b) { return (i64)((a == b) == eq); });
    } else if (CompareCode(g)) {
        with_compare(g, [&]<i64 G>() {
            join(p, (const i64*)o.x, (const i64*)o.y, i, j, t,
                 [](i64 a, i64 b) { return (i64)cmp_int<G>(a, b); });
        });
    } else {
        with_integral(g, [&]<i64 G>() {
            join(p, (const i64*)o.x, (const i64*)o.y, i, j, t,
                 [](i64 a, i64 b) { return int_integral<G>(a, b); });
        });
    }
}

// g of doubles by the operators' real kernel; binomial of integers exactly.
i64 join_reals(i64 g, const inner_plan& p, const inner_operands& o, i64 i, i64 j, double* t) {
    if (g == FC_BINOMIAL) {
        const i64 *x = (const i64*)o.x, *y = (const i64*)o.y;
        for (i64 q = 0; q < p.n; q++) {
            i64 a = x[p.left(i, q)], b = y[p.right(j, q)];
            if (biochk(a, b)) return ErrSay(E_DOMAIN, BINOMIAL_RANGE);
            t[q] = binomial(a, b);
        }
        return 0;
    }
    const double *x = (const double*)o.x, *y = (const double*)o.y;
    if (g >= FC_OR && g <= FC_NAND) {
        join(p, x, y, i, j, t, [g](double a, double b) { return (double)logic1_f(g, a, b); });
        return 0;
    }
    auto each = [&]<i64 G, bool TOL>() {
        join(p, x, y, i, j, t, [](double a, double b) { return red_k<G, TOL>(a, b); });
    };
    if (o.tol) with_kernel<true>(g, each);
    else with_kernel<false>(g, each);
    return 0;
}

// g in complex numbers; = and ~= compare exactly. E_DOMAIN where the kernel
// refuses a pair.
i64 join_complex(i64 g, const inner_plan& p, const inner_operands& o, i64 i, i64 j, complex2* t) {
    const complex2 *x = (const complex2*)o.x, *y = (const complex2*)o.y;
    if (g == FC_NE || g == FC_EQ) {
        join(p, x, y, i, j, t, [g](complex2 a, complex2 b) {
            return complex2((double)((a == b) == (g == FC_EQ)), 0.0);
        });
        return 0;
    }
    auto kernel = ComplexKernel(o.reals);
    for (i64 q = 0; q < p.n; q++)
        if (kernel(g, &t[q], x[p.left(i, q)], y[p.right(j, q)])) return E_DOMAIN;
    return 0;
}

// The reduction of one join, as a double, an integer or a complex number.
struct folded {
    double d = 0;
    i64 w = 0;
    complex2 z = I0;
};

// f of a join of integers or doubles (E); z: scratch for f's complex fold,
// w: for a join of doubles narrowed to integers.
template <class E>
i64 fold_real_join(i64 f, bool tol, const E* t, i64 n, complex2* z, i64* w, folded* r) {
    if (f >= FC_OR && f <= FC_NAND && !AllTruths(t, n)) return E_DOMAIN;
    if (f == FC_CIRCLE && !circle_lefts(t, n, 1)) return E_DOMAIN;
    if constexpr (std::is_same_v<E, double>) {
        // Binomial takes integers: the join as integers, when it narrows
        // to them.
        if (f == FC_BINOMIAL) {
            for (i64 q = 0; q < n; q++) {
                if (!NarrowsToInt(t[q])) return ErrSay(E_DOMAIN, BINOMIAL_INTEGERS);
                w[q] = (i64)t[q];
            }
            return fold_real_join(f, false, (const i64*)w, n, z, w, r);
        }
    } else {
        if (IntegralCode(f)) {
            with_integral(f, [&]<i64 F>() { r->w = fold_integral<F>(t, n, 1); });
            return 0;
        }
    }
    if (ComplexFold(f)) {
        for (i64 q = 0; q < n; q++) z[q] = complex2((double)t[q], 0.0);
        return FoldComplex(f, true, z, n, 1, &r->z);
    }
    auto each = [&]<i64 F, bool TOL>() { r->d = reduce_vector<F, TOL>(t, n, 1); };
    if (tol) with_kernel<true>(f, each);
    else with_kernel<false>(f, each);
    return 0;
}

// f of a complex join: a join whose numbers are all real is reduced as
// doubles (d: scratch for them).
i64 fold_complex_join(i64 f, const complex2* t, i64 n, double* d, complex2* z, i64* w, folded* r) {
    bool real = true;
    for (i64 q = 0; q < n && real; q++) real = t[q].imag == 0;
    if (!real) {
        if (NoComplexForm(f) || CompareCode(f) || (f == FC_CIRCLE && n > 1)) return E_DOMAIN;
        return FoldComplex(f, false, t, n, 1, &r->z);
    }
    for (i64 q = 0; q < n; q++) d[q] = t[q].real;
    i64 e = fold_real_join(f, true, d, n, z, w, r);
    if (!e && !ComplexFold(f)) r->z = complex2(r->d, 0.0);
    return e;
}

// Scratch for one join: its elements in the kind's type, and the doubles,
// integers and complex numbers the folds may need.
struct scratch {
    i64* w;
    double* d;
    complex2* z;
    complex2* t;
    bool made(i64 n) {
        i64 m = n > 0 ? n : 1;
        w = (i64*)GM_new(TINT, m);
        d = (double*)GM_new(TFLOAT, m);
        z = (complex2*)GM_new(TCPLX, m);
        t = (complex2*)GM_new(TCPLX, m);
        return w && d && z && t;
    }
};

// The reduction of an empty join: f's identity, or a domain error for the
// functions that have none.
i64 empty_fold(i64 f, folded* r) {
    if (f == FC_LOG || f == FC_CIRCLE || f == FC_NOR || f == FC_NAND) return E_DOMAIN;
    r->d = red_identity(f);
    r->z = complex2(r->d, 0.0);
    return 0;
}

// The functions whose real join and fold need nothing but the real kernel
// (red_k), so the join is folded as it is made, kept nowhere.
constexpr bool plain(i64 f) {
    return !(f >= FC_OR && f <= FC_NAND) && f != FC_BINOMIAL && !ComplexFold(f);
}

// Every row and column of real operands joined by a plain g and folded
// by a plain f as the join is made (kept nowhere), f and g chosen once.
// TOL: g's = and ~= are tolerant (a float takes part); f's always are, as
// f reduces floats. NULLS: g may give a float null (an operand is not
// finite: a null, or an infinity that meets 0 or another infinity); of
// finite operands g gives none, and the fold needs no test.
template <bool TOL, bool NULLS>
void fused_joins(i64 f, i64 g, const inner_plan& p, const double* x, const double* y, double* out) {
    i64 as = p.ls ? 0 : 1, bs = p.rs ? 0 : p.rt ? 1 : p.cols;
    with_kernel<TOL>(g, [&]<i64 G, bool T>() {
        with_kernel<true>(f, [&]<i64 F, bool T2>() {
            for (i64 i = 0; i < p.rows; i++)
                for (i64 j = 0; j < p.cols; j++) {
                    const double* a = x + p.left(i, 0);
                    const double* b = y + p.right(j, 0);
                    auto pair = [&](i64 q) { return red_k<G, T>(a[q * as], b[q * bs]); };
                    out[i * p.cols + j] = fold_from<F, T2, NULLS>(p.n, pair);
                }
        });
    });
}

i64 one_join(i64 f, i64 g, pair_kind kind, const inner_plan& p, const inner_operands& o, i64 i,
             i64 j, scratch& s, folded* r) {
    if (p.n == 0) return empty_fold(f, r);
    switch (kind) {
    case pair_kind::ints:
        join_ints(g, p, o, i, j, (i64*)s.t);
        return fold_real_join(f, false, (const i64*)s.t, p.n, s.z, s.w, r);
    case pair_kind::reals:
        if (i64 e = join_reals(g, p, o, i, j, (double*)s.t)) return e;
        return fold_real_join(f, true, (const double*)s.t, p.n, s.z, s.w, r);
    default:
        if (join_complex(g, p, o, i, j, s.t)) return E_DOMAIN;
        return fold_complex_join(f, s.t, p.n, s.d, s.z, s.w, r);
    }
}

}  // namespace

i64 InnerFold(i64 f, i64 g, pair_kind kind, const inner_plan& p, const inner_operands& o,
              void* out) {
    if (kind == pair_kind::reals && plain(f) && plain(g) && p.n > 0) {
        const double *x = (const double*)o.x, *y = (const double*)o.y;
        double* d = (double*)out;
        if (o.tol && o.finite) fused_joins<true, false>(f, g, p, x, y, d);
        else if (o.tol) fused_joins<true, true>(f, g, p, x, y, d);
        else fused_joins<false, false>(f, g, p, x, y, d);  // of integers: never a null
        return 0;
    }
    scratch s;
    if (!s.made(p.n)) return errchk;
    i64 type = InnerType(f, kind, p.n);
    KernelClear();
    for (i64 i = 0; i < p.rows; i++)
        for (i64 j = 0; j < p.cols; j++) {
            folded r;
            if (i64 e = one_join(f, g, kind, p, o, i, j, s, &r)) return e;
            if (kernel_fault) return KernelRefusal();
            i64 at = i * p.cols + j;
            if (type == TCPLX) ((complex2*)out)[at] = r.z;
            else if (type == TINT) ((i64*)out)[at] = r.w;
            else ((double*)out)[at] = r.d;
        }
    return 0;
}
