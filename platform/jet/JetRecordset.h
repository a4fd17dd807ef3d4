#pragma once
// A DAO-like recordset over one SELECT, a table or a view.
//
// A dynaset keeps the identity of the rows it selected (the rowids of each base table, which
// the translator adds as hidden columns) and reads row values a page at a time from the base
// tables, so opening a long list does not copy it. It keeps every row it selected: a row whose
// values no longer meet the WHERE clause after an edit stays in the open dynaset. Rows that
// other statements add are not seen until Requery; changed values are seen when a page is read
// again. Columns that are expressions (or that cannot be traced to one base row, as a column of
// a table joined twice that the select list does not qualify) are kept with the row as
// selected and cannot be written.
//
// A snapshot or forward-only recordset keeps the values as selected and cannot be written.
// A forward-only recordset reads its rows once, in order, straight from its statement: only
// the current row is held. Before a write on the connection (and for MoveLast) it reads the
// rows still pending into memory, as the other types do, and goes on from there; so do those
// opened in a shared database outside a transaction. It has no bookmarks and no absolute
// position, and cannot move back.
//
// Rows are fetched as they are reached (RecordCount counts the rows reached so far; after
// MoveLast it is exact, as with DAO). Before any write on the connection the pending rows are
// fetched to the end, so a statement never sees a half-read result.
//
// A sorted dynaset in an exclusively opened database first reads only its first page of rows
// (SQLite then keeps just the top rows instead of sorting the whole result), and sorts the
// whole result when a row past that page is reached. The page statement is left pending until
// then: its read transaction keeps the file as it was, so the whole result is read from the
// same state. Ties in the order are broken by the rows' keys, so both reads agree on it.
//
// Errors raise JetError with the DAO numbers.

#include "JetField.h"
#include "JetSqlTranslator.h"
#include "JetTableInfo.h"
#include "RecordsetRows.h"
#include "SqliteStatement.h"
#include "Variant.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class JetDatabase;

class JetRecordset : public std::enable_shared_from_this<JetRecordset> {
public:
    ~JetRecordset();
    JetRecordset(const JetRecordset&) = delete;
    JetRecordset& operator=(const JetRecordset&) = delete;

    // Source text (the first 256 characters), as DAO names a recordset.
    QString Name() const { return m_name; }
    int Type() const { return m_type; }
    bool Updatable() const;
    bool IsOpen() const { return m_open; }

    // Navigation
    // DAO's BOF and EOF (EOF is a C macro, hence the names).
    bool IsBOF() const;
    bool IsEOF() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    // Moves rows forward (negative: backward) from the current row or from the bookmark start.
    void Move(long rows, const QByteArray& start = QByteArray());
    long RecordCount() const;
    // The rows of the whole result, reached or not (RecordCount as it is after MoveLast). A
    // sorted dynaset still on its first page counts them with its statement unsorted.
    long FullRecordCount();
    long AbsolutePosition() const; // 0-based; -1 without a current row
    void SetAbsolutePosition(long position);
    bool Bookmarkable() const { return m_type != 8; }
    QByteArray Bookmark() const;
    void SetBookmark(const QByteArray& bookmark);

    // Fields
    int FieldCount() const { return int(m_columns.size()); }
    JetField Fields(int index);
    // Case-insensitive; "Table.Field" selects by source table; raises 3265 when missing.
    JetField Fields(const QString& name);
    int FieldIndex(const QString& name) const; // -1 when missing
    Variant Value(int index) { return ValueRef(index); }
    // The value itself, valid until the recordset moves, edits or reads another page.
    const Variant& ValueRef(int index);
    Variant Value(const QString& name) { return Value(checkedIndex(name)); }
    void SetValue(int index, const Variant& value);
    void SetValue(const QString& name, const Variant& value) {
        SetValue(checkedIndex(name), value);
    }

    // Jet criteria ("CRE_Name = 'x'", "PAY_DueDate LIKE '05.03*'"); the position is unchanged
    // when nothing matches.
    void FindFirst(const QString& criteria);
    void FindLast(const QString& criteria);
    void FindNext(const QString& criteria);
    void FindPrevious(const QString& criteria);
    bool NoMatch() const { return m_noMatch; }

    // Table-type access by index: "PrimaryKey" or an index name of the table.
    QString Index() const { return m_indexName; }
    void SetIndex(const QString& name);
    // Comparison "=", ">=", ">", "<=", "<" with the index's key values.
    void Seek(const QString& comparison, const QList<Variant>& keys);

    // Changes
    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();
    int EditMode() const { return m_editMode; }
    QByteArray LastModified() const;

    void Requery();
    void Close();
    // A second recordset over the same rows with its own current row; bookmarks of the one
    // are valid in the other (DAO's Clone). Rows added later to one are not seen by the other.
    // Rows of the result not yet reached are read for both when either reaches them.
    std::shared_ptr<JetRecordset> Clone();
    // A new recordset opened from this one's source (DAO's Recordset.OpenRecordset), with this
    // one's Filter and Sort applied (and those it was itself opened with).
    std::shared_ptr<JetRecordset> OpenRecordset(int type = 0, int options = 0);

    // Filter (Jet criteria) and Sort (a Jet ORDER BY list without the words ORDER BY) over
    // this recordset's field names. As in DAO they do not change this recordset: they take
    // effect in the one OpenRecordset makes from it. A table-type recordset raises 3251.
    QString Filter() const { return m_filter; }
    void SetFilter(const QString& criteria);
    QString Sort() const { return m_sort; }
    void SetSort(const QString& orderBy);

    // Up to rows rows from the current one (every remaining row when rows < 0), indexed as
    // DAO's array: [field][row]. The current row moves past the last row read (EOF when none
    // is left). Deleted rows are skipped.
    QList<QList<Variant>> GetRows(long rows = -1);

    // Position as a percentage of RecordCount (the rows reached so far, as in DAO).
    double PercentPosition() const;
    void SetPercentPosition(double percent);

    // DAO's pessimistic (True) or optimistic locking. SQLite locks the whole file for the
    // instant of Update either way, so the value is kept for callers but does not change how a
    // write is made.
    bool LockEdits() const { return m_lockEdits; }
    void SetLockEdits(bool pessimistic);

    // Field metadata (used by JetField).
    struct Column {
        QString name;
        QString sourceTable;
        QString sourceField;
        int fieldType = 0;
        int size = 0;
        bool required = false;
        bool autoIncrement = false;
        int base = -1;         // base table it is read from and written to; -1 stored with the row
        int stored = -1;       // index among the stored columns, -1 when read from the base table
        int tableColumn = -1;  // index in the base table's info
        int cursorColumn = -1; // where a stored column's value is in the row cursor
    };
    const Column& column(int index) const;
    // The SQLite statement that reads the rows, in their order (a sorted dynaset in an
    // exclusively opened database reads its first rows with " LIMIT 128" added).
    QString cursorSql() const { return m_cursorSql; }

private:
    friend class JetDatabase;
    JetRecordset(std::shared_ptr<JetDatabase> db, const QString& source, int type, int options);

    struct Base {
        QString table;
        int hiddenColumn = -1;
        JetTableInfo info;
        std::vector<int> columns; // visible columns read from this table
        QString fetchSql;
        bool ambiguous = false; // the table is joined more than once
        QString qualifier;      // its alias (or name) in the select list
        int cursorColumn = -1;  // where its rowid is in the row cursor
    };
    using Row = std::vector<Variant>;

    static constexpr int64_t NoKey = INT64_MIN;
    // Rows fetched and converted together: a first row shows without converting rows nobody
    // looks at.
    static constexpr long PageSize = 32;
    // Rows a sorted dynaset reads with LIMIT before it starts on its whole result: a few
    // screens of a list.
    static constexpr long FirstReadRows = 128;

    void open();
    void resetState();
    // A statement over (a text made from) the source, its literals bound; release gives it
    // back to the database for the next recordset of the same text.
    SqliteStatement statementFor(const QString& sql);
    void release(SqliteStatement& st);
    void describeColumns(sqlite3_stmt* stmt, const QList<int>& hiddenColumns);
    // Converts the streamed row's value of column c into m_current.
    void readCurrent(size_t c);
    // What describeColumns makes of a statement, kept per text by the database.
    struct Description {
        std::vector<Column> columns;
        std::vector<Base> bases;
        QHash<QString, int> fieldIndex;
        QHash<QString, int> fieldExact;
        int storedCount = 0;
    };
    void narrowCursor();
    // Steps the cursor until row index is reached (or the end); false when it does not exist.
    bool reach(long index);
    void drain(); // fetches every pending row and releases the cursor
    void stepOne();
    // Forward-only: keeps the current row and the rows still pending in memory.
    void bufferPending();
    void finishReading();
    void shareLastRow();
    void leaveGroup();
    void orderTotally(bool firstPageOnly);
    void startFullRead();
    bool skipPageRow(long row);
    QByteArray rowIdentity(long row) const;
    const Row& rowValues(long index);
    void loadPage(long page);
    int64_t key(long row, int base) const { return m_keys[size_t(row) * m_bases.size() + base]; }
    void checkOpen() const;
    void checkCurrent() const;
    long firstLive(long from, int direction);
    int checkedIndex(const QString& name) const;
    void find(const QString& criteria, long from, int direction);
    class FindRows;
    // The rows by their key in one base table (built when a Find first asks, then extended).
    const std::vector<RecordsetRows::KeyRow>& keyIndex(int base);
    // Whether a row of lo .. hi has no row of the base table.
    bool keylessIn(int base, long lo, long hi);
    int deleteBase() const;
    void invalidateRow(long row);
    void afterRollback();
    void appendRow(const std::vector<int64_t>& keys);
    QByteArray bookmarkOf(long row) const;
    QString filteredSql(const QString& sql);
    void rereadComputed(long row);
    long rowOfBookmark(const QByteArray& bookmark) const;

    std::shared_ptr<JetDatabase> m_db;
    QString m_source;
    QString m_name;
    QString m_sql;
    QList<TranslatedSql::Literal> m_literals; // bound as ?1, ?2 ... of m_sql
    bool m_attachedSource = false;            // reads another file: statements not kept
    int m_type;
    int m_options;
    bool m_open = false;
    bool m_readOnly = false;

    std::vector<Column> m_columns;
    QHash<QString, int> m_fieldIndex; // case-folded field name -> first column of that name
    QHash<QString, int> m_fieldExact; // the same by the name as spelt
    struct CachedInsert {
        int base = -1;
        std::vector<int> tableColumns;
        SqliteStatement statement;
    };
    std::vector<std::unique_ptr<CachedInsert>> m_inserts;
    std::vector<Base> m_bases;
    int m_storedCount = 0;
    int m_resultColumns = 0;
    int m_totalColumns = 0;   // result columns of the source statement, hidden ones included
    QStringList m_qualifiers; // per result column, see CriteriaRewriter::selectQualifiers

    // A dynaset and the clones made of it before its result was read to the end: one of them
    // (the reader) holds the cursor, and every row it reads is added to all of them.
    struct ReadGroup {
        JetRecordset* reader = nullptr;
        std::vector<JetRecordset*> members;
    };
    std::shared_ptr<ReadGroup> m_group;
    // Shared by a recordset and its clones.
    std::shared_ptr<const int> m_family = std::make_shared<const int>(0);

    SqliteStatement m_cursor;
    bool m_complete = false;
    QString m_countSql;         // counts the whole result without sorting it
    long m_fullCount = -1;      // its result, once asked
    QString m_cursorSql;        // the whole result, in a total order when it is sorted
    bool m_pageCursor = false;  // m_cursor reads only the first FirstReadRows of m_cursorSql
    SqliteStatement m_pageHold; // the page statement, pending until the whole result has begun
    long m_pageRead = 0;        // rows read from it
    // Rows of the first page the whole result has yet to pass (their identities and counts).
    QHash<QByteArray, int> m_pageRowsToSkip;
    long m_skipLeft = 0;
    std::vector<int64_t> m_keys;
    struct KeyIndex {
        std::vector<RecordsetRows::KeyRow> entries; // sorted
        long rows = 0;                              // rows 0 .. rows - 1 are in it
        std::vector<long> keyless;                  // rows without a key, of 0 .. scanned - 1
        long scanned = 0;
    };
    std::vector<KeyIndex> m_keyIndex;
    // Values of the stored columns, row after row, compactly (see JetValue::appendRaw).
    std::vector<char> m_storedArena;
    std::vector<size_t> m_storedOffsets;
    std::vector<uint8_t> m_deleted;
    long m_rows = 0;
    long m_deletedCount = 0;
    std::unordered_map<long, std::vector<Row>> m_pages;
    std::vector<long> m_pageOrder;

    long m_pos = -1; // -1 before the first row; m_rows after the last

    // Forward-only while read from the statement: the current row is the cursor's row
    // m_rows - 1; its values converted so far.
    bool m_streaming = false;
    Row m_current;
    std::vector<uint8_t> m_currentRead;
    // The UTF-8 text each current value was converted from (none for other values).
    std::vector<std::optional<std::string>> m_currentText;
    bool m_noMatch = false;

    int m_editMode = 0;
    Row m_buffer;
    std::vector<uint8_t> m_dirty;
    long m_editRow = -1;
    long m_lastModified = -1;

    QString m_indexName;
    QStringList m_indexColumns;

    QString m_filter;
    QString m_sort;
    QStringList m_appliedFilters; // the filters this recordset was opened with
    QString m_appliedSort;        // the sort it was opened with
    bool m_lockEdits = true;
};
