// Inner product f:g: each row of the left operand is joined element by
// element with each column of the right one by g, and each join is reduced
// by f as reduce reduces a vector (innerfold.cpp); with ? as g, +:? counts
// matches. Here: the shapes, the operands, and the counts of matches.
#include "scalar/folds.h"
#include "scalar/inner.h"
#include "values/registers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using plan = inner_plan;

bool valid_fn(i64 f) { return (f >= FC_OR && f <= FC_EQ) || (f >= FC_IDENTITY && f <= FC_CIRCLE); }

constexpr const char* MEMBER_TAKES =
    "+:? counts matches: of characters on both sides, or of one value on the left";

// Membership counts (+:?): how many elements of each left row occur in
// each right column; a single left value gives 0 or 1 per column. Integers
// are compared exactly, floats and complex numbers within the tolerance.
// Rows of numbers are refused.
i64 member_counts(const plan& p, i64 type, const sopnd* L, const sopnd* R, double* out) {
    if (p.ls) {
        // The operands widened once, not for every pair.
        const complex2 *zl = nullptr, *zr = nullptr;
        const double *dl = nullptr, *dr = nullptr;
        errchk = 0;
        if (type == TCPLX) zl = sopnd_complex(L), zr = sopnd_complex(R);
        else if (type == TFLOAT) dl = sopnd_doubles(L), dr = sopnd_doubles(R);
        if (errchk) return errchk;
        for (i64 j = 0; j < p.cols; j++) {
            bool hit = false;
            for (i64 k = 0; k < p.rq && !hit; k++) {
                i64 at = p.rt ? j * p.rq + k : k * p.cols + j;
                if (type == TCHAR) hit = *(const char*)L->p == ((const char*)R->p)[at];
                // two integer operands: their words, exactly
                else if (isinttype(type)) hit = *(const i64*)L->p == ((const i64*)R->p)[at];
                else if (type == TCPLX)
                    hit = gequal(zl[0].real, zr[at].real) && gequal(zl[0].imag, zr[at].imag);
                else hit = gequal(dl[0], dr[at]);
            }
            out[j] = hit;
        }
        return 0;
    }
    if (type != TCHAR) return ErrSay(E_DOMAIN, MEMBER_TAKES);
    const char* x = (const char*)L->p;
    const char* y = (const char*)R->p;
    for (i64 j = 0; j < p.cols; j++) {
        bool in[256] = {};
        for (i64 k = 0; k < p.rq; k++)
            in[(unsigned char)y[p.rt ? j * p.rq + k : k * p.cols + j]] = true;
        for (i64 i = 0; i < p.rows; i++) {
            i64 n = 0;
            for (i64 k = 0; k < p.lq; k++) n += in[(unsigned char)x[i * p.lq + k]];
            out[i * p.cols + j] = (double)n;
        }
    }
    return 0;
}

// An operand read as its transpose, made in scratch (axes reversed).
void transpose_into(const char* from, char* to, const i64* dims, i64 rank, i64 w) {
    std::vector<i64> idx(rank, 0), tstride(rank);
    i64 n = 1;
    for (i64 a = 0; a < rank; a++) {
        tstride[a] = n;
        n *= dims[a];
    }
    for (i64 s = 0; s < n; s++) {
        i64 t = 0;
        for (i64 a = 0; a < rank; a++) t += idx[a] * tstride[a];
        std::memcpy(to + t * w, from + s * w, w);
        for (i64 a = rank - 1; a >= 0 && ++idx[a] == dims[a]; a--) idx[a] = 0;
    }
}

// The result's shape and the loop plan; E_LENGTH when the inner lengths differ.
i64 make_plan(i64 g, const val_item* l, const i64* ld, const i64* rd, i64 rrank, bool rt, plan* p,
              std::vector<i64>* dims) {
    i64 lr = std::max<i64>(l->rank, 0);
    p->ls = isoneV(l) || (l->rank <= 1 && l->count == 1);
    p->lq = lr == 0 ? 1 : ld[lr - 1];
    p->rq = rrank == 0 ? 1 : rt ? rd[rrank - 1] : rd[0];
    // Rows and columns are used only for a non-empty result, where their
    // product is its count; for an empty one they may wrap harmlessly.
    p->rows = 1;
    for (i64 a = 0; a + 1 < lr; a++) {
        __builtin_mul_overflow(p->rows, ld[a], &p->rows);
        dims->push_back(ld[a]);
    }
    p->cols = 1;
    for (i64 a = 1; a < rrank; a++) {
        i64 d = rt ? rd[rrank - 1 - a] : rd[a];
        __builtin_mul_overflow(p->cols, d, &p->cols);
        dims->push_back(d);
    }
    p->rt = rt;
    if (g == FC_MEMBER) p->n = 0;
    else if (p->ls) p->n = p->rq;
    else if (p->rs) p->n = p->lq;
    else if (p->lq != p->rq) return E_LENGTH;
    else p->n = p->lq;
    return 0;
}

// An operand of real pairs: floats as they are; integers that hold the
// null, or whose elements meet more than one pair (reused), as doubles
// (their nulls as the float null, WidenInt: real pairs of a comparison
// are an integer and a float, and there, as wherever an integer meets a
// float, its null is the float null); others as they are, each read as a
// double where it meets its pair (*ints).
const void* real_operand(const sopnd* o, bool reused, bool* ints, bool* nulls_in) {
    *ints = false;
    if (!isinttype(o->d.type)) return o->p;
    bool nulls = IntNullsIn(o);
    *nulls_in = *nulls_in || nulls;
    if (!nulls && !reused) return *ints = true, o->p;
    return sopnd_doubles(o);
}

// The operands in the form the kind reads (inner_operands); nothing, with
// errchk set, when a widening cannot be had.
bool read_operands(i64 g, pair_kind kind, const plan& p, const sopnd* L, const sopnd* R,
                   inner_operands* o) {
    o->chars = L->d.type == TCHAR;
    o->reals = L->d.type != TCPLX && R->d.type != TCPLX;
    o->tol = L->d.type == TFLOAT || R->d.type == TFLOAT;
    o->int_nulls = isinttype(L->d.type) && isinttype(R->d.type);
    o->xint = o->yint = o->nulls = false;
    errchk = 0;
    if (kind == pair_kind::cplx) {
        bool lnulls, rnulls;
        o->x = FoldComplexes(L, &lnulls), o->y = FoldComplexes(R, &rnulls);
        o->nulls = lnulls || rnulls;
    }
    else if (kind == pair_kind::ints || g == FC_BINOMIAL) {
        o->x = L->p, o->y = R->p;
        // a binomial g reads integers as they are, also for a product
        // made again of doubles (beyond the integers)
        o->nulls = g == FC_BINOMIAL && o->int_nulls && (IntNullsIn(L) || IntNullsIn(R));
    } else {
        o->x = real_operand(L, p.cols > 1, &o->xint, &o->nulls);
        o->y = real_operand(R, p.rows > 1, &o->yint, &o->nulls);
    }
    return errchk == 0;
}

// The width of an element as the kind reads it.
i64 read_width(i64 g, pair_kind kind, bool chars) {
    if (kind == pair_kind::cplx) return ElemWidth(TCPLX);
    return chars && g != FC_MEMBER ? 1 : 8;
}

}  // namespace

i64 PfInnerp(i64 code, i64 res, i64 lc, i64 lv, i64 rc, i64 rv, i64 transposed) {
    i64 f = code / 100, g = code % 100;
    if (!valid_fn(f) || !(valid_fn(g) || g == FC_MEMBER)) return errchk = E_DOMAIN;
    if (g == FC_MEMBER && f != FC_ADD) return errchk = ErrSay(E_DOMAIN, MEMBER_TAKES);
    sopnd L, R;
    if (sopnd_load(&L, lc, lv, res) || sopnd_load(&R, rc, rv, res)) return errchk;
    SetNames(1, 3, res, lc, lv, rc, rv);
    i64 lt = L.d.type, rt = R.d.type;
    pair_kind kind = pair_kind::reals;
    if (g == FC_MEMBER) {
        bool chars = lt == TCHAR || rt == TCHAR;
        if (std::max(lt, rt) > TCPLX || (chars && lt != rt)) return errchk = E_DOMAIN;
    } else if (i64 e = PairKind(g, &L.d, &R.d, &kind)) {
        return errchk = e;
    }

    std::vector<i64> ld(std::max<i64>(L.d.rank, 1)), rd(std::max<i64>(R.d.rank, 1)), dims;
    shape_of(&L.d, ld.data());
    shape_of(&R.d, rd.data());
    i64 rrank = std::max<i64>(R.d.rank, 0);
    bool flip = transposed && rrank >= 2;
    plan p;
    p.rs = R.one || (R.d.rank <= 1 && R.d.count == 1);
    if (make_plan(g, &L.d, ld.data(), rd.data(), rrank, flip, &p, &dims)) return errchk = E_LENGTH;
    bool scratch_flip = flip && rrank > 2;  // read in place only for a matrix
    p.rt = flip && !scratch_flip;

    i64 type = g == FC_MEMBER ? TFLOAT : InnerType(f, kind, p.n);
    i64 count;
    if (ShapeCount(dims.data(), (i64)dims.size(), type, &count)) return errchk;
    if (NewResult(res, type, (i64)dims.size(), dims.data(), count)) return errchk;
    if (count == 0) return IntV(-1, res), errchk = 0;
    sopnd_refresh(&L);
    sopnd_refresh(&R);
    void* out = getptV(&vtable[res]);

    if (g == FC_MEMBER) {
        if (scratch_flip) {
            sopnd T = R;
            T.p = GM_new(TCHAR, R.d.count * ElemWidth(rt));
            if (!T.p) return errchk;
            transpose_into((const char*)R.p, (char*)T.p, rd.data(), rrank, ElemWidth(rt));
            T.priv = true;
            R = T;
        }
        i64 wt = std::max(lt, rt);
        if (i64 e = member_counts(p, wt, &L, &R, (double*)out)) return errchk = e;
        IntV(-1, res);
        return errchk = 0;
    }
    inner_operands o;
    if (!read_operands(g, kind, p, &L, &R, &o)) return errchk;
    if (scratch_flip) {
        i64 w = read_width(g, kind, o.chars);
        char* t = (char*)GM_new(TCHAR, R.d.count * w);
        if (!t) return errchk;
        transpose_into((const char*)o.y, t, rd.data(), rrank, w);
        o.y = t;
    }
    if (i64 e = InnerFold(f, g, kind, p, o, out, &type)) return errchk = e;
    vtable[res].type = type;
    // A float null of a product of integer operands is the integer null's
    // where one of them holds it (the reads but those of other pairs of
    // integers have looked); a float null of integers that hold none
    // (infinities added, or a power or logarithm folded) stays one.
    bool looked = kind != pair_kind::ints || g == FC_BINOMIAL;
    NarrowFold(res, o.int_nulls, [&] { return looked ? o.nulls : IntNullsIn(&L) || IntNullsIn(&R); });
    return errchk = 0;
}
