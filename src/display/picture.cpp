// The picture's text area: a matrix of symbols drawn as text into an area
// the caller supplies, each cell with its back-quote, the columns aligned.
#include "display/display.h"

char* tgenptr = nullptr;

static i64 areacap = 0;  // bytes of the text area from tgenptr

void GenP(char* buffer, i64 cap) {
    genptr = tgenptr = buffer;
    areacap = cap;
}

// Room left in the text area from genptr.
static i64 AreaRoom() {
    if (tgenptr == nullptr || genptr == nullptr) return 0;
    return areacap - (genptr - tgenptr);
}

// ---- symbol matrix --------------------------------------------------------------

i64 OutputLoopSym(i64 slot) {
    val_item* v = &vtable[slot];
    if (v->type != TSYM || v->rank < 2 || v->count == 0) return errchk = E_DOMAIN;
    i64 cols = AxisLength(v, v->rank - 1);
    i64* w;
    if (GenFormat(-1, slot, &w)) return errchk;
    i64 perrow = 2 * cols + 1;
    for (i64 j = 0; j < cols; j++) perrow += w[j];
    i64 size = (v->count / cols) * perrow;
    if (chrnum + size > MAXTXTOPT || size + 1 > AreaRoom()) {
        genptr = tgenptr;
        return errchk = E_DATETIME_VALUE;
    }
    chrnum += size;
    const char* data = (const char*)getptV(v);
    for (i64 r = 0; r < v->count / cols; r++) {
        if (r > 0) *genptr++ = '\n';
        for (i64 j = 0; j < cols; j++) {
            if (j > 0) *genptr++ = ' ';
            genptr += LayoutCell(v, data, r * cols + j, w, j, true, genptr);
        }
    }
    *genptr = 0;
    return 0;
}
