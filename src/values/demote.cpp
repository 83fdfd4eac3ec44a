// Narrowing of results to the smallest exact type, and the equality tests
// the operators use (exact for integers, relative 1e-13 for doubles).
#include "values/values.h"

#include <cmath>
#include <cstring>

bool NarrowsToInt(double x) {
    return !std::isnan(x) && std::fabs(x) <= (double)NARROW_MAX && x == std::trunc(x);
}

// What the elements of a float value are, in one pass that stops at the
// first that is not a whole number IntV narrows (nor, where nulls may
// narrow, a float null).
enum class floats { mixed, whole, whole_and_nulls };

static floats float_kind(val_item* v, bool nulls_may) {
    const double* d = (const double*)getptV(v);
    bool nulls = false;
    for (i64 i = 0; i < v->count; i++) {
        if (NarrowsToInt(d[i])) continue;
        if (!nulls_may || !std::isnan(d[i])) return floats::mixed;
        nulls = true;
    }
    return nulls ? floats::whole_and_nulls : floats::whole;
}

// The floats of v as integers, a float null as the integer null.
static void float2int(val_item* v) {
    double* d = (double*)getptV(v);
    for (i64 i = 0; i < v->count; i++) {
        i64 k = std::isnan(d[i]) ? INULL : (i64)d[i];
        memcpy(&d[i], &k, sizeof k);
    }
    v->type = TINT;
}

// A complex value whose imaginary parts are all 0 as floats; false where
// one is not.
static bool complex2float(val_item* v) {
    i64 n = v->count;
    double* d = (double*)getptV(v);
    for (i64 i = 0; i < n; i++)
        if (d[2 * i + 1] != 0.0) return false;
    for (i64 i = 1; i < n; i++) d[i] = d[2 * i];
    if (isoneV(v)) v->dim1 = 0;
    v->type = TFLOAT;
    return true;
}

// IntV, and where nulls may narrow and every element narrows but float
// nulls, of which there is one, these become the integer null unless
// held(ctx), when given, says that no integer null was there.
static void narrow(val_item* v, bool nulls_may, bool (*held)(const void*), const void* ctx) {
    if (v->type == TCPLX && (v->count == 0 || !complex2float(v))) return;
    if (v->type != TFLOAT) return;
    if (v->count == 0) {
        v->type = TINT;
        return;
    }
    floats k = float_kind(v, nulls_may);
    if (k == floats::whole || (k == floats::whole_and_nulls && (!held || held(ctx)))) float2int(v);
}

i64 IntV(i64 cidx, i64 vidx) {
    narrow(opnd(cidx, vidx), false, nullptr, nullptr);
    return 0;
}

i64 NarrowIntNulls(i64 vidx, bool (*held)(const void*), const void* ctx) {
    narrow(&vtable[vidx], true, held, ctx);
    return 0;
}

i64 NarrowResult(i64 vidx, bool ints) {
    narrow(&vtable[vidx], ints, nullptr, nullptr);
    return 0;
}

i64 IntB(i64 cidx, i64 vidx) {
    val_item* v = opnd(cidx, vidx);
    if (v->type != TINT) return 0;
    const i64* d = (const i64*)getptV(v);
    for (i64 i = 0; i < v->count; i++)
        if (d[i] != 0 && d[i] != 1) return 0;
    v->type = TBOOL;
    return 0;
}

int iequal(i64 a, i64 b) { return a == b; }

int biochk(i64 a, i64 b) {
    __int128 A = a, B = b, k;
    if (A >= 0 && B >= 0) k = A < B - A ? A : B - A;
    else if (A >= 0) k = A < A - B - 1 ? A : A - B - 1;
    else if (B < 0 && B >= A) {
        __int128 s = -B - 1, t = A + 1 < 0 ? -(A + 1) : A + 1;
        k = s < t ? s : t;
    } else return 0;
    return k > 514;
}
