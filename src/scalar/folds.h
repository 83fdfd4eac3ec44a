// The reduction of one vector by one function, as reduce, scan and the
// inner product (which reduces g's results along the inner axis) take it:
// m elements e[0], e[step], ..., folded from the right end, the element on
// the left of the function and the value folded so far on its right.
#pragma once
#include "scalar/scalar.h"

#include <cmath>
#include <type_traits>

// The nulls: the float null (NaN) of a float vector, the integer null of an
// integer one. Sum, product, maximum and minimum skip them wherever they
// stand, and a vector of nulls alone reduces to the null (NaN from the real
// folds, which a fold of integers turns into the integer null when its
// result narrows, NarrowIntNulls); every other function takes a null as any
// other element.
inline bool is_null(double x) { return x != x; }
inline bool is_null(i64 x) { return x == INULL; }
constexpr bool SkipsNulls(i64 f) {
    return f == FC_ADD || f == FC_MULTIPLY || f == FC_MAX || f == FC_MIN;
}

// The fold on doubles by the element kernel red_k, of m elements that
// get(k) gives (a double, or an integer read as a double); NULLS false: the
// caller knows that no element is a null.
template <i64 F, bool TOL, bool NULLS = true, class G>
inline double fold_from(i64 m, G get) {
    using E = decltype(get(0));
    i64 k = m - 1;
    if constexpr (NULLS && SkipsNulls(F)) {
        while (k >= 0 && is_null(get(k))) k--;
        if (k < 0) return NAN;
    }
    // Against a number a float null never wins a maximum or a minimum: the
    // kernel keeps the number, and the loop needs no test.
    constexpr bool test =
        NULLS && SkipsNulls(F) && !(std::is_same_v<E, double> && (F == FC_MAX || F == FC_MIN));
    double acc = (double)get(k);
    for (k--; k >= 0; k--) {
        E x = get(k);
        if constexpr (test)
            if (is_null(x)) continue;
        acc = red_k<F, TOL>((double)x, acc);
    }
    return acc;
}

template <i64 F, bool TOL, class E>
inline double fold_real(const E* e, i64 m, i64 step) {
    return fold_from<F, TOL>(m, [=](i64 k) { return e[k * step]; });
}

// Comparisons of integers, exactly on their 64-bit values.
template <i64 F>
inline i64 fold_compare(const i64* e, i64 m, i64 step) {
    i64 r = e[(m - 1) * step];
    for (i64 k = m - 2; k >= 0; k--) r = cmp_int<F>(e[k * step], r);
    return r;
}

// Maximum, minimum or residue of integers, exactly. The integer null is the
// smallest integer: it never wins a maximum, and a minimum is the null only
// where one stands, so only then are the nulls set aside.
template <i64 F>
inline i64 fold_integral(const i64* e, i64 m, i64 step) {
    i64 r = e[(m - 1) * step];
    for (i64 k = m - 2; k >= 0; k--) r = int_integral<F>(e[k * step], r);
    if constexpr (F == FC_MIN) {
        if (r != INULL) return r;
        for (i64 k = 0; k < m; k++) {
            i64 x = e[k * step];
            if (x != INULL && (r == INULL || x < r)) r = x;
        }
    }
    return r;
}

// Binomial of integers: the last element and each result taken as an
// integer, exactly; a result beyond the integers (a float) or a pair beyond
// the coefficient's reach sets kernel_fault, as the scalar function refuses
// them.
double BinomialFold(const i64* e, i64 m, i64 step);

// Reduction of a real vector whose result is a double: integer sums exact
// as long as the doubles are (IntSumFromRight), integer comparisons and
// binomials on the integers themselves, the rest on doubles.
template <i64 F, bool TOL, class E>
inline double reduce_vector(const E* e, i64 m, i64 step) {
    if constexpr (std::is_same_v<E, i64>) {
        if constexpr (F == FC_ADD) return IntSumFromRight(e, m, step);
        else if constexpr (CompareCode(F)) return (double)fold_compare<F>(e, m, step);
        else if constexpr (F == FC_BINOMIAL) return BinomialFold(e, m, step);
        else return fold_real<F, TOL>(e, m, step);
    } else {
        return fold_real<F, TOL>(e, m, step);
    }
}

// Circle's left arguments in a fold: every element but the last a whole
// number from _12 to 11 (of a float vector too, whose elements the fold
// takes by their values).
template <class E>
inline bool circle_lefts(const E* e, i64 m, i64 step) {
    for (i64 k = 0; k < m - 1; k++) {
        E c = e[k * step];
        if (!(c >= -12 && c <= 11 && c == (E)(i64)c)) return false;
    }
    return true;
}

// The vectors of an operand along one axis: n of them, m elements each;
// element k of vector v at v*vstride + k*step.
struct vector_plan {
    i64 m, n, vstride, step;
};

// Whether circle takes every vector's left arguments (circle_lefts) of an
// integer or float operand (data e).
bool CircleOperand(const val_item* v, const void* e, const vector_plan& p);

// Reduction on complex numbers; reals: the elements are real values (see
// clex_dyadic_real). E_DOMAIN where the kernel refuses a pair.
i64 FoldComplex(i64 f, bool reals, const complex2* e, i64 m, i64 step, complex2* out);
