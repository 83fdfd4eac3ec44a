// Temporal arithmetic over whole arrays: the day tables, and every routine
// giving for each pair what the routine for one pair gives, and failing
// where one pair fails, over values at every edge and values no literal
// makes (out of range, a day past its month, negative, huge, NaN).
#include <gtest/gtest.h>

#include "datetime/datetime.h"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr i64 ADD = 45, SUB = 47;
constexpr double DAY = 86400000.0;

// Every packed word from the first valid date to the last, and a few
// beyond: its day number by the tables is the counted one (trandate) where
// it is a valid date, else 0; and the date of every day number is back.
TEST(DatetimeRuns, DayTablesAreTheDayCount) {
    const DayTables& t = DayTable();
    i64 days = 0;
    for (i64 x = FIRST_DATE - 2; x <= LAST_DATE + 2; x++) {
        i64 f[3];
        dtconvt1(TDATE, x, f);
        if (!checkDT(TDATE, f)) {
            ASSERT_EQ(DayOfDate(t, x), 0) << x;
            continue;
        }
        i64 n = trandate(f);
        ASSERT_EQ(DayOfDate(t, x), n) << x;
        ASSERT_EQ(t.date[n], x);
        ASSERT_EQ(retrandate(n), x);
        days++;
    }
    EXPECT_EQ(days, LASTDAY);
    EXPECT_EQ(DayOfDate(t, LAST_DATE), LASTDAY);
    for (i64 x : {INULL, (i64)0, (i64)-1, (i64)INT64_MAX, (i64)4294967296 + 20150810})
        EXPECT_EQ(DayOfDate(t, x), 0) << x;
}

// Values of a type: valid ones at the edges and at random, and packed
// words that are no value of the type.
std::vector<i64> values_of(i64 type, std::mt19937_64& r) {
    std::vector<i64> v = {INULL, 0, -1, 1, INT64_MAX, INT64_MIN + 1, (i64)4294967296 + 20150810};
    switch (type) {
    case TMONTH:
        for (i64 x : {190001, 190012, 200002, 210012, 210101, 189912, 201500, 201513, 2015})
            v.push_back(x);
        for (int i = 0; i < 40; i++)
            v.push_back((1900 + (i64)(r() % 201)) * 100 + 1 + (i64)(r() % 12));
        break;
    case TDATE:
        for (i64 x : {19000101, 19000228, 19000229, 19000301, 20000229, 20000230, 21001231,
                      21010101, 18991231, 20150431, 20150132, 20150100, 19000100, 20151300})
            v.push_back(x);
        for (int i = 0; i < 40; i++) v.push_back(DayTable().date[1 + r() % LASTDAY]);
        break;
    default: {
        i64 p = type == TMINUTE ? 1440 : type == TSECOND ? 86400 : 86400000;
        for (i64 x : {(i64)0, p - 1, p, p + 1, -p, p / 2}) v.push_back(x);
        for (int i = 0; i < 40; i++) v.push_back((i64)(r() % (uint64_t)p));
    }
    }
    return v;
}

std::vector<i64> counts_of(std::mt19937_64& r) {
    std::vector<i64> k = {INULL,
                          0,
                          1,
                          -1,
                          28,
                          29,
                          31,
                          -31,
                          365,
                          -366,
                          1440,
                          -1441,
                          86400,
                          86399999,
                          -86400000,
                          73413,
                          -73413,
                          73414,
                          -73414,
                          2412,
                          -2412,
                          INT64_MAX,
                          -INT64_MAX,
                          1LL << 53,
                          6342969599999,
                          -6342969600000};
    for (int i = 0; i < 20; i++) k.push_back((i64)(r() % 200001) - 100000);
    return k;
}

// Each value with each count, as single operands and as vectors of every
// pair on either side: each result, and the status, the routine's for one
// pair.
TEST(DatetimeRuns, ShiftsAreThoseOfOnePair) {
    std::mt19937_64 r(72);
    for (i64 type : {TMONTH, TDATE, TMINUTE, TSECOND, TTIME}) {
        std::vector<i64> vals = values_of(type, r), counts = counts_of(r);
        for (i64 code : {ADD, SUB}) {
            std::vector<i64> vs, ks, want;
            bool anybad = false;
            for (i64 v : vals)
                for (i64 k : counts) {
                    i64 one = 12345, got = 12345;
                    i64 s1 = amtime0(code, type, v, k, &one);
                    i64 s2 = TemporalShifts(code, type, 1, &v, true, &k, true, &got);
                    ASSERT_EQ(s1, s2) << type << " " << v << " " << k;
                    EXPECT_EQ(merr, s1);
                    if (s1 == 0) {
                        ASSERT_EQ(one, got) << type << " " << v << " " << k;
                    } else {
                        anybad = true;
                    }
                    vs.push_back(v), ks.push_back(k), want.push_back(one);
                }
            std::vector<i64> out(vs.size());
            i64 s = TemporalShifts(code, type, (i64)vs.size(), vs.data(), false, ks.data(), false,
                                   out.data());
            EXPECT_EQ(s, anybad ? MERR_FAIL : 0);
            // pairs that succeed, as a whole run
            std::vector<i64> gv, gk, gw;
            for (size_t i = 0; i < vs.size(); i++) {
                i64 o;
                if (amtime0(code, type, vs[i], ks[i], &o) == 0)
                    gv.push_back(vs[i]), gk.push_back(ks[i]), gw.push_back(o);
            }
            std::vector<i64> gout(gv.size());
            EXPECT_EQ(TemporalShifts(code, type, (i64)gv.size(), gv.data(), false, gk.data(), false,
                                     gout.data()),
                      0);
            EXPECT_EQ(merr, 0);
            EXPECT_EQ(gout, gw) << type;
        }
    }
}

// A single value beside a vector of counts, and a vector beside a single
// count.
TEST(DatetimeRuns, SingleOperandsExtend) {
    i64 date = 20160228, one = 1;
    std::vector<i64> counts = {1, 2, -59, 306, INULL}, out(5);
    EXPECT_EQ(TemporalShifts(ADD, TDATE, 5, &date, true, counts.data(), false, out.data()), 0);
    EXPECT_EQ(out, (std::vector<i64>{20160229, 20160301, 20151231, 20161230, INULL}));
    std::vector<i64> dates = {20160228, 21001230, INULL, 19000101};
    out.assign(4, 0);
    EXPECT_EQ(TemporalShifts(SUB, TDATE, 4, dates.data(), false, &one, true, out.data()),
              MERR_FAIL);  // 1900.01.01 - 1
    EXPECT_EQ(merr, MERR_FAIL);
    dates.pop_back();
    EXPECT_EQ(TemporalShifts(SUB, TDATE, 3, dates.data(), false, &one, true, out.data()), 0);
    EXPECT_EQ(out[0], 20160227);
    EXPECT_EQ(out[1], 21001229);
    EXPECT_EQ(out[2], INULL);
    EXPECT_EQ(TemporalShifts(ADD, TDATE, 0, dates.data(), false, &one, true, out.data()), 0);
}

TEST(DatetimeRuns, DifferencesAreThoseOfOnePair) {
    std::mt19937_64 r(73);
    for (i64 type : {TMONTH, TDATE, TMINUTE, TSECOND, TTIME, TDATETIME}) {
        std::vector<i64> vals = values_of(type == TDATETIME ? TDATE : type, r);
        for (i64 a : vals)
            for (i64 b : vals) {
                i64 one = 12345, got = 12345;
                i64 s1 = amtime1(type, a, b, &one);
                ASSERT_EQ(s1, TemporalDiffs(type, 1, &a, true, &b, true, &got))
                    << type << " " << a << " " << b;
                if (s1 == 0) {
                    ASSERT_EQ(one, got) << type << " " << a << " " << b;
                }
            }
        std::vector<i64> out(vals.size());
        i64 first = vals[vals.size() - 1];
        i64 s = TemporalDiffs(type, (i64)vals.size(), vals.data(), false, &first, true, out.data());
        for (size_t i = 0; i < vals.size(); i++) {
            i64 one;
            if (amtime1(type, vals[i], first, &one) == 0 && s == 0) {
                EXPECT_EQ(out[i], one);
            }
        }
    }
}

// Datetimes: valid instants at the edges of days and of the calendar, and
// doubles that are none (negative, fractional, beyond the last day,
// infinite, NaN).
std::vector<double> instants(std::mt19937_64& r) {
    std::vector<double> v = {NAN,
                             INFINITY,
                             -INFINITY,
                             0,
                             -1,
                             19000101 * DAY,
                             19000101 * DAY - 1,
                             21001231 * DAY + 86399999,
                             21001231 * DAY + 86400000,
                             21001232 * DAY,
                             20000229 * DAY + 12345,
                             20000230 * DAY,
                             20150810 * DAY + 0.5,
                             20151231 * DAY + 86399999.75,
                             1e300,
                             -1e300,
                             9.3e18};
    for (int i = 0; i < 40; i++)
        v.push_back((double)DayTable().date[1 + r() % LASTDAY] * DAY + (double)(r() % 86400000));
    return v;
}

bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b); }

TEST(DatetimeRuns, InstantsAreThoseOfOnePair) {
    std::mt19937_64 r(74);
    std::vector<double> vals = instants(r);
    std::vector<i64> counts = counts_of(r);
    for (i64 code : {ADD, SUB})
        for (double v : vals)
            for (i64 k : counts) {
                double one = 12345, got = 12345;
                i64 s1 = amtime0E(code, k, &one, v);
                ASSERT_EQ(s1, InstantShifts(code, 1, &v, true, &k, true, &got)) << v << " " << k;
                if (s1 == 0) {
                    ASSERT_TRUE(same(one, got)) << v << " " << k << " " << one << " " << got;
                }
            }
    for (double a : vals)
        for (double b : vals) {
            double one = 12345, got = 12345;
            i64 s1 = amtime1E(&one, a, b);
            ASSERT_EQ(s1, InstantDiffs(1, &a, true, &b, true, &got)) << a << " " << b;
            if (s1 == 0) {
                ASSERT_TRUE(same(one, got)) << a << " " << b << " " << one << " " << got;
            }
        }
    // a vector with a failing pair fails whole
    std::vector<double> out(vals.size());
    i64 one = 1;
    EXPECT_EQ(InstantShifts(ADD, (i64)vals.size(), vals.data(), false, &one, true, out.data()),
              MERR_FAIL);
}

}  // namespace
