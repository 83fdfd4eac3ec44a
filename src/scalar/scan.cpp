// Scan: along one axis, the reduction of every prefix, each evaluated from
// its right end as reduce does. Associative functions carry a running
// result; the others fold each prefix afresh.
#include "scalar/folds.h"
#include "values/registers.h"

#include <cmath>

// Vectors along the scanned axis (passed by value: a store into the
// result, which may alias anything, does not make a loop read them again).
using scanplan = vector_plan;

// Logic functions on truth values: the prefix fold e0 f (e1 f (... f t)) is
// a function of its innermost value t, kept as its two outputs.
template <i64 F>
[[gnu::noinline]] static void scan_logic(const i64* x, scanplan p, i64* out) {
    for (i64 v = 0; v < p.n; v++) {
        const i64* e = x + v * p.vstride;
        i64* o = out + v * p.vstride;
        i64 h0 = 0, h1 = 1;  // the identity function of t
        for (i64 k = 0; k < p.m; k++) {
            i64 ek = e[k * p.step];
            o[k * p.step] = ek ? h1 : h0;
            // next prefix: h(e_k f t)
            i64 t0 = logic1_i(F, ek, 0), t1 = logic1_i(F, ek, 1);
            i64 n0 = t0 ? h1 : h0, n1 = t1 ? h1 : h0;
            h0 = n0;
            h1 = n1;
        }
    }
}

static void scan_logic_run(i64 f, const i64* x, scanplan p, i64* out) {
    switch (f) {
    case FC_OR: scan_logic<FC_OR>(x, p, out); break;
    case FC_AND: scan_logic<FC_AND>(x, p, out); break;
    case FC_NOR: scan_logic<FC_NOR>(x, p, out); break;
    default: scan_logic<FC_NAND>(x, p, out); break;
    }
}

// Running result for +, x, max and min: element k folds the running result
// of the elements before it with element k, from the left; the nulls are
// skipped (NaN before the first element that is no null).
template <i64 F>
static void scan_running(const double* x, scanplan p, double* out) {
    for (i64 v = 0; v < p.n; v++) {
        const double* e = x + v * p.vstride;
        double* o = out + v * p.vstride;
        bool any = false;
        double run = NAN;
        for (i64 k = 0; k < p.m; k++) {
            // the element on the right of the running result (of equals, the later)
            skipping_step(e[k * p.step], run, any, [](double x, double r) {
                if constexpr (F == FC_MAX) return x >= r ? x : r;
                else if constexpr (F == FC_MIN) return x <= r ? x : r;
                else return red_k<F, false>(r, x);
            });
            o[k * p.step] = run;
        }
    }
}

// Every prefix folded afresh from its right end, nothing skipped.
template <bool TOL>
static void scan_prefix(i64 f, const double* x, scanplan p, double* out) {
    with_kernel<TOL>(f, [=]<i64 F, bool T>() {
        for (i64 v = 0; v < p.n; v++) {
            const double* e = x + v * p.vstride;
            double* o = out + v * p.vstride;
            for (i64 k = 0; k < p.m; k++) o[k * p.step] = fold_real<F, T>(e, k + 1, p.step);
        }
    });
}

// Power, logarithm and circle, as reduce computes them: every prefix folded
// afresh in complex numbers, from real operands (int_nulls: of integers,
// FoldComplex).
static i64 scan_complex(i64 f, const complex2* z, bool int_nulls, scanplan p,
                        complex2* out) {
    for (i64 v = 0; v < p.n; v++) {
        const complex2* e = z + v * p.vstride;
        complex2* o = out + v * p.vstride;
        for (i64 k = 0; k < p.m; k++)
            if (FoldComplex(f, true, int_nulls, e, k + 1, p.step, &o[k * p.step])) return E_DOMAIN;
    }
    return 0;
}

// The operand's elements as doubles: characters by their signed codes,
// integers widened (their nulls the float null, as the folds read them).
static const double* scan_doubles(const sopnd* o) {
    if (o->d.type != TCHAR) return sopnd_doubles(o);
    double* d = (double*)GM_new(TFLOAT, o->d.count);
    if (!d) return nullptr;
    const signed char* c = (const signed char*)o->p;
    for (i64 i = 0; i < o->d.count; i++) d[i] = (double)c[i];
    return d;
}

// Truth values held as floats, as integers in scratch.
static const i64* truth_words(const sopnd* o) {
    i64* w = (i64*)GM_new(TINT, o->d.count);
    if (!w) return nullptr;
    for (i64 i = 0; i < o->d.count; i++) w[i] = ((const double*)o->p)[i] != 0.0;
    return w;
}

static scanplan plan_scan(const val_item* v, bool first) {
    i64 dims[2] = {v->count, 1};
    if (v->rank >= 2) {
        dims[0] = v->dim0;
        dims[1] = v->rank == 2 ? v->dim1 : glist[v->dim1 + v->rank - 2];
    }
    scanplan p;
    p.m = v->rank <= 1 ? v->count : (first ? dims[0] : dims[1]);
    p.n = p.m == 0 ? 0 : v->count / p.m;
    p.vstride = (first && v->rank >= 2) ? 1 : p.m;
    p.step = (first && v->rank >= 2) ? p.n : 1;
    return p;
}

static bool scan_type_ok(i64 f, const val_item* v) {
    if (f >= FC_OR && f <= FC_NAND) return TruthValues(v);
    if (f == FC_BINOMIAL) return isinttype(v->type);
    if (ComplexFold(f)) return v->type <= TFLOAT;
    return v->type <= TCHAR;
}

// Integer sums: running sums vector by vector, without a double copy.
static void scan_int_sums(const i64* x, scanplan p, double* out) {
    for (i64 v = 0; v < p.n; v++)
        IntRunningSums(x + v * p.vstride, p.m, p.step, out + v * p.vstride);
}

// Every prefix folded afresh, exactly in integers, by fold(left, right):
// comparisons into doubles, residues into integers.
template <class O, class K>
static void scan_int_prefix(const i64* x, scanplan p, O* out, K fold) {
    for (i64 v = 0; v < p.n; v++) {
        const i64* e = x + v * p.vstride;
        O* o = out + v * p.vstride;
        for (i64 k = 0; k < p.m; k++) {
            i64 g = e[k * p.step];
            for (i64 j = k - 1; j >= 0; j--) g = fold(e[j * p.step], g);
            if constexpr (std::is_same_v<O, double>) o[k * p.step] = as_double(g);
            else o[k * p.step] = g;
        }
    }
}

static void scan_int_compare(i64 f, const i64* x, scanplan p, double* out) {
    with_compare(f, [&]<i64 F>() {
        scan_int_prefix(x, p, out, [](i64 a, i64 b) { return (i64)cmp_int<F>(a, b); });
    });
}

// Maximum and minimum run on (each prefix's fold is the last one's and its
// new element); residue folds each prefix afresh. The integer null never
// wins a maximum; a running minimum is the null from the first null on, so
// only then is the rest run again without the nulls.
static void scan_int_integral(i64 f, const i64* x, scanplan p, i64* out) {
    with_integral(f, [=]<i64 F>() {
        for (i64 v = 0; v < p.n; v++) {
            const i64* e = x + v * p.vstride;
            i64* o = out + v * p.vstride;
            if constexpr (F == FC_RESIDUE) {
                for (i64 k = 0; k < p.m; k++) o[k * p.step] = fold_integral<F>(e, k + 1, p.step);
            } else {
                i64 run = e[0];
                for (i64 k = 0; k < p.m; k++)
                    o[k * p.step] = run = int_extreme<F>(run, e[k * p.step]);
                if (F == FC_MAX || !is_null(run)) continue;
                run = INULL;
                for (i64 k = 0; k < p.m; k++) o[k * p.step] = run = least_step(e[k * p.step], run);
            }
        }
    });
}

// Binomials of integers into result res, every prefix folded afresh:
// integers, or floats where one is beyond them.
static i64 scan_binomial(const i64* x, scanplan p, i64 count, i64 res, void* out) {
    return FoldBinomials(count, res, out, [&](binom_value* b) {
        for (i64 v = 0; v < p.n; v++) {
            const i64* e = x + v * p.vstride;
            binom_value* o = b + v * p.vstride;
            for (i64 k = 0; k < p.m && !kernel_fault; k++)
                o[k * p.step] = BinomialFold(e, k + 1, p.step);
        }
    });
}

static void scan_real(i64 f, const double* x, bool tol, scanplan p, double* out) {
    switch (f) {
    case FC_ADD: scan_running<FC_ADD>(x, p, out); break;
    case FC_MULTIPLY: scan_running<FC_MULTIPLY>(x, p, out); break;
    case FC_MAX: scan_running<FC_MAX>(x, p, out); break;
    case FC_MIN: scan_running<FC_MIN>(x, p, out); break;
    default:
        if (tol) scan_prefix<true>(f, x, p, out);
        else scan_prefix<false>(f, x, p, out);
        break;
    }
}

i64 GenScan(i64 code, i64 res, i64 rc, i64 rv) {
    bool first = code > FC_SCAN1;
    i64 f = fc_operand(code);
    if (!((f >= FC_OR && f <= FC_EQ) || (f >= FC_ADD && f <= FC_CIRCLE))) return errchk = E_DOMAIN;
    SetNames(1, 5, res, -1, -1, rc, rv);
    sopnd R;
    if (sopnd_load(&R, rc, rv, res)) return errchk;
    if (i64 e = f == FC_BINOMIAL ? BinomialArguments(R.d.type, TINT) : 0) return errchk = e;
    if (!scan_type_ok(f, &R.d)) return errchk = E_DOMAIN;
    bool logic = f >= FC_OR && f <= FC_NAND;
    bool ints = isinttype(R.d.type);
    bool integral = (IntegralCode(f) || f == FC_BINOMIAL) && ints;
    bool cplx = ComplexFold(f);
    i64 type = logic || integral ? TINT : cplx ? TCPLX : TFLOAT;
    if (R.one) return errchk = GenStore(res, rc, rv);
    if (f == FC_CIRCLE && !CircleOperand(&R.d, R.p, plan_scan(&R.d, first)))
        return errchk = E_DOMAIN;
    ttyp = type;
    vtable[res].type = type;
    if (!(rc < 0 && rv == res) && GenStoreDims(res, rc, rv)) return errchk;
    if (Updatead0(res, type, R.d.rank, R.d.count)) return errchk;
    vtable[res].type = type;
    sopnd_refresh(&R);
    scanplan p = plan_scan(&R.d, first);
    void* out = getptV(&vtable[res]);
    bool looked = false, nulls = false;  // whether the operand holds the integer null, once looked
    if (R.d.count > 0) {
        const i64* w = (const i64*)R.p;
        if (logic && R.d.type == TFLOAT && !(w = truth_words(&R))) return errchk;
        if (f == FC_BINOMIAL) return scan_binomial(w, p, R.d.count, res, out);
        if (logic) scan_logic_run(f, w, p, (i64*)out);
        else if (integral) scan_int_integral(f, w, p, (i64*)out);
        else if (f == FC_ADD && ints) scan_int_sums(w, p, (double*)out);
        else if (CompareCode(f) && ints) scan_int_compare(f, w, p, (double*)out);
        else if (cplx) {
            const complex2* z = FoldComplexes(&R, &nulls);
            if (!z) return errchk;
            looked = true;
            if (scan_complex(f, z, nulls, p, (complex2*)out)) return errchk = E_DOMAIN;
        } else if (const double* x = scan_doubles(&R))
            scan_real(f, x, R.d.type == TFLOAT, p, (double*)out);
        else return errchk;
    }
    if (!logic) NarrowFold(res, ints, [&] { return looked ? nulls : IntNullsIn(&R); });
    return errchk = 0;
}
