// Branch statements "->...": the branch record, its labels, and the tree of
// the condition or computed target.
#include <cctype>
#include <cstring>
#include <string>

#include "parser/parse_state.h"
#include "parser/parser.h"
#include "values/fcodes.h"

// The end of a branch statement: the text's end, the terminator or "//".
bool Stmt::BranchEnd() {
    // Skipping blanks moves cursor, so callers that test BranchEnd read the next symbol at its
    // first non-blank character.
    SkipBlanks();
    char c = At(cursor);
    return c == 0 || c == term || (c == '/' && At(cursor + 1) == '/');
}

// 0 at the end of the statement, else E_BRANCH_FORMAT at the text left over.
i64 Stmt::ExpectEnd() {
    if (BranchEnd()) return 0;
    // curx marks where the error is shown, which is the first character left over.
    curx = cursor;
    return E_BRANCH_FORMAT;
}

// The line of a label of the function being parsed, -1 when the name is none.
i64 Stmt::LabelLine(const char* name) {
    // With no function row, no name can be a label, so every name answers -1.
    if (row < 0) return -1;
    // Only an entry of kind 'L' counts; a name of another kind with the same spelling answers -1.
    i64 e = FnFindName1(name, row);
    return e >= 0 && nametable[e].kind == 'L' ? nametable[e].index : -1;
}

// A branch to a line number written in digits, which no branch takes: the
// code's message says so.
static i64 digits_target(i64 code) {
    std::string words = errtext(code);
    words +=
        ": a branch goes to a label, to 0 or to a computed value (->n, n a variable), "
        "never to a line number written in digits";
    return ErrSay(code, words.c_str());
}

// Label names or "0", separated by ",".
i64 Stmt::Labels(std::vector<i64>& labels) {
    for (;;) {
        curx = cursor;
        char c = At(cursor);
        // A "0" not followed by a name character is the zero target; "0a" or "01" falls through to
        // the digit case below.
        if (c == '0' && !isnamechar(At(cursor + 1))) {
            labels.push_back(0);
            cursor++;
        } else if (isletter(c)) {
            if (Name(text)) return errchk;
            i64 l = LabelLine(namez);
            if (l < 0) return E_BRANCH_FORMAT;
            labels.push_back(l);
        } else {
            // Any other digit gets the longer message that a branch takes no line numbers; any
            // other character gets the plain format error.
            return isdigit((unsigned char)c) ? digits_target(E_BRANCH_FORMAT) : E_BRANCH_FORMAT;
        }
        SkipBlanks();
        // The list ends at the first character other than ",", and the caller checks what that
        // character is.
        if (At(cursor) != ',') return 0;
        cursor++;
        SkipBlanks();
    }
}

// First label to the target (to next with "!."), the rest to overflow.
i64 Stmt::StoreLabels(i64 b, const std::vector<i64>& labels, bool bang) {
    br_entry* r = &brtable[b];
    // Without "!." the first label is the target and the following line is next; with "!." the two
    // swap.
    r->next = bang ? labels[0] : lineno + 1;
    r->target = bang ? lineno + 1 : labels[0];
    i64 n = (i64)labels.size();
    if (n < 2) return 0;
    // Incx0 reserves n slots: the n-1 labels after the first, then a -1 end mark. For labels
    // {5,9,12}, overflow holds 9, 12, -1 from at onward.
    i64 at = Incx0(n);
    if (at < 0) return errchk;
    for (i64 i = 1; i < n; i++) overflow[at + i - 1] = labels[i];
    overflow[at + n - 1] = -1;
    r->list = at;
    return 0;
}

// An expression parsed as a group of the given kind ('c' closed by ")",
// 'b' closed by "]", '/' up to the statement's end); its value is the root.
i64 Stmt::SubExpression(char kind, i64* root) {
    // The pushed group and the -1 marker bound the subexpression; Above() counts the items over
    // that marker.
    groups.push_back({kind, 0});
    Push(-1, false);
    // With state 0 no value stands on the left, so the first symbol is read without a left
    // argument.
    state = 0;
    // Steps past the opening "(" or "[".
    cursor++;
    SkipBlanks();
    i64 rc = Loop();
    if (rc) return rc;
    // Loop must have closed the group opened above, leaving the statement-level '/' group on top;
    // otherwise the bracket was never closed.
    if (groups.back().kind != '/') return E_RPAREN_EXPECTED;
    if (Above() != 1) return E_FN_NAME_EXPECTED;
    *root = ops.back();
    // The root is detached so that it stands as the top of its own tree.
    parsetree[*root].parent = -1;
    return 0;
}

// After "->0" or "->label": nothing, or a suffix and a condition expression.
i64 Stmt::Suffix(i64 b, bool afterlabel, i64* root) {
    // A bare "->0" or "->label" builds no condition tree, and root stays as the caller left it.
    if (BranchEnd()) return 0;
    br_entry* r = &brtable[b];
    char c = At(cursor), d = At(cursor + 1);
    curx = cursor;
    // "*!" makes the following line next; when io is 0 it also makes the target 0.
    if (c == '*' && d == '!') {
        if (iook && io == 0) r->target = 0;
        r->next = lineno + 1;
        cursor += 2;
    } else if (c == '+' && d == '!') {
        if (!(iook && io == 0)) return E_BRANCH_FORMAT;
        r->next = lineno + 1;
        cursor += 2;
    } else if (c == '*') {
        if (afterlabel) r->next = 0;
        cursor++;
    } else if (c == ',') {
        cursor++;
        if (At(cursor) == '#') cursor++;
    } else {
        return E_BRANCH_FORMAT;
    }
    SkipBlanks();
    // The condition is parsed as a fresh expression with no value on its left.
    state = 0;
    i64 rc = Loop();
    if (!rc) rc = Finish(root);
    return rc;
}

// "->name[i]" or "->name[i;j]": the indexing of a variable; positions are
// variable names, numbers or empty.
i64 Stmt::BranchIndex(i64 var, i64* root, i64* positions) {
    curx = cursor;
    i64 f1 = App('P', FC_INDEX, var);
    if (f1 < 0) return errchk;
    cursor++;
    SkipBlanks();
    i64 pos[2], n = 0, f2 = -1;
    for (;;) {
        curx = cursor;
        char c = At(cursor);
        i64 node;
        // An empty position, at ";" or "]", becomes a variable node with reference 0.
        if (c == ';' || c == ']') {
            node = Node('V', 0);
        } else if (isletter(c)) {
            i64 out[3];
            i64 rc = nGet(text, line, out, row, 0, false, 1);
            if (rc) return rc;
            // Only name kinds 1 and 3 from nGet may stand as an index position.
            if (out[0] != 1 && out[0] != 3) return E_BRANCH_FORMAT;
            if ((node = Node('V', out[1])) >= 0) parsetree[node].name = out[2];
        } else if (isdigit((unsigned char)c) || c == '_') {
            i64 k = Number(text);
            if (k < 0) return errchk ? errchk : E_PARSE;
            node = Node('C', k);
        } else {
            return E_BRANCH_FORMAT;
        }
        if (node < 0) return errchk;
        pos[n++] = node;
        SkipBlanks();
        if (At(cursor) == ']') break;
        if (At(cursor) != ';' || n == 2) {
            curx = cursor;
            return E_BRANCH_RESTRICTION;
        }
        // The separator node takes the first position as its operand; the second position is hung
        // on its right after the "]".
        f2 = App('P', FC_ISEP, node);
        if (f2 < 0) return errchk;
        cursor++;
        SkipBlanks();
    }
    cursor++;
    // For "->x[i;2]", f1 indexes x, f2's right is the constant 2, and f1's right is f2. For
    // "->x[i]", f1's right is i itself.
    if (n == 2) SetRight(f2, pos[1]);
    SetRight(f1, n == 2 ? f2 : pos[0]);
    *root = f1;
    *positions = n;
    return 0;
}

i64 Stmt::BranchName(i64 b, i64* root) {
    i64 out[3];
    i64 rc = nGet(text, line, out, row, 0, false, 1);
    if (rc) return rc;
    br_entry* r = &brtable[b];
    // Kind 2 is a label: it becomes the target, and a suffix may follow it.
    if (out[0] == 2) {
        r->target = out[1];
        return Suffix(b, true, root);
    }
    i64 node;
    // Kind 0 is accepted only before a "/", as a 'D' application with no operand.
    if (out[0] == 0) {
        if (At(cursor) != '/') return E_BRANCH_FORMAT;
        node = App('D', out[1], -1);
    } else {
        node = Node('V', out[1]);
        if (node >= 0) parsetree[node].name = out[2];
    }
    if (node < 0) return errchk;
    *root = node;
    i64 positions = 0;
    // Only names of a kind other than 0 can be indexed.
    if (out[0] != 0 && At(cursor) == '[') {
        if ((rc = BranchIndex(node, root, &positions))) return rc;
        SkipBlanks();
    }
    // Two index positions take no label list; a "/" after them falls through to ExpectEnd's format
    // error.
    if (At(cursor) == '/' && positions < 2) {
        cursor++;
        std::vector<i64> labels;
        if ((rc = Labels(labels))) return rc;
        if ((rc = ExpectEnd())) return rc;
        return StoreLabels(b, labels, false);
    }
    if ((rc = ExpectEnd())) return rc;
    // With no list, the tree's value is the target, so it is marked as computed.
    r->target = BR_COMPUTED;
    return 0;
}

// "->(L1,L2,...)[expr]" or "->(expr)" with an optional label list.
i64 Stmt::BranchParen(i64 b, i64* root) {
    // Looks ahead from just past the "(" without moving cursor, to choose between the label form
    // and an expression.
    i64 p = cursor + 1;
    bool labelform = false;
    if (isletter(At(p))) {
        char name[NAMESIZE];
        i64 n = 0;
        while (isnamechar(At(p + n)) && n < NAMESIZE - 1) {
            name[n] = At(p + n);
            n++;
        }
        while (n > 0 && name[n - 1] == '_') n--;
        name[n] = 0;
        labelform = LabelLine(name) >= 0;
    } else if (At(p) == '0') {
        // After "(0", the label form holds only when the last non-blank character, scanning back
        // from len-2, is "]".
        i64 e = len - 2;
        while (e > p && At(e) == ' ') e--;
        labelform = At(e) == ']';
    }
    br_entry* r = &brtable[b];
    i64 rc;
    if (labelform) {
        cursor = p;
        std::vector<i64> labels;
        if ((rc = Labels(labels))) return rc;
        curx = cursor;
        // The label form needs ")[" right after the list and at least two labels.
        if (At(cursor) != ')' || At(cursor + 1) != '[' || labels.size() < 2) return E_BRANCH_FORMAT;
        cursor++;
        i64 f1 = -1;
        // With two labels, as in "->(L1,L2)[c]", L1 is next, L2 is the target, and the bracket's
        // expression is the root.
        if (labels.size() == 2) {
            r->next = labels[0];
            r->target = labels[1];
        } else {
            if ((rc = StoreLabels(b, labels, false))) return rc;
            i64 k0 = Node(0, 0);
            if (k0 < 0) return errchk;
            if ((f1 = App('P', FC_INDEX, k0)) < 0) return errchk;
        }
        if ((rc = SubExpression('b', root))) return rc;
        if (f1 >= 0) {
            SetRight(f1, *root);
            *root = f1;
        }
        return ExpectEnd();
    }
    if ((rc = SubExpression('c', root))) return rc;
    if (BranchEnd()) {
        r->target = BR_COMPUTED;
        return 0;
    }
    char c = At(cursor), d = At(cursor + 1);
    curx = cursor;
    // Only "!." swaps target and next in StoreLabels; "/", "#" and "^." store the labels plainly.
    bool bang = c == '!' && d == '.';
    if (c == '/' || c == '#') cursor++;
    else if ((c == '^' || c == '!') && d == '.') cursor += 2;
    else return E_BRANCH_FORMAT;
    std::vector<i64> labels;
    if ((rc = Labels(labels))) return rc;
    if ((rc = ExpectEnd())) return rc;
    return StoreLabels(b, labels, bang);
}

i64 Stmt::Branch(i64* root, i64 out[3]) {
    // Steps past the two characters of the arrow.
    cursor += 2;
    // The record's index goes into out[2] before any further parsing, so out[2] is set even when a
    // later step fails.
    i64 b = Incx('B');
    if (b < 0) return errchk;
    out[2] = b;
    char c = At(cursor);
    curx = cursor;
    if (c == '0') {
        brtable[b].target = 0;
        cursor++;
        return Suffix(b, false, root);
    }
    // A line number written in digits is refused with the explanatory message, under the
    // restriction code.
    if (isdigit((unsigned char)c)) return digits_target(E_BRANCH_RESTRICTION);
    if (isletter(c)) return BranchName(b, root);
    if (c == '(') return BranchParen(b, root);
    if (c == '\'') {  // a text: the computed target is its value
        i64 k = String(text);
        if (k < 0) return errchk ? errchk : E_PARSE;
        if ((*root = Node('C', k)) < 0) return errchk;
        brtable[b].target = BR_COMPUTED;
        return ExpectEnd();
    }
    // A "[" here is a format error; any other start is a restriction.
    return c == '[' ? E_BRANCH_FORMAT : E_BRANCH_RESTRICTION;
}
