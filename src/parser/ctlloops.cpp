// Rewriting of "for" (numeric and over a vector) and "case".
#include <cstring>

#include "parser/ctl_state.h"
#include "parser/parse_state.h"
#include "parser/parser.h"

namespace {

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) b++;
    while (e > b && IsBlank(s[e - 1])) e--;
    return s.substr(b, e - b);
}

// The text of a structure's parentheses; false (a fault) when they do not close.
bool head(std::string* h, size_t* after) {
    i64 close = ParseNxubrp(rw.cur, rw.pos + 1);
    if (close < 0) return Fault();
    *h = rw.cur.substr(rw.pos + 1, static_cast<size_t>(close) - rw.pos - 1);
    *after = static_cast<size_t>(close) + 1;
    return true;
}

// Sign of a step written as a number literal: 1, -1, or 0 when it is an
// expression whose sign is known only at run time.
int literal_sign(const std::string& step) {
    std::string s = trim(step);
    size_t i = 0;
    int sign = 1;
    if (i < s.size() && s[i] == '_') {
        sign = -1;
        i++;
    }
    size_t digits = i;
    while (i < s.size() && (isdig(s[i]) || s[i] == '.')) i++;
    if (i == digits) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        i++;
        if (i < s.size() && s[i] == '_') i++;
        while (i < s.size() && isdig(s[i])) i++;
    }
    return i == s.size() ? sign : 0;
}

// A check of a counting for: its counter, limit and step as one list, whose
// branch (asking `ask`) stops the function unless each is one number, and
// where the loop is entered, unless the loop can end; else it goes on with
// the next line, never to its label.
zem_line* stop_unless_numbers(const std::string& prefix, const std::string& v,
                              const std::string& limit, const std::string& step, i64 label,
                              i64 ask) {
    std::string numbers = "(" + v + ";(" + limit + ");(" + step + "))";
    return ParseGlueAsking(prefix + "->(" + numbers + ")/" + Label(label), ask);
}

// The check an earlier version wrote in the place of each: a branch that
// asked for one truth value, a single 0 when each count was 1.
std::string earlier_check(const std::string& prefix, const std::string& v,
                          const std::string& limit, const std::string& step, i64 label) {
    std::string counts = "(#," + v + "),(#,(" + limit + ")),#,(" + step + ")";
    return prefix + "->((^/1=" + counts + ")/0)/" + Label(label);
}

// Whether counter v is past the limit, the test of its start: for a step
// written as a number by one comparison, else by the step's sign times the
// counter's order beside the limit (never a difference, which could wrap).
std::string past(const std::string& v, const std::string& limit, const std::string& step) {
    int sign = literal_sign(step);
    if (sign > 0) return "(" + limit + ")<" + v;
    if (sign < 0) return "(" + limit + ")>" + v;
    return "0<(*(" + step + "))*((" + limit + ")<" + v + ")-(" + limit + ")>" + v;
}

// Whether the counter, stepped by text x, is still within the limit, the
// test of each round after the first: for a step written as a number by
// one comparison, else by the counter's equality with the limit less the
// step's sign times its order beside it. Unlike "not past", it is false
// where the body has made the limit a float null, a step a null, or the
// limit of a counter counting up the integer null (below every number, so
// a counter counting down stays within it), and the loop ends.
std::string within(const std::string& x, const std::string& v, const std::string& limit,
                   const std::string& step) {
    int sign = literal_sign(step);
    if (sign > 0) return "(" + limit + ")>=" + x;
    if (sign < 0) return "(" + limit + ")<=" + x;
    return "0<((" + limit + ")=" + v + ")-(*(" + step + "))*((" + limit + ")<" + v + ")-(" +
           limit + ")>" + x;
}

// The lines the version before wrote for the counter and the test: the
// counter started a step before the start and stepped at the loop's top.
void earlier_counting(i64 line, const std::string& v, const std::string& start,
                      const std::string& limit, const std::string& step, i64 La, i64 Lb) {
    std::string next = v + "<-" + v + "+" + step;
    int sign = literal_sign(step);
    std::string test = sign > 0   ? "(" + limit + ")<" + next
                       : sign < 0 ? "(" + limit + ")>" + next
                                  : "0<(*(" + step + "))*(" + next + ")-(" + limit + ")";
    rw.earlier.push_back({line, v + "<-(" + start + ")-" + step});
    rw.earlier.push_back({line, Label(La) + ":->(~" + test + ")!." + Label(Lb)});
}

// The label each round of a counting for goes back to, on the first line
// of its body: the label that line begins with, or a label of its own put
// before it (the line as it stood is the version before's).
std::string round_label(zem_line* first) {
    std::string text = first->text ? first->text : "";
    size_t lp = LabelPrefix(text.c_str());
    if (lp) return text.substr(0, lp - 1);
    std::string label = NewRoundLabel();
    rw.earlier.push_back({first->tag, text});
    eLine_copy0(first, (label + ":" + text).c_str());
    return label;
}

// The counter takes the start itself, and the check on entering stops a
// loop that would not end; the body runs while the counter is not past
// the limit, tested first on the start, then at La, after the body, where
// the counter steps and, while within the limit, the loop goes back to its
// body's first line. The counter, the limit and the step are checked again
// at Lb on leaving the loop (after a break too). The checks and tests
// stand at the for's line.
void numeric_for(const std::string& v, const std::string& range, size_t after) {
    i64 s1 = csfind(range.c_str(), ';');
    std::string start = range.substr(0, static_cast<size_t>(s1));
    std::string rest = range.substr(static_cast<size_t>(s1) + 1);
    i64 s2 = csfind(rest.c_str(), ';');
    std::string limit = s2 < 0 ? rest : rest.substr(0, static_cast<size_t>(s2));
    std::string step = s2 < 0 ? "1" : rest.substr(static_cast<size_t>(s2) + 1);
    i64 La = NewLabel(), Lb = NewLabel();
    i64 line = rw.CLX;
    rw.ldep.push_back({La, Lb});
    ParseGlue(v + "<-(" + start + ")");
    stop_unless_numbers("", v, limit, step, Lb, ASK_ENDING);
    rw.earlier.push_back({line, earlier_check("", v, limit, step, Lb)});
    earlier_counting(line, v, start, limit, step, La, Lb);
    zem_line* test = ParseGlueAsking("->(~" + past(v, limit, step) + ")!." + Label(Lb), ASK_ONE);
    i64 before = rw.Mx;
    rw.pos = after;
    if (ParseStatement()) return;
    std::string round = rw.Mx > before ? round_label(test->next) : Label(La);
    std::string next = v + "<-" + v + "+" + step;
    std::string test_again = Label(La) + ":->(" + within(next, v, limit, step) + ")/" + round;
    ParseGlueAsking(test_again, ASK_ONE)->tag = line;
    // The earlier version's check on leaving stood at the line the body ends on.
    rw.earlier.push_back({rw.CLX, earlier_check(Label(Lb) + ":", v, limit, step, Lb)});
    stop_unless_numbers(Label(Lb) + ":", v, limit, step, Lb, ASK_NUMBERS)->tag = line;
    rw.ldep.pop_back();
}

constexpr const char* TEMP_PREFIX = "idx_";  // how every base below begins

// The name of a loop temporary: its base, a number, and a final "_". A
// user's name cannot end with "_", so it meets no name of the user's.
std::string temp_name(const char* base, i64 k) {
    return std::string(base).append(std::to_string(k)).append("_");
}

// The next number of the temporaries of a for over a vector whose names the
// function's own text does not hold: a user who wrote one (a syntax error)
// still cannot reach the loop's.
i64 temps_number() {
    for (;;) {
        i64 k = ++rw.FOX;
        bool free = true;
        for (const char* base : {"idx_v", "idx_l", "idx_i"})
            free = free && rw.text.find(temp_name(base, k)) == std::string::npos;
        if (free) return k;
    }
}

// Over a vector: its items one by one through three temporaries, which the
// function binds as its own locals. An empty vector skips the loop.
void vector_for(const std::string& v, const std::string& e, size_t after) {
    i64 k = temps_number();
    std::string vn = temp_name("idx_v", k), ln = temp_name("idx_l", k), in = temp_name("idx_i", k);
    rw.temps.push_back(vn);
    rw.temps.push_back(ln);
    rw.temps.push_back(in);
    i64 La = NewLabel(), Lc = NewLabel(), Lb = NewLabel();
    rw.ldep.push_back({Lc, Lb});
    ParseGlue("->(0=" + ln + "<-#" + vn + "<-" + e + ")/" + Label(Lb));
    ParseGlue(in + "<-0");
    ParseGlue(Label(La) + ":" + v + "<-" + vn + "[" + in + "+[]IO]");
    rw.pos = after;
    if (ParseStatement()) return;
    ParseGlue(Label(Lc) + ":->(" + ln + ">" + in + "<-" + in + "+1)/" + Label(La));
    ParseGlue(Label(Lb) + ":");
    rw.ldep.pop_back();
}

}  // namespace

bool IsLoopTempName(const char* name) {
    size_t n = std::strlen(name);
    return n > 0 && name[n - 1] == '_';
}

bool LoopTempNameOfAnyVersion(const char* name) {
    return std::strncmp(name, TEMP_PREFIX, std::strlen(TEMP_PREFIX)) == 0;
}

void ParseForStm() {
    std::string h;
    size_t after;
    if (!head(&h, &after)) return;
    i64 colon = csfind(h.c_str(), ':');
    if (colon <= 0) {
        Fault();
        return;
    }
    std::string v = h.substr(0, static_cast<size_t>(colon));
    for (char c : v)
        if (!isnamechar(c)) {
            Fault();
            return;
        }
    std::string range = h.substr(static_cast<size_t>(colon) + 1);
    if (csfind(range.c_str(), ';') >= 0) numeric_for(v, range, after);
    else vector_for(v, range, after);
}

i64 ParseCasFirst(const char* s, bool* nameform) {
    i64 i = 0;
    *nameform = false;
    if (s[0] == '\'') {
        parse_new_skip(s, &i);
        return s[i] == '\'' ? i + 1 : 0;
    }
    if (isdig(s[0]) || (s[0] == '_' && isdig(s[1]))) {
        i = s[0] == '_';
        bool dot = false, exp = false;
        for (;; i++) {
            if (isdig(s[i])) continue;
            if (s[i] == '.' && !dot && !exp) dot = true;
            else if ((s[i] == 'e' || s[i] == 'E') && !exp) exp = true;
            else break;
        }
        return i;
    }
    if (s[0] == '`' && isletter(s[1])) i = 1;
    else if (!isletter(s[0])) return 0;
    while (isnamechar(s[i])) i++;
    *nameform = true;
    return i;
}

namespace {

// A label as the parser reads a literal (LiteralEnd): a number of any kind,
// a time with its colons, a date, a null, an infinity, a text, backquoted
// symbols; or a name. Its length at s, 0 for none; nameform when blanks may
// stand between it and the entry's colon (a name, symbols).
i64 literal_label(const char* s, bool* nameform) {
    std::string text(s);  // the literal readers take a writable text
    i64 end = LiteralEnd(text.data(), 0);
    *nameform = s[0] == '`' || (end == -1 && isletter(s[0]));
    if (end == -1 && isletter(s[0])) end = NameLen(s);
    while (end > 0 && IsBlank(s[end - 1])) end--;  // a run of symbols takes the blanks after it
    return end > 0 ? end : 0;
}

// Where the colon of an entry stands in t when t opens with its labels,
// tokens that `token` reads (their length; nameform as literal_label says),
// apart by blanks or commas; -1 when it does not.
template <class Token>
i64 colon_after(const std::string& t, Token token) {
    size_t i = 0;
    for (;;) {
        bool nameform;
        i64 n = token(t.c_str() + i, &nameform);
        if (n <= 0) return -1;
        i += static_cast<size_t>(n);
        size_t j = i;
        while (j < t.size() && (t[j] == ' ' || t[j] == '\t' || t[j] == ',')) j++;
        if (j < t.size() && t[j] == ':') return nameform || j == i ? static_cast<i64>(j) : -1;
        if (j == i) return -1;
        i = j;
    }
}

// Where the colon of a case entry stands when t opens one: after labels
// read as literals, so that a time's colons are its own (09:00: is the
// label 09:00); else, as earlier versions read them, after numbers whose
// text no literal reads whole (1:2 is the label 1 and the statement 2).
// A list of several labels opens an entry on any line, as it does on the
// first. -1 when t opens no entry.
i64 entry_colon(const std::string& t) {
    i64 c = rw.earlier_cases ? -1 : colon_after(t, literal_label);
    return c >= 0 ? c : colon_after(t, ParseCasFirst);
}

bool entry_line(const std::string& t) { return entry_colon(t) >= 0; }

constexpr const char* ONE_ENTRY =
    "structure error: a case on one line takes one entry and an else: each further entry "
    "takes a line of its own";

// Whether a line of a case holds an entry after a ";" outside quotes,
// parentheses, brackets and braces: each entry takes a line of its own, so
// "1: a<-1; 2: a<-2" is refused rather than read as one entry whose second
// statement is "2: a<-2".
bool entry_after_semicolon(const std::string& t) {
    i64 braces = 0;
    for (i64 p = 0; p < static_cast<i64>(t.size()); p++) {
        char c = t[static_cast<size_t>(p)];
        if (c == '\'' || c == '(' || c == '[') parse_new_skip(t.c_str(), &p);
        else if (c == '{' || c == '}') braces += c == '{' ? 1 : -1;
        else if (c == ';' && braces == 0 && entry_line(trim(t.substr(static_cast<size_t>(p) + 1))))
            return true;
    }
    return false;
}

// A fault at a line of a case that holds a second entry after a ";".
bool second_entry() {
    ErrSay(E_STRUCTURE, ONE_ENTRY);
    return Fault();
}

struct CaseBlock {
    std::string subject, end, test;  // test: the open entry's test label
    i64 braceline;
    bool open = false;

    // An entry: its labels up to the colon at c, then its statements.
    bool entry(const std::string& text, i64 c) {
        if (c < 0) return Fault();
        if (entry_after_semicolon(text)) return second_entry();
        std::string labels = text.substr(0, static_cast<size_t>(c));
        std::string next = NewCaseLabel();
        std::string prefix = test.empty() ? "" : test + ":";
        zem_line* l = ParseGlue(prefix + "->(~" + subject + "?" + labels + ")/" + next);
        l->tag = braceline;
        test = next;
        open = true;
        rw.cur = text.substr(static_cast<size_t>(c) + 1);
        rw.pos = 0;
        return ParseStatement() == 0 && ParseRest() == 0;
    }

    // The default: the statements after an "else" that t begins with, on
    // a line of its own or after the entry on the line of the "{".
    bool default_branch(const std::string& t) {
        if (open) close_branch();
        rw.cur = t.substr(4);
        rw.pos = 0;
        return ParseStatement() == 0 && ParseRest() == 0;
    }

    void close_branch() {
        ParseGlue("->" + end);
        if (!test.empty()) ParseGlue(test + ":");
        open = false;
    }

    // At the "}" that closes the case: it is taken, so no enclosing block
    // takes it for its own.
    void finish() {
        rw.pos++;
        if (open) close_branch();
        ParseGlue(end + ":");
        ParseGlue("");
    }

    // The entries, up to a "}" that opens a line or ends an entry's line.
    // The first entry may stand on the line of the "{", its labels any
    // text before the first colon when they are not read as labels are on
    // the lines below; an "else" may follow it there.
    void run(bool first, const std::string& text) {
        if (first) {
            i64 c = entry_colon(text);
            if (!entry(text, c >= 0 ? c : csfind(text.c_str(), ':'))) return;
            bool otherwise = !rw.earlier_cases && !AtEnd() && IsElse(rw.cur, rw.pos);
            if (otherwise && !default_branch(rw.cur.substr(rw.pos))) return;
        }
        for (;;) {
            if (first && !AtEnd() && rw.cur[rw.pos] == '}') {
                finish();
                return;
            }
            first = true;
            if (!NextLine()) {
                ParseGlue(end + ":");
                ParseGlue("");
                return;
            }
            if (AtEnd()) continue;
            std::string t = rw.cur.substr(rw.pos);
            if (entry_after_semicolon(t)) {
                second_entry();
                return;
            }
            i64 c = entry_colon(t);
            if (IsElse(t, 0)) {
                if (!default_branch(t)) return;
            } else if (t[0] == '}') {
                finish();
                return;
            } else if (c >= 0) {
                if (open) ParseGlue("->" + end);
                if (!entry(t, c)) return;
            } else if (ParseStatementList()) {
                return;
            }
        }
    }
};

}  // namespace

constexpr const char* CASE_NO_VALUE =
    "structure error: a case has no value: the last statement of a one-line function is its "
    "result, so put one after the case";

void SayCaseAssigned(const std::string& line) {
    size_t k = static_cast<size_t>(NameLen(line.c_str()));
    if (k == 0 || line.compare(k, 2, "<-") != 0) return;
    for (k += 2; k < line.size() && IsBlank(line[k]);) k++;
    if (line.compare(k, 4, "case") != 0) return;
    for (k += 4; k < line.size() && IsBlank(line[k]);) k++;
    if (k >= line.size() || line[k] != '(') return;
    i64 close = ParseNxubrp(line, k + 1);
    if (close < 0) return;
    std::string rest = line.substr(static_cast<size_t>(close) + 1);
    i64 b = csfind(rest.c_str(), '{');
    if (b < 0) return;
    bool several = entry_after_semicolon(rest.substr(static_cast<size_t>(b) + 1));
    ErrSay(E_STRUCTURE, several ? ONE_ENTRY : CASE_NO_VALUE);
}

void ParseCaseStm() {
    std::string h;
    size_t after;
    if (!head(&h, &after)) return;
    CaseBlock cb;
    cb.subject = "(" + h + ")";
    cb.end = Label(NewLabel());
    cb.braceline = rw.CLX;
    std::string rest = rw.cur.substr(after);
    i64 b = csfind(rest.c_str(), '{');
    if (b < 0) {
        if (!trim(rest).empty()) {
            Fault();
            return;
        }
        if (rw.CLX >= rw.TNL - 1) return;
        NextLine();
        if (AtEnd() || rw.cur[rw.pos] != '{') {
            Fault();
            return;
        }
        cb.braceline = rw.CLX;
        rest = rw.cur.substr(rw.pos);
        b = 0;
    }
    std::string first = trim(rest.substr(static_cast<size_t>(b) + 1));
    rw.cur = first;
    rw.pos = 0;
    if (first.empty() && rw.CLX >= rw.TNL - 1) {
        Fault();
        return;
    }
    cb.run(!first.empty(), first);
}
