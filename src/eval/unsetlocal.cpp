// The words of a value error at a name without a value that a function
// reads: a name after "[]" that Zem has no system name for, which in any
// function is an ordinary name (a global of that name, made without a
// value, when nothing binds it); and, in a one-line function, a name its
// body reads, which is one of its locals, so a global it only reads has no
// value there, or its result z, read before it is given a value. The
// message names the name, and for a one-line local or result the function.
#include <cstring>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "parser/parser.h"
#include "values/fcodes.h"

namespace {

// What a failing node reads that has no value: an entry of the local name
// table, and whether it is a name after "[]" or a one-line function's result.
struct unset_name {
    i64 entry = -1;
    bool system = false;
    bool result = false;
};

bool reads_no_value(const parse_node& p) { return p.ref < 0 || undefined(-1, p.ref); }

// The name with no value that node n reads: a name after "[]" that is no
// system name of Zem, or, in a one-line function (one_line), one of the
// header's locals or its result, not an argument.
unset_name unset_at(i64 row, bool one_line, i64 n) {
    if (n < 0 || n > lstndx || parsetree[n].kind != 'V') return {};
    const parse_node& p = parsetree[n];
    if (p.name < 0 || !reads_no_value(p)) return {};
    FnGetFullname(p.name, 'N');
    if (std::strncmp(fullname, "[]", 2) == 0 && !SystemNameAt(fullname, 0)) return {p.name, true};
    if (!one_line) return {};
    header_names h = HeaderOf(functable[row]);
    i64 e = p.name;
    if (e == h.result) return {e, false, true};
    if (e < h.first || e > h.last || e == h.left) return {};
    if (h.right >= 0 && e >= h.right && e < h.right + h.nright) return {};
    return {e, false};
}

bool is_app(i64 n) { return n >= 0 && n <= lstndx && parsetree[n].kind == 'F'; }

// The operand under the each operator when node n is one ("f"k).
i64 past_each(i64 n) {
    if (!is_app(n)) return n;
    const fn_node& a = fnodetable[parsetree[n].ref];
    return a.kind == 'P' && a.code == FC_QUOTE ? a.right : n;
}

// The name an assignment gives a value to, which it does not read.
bool assigned_name(const fn_node& a) {
    return a.kind == 'P' && a.code == FC_ASSIGN && a.left >= 0 && a.left <= lstndx &&
           parsetree[a.left].kind == 'V';
}

// The first name without a value that the failing node reads. A call of a
// defined function fails there only at an argument without a value, before
// its body runs (a body that ran has said what failed in it). Any other
// node: the name itself, or a name among the operands of the primitives
// under it (right ones first, as they run; not the name an assignment
// gives a value to), a list's or an index's items included; a call under
// it has run, so its arguments had values.
unset_name first_unset(i64 row, bool one_line, i64 node) {
    if (is_app(node) && fnodetable[parsetree[node].ref].kind == 'D') {
        const fn_node& a = fnodetable[parsetree[node].ref];
        unset_name u = unset_at(row, one_line, past_each(a.right));
        return u.entry >= 0 ? u : unset_at(row, one_line, a.left);
    }
    std::vector<i64> todo{node};
    while (!todo.empty()) {
        i64 n = todo.back();
        todo.pop_back();
        unset_name u = unset_at(row, one_line, n);
        if (u.entry >= 0) return u;
        if (!is_app(n) || fnodetable[parsetree[n].ref].kind == 'D') continue;
        const fn_node& a = fnodetable[parsetree[n].ref];
        if (!assigned_name(a)) todo.push_back(a.left);
        todo.push_back(a.right);
    }
    return {};
}

}  // namespace

void SayUnsetLocal(i64 row, i64 node) {
    if (row < FIRSTFN || row > lstfx) return;
    const zem_func* f = functable[row].func;
    bool one_line = f && f->word == FUNC_ONE_LINE;
    unset_name u = first_unset(row, one_line, node);
    if (u.entry < 0) return;
    FnGetFullname(u.entry, 'N');
    std::string name = fullname;
    if (u.system) {
        std::string words = "value error: " + NoSystemName(name.c_str()) +
                            ": in a function it is an ordinary name, and this one has no value";
        ErrSay(E_VALUE, words.c_str());
        return;
    }
    FnGetFullname(functable[row].gname, 'G');
    std::string words = "value error: " + name + (u.result ? ", the result" : ", a local") +
                        " of the one-line function " + fullname + ", has no value";
    ErrSay(E_VALUE, words.c_str());
}
