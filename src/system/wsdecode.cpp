// The reader's side of the value walk: the reference words of the loaded
// slots, constants and blocks become addresses again, each value is checked
// before anything can use it, and the blocks' owners, reference counts and
// kinds are worked out from the values that use them. The look before a
// load makes the same checks of the values it read aside.
#include <cstring>
#include <deque>
#include <unordered_map>

#include "system/wsfile.h"
#include "values/room.h"

namespace {

// Whether a value's checks read its data: the items of a list, the ids of
// symbols, an enumeration's domain name.
bool ChecksData(const val_item* d) { return DataKind(d->type) != KIND_PLAIN || d->type == TSYM; }

// The named blocks found by where their data start: the blocks that start
// in each stretch of STRETCH bytes of the region begin with the block of
// the stretch's entry, so a search looks at a few blocks only.
constexpr i64 STRETCH = 256;

struct Decoder {
    WsTables t;
    WsBlocks blocks;              // the named blocks, in the order of their addresses
    std::vector<size_t> stretch;  // the first block that starts in each stretch or after
    std::deque<WsBlock> big;      // the large blocks,
    std::vector<WsBlock*> large;  // by their number in the file
    // The look: the large blocks are left in the file fp at their offsets
    // until a check needs their bytes.
    std::vector<i64> offsets;
    FILE* fp = nullptr;
    std::vector<std::pair<i64, i64>> runs;
    std::vector<const val_item*> compounds;

    explicit Decoder(const WsTables& tables) : t(tables) {}

    // The block a data reference word names, or nullptr when it names none.
    WsBlock* Resolve(uint64_t word) {
        uint64_t where = RefWhere(word);
        switch (RefTag(word)) {
        case REF_ARENA:
            if (where < 1 || where > static_cast<uint64_t>(t.named)) return nullptr;
            return Named(t.named - static_cast<i64>(where));
        case REF_LARGE: return where < large.size() ? large[where] : nullptr;
        default: return nullptr;
        }
    }

    // The look reads a large block's bytes the first time a check needs them.
    bool Read(WsBlock* b) {
        if (b->data || !fp) return true;
        i64 rc = Guarded([&] {
            b->copy.resize(static_cast<size_t>(b->size));
            return i64{0};
        });
        if (rc) return false;
        if (std::fseek(fp, static_cast<long>(offsets[b->index]), SEEK_SET) != 0 ||
            std::fread(b->copy.data(), 1, static_cast<size_t>(b->size), fp) !=
                static_cast<size_t>(b->size))
            return false;
        b->data = b->copy.data();
        return true;
    }

    bool Visit(val_item* d, val_item*, WsBlock** bp) {
        d->reserved = 0;
        if (d->rank < -1) return false;
        if (d->rank == -1) d->count = 0;
        else if (!ShapeSound(d, t.runs, t.lastrun)) return false;
        i64 need = DataNeed(d);
        WsBlock* b = nullptr;
        if (need > 0 || d->bytes > 0) {
            uint64_t word = DataWord(d);
            if (word != REF_NONE && !(b = Resolve(word))) return false;
        }
        if (b && need > 0 && need <= b->size && ChecksData(d) && !Read(b)) return false;
        *bp = b;
        d->data = b ? b->data : nullptr;
        if (d->bytes > 0 && !(b && HoldsBlock(d, *b))) d->bytes = 0;
        if (b) {
            b->refs++;
            if (d->bytes > 0 && b->holders++ == 0) b->owner = d;
            if (!b->owner) b->owner = d;
        }
        if (d->rank < 0) return true;
        if (need > 0 && (!b || need > b->size)) return false;
        bool first;
        if (need > 0 && !ClaimKind(b, d->type, &first)) return false;
        if (!SymbolsSound(d, need > 0 ? b->data : nullptr, t.lastsymbol)) return false;
        if (d->rank > 2) runs.emplace_back(d->dim1, d->rank);
        if (d->type == TDICT || d->type == TTABLE) compounds.push_back(d);
        return true;
    }

    val_item* Item(WsBlock* b, i64 i, val_item** out) {
        *out = nullptr;
        return reinterpret_cast<val_item*>(b->data) + i;
    }

    // The named block whose data start at byte at of the named region.
    WsBlock* Named(i64 at) {
        const std::vector<const char*>& starts = blocks.starts;
        const char* p = t.arena_top - t.named + at;
        size_t k = stretch[static_cast<size_t>(at / STRETCH)];
        while (k < starts.size() && starts[k] < p) k++;
        return k < starts.size() && starts[k] == p ? &blocks.list[k] : nullptr;
    }

    // The named blocks of the arena bytes, which come from the top down,
    // in the order of their addresses.
    bool Collect() {
        std::vector<data_block> named;
        if (!NamedBlocksBelow(t.arena_top, t.named, named)) return false;
        blocks.list.reserve(named.size());
        for (auto d = named.rbegin(); d != named.rend(); ++d) blocks.list.push_back(Block(*d, -1));
        blocks.Ordered();
        const std::vector<const char*>& starts = blocks.starts;
        stretch.resize(static_cast<size_t>(t.named / STRETCH + 1));
        size_t k = 0;
        for (size_t s = 0; s < stretch.size(); s++) {
            const char* from = t.arena_top - t.named + static_cast<i64>(s) * STRETCH;
            while (k < starts.size() && starts[k] < from) k++;
            stretch[s] = k;
        }
        return true;
    }

    static WsBlock Block(const data_block& d, i64 index) {
        WsBlock b;
        static_cast<data_block&>(b) = d;
        b.index = index;
        b.kind = KIND_NONE;
        b.walk = 0;
        b.walked = b.refs = b.holders = 0;
        b.owner = nullptr;
        return b;
    }

    // The walk and the checks that follow it: false when a value fails.
    bool Walk() {
        if (!WsWalk(*this, t) || !RunsSound(runs)) return false;
        for (const val_item* c : compounds)
            if (!CompoundSound(c)) return false;
        return true;
    }
};

// Headers and counts from what the walk found. A block no value uses is
// dropped; the descriptor room of an items block past its items is emptied.
void Settle(WsBlock& b) {
    if (b.kind == KIND_ITEMS) {
        i64 used = b.walked * static_cast<i64>(sizeof(val_item));
        std::memset(b.data + used, 0, b.size - used);
    }
    SettleBlock(b, b.refs > 0, b.owner, b.holders > 0 ? b.holders : 1, b.kind == KIND_ITEMS);
}

void Settle(Decoder& dec) {
    for (WsBlock& b : dec.blocks.list) Settle(b);
    for (WsBlock& b : dec.big) Settle(b);
    // Strides cached beside a shape are worked out again when needed.
    for (auto [start, rank] : dec.runs) glist[start + rank - 1] = -1;
}

}  // namespace

i64 WsDecode(const std::vector<data_block>& large) {
    Decoder dec(WsLive());
    if (!dec.Collect()) return E_FILE_READ;
    // Every large block is settled, the file's by their number in it.
    std::unordered_map<const char*, size_t> number;
    for (size_t k = 0; k < large.size(); k++) number[large[k].data] = k;
    std::vector<data_block> found;
    LargeBlocks(found);
    dec.large.assign(large.size(), nullptr);
    for (const data_block& d : found) {
        dec.big.push_back(Decoder::Block(d, -1));
        auto k = number.find(d.data);
        if (k != number.end()) dec.large[k->second] = &dec.big.back();
    }
    if (!dec.Walk()) return E_FILE_READ;
    Settle(dec);
    return 0;
}

i64 WsValuesSound(const WsTables& t, FILE* fp, const std::vector<std::pair<i64, i64>>& spans) {
    Decoder dec(t);
    dec.fp = fp;
    errchk = 0;
    if (!dec.Collect()) return E_FILE_READ;
    for (size_t k = 0; k < spans.size(); k++) {
        dec.big.push_back(Decoder::Block(data_block{nullptr, spans[k].second, nullptr, true},
                                         static_cast<i64>(k)));
        dec.large.push_back(&dec.big.back());
        dec.offsets.push_back(spans[k].first);
    }
    if (dec.Walk()) return 0;
    return errchk == E_WS_FULL ? E_WS_FULL : E_FILE_READ;
}
