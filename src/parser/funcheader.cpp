// Function headers: "f", "r<-f", "f x", "r<-f x", "a f x", "r<-a f x", with
// "(x;y;z)" for several right arguments and ";name" locals after any form.
// The header's names are entered as the function's own names, in the order
// of the text, so that the row's header mark and last-header-name words
// bracket them. Also the label pre-pass of a function's lines.
#include <cstring>
#include <string>
#include <vector>

#include "parser/parse_state.h"
#include "parser/parser.h"

namespace {

struct Header {
    const char* s;
    header_text* out;
    i64 p = 0;
    char name[NAMESIZE];

    void skip() { p = PastBlanks(s, p); }
    bool starts_name() const {
        return isletter(s[p]) || (s[p] == '[' && s[p + 1] == ']' && isletter(s[p + 2]));
    }
    // A name or system-variable name at p into `name`, blanks after it skipped.
    bool read() {
        i64 q = p;
        if (s[q] == '[' && s[q + 1] == ']') q += 2;
        if (!isletter(s[q])) return false;
        while (isnamechar(s[q])) q++;
        while (q > p && s[q - 1] == '_') q--;
        if (q - p >= NAMESIZE) return false;
        std::memcpy(name, s + p, static_cast<size_t>(q - p));
        name[q - p] = 0;
        p = q;
        skip();
        return true;
    }
    // The name just read is one of the header's own.
    void add() { out->names.emplace_back(name); }
};

// A ";" with no local's name after it.
constexpr const char* EMPTY_LOCAL =
    "the list of locals after ; is empty: each ; of a header is followed by a local's name";

i64 parse_header(const char* fname, const std::string& text, header_text* out) {
    *out = header_text{};
    Header h{text.c_str(), out, 0, {}};
    h.skip();
    if (!h.read()) return E_NAME_START;
    bool dyadic = false, right = true;
    if (std::strcmp(h.name, fname) != 0) {
        h.add();
        if (h.s[h.p] == '<') {
            if (h.s[h.p + 1] != '-') return E_ASSIGN_EXPECTED;
            out->result = true;
            h.p += 2;
            h.skip();
            if (!h.read()) return E_NAME_START;
            if (std::strcmp(h.name, fname) == 0) goto arguments;
            h.add();
        }
        if (!h.read() || std::strcmp(h.name, fname) != 0) return E_FN_NAME_EXPECTED;
        dyadic = true;
    } else {
        right = h.starts_name() || h.s[h.p] == '(';
    }
arguments:
    if (right && (h.starts_name() || h.s[h.p] == '(')) {
        out->valence = dyadic ? 2 : 1;
        if (h.s[h.p] == '(') {
            h.p++;
            h.skip();
            for (;;) {
                if (!h.read()) return E_NAME_START;
                h.add();
                out->nright++;
                if (h.s[h.p] == ')') break;
                if (h.s[h.p] != ';') return E_FN_NAME_EXPECTED;
                h.p++;
                h.skip();
            }
            h.p++;
            h.skip();
        } else {
            h.read();
            h.add();
            out->nright = 1;
        }
    } else if (dyadic) {
        return E_SYNTAX;
    }
    while (h.s[h.p]) {
        if (h.s[h.p] != ';') return E_SYNTAX;
        h.p++;
        h.skip();
        if (!h.s[h.p] || h.s[h.p] == ';') return ErrSay(E_NAME_START, EMPTY_LOCAL);
        if (!h.read()) return E_NAME_START;
        h.add();
    }
    return 0;
}

// The header's text as the reader takes it: up to len bytes, blanks at the
// end dropped.
std::string header_line(const char* header, i64 len) {
    std::string text(header, strnlen(header, static_cast<size_t>(len > 0 ? len : 0)));
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
    return text;
}

}  // namespace

bool HeaderSound(const func_entry& f, i64 names_last) {
    if (f.hdrlast >= 0 && !(f.hdrmark >= -1 && f.hdrmark < f.hdrlast && f.hdrlast <= names_last))
        return false;
    if (f.valence < 0 || f.valence > 2) return false;
    header_names h = HeaderOf(f);
    auto in_header = [&](i64 e) { return e >= h.first && e <= h.last; };
    if (f.result != -1 && !in_header(f.result)) return false;
    if (f.valence == 0) return f.nright == 0;
    if (f.valence == 2 && !in_header(h.left)) return false;
    // The right arguments are the header's names from right on; right lies
    // in the header, so last - right cannot overflow.
    return f.nright >= 1 && in_header(h.right) && f.nright - 1 <= h.last - h.right;
}

bool HeaderWordsMatch(const func_entry& f, const header_text& h) {
    i64 n = static_cast<i64>(h.names.size());
    if (f.valence != h.valence || f.nright != h.nright) return false;
    header_names w = HeaderOf(f);
    if (n == 0) return f.hdrlast == -1 && w.result == -1;
    if (f.hdrlast < 0 || f.hdrlast - f.hdrmark != n) return false;
    i64 first = f.hdrmark + 1;
    return w.result == (h.result ? first : -1) &&
           (h.valence < 2 || w.left == first + h.left_at()) &&
           (h.valence < 1 || w.right == first + h.right_at());
}

i64 HeaderText(const char* fname, const char* header, i64 len, header_text* out) {
    return parse_header(fname, header_line(header, len), out);
}

i64 FnHead(const char* fname, i64 row, const char* header, i64 len) {
    header_text h;
    i64 rc = HeaderText(fname, header, len, &h);
    row_epoch++;
    func_entry* f = &functable[row];
    // A header parsed again keeps no word of the one it replaces.
    f->valence = h.valence;
    f->nright = h.nright;
    f->result = -1;
    f->left = f->right = 0;
    f->hdrmark = lstnx;
    // The names read before a fault are entered too: a full table is told
    // before a fault in the text after the name it could not take.
    std::vector<i64> at;
    for (const std::string& n : h.names) {
        i64 e = Enter(n.c_str(), 'V');
        if (e < 0) return errchk;
        at.push_back(e);
    }
    if (rc) return rc;
    if (at.empty()) {
        f->hdrmark = f->hdrlast = -1;
        return 0;
    }
    f->hdrlast = lstnx;
    if (h.result) f->result = at[0];
    if (h.valence == 2) f->left = at[h.left_at()];
    if (h.valence >= 1) f->right = at[h.right_at()];
    return 0;
}

void FnPrepoc(zem_line* lines, i64 n) {
    zem_line* l = lines ? lines->next : nullptr;
    for (i64 i = 0; i < n && l; i++, l = l->next) {
        if (i == 0 || !l->text) continue;
        const char* s = l->text;
        i64 p = 0;
        p = PastBlanks(s, p);
        if (!CheckLabel(s, nullptr, p)) continue;
        i64 q = p;
        while (isnamechar(s[q])) q++;
        if (q - p >= NAMESIZE) continue;
        std::string name(s + p, static_cast<size_t>(q - p));
        i64 e = Enter(name.c_str(), 'L');
        if (e >= 0) nametable[e].index = i;
    }
}
