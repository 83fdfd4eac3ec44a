// Words an error leaves with its code (ErrSay) that no message used are gone
// by the next line, whatever its kind: no later error of that code prints
// them in place of its own message.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>

#include "eval/eval.h"
#include "func_support.h"
#include "system/system.h"
#include "system/toplevel.h"
#include "workspace_fixture.h"

namespace {

constexpr const char* STALE = "words no message used";

// The lines the next reads of input get (a function's body after "@.").
std::deque<std::string> pending;

int next_pending(char* buffer, i64 cap) {
    if (pending.empty()) return 0;
    std::snprintf(buffer, static_cast<size_t>(cap), "%s\n", pending.front().c_str());
    pending.pop_front();
    return 1;
}

// What a top-level line prints; the lines it reads come after it in input.
std::string Line(const char* text, std::deque<std::string> input = {}) {
    pending = std::move(input);
    static char buffer[LINE_SIZE];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    testing::internal::CaptureStdout();
    ProcessMainSub(buffer);
    return testing::internal::GetCapturedStdout();
}

// What a script of the one line prints.
std::string ScriptLine(const char* text) {
    zem_line* list = MakeList({text});
    testing::internal::CaptureStdout();
    GetLines(list, nullptr, LINE_SIZE);
    eLine_free(list);
    return testing::internal::GetCapturedStdout();
}

std::string Message(i64 code) {
    testing::internal::CaptureStdout();
    errmsg(code);
    return testing::internal::GetCapturedStdout();
}

std::string Plain(i64 code) { return std::string("Error: ") + errtext(code) + "\n"; }

bool Has(const std::string& out, const std::string& part) {
    return out.find(part) != std::string::npos;
}

class ErrorWords : public FreshWorkspace {
protected:
    void SetUp() override {
        FreshWorkspace::SetUp();
        SetLineSource(next_pending);
    }
    void TearDown() override {
        SetLineSource(nullptr);
        pending.clear();
        ErrForget();
    }
};

// Each kind of line, run with words left for a code it fails with (or for
// any code, when it prints no message): it prints its own message, and the
// words are gone after it.
TEST_F(ErrorWords, EveryKindOfLineForgetsThem) {
    Line("x<-1");
    struct {
        const char* kind;
        const char* line;
        std::deque<std::string> input;
        i64 code;
    } cases[] = {
        {"statement", "1 2+1 2 3", {}, E_LENGTH},
        {"command", ")nosuch", {}, E_COMMAND},
        {"definition", "@.x", {"y", "@."}, E_VAR_AS_FN},
        {"brace line", "{x", {}, E_BRACE_LINE},
        {"shown function", "{nosuch}", {}, E_DOMAIN},
        {"branch", "->", {}, E_DOMAIN},
    };
    for (auto& c : cases) {
        ErrSay(c.code, STALE);
        std::string out = Line(c.line, c.input);
        EXPECT_FALSE(Has(out, STALE)) << c.kind << ": " << out;
        if (c.code != E_DOMAIN) {
            // The line's own message: its code's text, or words of its own
            // that begin with it (an unknown command names itself).
            std::string own = Plain(c.code);
            EXPECT_TRUE(Has(out, own.substr(0, own.size() - 1))) << c.kind << ": " << out;
        }
        EXPECT_EQ(Message(c.code), Plain(c.code)) << c.kind;
    }
    ErrSay(E_LENGTH, STALE);
    std::string out = ScriptLine("1 2+1 2 3");
    EXPECT_FALSE(Has(out, STALE)) << out;
    EXPECT_TRUE(Has(out, Plain(E_LENGTH))) << out;
    EXPECT_EQ(Message(E_LENGTH), Plain(E_LENGTH));
}

// A query that fails inside its own functions prints the part of the
// statement it was carrying out with the error's words (group refuses a
// list), once, then its closing line, not the error's own line; the words
// are kept no longer than the next line.
TEST_F(ErrorWords, AFailedQueryLeavesNone) {
    const std::string words = "group >. takes a simple vector, not a list";
    for (const char* next : {"", ")nosuch", "->", "{x", "{nosuch}", "@.x"}) {
        std::string out = Line("do 'LOAD TABLE q (a<->.(1;2))'");
        EXPECT_TRUE(Has(out, "LOAD TABLE q (a<->.(1;2)): " + words + "\nerror in `do statement"))
            << out;
        EXPECT_FALSE(Has(out, "Error: " + words)) << out;
        if (!*next) {
            // Until a line begins, they are the words of that failure.
            EXPECT_EQ(Message(E_DOMAIN), "Error: " + words + "\n");
        } else {
            Line(next, {"@."});
            EXPECT_EQ(Message(E_DOMAIN), Plain(E_DOMAIN)) << next;
        }
        Line(")sic");
    }
}

}  // namespace
