// The query function do: a statement given as text runs through the query
// prelude, functions written in Zem and kept in the interpreter as text
// (src/dict/prelude.zsf, with the standard functions of standard.zsf), which
// the first do loads into the workspace.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dict/dict.h"
#include "dict/preludetext.h"
#include "eval/eval.h"
#include "parser/parser.h"
#include "values/linelist.h"
#include "values/operand.h"

dict_handovers dict_up{};

namespace {

// The prelude line that copies the standard functions in: the embedded
// standard text runs in its place, so no file is read.
constexpr const char* FCOPY_STANDARD = ")fcopy standard";

zem_line* push_lines(zem_line* at, const char* const* lines, i64* count, i64* longest) {
    for (; *lines; lines++) {
        at = eLine_push(at, *lines, (*count)++);
        *longest = std::max(*longest, static_cast<i64>(std::strlen(*lines)));
    }
    return at;
}

// Where a token that names nothing to look up ends when one begins at p: a
// quoted text, a number, or the symbols a backquote begins; p otherwise.
i64 past_literal(char* s, i64 p) {
    i64 n = static_cast<i64>(std::strlen(s));
    if (s[p] == '\'') {
        std::string copy(static_cast<size_t>(n - p), '\0');
        i64 advance = 0;
        return StringSub(s + p, copy.data(), &advance, true) < 0 ? n : p + advance;
    }
    if (std::isdigit(static_cast<unsigned char>(s[p])) ||
        (s[p] == '_' && std::isdigit(static_cast<unsigned char>(s[p + 1])))) {
        i64 kind = 0;
        return std::max(NumberGet(s, p, &kind, nullptr, false, 0, 0), p + 1);
    }
    if (s[p] != '`') return p;
    p = PastBlanks(s, p + 1);
    if (IsLetter(s[p])) return p + NameLen(s + p);
    if (s[p] != '\'') return p;
    const char* close = std::strchr(s + p + 1, '\'');  // a quoted symbol has no doubled quote
    return close ? close - s + 1 : n;
}

// The name that ends at end of s is assigned to ("a<-").
bool assigned_at(const std::string& s, i64 end) {
    return s.compare(static_cast<size_t>(PastBlanks(s.c_str(), end)), 2, "<-") == 0;
}

// Calls each(s, p, end) for every name of the Zem text, at [p, end) of s
// (the text up to its comment), until each returns false: the text is read
// with the parser's readers of a comment, a quoted text, a number, a symbol
// and a name, so no name inside a literal counts.
template <class F>
void each_name(const std::string& text, F each) {
    std::string s = text.substr(0, static_cast<size_t>(CleanX(text.c_str())));
    i64 code = errchk;  // a reader leaves a code for a malformed token
    for (i64 p = 0, n = static_cast<i64>(s.size()); p < n;) {
        i64 past = past_literal(s.data(), p);
        if (past > p || !IsLetter(s[p])) {
            p = std::max(past, p + 1);
            continue;
        }
        i64 end = p + NameLen(&s[p]);
        if (!each(s, p, end)) break;
        p = end;
    }
    errchk = code;
}

// Where a line of the prelude stands: the header of a "@." definition, a
// line of its body, a one-line definition, or a statement run as it loads.
enum class prelude_part { header, body, one_line, statement };

// Calls each(text, part) for every line of the prelude, the standard
// functions' included; a header without its "@.".
template <class F>
void prelude_parts(F each) {
    bool inside = false;
    auto line = [&](const char* t) {
        if (std::strncmp(t, "@.", 2) == 0) {
            inside = !inside && t[2];
            if (inside) each(t + 2, prelude_part::header);
        } else {
            each(t, inside ? prelude_part::body
                    : t[0] == '{' ? prelude_part::one_line
                                  : prelude_part::statement);
        }
    };
    for (const char* const* p = prelude_lines; *p; p++) {
        if (std::strcmp(*p, FCOPY_STANDARD) != 0) line(*p);
        else
            for (const char* const* q = standard_lines; *q; q++) line(*q);
    }
}

// What loading the prelude takes of the tables that keep what it defines.
struct prelude_needs {
    i64 functions = 0;  // the functions it defines
    i64 rows = 0;       // of them, those not defined yet
    i64 globals = 0;    // global names of those functions
    i64 variables = 0;  // names its statements use that are no global name yet
    i64 locals = 0;     // names of their headers
    i64 tails = 0;      // bytes of the long-name pool all these names take
};

// Bytes of the long-name pool a name of len characters takes.
i64 tail_bytes(size_t len) { return len > 8 ? static_cast<i64>(len) - 8 + 1 : 0; }

bool is_global(const std::string& name) { return FnFindName(name.c_str(), 'G') >= 0; }

bool is_function(const std::string& name) {
    i64 g = FnFindName(name.c_str(), 'G');
    return g >= 0 && gnametable[g].kind == 'F';
}

// The name of the function a header or one-line definition defines, empty
// when it has none.
std::string defined_name(const char* text, prelude_part part) {
    char name[NAMESIZE];
    if (part == prelude_part::header) return FnGetName(text, name) == 0 ? name : "";
    if (part == prelude_part::one_line) return FnShotName(text, name) == 0 ? name : "";
    return "";
}

// The names of a text, each once.
std::vector<std::string> names_of(const char* text) {
    std::vector<std::string> names;
    each_name(text, [&](const std::string& s, i64 p, i64 end) {
        std::string n = s.substr(static_cast<size_t>(p), static_cast<size_t>(end - p));
        if (std::find(names.begin(), names.end(), n) == names.end())
            names.push_back(n);
        return true;
    });
    return names;
}

// The names a definition's header enters, as the definition reads them: a
// "@." header's by the header reader, a one-line definition's from the
// header its body makes, the functions defined before it taken for
// functions.
std::vector<std::string> header_names_of(const char* text, prelude_part part,
                                         const std::string& name,
                                         const std::vector<std::string>& defined) {
    std::string header = text;
    if (part == prelude_part::one_line && FnShotHeader(text + 1, defined, &header)) return {};
    header_text h;
    if (HeaderText(name.c_str(), header.c_str(), static_cast<i64>(header.size()) + 1, &h))
        return {};
    return h.names;
}

// The room the prelude takes, for the workspace as it stands: functions
// and variables already defined take none; a header's names are entered
// anew (a one-line definition's found in its body, as its definition finds
// them).
prelude_needs needs_of_prelude() {
    prelude_needs need;
    std::vector<std::string> defined;
    prelude_parts([&](const char* text, prelude_part part) {
        std::string name = defined_name(text, part);
        if (name.empty()) return;
        need.functions++;
        if (!is_function(name)) need.rows++;
        if (!is_global(name)) {
            need.globals++;
            need.tails += tail_bytes(name.size());
        }
        for (const std::string& l : header_names_of(text, part, name, defined)) {
            need.locals++;
            need.tails += tail_bytes(l.size());
        }
        defined.push_back(name);
    });
    std::vector<std::string> seen;
    prelude_parts([&](const char* text, prelude_part part) {
        if (part != prelude_part::statement) return;
        for (const std::string& n : names_of(text)) {
            bool known = is_global(n) ||
                         std::find(defined.begin(), defined.end(), n) != defined.end() ||
                         std::find(seen.begin(), seen.end(), n) != seen.end();
            if (known) continue;
            seen.push_back(n);
            need.variables++;
            need.tails += tail_bytes(n.size());
        }
    });
    return need;
}

// Global entries given back with their slots, which new variables take.
i64 free_globals() {
    i64 n = 0;
    for (i64 g = SYMGN; g <= lstgx; g++)
        if (gnametable[g].kind == 0 && gnametable[g].index >= FIRSTVAR &&
            gnametable[g].index <= lstvx)
            n++;
    return n;
}

// What frees room in the tables do fills without losing work: clearing
// the suspended calls (a failed line typed at the prompt holds nothing);
// with none, the room is the workspace's own.
const char* room_frees() {
    return CallsStanding() ? ")SIC frees those the suspended calls hold"
                           : "your variables and functions hold them: )SAVE your work before a "
                             ")CLEAR frees them";
}

// Says that do has no room in table (its letter) for what it needs.
bool no_room(i64 functions, char table, i64 needed, i64 left) {
    table_words t = TableWords(table);
    char words[320];
    std::snprintf(words, sizeof words,
                  "do cannot load its %lld query functions: they need %lld more of %s, "
                  "and %lld are left; %s",
                  static_cast<long long>(functions), static_cast<long long>(needed), t.what,
                  static_cast<long long>(left), room_frees());
    ErrSay(E_PRELUDE_LOAD, words);
    return false;
}

// Whether the workspace has room for all the prelude takes: function rows,
// global names and the slots of its variables, header names and the
// long-name pool; else the words that say which table has too little room,
// with nothing loaded.
bool prelude_room() {
    prelude_needs need = needs_of_prelude();
    i64 held = lstfx - FIRSTFN + 1, room = FTSIZE - 1 - lstfx;
    if (need.rows > room) {
        char words[256];
        std::snprintf(words, sizeof words,
                      "do cannot load its %lld query functions: the workspace holds %lld "
                      "functions, and %lld at most leave room for them",
                      static_cast<long long>(need.functions), static_cast<long long>(held),
                      static_cast<long long>(FTSIZE - FIRSTFN - need.rows));
        ErrSay(E_PRELUDE_LOAD, words);
        return false;
    }
    // A new variable takes a global entry given back, with its slot, first.
    i64 fresh = std::max<i64>(0, need.variables - free_globals());
    i64 slot_cap = (lstvxend > FIRSTVAR ? lstvxend : SYSTART) - SCRATCHGAP;
    struct {
        char table;
        i64 needed, left;
    } const rooms[] = {
        {'G', need.globals + fresh, GNSIZE - 1 - lstgx},
        {'V', fresh, slot_cap - 1 - lstvx},
        {'A', need.locals, NTSIZE - 1 - lstnx},
        {'T', need.tails, TNSIZE - 1 - lsttnam},
    };
    for (const auto& r : rooms)
        if (r.needed > r.left) return no_room(need.functions, r.table, r.needed, r.left);
    return true;
}

// The names the prelude gives kind ('F' its functions, 'V' the variables
// its statements assign) that the workspace holds as the other kind, which
// loading cannot replace: a variable with a value, a function of the
// user's. Each once, in the prelude's order.
std::vector<std::string> names_held_otherwise(char kind) {
    std::vector<std::string> held;
    auto note = [&](const std::string& name) {
        i64 g = FnFindName(name.c_str(), 'G');
        if (g < 0) return;
        const name_entry& e = gnametable[g];
        bool other = kind == 'F' ? e.kind == 'V' && vtable[e.index].rank != -1
                                 : e.kind == 'F' && e.index >= FIRSTFN;
        if (other && std::find(held.begin(), held.end(), name) == held.end())
            held.push_back(name);
    };
    prelude_parts([&](const char* text, prelude_part part) {
        if (kind == 'F') {
            std::string name = defined_name(text, part);
            if (!name.empty()) note(name);
        } else if (part == prelude_part::statement) {
            each_name(text, [&](const std::string& s, i64 p, i64 end) {
                if (assigned_at(s, end))
                    note(s.substr(static_cast<size_t>(p), static_cast<size_t>(end - p)));
                return true;
            });
        }
    });
    return held;
}

// The names joined by blanks.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : " ") + n;
    return text;
}

// Whether every name the prelude defines is free for it; else the words
// that name the user's variables (or else functions) in the way and what
// frees them, with nothing loaded.
bool prelude_names_free() {
    std::vector<std::string> held = names_held_otherwise('F');
    bool variables = !held.empty();
    if (!variables) held = names_held_otherwise('V');
    if (held.empty()) return true;
    bool one = held.size() == 1;
    std::string names = joined(held);
    std::string kind = variables ? "variable" : "function";
    std::string theirs = variables ? (one ? "one of them" : "some of them")
                                   : (one ? "a variable of theirs" : "variables of theirs");
    std::string remedy = variables ? (one ? "keep its value under another name"
                                          : "keep their values under other names")
                                   : (one ? "give it another name" : "give them other names");
    char count[32];
    std::snprintf(count, sizeof count, "%lld",
                  static_cast<long long>(needs_of_prelude().functions));
    std::string words = std::string("do cannot load its ") + count + " query functions: your " +
                        kind + (one ? " " : "s ") + names + (one ? " is" : " are") +
                        " named like " + theirs + "; they load only where " + names +
                        (one ? " names" : " name") + " no " + kind + " (as after )CLEAR): " +
                        remedy;
    ErrSay(E_PRELUDE_LOAD, words.c_str());
    return false;
}

i64 empty_result(i64 res) {
    i64 dims[1] = {0};
    return errchk = NewResult(res, TINT, 1, dims, 0);
}

}  // namespace

i64 FetchFunc() {
    zem_line* list = eLine_New();
    zem_line* at = list;
    i64 count = 0, longest = 0;
    for (const char* const* p = prelude_lines; *p; p++) {
        const char* one[2] = {*p, nullptr};
        at = push_lines(at, std::strcmp(*p, FCOPY_STANDARD) == 0 ? standard_lines : one, &count,
                        &longest);
    }
    i64 code = dict_up.read_lines(list, nullptr, longest);
    eLine_free(list);
    return errchk = code;
}

namespace {

// do after its operand's checks: loads the prelude at the first use and runs
// the statement under []IO 0.
i64 run_query(i64* res, i64 rc, i64 rv, i64 temp, i64 row, i64 depth, i64* io) {
    if (GenStore(*io, 0, -1)) return errchk;  // constant 0: the prelude counts from 0
    const val_item* R = opnd(rc, rv);
    if (R->count == 0) return empty_result(*res);
    // The call text is made before the prelude loads: loading runs statements
    // of its own, and the operand may be one of this statement's temporaries.
    i64 length = 0;
    char* call = conq2(static_cast<const char*>(getptV(const_cast<val_item*>(R))), R->count,
                       &length);
    if (!loado && (!prelude_names_free() || !prelude_room())) {
        std::free(call);
        return errchk = E_PRELUDE_LOAD;
    }
    if (!loado) {
        loadb = loado = true;
        line_context within{temp, depth, io};
        dict_up.set_context(&within);
        i64 code = FetchFunc();
        dict_up.set_context(nullptr);
        loadb = false;
        if (code) {
            // A half-loaded prelude is not used: the next do loads it again.
            // Room it ran out of is named.
            loado = false;
            std::free(call);
            return errchk = OutOfRoom(code) ? code : E_PRELUDE_LOAD;
        }
    }
    errchk = 0;
    i64 r = dict_up.run_text(*res, call, length + 1, temp, row, depth, io);
    std::free(call);
    if (errchk) return errchk;
    *res = r;
    return 0;
}

// The text a local of the prelude holds, empty when it holds none.
std::string local_text(const char* local) {
    i64 at[2];
    GetNamex(local, at);
    if (at[0] < 0 || at[1]) return "";
    const val_item* v = &vtable[at[0]];
    if (v->type != TCHAR || v->rank > 1 || v->count == 0) return "";
    return std::string(static_cast<const char*>(getptV(const_cast<val_item*>(v))),
                       static_cast<size_t>(v->count));
}

// The name has a value or is a function.
bool has_value(const std::string& name) {
    i64 at[2] = {-1, 0};
    if (name.size() < NAMESIZE) GetNamex(name.c_str(), at);
    return at[0] >= 0 && (at[1] || vtable[at[0]].rank >= 0);
}

// A name at [p, end) that is not looked up: a key of dotted access (after a
// dot), a system name (after "[]"), or a name assigned to ("a<-").
bool passed_over(const std::string& s, i64 p, i64 end) {
    bool key = p > 0 && s[p - 1] == '.';
    bool system = p >= 2 && SystemNameAt(s.c_str(), p - 2);
    return key || system || assigned_at(s, end);
}

// The first name of the Zem text that has no value, empty when there is
// none. The text is read with the parser's readers of a comment, a quoted
// text, a number, a symbol and a name, but not parsed: parsing would make
// parse records and enter what it meets into the name, constant and symbol
// tables, for a statement that has failed already.
std::string first_unset(const std::string& text) {
    std::string name;
    each_name(text, [&](const std::string& s, i64 p, i64 end) {
        std::string found = s.substr(static_cast<size_t>(p), static_cast<size_t>(end - p));
        if (!passed_over(s, p, end) && !has_value(found)) name = found;
        return name.empty();
    });
    return name;
}

// A query that failed for want of a value says which: its table (the
// prelude holds the name of the table a statement reads in QUERY_TABLE),
// or a name in the columns LOAD TABLE makes or the values INSERT INTO
// inserts (QUERY_COLUMNS). False when it finds none.
bool name_unset() {
    std::string table = local_text(QUERY_TABLE);
    if (!table.empty() && !has_value(table)) {
        std::printf("table not found: %s\n", table.c_str());
        return true;
    }
    std::string name = first_unset(local_text(QUERY_COLUMNS));
    if (!name.empty()) std::printf("name not found: %s\n", name.c_str());
    return !name.empty();
}

// The innermost call of the failed statement is a function of the prelude
// (not a function of the user's that a condition called, whose failure
// shows itself).
bool failed_in_prelude() {
    si_entry top = sitable[std::min<i64>(sidx + depest, SITSIZE - 1)];
    return top.row >= 0 && DBListM(top.row);
}

// A statement that failed says why, unless the prelude said it (a message
// of its own, E_BRANCH_TEXT) or the line of the failed query will (a full
// workspace or table, the stack): its table or name without a value, else
// the part of the statement the prelude was carrying out (QUERY_STAGE) and
// the error's words.
void say_failure(i64 code) {
    if (code == E_VALUE && name_unset()) return;
    if (code == E_BRANCH_TEXT || OutOfRoom(code) || !failed_in_prelude()) return;
    std::string stage = local_text(QUERY_STAGE);
    const char* words = ErrWords(code);
    if (!stage.empty() && words) std::printf("%s: %s\n", stage.c_str(), words);
}

}  // namespace

// The statement runs under []IO 0; the caller's origin comes back when do
// returns, whether the statement ran, was refused or failed.
i64 PfDo(i64* res, i64 rc, i64 rv, i64 temp, i64 row, i64 depth, i64* io) {
    const val_item* R = opnd(rc, rv);
    if (R->rank < 0) return errchk = E_VALUE;
    if (R->type != TCHAR) return errchk = E_TYPE;
    if (R->rank > 1) return errchk = E_RANK;
    i64 slot = *io;
    i64 origin = IoOrigin(slot) == 1 ? 1 : 0;
    i64 code = run_query(res, rc, rv, temp, row, depth, io);
    if (code) say_failure(code);
    if (GenStore(slot, origin, -1)) return errchk;  // constants 0 and 1 are the origins
    return errchk = code;
}
