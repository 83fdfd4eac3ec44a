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
    if (g == FC_BINOMIAL) {
        *kind = pair_kind::ints;
        return BinomialArguments(lt, rt);
    }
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
    bool ints = f == FC_BINOMIAL || (kind == pair_kind::ints && IntegralCode(f));
    return ints && n > 0 ? TINT : TFLOAT;
}

namespace {

// ---- joins folded as they are made ----------------------------------------------

constexpr bool logic_code(i64 c) { return c >= FC_OR && c <= FC_NAND; }

// The f and g a product folds as it joins: g on doubles by the real
// kernel but power and logarithm (computed in complex numbers), or a
// comparison of integers or characters; f by the real kernel on what g
// gives, but a logic f only of truth values (what a comparison or a logic
// function gives) and none that keeps integers of integers (IntegralCode).
bool fused(i64 f, i64 g, pair_kind kind) {
    auto real = [](i64 c) { return RealKernelCode(c) && !ComplexFold(c); };
    if (kind == pair_kind::cplx || !real(f) || !real(g)) return false;
    if (logic_code(f) && !(CompareCode(g) || logic_code(g))) return false;
    return kind == pair_kind::reals || (CompareCode(g) && !IntegralCode(f));
}

// What g gives of one pair, as a double: real_pair computes g on doubles
// by the real kernel (of an integer operand that holds no null, or that a
// comparison reads, read as it is); compared_pair compares integers or
// characters (= and ~=) exactly.
template <i64 G, bool TG, class X, class Y>
struct real_pair {
    using L = X;
    using R = Y;
    static double of(X a, Y b) { return red_k<G, TG>((double)a, (double)b); }
#if defined(__SSE2__)
    // Maximum and minimum of floats two pairs at once, as red_k: the
    // processor's give the right value where the left is no larger (or
    // smaller) or a null; a null on the right gives the left value.
    static constexpr bool twos = (G == FC_MAX || G == FC_MIN) && std::is_same_v<X, double> &&
                                 std::is_same_v<Y, double>;
    static double2 of2(double2 a, double2 b) { return b != b ? a : extreme2<G>(a, b); }
#else
    static constexpr bool twos = false;
#endif
};

template <i64 G, class X>
struct compared_pair {
    using L = X;
    using R = X;
    static constexpr bool twos = false;
    static double of(X a, X b) {
        if constexpr (std::is_same_v<X, char>) return (double)((a == b) == (G == FC_EQ));
        else return (double)cmp_int<G>(a, b);
    }
};

// Calls body.template operator()<X, Y>() for the element types of real
// operands: double, or i64 for integers.
template <class B>
void with_reads(const inner_operands& o, B&& body) {
    if (o.xint && o.yint) body.template operator()<i64, i64>();
    else if (o.xint) body.template operator()<i64, double>();
    else if (o.yint) body.template operator()<double, i64>();
    else body.template operator()<double, double>();
}

// Joins are made and folded a block of pairs at a time, from the right end,
// CHAINS of them side by side where the result has rows or columns enough:
// the block of chain c at t[q*C + c], q < BLOCK. The folds of the chains
// are independent (each from its own right end, in its own order), so the
// processor runs them together.
constexpr i64 BLOCK = FOLD_BLOCK;
constexpr int CHAINS = LANES;

// Where the chains' pairs are: chain c's q-th left element at
// a0 + c*ac + q*as of the left operand's elements, its right one at
// b0 + c*bc + q*bs of the right's.
struct chain_places {
    i64 a0, ac, as, b0, bc, bs;
};

// The pairs lo .. lo+len-1 of C joins into t. ADJ: the chains share their
// left elements and take adjacent right ones (ac 0, bc 1), the columns of
// a matrix on the right.
using join_fn = void (*)(const void* x, const void* y, const chain_places& w, i64 lo, i64 len,
                         double* t);

// Pairs of one left element and C adjacent right ones, a group at a time
// (the group held together, not the pairs of several groups interleaved).
template <class P, int C>
[[gnu::optimize("no-tree-loop-vectorize")]] void adjacent_joins(const typename P::L* a, i64 as,
                                                                 const typename P::R* b, i64 bs,
                                                                 i64 len, double* __restrict t) {
    for (i64 q = 0; q < len; q++) {
        typename P::L v = a[q * as];
        for (int c = 0; c < C; c++) t[q * C + c] = P::of(v, b[q * bs + c]);
    }
}

template <class P, int C, bool ADJ>
void join_block(const void* x, const void* y, const chain_places& w, i64 lo, i64 len,
                double* __restrict t) {
    i64 ac = w.ac, as = w.as, bc = w.bc, bs = w.bs;
    const typename P::L* a = (const typename P::L*)x + w.a0 + lo * as;
    const typename P::R* b = (const typename P::R*)y + w.b0 + lo * bs;
#if defined(__SSE2__)
    if constexpr (P::twos && ADJ) {
        for (i64 q = 0; q < len; q++) {
            double2 v = {a[q * as], a[q * as]}, b0, b1;
            __builtin_memcpy(&b0, b + q * bs, 16);
            __builtin_memcpy(&b1, b + q * bs + 2, 16);
            b0 = P::of2(v, b0), b1 = P::of2(v, b1);
            __builtin_memcpy(t + q * C, &b0, 16);
            __builtin_memcpy(t + q * C + 2, &b1, 16);
        }
        return;
    } else if constexpr (P::twos && C == 1) {
        if (as == 1 && bs == 1) {
            i64 q = 0;
            for (; q + 2 <= len; q += 2) {
                double2 u, v;
                __builtin_memcpy(&u, a + q, 16);
                __builtin_memcpy(&v, b + q, 16);
                v = P::of2(u, v);
                __builtin_memcpy(t + q, &v, 16);
            }
            if (q < len) t[q] = P::of(a[q], b[q]);
            return;
        }
    }
#endif
    if constexpr (ADJ) {
        adjacent_joins<P, C>(a, as, b, bs, len, t);
    } else if (C == 1 && bs == 0) {
        // a single element on the right, met by every pair
#pragma GCC unroll 4
        for (i64 q = 0; q < len; q++) t[q] = P::of(a[q * as], b[0]);
    } else if (C == 1 && as == 0) {
#pragma GCC unroll 4
        for (i64 q = 0; q < len; q++) t[q] = P::of(a[0], b[q * bs]);
    } else {
        for (int c = 0; c < C; c++)
#pragma GCC unroll 4
            for (i64 q = 0; q < len; q++) t[q * C + c] = P::of(a[c * ac + q * as], b[c * bc + q * bs]);
    }
}

// f's part: its folds of a block of a lone chain or of chains (folds.h),
// and its fold as written of a whole join, for a chain whose blocks leave
// it in doubt.
using fold_fn = void (*)(fold_state& s, const double* t, i64 len);
using result_fn = bool (*)(const fold_state& s, int c, double* r);

template <i64 F, bool TF, int C>
void fold_join_block(fold_state& s, const double* t, i64 len) {
    auto get = [t](int c, i64 q) { return t[q * C + c]; };
#if defined(__SSE2__)
    if constexpr (ExtremeCode<F>) extreme_steps<F, C>(s, t, len);
    else fold_steps<F, TF, C>(s, 0, len, get);
#else
    fold_steps<F, TF, C>(s, 0, len, get);
#endif
    fold_watch<F, C>(s, 0, len, get);
}

struct fused_fold {
    fold_fn one, chains;
    result_fn one_result, chains_result;
    double (*written)(const double* t, i64 n);
};

template <i64 F, bool TF>
double written_join(const double* t, i64 n) {
    return fold_written<F, TF>(n, [t](i64 q) { return t[q]; });
}

template <i64 F, bool TF>
constexpr fused_fold fold_of() {
    return {fold_join_block<F, TF, 1>, fold_join_block<F, TF, CHAINS>, chain_result<F, 1>,
            chain_result<F, CHAINS>, written_join<F, TF>};
}

// The whole sum of one join, g's pairs made one by one as the sum takes
// them: the sum of products (+:*, a dot product), which runs alone, every
// step waiting for the one before.
using lone_fn = double (*)(const void* x, const void* y, const chain_places& w, i64 n);

template <class P>
double lone_fold(const void* x, const void* y, const chain_places& w, i64 n) {
    const typename P::L* a = (const typename P::L*)x + w.a0;
    const typename P::R* b = (const typename P::R*)y + w.b0;
    i64 as = w.as, bs = w.bs;
    if (as == 1 && bs == 1)
        return fold_values<FC_ADD, true>(n, [=](i64 q) { return P::of(a[q], b[q]); });
    return fold_values<FC_ADD, true>(n, [=](i64 q) { return P::of(a[q * as], b[q * bs]); });
}

// g's part: its joins of a lone chain, of chains, of adjacent columns, and
// for a dot product the lone fold.
struct fused_join {
    join_fn one, chains, adjacent;
    lone_fn lone = nullptr;
};

template <class P>
constexpr fused_join join_of() {
    return {join_block<P, 1, false>, join_block<P, CHAINS, false>, join_block<P, CHAINS, true>};
}

// Calls body.template operator()<C, TOL>() for the code c of a fused join
// or fold (the real kernel's but power and logarithm): TOL as tol for the
// codes it tells apart (= ~= and residue), else false.
template <class B>
void with_fused(i64 c, bool tol, B&& body) {
    if (tol && (c == FC_EQ || c == FC_NE || c == FC_RESIDUE)) {
        if (c == FC_EQ) body.template operator()<FC_EQ, true>();
        else if (c == FC_NE) body.template operator()<FC_NE, true>();
        else body.template operator()<FC_RESIDUE, true>();
        return;
    }
    with_kernel<false>(c, [&]<i64 K, bool T>() {
        if constexpr (!ComplexFold(K)) body.template operator()<K, T>();
    });
}

// The folds of one row and column of the result, or of C of them at once
// (row i0 + c*di, column j0 + c*dj), into the result; t: a block of C
// chains, whole: room for one whole join (or none yet).
template <int C>
i64 fold_tile(const inner_plan& p, const inner_operands& o, const fused_join& J,
              const fused_fold& Fo, i64 i0, i64 di, i64 j0, i64 dj, double* t, double** whole,
              double* out) {
    chain_places w;
    w.as = p.ls ? 0 : 1, w.bs = p.rs ? 0 : p.rt ? 1 : p.cols;
    w.a0 = p.left(i0, 0), w.b0 = p.right(j0, 0);
    w.ac = p.ls ? 0 : di * p.lq, w.bc = p.rs ? 0 : p.rt ? dj * p.rq : dj;
    if (C == 1 && J.lone) {
        out[i0 * p.cols + j0] = J.lone(o.x, o.y, w, p.n);
        return 0;
    }
    join_fn join = C == 1 ? J.one : w.ac == 0 && w.bc == 1 ? J.adjacent : J.chains;
    fold_fn fold = C == 1 ? Fo.one : Fo.chains;
    fold_state s;
    for (i64 hi = p.n; hi > 0;) {
        i64 lo = hi > BLOCK ? hi - BLOCK : 0;
        join(o.x, o.y, w, lo, hi - lo, t);
        fold(s, t, hi - lo);
        hi = lo;
    }
    for (int c = 0; c < C; c++) {
        double r;
        if (!(C == 1 ? Fo.one_result : Fo.chains_result)(s, c, &r)) {
            if (!*whole && !(*whole = (double*)GM_new(TFLOAT, p.n))) return errchk;
            chain_places one = {w.a0 + c * w.ac, 0, w.as, w.b0 + c * w.bc, 0, w.bs};
            J.one(o.x, o.y, one, 0, p.n, *whole);
            r = Fo.written(*whole, p.n);
        }
        out[(i0 + c * di) * p.cols + j0 + c * dj] = r;
    }
    return 0;
}

// Every row and column joined and folded, chains along the rows of the
// result where they are long enough, else down its columns: on line a of
// them (a row, or a column), the place b along it.
i64 fused_product(const inner_plan& p, const inner_operands& o, const fused_join& J,
                  const fused_fold& Fo, double* out) {
    double t[BLOCK * CHAINS];
    double* whole = nullptr;
    bool rows = p.cols >= CHAINS;
    i64 lines = rows ? p.rows : p.cols, len = rows ? p.cols : p.rows;
    for (i64 a = 0; a < lines; a++) {
        i64 b = 0;
        i64 i = rows ? a : 0, j = rows ? 0 : a, di = rows ? 0 : 1, dj = rows ? 1 : 0;
        for (; b + CHAINS <= len; b += CHAINS)
            if (fold_tile<CHAINS>(p, o, J, Fo, i + b * di, di, j + b * dj, dj, t, &whole, out))
                return errchk;
        for (; b < len; b++)
            if (fold_tile<1>(p, o, J, Fo, i + b * di, 0, j + b * dj, 0, t, &whole, out))
                return errchk;
    }
    return 0;
}

// f and g chosen once: g on doubles (tolerant where a float takes part), or
// a comparison of integers or characters; f on what g gives, tolerant where
// it reduces floats.
i64 fused_joins(i64 f, i64 g, pair_kind kind, const inner_plan& p, const inner_operands& o,
                double* out) {
    fused_join J{};
    fused_fold Fo{};
    bool reals = kind == pair_kind::reals;
    with_fused(f, reals, [&]<i64 F, bool T>() { Fo = fold_of<F, T>(); });
    if (!reals) {
        with_compare(g, [&]<i64 G>() {
            J = o.chars ? join_of<compared_pair<G, char>>() : join_of<compared_pair<G, i64>>();
        });
    } else {
        with_fused(g, o.tol, [&]<i64 G, bool T>() {
            with_reads(o, [&]<class X, class Y>() {
                J = join_of<real_pair<G, T, X, Y>>();
                if constexpr (G == FC_MULTIPLY)
                    if (f == FC_ADD) J.lone = lone_fold<real_pair<G, T, X, Y>>;
            });
        });
    }
    return fused_product(p, o, J, Fo, out);
}

// ---- joins made, then folded ------------------------------------------------------

// Row i and column j joined by the element kernel k into t.
template <class X, class Y, class T, class K>
void join(const inner_plan& p, const X* x, const Y* y, i64 i, i64 j, T* t, K k) {
    const X* a = x + p.left(i, 0);
    const Y* b = y + p.right(j, 0);
    i64 as = p.ls ? 0 : 1, bs = p.rs ? 0 : p.rt ? 1 : p.cols;
    for (i64 q = 0; q < p.n; q++) t[q] = k(a[q * as], b[q * bs]);
}

// g of integers, exactly, or of characters (= and ~=); a binomial's
// coefficients: false where one is beyond the integers.
bool join_ints(i64 g, const inner_plan& p, const inner_operands& o, i64 i, i64 j, i64* t) {
    if (o.chars) {
        bool eq = g == FC_EQ;
        join(p, (const char*)o.x, (const char*)o.y, i, j, t,
             [eq](char a, char b) { return (i64)((a == b) == eq); });
    } else if (CompareCode(g)) {
        with_compare(g, [&]<i64 G>() {
            join(p, (const i64*)o.x, (const i64*)o.y, i, j, t,
                 [](i64 a, i64 b) { return (i64)cmp_int<G>(a, b); });
        });
    } else if (g == FC_BINOMIAL) {
        bool wide = false;
        join(p, (const i64*)o.x, (const i64*)o.y, i, j, t, [&wide](i64 a, i64 b) {
            if (BinomialBeyond(a, b)) return KernelRefuse(BINOMIAL_RANGE), (i64)0;
            binom_value v = BinomialValue(a, b);
            wide = wide || v.wide;
            return v.w;
        });
        return !wide;
    } else {
        with_integral(g, [&]<i64 G>() {
            join(p, (const i64*)o.x, (const i64*)o.y, i, j, t, int_integral<G>);
        });
    }
    return true;
}

// g of real operands by the operators' real kernel (real_pair); binomial
// of integers, as doubles (some beyond the integers).
void join_reals(i64 g, const inner_plan& p, const inner_operands& o, i64 i, i64 j, double* t) {
    if (g == FC_BINOMIAL) {
        join(p, (const i64*)o.x, (const i64*)o.y, i, j, t, [](i64 a, i64 b) {
            if (BinomialBeyond(a, b)) return KernelRefuse(BINOMIAL_RANGE), 0.0;
            return binomial(a, b);
        });
        return;
    }
    auto each = [&]<i64 G, bool TOL>() {
        with_reads(o, [&]<class X, class Y>() {
            join(p, (const X*)o.x, (const Y*)o.y, i, j, t, real_pair<G, TOL, X, Y>::of);
        });
    };
    if (o.tol) with_kernel<true>(g, each);
    else with_kernel<false>(g, each);
}

// g in complex numbers; = and ~= compare exactly. A pair of real operands
// that holds a null (of integers too) gets the null from the kernel.
// E_DOMAIN where the kernel refuses a pair.
i64 join_complex(i64 g, const inner_plan& p, const inner_operands& o, i64 i, i64 j, complex2* t) {
    const complex2 *x = (const complex2*)o.x, *y = (const complex2*)o.y;
    if (g == FC_NE || g == FC_EQ) {
        join(p, x, y, i, j, t, [g](complex2 a, complex2 b) {
            return complex2((double)((a == b) == (g == FC_EQ)), 0.0);
        });
        return 0;
    }
    auto kernel = ComplexKernel(o.reals);
    for (i64 q = 0; q < p.n; q++) {
        complex2 a = x[p.left(i, q)], b = y[p.right(j, q)];
        if (kernel(g, &t[q], a, b)) return E_DOMAIN;
    }
    return 0;
}

// The reduction of one join: a double, an integer, a binomial or a complex
// number, as the result's type asks.
struct folded {
    double d = 0;
    i64 w = 0;
    binom_value b;
    complex2 z = I0;
};

// Scratch for one join: its elements (t, in the kind's type), and the
// integers, doubles and complex numbers a fold of it may need.
struct scratch {
    complex2* t;
    i64* w;
    double* d;
    complex2* z;
    bool made(i64 n) {
        i64 m = n > 0 ? n : 1;
        t = (complex2*)GM_new(TCPLX, m);
        w = (i64*)GM_new(TINT, m);
        d = (double*)GM_new(TFLOAT, m);
        z = (complex2*)GM_new(TCPLX, m);
        return t && w && d && z;
    }
};

// Binomial f of a join of doubles, each taken as an integer where it
// narrows to one; int_nulls: g's results of integers, the float null their
// null. w: scratch for the integers.
i64 binomial_of_doubles(bool int_nulls, const double* t, i64 n, i64* w, folded* r) {
    for (i64 q = 0; q < n; q++) {
        if (int_nulls && is_null(t[q])) w[q] = INULL;
        else if (NarrowsToInt(t[q])) w[q] = (i64)t[q];
        else return ErrSay(E_DOMAIN, BINOMIAL_INTEGERS);
    }
    r->b = BinomialFold(w, n, 1);
    return 0;
}

// f of a join of integers or doubles (E); tol: f's = and ~= tolerant;
// int_nulls: g's results of integers, whose nulls are the integer null's.
template <class E>
i64 fold_real_join(i64 f, bool tol, bool int_nulls, const E* t, i64 n, scratch& s, folded* r) {
    if (logic_code(f) && !AllTruths(t, n)) return E_DOMAIN;
    if (f == FC_CIRCLE && !circle_lefts(t, n, 1, int_nulls)) return E_DOMAIN;
    if (f == FC_BINOMIAL) {
        if constexpr (std::is_same_v<E, double>) return binomial_of_doubles(int_nulls, t, n, s.w, r);
        else r->b = BinomialFold(t, n, 1);
        return 0;
    }
    if constexpr (std::is_same_v<E, i64>) {
        if (IntegralCode(f)) {
            with_integral(f, [&]<i64 F>() { r->w = fold_integral<F>(t, n, 1); });
            return 0;
        }
    }
    if (ComplexFold(f)) {
        for (i64 q = 0; q < n; q++) s.z[q] = complex2(as_double(t[q]), 0.0);
        return FoldComplex(f, true, int_nulls, s.z, n, 1, &r->z);
    }
    auto each = [&]<i64 F, bool TOL>() { r->d = reduce_vector<F, TOL>(t, n, 1); };
    if (tol) with_kernel<true>(f, each);
    else with_kernel<false>(f, each);
    return 0;
}

// f of a complex join: a join whose numbers are all real is reduced as
// doubles.
i64 fold_complex_join(i64 f, bool int_nulls, const complex2* t, i64 n, scratch& s, folded* r) {
    bool real = true;
    for (i64 q = 0; q < n && real; q++) real = t[q].imag == 0;
    if (!real) {
        if (NoComplexForm(f) || CompareCode(f) || (f == FC_CIRCLE && n > 1)) {
            return f == FC_BINOMIAL ? ErrSay(E_DOMAIN, BINOMIAL_COMPLEX) : (i64)E_DOMAIN;
        }
        return FoldComplex(f, false, int_nulls, t, n, 1, &r->z);
    }
    for (i64 q = 0; q < n; q++) s.d[q] = t[q].real;
    i64 e = fold_real_join(f, true, int_nulls, s.d, n, s, r);
    if (!e && !ComplexFold(f)) r->z = complex2(f == FC_BINOMIAL ? BinomialDouble(r->b) : r->d, 0.0);
    return e;
}

// The reduction of an empty join: f's identity, or a domain error for the
// functions that have none.
i64 empty_fold(i64 f, folded* r) {
    if (f == FC_LOG || f == FC_CIRCLE || f == FC_NOR || f == FC_NAND) return E_DOMAIN;
    r->d = red_identity(f);
    r->z = complex2(r->d, 0.0);
    return 0;
}

// One join made and folded; *wide: a binomial g met a coefficient beyond
// the integers (nothing folded).
i64 one_join(i64 f, i64 g, pair_kind kind, const inner_plan& p, const inner_operands& o, i64 i,
             i64 j, scratch& s, folded* r, bool* wide) {
    if (p.n == 0) return empty_fold(f, r);
    switch (kind) {
    case pair_kind::ints: {
        i64* t = (i64*)s.t;
        if (!join_ints(g, p, o, i, j, t)) return *wide = true, 0;
        if (kernel_fault) return 0;
        return fold_real_join(f, false, true, (const i64*)t, p.n, s, r);
    }
    case pair_kind::reals: {
        double* t = (double*)s.t;
        join_reals(g, p, o, i, j, t);
        if (kernel_fault) return 0;
        return fold_real_join(f, true, o.int_nulls && o.nulls, (const double*)t, p.n, s, r);
    }
    default:
        if (join_complex(g, p, o, i, j, s.t)) return E_DOMAIN;
        return fold_complex_join(f, o.int_nulls && o.nulls, s.t, p.n, s, r);
    }
}

// Every join made and folded one by one; *wide: a binomial g met a
// coefficient beyond the integers (nothing more made).
i64 joins_folded(i64 f, i64 g, pair_kind kind, const inner_plan& p, const inner_operands& o,
                 void* out, i64* type, bool* wide) {
    scratch s;
    if (!s.made(p.n)) return errchk;
    bool binomials = f == FC_BINOMIAL && *type == TINT;
    binom_value* b = nullptr;
    if (binomials && !(b = (binom_value*)GM_new(TCHAR, p.rows * p.cols * (i64)sizeof *b)))
        return errchk;
    KernelClear();
    for (i64 i = 0; i < p.rows; i++)
        for (i64 j = 0; j < p.cols; j++) {
            folded r;
            if (i64 e = one_join(f, g, kind, p, o, i, j, s, &r, wide)) return e;
            if (*wide) return 0;
            if (kernel_fault) return KernelRefusal();
            i64 at = i * p.cols + j;
            if (binomials) b[at] = r.b;
            else if (*type == TCPLX) ((complex2*)out)[at] = r.z;
            else if (*type == TINT) ((i64*)out)[at] = r.w;
            else ((double*)out)[at] = r.d;
        }
    if (binomials) *type = StoreBinomials(b, p.rows * p.cols, out);
    return 0;
}

}  // namespace

i64 InnerFold(i64 f, i64 g, pair_kind kind, const inner_plan& p, const inner_operands& o,
              void* out, i64* type) {
    if (p.n > 0 && fused(f, g, kind)) return fused_joins(f, g, kind, p, o, (double*)out);
    bool wide = false;
    i64 e = joins_folded(f, g, kind, p, o, out, type, &wide);
    if (e || !wide) return e;
    // A binomial g beyond the integers: the product again, of doubles.
    *type = InnerType(f, pair_kind::reals, p.n);
    wide = false;
    return joins_folded(f, g, pair_kind::reals, p, o, out, type, &wide);
}
