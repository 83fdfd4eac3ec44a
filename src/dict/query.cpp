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

// The names of the functions the prelude defines (its "@." headers and its
// one-line definitions), the standard functions' included.
template <class F>
void prelude_functions(F each) {
    bool inside = false;
    auto line = [&](const char* t) {
        char name[NAMESIZE];
        if (std::strncmp(t, "@.", 2) == 0) {
            inside = !inside && t[2];
            if (inside && FnGetName(t + 2, name) == 0) each(name);
        } else if (!inside && t[0] == '{' && FnShotName(t, name) == 0) {
            each(name);
        }
    };
    for (const char* const* p = prelude_lines; *p; p++) {
        if (std::strcmp(*p, FCOPY_STANDARD) != 0) line(*p);
        else
            for (const char* const* q = standard_lines; *q; q++) line(*q);
    }
}

// Whether the function table has room for the prelude's functions not yet
// defined; else the words that say how many the workspace holds and how
// many do needs, with nothing loaded.
bool prelude_room() {
    i64 all = 0, needed = 0;
    prelude_functions([&](const char* name) {
        all++;
        i64 g = FnFindName(name, 'G');
        if (!(g >= 0 && gnametable[g].kind == 'F')) needed++;
    });
    i64 held = lstfx - FIRSTFN + 1, room = FTSIZE - 1 - lstfx;
    if (needed <= room) return true;
    char words[256];
    std::snprintf(words, sizeof words,
                  "do cannot load its %lld query functions: the workspace holds %lld "
                  "functions, and %lld at most leave room for them",
                  static_cast<long long>(all), static_cast<long long>(held),
                  static_cast<long long>(FTSIZE - FIRSTFN - needed));
    ErrSay(E_PRELUDE_LOAD, words);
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
    if (!loado && !prelude_room()) {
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
            loado = false;
            std::free(call);
            return errchk = E_PRELUDE_LOAD;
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

// A name at [p, end) that is not looked up: a key of dotted access (after a
// dot), a system name (after "[]"), or a name assigned to ("a<-").
bool passed_over(const std::string& s, i64 p, i64 end) {
    bool key = p > 0 && s[p - 1] == '.';
    bool system = p >= 2 && SystemNameAt(s.c_str(), p - 2);
    size_t next = static_cast<size_t>(PastBlanks(s.c_str(), end));
    return key || system || s.compare(next, 2, "<-") == 0;
}

// The first name of the Zem text that has no value, empty when there is
// none. The text is read with the parser's readers of a comment, a quoted
// text, a number, a symbol and a name, but not parsed: parsing would make
// parse records and enter what it meets into the name, constant and symbol
// tables, for a statement that has failed already.
std::string first_unset(const std::string& text) {
    std::string s = text.substr(0, static_cast<size_t>(CleanX(text.c_str())));
    i64 code = errchk;  // a reader leaves a code for a malformed token
    std::string name;
    for (i64 p = 0, n = static_cast<i64>(s.size()); p < n && name.empty();) {
        i64 past = past_literal(s.data(), p);
        if (past > p || !IsLetter(s[p])) {
            p = std::max(past, p + 1);
            continue;
        }
        i64 end = p + NameLen(&s[p]);
        std::string found = s.substr(p, end - p);
        if (!passed_over(s, p, end) && !has_value(found)) name = found;
        p = end;
    }
    errchk = code;
    return name;
}

// A query that failed for want of a value says which: its table (the
// prelude holds the name of the table a statement reads in QUERY_TABLE),
// or a name in the columns LOAD TABLE makes (QUERY_COLUMNS).
void name_unset() {
    std::string table = local_text(QUERY_TABLE);
    if (!table.empty() && !has_value(table)) {
        std::printf("table not found: %s\n", table.c_str());
        return;
    }
    std::string name = first_unset(local_text(QUERY_COLUMNS));
    if (!name.empty()) std::printf("name not found: %s\n", name.c_str());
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
    if (code == E_VALUE) name_unset();
    if (GenStore(slot, origin, -1)) return errchk;  // constants 0 and 1 are the origins
    return errchk = code;
}
