// Control-structure rewriting and one-line definitions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "func_support.h"
#include "parser/parser.h"
#include "system/workspace.h"
#include "values/values.h"

namespace {

using Lines = std::vector<std::string>;

// The rewritten body (header dropped), lines joined by " | "; or "fault at N".
std::string Rewrite(const Lines& body) {
    Lines all = {"f"};
    all.insert(all.end(), body.begin(), body.end());
    zem_line* in = MakeList(all);
    errchk = 0;
    i64 bad = ZemParserNewInit(in, (i64)all.size());
    eLine_free(in);
    if (bad || errchk) return "fault at " + std::to_string(bad) + " code " + std::to_string(errchk);
    std::string out;
    zem_line* l = line0->next->next;
    for (i64 i = 1; i < newln; i++, l = l->next) out += (i > 1 ? " | " : "") + std::string(l->text);
    return out;
}

struct RewriteCase {
    Lines body;
    std::string expected;
};

// The check a numeric for makes on entering and leaving its loop.
std::string Singles(const char* v, const char* limit, const char* step) {
    return std::string("->((") + v + ";(" + limit + ");(" + step + ")))/L1";
}

TEST(FuncRewrite, StructuresBecomeLabelledBranchLines) {
    const RewriteCase cases[] = {
        {{"if (x>0) y<-1", "else y<-2"}, "->(~x>0)/L0 | y<-1 | ->L1 | L0: | y<-2 | L1:"},
        {{"if (x>0) y<-1"}, "->(~x>0)/L0 | y<-1 |    | L0:"},
        {{"while (i<3) i<-i+1"}, "L0:->(~i<3)/L1 | i<-i+1 | ->L0 | L1:"},
        {{"for (i:1;10) s<-s+i"},
         "i<-(1) | " + Singles("i", "10", "1") + " | ->(~(10)<i)!.L1 | LR0:s<-s+i" +
             " | L0:->((10)>=i<-i+1)/LR0 | L1:" + Singles("i", "10", "1")},
        {{"for (i:0;ts-1) s"},
         "i<-(0) | " + Singles("i", "ts-1", "1") + " | ->(~(ts-1)<i)!.L1 | LR0:s" +
             " | L0:->((ts-1)>=i<-i+1)/LR0 | L1:" + Singles("i", "ts-1", "1")},
        {{"for (i:5;1;_1) s"},
         "i<-(5) | " + Singles("i", "1", "_1") + " | ->(~(1)>i)!.L1 | LR0:s" +
             " | L0:->((1)<=i<-i+_1)/LR0 | L1:" + Singles("i", "1", "_1")},
        // A step whose sign the text does not give: the sign times the
        // counter's order beside the limit, no difference that could wrap.
        {{"for (i:1;9;k) s"},
         "i<-(1) | " + Singles("i", "9", "k") + " | ->(~0<(*(k))*((9)<i)-(9)>i)!.L1 | LR0:s" +
             " | L0:->(0<((9)=i)-(*(k))*((9)<i)-(9)>i<-i+k)/LR0 | L1:" + Singles("i", "9", "k")},
        {{"for (T:1;3) s"},
         "T<-(1) | " + Singles("T", "3", "1") + " | ->(~(3)<T)!.L1 | LR0:s" +
             " | L0:->((3)>=T<-T+1)/LR0 | L1:" + Singles("T", "3", "1")},
        // Each round goes back to the label the body's first line has, or
        // the round's own, which a label of the function's own does not take.
        {{"for (i:1;3) {while (a) b}"},
         "i<-(1) | " + Singles("i", "3", "1") +
             " | ->(~(3)<i)!.L1 | L2:->(~a)/L3 | b | ->L2 | L3: |  | L0:->((3)>=i<-i+1)/L2 | L1:" +
             Singles("i", "3", "1")},
        {{"for (i:1;3) {}"},
         "i<-(1) | " + Singles("i", "3", "1") + " | ->(~(3)<i)!.L1 | LR0:" +
             " | L0:->((3)>=i<-i+1)/LR0 | L1:" + Singles("i", "3", "1")},
        {{"LR0: x", "for (i:1;3) s"},
         "LR0: | x | i<-(1) | " + Singles("i", "3", "1") + " | ->(~(3)<i)!.L1 | LR1:s" +
             " | L0:->((3)>=i<-i+1)/LR1 | L1:" + Singles("i", "3", "1")},
        {{"for (v:x) s<-s+v"},
         "->(0=idx_l9_<-#idx_v9_<-x)/L2 | idx_i9_<-0 | L0:v<-idx_v9_[idx_i9_+[]IO] | s<-s+v | "
         "L1:->(idx_l9_>idx_i9_<-idx_i9_+1)/L0 | L2:"},
        {{"while (a) {", "if (b) continue", "break", "}"},
         "L0:->(~a)/L1 | ->(~b)/L2 | ->L0 |    | L2: | ->L1 |  | ->L0 | L1:"},
        {{"for (v:x) {if (v) break}"},
         "->(0=idx_l9_<-#idx_v9_<-x)/L2 | idx_i9_<-0 | L0:v<-idx_v9_[idx_i9_+[]IO] | ->(~v)/L3 | "
         "->L2 |    | L3: | L1:->(idx_l9_>idx_i9_<-idx_i9_+1)/L0 | L2:"},
        {{"if (a) {b} else {c}"}, "->(~a)/L0 | b |  | ->L1 | L0: | c | L1:"},
        {{"pelse<-1;elsewhere<-2"}, "pelse<-1;elsewhere<-2"},
        {{"format<-1", "cases<-2", "iff (x)"}, "format<-1 | cases<-2 | iff (x)"},
        {{"top: x<-1", "->top"}, "top: | x<-1 | ->top"},
        {{"case (x) {", "1: a", "2 3: b", "else c", "}"},
         "->(~(x)?1)/CS21 | a | ->L0 | CS21:->(~(x)?2 3)/CS22 | b | ->L0 | CS22: | c | L0: | "},
        {{"case (x) {1: a}", "y"}, "->(~(x)?1)/CS21 | a | ->L0 | CS21: | L0: |  | y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body[0]);
        EXPECT_EQ(Rewrite(c.body), c.expected);
    }
}

// Braces close a block: what follows the "}" comes after the structure.
// Inside braces, and on a line, each statement apart by ";" is rewritten on
// its own when a control word stands on either side; plain statements stay
// one line. A body without braces runs to the end of its line, unless it is
// a structure, which ends where it ends.
TEST(FuncRewrite, StatementsAfterBlocksAndApartBySemicolons) {
    const RewriteCase cases[] = {
        {{"if (a) {b}; c"}, "->(~a)/L0 | b |    | L0: | c"},
        {{"if (a) {b} else {c}; d"}, "->(~a)/L0 | b |  | ->L1 | L0: | c | L1: | d"},
        {{"while (a) {b; break; c}"}, "L0:->(~a)/L1 | b | ->L1 | c | ->L0 | L1:"},
        {{"x<-1; if (a) y"}, "x<-1 | ->(~a)/L0 | y |    | L0:"},
        {{"if (a) b; c"}, "->(~a)/L0 | b; c |    | L0:"},
        {{"if (a) b; break"}, "fault at 1 code 26"},  // a break seen, in no loop,
        {{"for (v:x) {if (v) {continue}; s}"},
         "->(0=idx_l9_<-#idx_v9_<-x)/L2 | idx_i9_<-0 | L0:v<-idx_v9_[idx_i9_+[]IO] | ->(~v)/L3 | "
         "->L1 |    | L3: | s | L1:->(idx_l9_>idx_i9_<-idx_i9_+1)/L0 | L2:"},
        {{"case (x) {1: a}; b"}, "->(~(x)?1)/CS21 | a | ->L0 | CS21: | L0: |  | b"},
        {{"if (a) {b} else if (c) {d}; e"},
         "->(~a)/L0 | b |  | ->L1 | L0: | ->(~c)/L2 | d |    | L2: | L1: | e"},
        {{"p; q[1;2]; (r;s)"}, "p; q[1;2]; (r;s)"},
        {{"a; 'x; if (b) c'"}, "a; 'x; if (b) c'"},
        {{"z<-{h:x}"}, "fault at 1 code 26"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body[0]);
        EXPECT_EQ(Rewrite(c.body), c.expected);
    }
}

// What each rewritten line's branch asks, as the rewriting hands it back.
std::vector<i64> Asks(const Lines& body) {
    Lines all = {"f"};
    all.insert(all.end(), body.begin(), body.end());
    zem_line* in = MakeList(all);
    std::vector<i64> asks;
    ZemParserNewInit(in, (i64)all.size(), &asks);
    eLine_free(in);
    return asks;
}

// The tests of an if and a while ask for a single truth value; the other
// branches (a for over a vector's, a case's, the user's own) do not.
TEST(FuncRewrite, TheTestsOfIfAndWhileAskForOneTruthValue) {
    const i64 N = ASK_NOTHING, ONE = ASK_ONE;
    EXPECT_EQ(Asks({"if (a) b", "while (c) d", "for (e:x) f", "->(g)/0"}),
              (std::vector<i64>{N, ONE, N, N, N, ONE, N, N, N, N, N, N, N, N, N, N}));
    // A counting for's test asks the same; its checks ask for its numbers,
    // on entering the loop for numbers of a loop that ends.
    EXPECT_EQ(Asks({"for (i:1;3) e"}),
              (std::vector<i64>{N, N, ASK_ENDING, ONE, N, ONE, ASK_NUMBERS}));
    // The marks are the rewriting's own: one made since (another function's)
    // leaves them as they were handed back.
    std::vector<i64> first = Asks({"if (a) b"});
    Asks({"x", "y", "while (c) d"});
    EXPECT_EQ(first, (std::vector<i64>{N, ONE, N, N, N}));
}

// The checks of a counting for stand at the for's line, where the error
// shows, even where they follow a body of several lines.
TEST(FuncRewrite, TheChecksOfACountingForStandAtItsLine) {
    Lines all = {"f", "for (i:1;3) {", "a", "b", "}"};
    zem_line* in = MakeList(all);
    ASSERT_EQ(ZemParserNewInit(in, (i64)all.size()), 0);
    eLine_free(in);
    std::vector<i64> tags;
    zem_line* l = line0->next;
    for (i64 i = 0; i < newln; i++, l = l->next) tags.push_back(l->tag);
    // header, counter, check, first test, a, b, the block's end, the step
    // and test, the check on leaving
    EXPECT_EQ(tags, (std::vector<i64>{0, 1, 1, 1, 2, 3, 4, 1, 1}));
}

// A temporary's number skips one whose name the function's text holds.
TEST(FuncRewrite, TemporariesAvoidNamesTheTextHolds) {
    Rewrite({"for (a:x) s", "t<-idx_l9_"});
    ASSERT_EQ(ParseTempCount(), 3);
    EXPECT_STREQ(ParseTempName(0), "idx_v10_");
    EXPECT_TRUE(IsLoopTempName("idx_v10_"));
    EXPECT_FALSE(IsLoopTempName("idx_v10"));
}

TEST(FuncRewrite, EveryRewritingNamesItsTemporariesTheSameWay) {
    Lines body = {"for (a:x) s", "for (b:y) t"};
    std::string first = Rewrite(body);
    ASSERT_EQ(ParseTempCount(), 6);
    EXPECT_STREQ(ParseTempName(0), "idx_v9_");
    EXPECT_STREQ(ParseTempName(5), "idx_i10_");
    Rewrite({"x<-1"});
    EXPECT_EQ(ParseTempCount(), 0);
    EXPECT_EQ(Rewrite(body), first);
}

// A case label is read as the parser reads a literal: a time keeps its
// colons, a date, a null, an infinity and a run of symbols are labels, not
// statements of the entry before; a text the literals do not read whole
// keeps its earlier reading (1:2 is the label 1 and the statement 2).
TEST(FuncRewrite, CaseLabelsAreLiteralsOfEveryKind) {
    const RewriteCase cases[] = {
        {{"case (x) {", "09:00: a", "09:00:30.250: b", "}"},
         "->(~(x)?09:00)/CS21 | a | ->L0 | CS21:->(~(x)?09:00:30.250)/CS22 | b | ->L0 | CS22: | L0: | "},
        {{"case (x) {", "1: a", "2024.01.15: b", "0n: c", "`a`b: d", "0w _0w: e", "}"},
         "->(~(x)?1)/CS21 | a | ->L0 | CS21:->(~(x)?2024.01.15)/CS22 | b | ->L0 | "
         "CS22:->(~(x)?0n)/CS23 | c | ->L0 | CS23:->(~(x)?`a`b)/CS24 | d | ->L0 | "
         "CS24:->(~(x)?0w _0w)/CS25 | e | ->L0 | CS25: | L0: | "},
        {{"case (x) {2024.01.15T09:00:00.000: a}"},
         "->(~(x)?2024.01.15T09:00:00.000)/CS21 | a | ->L0 | CS21: | L0: | "},
        {{"case (x) {", "1:2", "'a:b',`c : d", "}"},
         "->(~(x)?1)/CS21 | 2 | ->L0 | CS21:->(~(x)?'a:b',`c )/CS22 | d | ->L0 | CS22: | L0: | "},
        // The first entry's labels, when no literal reads them, are the text
        // before its first colon.
        {{"case (x) {a+1: b}"}, "->(~(x)?a+1)/CS21 | b | ->L0 | CS21: | L0: | "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body[0]);
        EXPECT_EQ(Rewrite(c.body), c.expected);
    }
}

// An else after the entry on the line of the "{" is the case's default,
// after a ";" or not; a second entry there is refused.
TEST(FuncRewrite, AnElseFollowsTheEntryOnTheLineOfTheBrace) {
    const RewriteCase cases[] = {
        {{"case (x) {4: a; else b}", "c"}, "->(~(x)?4)/CS21 | a;  | ->L0 | CS21: | b | L0: |  | c"},
        {{"case (x) {4: a else b}"}, "->(~(x)?4)/CS21 | a  | ->L0 | CS21: | b | L0: | "},
        {{"case (x) {4: a; 5: b}"}, "fault at 1 code 26"},
        {{"case (x) {4: a; else b; 5: c}"}, "fault at 1 code 26"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body[0]);
        EXPECT_EQ(Rewrite(c.body), c.expected);
    }
}

// The lines the version before wrote for a case it read otherwise, handed
// back for the load's check of a file of that version: its lines this
// version does not write, each tagged with its input line.
TEST(FuncRewrite, TheCaseLinesTheVersionBeforeWroteAreHandedBack) {
    Lines all = {"f", "case (x) {", "09:00: a", "2024.01.15: b", "}"};
    zem_line* in = MakeList(all);
    std::vector<earlier_line> earlier;
    errchk = 0;
    EXPECT_EQ(ZemParserNewInit(in, (i64)all.size(), nullptr, &earlier), 0);
    eLine_free(in);
    std::string got;
    for (const auto& e : earlier)
        got += (got.empty() ? "" : " | ") + std::to_string(e.tag) + " " + e.text;
    EXPECT_EQ(got, "1 ->(~(x)?09)/CS21 | 2 00: a | 3 2024.01.15: b | 4 CS21:");
    EXPECT_EQ(newln, 10);  // this version's lines are the ones made last
    EXPECT_STREQ(line0->next->next->text, "->(~(x)?09:00)/CS21");
}

TEST(FuncRewrite, StructureFaultsGiveTheInputLineAndCode26) {
    const RewriteCase cases[] = {
        {{"x<-1", "break"}, "fault at 2 code 26"},
        {{"continue"}, "fault at 1 code 26"},
        {{"if (x"}, "fault at 1 code 26"},
        {{"if (x)"}, "fault at 1 code 26"},
        // a "}" that never comes: the line of the "{" left open
        {{"while (x) {", "y"}, "fault at 1 code 26"},
        {{"x<-1", "while (x) {", "if (y) {z}", "y"}, "fault at 2 code 26"},
        {{"while (x) {", "if (y) {", "z", "}", "y"}, "fault at 1 code 26"},
        {{"while (x)", "{", "y"}, "fault at 2 code 26"},
        {{"for (:1;2) s"}, "fault at 1 code 26"},
        {{"for (i 1;2) s"}, "fault at 1 code 26"},
        {{"for (i j:1;2) s"}, "fault at 1 code 26"},
        {{"case (x) y"}, "fault at 1 code 26"},
        {{"case (x)", "y"}, "fault at 2 code 26"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.back());
        EXPECT_EQ(Rewrite(c.body), c.expected);
    }
}

TEST(FuncRewrite, TaggedWithTheInputLine) {
    Rewrite({"while (i<3) {", "i<-i+1", "}"});
    std::vector<i64> tags;
    zem_line* l = line0->next;
    for (i64 i = 0; i < newln; i++, l = l->next) tags.push_back(l->tag);
    EXPECT_EQ(tags, (std::vector<i64>{0, 1, 2, 3, 3, 3}));
}

class FuncShot : public ::testing::Test {
protected:
    void SetUp() override { ZemInit(); }
    // The source lines of a one-line definition, " | " apart.
    static std::string Define(const char* text) {
        char name[NAMESIZE];
        errchk = 0;
        if (FnShotLine(text, name)) return "refused " + std::to_string(errchk);
        zem_func* f = functable[gnametable[FnFindName(name, 'G')].index].func;
        std::string out;
        zem_line* l = f->src->next;
        for (i64 i = 0; i < f->nsrc; i++, l = l->next)
            out += (i ? " | " : "") + std::string(l->text);
        return out;
    }
};

TEST_F(FuncShot, HeaderComesFromTheNamesTheBodyUses) {
    FnLine0("z<-value x");
    const std::pair<const char*, const char*> cases[] = {
        {"de_enum: if (21=:x) z<-value x else z<-x}",
         "z<-de_enum x | if (21=:x) z<-value x else z<-x"},
        {"addwth: z<-y+x}", "z<-y addwth x | z<-y+x"},
        {"f: a<-x+1;a*2}", "z<-f x;a | a<-x+1 | z<-a*2"},
        {"g: []IO<-0;!x}", "z<-g x;[]IO | []IO<-0 | z<-!x"},
        {"h: b<-(1;2);x[1;2]}", "z<-h x;b | b<-(1;2) | z<-x[1;2]"},
        {"k: 'a;b';`c;y}", "z<-k y | 'a;b' | `c | z<-y"},
        {"n: []<-1;}", "n | []<-1"},
        {"e: x*1e3+2j1}", "z<-e x | z<-x*1e3+2j1"},
        {"u: (x}", "refused 21"},  // unpaired parentheses
        {"w: x)}", "refused 21"},
        {"v: x+1", "refused 1"},
        {"nocolon x}", "refused 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(Define(c.first), c.second);
    }
}

TEST_F(FuncShot, AVariableWithAValueRefusesToBecomeAFunction) {
    i64 g = Enter("taken", 'G');
    vtable[gnametable[g].index].rank = 0;
    EXPECT_EQ(Define("taken: x}"), "refused 10");  // a variable cannot be a function
    Enter("fresh", 'G');  // never given a value
    EXPECT_EQ(Define("fresh: x}"), "z<-fresh x | z<-x");
}

TEST(FuncWords, NamesAndKeywords) {
    i64 pos = 0;
    EXPECT_EQ(FGetName("abc  d", &pos), 3);
    EXPECT_EQ(pos, 5);
    EXPECT_STREQ(namez, "abc");
    pos = 0;
    EXPECT_EQ(FGetName("abc_", &pos), 3);
    EXPECT_EQ(pos, 3);
    pos = 0;
    EXPECT_EQ(FGetName("+x", &pos), 0);
    EXPECT_EQ(pos, 0);
    for (const char* w : {"case", "else", "for", "if", "while"}) EXPECT_EQ(isRvWord(w), 1) << w;
    for (const char* w : {"", "iff", "elsewhere", "For"}) EXPECT_EQ(isRvWord(w), 0) << w;
    EXPECT_EQ(ParseIsLabel("  top:"), 1);
    EXPECT_EQ(ParseIsLabel(""), 1);
    EXPECT_EQ(ParseIsLabel("top: x"), 0);
}

}  // namespace
