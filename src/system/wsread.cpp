// Reading a binary workspace file. The file is recognised by its text
// header, then read whole into copies set aside and checked (the look)
// before anything is cleared; only then is it read into the cleared
// workspace, every count, index and reference checked again against the
// tables and the file, and a failure there (memory for the values, or a
// file changed meanwhile) clears the workspace again.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "eval/eval.h"
#include "parser/parser.h"
#include "system/system.h"
#include "system/workspace.h"
#include "system/wsfile.h"
#include "values/room.h"

namespace {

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
// them aside, into copies the checks read as they read the workspace
// (WsTables), leaving the large blocks' bytes in the file. So the layout is
// read in one place, and a file is checked whole before anything is cleared.
struct Walk {
    WsIn in;
    bool looking;
    WsTables t{};  // looking: the counts, and the copies once Aside points at them
    std::vector<name_entry> names, globals;
    std::vector<func_entry> rows;  // looking: each with its function's text
    std::vector<parse_node> nodes;
    std::vector<fn_node> apps;
    std::vector<br_entry> branches;
    std::vector<i64> runs, traces;
    std::vector<si_entry> si;
    std::vector<si_frame> frames;
    std::vector<char> tnam, arena;
    std::vector<dfx_entry> stack;
    std::vector<val_item> slots, consts;
    std::vector<std::pair<i64, i64>> spans;  // large blocks: where in the file, bytes

    Walk(FILE* fp, bool look) : in{fp, 0, 0}, looking(look) {}
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    ~Walk() {
        for (func_entry& r : rows) FunFree(r.func);
    }

    // n bytes into p, or passed over when looking.
    bool Take(void* p, i64 n) { return looking ? in.Skip(n) : in.Bytes(p, n); }
    // A count the workspace takes, kept aside when looking.
    i64* Count(i64* global, i64* aside) { return looking ? aside : global; }
    val_item* Slot(i64 s) { return looking ? &slots[static_cast<size_t>(s)] : &vtable[s]; }
    val_item* Const(i64 c) { return looking ? &consts[static_cast<size_t>(c)] : &ctable[c]; }
    // The copies, once read, as the checks read them.
    void Aside() {
        t.names = names.data();
        t.globals = globals.data();
        t.rows = rows.data();
        t.nodes = nodes.data();
        t.apps = apps.data();
        t.branches = branches.data();
        t.runs = runs.data();
        t.si = si.data();
        t.frames = frames.data();
        t.tnam = tnam.data();
        t.stack = stack.data();
        t.traces = traces.data();
        t.slots = slots.data();
        t.consts = consts.data();
        t.arena_top = arena.data() + arena.size();
        t.named = static_cast<i64>(arena.size());
    }
};

// n elements into v, its memory had first: false when the file does not
// hold them, or (E_WS_FULL in errchk) the memory is not there.
template <class T>
bool ReadAside(Walk& w, std::vector<T>* v, i64 n) {
    i64 bytes = n * static_cast<i64>(sizeof(T));
    if (n < 0 || bytes > w.in.Left()) return false;
    if (Guarded([&] {
            v->resize(static_cast<size_t>(n));
            return i64{0};
        }))
        return false;
    return w.in.Bytes(v->data(), bytes);
}

// A table's last-used index within lo..hi, then its entries 0..last: into
// the workspace's table, or aside when looking.
template <class T>
bool Table(Walk& w, i64* last, i64 lo, i64 hi, T* table, std::vector<T>* aside) {
    i64 n;
    if (!w.in.Word(&n, lo, hi)) return false;
    bool ok = w.looking ? ReadAside(w, aside, n + 1)
                        : w.in.Bytes(table, (n + 1) * static_cast<i64>(sizeof(T)));
    if (!ok) return false;
    *last = n;
    return true;
}

// The permanent entries the file carries must be the ones a clear makes;
// other ones are put back (the clear that follows keeps them). The look
// compares them with the workspace's, which are the same.
template <class T>
bool Permanent(Walk& w, i64* last, i64 lo, i64 hi, T* table, std::vector<T>* aside, i64 fixed) {
    std::vector<T> kept(table, table + fixed);
    if (w.looking)
        return Table(w, last, lo, hi, table, aside) &&
               std::memcmp(kept.data(), aside->data(), fixed * sizeof(T)) == 0;
    bool ok = Table(w, last, lo, hi, table, aside);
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
        w.t.lastrow = n;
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

// Each symbol's text comes back under its saved id: the first is the empty
// one a clear makes, and no two are the same.
bool Symbols(Walk& w) {
    i64 n;
    if (!w.in.Word(&n, 0, w.in.Left() / 5)) return false;
    std::unordered_set<std::string> seen;
    for (i64 id = 0; id <= n; id++) {
        i64 len;
        char text[129];
        if (!w.in.Word(&len, 1, 128) || !w.in.Bytes(text, len)) return false;
        if (text[len - 1] != 0 || static_cast<i64>(std::strlen(text)) != len - 1) return false;
        if (!w.looking) {
            if (getsymbol(text) != id) return false;
            continue;
        }
        if ((id == 0 && len != 1) || !seen.insert(text).second) return false;
    }
    w.t.lastsymbol = n;
    return true;
}

// The named arena bytes, then the large blocks the values use (the look
// notes where each lies and passes over it).
bool Arena(Walk& w, std::vector<data_block>& large) {
    i64 n, blocks;
    if (!w.in.Word(&n, 0, ARENA_SIZE - stacktop) || (n & 7)) return false;
    if (w.looking) {
        if (!ReadAside(w, &w.arena, n)) return false;
    } else {
        r15 = ARENA_SIZE - n;
        if (!w.in.Bytes(ArenaByte(ARENA_SIZE - n), n)) return false;
    }
    if (!w.in.Word(&blocks, 0, w.in.Left() / 8)) return false;
    for (i64 k = 0; k < blocks; k++) {
        i64 lo, hi;
        if (!w.in.Word(&lo) || !w.in.Word(&hi, 0, INT32_MAX)) return false;
        i64 size = static_cast<i64>(static_cast<uint32_t>(lo)) | hi << 32;
        if (size < 1 || size > w.in.Left()) return false;
        if (w.looking) {
            w.spans.emplace_back(w.in.pos, size);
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
    return n <= 0 || w.in.Bytes(first, n * static_cast<i64>(sizeof(val_item)));
}

// Each function's text, into its row.
bool Functions(Walk& w) {
    i64 last = w.looking ? w.t.lastrow : lstfx;
    for (i64 r = FIRSTFN; r <= last; r++) {
        // An empty record in the row first: a failure frees whatever the
        // reading gave it.
        zem_func* f = static_cast<zem_func*>(acalloc(1, sizeof(zem_func)));
        (w.looking ? w.rows[r] : functable[r]).func = f;
        i64 rc = FunSerialize(f, w.in.fp, false);
        w.in.Sync();
        if (rc) return false;
    }
    return true;
}

// The state indicator, its levels in the file's form (SiToFile): into the
// workspace's table, or aside when looking.
bool StateIndicator(Walk& w) {
    std::vector<si_file_entry> levels;
    i64 n;
    if (!w.in.Word(&n, -1, SITSIZE - 1) || !ReadAside(w, &levels, n + 1)) return false;
    if (w.looking) w.si.resize(static_cast<size_t>(n + 1));
    si_entry* into = w.looking ? w.si.data() : sitable;
    for (i64 s = 0; s <= n; s++) into[s] = SiFromFile(levels[static_cast<size_t>(s)]);
    *w.Count(&sidx, &w.t.lastsi) = n;
    return true;
}

// The tables, in file order.
bool Tables(Walk& w) {
    i64 size, aside;
    return w.in.Word(&size, ARENA_SIZE, ARENA_SIZE) &&
           Table(w, w.Count(&lstnx, &w.t.lastname), -1, NTSIZE - 1, nametable, &w.names) &&
           Permanent(w, w.Count(&lstgx, &w.t.lastglobal), SYMGN - 1, GNSIZE - 1, gnametable,
                     &w.globals, SYMGN) &&
           Rows(w) &&
           Table(w, w.Count(&lstndx, &w.t.lastnode), -1, PTSIZE - 1, parsetree, &w.nodes) &&
           Table(w, w.Count(&lstfndx, &w.t.lastapp), -1, FNSIZE - 1, fnodetable, &w.apps) &&
           Permanent(w, w.Count(&lstbrx, &w.t.lastbranch), 0, BRSIZE - 1, brtable, &w.branches,
                     1) &&
           Overflow(w) &&
           Table(w, w.Count(&nxtglx, &w.t.lastrun), -1, GLIST_SIZE - 1, glist, &w.runs) &&
           StateIndicator(w) &&
           Table(w, w.Count(&lsttnam, &w.t.lasttnam), -1, TNSIZE - 1, tnam, &w.tnam) &&
           Symbols(w) && w.in.Word(&aside, 0, 10005) && w.in.Skip(aside * 64);
}

// The slots and constants: []IO, the system variables, the globals, the
// literals, the locals of suspended functions.
bool Values(Walk& w) {
    i64 n, k = SYMGN - SYMFN;
    if (!Slots(w, w.Slot(SLOT_IO), 1) || !w.in.Word(&n, SYMGN, SYMGN) || !w.in.Word(&n, k, k) ||
        !Slots(w, w.Slot(SYSTART), k - 1))
        return false;
    i64 last, constants;
    if (!w.in.Word(&last) || !WsSlotsFit(last, 0)) return false;
    *w.Count(&lstvx, &w.t.lastvar) = last;
    if (!Slots(w, w.Slot(FIRSTVAR), last - FIRSTVAR + 1)) return false;
    if (!w.in.Word(&constants, NFIXCONST - 1, CTSIZE - 1) ||
        !Slots(w, w.Const(NFIXCONST), constants - NFIXCONST + 1))
        return false;
    *w.Count(&lstcx, &w.t.lastconst) = constants;
    if (!w.in.Word(&n, SYSTART, SYSTART) || !w.in.Word(&n) || !WsSlotsFit(last, n)) return false;
    *w.Count(&lstvxend, &w.t.vxend) = SYSTART - n;
    return Slots(w, w.Slot(SYSTART - n), n);
}

// The binding stack, the trace, then the call frames of the state
// indicator and the two print targets.
bool CallState(Walk& w) {
    i64 n, *last = w.Count(&sidx, &w.t.lastsi);
    i64* count = w.Count(&tracenum, &w.t.tracenum);
    if (!Table(w, w.Count(&lststkx, &w.t.laststack), -1, DFXSIZE - 1, dfxstack, &w.stack) ||
        !w.in.Word(count, -1, TRACESIZE))
        return false;
    i64 words = *count > 0 ? *count : 0;
    bool ok = w.looking ? ReadAside(w, &w.traces, words) : w.in.Bytes(traces, words * 8);
    if (!ok || !w.in.Word(&n, *last, *last)) return false;
    ok = w.looking ? ReadAside(w, &w.frames, *last + 1)
                   : w.in.Bytes(siframe, (*last + 1) * static_cast<i64>(sizeof(si_frame)));
    return ok && Slots(w, w.Slot(2), 2);
}

// The levels at which suspended lines begin with a call, when the file
// holds any (WsTables::bases), then the end of the file.
bool LineBases(Walk& w) {
    if (w.in.Left() == 0) return true;
    i64 n;
    if (!w.in.Word(&n, 1, SITSIZE)) return false;
    for (i64 k = 0; k < n; k++) {
        i64 s;
        if (!w.in.Word(&s, 0, SITSIZE - 1)) return false;
        w.t.bases.push_back(s);
    }
    return w.in.Left() == 0;
}

bool Sections(Walk& w, std::vector<data_block>& large) {
    return Tables(w) && Arena(w, large) && Values(w) && Functions(w) && CallState(w) &&
           LineBases(w);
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

// The words for a file that is no sound workspace of this version.
constexpr const char* DAMAGED = "the workspace file is damaged or cut short";

// The code of a refused file: memory the checks or the values need and
// cannot get is no fault of the file.
i64 Refused() { return errchk == E_WS_FULL ? E_WS_FULL : ErrSay(E_FILE_READ, DAMAGED); }

// The walk set at the position after the text header, with the version
// read: 0, or the code of a file of no version or of another one (whose
// version and date are printed).
i64 Start(Walk& w) {
    struct stat st;
    if (fstat(fileno(w.in.fp), &st) == 0) w.in.size = st.st_size;
    w.in.Sync();
    i64 version, date;
    if (!w.in.Word(&version) || !w.in.Word(&date)) return ErrSay(E_FILE_READ, DAMAGED);
    if (version < 0) return E_WS_VERSION;
    if (version != WS_VERSION) {
        std::printf("Error: workspace version (%lld, %lld), current (5,20150810)",
                    static_cast<long long>(version), static_cast<long long>(date));
        return E_QUIET;
    }
    return 0;
}

// The look: the sections read aside and checked.
i64 Look(Walk& w) {
    errchk = 0;
    if (i64 rc = Start(w)) return rc;
    std::vector<data_block> none;
    bool read = Guarded([&] {
                    w.slots.resize(VTSIZE);
                    w.consts.resize(CTSIZE);
                    return i64{0};
                }) == 0 &&
                Sections(w, none);
    if (!read) return Refused();
    w.Aside();
    if (!WsTablesSound(w.t, true)) return Refused();
    return WsValuesSound(w.t, w.in.fp, w.spans) ? Refused() : 0;
}

}  // namespace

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

i64 WsFileSound(FILE* fp) {
    long start = std::ftell(fp);
    if (start < 0) return ErrSay(E_FILE_READ, DAMAGED);
    i64 rc;
    {
        Walk w(fp, true);
        rc = Look(w);
    }
    std::fseek(fp, start, SEEK_SET);
    return rc;
}

i64 WsRead(FILE* fp) {
    Walk w(fp, false);
    if (i64 rc = Start(w)) return rc;
    std::vector<data_block> large;
    errchk = 0;
    // The texts were checked by the look; what a call or the give-back
    // reads is checked again.
    bool read = Sections(w, large);
    WsTables live = WsLive();
    live.bases = w.t.bases;
    if (!read || !WsTablesSound(live, false) || WsDecode(large) != 0) {
        i64 rc = Refused();
        ClearAfterFailure();
        return rc;
    }
    // A trace whose lines cannot be checked is not shown.
    if (!WsTraceShown(WsLive())) tracenum = -1;
    FreshFunctions();
    SiForgetKept();
    // Entries the saving process had not given back yet (an older file).
    GlobalsMayHoldNothing();
    GiveBackNames();
    SiLinesLoaded(w.t.bases);
    return 0;
}
