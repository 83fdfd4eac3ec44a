// Whether a counting for can end, from its counter (its start), limit and
// step as it enters its loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "eval/eval.h"
#include "values/operand.h"

namespace {

// SingleInto fills a zeroed val_item as a single value of the given type from a 64-bit word.
val_item Int(i64 x) {
    val_item v{};
    SingleInto(&v, TINT, 0, x);
    return v;
}

val_item Float(double x) {
    val_item v{};
    i64 w;
    // The double's bits are copied into the word, because converting it to i64 would store a
    // truncated integer in place of the float.
    std::memcpy(&w, &x, sizeof w);
    SingleInto(&v, TFLOAT, 0, w);
    return v;
}

// A minute of the day, e.g. 1380 is 23:00.
val_item Minute(i64 m) {
    val_item v{};
    SingleInto(&v, TMINUTE, 0, m);
    return v;
}

// The cause the refusal names ("" none): the words after "a counting for".
std::string Refusal(const val_item& counter, const val_item& limit, const val_item& step) {
    // A null result means the loop can end. Otherwise the message contains "a counting for"
    // followed by its cause.
    const char* words = CountingForRefusal(counter, limit, step);
    if (!words) return "";
    std::string w = words;
    // The 15 skips the 14 characters of "a counting for" and the space after them.
    return w.substr(w.find("a counting for") + 15);
}

// One case: a label for SCOPED_TRACE, the counter, limit and step, and the expected cause, or ""
// when the loop is accepted.
struct Case {
    const char* what;
    val_item counter, limit, step;
    const char* cause;
};

TEST(LoopEnds, ALoopThatCannotPassItsLimitIsRefusedAndSaysWhy) {
    const double inf = INFINITY;
    // INT64_MAX stands as the integer infinity, labelled 0w, and its negation as _0w. INULL is the
    // integer null.
    const i64 w = INT64_MAX;
    // Doubles near 1e16 are 2 apart, so a step of 1 leaves the counter unchanged and is refused,
    // while a step of 2 is accepted. Integers near 2^53 are expected to behave the same way. From
    // 9223372036854775000 only 807 remain below INT64_MAX, so one step of 1000 leaves the
    // integers. Minutes from 1380 up to 1439 are refused because only the minute after 1439 could
    // pass the limit, and it wraps to 0. From 1320 by 30, the counter passes 1380 at 1410 without
    // wrapping.
    const Case cases[] = {
        {"1 to 5", Int(1), Int(5), Int(1), ""},
        {"down", Int(5), Int(1), Int(-1), ""},
        {"a step of 0", Int(1), Int(5), Int(0), "with a step of 0 never ends"},
        {"a null start", Int(INULL), Int(5), Float(0.5), "from a null start never ends"},
        {"a null limit", Int(1), Float(NAN), Int(1), "up to a null limit never ends"},
        {"a null step", Int(1), Int(5), Float(NAN), "with a null step never ends"},
        {"0wf step", Int(1), Int(5), Float(inf), "cannot count by an infinite step"},
        {"0w step", Int(1), Int(5), Int(w), "cannot count by an infinite step"},
        {"_0w start", Int(-w), Int(5), Int(1), "cannot count from an infinite start"},
        {"_0wf start", Float(-inf), Int(5), Int(1), "cannot count from an infinite start"},
        {"0w limit", Int(1), Int(w), Int(1), "cannot count up to an infinite limit"},
        {"_0wf limit, down", Int(1), Float(-inf), Int(-1), "cannot count up to an infinite limit"},
        {"1e_300 from 1", Int(1), Int(5), Float(1e-300),
         "with a step too small to change its counter never ends"},
        {"1 from 1e16", Float(1e16), Float(1e16 + 2), Int(1),
         "with a step too small to change its counter never ends"},
        {"2 from 1e16", Float(1e16), Float(1e16 + 8), Int(2), ""},
        {"1 from 2^53 - 2, integers", Int(9007199254740990), Int(9007199254740993), Int(1),
         "with a step too small to change its counter never ends"},
        {"2 from 2^53 - 2, integers", Int(9007199254740990), Int(9007199254740996), Int(2), ""},
        {"a first step past the limit", Float(1e16 + 2), Float(1e16 + 2), Int(1), ""},
        {"a first step that stays", Float(1e16), Float(1e16), Int(1),
         "with a step too small to change its counter never ends"},
        {"1e18 from 1", Int(1), Int(3), Int(1000000000000000000), ""},
        {"started past the limit", Float(1e300), Int(0), Float(1e-300), ""},
        {"beyond the integers", Int(9223372036854775000), Int(9223372036854775800), Int(1000),
         "cannot take its counter beyond the integers"},
        {"down to the null, which is past", Int(-9223372036854775000), Int(-9223372036854775800),
         Int(-1000), ""},
        {"minutes past midnight", Minute(1380), Minute(1439), Int(1),
         "of times cannot count past midnight, where they wrap around"},
        {"minutes before it", Minute(1320), Minute(1380), Int(30), ""},
        {"minutes down past midnight", Minute(30), Minute(0), Int(-90),
         "of times cannot count past midnight, where they wrap around"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Refusal(c.counter, c.limit, c.step), c.cause);
    }
}

// Builds a single value of any type straight from its packed word, e.g. a date as 20240115.
val_item Of(i64 type, i64 word) {
    val_item v{};
    SingleInto(&v, type, 0, word);
    return v;
}

// The refusal of a counter, limit and step whose kinds do not go together,
// as the loop enters: "code words", or "" when they do.
std::string Kinds(const val_item& counter, const val_item& limit, const val_item& step) {
    // CountingForKinds reads the three operands as one array, in the order counter, limit, step.
    val_item n[3] = {counter, limit, step};
    loop_refusal r = CountingForKinds(n);
    // A refusal prints as its code then its words. In these cases 1 comes with domain errors and 7
    // with type errors.
    return r.code ? std::to_string(r.code) + " " + r.words : "";
}

TEST(LoopEnds, ALimitOrStepOfAnotherKindIsRefusedAndNamed) {
    const char* const numbers_up_to_minute =
        "1 domain error: a counting for of numbers counts up to a number: its limit is a minute";
    const std::pair<std::string, std::string> cases[] = {
        {Kinds(Int(1), Int(5), Int(1)), ""},
        {Kinds(Float(1), Int(5), Of(TBOOL, 1)), ""},
        {Kinds(Minute(540), Minute(600), Int(15)), ""},
        {Kinds(Of(TDATE, 20240115), Of(TDATE, 20240117), Of(TBOOL, 1)), ""},
        {Kinds(Of(TCHAR, 'a'), Of(TCHAR, 'c'), Int(1)), ""},  // ends by its own error
        {Kinds(Int(1), Minute(570), Int(1)), numbers_up_to_minute},
        {Kinds(Minute(540), Int(10), Int(1)),
         "1 domain error: a counting for of minutes counts up to a minute: its limit is an "
         "integer"},
        {Kinds(Of(TDATE, 20240115), Of(TMONTH, 202402), Int(1)),
         "1 domain error: a counting for of dates counts up to a date: its limit is a month"},
        {Kinds(Minute(540), Minute(600), Float(1.5)),
         "7 type error: a counting for of minutes steps by an integer, a count of minutes: its "
         "step is a float"},
        {Kinds(Of(TTIME, 0), Of(TTIME, 5), Of(TTIME, 1)),
         "1 domain error: a counting for of times steps by an integer, a count of milliseconds: "
         "its step is a time"},
        {Kinds(Int(1), Int(5), Minute(1)),
         "1 domain error: a counting for of numbers steps by a number: its step is a minute"},
        {Kinds(Int(1), Int(5), Of(TSYM, 1)),
         "1 domain error: a counting for of numbers steps by a number: its step is a symbol"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.first, c.second);
}

TEST(LoopEnds, ACounterLimitOrStepThatIsNoSingleValueIsNamed) {
    // A rank-1 integer value with a count of 2 and no elements set, for the shape check only.
    val_item one = Int(1), two{};
    two.type = TINT;
    two.rank = 1;
    two.count = 2;
    const std::pair<std::vector<val_item>, std::string> cases[] = {
        {{one, one, one}, ""},
        {{two, one, one},
         "length error: a counting for's counter must be a single value: it "
         "holds 2 items"},
        {{one, two, one},
         "length error: a counting for's limit must be a single value: it holds 2 "
         "items"},
        // A step that is no single value is named before the counter it
        // made one.
        {{two, one, two},
         "length error: a counting for's step must be a single value: it holds 2 "
         "items"},
    };
    for (const auto& c : cases) {
        loop_refusal r = CountingForShapes(c.first.data());
        EXPECT_EQ(r.words, c.second);
        // The code is E_LENGTH exactly when words are expected, and 0 when the three are single
        // values.
        EXPECT_EQ(r.code, c.second.empty() ? i64{0} : i64{E_LENGTH});
    }
}

}  // namespace
