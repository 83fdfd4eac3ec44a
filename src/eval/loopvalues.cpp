// A counting for's counter, limit and step as its checks read them: each a
// single value, and, as the loop enters, a limit of the counter's kind (the
// test compares them) and a step the counter can be stepped by (numbers by a
// number, dates and times by an integer count of their unit). The words of
// a refusal name the one at fault.
#include <string>

#include "eval/eval.h"

namespace {

constexpr const char* ROLE[] = {"counter", "limit", "step"};

bool number_type(i64 t) { return t >= TBOOL && t <= TCPLX && t != TCHAR; }

// What a value of type t is, as the words name it.
const char* type_words(i64 t) {
    switch (t) {
    case TBOOL: return "a truth value";
    case TINT: return "an integer";
    case TFLOAT: return "a float";
    case TCHAR: return "a character";
    case TCPLX: return "a complex number";
    case TSYM: return "a symbol";
    case TLIST: return "a list";
    case TMONTH: return "a month";
    case TDATE: return "a date";
    case TDATETIME: return "a datetime";
    case TMINUTE: return "a minute";
    case TSECOND: return "a second";
    case TTIME: return "a time";
    default: return "neither a number nor a date or time";
    }
}

// The counter's kind: "numbers", or a temporal type in the plural.
const char* counter_kind(i64 t) {
    switch (t) {
    case TMONTH: return "months";
    case TDATE: return "dates";
    case TDATETIME: return "datetimes";
    case TMINUTE: return "minutes";
    case TSECOND: return "seconds";
    case TTIME: return "times";
    default: return "numbers";
    }
}

// What one step of a temporal counter counts.
const char* unit_of(i64 t) {
    switch (t) {
    case TMONTH: return "months";
    case TDATE: return "days";
    case TMINUTE: return "minutes";
    case TSECOND: return "seconds";
    default: return "milliseconds";
    }
}

// A number for a counter of numbers; a value of the counter's own type for
// a temporal one.
const char* limit_words(i64 t) { return number_type(t) ? "a number" : type_words(t); }

}  // namespace

// The step first, then the limit: a counter stepped by a step that is no
// single value is none either, and the step is the one at fault.
loop_refusal CountingForShapes(const val_item* n) {
    for (i64 k = 2; k >= 0; k--) {
        if (n[k].rank < 0) return {E_LENGTH, ""};
        if (n[k].count == 1) continue;
        return {E_LENGTH, std::string("length error: a counting for's ") + ROLE[k] +
                              " must be a single value: it holds " + std::to_string(n[k].count) +
                              " items"};
    }
    return {};
}

loop_refusal CountingForKinds(const val_item* n) {
    i64 c = n[0].type, l = n[1].type, s = n[2].type;
    bool numbers = number_type(c);
    if (!numbers && !isdate(c)) return {};  // others end by their own errors
    std::string loop = std::string("a counting for of ") + counter_kind(c);
    if (numbers ? !number_type(l) : l != c)
        return {E_DOMAIN, "domain error: " + loop + " counts up to " + limit_words(c) +
                              ": its limit is " + type_words(l)};
    if (numbers) {
        if (number_type(s)) return {};
        return {E_DOMAIN,
                "domain error: " + loop + " steps by a number: its step is " + type_words(s)};
    }
    if (isinttype(s)) return {};
    // A float or a complex number added to a date or time is a type error.
    i64 code = number_type(s) ? E_TYPE : E_DOMAIN;
    return {code, std::string(code == E_TYPE ? "type error: " : "domain error: ") + loop +
                      " steps by an integer, a count of " + unit_of(c) + ": its step is " +
                      type_words(s)};
}
