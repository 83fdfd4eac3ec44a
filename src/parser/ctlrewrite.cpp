// Control-structure rewriting: before a function's lines are parsed, "if",
// "else", "while", "for", "case", "break" and "continue" become plain
// statements, generated labels and conditional branches, one output line
// per statement, each tagged with the input line it came from.
#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "parser/ctl_state.h"
#include "parser/parse_state.h"
#include "parser/parser.h"

Rewriter rw;
zem_line* line0 = nullptr;
i64 newln = 0;

namespace {

// The generated names come from a private generator with a fixed seed, so a
// function rewrites the same way every time and on every platform.
struct NameGen {
    i64 state = 1;
    i64 next() {
        state = state * 16807 % 2147483647;
        return state;
    }
};

// A keyword at position i of s followed, after blanks, by "(": the
// position of the "(", else npos.
size_t keyword_at(const std::string& s, size_t i, const char* word) {
    size_t n = std::strlen(word);
    if (s.compare(i, n, word) != 0) return std::string::npos;
    size_t q = i + n;
    while (q < s.size() && IsBlank(s[q])) q++;
    return q < s.size() && s[q] == '(' ? q : std::string::npos;
}

bool structure_at(const std::string& s, size_t i) {
    for (const char* w : {"if", "while", "for", "case"})
        if (keyword_at(s, i, w) != std::string::npos) return true;
    return false;
}

// "break" or "continue" as a statement of its own from position i to
// `end` (blanks around it).
bool jump_between(const std::string& s, size_t i, size_t end) {
    while (i < end && IsBlank(s[i])) i++;
    while (end > i && IsBlank(s[end - 1])) end--;
    std::string w = s.substr(i, end - i);
    return w == "break" || w == "continue";
}

// "break" or "continue" standing alone from position i: up to the end, a
// ";", a "}" or an "else".
bool jump_at(const std::string& s, size_t i) {
    while (i < s.size() && IsBlank(s[i])) i++;
    for (const char* w : {"break", "continue"}) {
        size_t n = std::strlen(w);
        if (s.compare(i, n, w) != 0) continue;
        size_t q = i + n;
        if (q < s.size() && isnamechar(s[q])) continue;
        while (q < s.size() && IsBlank(s[q])) q++;
        if (q >= s.size() || s[q] == ';' || s[q] == '}' || IsElse(s, q)) return true;
    }
    return false;
}

// A control statement from position i (blanks first): a structure, or
// "break" or "continue".
bool control_at(const std::string& s, size_t i) {
    while (i < s.size() && IsBlank(s[i])) i++;
    return structure_at(s, i) || jump_at(s, i);
}

// Extent of a plain statement: up to the first "}" or whole word "else"
// outside quoted strings, or up to a ";" outside parentheses and brackets
// that parts it from a control statement, which is rewritten on its own.
// Plain statements apart by ";" stay one line, as they were written.
size_t fid_else(const std::string& s, size_t from) {
    size_t i = from, start = from;  // start: the statement the ";" ends
    i64 depth = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '\'') {
            i64 p = static_cast<i64>(i);
            parse_new_skip(s.c_str(), &p);
            // An unclosed quote runs to the end of the line, not past it.
            i = std::min(s.size(), static_cast<size_t>(p) + 1);
            continue;
        }
        if (c == '}' || IsElse(s, i)) break;
        if (c == '[' && i + 1 < s.size() && s[i + 1] == ')') i++;  // the print form "[)"
        else if (c == '(' || c == '[') depth++;
        else if (c == ')' || c == ']') depth--;
        else if (c == ';' && depth <= 0) {
            if (jump_between(s, start, i) || control_at(s, i + 1)) break;
            start = i + 1;
        }
        i++;
    }
    return i - from;
}

std::string trimmed(const std::string& s) {
    size_t e = s.size();
    while (e > 0 && IsBlank(s[e - 1])) e--;
    return s.substr(0, e);
}

// A brace line "{name: ...}" or "{name}" inside a statement: a definition
// or a listing, which a function's body cannot hold.
bool brace_line(const std::string& stmt) {
    i64 b = csfind(stmt.c_str(), '{');
    if (b < 0) return false;
    size_t i = static_cast<size_t>(b) + 1;
    while (i < stmt.size() && IsBlank(stmt[i])) i++;
    if (i >= stmt.size() || !isletter(stmt[i])) return false;
    while (i < stmt.size() && isnamechar(stmt[i])) i++;
    while (i < stmt.size() && IsBlank(stmt[i])) i++;
    return i >= stmt.size() || stmt[i] == ':' || stmt[i] == '}';
}

constexpr const char* BRACE_IN_BODY =
    "structure error: a {name: ...} definition or a {name} listing goes at the prompt or in a "
    "script, not in a function's lines";

void plain_statement() {
    size_t n = fid_else(rw.cur, rw.pos);
    std::string stmt = rw.cur.substr(rw.pos, n);
    rw.pos += n;
    if (brace_line(stmt)) {
        ErrSay(E_STRUCTURE, BRACE_IN_BODY);
        Fault();
        return;
    }
    std::string word = trimmed(stmt);
    if (word == "break" || word == "continue") {
        if (rw.ldep.empty()) {
            Fault();
            return;
        }
        const LoopLabels& loop = rw.ldep.back();
        ParseGlue("->" + Label(word == "continue" ? loop.next : loop.out));
        return;
    }
    ParseGlue(stmt);
}

// A keyword followed, after blanks, by "(": the structure it opens.
bool keyword(const char* word) {
    size_t q = keyword_at(rw.cur, rw.pos, word);
    if (q == std::string::npos) return false;
    rw.pos = q;
    return true;
}

}  // namespace

zem_line* ParseGlue(const std::string& text) {
    rw.Mx++;
    if (!rw.linex->next) rw.linex->next = eLine_New();
    rw.linex = rw.linex->next;
    eLine_copy0(rw.linex, text.c_str());
    rw.linex->tag = rw.CLX;
    return rw.linex;
}

zem_line* ParseGlueAsking(const std::string& text, i64 ask) {
    rw.asks.resize(static_cast<size_t>(rw.Mx) + 1);
    rw.asks.back() = ask;
    return ParseGlue(text);
}

std::string Label(i64 n) { return std::string("L").append(std::to_string(n)); }

size_t LabelPrefix(const char* s) {
    if (!isletter(s[0])) return 0;
    size_t j = 1;
    while (isletter(s[j]) || isdig(s[j])) j++;
    return s[j] == ':' ? j + 1 : 0;
}

namespace {

bool own_label(const std::string& name) {
    for (const auto& l : rw.own)
        if (l == name) return true;
    return false;
}

// The labels written at the start of the function's lines, which generated
// labels must not take: a branch to one would land on the other; and the
// lines' text, whose names the loop temporaries avoid.
void collect_own(zem_line* lines, i64 n) {
    i64 k = 0;
    for (zem_line* l = lines; l && k < n; l = l->next, k++) {
        std::string text = l->text ? l->text : "";
        size_t lp = LabelPrefix(text.c_str());
        if (lp) rw.own.push_back(text.substr(0, lp - 1));
        rw.text.append(text).append("\n");
    }
}

}  // namespace

i64 NewLabel() {
    do rw.LBX++;
    while (own_label(Label(rw.LBX)));
    return rw.LBX;
}

// The next label of prefix and counter that the function's text does not
// hold already.
static std::string fresh_label(const char* prefix, i64* counter) {
    std::string l;
    do l = prefix + std::to_string(++*counter);
    while (own_label(l));
    return l;
}

std::string NewCaseLabel() { return fresh_label("CS", &rw.CSX); }

std::string NewRoundLabel() { return fresh_label("LR", &rw.LRX); }

bool Fault() {
    rw.perr = true;
    return false;
}

void SkipBlanksCur() {
    while (rw.pos < rw.cur.size() && IsBlank(rw.cur[rw.pos])) rw.pos++;
}

bool AtEnd() {
    SkipBlanksCur();
    return rw.pos >= rw.cur.size();
}

bool IsElse(const std::string& s, size_t i) {
    if (s.compare(i, 4, "else") != 0) return false;
    if (i > 0 && isnamechar(s[i - 1])) return false;
    return i + 4 >= s.size() || !isnamechar(s[i + 4]);
}

bool NextLine() {
    if (rw.CLX + 1 >= rw.TNL || !rw.linep->next) return false;
    rw.CLX++;
    rw.linep = rw.linep->next;
    std::string copy = rw.linep->text ? rw.linep->text : "";
    char* p = copy.data();
    i64 n = CleanB(&p);
    rw.cur.assign(p, static_cast<size_t>(n));
    rw.pos = 0;
    return true;
}

// Calls visit(i, c) for each parenthesis of s from position from on,
// skipping quoted texts and the "[)" print form; stops when visit says so.
template <class Visit>
static void scan_parens(const std::string& s, size_t from, Visit visit) {
    for (size_t i = from; i < s.size(); i++) {
        char c = s[i];
        if (c == '\'') {
            i64 p = static_cast<i64>(i);
            parse_new_skip(s.c_str(), &p);
            i = static_cast<size_t>(p);
        } else if (c == '[' && i + 1 < s.size() && s[i + 1] == ')') {
            i++;
        } else if ((c == '(' || c == ')') && !visit(i, c)) {
            return;
        }
    }
}

i64 ParseNxubrp(const std::string& s, size_t from) {
    i64 open = 0, close = 0;
    scan_parens(s, from, [&](size_t, char c) {
        (c == '(' ? open : close)++;
        return true;
    });
    if (close != open + 1) return -1;
    i64 depth = 1, found = -1;
    scan_parens(s, from, [&](size_t i, char c) {
        depth += c == '(' ? 1 : -1;
        if (depth == 0) found = static_cast<i64>(i);
        return depth != 0;
    });
    return found;
}

i64 ParseProcess() {
    if (rw.perr || AtEnd()) return rw.perr ? -1 : 0;
    if (keyword("if")) ParseIfStm();
    else if (keyword("while")) ParseWhileStm();
    else if (keyword("for")) ParseForStm();
    else if (keyword("case")) ParseCaseStm();
    else plain_statement();
    return rw.perr ? -1 : 0;
}

i64 ParseStatementList() {
    for (;;) {
        if (ParseProcess()) return -1;
        if (AtEnd() || rw.cur[rw.pos] == '}' || IsElse(rw.cur, rw.pos)) return 0;
        if (rw.cur[rw.pos] == ';') rw.pos++;
    }
}

i64 ParseRest() {
    if (AtEnd() || rw.cur[rw.pos] == '}' || IsElse(rw.cur, rw.pos)) return 0;
    if (rw.cur[rw.pos] == ';') rw.pos++;
    return ParseStatementList();
}

namespace {

// Where a block or a while ends just before an "else" or a "}", an empty
// line stands in the rewritten lines, which keep their numbering.
void end_mark() {
    if (!AtEnd() && (rw.cur[rw.pos] == '}' || IsElse(rw.cur, rw.pos))) ParseGlue("");
}

// A block: its statements line by line up to the "}" that closes it. The
// text after that "}" is left for what follows the structure. A "}" that
// never comes is a fault at the line of the "{" left open.
i64 block() {
    i64 opened = rw.CLX;
    rw.pos++;
    rw.parenum++;
    for (;;) {
        if (ParseStatementList()) return -1;
        // An "else" the statement before it did not take follows no "if".
        if (!AtEnd() && IsElse(rw.cur, rw.pos)) return Fault(), -1;
        if (!AtEnd()) break;
        if (!NextLine()) {
            rw.faultline = opened;
            return Fault(), -1;
        }
    }
    rw.parenum--;
    rw.pos++;
    end_mark();
    return 0;
}

}  // namespace

// A body: a block; a structure, up to its end; or else the statements to
// the end of the line (";" included) or to an "else" or a "}". It stands
// on the next line when none stands on this one.
i64 ParseStatement() {
    if (AtEnd()) {
        if (!NextLine()) return Fault(), -1;
        if (AtEnd()) return Fault(), -1;
    }
    if (rw.cur[rw.pos] == '{') return block();
    if (structure_at(rw.cur, rw.pos)) return ParseProcess();
    return ParseStatementList();
}

void ParseIfStm() {
    i64 La = NewLabel();
    i64 close = ParseNxubrp(rw.cur, rw.pos + 1);
    if (close < 0) {
        Fault();
        return;
    }
    std::string cond = rw.cur.substr(rw.pos + 1, static_cast<size_t>(close) - rw.pos - 1);
    ParseGlueAsking("->(~" + cond + ")/" + Label(La), ASK_ONE);
    rw.pos = static_cast<size_t>(close) + 1;
    if (ParseStatement()) return;
    i64 Lb = NewLabel();
    zem_line* placeholder = ParseGlue("  ");
    ParseGlue(Label(La) + ":");
    if (AtEnd()) {
        if (rw.CLX >= rw.TNL - 1 || !rw.linep->next) return;
        const char* next = rw.linep->next->text ? rw.linep->next->text : "";
        while (IsBlank(*next)) next++;
        if (!IsElse(next, 0)) return;
        NextLine();
        SkipBlanksCur();
    }
    if (!IsElse(rw.cur, rw.pos)) return;
    rw.pos += 4;
    SkipBlanksCur();
    if (ParseStatement()) return;
    eLine_copy0(placeholder, ("->" + Label(Lb)).c_str());
    ParseGlue(Label(Lb) + ":");
}

// The test runs the body on a single 1 and leaves on a single 0; the branch
// asks for one truth value, so any other condition stops with a length
// error at the while line.
void ParseWhileStm() {
    i64 La = NewLabel(), Lb = NewLabel();
    i64 close = ParseNxubrp(rw.cur, rw.pos + 1);
    if (close < 0) {
        Fault();
        return;
    }
    rw.ldep.push_back({La, Lb});
    std::string cond = rw.cur.substr(rw.pos + 1, static_cast<size_t>(close) - rw.pos - 1);
    ParseGlueAsking(Label(La) + ":->(~" + cond + ")/" + Label(Lb), ASK_ONE);
    rw.pos = static_cast<size_t>(close) + 1;
    if (ParseStatement()) return;
    ParseGlue("->" + Label(La));
    ParseGlue(Label(Lb) + ":");
    rw.ldep.pop_back();
    end_mark();
}

namespace {

// One rewriting of the n lines after the head `lines`, its case entries read
// as this version reads them or, earlier_cases, as the version before did.
i64 rewrite(zem_line* lines, i64 n, std::vector<i64>* asks, std::vector<earlier_line>* earlier,
            bool earlier_cases) {
    if (!line0) line0 = eLine_New();
    NameGen gen;
    rw = Rewriter();
    rw.earlier_cases = earlier_cases;
    rw.FOX = gen.next() % 30 + 1;
    rw.CSX = gen.next() % 30 + 1;
    rw.TNL = n;
    rw.linex = line0;
    rw.linep = lines;
    if (lines) collect_own(lines->next, n);
    while (rw.CLX + 1 < rw.TNL && rw.linep->next) {
        rw.CLX++;
        rw.linep = rw.linep->next;
        rw.cur = rw.linep->text ? rw.linep->text : "";
        rw.pos = 0;
        if (rw.CLX == 0) {
            ParseGlue(rw.cur);
            continue;
        }
        size_t lp = LabelPrefix(rw.cur.c_str());
        if (lp) {
            ParseGlue(rw.cur.substr(0, lp));
            rw.pos = lp;
        }
        ParseStatementList();
        // A "}" left at the end of a line's statements closes no "{", and
        // an "else" left there follows no "if".
        if (!AtEnd() && (rw.cur[rw.pos] == '}' || IsElse(rw.cur, rw.pos))) {
            if (rw.cur[rw.pos] == '}') SayCaseAssigned(rw.cur);
            Fault();
        }
        if (rw.perr) {
            errchk = E_STRUCTURE;
            return rw.faultline >= 0 ? rw.faultline : rw.CLX;
        }
    }
    newln = rw.Mx;
    if (asks) {
        rw.asks.resize(static_cast<size_t>(newln));
        asks->swap(rw.asks);
    }
    if (earlier) earlier->swap(rw.earlier);
    return 0;
}

// The lines of the last rewriting, tag and text.
std::vector<earlier_line> written() {
    std::vector<earlier_line> lines;
    zem_line* l = line0->next;
    for (i64 i = 0; i < newln && l; i++, l = l->next)
        lines.push_back({l->tag, l->text ? l->text : ""});
    return lines;
}

}  // namespace

// The version before read the labels of a case entry otherwise: a file it
// wrote may hold a call suspended at a line of its case writing. Those of
// its lines this version does not write are handed back with the lines it
// wrote otherwise for a counting for.
i64 ZemParserNewInit(zem_line* lines, i64 n, std::vector<i64>* asks,
                     std::vector<earlier_line>* earlier) {
    if (!earlier) return rewrite(lines, n, asks, nullptr, false);
    i64 code = errchk;
    errchk = 0;
    std::vector<earlier_line> before;
    if (rewrite(lines, n, nullptr, nullptr, true) == 0 && errchk == 0) before = written();
    errchk = code;
    i64 bad = rewrite(lines, n, asks, earlier, false);
    std::set<std::pair<i64, std::string>> now;
    for (const earlier_line& m : written()) now.insert({m.tag, m.text});
    for (const earlier_line& e : before)
        if (!now.count({e.tag, e.text})) earlier->push_back(e);
    return bad;
}

i64 ParseTempCount() { return static_cast<i64>(rw.temps.size()); }

const char* ParseTempName(i64 i) {
    return i >= 0 && i < ParseTempCount() ? rw.temps[static_cast<size_t>(i)].c_str() : "";
}
