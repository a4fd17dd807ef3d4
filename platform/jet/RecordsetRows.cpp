/*
 * Implements a read-only SQLite virtual table whose rows come from a Source passed as a pointer
 * argument. xBestIndex packs the usable constraints and the direction into a plan number, and
 * xFilter decodes it, reading its arguments in the same order. The Cursor then walks either a
 * range of row positions or the entries found for one key, skipping deleted rows. xColumn and
 * xRowid answer from the position the cursor has settled on.
 */
#include "RecordsetRows.h"

#include <sqlite3.h>

#include <cmath>
#include <string>

namespace RecordsetRows {
namespace {

// These numbers must match the column order declared in xConnect: position 0, keys 1 to 62, values
// 63 to 126, source 127.
constexpr int PosColumn = 0;
constexpr int FirstKeyColumn = 1;
constexpr int FirstValueColumn = FirstKeyColumn + MaxBases;
constexpr int SourceColumn = FirstValueColumn + MaxValues;

// idxNum of a plan: which arguments follow the source, and the direction.
enum Plan : int {
    ByKey = 1,
    Lower = 2,
    LowerExclusive = 4,
    Upper = 8,
    UpperExclusive = 16,
    Descending = 32,
    KeyBaseShift = 8, // the base of a key lookup, from this bit on
};

struct Cursor {
    // Must stay the first member: SQLite holds a pointer to it, which the callbacks cast back to
    // Cursor.
    sqlite3_vtab_cursor base{};
    Source* source = nullptr;
    bool descending = false;
    long lo = 0, hi = 0; // rows [lo, hi)
    bool byKey = false;
    const KeyRow* first = nullptr;
    const KeyRow* last = nullptr;
    const KeyRow* at = nullptr; // byKey: the current entry
    long pos = 0;
    bool eof = true;

    bool wanted(long row) const { return row >= lo && row < hi && !source->isDeleted(row); }

    // Moves to the first wanted row from the current place (inclusive).
    void settle() {
        if (byKey) {
            // Going down, at stands one past the current entry, so the entry looked at is at - 1
            // and reaching first means the end. This way the pointer never has to move below
            // first.
            if (descending) {
                while (at != first && !wanted((at - 1)->row))
                    --at;
                eof = at == first;
                if (!eof)
                    pos = (at - 1)->row;
            } else {
                while (at != last && !wanted(at->row))
                    ++at;
                eof = at == last;
                if (!eof)
                    pos = at->row;
            }
            return;
        }
        // A descending scan ends with pos at lo - 1, which is -1 for a range from 0; pos therefore
        // has to be signed.
        if (descending) {
            while (pos >= lo && !wanted(pos))
                --pos;
            eof = pos < lo;
        } else {
            while (pos < hi && !wanted(pos))
                ++pos;
            eof = pos >= hi;
        }
    }

    // Steps off the current row before settling, since settle would otherwise stop on the same row
    // again. Valid only while eof is false.
    void advance() {
        if (byKey)
            descending ? --at : ++at;
        else
            descending ? --pos : ++pos;
        settle();
    }
};

int xConnect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** table, char**) {
    std::string schema = "CREATE TABLE x(ql_pos INTEGER";
    for (int b = 0; b < MaxBases; ++b)
        schema += ", ql_k" + std::to_string(b);
    for (int v = 0; v < MaxValues; ++v)
        schema += ", ql_v" + std::to_string(v);
    schema += ", ql_source HIDDEN)";
    const int rc = sqlite3_declare_vtab(db, schema.c_str());
    if (rc != SQLITE_OK)
        return rc;
    *table = static_cast<sqlite3_vtab*>(sqlite3_malloc(sizeof(sqlite3_vtab)));
    if (!*table)
        return SQLITE_NOMEM;
    **table = sqlite3_vtab{};
    return SQLITE_OK;
}

int xDisconnect(sqlite3_vtab* table) {
    sqlite3_free(table);
    return SQLITE_OK;
}

int xBestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
    int source = -1, key = -1, lower = -1, upper = -1;
    int plan = 0;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.iColumn == SourceColumn && c.op == SQLITE_INDEX_CONSTRAINT_EQ) {
            // Rejects just this combination of constraints; SQLite then tries another join order
            // in which the argument is available.
            if (!c.usable)
                return SQLITE_CONSTRAINT; // no plan without the source
            source = i;
        } else if (!c.usable) {
            // An unusable constraint gets no argument, so SQLite checks it itself. The same goes
            // for a second key equality or a second bound on the same side.
            continue;
        } else if (c.iColumn >= FirstKeyColumn && c.iColumn < FirstValueColumn &&
                   c.op == SQLITE_INDEX_CONSTRAINT_EQ && key < 0) {
            key = i;
            // Equality on ql_k2 is column 3: (3 - 1) << 8 is 512, and with ByKey the plan is 513.
            // xFilter gets the base back as 513 >> 8 = 2, the flags all lying below bit 8.
            plan |= ByKey | ((c.iColumn - FirstKeyColumn) << KeyBaseShift);
        } else if (c.iColumn == PosColumn) {
            if ((c.op == SQLITE_INDEX_CONSTRAINT_GT || c.op == SQLITE_INDEX_CONSTRAINT_GE) &&
                lower < 0) {
                lower = i;
                plan |= Lower | (c.op == SQLITE_INDEX_CONSTRAINT_GT ? LowerExclusive : 0);
            } else if ((c.op == SQLITE_INDEX_CONSTRAINT_LT || c.op == SQLITE_INDEX_CONSTRAINT_LE) &&
                       upper < 0) {
                upper = i;
                plan |= Upper | (c.op == SQLITE_INDEX_CONSTRAINT_LT ? UpperExclusive : 0);
            }
        }
    }
    if (source < 0)
        return SQLITE_CONSTRAINT;
    int argument = 0;
    // The order source, key, lower, upper is a contract with xFilter, which counts through argv
    // the same way. With only a source and an upper bound, the bound is argv[1].
    for (int i : {source, key, lower, upper}) {
        if (i < 0)
            continue;
        info->aConstraintUsage[i].argvIndex = ++argument;
        // SQLite won't test an omitted constraint again, so xFilter has to apply it exactly.
        info->aConstraintUsage[i].omit = 1;
    }
    // Holds for both kinds of plan: a scan runs by position, and the entries of one key are
    // ordered by row.
    if (info->nOrderBy == 1 && info->aOrderBy[0].iColumn == PosColumn) {
        info->orderByConsumed = 1;
        if (info->aOrderBy[0].desc)
            plan |= Descending;
    }
    info->idxNum = plan;
    // A lookup by key costs a few rows. A scan is priced far above a large table's, so that
    // SQLite starts from a base table whenever the criterion lets it (an index, or a table
    // that is cheaper to read than the recordset's rows are to join to it).
    if (key >= 0) {
        info->estimatedCost = 20;
        info->estimatedRows = 1;
    } else {
        info->estimatedCost = 1e10;
        info->estimatedRows = 1000000;
    }
    return SQLITE_OK;
}

int xOpen(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
    *cursor = reinterpret_cast<sqlite3_vtab_cursor*>(new Cursor);
    return SQLITE_OK;
}

int xClose(sqlite3_vtab_cursor* cursor) {
    delete reinterpret_cast<Cursor*>(cursor);
    return SQLITE_OK;
}

// An integer argument; false for Null or a value that is no whole number.
bool integerOf(sqlite3_value* value, sqlite3_int64& n) {
    // The numeric type also converts text that looks like a number, so '12' and 12.0 both give 12,
    // while 12.5 is refused.
    switch (sqlite3_value_numeric_type(value)) {
    case SQLITE_INTEGER:
        n = sqlite3_value_int64(value);
        return true;
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(value);
        // The range test comes before the cast because converting a double outside the 64-bit
        // range is undefined. The first comparison catches NaN.
        if (d != d || d < -9.2e18 || d > 9.2e18 || double(sqlite3_int64(d)) != d)
            return false;
        n = sqlite3_int64(d);
        return true;
    }
    default:
        return false;
    }
}

int xFilter(sqlite3_vtab_cursor* vc, int plan, const char*, int argc, sqlite3_value** argv) {
    auto* c = reinterpret_cast<Cursor*>(vc);
    // SQLite may filter the same cursor repeatedly within a join. Starting at eof makes each early
    // return below an empty result, including a pointer bound under another type name, which
    // arrives as null.
    c->eof = true;
    c->source =
        argc > 0 ? static_cast<Source*>(sqlite3_value_pointer(argv[0], PointerType)) : nullptr;
    if (!c->source)
        return SQLITE_OK;
    c->descending = plan & Descending;
    c->lo = 0;
    c->hi = c->source->rowCount();
    int argument = 1;
    sqlite3_int64 key = 0;
    bool keyUsable = true;
    // The argument is consumed even when the key is unusable, so that the bounds after it are read
    // from the right places.
    if (plan & ByKey)
        keyUsable = integerOf(argv[argument++], key);
    // A bound that is no whole number compares as the nearest one that keeps its meaning.
    auto bound = [&](bool lowerBound, bool exclusive) {
        sqlite3_value* v = argv[argument++];
        if (sqlite3_value_type(v) == SQLITE_NULL) {
            c->hi = c->lo; // nothing compares with Null
            return;
        }
        double d = sqlite3_value_double(v);
        if (lowerBound) {
            // For > 3 the first row is 4, for >= 2.5 it is 3. Comparing as doubles before the cast
            // clamps huge bounds to the range instead of overflowing long.
            const double first = exclusive ? std::floor(d) + 1 : std::ceil(d);
            if (first > double(c->lo))
                c->lo = first >= double(c->hi) ? c->hi : long(first);
        } else {
            // The end is exclusive: < 5 gives 5, <= 5 gives 6, and < 4.5 gives 5, so row 4 is
            // still included.
            const double end = exclusive ? std::ceil(d) : std::floor(d) + 1;
            if (end < double(c->hi))
                c->hi = end <= double(c->lo) ? c->lo : long(end);
        }
    };
    if (plan & Lower)
        bound(true, plan & LowerExclusive);
    if (plan & Upper)
        bound(false, plan & UpperExclusive);
    c->byKey = plan & ByKey;
    if (c->byKey) {
        if (!keyUsable)
            return SQLITE_OK;
        // The cursor keeps these pointers across xNext, so the source must leave the entries in
        // place while the statement runs. Position bounds still apply, through wanted.
        const auto [first, last] = c->source->rowsWithKey(plan >> KeyBaseShift, key);
        c->first = first;
        c->last = last;
        c->at = c->descending ? last : first;
    } else {
        // An empty range needs no special case: descending starts at lo - 1 and ascending at hi,
        // and settle takes both as the end.
        c->pos = c->descending ? c->hi - 1 : c->lo;
    }
    c->settle();
    return SQLITE_OK;
}

int xNext(sqlite3_vtab_cursor* vc) {
    reinterpret_cast<Cursor*>(vc)->advance();
    return SQLITE_OK;
}

int xEof(sqlite3_vtab_cursor* vc) {
    return reinterpret_cast<Cursor*>(vc)->eof;
}

int xColumn(sqlite3_vtab_cursor* vc, sqlite3_context* context, int column) {
    const auto* c = reinterpret_cast<Cursor*>(vc);
    if (column == PosColumn) {
        sqlite3_result_int64(context, c->pos);
    } else if (column >= FirstKeyColumn && column < FirstValueColumn) {
        int64_t key = 0;
        // Null for a row without that base row makes a join on the key find no match.
        if (c->source->key(c->pos, column - FirstKeyColumn, key))
            sqlite3_result_int64(context, key);
        else
            sqlite3_result_null(context);
    } else if (column >= FirstValueColumn && column < SourceColumn) {
        c->source->value(c->pos, column - FirstValueColumn, context);
    } else {
        sqlite3_result_null(context);
    }
    return SQLITE_OK;
}

int xRowid(sqlite3_vtab_cursor* vc, sqlite3_int64* rowid) {
    *rowid = reinterpret_cast<Cursor*>(vc)->pos;
    return SQLITE_OK;
}

const sqlite3_module module = {
    0,           // iVersion
    nullptr,     // xCreate: eponymous only
    xConnect,    // xConnect
    xBestIndex,  // xBestIndex
    xDisconnect, // xDisconnect
    nullptr,     // xDestroy
    xOpen,       // xOpen
    xClose,      // xClose
    xFilter,     // xFilter
    xNext,       // xNext
    xEof,        // xEof
    xColumn,     // xColumn
    xRowid,      // xRowid
    nullptr,     // xUpdate
    nullptr,     // xBegin
    nullptr,     // xSync
    nullptr,     // xCommit
    nullptr,     // xRollback
    nullptr,     // xFindFunction
    nullptr,     // xRename
    nullptr,     // xSavepoint
    nullptr,     // xRelease
    nullptr,     // xRollbackTo
    nullptr,     // xShadowName
};

} // namespace

void registerModule(sqlite3* db) {
    // SQLite keeps the pointer to module rather than a copy, which is why it is a constant of
    // static lifetime.
    sqlite3_create_module(db, "ql_recordset_rows", &module, nullptr);
}

} // namespace RecordsetRows
