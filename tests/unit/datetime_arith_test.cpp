// Temporal arithmetic: counts added and taken, differences, and merr.
#include <gtest/gtest.h>

#include "datetime/datetime.h"

#include <cmath>

namespace {

// The operation codes given as the first argument of amtime0 and amtime0E; each case below adds or
// takes its count by one of them.
constexpr i64 ADD = 45, SUB = 47;
// A case marked FAIL must return 3, set merr to 3 and leave its output at the sentinel; -999 is
// not a valid month, date or time of day in these tables.
constexpr i64 FAIL = -999;  // expected when the call must fail
// Milliseconds in a day. A datetime here is the packed date times DAY plus milliseconds into that
// day, so 20150810 * DAY + 23 * 3600000.0 is 23:00 on 2015.08.10.
constexpr double DAY = 86400000.0;

// One amtime0 case: operation code, type, value packed in that type (yyyymm, yyyymmdd, or minutes,
// seconds or milliseconds since midnight), count, and the expected packed result or FAIL.
struct Shift {
    i64 code;
    i64 type;
    i64 value;
    i64 n;
    i64 result;
};

TEST(DatetimeArith, CountAddedOrTaken) {
    // Months carry into the year, so 201512 + 1 gives 201601. Dates stay within
    // 19000101..21001231, and 1900 is not a leap year: 100 years from 1900.01.01 hold 24 leap days
    // (1904 to 1996), so adding 36524 days lands on 2000.01.01. INT64_MIN is the null, and a null
    // value or count gives it. Times of day wrap: adding INT64_MAX milliseconds to 1000 is
    // expected to give (1000 + INT64_MAX % 86400000) % 86400000 rather than fail.
    const Shift cases[] = {
        // months
        {ADD, TMONTH, 201512, 1, 201601},
        {ADD, TMONTH, 201501, 11, 201512},
        {SUB, TMONTH, 201601, 1, 201512},
        {SUB, TMONTH, 201508, 24, 201308},
        {ADD, TMONTH, 201508, -8, 201412},
        {SUB, TMONTH, 190001, 1, FAIL},
        {ADD, TMONTH, 210012, 1, FAIL},
        {ADD, TMONTH, 201508, INT64_MAX, FAIL},
        // dates across months, leap days and years
        {ADD, TDATE, 20150131, 1, 20150201},
        {ADD, TDATE, 20160228, 1, 20160229},
        {ADD, TDATE, 20150228, 1, 20150301},
        {SUB, TDATE, 20150301, 1, 20150228},
        {ADD, TDATE, 20151231, 1, 20160101},
        {SUB, TDATE, 20000101, 1, 19991231},
        {ADD, TDATE, 19000101, 36524, 20000101},
        {ADD, TDATE, 19000101, 36523, 19991231},
        {ADD, TDATE, 20150810, 0, 20150810},
        {ADD, TDATE, 21001231, 1, FAIL},
        {SUB, TDATE, 19000101, 1, FAIL},
        {ADD, TDATE, 20150810, INT64_MAX, FAIL},
        {ADD, TDATE, 0, 1, FAIL},  // the fill date is no date
        {ADD, TDATE, 20150810, INT64_MIN + 1, FAIL},
        {SUB, TDATE, 20150810, INT64_MIN + 1, FAIL},
        // a null value or a null count gives the null
        {SUB, TMONTH, 201508, INT64_MIN, INT64_MIN},
        {ADD, TMONTH, INT64_MIN, 1, INT64_MIN},
        {ADD, TDATE, 20150810, INT64_MIN, INT64_MIN},
        {SUB, TDATE, 20150810, INT64_MIN, INT64_MIN},
        {ADD, TDATE, INT64_MIN, 1, INT64_MIN},
        {SUB, TDATE, INT64_MIN, INT64_MIN, INT64_MIN},
        {SUB, TMINUTE, 600, INT64_MIN, INT64_MIN},
        {ADD, TSECOND, INT64_MIN, 5, INT64_MIN},
        {SUB, TTIME, INT64_MIN, 5, INT64_MIN},
        // times of day wrap within one day
        {ADD, TMINUTE, 23 * 60 + 59, 2, 1},
        {SUB, TMINUTE, 0, 1, 1439},
        {ADD, TMINUTE, 0, 1440 * 5 + 3, 3},
        {ADD, TSECOND, 86399, 1, 0},
        {SUB, TSECOND, 10, 11, 86399},
        {SUB, TTIME, 0, 1, 86399999},
        {ADD, TTIME, 86399999, 1, 0},
        {ADD, TTIME, 1000, INT64_MAX, (1000 + INT64_MAX % 86400000) % 86400000},
        // other types
        {ADD, TDATETIME, 0, 1, FAIL},
        {ADD, TINT, 5, 1, FAIL},
    };
    // out and merr start at sentinels, 12345 and 77. A failing call must leave out alone, and a
    // successful call must reset merr to 0, not just avoid setting it.
    for (const Shift& c : cases) {
        i64 out = 12345;
        merr = 77;
        i64 rc = amtime0(c.code, c.type, c.value, c.n, &out);
        if (c.result == FAIL) {
            EXPECT_EQ(rc, 3) << c.type << " " << c.value << " " << c.n;
            EXPECT_EQ(merr, 3);
            EXPECT_EQ(out, 12345) << "result written on failure";
        } else {
            EXPECT_EQ(rc, 0) << c.type << " " << c.value << " " << c.n;
            EXPECT_EQ(merr, 0);
            EXPECT_EQ(out, c.result) << c.type << " " << c.value << " " << c.n;
        }
    }
}

// One amtime0E case: code, datetime as a double, count in milliseconds, and the expected datetime.
struct ShiftE {
    i64 code;
    double value;
    i64 n;
    double result;  // NAN: must fail
};

TEST(DatetimeArith, DatetimeMovedByMilliseconds) {
    // Adding 2 hours to 23:00 on 2015.08.10 gives 01:00 on the next day. Adding two days and 7 ms
    // to 2016.02.28 crosses the leap day and gives 2016.03.01 + 7. An infinite value fails, unlike
    // the NaN null.
    const ShiftE cases[] = {
        {ADD, 20150810 * DAY + 23 * 3600000.0, 7200000, 20150811 * DAY + 3600000},
        {SUB, 20150810 * DAY + 1800000, 3600000, 20150809 * DAY + 23 * 3600000.0 + 1800000},
        {SUB, 20150810 * DAY + 5, 86400000, 20150809 * DAY + 5},
        {ADD, 20151231 * DAY + 86399999, 1, 20160101 * DAY},
        {SUB, 20160101 * DAY, 1, 20151231 * DAY + 86399999},
        {ADD, 20160228 * DAY, 86400000LL * 2 + 7, 20160301 * DAY + 7},
        {ADD, 20150810 * DAY, -86400000LL * 3 - 1, 20150806 * DAY + 86399999},
        {ADD, 21001231 * DAY + 86399999, 1, NAN},
        {SUB, 19000101 * DAY, 1, NAN},
        {ADD, 20150810 * DAY, INT64_MAX, NAN},
        {SUB, 20150810 * DAY, INT64_MIN + 1, NAN},
        {ADD, INFINITY, 1, NAN},
    };
    for (const ShiftE& c : cases) {
        double out = 12345;
        merr = 77;
        // amtime0E takes the count before the output pointer and the datetime last, unlike
        // amtime0.
        i64 rc = amtime0E(c.code, c.n, &out, c.value);
        if (std::isnan(c.result)) {
            EXPECT_EQ(rc, 3) << c.value << " " << c.n;
            EXPECT_EQ(merr, 3);
            EXPECT_EQ(out, 12345);
        } else {
            EXPECT_EQ(rc, 0) << c.value << " " << c.n;
            EXPECT_EQ(merr, 0);
            EXPECT_EQ(out, c.result) << c.value << " " << c.n;
        }
    }
}

// A null datetime, or a null count, gives the null datetime.
TEST(DatetimeArith, DatetimeNullsGiveTheNull) {
    // NaN is the null datetime and INT64_MIN the null count. Either one gives status 0 and a NaN
    // result.
    const struct {
        i64 code;
        double value;
        i64 n;
    } cases[] = {{ADD, NAN, 1},
                 {SUB, NAN, 1},
                 {SUB, 20150810 * DAY, INT64_MIN},
                 {ADD, 20150810 * DAY, INT64_MIN},
                 {ADD, NAN, INT64_MIN}};
    for (auto c : cases) {
        double out = 12345;
        merr = 77;
        EXPECT_EQ(amtime0E(c.code, c.n, &out, c.value), 0) << c.value << " " << c.n;
        EXPECT_EQ(merr, 0);
        EXPECT_TRUE(std::isnan(out)) << c.value << " " << c.n;
    }
}

// Moving forth and back by the same count returns to the start.
TEST(DatetimeArith, DatetimeShiftsAreReversible) {
    // 12345678 ms is 03:25:45.678. The counts straddle one day by a millisecond each way, and the
    // large ones move several years back or forward.
    const double start = 20150810 * DAY + 12345678;
    for (i64 n : {(i64)1, (i64)86399999, (i64)86400000, (i64)86400001, (i64)-123456789012,
                  (i64)987654321098}) {
        double there, back;
        ASSERT_EQ(amtime0E(ADD, n, &there, start), 0) << n;
        ASSERT_EQ(amtime0E(SUB, n, &back, there), 0) << n;
        EXPECT_EQ(back, start) << n;
        double diff;
        // amtime1E writes a minus b into its first argument, so the datetime reached minus the
        // start gives n back.
        amtime1E(&diff, there, start);
        EXPECT_EQ(diff, (double)n) << n;
    }
}

// One amtime1 case: type, two packed values, and a minus b in the type's unit (months, days,
// minutes, seconds or milliseconds).
struct Diff {
    i64 type;
    i64 a, b;
    i64 result;
};

TEST(DatetimeArith, Differences) {
    // From 190001 to 210012 is 201 years less one month, which is 2411 months. 2000 is a leap year
    // and 2100 is not, so February holds 29 and 28 days. A null on either side gives the null.
    const Diff cases[] = {
        {TMONTH, 201508, 201409, 11},
        {TMONTH, 201409, 201508, -11},
        {TMONTH, 210012, 190001, 201 * 12 - 1},
        {TDATE, 20150301, 20150201, 28},
        {TDATE, 20160301, 20160201, 29},
        {TDATE, 20000301, 20000201, 29},
        {TDATE, 21000301, 21000201, 28},
        {TDATE, 20160101, 20151231, 1},
        {TDATE, 19000101, 21001231, -73413},
        {TMINUTE, 600, 599, 1},
        {TSECOND, 36000, 35970, 30},
        {TTIME, 0, 86399999, -86399999},
        {TDATE, INT64_MIN, 20150201, INT64_MIN},
        {TDATE, 20150301, INT64_MIN, INT64_MIN},
        {TMONTH, INT64_MIN, INT64_MIN, INT64_MIN},
        {TMINUTE, 600, INT64_MIN, INT64_MIN},
    };
    for (const Diff& c : cases) {
        i64 out = 12345;
        merr = 77;
        EXPECT_EQ(amtime1(c.type, c.a, c.b, &out), 0);
        EXPECT_EQ(merr, 0);
        EXPECT_EQ(out, c.result) << c.type << " " << c.a << " " << c.b;
    }
    // amtime1 refuses datetimes and plain integers with 3 and leaves out unwritten.
    i64 out = 12345;
    EXPECT_EQ(amtime1(TDATETIME, 1, 2, &out), 3);
    EXPECT_EQ(merr, 3);
    EXPECT_EQ(amtime1(TINT, 1, 2, &out), 3);
    EXPECT_EQ(out, 12345);
}

TEST(DatetimeArith, DatetimeDifferences) {
    const struct {
        double a, b, result;
    } cases[] = {
        {20150811 * DAY + 3600000, 20150810 * DAY + 23 * 3600000.0, 7200000},
        {20150810 * DAY + 23 * 3600000.0, 20150811 * DAY + 3600000, -7200000},
        {20160301 * DAY, 20160228 * DAY, 2 * DAY},
        {20150810 * DAY + 7, 20150810 * DAY + 7, 0},
        {21001231 * DAY + 86399999, 19000101 * DAY, 73413 * DAY + 86399999},
    };
    for (auto c : cases) {
        double out = 12345;
        merr = 77;
        EXPECT_EQ(amtime1E(&out, c.a, c.b), 0);
        EXPECT_EQ(merr, 0);
        EXPECT_EQ(out, c.result) << c.a << " " << c.b;
    }
    // An infinity is no instant: the difference fails; a null's is the null.
    double out = 12345;
    EXPECT_EQ(amtime1E(&out, INFINITY, 20150810 * DAY), 3);
    EXPECT_EQ(out, 12345);
    // Each turn puts the NaN on one side, with the valid instant on the other.
    for (double a : {(double)NAN, 20150810 * DAY}) {
        out = 12345;
        EXPECT_EQ(amtime1E(&out, a, std::isnan(a) ? 20150810 * DAY : NAN), 0);
        EXPECT_EQ(merr, 0);
        EXPECT_TRUE(std::isnan(out));
    }
}

// merr always tells the last call, whatever came before.
TEST(DatetimeArith, StatusIsOverwritten) {
    i64 out;
    // The first call fails past 2100.12.31 and the second succeeds, so merr must go from 3 back to
    // 0 without being reset between calls.
    amtime0(ADD, TDATE, 21001231, 1, &out);
    EXPECT_EQ(merr, 3);
    amtime0(ADD, TDATE, 20150810, 1, &out);
    EXPECT_EQ(merr, 0);
    double d;
    amtime0E(ADD, 1, &d, 21001231 * DAY + 86399999);
    EXPECT_EQ(merr, 3);
    amtime1E(&d, 20150810 * DAY + 1, 20150810 * DAY);
    EXPECT_EQ(merr, 0);
}

}  // namespace
