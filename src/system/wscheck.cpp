// The reader's checks of a workspace file's tables and function texts, made
// on the tables as the checks read them (WsTables): the look before a load
// makes them on the copies it read aside, the load again on the workspace,
// and the writer before it writes anything.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "eval/eval.h"
#include "parser/parser.h"
#include "system/wsfile.h"

namespace {

bool Within(i64 v, i64 lo, i64 hi) { return v >= lo && v <= hi; }

// ---- names ---------------------------------------------------------------------

bool NameSound(const WsTables& t, const name_entry& e) {
    if (e.name[8] != 0) return false;
    if (e.tail != -1 && !Within(e.tail, 0, t.lasttnam)) return false;
    return true;
}

// The whole name of a sound entry: its first characters, then its tail.
std::string FullName(const WsTables& t, const name_entry& e) {
    std::string name(e.name);
    if (e.tail >= 0) name += t.tnam + e.tail;
    return name;
}

bool LocalNamesSound(const WsTables& t) {
    for (i64 i = 0; i <= t.lastname; i++) {
        const name_entry& e = t.names[i];
        if (!NameSound(t, e) || !(e.kind == 0 || e.kind == 'V' || e.kind == 'F' || e.kind == 'L'))
            return false;
        if (e.kind != 'L' && !Within(e.index, -1, VTSIZE - 1)) return false;
        if (e.index < -1) return false;
    }
    return true;
}

bool GlobalNamesSound(const WsTables& t) {
    for (i64 g = SYMGN; g <= t.lastglobal; g++) {
        const name_entry& e = t.globals[g];
        if (!NameSound(t, e)) return false;
        // An entry given back keeps its slot, which holds nothing, for the
        // next new name.
        if (e.kind == 0) {
            if (e.name[0] != 0 || e.tail != -1) return false;
            if (e.index != -1 &&
                !(Within(e.index, FIRSTVAR, t.lastvar) && t.slots[e.index].rank == -1))
                return false;
            continue;
        }
        if (e.kind == 'V' ? !Within(e.index, FIRSTVAR, t.lastvar)
                          : e.kind != 'F' || !Within(e.index, FIRSTFN, t.lastrow))
            return false;
    }
    return true;
}

// ---- function rows ---------------------------------------------------------------

// The names a row's header uses lie in the local name table, its arguments
// and result among them (HeaderSound: only the words its valence uses are
// read), and its global name entry names the row. Its body's names and parse
// nodes are the parse's at the function's last call; a line's end may have
// given them back, and the function is parsed again before they are used,
// so only where their ranges start matters (the ranges are read up to the
// last local name and parse node).
bool RowSound(const WsTables& t, i64 r) {
    const func_entry& f = t.rows[r];
    if (!Within(f.hdrmark, -1, NTSIZE) || !Within(f.lblmark, -1, NTSIZE)) return false;
    if (!HeaderSound(f, t.lastname)) return false;
    if (f.nodefirst < -1 || !Within(f.gname, 0, t.lastglobal)) return false;
    const name_entry& g = t.globals[f.gname];
    return g.kind == 'F' && g.index == r;
}

// No two headers share a name entry: the give-back moves each header's
// range as a whole.
bool HeadersApart(const WsTables& t) {
    std::vector<std::pair<i64, i64>> ranges;
    for (i64 r = FIRSTFN; r <= t.lastrow; r++) {
        header_names h = HeaderOf(t.rows[r]);
        if (h.last >= h.first) ranges.emplace_back(h.first, h.last);
    }
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); i++)
        if (ranges[i].first <= ranges[i - 1].second) return false;
    return true;
}

// ---- function texts --------------------------------------------------------------

// The header line as typed (which the listing shows) reads, with the
// function's own name, into the row's words and its range of names.
bool HeaderMatches(const WsTables& t, const func_entry& row, const std::string& fname) {
    zem_func* f = row.func;
    zem_line* line = FunNthLine(f->src, 0);
    if (f->nsrc < 1 || !line || !line->text || fname != f->name) return false;
    header_text h;
    if (HeaderText(fname.c_str(), line->text, static_cast<i64>(std::strlen(line->text)) + 1, &h))
        return false;
    if (!HeaderWordsMatch(row, h)) return false;
    for (size_t k = 0; k < h.names.size(); k++) {
        const name_entry& e = t.names[row.hdrmark + 1 + static_cast<i64>(k)];
        if (e.kind != 'V' || FullName(t, e) != h.names[k]) return false;
    }
    return true;
}

const char* TextOf(const zem_line* l) { return l && l->text ? l->text : ""; }

// Whether the n lines after head a are those after head b.
bool SameLines(const zem_line* a, const zem_line* b, i64 n) {
    a = a->next;
    b = b->next;
    for (i64 i = 0; i < n; i++, a = a->next, b = b->next) {
        if (!a || !b || a->tag != b->tag || std::strcmp(TextOf(a), TextOf(b)) != 0) return false;
    }
    return true;
}

// Whether one of the n lines after head made is the line l, tag and text.
bool MakesLine(const zem_line* made, i64 n, const zem_line* l) {
    const zem_line* m = made->next;
    for (i64 i = 0; i < n && m; i++, m = m->next)
        if (m->tag == l->tag && std::strcmp(TextOf(m), TextOf(l)) == 0) return true;
    return false;
}

// A function's lines as run, beside those this version makes of its
// trimmed lines (made, count lines; a function whose structure is faulty
// runs its lines as typed).
struct RunLines {
    zem_func* f;
    const zem_line* made;
    i64 count;
    bool faulty;
    std::vector<earlier_line> earlier;  // lines the version before wrote otherwise

    explicit RunLines(zem_func* func) : f(func) {
        i64 saved = errchk;
        errchk = 0;
        i64 bad = ZemParserNewInit(f->trim, f->ntrim, nullptr, &earlier);
        faulty = bad || errchk;
        errchk = saved;
        made = faulty ? f->src : line0;
        count = faulty ? f->nsrc : newln;
    }
    bool Same() const { return f->nexec == count && SameLines(f->exec, made, count); }
    // Whether run line n, when there is one, is a line this version makes,
    // or one the version before made where this one writes otherwise.
    bool Made(i64 n) const {
        const zem_line* l = FunNthLine(f->exec, n);
        if (n >= f->nexec) return true;
        if (!l) return false;
        for (const earlier_line& e : earlier)
            if (e.tag == l->tag && e.text == TextOf(l)) return true;
        return MakesLine(made, count, l);
    }
    // Lines an earlier version made: each tagged with a trimmed line, the
    // header first, and each trimmed line that this version makes into one
    // line of its own text (a statement, written alike by every version)
    // made into that line alone.
    bool Earlier() const {
        if (faulty) return true;
        const zem_line* first = f->exec->next;
        if (!first || first->tag != 0 || !Made(0)) return false;
        size_t n = static_cast<size_t>(f->ntrim);
        std::vector<std::vector<const char*>> ran(n), makes(n);
        const zem_line* l = first;
        for (i64 i = 0; i < f->nexec && l; i++, l = l->next) {
            if (!Within(l->tag, 0, f->ntrim - 1)) return false;
            ran[static_cast<size_t>(l->tag)].push_back(TextOf(l));
        }
        l = made->next;
        for (i64 i = 0; i < count && l; i++, l = l->next)
            if (Within(l->tag, 0, f->ntrim - 1))
                makes[static_cast<size_t>(l->tag)].push_back(TextOf(l));
        // A line the version before wrote otherwise (a case's entries,
        // read otherwise) is no statement written alike.
        std::vector<bool> otherwise(n);
        for (const earlier_line& e : earlier)
            if (Within(e.tag, 0, f->ntrim - 1)) otherwise[static_cast<size_t>(e.tag)] = true;
        l = f->trim->next;
        for (size_t k = 0; k < n && l; k++, l = l->next) {
            bool statement =
                makes[k].size() == 1 && std::strcmp(makes[k][0], TextOf(l)) == 0 && !otherwise[k];
            if (statement && (ran[k].size() != 1 || std::strcmp(ran[k][0], TextOf(l)) != 0))
                return false;
        }
        return true;
    }
};

// The lines as run are those the trimmed lines make. A function called
// again makes them anew; until then only the lines its suspended calls
// stopped at are shown, and the trace's. A file an earlier version wrote
// holds them as that version made them: they are taken when they hold
// together (RunLines::Earlier) and the lines the suspended calls stopped
// at are lines this version makes too.
bool RunLinesSound(const WsTables& t, i64 r) {
    zem_func* f = t.rows[r].func;
    if (f->nexec == 0) return true;
    RunLines run(f);
    if (run.Same()) return true;
    if (!run.Earlier()) return false;
    for (i64 s = 0; s <= t.lastsi; s++)
        if (t.si[s].row == r && t.si[s].kept == SI_OWN && !run.Made(t.si[s].line)) return false;
    return true;
}

// The most lines a function can have: a line number beyond it is no line's.
constexpr i64 MOST_LINES = INT32_MAX;

// A suspended call stands at one of its function's lines (those it runs,
// or its trimmed lines before it runs any); a call of a function defined
// again since, at a number a line can have, its text being gone.
bool LevelLinesSound(const WsTables& t) {
    for (i64 s = 0; s <= t.lastsi; s++) {
        const si_entry& e = t.si[s];
        if (e.row < FIRSTFN) continue;
        if (!Within(e.line, 0, MOST_LINES)) return false;
        const zem_func* f = t.rows[e.row].func;
        i64 lines = !f ? 0 : f->nexec > 0 ? f->nexec : f->ntrim;
        if (e.kept == SI_OWN && e.line >= lines) return false;
    }
    return true;
}

bool TextSound(const WsTables& t, i64 r) {
    const func_entry& row = t.rows[r];
    if (!row.func || !FunTrimSound(row.func)) return false;
    return HeaderMatches(t, row, FullName(t, t.globals[row.gname])) && RunLinesSound(t, r);
}

// ---- parse records and call state ---------------------------------------------------

bool ParseRecordsSound(const WsTables& t) {
    for (i64 i = 0; i <= t.lastnode; i++) {
        const parse_node& n = t.nodes[i];
        i64 top = n.kind == 'C'   ? t.lastconst
                  : n.kind == 'V' ? VTSIZE - 1
                  : n.kind == 'F' ? t.lastapp
                  : n.kind == 'Z' ? t.lastsymbol
                  : n.kind == 0   ? INT64_MAX
                                  : -2;
        // A name of a line whose parse failed before its call bound it
        // keeps -1, which the walker reads as no value.
        i64 low = n.kind == 0 ? INT64_MIN : n.kind == 'V' ? -1 : 0;
        if (!Within(n.ref, low, top)) return false;
        if (!Within(n.parent, -1, t.lastnode) || !Within(n.name, -1, t.lastname) ||
            !Within(n.col, -1, LINE_SIZE))
            return false;
    }
    for (i64 i = 0; i <= t.lastapp; i++) {
        const fn_node& a = t.apps[i];
        if (!(a.kind == 0 || a.kind == 'P' || a.kind == 'D')) return false;
        if (a.kind == 'D' && !Within(a.code, 0, t.lastrow)) return false;
        if (!Within(a.left, -1, t.lastnode) || !Within(a.right, -1, t.lastnode)) return false;
    }
    for (i64 i = 0; i <= t.lastbranch; i++)
        if (!Within(t.branches[i].list, -1, OVSIZE - 1)) return false;
    return true;
}

// The state indicator, the call frames, the binding stack and the trace.
bool CallStateSound(const WsTables& t) {
    if (t.lastsi < 0 && (t.vxend != SYSTART || t.laststack != -1)) return false;
    for (i64 s = 0; s <= t.lastsi; s++) {
        i64 row = t.si[s].row;
        const si_frame& f = t.frames[s];
        if (row != -1 && !Within(row, FIRSTFN, t.lastrow)) return false;
        // What a level bound is given back when it is unwound.
        if (!Within(f.bound, FRAME_NONE, FRAME_BELOW)) return false;
        if (f.bound && (!Within(f.stack, -1, t.laststack) || !Within(f.vxend, t.vxend, SYSTART)))
            return false;
    }
    for (i64 k = 0; k <= t.laststack; k++) {
        const dfx_entry& e = t.stack[k];
        bool ok = e.name == -1 ? Within(e.slot, t.vxend, SYSTART)
                               : Within(e.name, 0, t.lastname) && isnamedslot(e.slot);
        if (!ok) return false;
    }
    // A line that begins with a call begins at a level of a call, each above
    // the one before.
    for (size_t k = 0; k < t.bases.size(); k++) {
        i64 s = t.bases[k];
        if (!Within(s, k > 0 ? t.bases[k - 1] + 1 : 0, t.lastsi) || t.si[s].row < FIRSTFN)
            return false;
    }
    return t.tracenum < 3 || Within(t.traces[0], FIRSTFN, t.lastrow);
}

// ---- the frames of suspended calls -------------------------------------------

// What the frames' words are checked against: the global variables by
// name, the slots a global entry holds, and as the frames are walked from
// the bottom, the newest binding of each name in the frames walked.
struct Bindings {
    std::unordered_map<std::string, i64> globals, newest;
    std::unordered_set<i64> held;

    explicit Bindings(const WsTables& t) {
        for (i64 g = 0; g <= t.lastglobal; g++) {
            const name_entry& e = t.globals[g];
            if (e.kind == 'V') globals.emplace(FullName(t, e), e.index);
            if (e.kind == 'V' || e.kind == 0) held.insert(e.index);
        }
    }

    // Whether a name the body of a call reads holds the slot the call bound
    // it to: the newest binding of the name in the frames below, else its
    // global's slot; a name no variable has now (made a function since), a
    // slot no global entry holds.
    bool Reads(const WsTables& t, const std::string& name, i64 slot) const {
        auto below = newest.find(name);
        if (below != newest.end()) return slot == below->second;
        bool global = slot == SLOT_IO || Within(slot, FIRSTVAR, t.lastvar) ||
                      Within(slot, SYSTART, SYSTART + SYMGN - SYMFN - 2);
        auto g = globals.find(name);
        return global && (g != globals.end() ? g->second == slot : held.count(slot) == 0);
    }
};

// One frame: its mark (word m, the slot its locals start below), the names
// its body reads, then its locals, words m+1..end, the locals taking the
// slots from the mark's down to low, one each in order. Every word names a
// variable, no name twice. The frame's bindings are then the newest.
bool FrameSound(const WsTables& t, i64 m, i64 end, i64 low, Bindings* b) {
    i64 locals = t.stack[m].slot - low;
    if (locals < 0 || locals > end - m) return false;
    std::vector<std::string> names;
    for (i64 k = m + 1; k <= end; k++) {
        const dfx_entry& w = t.stack[k];
        if (t.names[w.name].kind != 'V') return false;
        std::string name = FullName(t, t.names[w.name]);
        if (std::find(names.begin(), names.end(), name) != names.end()) return false;
        names.push_back(name);
        bool local = k > end - locals;
        if (local ? w.slot != t.stack[m].slot - (k - (end - locals)) : !b->Reads(t, name, w.slot))
            return false;
    }
    for (i64 k = m + 1; k <= end; k++)
        b->newest[names[static_cast<size_t>(k - m - 1)]] = t.stack[k].slot;
    return true;
}

// A call's own frame while its function is as it was (words m+1..end):
// its last locals are its header's names, last first, and those before
// them loop temporaries (named as this version or an earlier one names
// them).
bool OwnFrameSound(const WsTables& t, i64 row, i64 end, i64 locals) {
    header_names h = HeaderOf(t.rows[row]);
    i64 n = h.last >= h.first ? h.last - h.first + 1 : 0;
    if (n > locals) return false;
    for (i64 k = 0; k < n; k++)
        if (t.stack[end - n + 1 + k].name != h.last - k) return false;
    for (i64 k = end - locals + 1; k <= end - n; k++)
        if (!LoopTempNameOfAnyVersion(FullName(t, t.names[t.stack[k].name]).c_str())) return false;
    return true;
}

// The binding stack holds the frames of the suspended calls, each whole,
// their locals taking the local slots, each once, from the top down. Each
// bound level's frames begin at a mark, in the order of the levels: its
// call's own (FRAME_OWN), and below it those of the calls of its line that
// went from the state indicator to make room. (Frames below the first
// level's are those of lines an earlier version let fall off the indicator
// whole.)
bool FramesSound(const WsTables& t) {
    // Each frame: its mark, its last word, and the lowest slot of its locals.
    struct frame {
        i64 mark, end, low;
    };
    std::vector<frame> frames;
    i64 top = SYSTART;  // the slot the next frame's locals start below
    Bindings bindings(t);
    for (i64 m = 0; m <= t.laststack;) {
        if (t.stack[m].name != -1 || t.stack[m].slot != top) return false;
        i64 last = m + 1;
        while (last <= t.laststack && t.stack[last].name != -1) last++;
        // The locals end at the next frame's mark, the last at the lowest local slot.
        i64 low = last <= t.laststack ? t.stack[last].slot : t.vxend;
        if (!FrameSound(t, m, last - 1, low, &bindings)) return false;
        frames.push_back({m, last - 1, low});
        top = low;
        m = last;
    }
    if (top != t.vxend) return false;
    std::vector<i64> levels;  // the bound levels of calls
    for (i64 s = 0; s <= t.lastsi; s++)
        if (t.si[s].row >= FIRSTFN && t.frames[s].bound) levels.push_back(s);
    i64 from = -1;  // the mark the level before begins at
    for (size_t i = 0; i < levels.size(); i++) {
        const si_frame& f = t.frames[levels[i]];
        i64 start = f.stack + 1;
        auto at = std::find_if(frames.begin(), frames.end(),
                               [start](const frame& e) { return e.mark == start; });
        if (at == frames.end() || start <= from || t.stack[start].slot != f.vxend) return false;
        from = start;
        // The level's own frame: the last that begins before the next level's.
        i64 end = i + 1 < levels.size() ? t.frames[levels[i + 1]].stack : t.laststack;
        while (at + 1 != frames.end() && (at + 1)->mark <= end) at++;
        const si_entry& level = t.si[levels[i]];
        if (f.bound == FRAME_OWN && level.kept == SI_OWN &&
            !OwnFrameSound(t, level.row, at->end, t.stack[at->mark].slot - at->low))
            return false;
    }
    return true;
}

}  // namespace

WsTables WsLive() {
    WsTables t{};
    t.names = nametable;
    t.lastname = lstnx;
    t.globals = gnametable;
    t.lastglobal = lstgx;
    t.rows = functable;
    t.lastrow = lstfx;
    t.nodes = parsetree;
    t.lastnode = lstndx;
    t.apps = fnodetable;
    t.lastapp = lstfndx;
    t.branches = brtable;
    t.lastbranch = lstbrx;
    t.runs = glist;
    t.lastrun = nxtglx;
    t.si = sitable;
    t.frames = siframe;
    t.lastsi = sidx;
    t.tnam = tnam;
    t.lasttnam = lsttnam;
    t.lastsymbol = sindex;
    t.stack = dfxstack;
    t.laststack = lststkx;
    t.traces = traces;
    t.tracenum = tracenum;
    t.bases = SiCallBases();
    t.slots = vtable;
    t.consts = ctable;
    t.lastvar = lstvx;
    t.lastconst = lstcx;
    t.vxend = lstvxend;
    t.arena_top = ArenaByte(ARENA_SIZE);
    t.named = ARENA_SIZE - r15;
    return t;
}

bool WsSlotsFit(i64 last, i64 locals) {
    return Within(last, FIRSTVAR - 1, LASTGLOBAL) &&
           Within(locals, 0, SYSTART - last - SCRATCHGAP - 1);
}

bool WsTablesSound(const WsTables& t, bool texts) {
    if (t.lasttnam >= 0 && t.tnam[t.lasttnam] != 0) return false;
    if (!LocalNamesSound(t) || !GlobalNamesSound(t) || !ParseRecordsSound(t) ||
        !CallStateSound(t))
        return false;
    // The rows first: the frames' check reads the headers of the rows of
    // suspended calls, whose words must be bounded before it counts with them.
    for (i64 r = FIRSTFN; r <= t.lastrow; r++)
        if (!RowSound(t, r)) return false;
    if (!FramesSound(t) || !HeadersApart(t)) return false;
    for (i64 r = FIRSTFN; r <= t.lastrow && texts; r++)
        if (!TextSound(t, r)) return false;
    return LevelLinesSound(t);
}

bool WsTraceShown(const WsTables& t) {
    if (t.tracenum < 3 || !Within(t.traces[0], FIRSTFN, t.lastrow)) return true;
    zem_func* f = t.rows[t.traces[0]].func;
    if (!f || f->nexec == 0) return true;
    RunLines run(f);
    if (run.Same()) return true;
    for (i64 j = 3; j < t.tracenum; j++)
        if (!run.Made(std::max<i64>(t.traces[j], 0))) return false;
    return true;
}

bool WsTablesSound() {
    return WsSlotsFit(lstvx, SYSTART - lstvxend) && WsTablesSound(WsLive(), true);
}
