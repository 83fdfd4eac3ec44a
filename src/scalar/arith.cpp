// Real element kernels of the dyadic scalar functions, on 64-bit integers
// and on doubles, and their loops over whole arrays.
#include "scalar/scalar.h"

#include <cmath>

// Integer sums and products wrap (unsigned arithmetic), then pass through a
// double as the reference arithmetic does; the residue is exact. A null
// gives the null, but to maximum and minimum, where it is the smallest
// integer.
template <i64 C>
static inline i64 ari_i(i64 x, i64 y) {
    uint64_t a = (uint64_t)x, b = (uint64_t)y;
    if constexpr (C != FC_MAX && C != FC_MIN && C != FC_RESIDUE)  // int_residue's own
        if (x == INULL || y == INULL) return INULL;
    if constexpr (C == FC_ADD) return dbl2int((double)(i64)(a + b));
    else if constexpr (C == FC_SUBTRACT) return dbl2int((double)(i64)(a - b));
    else if constexpr (C == FC_MULTIPLY) return dbl2int((double)(i64)(a * b));
    else if constexpr (C == FC_MAX || C == FC_MIN) return int_extreme<C>(x, y);
    else if constexpr (C == FC_RESIDUE) return int_residue(x, y);
    else if constexpr (C == FC_BINOMIAL) return BinomialWord(x, y);
    else return 0;
}

// Calls body.template operator()<C>() for the dyadic arithmetic code C
// equal to code; nothing for any other code.
template <class B>
static void with_arith(i64 code, B&& body) {
    switch (code) {
    case FC_ADD: body.template operator()<FC_ADD>(); break;
    case FC_SUBTRACT: body.template operator()<FC_SUBTRACT>(); break;
    case FC_MULTIPLY: body.template operator()<FC_MULTIPLY>(); break;
    case FC_DIVIDE: body.template operator()<FC_DIVIDE>(); break;
    case FC_MAX: body.template operator()<FC_MAX>(); break;
    case FC_MIN: body.template operator()<FC_MIN>(); break;
    case FC_POWER: body.template operator()<FC_POWER>(); break;
    case FC_LOG: body.template operator()<FC_LOG>(); break;
    case FC_RESIDUE: body.template operator()<FC_RESIDUE>(); break;
    case FC_BINOMIAL: body.template operator()<FC_BINOMIAL>(); break;
    default: break;
    }
}

// The codes with an integer kernel, and with a float kernel.
template <i64 C>
constexpr bool int_kernel = C != FC_DIVIDE&& C != FC_POWER&& C != FC_LOG;
template <i64 C>
constexpr bool float_kernel = C != FC_BINOMIAL;

i64 ari2fn_i(i64 code, i64 x, i64 y) {
    i64 r = 0;
    with_arith(code, [&]<i64 C>() {
        if constexpr (int_kernel<C>) r = ari_i<C>(x, y);
    });
    return r;
}

double ari2fn_f(i64 code, double x, double y) {
    double r = 0.0;
    with_arith(code, [&]<i64 C>() {
        if constexpr (float_kernel<C>) r = ari_f<C>(x, y);
    });
    return r;
}

i64 Check_clex_d(i64 code, double, double y) { return code == FC_LOG && y < 0; }

// Sum, difference and product wrapped, and the residue, taking a null as
// the number it is: the kernel (ari_i) where no null takes part and the
// result lies within 2^53 in magnitude.
template <i64 C>
static inline i64 unchecked(i64 x, i64 y) {
    uint64_t a = (uint64_t)x, b = (uint64_t)y;
    if constexpr (C == FC_ADD) return (i64)(a + b);
    else if constexpr (C == FC_SUBTRACT) return (i64)(a - b);
    else if constexpr (C == FC_MULTIPLY) return (i64)(a * b);
    else return residue_of(x, y);
}

// The top bits of the or of the words of up to three runs of m (b and c
// may be none), each moved up by 2^53: not 0 where one lies beyond 2^53 in
// magnitude, the null among them.
static uint64_t beyond(i64 m, const i64* a, const i64* b, const i64* c) {
    constexpr uint64_t TWO53 = (uint64_t)1 << 53;
    auto up = [](i64 v) { return (uint64_t)v + TWO53; };
    uint64_t far = 0;
    if (!b)
        for (i64 i = 0; i < m; i++) far |= up(a[i]);
    else if (!c)
        for (i64 i = 0; i < m; i++) far |= up(a[i]) | up(b[i]);
    else
        for (i64 i = 0; i < m; i++) far |= up(a[i]) | up(b[i]) | up(c[i]);
    return far >> 54;
}

// The unchecked results of a block settled as the kernel (ari_i) gives
// them: a sum, difference or product beyond 2^53 in magnitude through a
// double, and the null where a null takes part.
template <i64 C>
static void settle(i64 m, const i64* x, bool xs, const i64* y, bool ys, i64* o) {
    if constexpr (C != FC_RESIDUE)
        for (i64 i = 0; i < m; i++)
            if (beyond(1, o + i, nullptr, nullptr)) o[i] = dbl2int((double)o[i]);
    auto null = [](i64 a, i64 b, i64 z) { return a == INULL || b == INULL ? INULL : z; };
    if (xs)
        for (i64 i = 0; i < m; i++) o[i] = null(x[0], y[i], o[i]);
    else if (ys)
        for (i64 i = 0; i < m; i++) o[i] = null(x[i], y[0], o[i]);
    else
        for (i64 i = 0; i < m; i++) o[i] = null(x[i], y[i], o[i]);
}

// Block by block, the results taken unchecked, each block then looked at:
// where a null takes part, or (but for the residue) a result may lie
// beyond 2^53 in magnitude, the block's results are settled, as such
// results alone need the pass through a double and a null's is the null.
// A sum or difference with the null is beyond 2^53 unless the other
// operand is too: its results and one operand tell it, its results alone
// beside a single operand. Of a product its results and every operand
// tell it, of a residue every operand; one on both sides (x*x) is read
// once.
template <i64 C>
static void checked_loop(i64 n, const i64* x, bool xs, const i64* y, bool ys, i64* out) {
    constexpr i64 BLOCK = 1024;
    constexpr bool sum = C == FC_ADD || C == FC_SUBTRACT;
    constexpr bool results = C != FC_RESIDUE;
    bool single = (xs && beyond(1, x, nullptr, nullptr)) || (ys && beyond(1, y, nullptr, nullptr));
    for (i64 b = 0; b < n; b += BLOCK) {
        i64 m = n - b < BLOCK ? n - b : BLOCK;
        i64* o = out + b;
        const i64 *xb = xs ? x : x + b, *yb = ys ? y : y + b;
        zipwith(m, xb, xs, yb, ys, o, unchecked<C>);
        // the runs of the operands that are not single, each once
        const i64* a = xs ? nullptr : xb;
        const i64* c = ys || yb == xb ? nullptr : yb;
        if (!a) a = c, c = nullptr;
        bool far;
        if constexpr (sum) far = beyond(m, o, xs || ys ? nullptr : yb, nullptr);
        else if constexpr (results) far = beyond(m, o, a, c);
        else far = a && beyond(m, a, c, nullptr);
        if (single || far) settle<C>(m, xb, xs, yb, ys, o);
    }
}

void ari_loop_i(i64 code, i64 n, const i64* x, bool xs, const i64* y, bool ys, i64* out) {
    with_arith(code, [&]<i64 C>() {
        if constexpr (C == FC_ADD || C == FC_SUBTRACT || C == FC_MULTIPLY || C == FC_RESIDUE)
            checked_loop<C>(n, x, xs, y, ys, out);
        else if constexpr (int_kernel<C>) zipwith(n, x, xs, y, ys, out, ari_i<C>);
    });
}

// Float arithmetic on elements of either kind, an integer widened element
// by element.
template <class X, class Y>
static void float_loop(i64 code, i64 n, const X* x, bool xs, const Y* y, bool ys, double* out) {
    with_arith(code, [&]<i64 C>() {
        if constexpr (float_kernel<C>)
            zipwith(n, x, xs, y, ys, out,
                    [](X a, Y b) { return ari_f<C>(as_double(a), as_double(b)); });
    });
}

void ari_loop_f(i64 code, i64 n, const void* x, bool xint, bool xs, const void* y, bool yint,
                bool ys, double* out) {
    const i64 *xi = (const i64*)x, *yi = (const i64*)y;
    const double *xd = (const double*)x, *yd = (const double*)y;
    if (xint && yint) float_loop(code, n, xi, xs, yi, ys, out);
    else if (xint) float_loop(code, n, xi, xs, yd, ys, out);
    else if (yint) float_loop(code, n, xd, xs, yi, ys, out);
    else float_loop(code, n, xd, xs, yd, ys, out);
}
