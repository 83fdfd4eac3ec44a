// State of one control-structure rewriting; shared by the rewriter's own
// files only. One rewriting runs at a time.
#pragma once
#include <string>
#include <vector>

#include "parser/parser.h"
#include "values/linelist.h"

// The labels an open loop's "continue" and "break" branch to.
struct LoopLabels {
    i64 next;  // the loop's next round
    i64 out;   // the line after the loop
};

struct Rewriter {
    zem_line* linep = nullptr;       // node of the input line being read
    i64 TNL = 0;                     // input lines, header included
    i64 CLX = -1;                    // index of the input line being read
    std::string cur;                 // its text, the text that is scanned
    size_t pos = 0;                  // scan position in cur
    zem_line* linex = nullptr;       // last output line written
    i64 Mx = 0;                      // output lines written
    i64 LBX = -1;                    // last label number
    i64 FOX = 0;                     // counter of the for-over-vector temporaries
    i64 CSX = 0;                     // counter of the case test labels
    i64 LRX = -1;                    // counter of the labels of counting for bodies
    std::vector<LoopLabels> ldep;    // labels of the open loops
    i64 parenum = 0;                 // open "{" blocks
    bool perr = false;               // structure fault
    i64 faultline = -1;              // the input line a fault is shown at, when not CLX
    std::vector<std::string> temps;  // generated loop temporaries
    std::vector<std::string> own;    // the labels the function's lines give
    std::string text;                // the function's lines, which temporaries' names avoid
    std::vector<i64> asks;           // by output line: what its branch asks (ASK_*)
    std::vector<earlier_line> earlier;  // lines the version before wrote otherwise
    // Case entries read as the version before read them: labels cut at the
    // first colon, and no "else" after the entry on the line of the "{".
    bool earlier_cases = false;
};

extern Rewriter rw;

zem_line* ParseGlue(const std::string& text);
// A conditional branch whose condition must be what `ask` says (ASK_*).
zem_line* ParseGlueAsking(const std::string& text, i64 ask);
std::string Label(i64 n);
// The next label number whose label the function's own lines do not give.
i64 NewLabel();
// The next case test label (CS and a number) the function does not give.
std::string NewCaseLabel();
// The next label of a counting for's body, where each round begins (LR and
// a number), that the function does not give: apart from the L labels, so
// the labels of the structures after a counting for are numbered as the
// version before numbered them.
std::string NewRoundLabel();
bool Fault();
bool NextLine();
void SkipBlanksCur();
bool AtEnd();
// "else" as a whole word at position i of s.
bool IsElse(const std::string& s, size_t i);
// Position of the ")" closing the "(" just before `from`, or -1 (fault).
i64 ParseNxubrp(const std::string& s, size_t from);
// The four readers of statements (src/README.md has a table of what each
// takes): one statement, a structure to its end or plain statements.
i64 ParseProcess();
// A structure's body: a block, a structure, or the statements to the end
// of the line (on the next line when none is left on this one).
i64 ParseStatement();
// The statements from the scan position up to the end of the line, a "}"
// or an "else", each rewritten on its own.
i64 ParseStatementList();
// After a statement that ended at a ";" or at the "}" of a block: the
// statements left on the line, as ParseStatementList.
i64 ParseRest();
void ParseIfStm();
void ParseWhileStm();
void ParseForStm();
void ParseCaseStm();
i64 ParseCasFirst(const char* s, bool* nameform);
// A line that assigns a case (a one-line function's last statement, made
// its result: "z<-case (y) {...}") leaves a "}" its statement does not
// take, a fault: the words say why, the case's second entry first.
void SayCaseAssigned(const std::string& line);
