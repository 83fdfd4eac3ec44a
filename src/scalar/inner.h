// The inner product's own: the plan of one product, and the joining of its
// rows and columns by g with the reduction of each join by f.
#pragma once
#include "scalar/scalar.h"

// Rows, columns and inner length of one product; the right element k of
// column j sits at k*cols + j, or at j*n + k when the right is read as its
// transpose (a matrix; higher ranks are transposed in scratch first).
struct inner_plan {
    i64 rows, cols, n, lq, rq;  // lq, rq: row and column lengths (membership)
    bool ls, rs, rt;            // left single, right single, right transposed
    i64 right(i64 j, i64 k) const { return rs ? 0 : rt ? j * rq + k : k * cols + j; }
    i64 left(i64 i, i64 k) const { return ls ? 0 : i * lq + k; }
};

// What g gives for a pair, as the outer product gives it, and so what f
// reduces: integers (comparisons, maximum, minimum, residue and binomial
// of two integers, characters compared), doubles, or complex numbers.
enum class pair_kind { ints, reals, cplx };

// g's kind for the operand types, after the checks of the arguments g
// takes: 0, or the error code.
i64 PairKind(i64 g, const val_item* l, const val_item* r, pair_kind* kind);

// The type of the result: complex when g gives complex numbers or f is
// computed in them; integers when f keeps g's integers (maximum, minimum,
// residue) or is binomial (which InnerFold may make floats); else float.
// n is the inner length.
i64 InnerType(i64 f, pair_kind kind, i64 n);

// The operands as the kind reads them: the words of integers or characters
// (chars) or of floats (xint, yint: the left's, the right's are integers),
// or complex numbers; reals: neither operand is complex; tol: a float takes
// part (g's = and ~= are tolerant; f's always are, as f reduces g's
// floats); int_nulls: both are integers, so a null among them is the
// integer null; nulls: an integer operand holds the null (read as real or
// complex pairs), so a float null of g's results of two integers is the
// integer null's (one of the arithmetic, as of 1%0 and _1%0 added, is not).
struct inner_operands {
    const void* x;
    const void* y;
    bool xint, yint, chars, reals, tol, int_nulls, nulls;
};

// The result's elements into out, of *type (InnerType's): for each row and
// column, g of the pairs along the inner length, reduced by f as reduce
// reduces a vector. Binomials may make *type float (beyond the integers),
// and so may a binomial g of integers, whose product InnerFold then makes
// again of doubles (the operands read as for integers). 0, or the error
// code.
i64 InnerFold(i64 f, i64 g, pair_kind kind, const inner_plan& p, const inner_operands& o,
              void* out, i64* type);
