// The reduction of one vector by one function, as reduce, scan and the
// inner product (which reduces g's results along the inner axis) take it:
// m elements e[0], e[step], ..., folded from the right end, the element on
// the left of the function and the value folded so far on its right.
#pragma once
#include "scalar/scalar.h"

#include <cmath>
#include <type_traits>

// ---- nulls ---------------------------------------------------------------------

// The nulls: the float null (NaN) of a float vector, the integer null of an
// integer one. Sum, product, maximum and minimum skip them wherever they
// stand (SkipsNulls), and a vector of nulls alone reduces to the null.
// Every other scalar function gives the null where the integer null takes
// part (through the float null its element becomes, as_double), and takes
// the float null by its own rule; the comparisons and logic functions take
// a null as any other element, the integer null as the smallest integer.
inline bool is_null(double x) { return x != x; }
inline bool is_null(i64 x) { return x == INULL; }
constexpr bool SkipsNulls(i64 f) {
    return f == FC_ADD || f == FC_MULTIPLY || f == FC_MAX || f == FC_MIN;
}

// A step of a fold that skips the nulls: x taken into the value so far, acc
// (none yet where !started, where x starts it) by combine(x, acc); a null
// passed over.
template <class K>
inline void skipping_step(double x, double& acc, bool& started, K combine) {
    if (is_null(x)) return;
    acc = started ? combine(x, acc) : x;
    started = true;
}

// A step of the minimum of integers that skips the integer null: the
// smaller of x and the value so far, the null until a number comes.
inline i64 least_step(i64 x, i64 acc) { return !is_null(x) && (is_null(acc) || x < acc) ? x : acc; }

// Whether n integers hold the integer null; the folds read integers that
// hold none as they are. IntNullsIn: whether an operand of integers holds
// it.
bool IntNullIn(const i64* e, i64 n);
bool IntNullsIn(const sopnd* o);

// IntV of a fold's result; where it folded integers (ints), its float nulls
// narrow as the integer null's (NarrowIntNulls) where nulls() tells that
// those integers held that null: a float null that arithmetic made of
// integers that hold none (0 times an infinite product) stays one. nulls()
// is asked only where the result's elements all narrow but float nulls, of
// which it holds one.
template <class N>
inline void NarrowFold(i64 res, bool ints, N nulls) {
    if (!ints) IntV(-1, res);
    else NarrowIntNulls(res, [](const void* n) { return (*(const N*)n)(); }, &nulls);
}

// ---- refusals inside a fold -------------------------------------------------------

// Set by a fold that met a pair it must refuse (a binomial beyond the exact
// coefficient's reach, or of a result so far beyond the integers), with the
// words that say why (kernel_words): the first pair's. The caller clears
// both before its loop (KernelClear) and fails after it with KernelRefusal,
// a domain error with those words.
extern bool kernel_fault;
extern const char* kernel_words;
inline void KernelClear() { kernel_fault = false, kernel_words = nullptr; }
inline void KernelRefuse(const char* words) {
    if (!kernel_fault) kernel_fault = true, kernel_words = words;
}
i64 KernelRefusal();

// ---- folds of real values ---------------------------------------------------------
// m > 0 values get(k), k = 0 .. m-1, each a double.

// The fold as it is written, from the right: for a function that skips the
// nulls the last value that is no null starts it and every null is passed
// over (nulls alone give the null); any other function takes every value.
// The faster folds below give what this gives, and fall back on it where
// they cannot tell.
template <i64 F, bool TOL, class G>
inline double fold_written(i64 m, G get) {
    if constexpr (SkipsNulls(F)) {
        double acc = NAN;
        bool started = false;
        for (i64 k = m - 1; k >= 0; k--)
            skipping_step(get(k), acc, started, [](double x, double a) { return red_k<F, TOL>(x, a); });
        return acc;
    } else {
        double acc = get(m - 1);
        for (i64 k = m - 2; k >= 0; k--) acc = red_k<F, TOL>(get(k), acc);
        return acc;
    }
}

// The larger (FC_MAX) or the smaller (FC_MIN) of a value x and acc; acc
// where x is a null, as a comparison with the null is false.
template <i64 F>
inline double extreme(double x, double acc) {
    if constexpr (F == FC_MAX) return x > acc ? x : acc;
    else return x < acc ? x : acc;
}

// ---- folds taken block by block ---------------------------------------------------
// The fast folds take their values a block at a time from the right end,
// several chains side by side (independent folds, each in its own order,
// which the processor runs together), and give what the fold as written
// gives. A sum or a product runs on without a test for nulls: a null it
// meets leaves it the float null; the block where that happens tells
// whether a null was met (the fold is then done as written) or numbers
// made it (0 times an infinity: it stays). Maximum and minimum are the
// same number in any order, so a lone chain of them runs in four lanes;
// from their identity, for which the blocks tell whether any value was no
// null (else the result is the null), and where the result is a zero, the
// first zero from the right (the one the fold as written keeps, its sign).

constexpr i64 FOLD_BLOCK = 256;
constexpr int LANES = 4;

// The state of up to LANES chains between blocks.
struct fold_state {
    double acc[LANES] = {};
    bool started = false;
    bool seen[LANES] = {}, zeroed[LANES] = {}, doubt[LANES] = {}, made[LANES] = {};
    double zero[LANES] = {};
};

template <i64 F>
constexpr bool ExtremeCode = F == FC_MAX || F == FC_MIN;
template <i64 F>
constexpr double extreme_none = F == FC_MAX ? -INFINITY : INFINITY;

// The value of chain c so far (lanes combined).
template <i64 F, int C>
inline double chain_value(const fold_state& s, int c) {
    if constexpr (ExtremeCode<F> && C == 1) {
        double r = s.acc[0];
        for (int l = 1; l < LANES; l++) r = extreme<F>(s.acc[l], r);
        return r;
    } else {
        return s.acc[c];
    }
}

// The steps of the next block to the left, values get(c, k) for k from
// lo to hi-1.
template <i64 F, bool TOL, int C, class G>
inline void fold_steps(fold_state& s, i64 lo, i64 hi, G get) {
    constexpr bool ext = ExtremeCode<F>;
    i64 k = hi - 1;
    if (!s.started) {
        for (int c = 0; c < (ext && C == 1 ? LANES : C); c++) s.acc[c] = ext ? extreme_none<F> : get(c, k);
        if (!ext) k--;
        s.started = true;
    }
    if constexpr (ext && C == 1) {
        double l0 = s.acc[0], l1 = s.acc[1], l2 = s.acc[2], l3 = s.acc[3];
        for (; k - 3 >= lo; k -= 4) {
            l0 = extreme<F>(get(0, k), l0);
            l1 = extreme<F>(get(0, k - 1), l1);
            l2 = extreme<F>(get(0, k - 2), l2);
            l3 = extreme<F>(get(0, k - 3), l3);
        }
        for (; k >= lo; k--) l0 = extreme<F>(get(0, k), l0);
        s.acc[0] = l0, s.acc[1] = l1, s.acc[2] = l2, s.acc[3] = l3;
    } else if constexpr (C == 1) {
        // four steps a round, the value passing between two registers
        double a = s.acc[0];
        for (; k - 3 >= lo; k -= 4) {
            double b = red_k<F, TOL>(get(0, k), a);
            a = red_k<F, TOL>(get(0, k - 1), b);
            b = red_k<F, TOL>(get(0, k - 2), a);
            a = red_k<F, TOL>(get(0, k - 3), b);
        }
        for (; k >= lo; k--) a = red_k<F, TOL>(get(0, k), a);
        s.acc[0] = a;
    } else {
        double acc[C];
        for (int c = 0; c < C; c++) acc[c] = s.acc[c];
        for (; k >= lo; k--)
            for (int c = 0; c < C; c++) {
                if constexpr (ext) acc[c] = extreme<F>(get(c, k), acc[c]);
                else acc[c] = red_k<F, TOL>(get(c, k), acc[c]);
            }
        for (int c = 0; c < C; c++) s.acc[c] = acc[c];
    }
}

// What the values of a block, get(c, k) for k from lo to hi-1, tell once
// its steps are taken.
template <i64 F, int C, class G>
inline void fold_watch(fold_state& s, i64 lo, i64 hi, G get) {
    for (int c = 0; c < C; c++) {
        if constexpr (ExtremeCode<F>) {
            double cur = chain_value<F, C>(s, c);
            if (!s.seen[c]) {
                s.seen[c] = cur != extreme_none<F>;
                for (i64 j = lo; j < hi && !s.seen[c]; j++) s.seen[c] = !is_null(get(c, j));
            }
            if (cur == 0 && !s.zeroed[c])
                for (i64 j = hi - 1; j >= lo && !s.zeroed[c]; j--)
                    if (get(c, j) == 0) s.zero[c] = get(c, j), s.zeroed[c] = true;
        } else if constexpr (SkipsNulls(F)) {
            if (s.doubt[c] || s.made[c] || !is_null(s.acc[c])) continue;
            bool met = false;
            for (i64 j = lo; j < hi && !met; j++) met = is_null(get(c, j));
            (met ? s.doubt : s.made)[c] = true;
        }
    }
}

template <i64 F, bool TOL, int C, class G>
inline void fold_block(fold_state& s, i64 lo, i64 hi, G get) {
    fold_steps<F, TOL, C>(s, lo, hi, get);
    fold_watch<F, C>(s, lo, hi, get);
}

#if defined(__SSE2__)
// Maximum or minimum of a block of C chains held together, t[k*C + c], two
// values an instruction: the processor's maximum and minimum give the
// second value where the first is no larger (or smaller) or either is a
// null, as extreme does.
using double2 = double __attribute__((vector_size(16)));

template <i64 F>
inline double2 extreme2(double2 x, double2 acc) {
    if constexpr (F == FC_MAX) return __builtin_ia32_maxpd(x, acc);
    else return __builtin_ia32_minpd(x, acc);
}

template <i64 F, int C>
inline void extreme_steps(fold_state& s, const double* __restrict t, i64 len) {
    static_assert(LANES == 4 && (C == 1 || C == LANES), "two pairs of lanes or chains");
    if (!s.started) {
        for (int l = 0; l < LANES; l++) s.acc[l] = extreme_none<F>;
        s.started = true;
    }
    double2 a, b, c, d;
    __builtin_memcpy(&a, s.acc, 16);
    __builtin_memcpy(&b, s.acc + 2, 16);
    i64 n = len * C, k = n - 4;
    if constexpr (C == 1) {
        // a lone chain: four pairs of lanes at once, their order free
        c = d = double2{extreme_none<F>, extreme_none<F>};
        for (; k >= 4; k -= 8) {
            double2 x, y, z, w;
            __builtin_memcpy(&x, t + k, 16);
            __builtin_memcpy(&y, t + k + 2, 16);
            __builtin_memcpy(&z, t + k - 4, 16);
            __builtin_memcpy(&w, t + k - 2, 16);
            a = extreme2<F>(x, a), b = extreme2<F>(y, b);
            c = extreme2<F>(z, c), d = extreme2<F>(w, d);
        }
        a = extreme2<F>(c, a), b = extreme2<F>(d, b);
    }
    for (; k >= 0; k -= 4) {
        double2 x, y;
        __builtin_memcpy(&x, t + k, 16);
        __builtin_memcpy(&y, t + k + 2, 16);
        a = extreme2<F>(x, a);
        b = extreme2<F>(y, b);
    }
    __builtin_memcpy(s.acc, &a, 16);
    __builtin_memcpy(s.acc + 2, &b, 16);
    for (k += 3; k >= 0; k--) s.acc[0] = extreme<F>(t[k], s.acc[0]);  // a lone chain's rest
}
#endif

// Chain c's result; false where the fold must be done as written.
template <i64 F, int C>
inline bool chain_result(const fold_state& s, int c, double* r) {
    if constexpr (ExtremeCode<F>) {
        double v = chain_value<F, C>(s, c);
        *r = !s.seen[c] ? NAN : v == 0 ? s.zero[c] : v;
        return true;
    } else {
        *r = s.acc[c];
        return !s.doubt[c];
    }
}

// Any function: the fold of m values get(k) from the right, in blocks.
template <i64 F, bool TOL, class G>
inline double fold_values(i64 m, G get) {
    fold_state s;
    auto chain = [&](int, i64 k) { return get(k); };
    for (i64 hi = m; hi > 0;) {
        i64 lo = hi > FOLD_BLOCK ? hi - FOLD_BLOCK : 0;
        fold_block<F, TOL, 1>(s, lo, hi, chain);
        hi = lo;
    }
    double r;
    return chain_result<F, 1>(s, 0, &r) ? r : fold_written<F, TOL>(m, get);
}

// A vector's elements as the real folds read them (as_double); NULLS false:
// elements that hold no null (integers, or floats), read as they are. Maximum and
// minimum of floats side by side in memory take them two at a time.
template <i64 F, bool TOL, bool NULLS = true, class E>
inline double fold_real(const E* e, i64 m, i64 step) {
#if defined(__SSE2__)
    if constexpr (ExtremeCode<F> && std::is_same_v<E, double>) {
        if (step == 1) {
            fold_state s;
            auto get = [e](int, i64 k) { return e[k]; };
            for (i64 hi = m; hi > 0;) {
                i64 lo = hi > FOLD_BLOCK ? hi - FOLD_BLOCK : 0;
                extreme_steps<F, 1>(s, e + lo, hi - lo);
                fold_watch<F, 1>(s, lo, hi, get);
                hi = lo;
            }
            double r;
            chain_result<F, 1>(s, 0, &r);
            return r;
        }
    }
#endif
    if constexpr (NULLS) return fold_values<F, TOL>(m, [=](i64 k) { return as_double(e[k * step]); });
    else return fold_values<F, TOL>(m, [=](i64 k) { return (double)e[k * step]; });
}

// ---- folds of integers, exactly -----------------------------------------------------

// Comparisons of integers, exactly on their 64-bit values.
template <i64 F>
inline i64 fold_compare(const i64* e, i64 m, i64 step) {
    i64 r = e[(m - 1) * step];
    for (i64 k = m - 2; k >= 0; k--) r = cmp_int<F>(e[k * step], r);
    return r;
}

// The smallest of integers that are no null; the null where all are.
inline i64 least_number(const i64* e, i64 m, i64 step) {
    i64 r = INULL;
    for (i64 k = 0; k < m; k++) r = least_step(e[k * step], r);
    return r;
}

// Maximum, minimum or residue of integers, exactly. Maximum and minimum
// take any order (four lanes). The integer null is the smallest integer:
// it never wins a maximum, and a minimum is the null only where one
// stands, so only then are the nulls set aside. A residue with a null is
// the null.
template <i64 F>
inline i64 fold_integral(const i64* e, i64 m, i64 step) {
    i64 last = e[(m - 1) * step];
    if constexpr (F == FC_RESIDUE) {
        if (is_null(last)) return INULL;
        i64 r = last;
        for (i64 k = m - 2; k >= 0; k--) {
            i64 x = e[k * step];
            // One test sets apart 0, _1 and the null (and 0w): x+1 is 1,
            // 0, or 2^63+1 (2^63), which turned left by a bit are at most 3.
            uint64_t u = (uint64_t)x + 1;
            if (__builtin_expect(((u << 1) | (u >> 63)) <= 3, 0)) {
                if (is_null(x)) return INULL;
                r = residue_of(x, r);
            } else {
                i64 q = r % x;
                r = q != 0 && (q ^ x) < 0 ? q + x : q;
            }
        }
        return r;
    } else {
        i64 l0 = last, l1 = last, l2 = last, l3 = last;
        i64 k = 0;
        for (; k + 4 < m; k += 4) {
            l0 = int_extreme<F>(e[k * step], l0);
            l1 = int_extreme<F>(e[(k + 1) * step], l1);
            l2 = int_extreme<F>(e[(k + 2) * step], l2);
            l3 = int_extreme<F>(e[(k + 3) * step], l3);
        }
        for (; k < m - 1; k++) l0 = int_extreme<F>(e[k * step], l0);
        i64 r = int_extreme<F>(int_extreme<F>(l0, l1), int_extreme<F>(l2, l3));
        if (F == FC_MIN && is_null(r)) return least_number(e, m, step);
        return r;
    }
}

// Binomial of integers: the last element and each result taken as an
// integer, exactly. A null gives the null (w the integer null); a result
// so far beyond the integers (wide), or a pair beyond the coefficient's
// reach, is refused (kernel_fault).
binom_value BinomialFold(const i64* e, i64 m, i64 step);

// A binomial as a double: its integer, the null as the float null.
inline double BinomialDouble(const binom_value& b) { return b.wide ? b.d : as_double(b.w); }

// Binomials into a result of integers (every one within them) or else of
// floats; the result's type.
i64 StoreBinomials(const binom_value* b, i64 n, void* out);

// The n binomials that fill(b) folds (BinomialFold) into the result res at
// out, its type set: 0, or errchk where room is short or a fold refused a
// pair or a result so far, with its words.
template <class Fill>
i64 FoldBinomials(i64 n, i64 res, void* out, Fill fill) {
    binom_value* b = (binom_value*)GM_new(TCHAR, n * (i64)sizeof(binom_value));
    if (!b) return errchk;
    KernelClear();
    fill(b);
    if (kernel_fault) return errchk = KernelRefusal();
    vtable[res].type = StoreBinomials(b, n, out);
    return errchk = 0;
}

// Whether the reduction of integers by f reads them as doubles, their nulls
// the float null: sums (IntSumFromRight), comparisons (exact, reduce_vector)
// and the logic functions (of truth values) read them otherwise.
constexpr bool ReadsNulls(i64 f) {
    return f != FC_ADD && !CompareCode(f) && !(f >= FC_OR && f <= FC_NAND);
}

// Reduction of a real vector whose result is a double: integer sums exact
// as long as the doubles are (IntSumFromRight), integer comparisons on the
// integers themselves, the rest on doubles (NULLS: as fold_real).
template <i64 F, bool TOL, bool NULLS = true, class E>
inline double reduce_vector(const E* e, i64 m, i64 step) {
    if constexpr (std::is_same_v<E, i64> && F == FC_ADD) return IntSumFromRight(e, m, step);
    else if constexpr (std::is_same_v<E, i64> && CompareCode(F))
        return as_double(fold_compare<F>(e, m, step));
    else return fold_real<F, TOL, NULLS>(e, m, step);
}

// ---- circle and complex numbers ---------------------------------------------------

// A left argument circle takes: a whole number from _12 to 11 (a float too,
// taken by its value), or where nulls is set the null, whose circle
// function is the null.
template <class E>
inline bool circle_code(E c, bool nulls) {
    return (c >= -12 && c <= 11 && c == (E)(i64)c) || (nulls && is_null(c));
}
// Circle's left arguments in a fold: every element but the last (the
// integer null, or of a join of integers the float null it became).
template <class E>
inline bool circle_lefts(const E* e, i64 m, i64 step, bool nulls) {
    for (i64 k = 0; k < m - 1; k++)
        if (!circle_code(e[k * step], nulls)) return false;
    return true;
}

// The vectors of an operand along one axis: n of them, m elements each;
// element k of vector v at v*vstride + k*step.
struct vector_plan {
    i64 m, n, vstride, step;
};

// Whether circle takes every vector's left arguments (circle_lefts) of an
// integer operand (its nulls too) or a float one (data e).
bool CircleOperand(const val_item* v, const void* e, const vector_plan& p);

// The elements of an operand as complex numbers, its integer nulls as the
// float null (sopnd_complex; *int_nulls: it holds one); nullptr, with
// errchk set, where the room cannot be had.
const complex2* FoldComplexes(const sopnd* o, bool* int_nulls);

// Reduction on complex numbers; reals: the elements are real values (see
// clex_dyadic_real); int_nulls: they come from integers, whose nulls (the
// float nulls here) make the result the null from the step that meets one
// on. E_DOMAIN where the kernel refuses a pair.
i64 FoldComplex(i64 f, bool reals, bool int_nulls, const complex2* e, i64 m, i64 step,
                complex2* out);
