// Reduce: a dyadic function placed between the items along one axis and
// evaluated from the right; the axis disappears from the shape.
#include "scalar/folds.h"
#include "values/registers.h"

double red_identity(i64 f) {
    switch (f) {
    case FC_AND:
    case FC_LE:
    case FC_GE:
    case FC_EQ:
    case FC_MULTIPLY:
    case FC_DIVIDE:
    case FC_POWER:
    case FC_BINOMIAL: return 1.0;
    case FC_MAX: return -INFINITY;
    case FC_MIN: return INFINITY;
    default: return 0.0;
    }
}

// The vectors along the reduced axis.
using axisplan = vector_plan;

static axisplan plan_axis(const i64* dims, i64 rank, i64 count, bool first) {
    axisplan p;
    p.m = rank == 0 ? 1 : dims[first ? 0 : rank - 1];
    p.n = p.m == 0 ? 0 : count / p.m;
    p.vstride = first ? 1 : p.m;
    p.step = first ? p.n : 1;
    return p;
}

// Result dimensions: the operand's without the reduced axis.
static i64 drop_axis(const i64* dims, i64 rank, bool first, i64* out) {
    i64 k = 0;
    for (i64 i = 0; i < rank; i++)
        if (i != (first ? 0 : rank - 1)) out[k++] = dims[i];
    return k;
}

static i64 operand_type_ok(i64 f, const val_item* v) {
    i64 t = v->type;
    if (f >= FC_OR && f <= FC_NAND) return TruthValues(v);
    if (f == FC_BINOMIAL) return t <= TINT;
    if (CompareCode(f) || f == FC_MAX || f == FC_MIN) return t <= TFLOAT;
    return t <= TFLOAT || t == TCPLX;
}

// Every vector reduced on its own (folds.h): a double for each. NULLS:
// integers that may hold the null.
// (The plan and pointers are values here: a store into the result, which
// may alias anything, does not make the loop read them again.)
template <i64 F, bool TOL, bool NULLS, class E>
static void reduce_vectors(const E* x, axisplan p, double* out) {
    for (i64 v = 0; v < p.n; v++) out[v] = reduce_vector<F, TOL, NULLS>(x + v * p.vstride, p.m, p.step);
}

template <bool TOL, bool NULLS, class E>
static void reduce_real(i64 f, const E* x, const axisplan& p, double* out) {
    with_kernel<TOL>(f, [&]<i64 F, bool T>() { reduce_vectors<F, T, NULLS>(x, p, out); });
}

// Maximum, minimum or residue of integers, folded exactly into integers.
template <i64 F>
static void reduce_integrals(const i64* x, axisplan p, i64* out) {
    for (i64 v = 0; v < p.n; v++) out[v] = fold_integral<F>(x + v * p.vstride, p.m, p.step);
}

static void reduce_int_integral(i64 f, const i64* x, const axisplan& p, i64* out) {
    with_integral(f, [&]<i64 F>() { reduce_integrals<F>(x, p, out); });
}

// Binomials of integers into result res: integers, or floats where one is
// beyond them.
static i64 reduce_binomial(const i64* x, const axisplan& p, i64 res, void* out) {
    return FoldBinomials(p.n, res, out, [&](binom_value* b) {
        for (i64 v = 0; v < p.n && !kernel_fault; v++)
            b[v] = BinomialFold(x + v * p.vstride, p.m, p.step);
    });
}

// reals: the operand is a real value (see clex_dyadic_real); int_nulls: of
// integers (FoldComplex).
static i64 reduce_complex(i64 f, const complex2* z, bool reals, bool int_nulls, const axisplan& p,
                          complex2* out) {
    for (i64 v = 0; v < p.n; v++)
        if (FoldComplex(f, reals, int_nulls, z + v * p.vstride, p.m, p.step, &out[v]))
            return E_DOMAIN;
    return 0;
}

static i64 reduce_empty(i64 f, i64 res, const i64* rdims, i64 rrank) {
    if (f == FC_LOG || f == FC_CIRCLE || f == FC_NOR || f == FC_NAND) return E_DOMAIN;
    i64 count, run;
    if (ShapeCount(rdims, rrank, TFLOAT, &count)) return errchk;
    if (shape_run(rdims, rrank, &run)) return errchk;
    ttyp = TFLOAT;
    vtable[res].type = TFLOAT;
    if (Updatead0(res, TFLOAT, rrank, count)) return errchk;
    shape_set(res, rdims, rrank, run);
    double* out = (double*)getptV(&vtable[res]);
    for (i64 i = 0; i < count; i++) out[i] = red_identity(f);
    IntV(-1, res);
    return 0;
}

i64 PfReduct(i64 code, i64 res, i64 rc, i64 rv) {
    if (rc < 0 && vtable[rv].rank == -1) return errchk = E_VALUE;
    bool first = code > FC_REDUCE1;
    i64 f = fc_operand(code);
    SetNames(1, 5, res, -1, -1, rc, rv);
    if (!((f >= FC_OR && f <= FC_EQ) || (f >= FC_ADD && f <= FC_CIRCLE))) return errchk = E_DOMAIN;
    sopnd R;
    if (sopnd_load(&R, rc, rv, res)) return errchk;
    i64 rank = R.d.rank;
    i64* dims = (i64*)GM_new(TINT, rank + 1);
    i64* rdims = (i64*)GM_new(TINT, rank + 1);
    if (!dims || !rdims) return errchk;
    shape_of(&R.d, dims);
    i64 rrank = rank == 0 ? 0 : drop_axis(dims, rank, first, rdims);
    if (R.d.count == 0) return errchk = reduce_empty(f, res, rdims, rrank);
    if (i64 e = f == FC_BINOMIAL ? BinomialArguments(R.d.type, TINT) : 0) return errchk = e;
    if (!operand_type_ok(f, &R.d)) return errchk = E_DOMAIN;

    bool cplx = R.d.type == TCPLX || ComplexFold(f);
    bool integral = (IntegralCode(f) || f == FC_BINOMIAL) && isinttype(R.d.type);
    i64 type = cplx ? TCPLX : integral ? TINT : TFLOAT;
    axisplan p = plan_axis(dims, rank, R.d.count, first);
    if (R.one) p = {1, 1, 1, 1}, rrank = 0;
    if (f == FC_CIRCLE && !CircleOperand(&R.d, R.p, p)) return errchk = E_DOMAIN;
    i64 run;
    if (shape_run(rdims, rrank, &run)) return errchk;
    ttyp = type;
    vtable[res].type = type;
    if (Updatead0(res, type, rrank, p.n)) return errchk;
    shape_set(res, rdims, rrank, run);
    sopnd_refresh(&R);
    void* out = getptV(&vtable[res]);
    bool looked = false, nulls = false;  // whether the operand holds the integer null, once looked
    if (cplx) {
        const complex2* z = FoldComplexes(&R, &nulls);
        if (!z) return errchk;
        looked = true;
        bool reals = R.d.type != TCPLX;
        if (reduce_complex(f, z, reals, nulls, p, (complex2*)out))
            return errchk = E_DOMAIN;
    } else if (f == FC_BINOMIAL) {
        return reduce_binomial((const i64*)R.p, p, res, out);
    } else if (integral) {
        reduce_int_integral(f, (const i64*)R.p, p, (i64*)out);
    } else {
        const i64* w = (const i64*)R.p;
        looked = R.d.type != TFLOAT && ReadsNulls(f);
        nulls = looked && IntNullsIn(&R);
        if (R.d.type == TFLOAT) reduce_real<true, false>(f, (const double*)R.p, p, (double*)out);
        else if (nulls) reduce_real<false, true>(f, w, p, (double*)out);
        else reduce_real<false, false>(f, w, p, (double*)out);
    }
    NarrowFold(res, isinttype(R.d.type), [&] { return looked ? nulls : IntNullsIn(&R); });
    return errchk = 0;
}
