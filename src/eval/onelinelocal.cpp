// A value error in a one-line function at a name it took for a local: every
// name such a body reads becomes a local, so a global it only reads has no
// value there. The message names the local and the function.
#include <string>
#include <vector>

#include "eval/eval.h"
#include "parser/parser.h"
#include "values/fcodes.h"

namespace {

// The local of row with no value that node n reads, or -1: a name that is
// one of the header's locals, neither the result nor an argument.
i64 unset_local(i64 row, i64 n) {
    if (n < 0 || n > lstndx || parsetree[n].kind != 'V') return -1;
    const parse_node& p = parsetree[n];
    if (p.ref >= 0 && !undefined(-1, p.ref)) return -1;
    header_names h = HeaderOf(functable[row]);
    i64 e = p.name;
    if (e < h.first || e > h.last || e == h.result || e == h.left) return -1;
    if (h.right >= 0 && e >= h.right && e < h.right + h.nright) return -1;
    return e;
}

bool is_app(i64 n) { return n >= 0 && n <= lstndx && parsetree[n].kind == 'F'; }

// The operand under the each operator when node n is one ("f"k).
i64 past_each(i64 n) {
    if (!is_app(n)) return n;
    const fn_node& a = fnodetable[parsetree[n].ref];
    return a.kind == 'P' && a.code == FC_QUOTE ? a.right : n;
}

// The first local without a value that the failing node reads. A call of a
// defined function fails there only at an argument without a value, before
// its body runs (a body that ran has said what failed in it). Any other
// node: the name itself, or a name among the operands of the primitives
// under it (right ones first, as they run), a list's or an index's items
// included; a call under it has run, so its arguments had values.
i64 first_unset_local(i64 row, i64 node) {
    if (is_app(node) && fnodetable[parsetree[node].ref].kind == 'D') {
        const fn_node& a = fnodetable[parsetree[node].ref];
        i64 e = unset_local(row, past_each(a.right));
        return e >= 0 ? e : unset_local(row, a.left);
    }
    std::vector<i64> todo{node};
    while (!todo.empty()) {
        i64 n = todo.back();
        todo.pop_back();
        i64 e = unset_local(row, n);
        if (e >= 0) return e;
        if (!is_app(n) || fnodetable[parsetree[n].ref].kind == 'D') continue;
        todo.push_back(fnodetable[parsetree[n].ref].left);
        todo.push_back(fnodetable[parsetree[n].ref].right);
    }
    return -1;
}

}  // namespace

void SayOneLineLocal(i64 row, i64 node) {
    if (row < FIRSTFN || row > lstfx) return;
    const zem_func* f = functable[row].func;
    if (!f || f->word != FUNC_ONE_LINE) return;
    i64 e = first_unset_local(row, node);
    if (e < 0) return;
    FnGetFullname(e, 'N');
    std::string local = fullname;
    FnGetFullname(functable[row].gname, 'G');
    std::string words =
        "value error: " + local + ", a local of the one-line function " + fullname + ", has no value";
    ErrSay(E_VALUE, words.c_str());
}
