// Reading a binary workspace file. The file is recognised by its text
// header before anything is cleared; from the version word on it is read
// into a cleared workspace, every count, index and reference checked against
// the tables and the file, and a failure clears the workspace again.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "parser/parser.h"
#include "system/system.h"
#include "system/workspace.h"
#include "system/wsfile.h"

namespace {

bool Within(i64 v, i64 lo, i64 hi) { return v >= lo && v <= hi; }

// The global slots end at or below the last a global may take, and the
// locals of suspended calls lie above them and their scratch slots.
bool SlotsFit(i64 last, i64 locals) {
    return Within(last, FIRSTVAR - 1, LASTGLOBAL) &&
           Within(locals, 0, SYSTART - last - SCRATCHGAP - 1);
}

// ---- header ---------------------------------------------------------------------

// Reads up to and including the next line end; the line's first bytes (at
// most n - 1) go to head. False at the end of the file.
bool ReadLine(FILE* fp, char* head, size_t n) {
    size_t k = 0;
    int c;
    while ((c = std::fgetc(fp)) != EOF && c != '\n')
        if (k + 1 < n) head[k++] = static_cast<char>(c);
    head[k] = 0;
    return c != EOF || k > 0;
}

// The text header: "**" lines up to one opening with five stars, then one
// more (empty) line. Any other start is no workspace file.
bool ReadHeader(FILE* fp) {
    char head[8];
    int c;
    while ((c = std::fgetc(fp)) == ' ' || c == '\t' || c == '\n' || c == '\r') {}
    if (c != '*' || std::fgetc(fp) != '*') return false;
    ReadLine(fp, head, sizeof head);  // the rest of the first line
    do {
        if (!ReadLine(fp, head, sizeof head)) return false;
    } while (std::strncmp(head, "*****", 5) != 0);
    return ReadLine(fp, head, sizeof head);
}

// ---- the sections --------------------------------------------------------------

// One walk of the file's sections, in file order, for two readers: the load
// takes them into the cleared workspace; the look before it (looking) takes
// nothing, passing over what it does not check and keeping the function rows
// and the counts the checks need, so that the layout is read in one place.
struct Walk {
    WsIn in;
    bool looking;
    std::vector<func_entry> rows;  // looking: the file's function rows
    i64 names = -1, globals = -1;  // looking: the file's last local and global entries
    bool texts = true;             // the function texts read agree with themselves

    // n bytes into p, or passed over when looking.
    bool Take(void* p, i64 n) { return looking ? in.Skip(n) : in.Bytes(p, n); }
    // A count the workspace takes, kept aside when looking.
    i64* Count(i64* global, i64* aside) { return looking ? aside : global; }
};

// A table's last-used index within lo..hi, then its entries 0..last.
template <class T>
bool Table(Walk& w, i64* last, i64 lo, i64 hi, T* table) {
    i64 n;
    if (!w.in.Word(&n, lo, hi) || !w.Take(table, (n + 1) * static_cast<i64>(sizeof(T))))
        return false;
    *last = n;
    return true;
}

// The permanent entries the file carries must be the ones a clear makes;
// other ones are put back (the clear that follows keeps them).
template <class T>
bool Permanent(Walk& w, i64* last, i64 lo, i64 hi, T* table, i64 fixed) {
    if (w.looking) return Table(w, last, lo, hi, table);
    std::vector<T> kept(table, table + fixed);
    bool ok = Table(w, last, lo, hi, table);
    if (std::memcmp(kept.data(), table, fixed * sizeof(T)) == 0) return ok;
    std::memcpy(table, kept.data(), fixed * sizeof(T));
    return false;
}

// Function rows: the words that hold addresses are never taken from the file.
bool Rows(Walk& w) {
    i64 n;
    if (!w.in.Word(&n, FIRSTFN - 1, FTSIZE - 1)) return false;
    std::vector<func_entry> rows(static_cast<size_t>(n + 1));
    if (!w.in.Bytes(rows.data(), (n + 1) * static_cast<i64>(sizeof(func_entry)))) return false;
    if (std::memcmp(rows.data(), functable, FIRSTFN * sizeof(func_entry)) != 0) return false;
    for (i64 r = FIRSTFN; r <= n; r++) {
        rows[r].func = nullptr;
        rows[r].stcount = nullptr;
        rows[r].stlist = nullptr;
        rows[r].parsed = 0;
    }
    if (w.looking) {
        w.rows = std::move(rows);
        return true;
    }
    for (i64 r = FIRSTFN; r <= n; r++) functable[r] = rows[r];
    row_epoch++;
    lstfx = n;
    return true;
}

bool Overflow(Walk& w) {
    i64 n;
    i64 words[OVSIZE + 1];
    if (!w.in.Word(&n, 0, OVSIZE) || !w.Take(words, (n + 1) * 8)) return false;
    if (w.looking) return true;
    std::memcpy(overflow, words, static_cast<size_t>(n < OVSIZE ? n + 1 : OVSIZE) * 8);
    nxtovx = n;
    return true;
}

// Each symbol's text comes back under its saved id.
bool Symbols(Walk& w) {
    i64 n;
    if (!w.in.Word(&n, 0, w.in.Left() / 5)) return false;
    for (i64 id = 0; id <= n; id++) {
        i64 len;
        char text[129];
        if (!w.in.Word(&len, 1, 128) || !w.in.Bytes(text, len)) return false;
        if (w.looking) continue;
        if (text[len - 1] != 0 || static_cast<i64>(std::strlen(text)) != len - 1) return false;
        if (getsymbol(text) != id) return false;
    }
    return true;
}

// The named arena bytes, then the large blocks the values use.
bool Arena(Walk& w, std::vector<data_block>& large) {
    i64 n, blocks;
    if (!w.in.Word(&n, 0, ARENA_SIZE - stacktop) || (n & 7)) return false;
    if (!w.looking) r15 = ARENA_SIZE - n;
    if (!w.Take(ArenaByte(ARENA_SIZE - n), n) || !w.in.Word(&blocks, 0, w.in.Left() / 8))
        return false;
    for (i64 k = 0; k < blocks; k++) {
        i64 lo, hi;
        if (!w.in.Word(&lo) || !w.in.Word(&hi, 0, INT32_MAX)) return false;
        i64 size = static_cast<i64>(static_cast<uint32_t>(lo)) | hi << 32;
        if (size < 1 || size > w.in.Left()) return false;
        if (w.looking) {
            if (!w.in.Skip(size)) return false;
            continue;
        }
        data_block b = NewLargeBlock(size);
        if (!b.data) return false;
        large.push_back(b);
        if (!w.in.Bytes(b.data, size)) return false;
    }
    return true;
}

bool Slots(Walk& w, val_item* first, i64 n) {
    return n <= 0 || w.Take(first, n * static_cast<i64>(sizeof(val_item)));
}

// Each function's text; looking, each is read aside and dropped.
bool Functions(Walk& w) {
    i64 last = w.looking ? static_cast<i64>(w.rows.size()) - 1 : lstfx;
    for (i64 r = FIRSTFN; r <= last; r++) {
        // An empty record in the row first: a failure frees whatever the
        // reading gave it.
        zem_func* f = static_cast<zem_func*>(acalloc(1, sizeof(zem_func)));
        if (!w.looking) functable[r].func = f;
        i64 rc = FunSerialize(f, w.in.fp, false);
        w.in.Sync();
        if (!rc && !FunTrimSound(f)) w.texts = false;
        if (w.looking) FunFree(f);
        if (rc || !w.texts) return false;
    }
    return true;
}

// The tables, in file order.
bool Tables(Walk& w) {
    i64 size, aside;
    i64* names = w.Count(&lstnx, &w.names);
    i64* globals = w.Count(&lstgx, &w.globals);
    return w.in.Word(&size, ARENA_SIZE, ARENA_SIZE) &&
           Table(w, names, -1, NTSIZE - 1, nametable) &&
           Permanent(w, globals, SYMGN - 1, GNSIZE - 1, gnametable, SYMGN) && Rows(w) &&
           Table(w, w.Count(&lstndx, &aside), -1, PTSIZE - 1, parsetree) &&
           Table(w, w.Count(&lstfndx, &aside), -1, FNSIZE - 1, fnodetable) &&
           Permanent(w, w.Count(&lstbrx, &aside), 0, BRSIZE - 1, brtable, 1) && Overflow(w) &&
           Table(w, w.Count(&nxtglx, &aside), -1, GLIST_SIZE - 1, glist) &&
           Table(w, w.Count(&sidx, &aside), -1, SITSIZE - 1, sitable) &&
           Table(w, w.Count(&lsttnam, &aside), -1, TNSIZE - 1, tnam) && Symbols(w);
}

// The slots and constants: []IO, the system variables, the globals, the
// literals, the locals of suspended functions.
bool Values(Walk& w) {
    i64 n, k = SYMGN - SYMFN;
    if (!Slots(w, &vtable[SLOT_IO], 1) || !w.in.Word(&n, SYMGN, SYMGN) || !w.in.Word(&n, k, k) ||
        !Slots(w, &vtable[SYSTART], k - 1))
        return false;
    i64 last, constants;
    if (!w.in.Word(&last) || !SlotsFit(last, 0)) return false;
    if (!w.looking) lstvx = last;
    if (!Slots(w, &vtable[FIRSTVAR], last - FIRSTVAR + 1)) return false;
    if (!w.in.Word(&constants, NFIXCONST - 1, CTSIZE - 1) ||
        !Slots(w, &ctable[NFIXCONST], constants - NFIXCONST + 1))
        return false;
    if (!w.looking) lstcx = constants;
    if (!w.in.Word(&n, SYSTART, SYSTART) || !w.in.Word(&n) || !SlotsFit(last, n)) return false;
    if (!w.looking) lstvxend = SYSTART - n;
    return Slots(w, &vtable[SYSTART - n], n);
}

// The binding stack, the trace, then the call frames of the state
// indicator and the two print targets.
bool CallState(Walk& w) {
    i64 n;
    return Table(w, &lststkx, -1, DFXSIZE - 1, dfxstack) &&
           w.in.Word(&tracenum, -1, TRACESIZE) &&
           w.in.Bytes(traces, (tracenum > 0 ? tracenum : 0) * 8) && w.in.Word(&n, sidx, sidx) &&
           w.in.Bytes(siframe, (sidx + 1) * static_cast<i64>(sizeof(si_frame))) &&
           Slots(w, &vtable[2], 2);
}

// The sections up to the functions' texts: all the look reads.
bool Leading(Walk& w, std::vector<data_block>& large) {
    i64 n;
    return Tables(w) && w.in.Word(&n, 0, 10005) && w.in.Skip(n * 64) && Arena(w, large) &&
           Values(w) && Functions(w);
}

bool Sections(Walk& w, std::vector<data_block>& large) {
    return Leading(w, large) && CallState(w) && w.in.Left() == 0;
}

// ---- checks of the tables ------------------------------------------------------------

bool NameSound(const name_entry& e) {
    if (e.name[8] != 0) return false;
    if (e.tail != -1 && !Within(e.tail, 0, lsttnam)) return false;
    return true;
}

bool LocalNamesSound() {
    for (i64 i = 0; i <= lstnx; i++) {
        const name_entry& e = nametable[i];
        if (!NameSound(e) || !(e.kind == 0 || e.kind == 'V' || e.kind == 'F' || e.kind == 'L'))
            return false;
        if (e.kind != 'L' && !Within(e.index, -1, VTSIZE - 1)) return false;
        if (e.index < -1) return false;
    }
    return true;
}

bool GlobalNamesSound() {
    for (i64 g = SYMGN; g <= lstgx; g++) {
        const name_entry& e = gnametable[g];
        if (!NameSound(e)) return false;
        // An entry given back keeps its slot, which holds nothing, for the
        // next new name.
        if (e.kind == 0) {
            if (e.name[0] != 0 || e.tail != -1) return false;
            if (e.index != -1 && !(Within(e.index, FIRSTVAR, lstvx) && vtable[e.index].rank == -1))
                return false;
            continue;
        }
        if (e.kind == 'V' ? !Within(e.index, FIRSTVAR, lstvx)
                          : e.kind != 'F' || !Within(e.index, FIRSTFN, lstfx))
            return false;
    }
    return true;
}

// The names a row's header uses lie in the local name table, its arguments
// and result among them (HeaderSound: only the words its valence uses are
// read). Its body's names and parse nodes are the parse's at the function's
// last call; a line's end may have given them back, and the function is
// parsed again before they are used, so only where their ranges start
// matters (the ranges are read up to lstnx and lstndx).
// names and globals: the last local and global name entries of the file.
bool RowSound(const func_entry& f, i64 names_last, i64 globals_last) {
    if (!Within(f.hdrmark, -1, NTSIZE) || !Within(f.lblmark, -1, NTSIZE)) return false;
    if (!HeaderSound(f, names_last)) return false;
    return f.nodefirst >= -1 && Within(f.gname, 0, globals_last);
}

bool ParseRecordsSound() {
    for (i64 i = 0; i <= lstndx; i++) {
        const parse_node& n = parsetree[i];
        i64 top = n.kind == 'C'   ? lstcx
                  : n.kind == 'V' ? VTSIZE - 1
                  : n.kind == 'F' ? lstfndx
                  : n.kind == 'Z' ? sindex
                  : n.kind == 0   ? INT64_MAX
                                  : -2;
        // A name of a line whose parse failed before its call bound it
        // keeps -1, which the walker reads as no value.
        i64 low = n.kind == 0 ? INT64_MIN : n.kind == 'V' ? -1 : 0;
        if (!Within(n.ref, low, top)) return false;
        if (!Within(n.parent, -1, lstndx) || !Within(n.name, -1, lstnx) ||
            !Within(n.col, -1, LINE_SIZE))
            return false;
    }
    for (i64 i = 0; i <= lstfndx; i++) {
        const fn_node& a = fnodetable[i];
        if (!(a.kind == 0 || a.kind == 'P' || a.kind == 'D')) return false;
        if (a.kind == 'D' && !Within(a.code, 0, lstfx)) return false;
        if (!Within(a.left, -1, lstndx) || !Within(a.right, -1, lstndx)) return false;
    }
    for (i64 i = 0; i <= lstbrx; i++)
        if (!Within(brtable[i].list, -1, OVSIZE - 1)) return false;
    return true;
}

// The state indicator, the call frames, the binding stack and the trace.
bool CallStateSound() {
    if (sidx < 0 && (lstvxend != SYSTART || lststkx != -1)) return false;
    for (i64 s = 0; s <= sidx; s++) {
        i64 row = sitable[s].row;
        const si_frame& f = siframe[s];
        if (row != -1 && !Within(row, FIRSTFN, lstfx)) return false;
        // What a level bound is given back when it is unwound.
        if (!Within(f.bound, 0, 1)) return false;
        if (f.bound && (!Within(f.stack, -1, lststkx) || !Within(f.vxend, lstvxend, SYSTART)))
            return false;
    }
    for (i64 k = 0; k <= lststkx; k++) {
        const dfx_entry& e = dfxstack[k];
        bool ok = e.name == -1 ? Within(e.slot, lstvxend, SYSTART)
                               : Within(e.name, 0, lstnx) && isnamedslot(e.slot);
        if (!ok) return false;
    }
    return tracenum < 3 || Within(traces[0], FIRSTFN, lstfx);
}

bool TablesSound() {
    if (lsttnam >= 0 && tnam[lsttnam] != 0) return false;
    if (!LocalNamesSound() || !GlobalNamesSound() || !ParseRecordsSound() || !CallStateSound())
        return false;
    for (i64 r = FIRSTFN; r <= lstfx; r++)
        if (!RowSound(functable[r], lstnx, lstgx)) return false;
    return true;
}

// A failed read leaves words from the file in the slots; they are dropped
// before the clear, which would otherwise take them for addresses.
void ClearAfterFailure() {
    sidx = -1;
    lststkx = -1;
    lstvxend = SYSTART;
    std::memset(vtable, 0, sizeof vtable);
    std::memset(ctable, 0, sizeof ctable);
    lstcx = NFIXCONST - 1;
    CleanEX(true);
}

// Functions parse again at their next call: no statement index, no loop
// temporaries from the saving process.
void FreshFunctions() {
    for (i64 r = FIRSTFN; r <= lstfx; r++) {
        IbClean(r);
        fntemps[r][0] = 0;
        fntemps[r][1] = -1;
    }
    row_epoch++;
}

}  // namespace

bool WsTablesSound() { return SlotsFit(lstvx, SYSTART - lstvxend) && TablesSound(); }

// The words for a file that is no sound workspace of this version.
constexpr const char* DAMAGED = "the workspace file is damaged or cut short";

i64 WsOpen(const char* file, FILE** out) {
    FILE* fp = OpenRegular(file);
    if (!fp) return E_NO_FILE;
    if (!ReadHeader(fp)) {
        // A header the file ends inside is a file cut short, not another version.
        bool cut = std::feof(fp);
        std::fclose(fp);
        return cut ? ErrSay(E_WS_VERSION, DAMAGED) : E_WS_VERSION;
    }
    *out = fp;
    return 0;
}

// The walk set at the position after the text header.
static Walk Start(FILE* fp, bool looking) {
    struct stat st;
    Walk w{WsIn{fp, 0, 0}, looking, {}, -1, -1, true};
    if (fstat(fileno(fp), &st) == 0) w.in.size = st.st_size;
    w.in.Sync();
    return w;
}

i64 WsFileSound(FILE* fp) {
    long start = std::ftell(fp);
    if (start < 0) return E_OK;
    Walk w = Start(fp, true);
    i64 version, date;
    std::vector<data_block> none;
    // A file of another version, or cut short, is left to WsRead.
    if (w.in.Word(&version) && w.in.Word(&date) && version == WS_VERSION) Leading(w, none);
    bool sound = w.texts;
    for (i64 r = FIRSTFN; r < static_cast<i64>(w.rows.size()); r++)
        sound = sound && RowSound(w.rows[r], w.names, w.globals);
    std::fseek(fp, start, SEEK_SET);
    return sound ? E_OK : ErrSay(E_FILE_READ, DAMAGED);
}

i64 WsRead(FILE* fp) {
    Walk w = Start(fp, false);
    WsIn& in = w.in;
    i64 version, date;
    if (!in.Word(&version) || !in.Word(&date)) return ErrSay(E_FILE_READ, DAMAGED);
    if (version < 0) return E_WS_VERSION;
    if (version != WS_VERSION) {
        std::printf("Error: workspace version (%lld, %lld), current (5,20150810)",
                    static_cast<long long>(version), static_cast<long long>(date));
        return E_QUIET;
    }
    std::vector<data_block> large;
    errchk = 0;
    if (!Sections(w, large) || !TablesSound() || WsDecode(large) != 0) {
        // Memory the values need and cannot get is no fault of the file.
        i64 rc = errchk == E_WS_FULL ? E_WS_FULL : ErrSay(E_FILE_READ, DAMAGED);
        ClearAfterFailure();
        return rc;
    }
    FreshFunctions();
    SiForgetKept();
    // Entries the saving process had not given back yet (an older file).
    GlobalsMayHoldNothing();
    GiveBackNames();
    return 0;
}
