// What reduce, scan and the inner product share beyond folds.h: the words
// of a refusal inside a fold, circle's left arguments, the search for the
// integer null, and the reduction of complex numbers.
#include "scalar/folds.h"

bool kernel_fault = false;
const char* kernel_words = nullptr;

i64 KernelRefusal() { return kernel_words ? ErrSay(E_DOMAIN, kernel_words) : (i64)E_DOMAIN; }

bool CircleOperand(const val_item* v, const void* e, const vector_plan& p) {
    if (p.m < 2) return true;
    const double* d = (const double*)e;
    const i64* w = (const i64*)e;
    for (i64 k = 0; k < p.n; k++) {
        bool ok = v->type == TFLOAT    ? circle_lefts(d + k * p.vstride, p.m, p.step, false)
                  : isinttype(v->type) ? circle_lefts(w + k * p.vstride, p.m, p.step, true)
                                       : false;
        if (!ok) return false;
    }
    return true;
}

__attribute__((target_clones("avx2", "default"))) bool IntNullIn(const i64* e, i64 n) {
    uint64_t hit = 0;
#pragma GCC unroll 4
    for (i64 i = 0; i < n; i++) hit |= -(uint64_t)(e[i] == INULL);
    return hit != 0;
}

bool IntNullsIn(const sopnd* o) {
    return o->d.type == TINT && IntNullIn((const i64*)o->p, o->one ? 1 : o->d.count);
}

const complex2* FoldComplexes(const sopnd* o, bool* int_nulls) {
    *int_nulls = IntNullsIn(o);
    return sopnd_complex(o);
}

// Power or logarithm of real values, from element k down to the one after
// stop, while each result is a number: that number is what the kernel for
// real values gives too (clex_dyadic_real). The element at which a step
// gives the float null, which the kernel may make complex, or stop.
template <i64 F>
static i64 real_steps(const complex2* e, i64 step, i64 k, i64 stop, complex2* acc) {
    double a = acc->real;
    for (const complex2* x = e + k * step; k > stop; k--, x -= step) {
        double r = ari_f<F>(x->real, a);
        if (is_null(r)) break;
        a = r;
    }
    *acc = complex2(a, 0.0);
    return k;
}

i64 FoldComplex(i64 f, bool reals, bool int_nulls, const complex2* e, i64 m, i64 step,
                complex2* out) {
    // The fold meets a null first at the last one: the steps after it (to
    // its right) are taken, for their refusals, and the result is the null:
    // the float null, or the complex null where the value so far is complex
    // (a null widened to meet it, as at the top level).
    i64 null_at = -1;
    if (int_nulls)
        for (i64 k = m - 1; k >= 0 && null_at < 0; k--)
            if (is_null(e[k * step].real)) null_at = k;
    complex2 acc = e[(m - 1) * step];
    i64 k = m - 2;
    // While the value so far is real, real values take the kernel of real
    // values (clex_dyadic_real): a float null gives the null, and power and
    // logarithm are the real ones, taken here without it while they give
    // numbers.
    bool real_rule = reals && (f == FC_POWER || f == FC_LOG);
    if (real_rule)
        k = f == FC_POWER ? real_steps<FC_POWER>(e, step, k, null_at, &acc)
                          : real_steps<FC_LOG>(e, step, k, null_at, &acc);
    for (; k > null_at; k--) {
        auto kernel = ComplexKernel(reals && acc.imag == 0);
        if (kernel(f, &acc, e[k * step], acc)) return E_DOMAIN;
    }
    if (null_at >= 0) acc = acc.imag != 0 ? complex2(NAN, NAN) : complex2(NAN, 0.0);
    *out = acc;
    return 0;
}
