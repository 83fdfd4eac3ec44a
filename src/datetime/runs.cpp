// Temporal arithmetic over whole arrays: a count added to or taken from
// every element, and the differences of two arrays of one type, in one
// pass. A pair whose value is valid and whose result stays in range is
// worked out here without splitting the value into fields: a month by its
// count of months, a date by its day number (the day tables), a time of
// day within its day, a datetime as its day number and milliseconds of the
// day. Every other pair (a null, a value or a result out of range, a count
// beyond any valid result) goes to the routine for one pair (arith.cpp),
// which gives its result or its failure as it always has.
#include "datetime/datetime.h"
#include "values/fcodes.h"

namespace {

// The first datetime past the last valid date: any larger is no datetime,
// and every smaller one converts to an integer safely.
constexpr double INSTANT_END = (double)(LAST_DATE + 1) * MSDAY;
// The periods of the times of day: minutes, seconds, milliseconds.
constexpr i64 MINUTES = 1440, SECONDS = 86400;
// The first and last valid packed months, and the count of months.
constexpr i64 FIRST_MONTH = DSTA * 100 + 1, LAST_MONTH = DSED * 100 + 12;
constexpr i64 MONTH_COUNT = (DSED - DSTA + 1) * 12;

// Whether x lies within -reach..reach (the null never does).
inline bool within(i64 x, i64 reach) { return (uint64_t)x + reach <= (uint64_t)(2 * reach); }

// The pairs of n: fast(x, y, &out[i]) works out the pair of x, an element
// of the one operand, and y, of the other, or gives false, and slow(x, y,
// &out[i]), the routine for one pair, then gives its status. A single
// operand's element is read once, and every element as a value, so that
// the loop holds them in registers whatever the stores may alias.
template <bool AS, bool BS, class X, class Y, class Z, class Fast, class Slow>
i64 pairs_of(i64 n, const X* a, const Y* b, Z* out, Fast fast, Slow slow) {
    i64 bad = 0;
    const X a0 = a[0];
    const Y b0 = b[0];
#pragma GCC unroll 4
    for (i64 i = 0; i < n; i++) {
        X x = AS ? a0 : a[i];
        Y y = BS ? b0 : b[i];
        if (!fast(x, y, &out[i]) && slow(x, y, &out[i])) bad = MERR_FAIL;
    }
    merr = bad;
    return bad;
}

template <class X, class Y, class Z, class Fast, class Slow>
i64 each_pair(i64 n, const X* a, bool as, const Y* b, bool bs, Z* out, Fast fast, Slow slow) {
    if (n <= 0) return merr = 0;
    if (as && bs) return pairs_of<true, true>(n, a, b, out, fast, slow);
    if (as) return pairs_of<true, false>(n, a, b, out, fast, slow);
    if (bs) return pairs_of<false, true>(n, a, b, out, fast, slow);
    return pairs_of<false, false>(n, a, b, out, fast, slow);
}

// A count of the unit of a type moved so for the function: taken away for
// subtraction.
inline i64 sign_of(i64 code) { return code == FC_SUBTRACT ? -1 : 1; }

// The count of months from 1900.01m (0) of a packed month, or -1 where it
// is no valid month. Within the valid ones it divides as 32 bits.
inline i64 month_count(i64 v) {
    if ((uint64_t)v - FIRST_MONTH > (uint64_t)(LAST_MONTH - FIRST_MONTH)) return -1;
    uint32_t year = (uint32_t)v / 100;
    i64 month = v - (i64)year * 100;
    if ((uint64_t)(month - 1) >= 12) return -1;
    return ((i64)year - DSTA) * 12 + month - 1;
}

// A datetime's day number and milliseconds of the day, split as dtconvt2
// splits it; false where it is no valid datetime. A whole number of
// milliseconds (every datetime a literal or arithmetic makes) splits as
// integers: its quotient by a day, rounded as a double, never reaches the
// next whole day, as the rest of a day falls short of it by 1/86400000 at
// least, more than a rounding of a quotient below 2^25 moves it.
inline bool instant_of(const DayTables* t, double v, i64* date, i64* day, i64* ms) {
    if (!(v >= 0 && v < INSTANT_END)) return false;
    i64 whole = (i64)v;
    if ((double)whole == v) {
        *date = whole / MSDAYI;
        *ms = whole - *date * MSDAYI;
    } else {
        *date = (i64)(v / MSDAY);
        *ms = (i64)(v - (double)*date * MSDAY);
    }
    *day = DayOfDate(*t, *date);
    return *day && (uint64_t)*ms < (uint64_t)MSDAYI;
}

// Days (or a packed date) of milliseconds and ms more, as a double: a
// datetime, or the difference of two. Whole numbers below 2^53, which a
// double holds exactly, as it holds the product and sum amtime0E forms.
inline double as_millis(i64 days, i64 ms) { return (double)(days * MSDAYI + ms); }

// A time of day of period P (minutes, seconds or milliseconds of a day)
// moved by a count within one period, wrapped into the day.
template <i64 P>
inline bool clock_moved(i64 v, i64 m, i64* out) {
    if ((uint64_t)v >= (uint64_t)P) return false;
    i64 r = v + m;
    r += r < 0 ? P : 0;
    r -= r >= P ? P : 0;
    *out = r;
    return true;
}

template <i64 P>
i64 clock_shifts(i64 code, i64 type, i64 n, const i64* v, bool vs, const i64* k, bool ks,
                 i64* out) {
    i64 sign = sign_of(code);
    return each_pair(
        n, v, vs, k, ks, out,
        [=](i64 x, i64 m, i64* o) { return within(m, P) && clock_moved<P>(x, sign * m, o); },
        [=](i64 x, i64 m, i64* o) { return amtime0(code, type, x, m, o); });
}

// A month moved by a count of months: the months from January of its year,
// moved, make the years and the month it moves to.
i64 month_shifts(i64 code, i64 n, const i64* v, bool vs, const i64* k, bool ks, i64* out) {
    i64 sign = sign_of(code);
    // whole years added to the months moved keep them positive for the division
    constexpr i64 LIFT = DSED - DSTA + 2;
    auto fast = [=](i64 x, i64 m, i64* o) {
        if ((uint64_t)x - FIRST_MONTH > (uint64_t)(LAST_MONTH - FIRST_MONTH) ||
            !within(m, MONTH_COUNT))
            return false;
        uint32_t year = (uint32_t)x / 100;
        i64 month = x - (i64)year * 100;
        if ((uint64_t)(month - 1) >= 12) return false;
        i64 c = month - 1 + sign * m + LIFT * 12;
        i64 years = (uint32_t)c / 12;
        i64 r = ((i64)year + years - LIFT) * 100 + c - years * 12 + 1;
        if ((uint64_t)(r - FIRST_MONTH) > (uint64_t)(LAST_MONTH - FIRST_MONTH)) return false;
        *o = r;
        return true;
    };
    return each_pair(n, v, vs, k, ks, out, fast,
                     [=](i64 x, i64 m, i64* o) { return amtime0(code, TMONTH, x, m, o); });
}

// A date moved by a count of days: its day number, moved, and the date of
// that day.
i64 date_shifts(i64 code, i64 n, const i64* v, bool vs, const i64* k, bool ks, i64* out) {
    const DayTables* t = &DayTable();
    i64 sign = sign_of(code);
    auto fast = [=](i64 x, i64 m, i64* o) {
        i64 day = DayOfDate(*t, x);
        if (!day || !within(m, LASTDAY)) return false;
        day += sign * m;
        if ((uint64_t)(day - 1) >= (uint64_t)LASTDAY) return false;
        *o = t->date[day];
        return true;
    };
    return each_pair(n, v, vs, k, ks, out, fast,
                     [=](i64 x, i64 m, i64* o) { return amtime0(code, TDATE, x, m, o); });
}

// Each element of one temporal type as a count in the unit of its type,
// or -1 where it is no valid value (the null among them).
template <i64 T>
inline i64 count_of(const DayTables* t, i64 v) {
    if constexpr (T == TMONTH) return month_count(v);
    else if constexpr (T == TDATE) return DayOfDate(*t, v) - 1;
    else {
        constexpr i64 P = T == TMINUTE ? MINUTES : T == TSECOND ? SECONDS : MSDAYI;
        return (uint64_t)v < (uint64_t)P ? v : -1;
    }
}

template <i64 T>
i64 diffs(i64 n, const i64* a, bool as, const i64* b, bool bs, i64* out) {
    const DayTables* t = &DayTable();
    auto fast = [=](i64 x, i64 y, i64* o) {
        i64 p = count_of<T>(t, x), q = count_of<T>(t, y);
        *o = p - q;
        return p >= 0 && q >= 0;
    };
    return each_pair(n, a, as, b, bs, out, fast,
                     [](i64 x, i64 y, i64* o) { return amtime1(T, x, y, o); });
}

}  // namespace

i64 TemporalShifts(i64 code, i64 type, i64 n, const i64* v, bool vs, const i64* k, bool ks,
                   i64* out) {
    switch (type) {
    case TMONTH: return month_shifts(code, n, v, vs, k, ks, out);
    case TDATE: return date_shifts(code, n, v, vs, k, ks, out);
    case TMINUTE: return clock_shifts<MINUTES>(code, type, n, v, vs, k, ks, out);
    case TSECOND: return clock_shifts<SECONDS>(code, type, n, v, vs, k, ks, out);
    case TTIME: return clock_shifts<MSDAYI>(code, type, n, v, vs, k, ks, out);
    default:
        return each_pair(
            n, v, vs, k, ks, out, [](i64, i64, i64*) { return false; },
            [=](i64 x, i64 m, i64* o) { return amtime0(code, type, x, m, o); });
    }
}

i64 InstantShifts(i64 code, i64 n, const double* v, bool vs, const i64* k, bool ks, double* out) {
    const DayTables* t = &DayTable();
    i64 sign = sign_of(code);
    // Within the day the date stays; else whole days and the rest move
    // it, the rest carrying a day, as amtime0E moves it.
    auto fast = [=](double x, i64 m, double* o) {
        i64 date, day, ms;
        if (!within(m, (LASTDAY + 1) * MSDAYI) || !instant_of(t, x, &date, &day, &ms)) return false;
        m *= sign;
        i64 moved = ms + m;
        if ((uint64_t)moved >= (uint64_t)MSDAYI) {
            i64 days = m / MSDAYI;
            moved = ms + m - days * MSDAYI;
            if (moved < 0) moved += MSDAYI, days--;
            if (moved >= MSDAYI) moved -= MSDAYI, days++;
            day += days;
            if ((uint64_t)(day - 1) >= (uint64_t)LASTDAY) return false;
            date = t->date[day];
        }
        *o = as_millis(date, moved);
        return true;
    };
    return each_pair(n, v, vs, k, ks, out, fast,
                     [=](double x, i64 m, double* o) { return amtime0E(code, m, o, x); });
}

i64 TemporalDiffs(i64 type, i64 n, const i64* a, bool as, const i64* b, bool bs, i64* out) {
    switch (type) {
    case TMONTH: return diffs<TMONTH>(n, a, as, b, bs, out);
    case TDATE: return diffs<TDATE>(n, a, as, b, bs, out);
    case TMINUTE: return diffs<TMINUTE>(n, a, as, b, bs, out);
    case TSECOND: return diffs<TSECOND>(n, a, as, b, bs, out);
    case TTIME: return diffs<TTIME>(n, a, as, b, bs, out);
    default:
        return each_pair(
            n, a, as, b, bs, out, [](i64, i64, i64*) { return false; },
            [=](i64 x, i64 y, i64* o) { return amtime1(type, x, y, o); });
    }
}

i64 InstantDiffs(i64 n, const double* a, bool as, const double* b, bool bs, double* out) {
    const DayTables* t = &DayTable();
    auto fast = [=](double x, double y, double* o) {
        double hi = x > y ? x : y, lo = x > y ? y : x;
        i64 date, dh, th, dl, tl;
        if (!instant_of(t, hi, &date, &dh, &th) || !instant_of(t, lo, &date, &dl, &tl))
            return false;
        i64 days = dh - dl, ms = th - tl;
        if (ms < 0) days--, ms += MSDAYI;
        double r = as_millis(days, ms);
        *o = x < y ? -r : r;
        return true;
    };
    return each_pair(n, a, as, b, bs, out, fast,
                     [](double x, double y, double* o) { return amtime1E(o, x, y); });
}
