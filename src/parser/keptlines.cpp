// The lines the state indicator shows: the line each suspended call stopped
// at, as the user typed it; and for a call whose function was defined again,
// the text of that line, kept aside, not the line of that number in the new
// definition.
#include <cstring>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "parser/parser.h"

namespace {

// The kept texts: a level whose kept word is k > 0 shows texts[k - 1].
std::vector<std::string> texts;

// Whether the executable lines are the source lines copied as they stand (a
// function whose structures do not rewrite runs none of its lines): each
// holds its own number, where the lines the rewriting makes hold the numbers
// of the trimmed lines they come from, fewer than the source lines once a
// blank or comment line is dropped.
bool source_copy(const zem_func* f) {
    if (f->nexec != f->nsrc) return false;
    i64 i = 0;
    for (const zem_line* l = f->exec->next; l && i < f->nexec; l = l->next, i++)
        if (l->tag != i) return false;
    return true;
}

// Executable line n of row's function as the state indicator shows it: a
// statement as it stands in its source line; a line the rewriting of a
// structure made (a test, a loop's step or check), which the user never
// wrote, as the source line it comes from, as an error shows it. (The
// listings' FunLineIndex reads the executable line alone; it lives with
// them, which call into the query layer, and this file stays below it.)
std::string line_text(i64 row, i64 n) {
    zem_func* f = row >= FIRSTFN && row <= lstfx ? functable[row].func : nullptr;
    const zem_line* l = f && n >= 0 && n < f->nexec ? FunNthLine(f->exec, n) : nullptr;
    if (!l || !l->text) return "";
    if (source_copy(f)) return l->text;
    const zem_line* s = FunSourceOf(f, n);
    if (!s || !s->text) return l->text;
    const char* typed = s->text + PastBlanks(s->text, 0);
    if (std::strstr(typed, l->text)) return l->text;
    // A statement the rewriting put a label before stands as typed.
    const char* text = l->text + LabelPrefix(l->text);
    return *text && std::strstr(typed, text) ? text : typed;
}

// Keeps a text aside under a number no level holds; the number.
i64 keep(const std::string& text) {
    std::vector<bool> held(texts.size());
    for (i64 s = 0; s <= sidx; s++) {
        i64 k = sitable[s].kept;
        if (k > 0 && k <= static_cast<i64>(texts.size())) held[static_cast<size_t>(k - 1)] = true;
    }
    for (size_t k = 0; k < texts.size(); k++)
        if (!held[k]) {
            texts[k] = text;
            return static_cast<i64>(k) + 1;
        }
    texts.push_back(text);
    return static_cast<i64>(texts.size());
}

// The levels that stand at a line of row's own.
template <class Visit>
void own_levels(i64 row, Visit visit) {
    for (i64 s = 0; s <= sidx; s++)
        if (sitable[s].row == row && sitable[s].kept == SI_OWN) visit(s, sitable[s]);
}

}  // namespace

void SiKeepLines(i64 row) {
    own_levels(row, [&](i64, si_entry& e) { e.kept = keep(line_text(row, e.line)); });
}

std::vector<std::string> SiTextsOf(i64 row) {
    std::vector<std::string> before;
    own_levels(row, [&](i64 s, const si_entry& e) {
        before.resize(static_cast<size_t>(sidx + 1));
        before[static_cast<size_t>(s)] = line_text(row, e.line);
    });
    return before;
}

void SiKeepChanged(i64 row, const std::vector<std::string>& before) {
    own_levels(row, [&](i64 s, si_entry& e) {
        if (s >= static_cast<i64>(before.size())) return;
        const std::string& was = before[static_cast<size_t>(s)];
        if (was != line_text(row, e.line)) e.kept = keep(was);
    });
}

std::string SiLineText(i64 level) {
    const si_entry& e = sitable[level];
    if (e.kept == SI_OWN) return line_text(e.row, e.line);
    if (e.kept > 0 && e.kept <= static_cast<i64>(texts.size()))
        return texts[static_cast<size_t>(e.kept - 1)];
    return "(the function was redefined)";
}

void SiForgetKept() { texts.clear(); }
