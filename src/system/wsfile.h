// The binary workspace file: what its writer, its reader and the value walk
// between them share. Not for the rest of the interpreter (system.h is).
//
// Addresses never reach the file. Wherever the workspace holds one (a
// descriptor's data pointer) the file holds a reference word instead: the
// low two bits say what it refers to, the rest where. An enumeration holds
// no address: it finds its domain by name, and is written as it is.
//   0                  nothing
//   d << 2 | 1         the named arena block that starts d bytes below the top
//   k << 2 | 2         large block k of the file (blocks follow the arena bytes)
//   s << 2 | 3         (no longer written) value slot s
// Block headers' owners, reference counts and kinds are not trusted from the
// file: the reader works them out again from the values that refer to them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "eval/eval.h"
#include "parser/records.h"
#include "values/blocks.h"
#include "values/values.h"

constexpr i64 WS_VERSION = 6;
constexpr i64 WS_DATE = 20150810;
constexpr i64 WS_STARS = 52;  // width of the header's star lines
// Deepest nesting of lists a workspace file carries (the printer and the
// copy routines recurse once per level).
constexpr i64 WS_MAXDEPTH = 2000;

// ---- byte streams --------------------------------------------------------------

// Writing: the first failure sticks.
struct WsWriter {
    FILE* fp;
    bool ok;
    void Word(i64 v);
    void Bytes(const void* p, i64 n);
};

// Reading: every read is checked against what the file still holds, so no
// count from the file makes anything larger than the file.
struct WsIn {
    FILE* fp;
    i64 size;  // file size
    i64 pos;   // bytes consumed
    i64 Left() const { return size - pos; }
    bool Word(i64* v);
    // A word within lo..hi.
    bool Word(i64* v, i64 lo, i64 hi);
    bool Bytes(void* p, i64 n);
    bool Skip(i64 n);
    // Re-reads the position after someone else read from fp.
    void Sync();
};

// ---- reference words -----------------------------------------------------------

enum : uint64_t { REF_NONE = 0, REF_ARENA = 1, REF_LARGE = 2, REF_SLOT = 3 };
inline uint64_t RefWord(uint64_t tag, uint64_t where) { return where << 2 | tag; }
inline uint64_t RefTag(uint64_t w) { return w & 3; }
inline uint64_t RefWhere(uint64_t w) { return w >> 2; }
inline uint64_t DataWord(const val_item* d) { return reinterpret_cast<uintptr_t>(d->data); }

// ---- blocks ---------------------------------------------------------------------

// What a block's data holds, by the type of the values that use it.
enum : int { KIND_NONE = 0, KIND_PLAIN = 1, KIND_ITEMS = 2, KIND_ENUM = 3 };
int DataKind(i64 type);

// One block a value's data may live in, with what the walk learns of it.
struct WsBlock : data_block {
    i64 index;  // large block's number in the file, -1 none yet
    int kind;
    int walk;     // 0 items not walked, 1 being walked, 2 walked
    i64 walked;   // items walked
    i64 refs;     // values that refer to it
    i64 holders;  // values that hold a reference count on it
    val_item* owner;
    // The writer: the large block as written, when it differs; the look
    // before a load: the block's bytes, read once a check needs them.
    std::vector<char> copy;
};

// Records that a value of the type uses the block's data; *first when it
// is the first. False when the block is already used as another kind.
bool ClaimKind(WsBlock* b, i64 type, bool* first);

// The blocks, found by their data address.
struct WsBlocks {
    std::vector<WsBlock> list;        // sorted by data address once Sort ran
    std::vector<const char*> starts;  // their data addresses, for the search
    // Adds the arena's named blocks and the large blocks: false when the
    // named region does not hold whole blocks.
    bool Collect();
    void Sort();
    // Makes the search ready for a list put in the order of the addresses.
    void Ordered();
    // The block whose data starts exactly at p, or nullptr (once sorted).
    WsBlock* At(const char* p);
};

// ---- checks shared by the writer and the reader --------------------------------

// Bytes of data a value uses (0 for no value, one inline element or no
// elements).
i64 DataNeed(const val_item* d);
// Type, rank, count and shape of a value with rank >= 0 are consistent;
// rank > 2 shapes are read from the shape runs up to lastrun (glist up to
// nxtglx when not given).
bool ShapeSound(const val_item* d, const i64* runs, i64 lastrun);
bool ShapeSound(const val_item* d);
// The elements hold only known symbols (ids 0 to lastsymbol, sindex when not
// given): symbol vectors, an enumeration's domain name, read from data.
bool SymbolsSound(const val_item* d, const char* data, i64 lastsymbol);
bool SymbolsSound(const val_item* d, const char* data);
// A dictionary's or table's parts fit together (its items already sound).
bool CompoundSound(const val_item* d);
// The shape runs of the values (start, rank) do not overlap one another,
// room for cached strides included.
bool RunsSound(std::vector<std::pair<i64, i64>>& runs);

// ---- what the reader checks --------------------------------------------------

// A file's tables and values as the reader's checks read them: the
// workspace's own once the file is read in (WsLive), or copies that the look
// before a load reads aside, so that a file is checked whole before the
// workspace is cleared. Counts are last indexes, as the workspace keeps them.
struct WsTables {
    const name_entry* names;
    i64 lastname;
    const name_entry* globals;
    i64 lastglobal;
    const func_entry* rows;  // each with its function's text (func)
    i64 lastrow;
    const parse_node* nodes;
    i64 lastnode;
    const fn_node* apps;
    i64 lastapp;
    const br_entry* branches;
    i64 lastbranch;
    const i64* runs;  // the shape runs (glist)
    i64 lastrun;
    const si_entry* si;
    const si_frame* frames;
    i64 lastsi;
    const char* tnam;
    i64 lasttnam;
    i64 lastsymbol;
    const dfx_entry* stack;
    i64 laststack;
    const i64* traces;
    i64 tracenum;
    // The levels at which suspended lines begin with a call, lowest first
    // (SiCallBases): the file holds them after the print targets, and only
    // when there are any.
    std::vector<i64> bases;
    val_item* slots;   // VTSIZE value slots
    val_item* consts;  // CTSIZE constants
    i64 lastvar, lastconst, vxend;
    char* arena_top;  // the named blocks lie in the named bytes below it
    i64 named;
};
WsTables WsLive();
// The global slots end at last, at or below the last a global may take,
// and the locals of suspended calls lie above them and their scratch slots.
bool WsSlotsFit(i64 last, i64 locals);

// ---- the value walk ------------------------------------------------------------

// The slots and constants whose values the file carries: calls
// f(descriptor) for each.
template <class F>
void ForSavedValues(const WsTables& t, F f) {
    val_item* v = t.slots;
    for (i64 s : {SLOT_IO, i64{2}, i64{3}}) f(&v[s]);
    for (i64 s = SYSTART; s < SYSTART + SYMGN - SYMFN - 1; s++) f(&v[s]);
    for (i64 s = FIRSTVAR; s <= t.lastvar; s++) f(&v[s]);
    for (i64 c = NFIXCONST; c <= t.lastconst; c++) f(&t.consts[c]);
    for (i64 s = t.vxend; s < SYSTART; s++) f(&v[s]);
}
template <class F>
void ForSavedValues(F f) {
    ForSavedValues(WsLive(), f);
}

// Depth-first walk over the saved values and, once per block, the items in
// it. The policy p provides
//   bool Visit(val_item* d, val_item* out, WsBlock** b): checks d, finds the
//     block its data lives in (*b, nullptr for none) and does its work; out
//     is where d's file form goes (nullptr for a slot or constant);
//   val_item* Item(WsBlock* b, i64 i, val_item** out): item i of b.
// False when a value fails, nests too deep or contains itself.
template <class P>
bool WsWalk(P& p, const WsTables& t) {
    struct Frame {
        WsBlock* b;
        i64 next, count;
    };
    std::vector<Frame> stack;
    auto step = [&](val_item* d, val_item* out) {
        WsBlock* b = nullptr;
        if (!p.Visit(d, out, &b)) return false;
        if (!b || DataKind(d->type) != KIND_ITEMS || DataNeed(d) == 0) return true;
        if (b->walk == 1) return false;
        if (b->walk == 2) return d->count <= b->walked;
        if (static_cast<i64>(stack.size()) >= WS_MAXDEPTH) return false;
        b->walk = 1;
        stack.push_back(Frame{b, 0, d->count});
        return true;
    };
    auto drain = [&]() {
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next == f.count) {
                f.b->walk = 2;
                f.b->walked = f.count;
                stack.pop_back();
                continue;
            }
            WsBlock* b = f.b;
            i64 i = f.next++;
            val_item* out = nullptr;
            val_item* item = p.Item(b, i, &out);
            if (!step(item, out)) return false;
        }
        return true;
    };
    bool ok = true;
    ForSavedValues(t, [&](val_item* d) { ok = ok && step(d, nullptr) && drain(); });
    return ok;
}
// The walk over the workspace's own values.
template <class P>
bool WsWalk(P& p) {
    return WsWalk(p, WsLive());
}

// Writer: finds every block the saved values use and prepares the arena
// image; the sections then write descriptors through Encode.
struct WsEncoder {
    WsBlocks blocks;
    std::vector<char> image;      // the arena region as written
    std::vector<WsBlock*> large;  // large blocks in file order
    std::vector<std::pair<i64, i64>> runs;
    std::vector<const val_item*> compounds;
    std::unordered_set<const WsBlock*> tables;  // items blocks of tables
    bool column_list = false;  // the item being visited is a table's column list
    // Collects, then walks the values: 0, or E_SAVE_FAILED when a value
    // cannot be written as it stands.
    i64 Prepare();
    // The descriptor as the file holds it.
    val_item Encode(const val_item* d);
    // The walk's policy.
    bool Visit(val_item* d, val_item* out, WsBlock** b);
    val_item* Item(WsBlock* b, i64 i, val_item** out);
};

// Reader: turns the reference words of the loaded slots, constants and
// arena bytes back into addresses, checking every value on the way, and
// settles the blocks' headers and reference counts. large: the blocks read
// after the arena bytes, in file order. 0 or E_FILE_READ.
i64 WsDecode(const std::vector<data_block>& large);
// The look before a load: the same checks of the values read aside (t), the
// large blocks left in the file fp at the offsets and sizes spans, in file
// order, and read only where a check needs their bytes. 0, E_FILE_READ, or
// E_WS_FULL when the memory to check them is not there.
i64 WsValuesSound(const WsTables& t, FILE* fp, const std::vector<std::pair<i64, i64>>& spans);

// ---- the file as a whole ---------------------------------------------------------

// Whether the reader takes the tables as they stand: the checks it makes
// of a file's tables, and with texts of its function texts against their
// rows and themselves (wscheck.cpp). With no argument, the workspace's own,
// texts and the slots' fit included.
bool WsTablesSound(const WsTables& t, bool texts);
bool WsTablesSound();
// Whether the trace's lines can be shown: its function's lines as run are
// those this version makes, or each traced line is one this version makes
// too (in a file an earlier version wrote, the lines of its control
// structures are that version's, which nothing can check).
bool WsTraceShown(const WsTables& t);
// Writes the workspace to file (through a temporary file renamed over it):
// 0, E_SAVE_FAILED or E_FILE_WRITE; E_FILE_WRITE with no file touched when
// the reader would refuse what it wrote.
i64 WsWrite(const char* file);
// Opens file and reads its text header, changing nothing: 0 with *fp open
// after the header, E_NO_FILE, or E_WS_VERSION for no workspace file.
i64 WsOpen(const char* file, FILE** fp);
// Checks an opened file (at the position WsOpen left) before the workspace
// is touched: reads it whole as WsRead does, into copies set aside, and
// makes every check WsRead makes, leaving the file where it was. 0;
// E_WS_VERSION or E_QUIET (the message printed) for another version;
// E_FILE_READ, with the words of a damaged file, for a file cut short or
// damaged; E_WS_FULL when the memory to check it is not there.
i64 WsFileSound(FILE* fp);
// Reads the rest of an opened file into the (cleared) workspace: 0, or the
// error code; after a failure the workspace is cleared again. A file
// WsFileSound passed fails here only when memory for its values runs out
// (E_WS_FULL) or the file changed in between.
i64 WsRead(FILE* fp);
