// The lines of suspended calls whose functions were defined again: the
// state indicator shows the line each call stopped at, not the line of that
// number in the new definition.
#include <string>
#include <vector>

#include "eval/eval.h"
#include "parser/parser.h"

namespace {
std::string kept[SITSIZE];  // by level

// Executable line n of row's function, as the state indicator shows it (as
// FunLineIndex reads it; that one lives with the listings, which call into
// the query layer, and this file stays below it).
std::string line_text(i64 row, i64 n) {
    zem_func* f = row >= FIRSTFN && row <= lstfx ? functable[row].func : nullptr;
    zem_line* l = f && n < f->nexec ? FunNthLine(f->exec, n) : nullptr;
    return l && l->text ? l->text : "";
}

}  // namespace

void SiKeepLines(i64 row) {
    for (i64 s = 0; s <= sidx; s++) {
        si_entry& e = sitable[s];
        if (e.row != row || e.line < 0) continue;
        kept[s] = line_text(row, e.line);
        e.line = -1 - e.line;
    }
}

std::vector<std::string> SiTextsOf(i64 row) {
    std::vector<std::string> texts;
    for (i64 s = 0; s <= sidx; s++) {
        const si_entry& e = sitable[s];
        if (e.row != row || e.line < 0) continue;
        texts.resize(static_cast<size_t>(sidx + 1));
        texts[static_cast<size_t>(s)] = line_text(row, e.line);
    }
    return texts;
}

void SiKeepChanged(i64 row, const std::vector<std::string>& before) {
    for (i64 s = 0; s <= sidx && s < static_cast<i64>(before.size()); s++) {
        si_entry& e = sitable[s];
        if (e.row != row || e.line < 0) continue;
        const std::string& was = before[static_cast<size_t>(s)];
        if (was == line_text(row, e.line)) continue;
        kept[s] = was;
        e.line = -1 - e.line;
    }
}

i64 SiLine(i64 level) {
    i64 line = sitable[level].line;
    return line < 0 ? -1 - line : line;
}

std::string SiLineText(i64 level) {
    const si_entry& e = sitable[level];
    if (e.line < 0) return kept[level].empty() ? "(the function was redefined)" : kept[level];
    return line_text(e.row, e.line);
}

void SiForgetKept() {
    for (std::string& t : kept) t.clear();
}

void SiMoveKept(i64 from, i64 to) { kept[to].swap(kept[from]); }
