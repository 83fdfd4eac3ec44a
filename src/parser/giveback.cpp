// Giving back the name entries nothing holds any more, with the bytes of
// the long-name pool that only they held. It runs between lines, while no
// line runs (LinesAtRest): then what can hold a name entry is
//  - a local entry: the header of a function row (a function defined again
//    enters its header names anew; the query prelude is defined again after
//    a load), and what the calls standing on the state indicator run from:
//    the parse records kept for them (a node's name), the binding stack (a
//    bound name), and the body and loop-temporary ranges of their rows while
//    a row's last parse is the one a suspended line keeps (parsed: a line
//    that completes gives its parses back, and a function defined again
//    and called since has ranges its standing call never used);
//  - a global variable's entry: a value in its slot, or a standing call (a
//    kept parse node reads the slot, a binding holds it).
// A failed line left on the state indicator ("*") holds none. The local
// entries a standing call holds stay where they are; the header entries
// above the last of them move down in order and the rows follow them. A
// global entry given back keeps its slot, and the next new global name
// takes both again. A global that holds a value keeps it (no command takes
// a variable's value away), so the globals are looked at only after one may
// hold nothing (GlobalsMayHoldNothing), and while one that holds nothing is
// still held. The pool is made again after entries went, or after a line's
// records went with the tails of names below one that stays
// (LongNamesLeftBehind).
#include <cstring>

#include "eval/eval.h"
#include "parser/parse_state.h"
#include "parser/parser.h"

namespace {

bool used[NTSIZE];         // local entries held
i64 destination[NTSIZE];  // where each held entry goes
char fresh[TNSIZE];       // the long-name pool being made again
bool globals_unsure = true;  // a global may hold nothing (GlobalsMayHoldNothing)
bool tails_loose = false;    // the pool holds bytes no name holds (LongNamesLeftBehind)

void raise(i64* top, i64 e) {
    if (e > *top && e <= lstnx) *top = e;
}

// The last local entry that a call standing on the state indicator holds:
// none of the entries up to it moves. -1 when none is held.
i64 standing_floor() {
    i64 top = -1;
    for (i64 n = 0; n <= lstndx; n++) raise(&top, parsetree[n].name);
    for (i64 k = 0; k <= lststkx; k++) raise(&top, dfxstack[k].name);
    for (i64 s = 0; s <= sidx; s++) {
        i64 r = sitable[s].row;
        if (r < FIRSTFN || r > lstfx || !functable[r].parsed) continue;
        const func_entry& f = functable[r];
        if (f.bodylast >= 0) raise(&top, f.bodylast);
        if (fntemps[r][1] > fntemps[r][0]) raise(&top, fntemps[r][1]);
    }
    return top;
}

// The part of a row's header above floor: [*first, *last], empty when
// *last < *first.
void header_above(i64 r, i64 floor, i64* first, i64* last) {
    header_names h = HeaderOf(functable[r]);
    *first = h.first > floor ? h.first : floor + 1;
    *last = h.last < lstnx ? h.last : lstnx;
}

// Marks the entries above floor that the rows' headers hold; whether any
// entry above floor is held by none. Headers take ranges of their own, so
// when their sizes add up to every entry above floor, each is held: the
// usual case between two lines, found without marking.
bool mark_headers(i64 floor) {
    i64 held = 0, first, last;
    for (i64 r = FIRSTFN; r <= lstfx; r++) {
        header_above(r, floor, &first, &last);
        if (last >= first) held += last - first + 1;
    }
    if (held == lstnx - floor) return false;
    for (i64 e = floor + 1; e <= lstnx; e++) used[e] = false;
    for (i64 r = FIRSTFN; r <= lstfx; r++) {
        header_above(r, floor, &first, &last);
        for (i64 e = first; e <= last; e++) used[e] = true;
    }
    for (i64 e = floor + 1; e <= lstnx; e++)
        if (!used[e]) return true;
    return false;
}

i64 moved(i64 e, i64 floor) { return e > floor ? destination[e] : e; }

// A row's header words follow its entries; a word its valence does not use
// is left as a fresh row has it. A parse range that reached above floor is
// dropped: the function is parsed again at its next call.
void move_row(i64 r, i64 floor) {
    func_entry* f = &functable[r];
    header_names h = HeaderOf(*f);
    if (h.last > floor) {
        f->hdrmark = moved(h.first, floor) - 1;
        f->hdrlast = moved(h.last, floor);
        f->result = h.result >= 0 ? moved(h.result, floor) : -1;
        f->left = h.left >= 0 ? moved(h.left, floor) : 0;
        f->right = h.right >= 0 ? moved(h.right, floor) : 0;
        row_epoch++;
    }
    if (f->bodylast > floor || f->lblmark > floor || fntemps[r][1] > floor) {
        f->lblmark = f->bodylast = -1;
        f->parsed = 0;
        fntemps[r][0] = 0;
        fntemps[r][1] = -1;
        row_epoch++;
    }
}

// Gives back the local entries above floor that no header holds; whether
// any went.
bool give_back_locals() {
    if (lstnx < 0) return false;
    i64 floor = standing_floor();
    if (!mark_headers(floor)) return false;
    i64 next = floor + 1;
    for (i64 e = floor + 1; e <= lstnx; e++) {
        if (!used[e]) continue;
        destination[e] = next;
        if (next != e) nametable[next] = nametable[e];
        next++;
    }
    for (i64 r = FIRSTFN; r <= lstfx; r++) move_row(r, floor);
    for (i64 e = next; e <= lstnx; e++) ClearName(&nametable[e]);
    lstnx = next - 1;
    row_epoch++;
    return true;
}

// Whether a global variable's slot is held: it has a value, or a standing
// call reads or binds it.
bool slot_held(i64 slot) {
    if (vtable[slot].rank != -1 || vtable[slot].bytes > 0) return true;
    for (i64 k = 0; k <= lststkx; k++)
        if (dfxstack[k].slot == slot) return true;
    for (i64 n = 0; n <= lstndx; n++)
        if (parsetree[n].kind == 'V' && parsetree[n].ref == slot) return true;
    return false;
}

// Gives back the global entries of names that hold nothing (a name only
// mentioned): the entry keeps its slot for the next new name, and the last
// ones go with their slots. Whether any went.
bool give_back_globals() {
    if (!globals_unsure) return false;
    bool any = false, held_empty = false;
    for (i64 g = SYMGN; g <= lstgx; g++) {
        name_entry& e = gnametable[g];
        if (e.kind != 'V' || e.index < FIRSTVAR || e.index > lstvx) continue;
        if (slot_held(e.index)) {
            held_empty = held_empty || vtable[e.index].rank == -1;
            continue;
        }
        i64 slot = e.index;
        ClearName(&e);
        e.index = slot;
        any = true;
    }
    while (lstgx >= SYMGN && gnametable[lstgx].kind == 0) {
        if (gnametable[lstgx].index == lstvx && lstvx >= FIRSTVAR) lstvx--;
        ClearName(&gnametable[lstgx--]);
    }
    globals_unsure = held_empty;
    return any;
}

// Appends the tail of entry e to the pool being made (*n bytes so far), or
// only counts its bytes when moving is false.
void pack_tail(name_entry* e, i64* n, bool moving) {
    if (e->tail < 0) return;
    i64 len = static_cast<i64>(std::strlen(tnam + e->tail)) + 1;
    if (moving) {
        std::memcpy(fresh + *n, tnam + e->tail, static_cast<size_t>(len));
        e->tail = *n;
    }
    *n += len;
}

// The long-name pool made again from the tails the global names and the
// kept local names hold, in table order; left as it is should they not fit
// (tails shared between entries, from a file).
void pack_tails() {
    for (bool moving : {false, true}) {
        i64 n = 0;
        for (i64 g = 0; g <= lstgx; g++) pack_tail(&gnametable[g], &n, moving);
        for (i64 e = 0; e <= lstnx; e++) pack_tail(&nametable[e], &n, moving);
        if (n > TNSIZE) return;
        if (!moving) continue;
        std::memset(fresh + n, 0, static_cast<size_t>(TNSIZE - n));
        std::memcpy(tnam, fresh, sizeof tnam);
        lsttnam = n - 1;
    }
}

}  // namespace

void GlobalsMayHoldNothing() { globals_unsure = true; }

void LongNamesLeftBehind() { tails_loose = true; }

void GiveBackNames() {
    if (!LinesAtRest()) return;
    bool locals = give_back_locals();
    bool globals = give_back_globals();
    if (locals || globals || tails_loose) pack_tails();
    tails_loose = false;
}
