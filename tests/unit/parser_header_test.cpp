// What a function row's header holds, read by its valence: a header parsed
// again starts from a fresh row's words, and the words a valence does not
// use are never read, so a row is sound whatever an older file left in them.
#include <cstring>

#include "parser_fixture.h"

namespace {

i64 Define(const char* header) {
    char text[128];
    std::snprintf(text, sizeof text, "%s", header);
    return FnLine0(text);
}

struct Case {
    const char* header;
    i64 valence, nright;
    bool result, left;
};

const Case kCases[] = {
    {"g", 0, 0, false, false},          {"g;t", 0, 0, false, false},
    {"z<-g", 0, 0, true, false},        {"g y", 1, 1, false, false},
    {"z<-g y;t", 1, 1, true, false},    {"x g y", 2, 1, false, true},
    {"z<-x g y;t;u", 2, 1, true, true}, {"z<-g (a;b;c);t", 1, 3, true, false},
    {"z<-x g (a;b)", 2, 2, true, true},
};

TEST_F(ParserTest, EveryHeaderFormAfterEveryOtherReadsOnlyItsOwnWords) {
    for (const Case& from : kCases) {
        for (const Case& to : kCases) {
            ZemInit();
            i64 row = Define(from.header);
            ASSERT_GE(row, FIRSTFN) << from.header;
            ASSERT_EQ(Define(to.header), row) << to.header;
            const func_entry& f = functable[row];
            header_names h = HeaderOf(f);
            SCOPED_TRACE(std::string(from.header) + " then " + to.header);
            EXPECT_EQ(f.valence, to.valence);
            EXPECT_EQ(h.nright, to.nright);
            EXPECT_EQ(h.result >= 0, to.result);
            EXPECT_EQ(h.left >= 0, to.left);
            EXPECT_EQ(h.right >= 0, to.valence > 0);
            // A word the valence does not use is a fresh row's.
            if (to.valence < 2) {
                EXPECT_EQ(f.left, 0);
            }
            if (to.valence < 1) {
                EXPECT_EQ(f.right, 0);
            }
            EXPECT_TRUE(HeaderSound(f, lstnx));
        }
    }
}

TEST_F(ParserTest, StaleWordsOfAnotherValenceLeaveARowSound) {
    i64 row = Define("g");
    func_entry f = functable[row];
    // An older file's niladic row: left and right words of a former header.
    f.left = 5;
    f.right = 1000;
    EXPECT_TRUE(HeaderSound(f, lstnx));
    EXPECT_EQ(HeaderOf(f).left, -1);
    EXPECT_EQ(HeaderOf(f).right, -1);
    f.result = 7;  // a result outside the header is read whatever the valence
    EXPECT_FALSE(HeaderSound(f, lstnx));
}

}  // namespace
