// Whether a counting for can end, read as it enters its loop from its
// counter (the start itself), its limit and its step, each one number. The
// counter steps by the interpreter's own arithmetic: integers exactly up to
// 2^53 and beyond it through a double, floats (and complex numbers whose
// imaginary part is 0) in doubles, the times of a day around midnight. A
// loop is refused when a null or an infinity stands among the three, when
// its step is 0 or too small to change its counter somewhere on its way,
// when its counter would go beyond the integers, or when a time would pass
// midnight before its limit. Dates and months end by their own errors.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "eval/eval.h"
#include "scalar/scalar.h"
#include "values/fcodes.h"

namespace {

constexpr const char* NULL_STEP = "domain error: a counting for with a null step never ends";
constexpr const char* ZERO_STEP = "domain error: a counting for with a step of 0 never ends";
constexpr const char* NULL_START = "domain error: a counting for from a null start never ends";
constexpr const char* NULL_LIMIT = "domain error: a counting for up to a null limit never ends";
constexpr const char* INFINITE_STEP =
    "domain error: a counting for cannot count by an infinite step";
constexpr const char* INFINITE_START =
    "domain error: a counting for cannot count from an infinite start";
constexpr const char* INFINITE_LIMIT =
    "domain error: a counting for cannot count up to an infinite limit";
constexpr const char* TINY_STEP =
    "domain error: a counting for with a step too small to change its counter never ends";
constexpr const char* PAST_INTEGERS =
    "domain error: a counting for cannot take its counter beyond the integers";
constexpr const char* PAST_MIDNIGHT =
    "domain error: a counting for of times cannot count past midnight, where they wrap around";

constexpr i64 INTEGER_INFINITY = INT64_MAX;            // 0w; _0w is its negation
constexpr double EXACT_INTEGERS = 9007199254740992.0;  // 2^53: integers beyond go through a double
constexpr double LARGEST_BELOW_2_63 =
    9223372036854774784.0;  // beyond it a double is 2^63, the null

bool is_float(const val_item& v) { return v.type == TFLOAT || v.type == TDATETIME; }
bool is_integer(const val_item& v) { return isinttype(v.type); }
bool is_time(i64 type) { return type == TMINUTE || type == TSECOND || type == TTIME; }
bool imaginary(const val_item& v) {
    return v.type == TCPLX &&
           static_cast<const complex2*>(getptV(const_cast<val_item*>(&v)))->imag != 0.0;
}
bool plain_number(const val_item& v) {
    return is_integer(v) || v.type == TFLOAT || v.type == TCPLX;
}

i64 word(const val_item& v) { return *static_cast<const i64*>(getptV(const_cast<val_item*>(&v))); }

double number(const val_item& v) {
    const void* d = getptV(const_cast<val_item*>(&v));
    if (is_float(v)) return *static_cast<const double*>(d);
    if (v.type == TCPLX) return static_cast<const complex2*>(d)->real;
    return static_cast<double>(*static_cast<const i64*>(d));
}

// A null of a number, a date or a time.
bool null_number(const val_item& v) {
    if (is_float(v) || v.type == TCPLX) return std::isnan(number(v));
    return (is_integer(v) || isdate(v.type)) && word(v) == INULL;
}

bool infinite(const val_item& v) {
    if (is_float(v) || v.type == TCPLX) return std::isinf(number(v));
    return is_integer(v) && (word(v) == INTEGER_INFINITY || word(v) == -INTEGER_INFINITY);
}

bool zero(const val_item& v) {
    return (is_float(v) || plain_number(v)) && number(v) == 0.0 && !imaginary(v);
}

// The distance from |x| to the next double away from 0.
double spacing(double x) {
    double a = std::fabs(x);
    return std::nextafter(a, INFINITY) - a;
}

// Whether a step s moves a counter of floats everywhere its magnitude is at
// most `largest`: each step moves it by s less the rounding of the sum, at
// most half the spacing of the doubles there.
bool moves_everywhere(double s, double largest) { return 2 * std::fabs(s) > spacing(largest); }

// The counter's order beside the limit, 1, 0 or -1: two integers exactly,
// else as doubles.
int order(const val_item& counter, const val_item& limit) {
    if (is_integer(counter) && is_integer(limit))
        return (word(counter) > word(limit)) - (word(counter) < word(limit));
    double c = number(counter), l = number(limit);
    return (c > l) - (c < l);
}

// Whether value x of the counter is past the limit for a step of sign d.
bool past(double x, double limit, int d) { return d > 0 ? x > limit : x < limit; }

// A loop not decided otherwise runs this many rounds at its entry, as its
// counter would count them.
constexpr int RUN_AT_ENTRY = 64;

// A step that moves a counter of floats everywhere on its way to the limit
// ends the loop. A smaller one leaves it where it is once it gets there (or
// where it starts), unless the loop passes its limit before: the first
// rounds, run as the loop runs them, tell.
const char* floats_refusal(double c, double l, double s) {
    int d = s > 0 ? 1 : -1;
    if (moves_everywhere(s, std::fmax(std::fabs(c), std::fabs(l)))) return nullptr;
    for (int k = 0; k < RUN_AT_ENTRY; k++) {
        double n = ari2fn_f(FC_ADD, c, s);
        if (past(n, l, d)) return nullptr;
        if (n == c) return TINY_STEP;
        c = n;
    }
    return TINY_STEP;
}

// A counter of integers steps exactly while its sums stay within 2^53,
// beyond that through a double, so as floats do; and a sum beyond the
// integers wraps round or rounds to the null, which passes no limit above
// it. A loop whose sums may do either runs its first rounds at its entry.
const char* integers_refusal(i64 c, const val_item& limit, i64 s) {
    int d = s > 0 ? 1 : -1;
    bool whole = is_integer(limit);
    double l = number(limit);
    auto beyond_limit = [&](i64 x) {
        return whole ? (d > 0 ? x > word(limit) : x < word(limit))
                     : past(static_cast<double>(x), l, d);
    };
    if (beyond_limit(c)) return nullptr;
    // The furthest the counter may stand while not past the limit.
    __int128 last = whole ? word(limit)
                    : std::fabs(l) >= LARGEST_BELOW_2_63
                        ? (l > 0 ? 1 : -1) * static_cast<__int128>(LARGEST_BELOW_2_63)
                        : static_cast<__int128>(d > 0 ? std::floor(l) : std::ceil(l));
    __int128 most = 0;  // the largest sum on the way
    for (__int128 x : {static_cast<__int128>(c) + s, last + s})
        most = std::max(most, x < 0 ? -x : x);
    double largest = std::fmax(static_cast<double>(most), std::fabs(static_cast<double>(c)));
    if (most <= static_cast<__int128>(LARGEST_BELOW_2_63) &&
        (most <= static_cast<__int128>(EXACT_INTEGERS) ||
         moves_everywhere(static_cast<double>(s), largest)))
        return nullptr;
    for (int k = 0; k < RUN_AT_ENTRY; k++) {
        __int128 sum = static_cast<__int128>(c) + s;
        i64 n = ari2fn_i(FC_ADD, c, s);
        if (beyond_limit(n)) return nullptr;
        if (sum > static_cast<__int128>(LARGEST_BELOW_2_63) ||
            sum < -static_cast<__int128>(LARGEST_BELOW_2_63))
            return PAST_INTEGERS;
        if (n == c) return TINY_STEP;
        c = n;
    }
    return most > static_cast<__int128>(LARGEST_BELOW_2_63) ? PAST_INTEGERS : TINY_STEP;
}

// A step with an imaginary part, whose sign the test reads: the sign of
// the counter's order beside the limit times the step's (complex) sign is
// no truth value unless the order is 0, so the test stops the loop with a
// domain error unless the counter stands at the limit. There it stays,
// and the loop never ends, when the sum, its small parts cleaned away,
// is the counter again (1e18 and 0j1).
const char* complex_step_refusal(const val_item& counter, const val_item& limit,
                                 const val_item& step) {
    if (order(counter, limit) != 0) return nullptr;
    complex2 s = *static_cast<const complex2*>(getptV(const_cast<val_item*>(&step)));
    complex2 sum(number(counter) + s.real, s.imag);
    clex_clean(&sum);
    return sum.imag == 0.0 && sum.real == number(counter) ? TINY_STEP : nullptr;
}

// A counter of the times of a day, which wrap around at midnight: the
// first value past the limit must come before it.
const char* times_refusal(const val_item& counter, const val_item& limit, const val_item& step) {
    if (limit.type != counter.type || !is_integer(step)) return nullptr;
    i64 day = counter.type == TMINUTE ? 1440 : counter.type == TSECOND ? 86400 : 86400000;
    __int128 c = word(counter), l = word(limit), s = word(step);
    if (s > 0 ? c > l : c < l) return nullptr;
    __int128 rounds = (s > 0 ? l - c : c - l) / (s > 0 ? s : -s) + 1;
    __int128 beyond = c + rounds * s;
    return beyond >= day || beyond < 0 ? PAST_MIDNIGHT : nullptr;
}

}  // namespace

const char* CountingForRefusal(const val_item& counter, const val_item& limit,
                               const val_item& step) {
    if (null_number(step)) return NULL_STEP;
    if (zero(step)) return ZERO_STEP;
    if (null_number(counter)) return NULL_START;
    if (null_number(limit)) return NULL_LIMIT;
    if (infinite(step)) return INFINITE_STEP;
    if (infinite(counter)) return INFINITE_START;
    if (infinite(limit)) return INFINITE_LIMIT;
    if (is_time(counter.type)) return times_refusal(counter, limit, step);
    // Other kinds (a date, a month, a complex number not real) end by an
    // error of their own arithmetic or comparison, or by their counting.
    if (!plain_number(counter) || !plain_number(limit) || !plain_number(step)) return nullptr;
    // A complex counter or limit stops the first test with a domain error.
    if (imaginary(counter) || imaginary(limit)) return nullptr;
    if (imaginary(step)) return complex_step_refusal(counter, limit, step);
    if (is_integer(counter) && is_integer(step))
        return integers_refusal(word(counter), limit, word(step));
    // The start is compared as it is (two integers exactly); then the
    // counter is a float.
    int d = number(step) > 0 ? 1 : -1;
    if (order(counter, limit) == d) return nullptr;
    return floats_refusal(number(counter), number(limit), number(step));
}
