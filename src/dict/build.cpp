// Building dictionaries and tables: fresh compound values, their parts, and
// copies of chosen rows and cells. Results are built in local descriptors
// (which the collector keeps up to date as owners of their blocks) and moved
// into place once whole; sources are reached again after each allocation.
#include <cstring>
#include <string>
#include <vector>

#include "dict/dictparts.h"

// Scans the symbol words of names in order, so with a name listed twice the first position wins;
// -1 when the symbol is absent.
i64 ColumnIndex(const val_item* names, i64 sym) {
    const i64* s = WordsOf(names);
    for (i64 j = 0; j < names->count; j++)
        if (s[j] == sym) return j;
    return -1;
}

// Returns the count of names resolved before the first that is not a column, or n when all are
// found. For example, with names {a,x,b} and no column x, it returns 1. out may be null to only
// check; otherwise out[0..k-1] holds the indexes found.
i64 ColumnsOf(const val_item* table, const i64* names, i64 n, i64* out) {
    for (i64 k = 0; k < n; k++) {
        i64 j = ColumnIndex(TableNames(table), names[k]);
        if (j < 0) return k;
        if (out) out[k] = j;
    }
    return n;
}

// A negative part means the slot's value itself; otherwise part picks one item of that value.
val_item* TableAt(i64 src, i64 part) {
    val_item* v = &vtable[src];
    return part < 0 ? v : &items_of(v)[part];
}

static const val_item* column_at(i64 src, i64 part, i64 j) {
    return ItemOf(TableCols(TableAt(src, part)), j);
}

// ---- compound values -------------------------------------------------------------------

static void mark_kind(val_item* v, i64 type, i64 subkind) {
    // A dictionary keeps its subkind in dim0; any other compound gets 2. The two item slots are
    // zeroed so that a compound dropped while half built holds only empty items.
    v->dim0 = type == TDICT ? subkind : 2;
    v->dim1 = 0;
    std::memset(v->data, 0, 2 * sizeof(val_item));
}

i64 NewCompound(i64 res, i64 type, i64 subkind) {
    vtable[res].type = type;
    if (Updatead0(res, type, 1, 2)) return errchk;
    mark_kind(&vtable[res], type, subkind);
    return 0;
}

i64 NewCompoundItem(val_item* t, i64 type, i64 subkind, bool named) {
    *t = val_item{};
    t->type = type;
    t->rank = 1;
    t->count = 2;
    if (Updatead2(t, named)) return errchk;
    mark_kind(t, type, subkind);
    return 0;
}

// Moves made into item k of owner; made is not used afterwards.
void PutItem(val_item* owner, i64 k, val_item* made) { MoveItem(&items_of(owner)[k], made); }

// References are released only for named storage. The item is reset after that, so a second drop
// of it finds nothing to release.
void DropMade(val_item* made, bool named) {
    if (named) DropRef(made);
    *made = val_item{};
}

// A named slot's previous value is released before the new one replaces it.
void SetSlot(i64 res, val_item* made) {
    if (isnamedslot(res)) DropRef(&vtable[res]);
    MoveItem(&vtable[res], made);
}

i64 NewVector(val_item* t, i64 type, i64 n, bool named) {
    *t = val_item{};
    t->type = type;
    t->rank = 1;
    t->count = n;
    if (Updatead2(t, named)) return errchk;
    // A single element leaves dim0 unset; only other counts record their length there.
    if (n != 1) t->dim0 = n;
    // A character vector of other than one element gets a 0 byte after its last character.
    if (type == TCHAR && !isoneV(t) && n > 0) t->data[n] = 0;
    return 0;
}

i64 TableOf(val_item* t, const std::vector<i64>& names, i64 rows, const ColumnMaker& make,
            bool named) {
    i64 n = static_cast<i64>(names.size());
    // The table is built in stages: first the compound, then its symbol vector of names as item 0,
    // then a list of columns filled by make(column, k). The list becomes item 1 only once all
    // columns succeed.
    if (NewCompoundItem(t, TTABLE, 0, named)) return errchk;
    val_item nv{}, cols{};
    i64 e = NewVector(&nv, TSYM, n, named);
    if (!e && n > 0) std::memcpy(getptV(&nv), names.data(), n * sizeof(i64));
    if (!e) PutItem(t, 0, &nv);
    if (!e) e = NewList(&cols, n, named);
    for (i64 k = 0; !e && k < n; k++) {
        val_item c{};
        e = make(&c, k);
        if (!e) PutItem(&cols, k, &c);
    }
    // The names are already inside t, so dropping t and the unplaced column list releases
    // everything made so far.
    if (e) {
        DropMade(&cols, named);
        DropMade(t, named);
        return errchk = e;
    }
    // The column list records the table's row count in dim0.
    cols.dim0 = rows;
    PutItem(t, 1, &cols);
    return 0;
}

i64 NewList(val_item* t, i64 n, bool named) {
    *t = val_item{};
    t->type = TLIST;
    t->rank = 1;
    t->count = n;
    if (Updatead2(t, named)) return errchk;
    t->dim0 = n;
    return 0;
}

// ---- cells and selections ----------------------------------------------------------------

// The chosen rows of a character matrix, as a matrix.
static i64 matrix_rows(val_item* t, i64 src, i64 part, i64 j, const i64* rows, i64 n, bool named) {
    // Each chosen row is w bytes wide. For example, rows {2,0} with w=3 copy bytes 6..8 and then
    // 0..2.
    i64 w = column_at(src, part, j)->dim1;
    val_item m{};
    m.type = TCHAR;
    m.rank = 2;
    m.count = n * w;
    if (Updatead2(&m, named)) return errchk;
    m.dim0 = n;
    m.dim1 = w;
    // The source column is looked up again after the allocation above instead of keeping an
    // earlier pointer.
    const char* from = BytesOf(column_at(src, part, j));
    for (i64 k = 0; k < n && w > 0; k++) std::memcpy(m.data + k * w, from + rows[k] * w, w);
    // A non-empty matrix gets a 0 byte after its last character.
    if (m.count > 0) m.data[m.count] = 0;
    MoveItem(t, &m);
    return 0;
}

i64 SelectColumn(val_item* t, i64 src, i64 part, i64 j, const i64* rows, i64 n, bool named) {
    const val_item* col = column_at(src, part, j);
    // Character matrices are copied row by row. Other columns go through an index vector of n+1
    // integers.
    if (col->type == TCHAR && col->rank > 1) return matrix_rows(t, src, part, j, rows, n, named);
    i64* idx = static_cast<i64*>(GM_new(TINT, n + 1));
    if (!idx) return errchk;
    if (col->type == TENUM) {
        // An enumeration's rows are read through its domain.
        const i64* held = EnumIndexes(col);
        // Each chosen row is mapped to the index the enumeration holds there. EnumValues then
        // builds the values from the column's domain.
        for (i64 k = 0; k < n; k++) idx[k] = held[rows[k]];
        return EnumValues(t, EnumDomainOf(col), idx, n, named);
    }
    if (n > 0) std::memcpy(idx, rows, n * sizeof(i64));
    *t = val_item{};
    return Savea(t, const_cast<val_item*>(col), idx, n, named);
}

i64 CellValue(val_item* t, i64 src, i64 part, i64 j, i64 row, bool named) {
    const val_item* col = column_at(src, part, j);
    *t = val_item{};
    // In a list column a cell is the item itself. In other columns it is a one-row selection, so
    // it comes out as a single element.
    if (col->type == TLIST) return GenStoreV2(t, ItemOf(col, row), named);
    return SelectColumn(t, src, part, j, &row, 1, named);
}

// ---- rows of a table ---------------------------------------------------------------

// Part k of t: a copy of the table's names.
static i64 copy_names(val_item* t, i64 k, i64 src, i64 part, bool named) {
    val_item names{};
    if (GenStoreV2(&names, TableNames(TableAt(src, part)), named)) return errchk;
    PutItem(t, k, &names);
    return 0;
}

// A dictionary whose names are the table's names and whose values are the row's cells, one per
// column. On failure only the unplaced value list is dropped here; the caller drops t.
static i64 row_dict(val_item* t, i64 src, i64 part, i64 row, bool named) {
    i64 width = TableWidth(TableAt(src, part));
    if (NewCompoundItem(t, TDICT, SUB_PLAIN, named)) return errchk;
    val_item vals{};
    i64 e = copy_names(t, 0, src, part, named);
    if (!e) e = NewList(&vals, width, named);
    for (i64 j = 0; !e && j < width; j++) {
        val_item cell;
        e = CellValue(&cell, src, part, j, row, named);
        if (!e) PutItem(&vals, j, &cell);
    }
    if (e) {
        DropMade(&vals, named);
        return e;
    }
    PutItem(t, 1, &vals);
    return 0;
}

// A table with the same names and each column cut down to the chosen rows. Its column list records
// n as the row count.
static i64 row_table(val_item* t, i64 src, i64 part, const i64* rows, i64 n, bool named) {
    i64 width = TableWidth(TableAt(src, part));
    if (NewCompoundItem(t, TTABLE, 0, named)) return errchk;
    val_item cols{};
    i64 e = copy_names(t, 0, src, part, named);
    if (!e) e = NewList(&cols, width, named);
    for (i64 j = 0; !e && j < width; j++) {
        val_item c;
        e = SelectColumn(&c, src, part, j, rows, n, named);
        if (!e) PutItem(&cols, j, &c);
    }
    if (e) {
        DropMade(&cols, named);
        return e;
    }
    cols.dim0 = n;
    PutItem(t, 1, &cols);
    return 0;
}

i64 RowsOf(val_item* t, i64 src, i64 part, const i64* rows, i64 n, bool asdict, bool named) {
    val_item made{};
    // A single row given with asdict becomes a dictionary. Every other request becomes a table,
    // one row included.
    i64 e = asdict && n == 1 ? row_dict(&made, src, part, rows[0], named)
                             : row_table(&made, src, part, rows, n, named);
    if (e) {
        DropMade(&made, named);
        return errchk = e;
    }
    MoveItem(t, &made);
    return 0;
}

// Each value is shifted by origin. For example, vals {0,2} with origin 1 give {1,3}.
i64 IntResult(i64 res, const i64* vals, i64 n, i64 origin) {
    vtable[res].type = TINT;
    if (Updatead0(res, TINT, 1, n)) return errchk;
    if (n != 1) vtable[res].dim0 = n;
    i64* out = static_cast<i64*>(getptV(&vtable[res]));
    for (i64 k = 0; k < n; k++) out[k] = vals[k] + origin;
    return 0;
}

// ---- picks of columns -------------------------------------------------------------

std::string SymbolName(i64 id, const char* none) {
    // An id outside 1..sindex, or one with no entry, gives the text none.
    if (id <= 0 || id > sindex || !psym || !psym[id]) return none;
    return std::string(psym[id]->str.text, static_cast<size_t>(psym[id]->str.len));
}

bool KeyColumn(i64 slot, i64 name) {
    return ColumnIndex(TableNames(TableAt(slot, KEYPART)), name) >= 0;
}

// The message joins "column not found: ", the symbol's name (empty when unknown) and more. The
// status from ErrSay is also kept in errchk.
i64 NoColumn(i64 name, const char* more, i64 code) {
    std::string words = "column not found: " + SymbolName(name, "") + more;
    return errchk = ErrSay(code, words.c_str());
}

i64 ColumnNumbers(std::vector<i64>* cols, const val_item* table, const val_item* names,
                  i64 code) {
    // Only the first name that is not a column is reported.
    i64 n = names->count;
    cols->resize(n);
    i64 k = ColumnsOf(table, WordsOf(names), n, cols->data());
    return k < n ? NoColumn(WordsOf(names)[k], "", code) : 0;
}

// One column's part of the result: whole (rows null), the cell of a single
// row index, or the chosen rows.
static i64 pick(val_item* t, i64 src, i64 part, i64 j, const i64* rows, i64 n, bool onerow,
                bool named) {
    // With no rows the whole column is copied; otherwise one cell or the chosen rows.
    if (!rows) return GenStoreV2(t, ItemOf(TableCols(TableAt(src, part)), j), named);
    if (onerow) return CellValue(t, src, part, j, rows[0], named);
    return SelectColumn(t, src, part, j, rows, n, named);
}

// The picks of the given columns: the one pick itself, or a list of them.
i64 Picks(i64 res, i64 src, i64 part, const std::vector<i64>& cols, bool aslist, const i64* rows,
          i64 n, bool onerow) {
    // Whether the result slot is named decides how every part of the result is allocated. Without
    // aslist only cols[0] is picked.
    bool named = isnamedslot(res);
    val_item made{};
    if (!aslist) {
        if (pick(&made, src, part, cols[0], rows, n, onerow, named)) return errchk;
        SetSlot(res, &made);
        return 0;
    }
    if (NewList(&made, static_cast<i64>(cols.size()), named)) return errchk;
    for (size_t k = 0; k < cols.size(); k++) {
        val_item p{};
        if (pick(&p, src, part, cols[k], rows, n, onerow, named)) {
            // Dropping the list also releases the picks already placed in it.
            DropMade(&made, named);
            return errchk;
        }
        PutItem(&made, static_cast<i64>(k), &p);
    }
    SetSlot(res, &made);
    return 0;
}
