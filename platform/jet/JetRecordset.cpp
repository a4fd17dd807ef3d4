#include "JetRecordset.h"

#include "CriteriaRewriter.h"
#include "JetConstants.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetFailure.h"
#include "JetSqlTranslator.h"
#include "JetValue.h"
#include "RecordsetRows.h"
#include "SqliteStatement.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>

namespace {
QString unbracket(QString name) {
    name = name.trimmed();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    return name;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isTextType(int type) {
    return type == Jet::dbText || type == Jet::dbMemo;
}

constexpr size_t MaxCachedPages = 32;

// Splits at the commas outside parentheses, brackets and quotes.
QStringList splitTopLevel(const QString& text) {
    QStringList parts;
    QString current;
    int depth = 0;
    QChar quote;
    for (const QChar ch : text) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('#')) {
            quote = ch;
        } else if (ch == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (ch == QLatin1Char('(')) {
            ++depth;
        } else if (ch == QLatin1Char(')')) {
            --depth;
        } else if (ch == QLatin1Char(',') && depth == 0) {
            parts.append(current);
            current.clear();
            continue;
        }
        current += ch;
    }
    parts.append(current);
    return parts;
}

QString sourceColumn(int index) {
    return QStringLiteral("ql_c%1").arg(index);
}

// The statement's result under the names ql_c0, ql_c1 ... (duplicate and hidden names alike).
QString namedSource(const QString& sql, int columns) {
    QStringList names;
    for (int i = 0; i < columns; ++i)
        names.append(sourceColumn(i));
    return QStringLiteral("WITH ql_src(") + names.join(QStringLiteral(", ")) +
           QStringLiteral(") AS (") + sql + QStringLiteral(") SELECT ") +
           names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ql_src");
}
} // namespace

JetRecordset::JetRecordset(std::shared_ptr<JetDatabase> db, const QString& source, int type,
                           int options)
    : m_db(std::move(db)), m_source(source), m_name(source.left(256)), m_type(type),
      m_options(options) {}

JetRecordset::~JetRecordset() {
    leaveGroup();
    release(m_cursor);
    release(m_pageHold);
}

void JetRecordset::leaveGroup() {
    if (!m_group)
        return;
    const std::shared_ptr<ReadGroup> group = std::move(m_group);
    group->members.erase(std::find(group->members.begin(), group->members.end(), this));
    if (group->reader == this && !group->members.empty()) {
        // Another member goes on reading the result where this one stopped.
        JetRecordset* next = group->members.front();
        next->m_cursor = std::move(m_cursor);
        next->m_pageHold = std::move(m_pageHold);
        next->m_cursorSql = m_cursorSql;
        next->m_countSql = m_countSql;
        next->m_pageCursor = m_pageCursor;
        next->m_pageRead = m_pageRead;
        next->m_pageRowsToSkip = std::move(m_pageRowsToSkip);
        next->m_skipLeft = m_skipLeft;
        m_pageRowsToSkip.clear();
        m_skipLeft = 0;
        group->reader = next;
    }
    if (group->members.size() == 1)
        group->members.front()->m_group.reset();
}

SqliteStatement JetRecordset::statementFor(const QString& sql) {
    SqliteStatement st = m_db->takeStatement(sql);
    const int count = sqlite3_bind_parameter_count(st.get());
    for (qsizetype i = 0; i < m_literals.size() && i < count; ++i) {
        const TranslatedSql::Literal& value = m_literals.at(i);
        if (value.isInteger)
            st.bind(int(i) + 1, Variant(int64_t(value.integer)));
        else
            st.bindText(int(i) + 1, value.text);
    }
    return st;
}

void JetRecordset::release(SqliteStatement& st) {
    if (st && !m_attachedSource && m_db->IsOpen())
        m_db->returnStatement(st);
    st.finalize();
}

const JetRecordset::Column& JetRecordset::column(int index) const {
    checkOpen();
    if (index < 0 || index >= int(m_columns.size()))
        JetFailure::raise(3265);
    return m_columns[size_t(index)];
}

bool JetRecordset::Updatable() const {
    return m_open && !m_readOnly && !m_bases.empty();
}

void JetRecordset::checkOpen() const {
    if (!m_open || !m_db->IsOpen())
        JetFailure::raise(3420);
}

void JetRecordset::resetState() {
    leaveGroup();
    release(m_cursor);
    release(m_pageHold);
    m_complete = false;
    m_cursorSql.clear();
    m_countSql.clear();
    m_fullCount = -1;
    m_pageCursor = false;
    m_pageRead = 0;
    m_pageRowsToSkip.clear();
    m_skipLeft = 0;
    m_keys.clear();
    m_keyIndex.clear();
    m_storedArena.clear();
    m_storedOffsets.clear();
    m_deleted.clear();
    m_rows = 0;
    m_deletedCount = 0;
    m_pages.clear();
    m_pageOrder.clear();
    m_pos = -1;
    m_streaming = false;
    m_current.clear();
    m_currentRead.clear();
    m_currentText.clear();
    m_noMatch = false;
    m_editMode = Jet::dbEditNone;
    m_buffer.clear();
    m_dirty.clear();
    m_editRow = -1;
    m_lastModified = -1;
}

void JetRecordset::open() {
    m_open = false; // until the source is open again
    resetState();
    m_columns.clear();
    m_fieldIndex.clear();
    m_fieldExact.clear();
    m_inserts.clear();
    m_bases.clear();
    m_storedCount = 0;
    m_db->handle(); // raises 3420 when the database is closed
    // Once per open: a table another program changed drops the statements and descriptions
    // kept for the old one before this source takes one of them.
    m_db->checkSchema();

    QString source = m_source.trimmed();
    while (source.endsWith(QLatin1Char(';')))
        source.chop(1);
    static const QRegularExpression identifier(
        QStringLiteral("^(\\[[^\\]]+\\]|[A-Za-z_][A-Za-z0-9_]*)$"));
    const bool byName = identifier.match(source).hasMatch();
    if (byName) {
        const QString name = unbracket(source);
        const bool table = m_db->isTable(name);
        if (!table && !m_db->isView(name))
            JetFailure::raise(3078, {name});
        if (m_type == Jet::dbOpenTable && !table)
            JetFailure::raise(3219);
        source = QStringLiteral("SELECT * FROM [") + name + QLatin1Char(']');
    } else if (m_type == Jet::dbOpenTable) {
        JetFailure::raise(3219);
    }

    m_readOnly = (m_type == Jet::dbOpenSnapshot || m_type == Jet::dbOpenForwardOnly ||
                  (m_options & Jet::dbReadOnly) || m_db->ReadOnly());
    const bool wantKeys = m_type == Jet::dbOpenTable || m_type == Jet::dbOpenDynaset;
    JetSqlTranslator& translator = m_db->translator();
    JetSqlTranslator::Options options;
    options.addHiddenRowids = wantKeys;
    // Sources that differ only in literal values share a translation and prepared statements.
    options.bindLiterals = true;
    TranslatedSql t = translator.translate(source, options);
    if (t.kind != TranslatedSql::Kind::Select)
        JetFailure::raise(3219, {}, QStringLiteral("not a SELECT"));
    QStringList attached;
    struct Detach {
        JetDatabase* db;
        QStringList* schemas;
        ~Detach() { db->detachFiles(*schemas); }
    } detach{m_db.get(), &attached};
    if (!t.attachments.isEmpty()) {
        // Rows of another file are read whole while it is attached and kept as selected;
        // they cannot be written through this recordset.
        options.addHiddenRowids = false;
        t = translator.translate(source, options);
        QList<QPair<QString, QString>> files;
        for (const auto& a : t.attachments)
            files.append({a.schema, a.path});
        attached = m_db->attachFiles(files);
        m_readOnly = true;
    }
    m_attachedSource = !t.attachments.isEmpty();
    m_literals = t.literals;
    try {
        release(m_cursor);
        m_cursor = statementFor(t.sql);
        m_cursorSql = t.sql;
    } catch (const JetError&) {
        if (!wantKeys || t.hiddenRowids.isEmpty())
            throw;
        // A source whose rows have no rowid (a view, a grouped sub-query): keep the values
        // as selected; such a recordset cannot be written.
        options.addHiddenRowids = false;
        t = translator.translate(source, options);
        m_literals = t.literals;
        m_cursor = statementFor(t.sql);
        m_cursorSql = t.sql;
    }
    m_sql = t.sql;
    const int total = sqlite3_column_count(m_cursor.get());
    QList<int> hidden;
    for (const auto& h : t.hiddenRowids)
        hidden.append(h.column >= 0 ? h.column : total + h.column);
    m_resultColumns = t.visibleColumns >= 0 ? t.visibleColumns : total - int(hidden.size());
    m_qualifiers = m_db->selectShape(m_sql).qualifiers;
    if (m_qualifiers.size() != total)
        m_qualifiers.clear();
    m_totalColumns = total;
    if (hidden.isEmpty()) {
        describeColumns(m_cursor.get(), hidden);
    } else {
        // The description of a statement's columns is kept per text until the schema changes
        // (lists open the same text again and again).
        QString key = QStringLiteral("columns\x1f%1\x1f").arg(m_resultColumns);
        for (int h : hidden)
            key += QString::number(h) + QLatin1Char(',');
        key += QLatin1Char('\x1f') + m_sql;
        if (const auto kept = std::static_pointer_cast<const Description>(m_db->derived(key))) {
            m_columns = kept->columns;
            m_bases = kept->bases;
            m_fieldIndex = kept->fieldIndex;
            m_fieldExact = kept->fieldExact;
            m_storedCount = kept->storedCount;
        } else {
            describeColumns(m_cursor.get(), hidden);
            m_db->keepDerived(key,
                              std::make_shared<const Description>(Description{
                                  m_columns, m_bases, m_fieldIndex, m_fieldExact, m_storedCount}));
        }
    }
    const bool filtered = !m_appliedFilters.isEmpty() || !m_appliedSort.isEmpty();
    if (filtered) {
        m_cursorSql = filteredSql(m_sql);
        SqliteStatement filteredCursor = statementFor(m_cursorSql);
        release(m_cursor);
        m_cursor = std::move(filteredCursor);
    }
    if (m_bases.empty())
        m_readOnly = true;
    else if (!filtered)
        narrowCursor();
    if (!m_bases.empty() && CriteriaRewriter::endsInOrderBy(m_cursorSql))
        orderTotally(attached.isEmpty() && m_db->Exclusive());
    m_open = true;
    m_streaming = m_type == Jet::dbOpenForwardOnly;
    if (m_streaming) {
        m_current.assign(m_columns.size(), Variant(Variant::Null));
        m_currentRead.assign(m_columns.size(), 0);
        m_currentText.assign(m_columns.size(), std::nullopt);
    }
    stepOne();
    // In a shared database a pending read would keep other programs from writing (inside a
    // transaction this connection holds the file already); an attached file is detached once
    // its rows are read.
    if ((!m_db->Exclusive() && !(m_streaming && m_db->inTransaction())) || !attached.isEmpty())
        drain();
    m_pos = m_rows > 0 ? 0 : -1;
}

void JetRecordset::describeColumns(sqlite3_stmt* stmt, const QList<int>& hiddenColumns) {
    auto text = [](const char* p) { return p ? QString::fromUtf8(p) : QString(); };
    for (int h : hiddenColumns) {
        Base base;
        base.hiddenColumn = h;
        base.table = text(sqlite3_column_table_name(stmt, h));
        if (base.table.isEmpty())
            continue;
        // open() asked for the schema version already.
        base.info = m_db->tableInfo(base.table, false);
        m_bases.push_back(base);
    }
    // A table joined twice (under two aliases) is told apart by the qualifiers of the
    // select list; without them its columns cannot be traced to one row.
    for (size_t i = 0; i < m_bases.size(); ++i) {
        if (!m_qualifiers.isEmpty())
            m_bases[i].qualifier = m_qualifiers[m_bases[i].hiddenColumn];
        for (size_t j = 0; j < m_bases.size(); ++j)
            if (i != j && sameName(m_bases[i].table, m_bases[j].table))
                m_bases[i].ambiguous = true;
    }

    for (int i = 0; i < m_resultColumns; ++i) {
        Column c;
        c.name = text(sqlite3_column_name(stmt, i));
        c.sourceTable = text(sqlite3_column_table_name(stmt, i));
        c.sourceField = text(sqlite3_column_origin_name(stmt, i));
        c.fieldType = JetValue::fieldTypeFromDecl(text(sqlite3_column_decltype(stmt, i)), &c.size);
        const QString qualifier = m_qualifiers.isEmpty() ? QString() : m_qualifiers[i];
        for (size_t b = 0; b < m_bases.size() && !c.sourceTable.isEmpty(); ++b) {
            if (!sameName(m_bases[b].table, c.sourceTable))
                continue;
            if (m_bases[b].ambiguous &&
                (qualifier.isEmpty() || !sameName(qualifier, m_bases[b].qualifier)))
                continue;
            const int tc = m_bases[b].info.indexOf(c.sourceField);
            if (tc < 0)
                break;
            const JetColumnInfo& info = m_bases[b].info.columns[tc];
            c.base = int(b);
            c.tableColumn = tc;
            c.autoIncrement = tc == m_bases[b].info.rowidColumn && m_bases[b].info.autoIncrement;
            c.required = info.notNull && !info.hasDefault && tc != m_bases[b].info.rowidColumn;
            if (c.fieldType == 0)
                c.fieldType = JetValue::fieldTypeFromDecl(info.declType, &c.size);
            m_bases[b].columns.push_back(i);
            break;
        }
        if (c.base < 0)
            c.stored = m_storedCount++;
        // The first of several fields of one name is the one found by it.
        const QString folded = c.name.toCaseFolded();
        if (!m_fieldIndex.contains(folded)) {
            m_fieldIndex.insert(folded, int(m_columns.size()));
            m_fieldExact.insert(c.name, int(m_columns.size()));
        }
        m_columns.push_back(c);
    }
    for (Base& b : m_bases) {
        if (b.columns.empty())
            continue;
        QString list;
        for (int col : b.columns)
            list += QStringLiteral(", ") +
                    quoteIdentifier(b.info.columns[m_columns[size_t(col)].tableColumn].name);
        b.fetchSql = QStringLiteral("SELECT rowid") + list + QStringLiteral(" FROM ") +
                     quoteIdentifier(b.table) +
                     QStringLiteral(" WHERE rowid IN (SELECT value FROM json_each(?))");
    }
}

QString JetRecordset::filteredSql(const QString& sql) {
    // The filter and the sort name the recordset's fields; over the source statement's result
    // they become its columns by position, so aliases, duplicate names and expressions all
    // resolve as the fields do.
    JetSqlTranslator& translator = m_db->translator();
    QString unknown;
    auto resolve = [&](const QString& name, const QString& qualifier) -> QString {
        const QString full = qualifier.isEmpty() ? name : qualifier + QLatin1Char('.') + name;
        const int i = FieldIndex(full);
        if (i < 0) {
            if (unknown.isEmpty())
                unknown = full;
            return QString();
        }
        return sourceColumn(i);
    };
    QString text = namedSource(sql, m_totalColumns);
    QStringList where;
    for (const QString& filter : m_appliedFilters)
        where.append(QLatin1Char('(') +
                     CriteriaRewriter::rewrite(translator.translateCriteria(filter), resolve) +
                     QLatin1Char(')'));
    if (!where.isEmpty())
        text += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    QStringList order;
    static const QRegularExpression direction(QStringLiteral("\\s+(ASC|DESC)\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (QString item : splitTopLevel(m_appliedSort)) {
        item = item.trimmed();
        if (item.isEmpty())
            continue;
        QString suffix;
        const auto m = direction.match(item);
        if (m.hasMatch()) {
            suffix = QLatin1Char(' ') + m.captured(1).toUpper();
            item = item.left(m.capturedStart()).trimmed();
        }
        QString expression = CriteriaRewriter::rewrite(translator.translateCriteria(item), resolve);
        // Text sorts as Jet sorts it, also for a column computed without a declared type.
        const int field = FieldIndex(item);
        if (field >= 0 && (isTextType(m_columns[size_t(field)].fieldType) ||
                           m_columns[size_t(field)].fieldType == 0))
            expression += QStringLiteral(" COLLATE JETTEXT");
        order.append(expression + suffix);
    }
    if (!order.isEmpty())
        text += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    try {
        SqliteStatement probe = statementFor(text);
        release(probe);
    } catch (const JetError& e) {
        JetFailure::raise(unknown.isEmpty() ? 3077 : 3070,
                          {unknown.isEmpty() ? e.Description : unknown});
    }
    return text;
}

void JetRecordset::narrowCursor() {
    // The row cursor needs only the rowids and the stored columns: selecting just those keeps
    // wide rows out of SQLite's sorter. The full statement stays the source of the field
    // descriptions; when the narrowed text does not prepare, the full statement is used.
    const JetDatabase::SelectShape& shape = m_db->selectShape(m_sql);
    const QString head = shape.head, tail = shape.tail;
    const QStringList items = shape.items;
    if (!shape.split || items.size() != sqlite3_column_count(m_cursor.get()))
        return;
    QStringList narrow;
    std::vector<int> baseColumn, storedColumn;
    for (const Base& b : m_bases) {
        baseColumn.push_back(int(narrow.size()));
        narrow.append(items[b.hiddenColumn]);
    }
    for (size_t i = 0; i < m_columns.size(); ++i) {
        storedColumn.push_back(m_columns[i].stored >= 0 ? int(narrow.size()) : -1);
        if (m_columns[i].stored >= 0)
            narrow.append(items[int(i)]);
    }
    try {
        const QString text = head + narrow.join(QStringLiteral(", ")) + QLatin1Char(' ') + tail;
        SqliteStatement keys = statementFor(text);
        release(m_cursor);
        m_cursor = std::move(keys);
        m_cursorSql = text;
    } catch (const JetError&) {
        return;
    }
    for (size_t b = 0; b < m_bases.size(); ++b)
        m_bases[b].cursorColumn = baseColumn[b];
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i].cursorColumn = storedColumn[i];
}

void JetRecordset::orderTotally(bool firstPageOnly) {
    // Ties are ordered by the rows' keys. (Expressions kept with the row would be evaluated
    // again for the order, which doubles the cost of a sort; rows with the same keys that
    // still differ in them are rare, and startFullRead takes each of them once all the same.)
    // One key is enough: the rowid of the table the rows belong to. In the direction of the
    // last sort item, an index on the sort column (which ends in the rowid) then yields the
    // rows already in this order, and SQLite walks it instead of sorting the whole result.
    // Rows that share that key (a table joined one-to-many) keep an order of SQLite's
    // choosing among themselves; startFullRead still takes each of them once.
    const Base& b = m_bases[size_t(deleteBase())];
    const bool descending = m_cursorSql.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive);
    const QString total =
        m_cursorSql + QStringLiteral(", ") +
        QString::number((b.cursorColumn >= 0 ? b.cursorColumn : b.hiddenColumn) + 1) +
        (descending ? QStringLiteral(" DESC") : QString());
    // Only the statement that is read first is prepared now (the whole result is prepared
    // when a row past the first page is reached).
    const QString first =
        firstPageOnly ? total + QStringLiteral(" LIMIT ") + QString::number(FirstReadRows) : total;
    try {
        SqliteStatement statement = statementFor(first);
        release(m_cursor);
        m_cursor = std::move(statement);
        m_cursorSql = total;
    } catch (const JetError&) {
        return; // the order stays as written; the rows are then read in one go
    }
    m_pageCursor = firstPageOnly;
    // The rows of the whole result can then be counted without sorting them.
    const int order = CriteriaRewriter::orderByStart(m_cursorSql);
    if (!firstPageOnly || order <= 0)
        return;
    const QString unordered = m_cursorSql.left(order);
    m_countSql = QStringLiteral("SELECT COUNT(*) FROM (") + unordered + QLatin1Char(')');
    // Without the columns SQLite leaves out the outer joins that add no rows (one row joined by
    // its key at most); LIMIT -1 keeps the sub-query apart from the count, which would bring
    // them back. Only where every row of the statement is a row of the result (no DISTINCT,
    // no grouping, no aggregate).
    static const QRegularExpression aggregate(
        QStringLiteral("\\b(count|sum|avg|min|max|total|group_concat|jet_first|jet_last)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression grouped(QStringLiteral("\\b(GROUP\\s+BY|HAVING)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString head, tail;
    QStringList items;
    if (CriteriaRewriter::splitSelect(unordered, &head, &items, &tail) &&
        head.trimmed().compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0 &&
        !items.join(QLatin1Char(',')).contains(aggregate) && !tail.contains(grouped)) {
        const QString bare = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 ") + tail.trimmed() +
                             QStringLiteral(" LIMIT -1)");
        try {
            SqliteStatement probe = statementFor(bare);
            release(probe);
            m_countSql = bare;
        } catch (const JetError&) {
            // counted with the whole statement
        }
    }
}

QByteArray JetRecordset::rowIdentity(long row) const {
    const size_t keys = m_bases.size();
    QByteArray identity(reinterpret_cast<const char*>(&m_keys[size_t(row) * keys]),
                        qsizetype(keys * sizeof(int64_t)));
    const size_t from = m_storedOffsets[size_t(row)];
    const size_t to = size_t(row) + 1 < m_storedOffsets.size() ? m_storedOffsets[size_t(row) + 1]
                                                               : m_storedArena.size();
    identity.append(m_storedArena.data() + from, qsizetype(to - from));
    return identity;
}

void JetRecordset::startFullRead() {
    // The page statement stays pending until the whole result has its first row, so both are
    // read in one read transaction: nobody can change the file in between, and writes on this
    // connection read the whole result first (JetDatabase::prepareForWrite).
    SqliteStatement full = statementFor(m_cursorSql);
    for (long r = 0; r < m_pageRead; ++r)
        ++m_pageRowsToSkip[rowIdentity(r)];
    m_skipLeft = m_pageRead;
    m_pageHold = std::move(m_cursor);
    m_cursor = std::move(full);
    m_pageCursor = false;
}

bool JetRecordset::skipPageRow(long row) {
    // The whole result passes the rows of the first page again: they are already in the list.
    // With a total order they come first, in the same order; an order by a changing value
    // (a random number) may bring them elsewhere, and each is still taken once.
    auto it = m_pageRowsToSkip.find(rowIdentity(row));
    if (it == m_pageRowsToSkip.end())
        return false;
    if (--it.value() == 0)
        m_pageRowsToSkip.erase(it);
    if (--m_skipLeft == 0)
        m_pageRowsToSkip.clear();
    m_keys.resize(size_t(row) * m_bases.size());
    m_keyIndex.clear();
    m_storedArena.resize(m_storedOffsets[size_t(row)]);
    m_storedOffsets.pop_back();
    return true;
}

void JetRecordset::stepOne() {
    if (m_complete)
        return;
    if (m_group && m_group->reader != this) {
        m_group->reader->stepOne();
        return;
    }
    if (!m_cursor) {
        finishReading();
        return;
    }
    if (m_pageCursor && m_pageRead >= FirstReadRows)
        startFullRead();
    for (;;) {
        bool row;
        try {
            row = m_cursor.step();
        } catch (...) {
            release(m_cursor);
            release(m_pageHold);
            finishReading();
            if (m_streaming)
                m_pos = m_rows; // the row before is gone with the statement
            throw;
        }
        release(m_pageHold);
        if (!row) {
            release(m_cursor);
            finishReading();
            return;
        }
        if (m_streaming) {
            // The row stays in the statement until the next step.
            std::fill(m_currentRead.begin(), m_currentRead.end(), 0);
            m_deleted.push_back(0);
            ++m_rows;
            return;
        }
        sqlite3_stmt* s = m_cursor.get();
        for (const Base& b : m_bases) {
            const int col = b.cursorColumn >= 0 ? b.cursorColumn : b.hiddenColumn;
            m_keys.push_back(
                sqlite3_column_type(s, col) == SQLITE_NULL ? NoKey : sqlite3_column_int64(s, col));
        }
        m_storedOffsets.push_back(m_storedArena.size());
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (m_columns[i].stored >= 0)
                JetValue::appendRaw(
                    s, m_columns[i].cursorColumn >= 0 ? m_columns[i].cursorColumn : int(i),
                    m_storedArena);
        if (m_pageCursor)
            ++m_pageRead;
        if (m_skipLeft > 0 && skipPageRow(m_rows))
            continue;
        m_deleted.push_back(0);
        ++m_rows;
        if (m_group)
            shareLastRow();
        return;
    }
}

void JetRecordset::shareLastRow() {
    const size_t keys = m_bases.size();
    const size_t from = m_storedOffsets.back();
    for (JetRecordset* other : m_group->members) {
        if (other == this)
            continue;
        other->m_keys.insert(other->m_keys.end(), m_keys.end() - qsizetype(keys), m_keys.end());
        other->m_storedOffsets.push_back(other->m_storedArena.size());
        other->m_storedArena.insert(other->m_storedArena.end(),
                                    m_storedArena.begin() + qsizetype(from), m_storedArena.end());
        other->m_deleted.push_back(0);
        ++other->m_rows;
    }
}

void JetRecordset::finishReading() {
    m_complete = true;
    if (!m_group)
        return;
    const std::shared_ptr<ReadGroup> group = std::move(m_group);
    for (JetRecordset* member : group->members) {
        member->m_complete = true;
        member->m_group.reset();
    }
}

long JetRecordset::FullRecordCount() {
    checkOpen();
    if (m_complete)
        return RecordCount();
    if (m_fullCount < 0) {
        const QString sql = m_group ? m_group->reader->m_countSql : m_countSql;
        if (sql.isEmpty()) {
            drain();
            return RecordCount();
        }
        SqliteStatement st = statementFor(sql);
        try {
            st.step();
        } catch (...) {
            release(st);
            throw;
        }
        m_fullCount = long(sqlite3_column_int64(st.get(), 0));
        release(st);
    }
    return m_fullCount - m_deletedCount;
}

bool JetRecordset::reach(long index) {
    while (index >= m_rows && !m_complete)
        stepOne();
    return index >= 0 && index < m_rows;
}

void JetRecordset::drain() {
    if (m_streaming)
        bufferPending();
    while (!m_complete)
        stepOne();
}

void JetRecordset::bufferPending() {
    // From here on the rows are kept as a snapshot keeps them. The rows already passed are
    // not kept (a forward-only recordset never returns to them): their offsets point at the
    // current row's values.
    m_streaming = false;
    m_current.clear();
    m_currentRead.clear();
    m_currentText.clear();
    if (m_complete || m_rows == 0)
        return;
    m_storedOffsets.assign(size_t(m_rows), m_storedArena.size());
    for (size_t i = 0; i < m_columns.size(); ++i)
        JetValue::appendRaw(m_cursor.get(), int(i), m_storedArena);
}

void JetRecordset::loadPage(long page) {
    const long first = page * PageSize;
    const long last = std::min(first + PageSize, m_rows);
    std::vector<Row> rows;
    rows.reserve(size_t(last - first));
    for (long r = first; r < last; ++r) {
        Row row(m_columns.size(), Variant(Variant::Null));
        size_t offset = m_storedOffsets[size_t(r)];
        for (size_t c = 0; c < m_columns.size(); ++c)
            if (m_columns[c].stored >= 0)
                row[c] = JetValue::fromArena(m_storedArena, offset, m_columns[c].fieldType);
        rows.push_back(std::move(row));
    }
    const int primary = m_bases.empty() ? -1 : deleteBase();
    for (size_t b = 0; b < m_bases.size(); ++b) {
        const Base& base = m_bases[b];
        if (base.columns.empty() && int(b) != primary)
            continue;
        // The page's rows by key (rows sharing a key chained), so each fetched row's values go
        // straight into every row of the page that joins it.
        const long count = last - first;
        std::unordered_map<int64_t, long> firstRow;
        firstRow.reserve(size_t(count));
        std::vector<long> nextRow(size_t(count), -1);
        QString ids = QStringLiteral("[");
        for (long r = first; r < last; ++r) {
            const int64_t k = key(r, int(b));
            if (k == NoKey)
                continue;
            auto [it, added] = firstRow.try_emplace(k, r - first);
            if (!added) {
                nextRow[size_t(r - first)] = it->second;
                it->second = r - first;
                continue;
            }
            if (ids.size() > 1)
                ids += QLatin1Char(',');
            ids += QString::number(k);
        }
        ids += QLatin1Char(']');
        if (firstRow.empty())
            continue;
        const QString sql =
            base.fetchSql.isEmpty()
                ? QStringLiteral("SELECT rowid FROM ") + quoteIdentifier(base.table) +
                      QStringLiteral(" WHERE rowid IN (SELECT value FROM json_each(?))")
                : base.fetchSql;
        // The same few texts serve every page of every recordset over these tables.
        SqliteStatement& fetch = m_db->cachedStatement(sql, JetFailure::Context::Read);
        std::vector<uint8_t> found(size_t(count), 0);
        try {
            fetch.bindText(1, ids);
            while (fetch.step()) {
                auto it = firstRow.find(sqlite3_column_int64(fetch.get(), 0));
                if (it == firstRow.end())
                    continue;
                for (long r = it->second; r >= 0; r = nextRow[size_t(r)])
                    found[size_t(r)] = 1;
                for (size_t i = 0; i < base.columns.size(); ++i) {
                    const size_t c = size_t(base.columns[i]);
                    const Variant value =
                        JetValue::read(fetch.get(), int(i) + 1, m_columns[c].fieldType);
                    for (long r = it->second; r >= 0; r = nextRow[size_t(r)])
                        rows[size_t(r)][c] = value;
                }
            }
        } catch (...) {
            fetch.reset();
            throw;
        }
        fetch.reset();
        if (int(b) != primary)
            continue;
        // Gone from its table (deleted elsewhere, or an addition rolled back).
        for (long r = first; r < last; ++r) {
            if (key(r, int(b)) == NoKey || found[size_t(r - first)] || m_deleted[size_t(r)])
                continue;
            m_deleted[size_t(r)] = 1;
            ++m_deletedCount;
        }
    }
    if (m_pages.size() >= MaxCachedPages) {
        const long current = m_pos >= 0 ? m_pos / PageSize : -1;
        for (auto it = m_pageOrder.begin(); it != m_pageOrder.end(); ++it) {
            if (*it != current) {
                m_pages.erase(*it);
                m_pageOrder.erase(it);
                break;
            }
        }
    }
    m_pages[page] = std::move(rows);
    m_pageOrder.push_back(page);
}

void JetRecordset::readCurrent(size_t c) {
    sqlite3_stmt* st = m_cursor.get();
    const int fieldType = m_columns[c].fieldType;
    std::optional<std::string>& last = m_currentText[c];
    sqlite3_value* value = nullptr;
    if ((fieldType == Jet::dbText || fieldType == Jet::dbMemo) &&
        sqlite3_value_type(value = sqlite3_column_value(st, int(c))) == SQLITE_TEXT) {
        // Text that repeats from row to row (the debit account's, a creditor's, a currency)
        // keeps the value already converted.
        const char* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const size_t size = size_t(sqlite3_value_bytes(value));
        const std::string_view text(data ? data : "", data ? size : 0);
        if (!last || *last != text) {
            m_current[c] = Variant(QString::fromUtf8(text.data(), qsizetype(text.size())));
            if (last)
                last->assign(text);
            else
                last.emplace(text);
        }
    } else {
        m_current[c] = JetValue::read(st, int(c), fieldType);
        last.reset();
    }
    m_currentRead[c] = 1;
}

const JetRecordset::Row& JetRecordset::rowValues(long index) {
    if (m_streaming) {
        // Only the current row is at hand (forward-only rows are read at it, one by one).
        if (index != m_rows - 1 || m_complete)
            JetFailure::raise(3021);
        for (size_t c = 0; c < m_columns.size(); ++c) {
            if (!m_currentRead[c])
                readCurrent(c);
        }
        return m_current;
    }
    const long page = index / PageSize;
    // Reading forward, the page is filled from the cursor first: it is then fetched once, not
    // again for every row the cursor adds to it. Page 0 ends where the first-page cursor does.
    if (!m_complete)
        reach(page * PageSize + PageSize - 1);
    auto it = m_pages.find(page);
    if (it == m_pages.end() || long(it->second.size()) <= index - page * PageSize) {
        if (it != m_pages.end()) {
            m_pages.erase(it);
            m_pageOrder.erase(std::find(m_pageOrder.begin(), m_pageOrder.end(), page));
        }
        loadPage(page);
        it = m_pages.find(page);
    }
    return it->second[size_t(index - page * PageSize)];
}

void JetRecordset::invalidateRow(long row) {
    const long page = row / PageSize;
    if (m_pages.erase(page))
        m_pageOrder.erase(std::find(m_pageOrder.begin(), m_pageOrder.end(), page));
    // Clones show the same rows: what one writes, the others show when they read it next (a
    // page they hold may have been read ahead of the write).
    if (m_family.use_count() < 2)
        return;
    for (const auto& weak : m_db->m_recordsets) {
        auto rs = weak.lock();
        if (rs && rs.get() != this && rs->m_family == m_family) {
            rs->m_pages.clear();
            rs->m_pageOrder.clear();
        }
    }
}

void JetRecordset::afterRollback() {
    m_editMode = Jet::dbEditNone;
    m_buffer.clear();
    m_dirty.clear();
    m_pages.clear();
    m_pageOrder.clear();
}

// Navigation ---------------------------------------------------------------------------------

bool JetRecordset::IsBOF() const {
    checkOpen();
    return m_pos < 0 || (m_complete && m_rows == m_deletedCount);
}

bool JetRecordset::IsEOF() const {
    checkOpen();
    return m_pos >= m_rows || (m_complete && m_rows == m_deletedCount);
}

void JetRecordset::checkCurrent() const {
    checkOpen();
    if (m_pos < 0 || m_pos >= m_rows)
        JetFailure::raise(3021);
    if (m_deleted[size_t(m_pos)])
        JetFailure::raise(3167);
}

long JetRecordset::firstLive(long from, int direction) {
    for (long i = from; direction > 0 ? reach(i) : i >= 0; i += direction) {
        if (i >= m_rows)
            break;
        if (!m_deleted[size_t(i)]) {
            // A row gone from its table shows as deleted once its page is read.
            if (!m_bases.empty())
                rowValues(i);
            if (!m_deleted[size_t(i)])
                return i;
        }
    }
    return -1;
}

static void leaveEdit(int& mode) {
    mode = Jet::dbEditNone;
}

void JetRecordset::MoveFirst() {
    checkOpen();
    if (m_type == Jet::dbOpenForwardOnly && m_pos > 0)
        JetFailure::raise(3219);
    leaveEdit(m_editMode);
    const long p = firstLive(0, 1);
    if (p < 0)
        JetFailure::raise(3021);
    m_pos = p;
}

void JetRecordset::MoveLast() {
    checkOpen();
    leaveEdit(m_editMode);
    drain();
    const long p = firstLive(m_rows - 1, -1);
    if (p < 0)
        JetFailure::raise(3021);
    m_pos = p;
}

void JetRecordset::MoveNext() {
    checkOpen();
    if (IsEOF())
        JetFailure::raise(3021);
    leaveEdit(m_editMode);
    const long p = firstLive(m_pos + 1, 1);
    m_pos = p < 0 ? m_rows : p;
}

void JetRecordset::MovePrevious() {
    checkOpen();
    if (m_type == Jet::dbOpenForwardOnly)
        JetFailure::raise(3219);
    if (IsBOF())
        JetFailure::raise(3021);
    leaveEdit(m_editMode);
    const long p = firstLive(std::min(m_pos, m_rows) - 1, -1);
    m_pos = p;
}

void JetRecordset::Move(long rows, const QByteArray& start) {
    checkOpen();
    long pos;
    if (!start.isEmpty()) {
        pos = rowOfBookmark(start);
    } else {
        checkCurrent();
        pos = m_pos;
    }
    if (rows < 0 && m_type == Jet::dbOpenForwardOnly)
        JetFailure::raise(3219);
    leaveEdit(m_editMode);
    const int direction = rows < 0 ? -1 : 1;
    long remaining = rows < 0 ? -rows : rows;
    long p = pos;
    while (remaining > 0) {
        const long next = firstLive(p + direction, direction);
        if (next < 0) {
            p = direction > 0 ? m_rows : -1;
            break;
        }
        p = next;
        --remaining;
    }
    m_pos = p;
}

long JetRecordset::RecordCount() const {
    checkOpen();
    return m_rows - m_deletedCount;
}

long JetRecordset::AbsolutePosition() const {
    checkOpen();
    if (m_pos < 0 || m_pos >= m_rows)
        return -1;
    if (m_deletedCount == 0)
        return m_pos;
    long live = 0;
    for (long i = 0; i < m_pos; ++i)
        live += m_deleted[size_t(i)] ? 0 : 1;
    return live;
}

void JetRecordset::SetAbsolutePosition(long position) {
    checkOpen();
    if (m_type == Jet::dbOpenForwardOnly)
        JetFailure::raise(3251);
    if (position < 0)
        JetFailure::raise(3001);
    long live = -1;
    for (long i = 0; reach(i); ++i) {
        if (!m_deleted[size_t(i)] && ++live == position) {
            leaveEdit(m_editMode);
            m_pos = i;
            return;
        }
    }
    JetFailure::raise(3001);
}

QByteArray JetRecordset::bookmarkOf(long row) const {
    QByteArray b(4, '\0');
    const uint32_t v = uint32_t(row);
    b[0] = char(v >> 24);
    b[1] = char(v >> 16);
    b[2] = char(v >> 8);
    b[3] = char(v);
    return b;
}

long JetRecordset::rowOfBookmark(const QByteArray& bookmark) const {
    if (bookmark.size() != 4)
        JetFailure::raise(3159);
    const auto* p = reinterpret_cast<const unsigned char*>(bookmark.constData());
    const long row = long((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) |
                          uint32_t(p[3]));
    if (row < 0 || row >= m_rows)
        JetFailure::raise(3159);
    return row;
}

QByteArray JetRecordset::Bookmark() const {
    if (!Bookmarkable())
        JetFailure::raise(3251);
    checkCurrent();
    return bookmarkOf(m_pos);
}

void JetRecordset::SetBookmark(const QByteArray& bookmark) {
    checkOpen();
    if (!Bookmarkable())
        JetFailure::raise(3251);
    const long row = rowOfBookmark(bookmark);
    if (m_deleted[size_t(row)])
        JetFailure::raise(3167);
    leaveEdit(m_editMode);
    m_pos = row;
}

QByteArray JetRecordset::LastModified() const {
    checkOpen();
    if (m_lastModified < 0)
        JetFailure::raise(3021);
    return bookmarkOf(m_lastModified);
}

// Fields -------------------------------------------------------------------------------------

int JetRecordset::FieldIndex(const QString& rawName) const {
    // Most lookups name a field as it is spelt in the source: one hash lookup, no copy.
    if (auto it = m_fieldExact.constFind(rawName); it != m_fieldExact.constEnd())
        return it.value();
    if (auto it = m_fieldIndex.constFind(rawName.toCaseFolded()); it != m_fieldIndex.constEnd())
        return it.value();
    const QString name = unbracket(rawName);
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (sameName(m_columns[i].name, name))
            return int(i);
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        const QString table = unbracket(name.left(dot));
        const QString field = unbracket(name.mid(dot + 1));
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const Column& c = m_columns[i];
            const bool byAlias = c.base >= 0 && sameName(m_bases[size_t(c.base)].qualifier, table);
            if ((byAlias || sameName(c.sourceTable, table)) &&
                (sameName(c.name, field) || sameName(c.sourceField, field)))
                return int(i);
        }
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (sameName(m_columns[i].name, field))
                return int(i);
    }
    return -1;
}

int JetRecordset::checkedIndex(const QString& name) const {
    checkOpen();
    const int index = FieldIndex(name);
    if (index < 0)
        JetFailure::raise(3265, {}, name);
    return index;
}

JetField JetRecordset::Fields(int index) {
    column(index);
    return JetField(this, index);
}

JetField JetRecordset::Fields(const QString& name) {
    return JetField(this, checkedIndex(name));
}

const Variant& JetRecordset::ValueRef(int index) {
    column(index);
    if (m_editMode != Jet::dbEditNone)
        return m_buffer[size_t(index)];
    checkCurrent();
    if (m_streaming) {
        // Each value converted once, when it is first asked for.
        const size_t c = size_t(index);
        if (m_pos != m_rows - 1 || m_complete)
            JetFailure::raise(3021);
        if (!m_currentRead[c])
            readCurrent(c);
        return m_current[c];
    }
    const Row& row = rowValues(m_pos);
    if (m_deleted[size_t(m_pos)])
        JetFailure::raise(3167);
    return row[size_t(index)];
}

void JetRecordset::SetValue(int index, const Variant& value) {
    const Column& c = column(index);
    if (m_editMode == Jet::dbEditNone)
        JetFailure::raise(3020);
    if (c.base < 0 || (c.autoIncrement && m_editMode == Jet::dbEditInProgress))
        JetFailure::raise(3164);
    const Variant fitted = JetValue::fit(value, c.fieldType, c.size);
    // The same column may be selected twice (under its name and an alias).
    for (size_t j = 0; j < m_columns.size(); ++j) {
        if (m_columns[j].base == c.base && m_columns[j].tableColumn == c.tableColumn) {
            m_buffer[j] = fitted;
            m_dirty[j] = 1;
        }
    }
}

// Finding ------------------------------------------------------------------------------------

void JetRecordset::FindFirst(const QString& criteria) {
    find(criteria, 0, 1);
}

void JetRecordset::FindLast(const QString& criteria) {
    checkOpen();
    drain();
    find(criteria, m_rows - 1, -1);
}

void JetRecordset::FindNext(const QString& criteria) {
    checkOpen();
    find(criteria, m_pos < 0 ? 0 : m_pos + 1, 1);
}

void JetRecordset::FindPrevious(const QString& criteria) {
    checkOpen();
    drain();
    find(criteria, std::min(m_pos, m_rows) - 1, -1);
}

// The recordset's rows as the Find statement reads them: the keys of each row and the values
// of its computed columns the criterion uses (by slot).
class JetRecordset::FindRows : public RecordsetRows::Source {
public:
    FindRows(JetRecordset& rs, const std::vector<int>& valueColumns)
        : m_rs(rs), m_valueColumns(valueColumns) {}
    long rows = 0;

    long rowCount() const override { return rows; }
    bool isDeleted(long row) const override { return m_rs.m_deleted[size_t(row)] != 0; }
    bool key(long row, int base, int64_t& key) const override {
        if (base >= int(m_rs.m_bases.size()))
            return false;
        key = m_rs.key(row, base);
        return key != NoKey;
    }
    void value(long row, int slot, sqlite3_context* context) const override {
        if (slot >= int(m_valueColumns.size())) {
            sqlite3_result_null(context);
            return;
        }
        const Column& c = m_rs.m_columns[size_t(m_valueColumns[size_t(slot)])];
        size_t offset = m_rs.m_storedOffsets[size_t(row)];
        for (int k = 0; k < c.stored; ++k)
            JetValue::skipArena(m_rs.m_storedArena, offset);
        JetValue::result(context, JetValue::fromArena(m_rs.m_storedArena, offset, c.fieldType),
                         c.fieldType);
    }
    std::pair<const RecordsetRows::KeyRow*, const RecordsetRows::KeyRow*>
    rowsWithKey(int base, int64_t key) override {
        if (base >= int(m_rs.m_bases.size()))
            return {nullptr, nullptr};
        const auto& index = m_rs.keyIndex(base);
        const auto byKey = [](const RecordsetRows::KeyRow& a, const RecordsetRows::KeyRow& b) {
            return a.key < b.key;
        };
        const auto [first, last] =
            std::equal_range(index.begin(), index.end(), RecordsetRows::KeyRow{key, 0}, byKey);
        return {index.data() + (first - index.begin()), index.data() + (last - index.begin())};
    }

private:
    JetRecordset& m_rs;
    const std::vector<int>& m_valueColumns;
};

const std::vector<RecordsetRows::KeyRow>& JetRecordset::keyIndex(int base) {
    if (m_keyIndex.size() != m_bases.size())
        m_keyIndex.assign(m_bases.size(), KeyIndex{});
    KeyIndex& index = m_keyIndex[size_t(base)];
    if (index.rows > m_rows) {
        index.entries.clear();
        index.rows = 0;
    }
    if (index.rows < m_rows) {
        // Rows are only ever added at the end: the new ones are sorted and merged in.
        const auto old = qsizetype(index.entries.size());
        for (long r = index.rows; r < m_rows; ++r)
            if (key(r, base) != NoKey)
                index.entries.push_back({key(r, base), r});
        std::sort(index.entries.begin() + old, index.entries.end());
        std::inplace_merge(index.entries.begin(), index.entries.begin() + old, index.entries.end());
        index.rows = m_rows;
    }
    return index.entries;
}

bool JetRecordset::keylessIn(int base, long lo, long hi) {
    if (m_keyIndex.size() != m_bases.size())
        m_keyIndex.assign(m_bases.size(), KeyIndex{});
    KeyIndex& index = m_keyIndex[size_t(base)];
    if (index.scanned > m_rows) {
        index.keyless.clear();
        index.scanned = 0;
    }
    for (; index.scanned < m_rows; ++index.scanned)
        if (key(index.scanned, base) == NoKey)
            index.keyless.push_back(index.scanned);
    const auto it = std::lower_bound(index.keyless.begin(), index.keyless.end(), lo);
    return it != index.keyless.end() && *it <= hi;
}

void JetRecordset::find(const QString& criteria, long from, int direction) {
    checkOpen();
    if (!Bookmarkable())
        JetFailure::raise(3251);
    const QString expression = m_db->translator().translateCriteria(criteria);

    // One statement over the recordset's rows: a column of a base table is read from that
    // table by the row's key (as the row shows it), a computed one as kept with the row. SQLite
    // then uses the tables' indexes for the criterion and looks the rows up by their keys.
    std::vector<int> valueColumns;
    std::vector<uint8_t> joined(m_bases.size());
    QString unknown;
    const QString where = CriteriaRewriter::rewrite(
        expression, [&](const QString& name, const QString& qualifier) -> QString {
            const QString field = qualifier.isEmpty() ? name : qualifier + QLatin1Char('.') + name;
            const int i = FieldIndex(field);
            if (i < 0) {
                if (unknown.isEmpty())
                    unknown = field;
                return QString();
            }
            const Column& c = m_columns[size_t(i)];
            QString ref;
            if (c.base < 0 || c.stored >= 0) {
                auto slot = std::find(valueColumns.begin(), valueColumns.end(), i);
                if (slot == valueColumns.end())
                    slot = valueColumns.insert(valueColumns.end(), i);
                ref = QStringLiteral("ql_rows.ql_v%1").arg(slot - valueColumns.begin());
            } else {
                joined[size_t(c.base)] = 1;
                ref = QStringLiteral("ql_t%1.").arg(c.base) +
                      quoteIdentifier(m_bases[size_t(c.base)].info.columns[c.tableColumn].name);
            }
            // Texts compare as Jet compares them, without regard to case.
            return isTextType(c.fieldType) || c.fieldType == 0
                       ? QStringLiteral("(") + ref + QStringLiteral(" COLLATE JETTEXT)")
                       : ref;
        });
    if (int(valueColumns.size()) > RecordsetRows::MaxValues ||
        int(m_bases.size()) > RecordsetRows::MaxBases)
        JetFailure::raise(3077, {criteria});
    // A table every row of the range has a key in is joined inner, which lets SQLite start
    // from it; one some rows lack is joined outer, its columns Null there.
    std::vector<uint8_t> outer(m_bases.size());
    SqliteStatement st;
    auto prepare = [&](long lo, long hi) {
        std::vector<uint8_t> wanted(m_bases.size());
        for (size_t b = 0; b < m_bases.size(); ++b)
            wanted[b] = joined[b] && keylessIn(int(b), lo, hi);
        if (st && wanted == outer)
            return;
        outer = wanted;
        QString sql = QStringLiteral("SELECT ql_rows.ql_pos FROM ql_recordset_rows(?1) AS ql_rows");
        for (size_t b = 0; b < m_bases.size(); ++b)
            if (joined[b])
                sql += QStringLiteral(" %1 JOIN %2 AS ql_t%3 ON ql_t%3.rowid = ql_rows.ql_k%3")
                           .arg(outer[b] ? QStringLiteral("LEFT") : QStringLiteral("INNER"),
                                quoteIdentifier(m_bases[b].table))
                           .arg(b);
        sql += QStringLiteral(" WHERE ql_rows.ql_pos BETWEEN ?2 AND ?3 AND (") + where +
               QStringLiteral(") ORDER BY ql_rows.ql_pos") +
               (direction < 0 ? QStringLiteral(" DESC") : QString());
        try {
            st = SqliteStatement(m_db->handle(), sql, JetFailure::Context::Read);
        } catch (const JetError& e) {
            JetFailure::raise(unknown.isEmpty() ? 3077 : 3070,
                              {unknown.isEmpty() ? e.Description : unknown});
        }
    };
    FindRows rows(*this, valueColumns);
    // The first matching row of [lo, hi] in the direction, still in its table.
    auto firstMatch = [&](long lo, long hi) -> long {
        prepare(lo, hi);
        st.reset();
        rows.rows = hi + 1;
        sqlite3_bind_pointer(st.get(), 1, &rows, RecordsetRows::PointerType, nullptr);
        sqlite3_bind_int64(st.get(), 2, lo);
        sqlite3_bind_int64(st.get(), 3, hi);
        while (st.step()) {
            const long r = long(sqlite3_column_int64(st.get(), 0));
            if (firstLive(r, 1) == r)
                return r;
        }
        return -1;
    };

    long found = -1;
    if (direction > 0) {
        // Rows not reached yet are read in growing blocks until one of them matches.
        long block = 1024;
        long done = std::max(from, 0L); // rows from here on are still to be searched
        reach(done + block - 1);
        for (;;) {
            const long reached = m_rows;
            if (done < reached) {
                if ((found = firstMatch(done, reached - 1)) >= 0)
                    break;
                done = reached;
            }
            if (m_complete)
                break;
            block *= 2;
            reach(done + block - 1);
        }
    } else if (from >= 0 && m_rows > 0) {
        found = firstMatch(0, std::min(from, m_rows - 1));
    }
    if (found >= 0) {
        leaveEdit(m_editMode);
        m_pos = found;
        m_noMatch = false;
    } else {
        m_noMatch = true;
    }
}

// Table-type index access --------------------------------------------------------------------

void JetRecordset::SetIndex(const QString& name) {
    checkOpen();
    if (m_type != Jet::dbOpenTable || m_bases.empty())
        JetFailure::raise(3251);
    const Base& base = m_bases[0];
    QStringList columns;
    if (sameName(name, QStringLiteral("PrimaryKey"))) {
        QList<QPair<int, QString>> keyed;
        SqliteStatement st(m_db->handle(),
                           QStringLiteral("SELECT pk, name FROM pragma_table_info(?) WHERE pk > 0 "
                                          "ORDER BY pk"));
        st.bindText(1, base.table);
        while (st.step())
            columns.append(JetValue::read(st.get(), 1, Jet::dbText).toString());
    } else {
        SqliteStatement st(m_db->handle(),
                           QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"));
        st.bindText(1, name);
        while (st.step())
            columns.append(JetValue::read(st.get(), 0, Jet::dbText).toString());
    }
    if (columns.isEmpty())
        JetFailure::raise(3015, {name});
    m_indexName = name;
    m_indexColumns = columns;
}

void JetRecordset::Seek(const QString& comparison, const QList<Variant>& keys) {
    checkOpen();
    if (m_indexColumns.isEmpty())
        JetFailure::raise(3251);
    static const QStringList allowed = {QStringLiteral("="), QStringLiteral(">="),
                                        QStringLiteral(">"), QStringLiteral("<="),
                                        QStringLiteral("<")};
    const QString op = comparison.trimmed();
    if (!allowed.contains(op) || keys.isEmpty() || keys.size() > m_indexColumns.size())
        JetFailure::raise(3001);
    const Base& base = m_bases[0];
    QString lhs, rhs, order;
    for (int i = 0; i < keys.size(); ++i) {
        lhs += (i ? QStringLiteral(", ") : QString()) + quoteIdentifier(m_indexColumns[i]);
        rhs += (i ? QStringLiteral(", ?") : QStringLiteral("?"));
        order += (i ? QStringLiteral(", ") : QString()) + quoteIdentifier(m_indexColumns[i]) +
                 (op.startsWith(QLatin1Char('<')) ? QStringLiteral(" DESC") : QString());
    }
    SqliteStatement st(m_db->handle(),
                       QStringLiteral("SELECT rowid FROM ") + quoteIdentifier(base.table) +
                           QStringLiteral(" WHERE (") + lhs + QStringLiteral(") ") + op +
                           QStringLiteral(" (") + rhs + QStringLiteral(") ORDER BY ") + order,
                       JetFailure::Context::Read);
    for (int i = 0; i < keys.size(); ++i) {
        const int tc = base.info.indexOf(m_indexColumns[i]);
        const JetColumnInfo* info = tc >= 0 ? &base.info.columns[tc] : nullptr;
        st.bind(i + 1, info ? JetValue::fit(keys[i], info->fieldType, 0) : keys[i]);
    }
    drain();
    std::unordered_map<int64_t, long> rowOf;
    for (long r = 0; r < m_rows; ++r)
        if (!m_deleted[size_t(r)])
            rowOf.emplace(key(r, 0), r);
    while (st.step()) {
        auto it = rowOf.find(sqlite3_column_int64(st.get(), 0));
        if (it != rowOf.end()) {
            leaveEdit(m_editMode);
            m_pos = it->second;
            m_noMatch = false;
            return;
        }
    }
    m_noMatch = true;
}

// Changes ------------------------------------------------------------------------------------

int JetRecordset::deleteBase() const {
    // With several tables the row belongs to the one most of its columns come from (the
    // payments of a payments list, not the creditor joined to them).
    int best = -1;
    size_t bestCount = 0;
    for (size_t b = 0; b < m_bases.size(); ++b) {
        if (best < 0 || m_bases[b].columns.size() > bestCount) {
            best = int(b);
            bestCount = m_bases[b].columns.size();
        }
    }
    return best;
}

void JetRecordset::Edit() {
    checkOpen();
    if (!Updatable())
        JetFailure::raise(3027);
    checkCurrent();
    m_buffer = rowValues(m_pos);
    if (m_deleted[size_t(m_pos)])
        JetFailure::raise(3167);
    m_dirty.assign(m_columns.size(), 0);
    m_editRow = m_pos;
    m_editMode = Jet::dbEditInProgress;
}

void JetRecordset::AddNew() {
    checkOpen();
    if (!Updatable())
        JetFailure::raise(3027);
    m_buffer.assign(m_columns.size(), Variant(Variant::Null));
    m_dirty.assign(m_columns.size(), 0);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        if (c.base < 0)
            continue;
        const JetColumnInfo& info = m_bases[size_t(c.base)].info.columns[c.tableColumn];
        if (info.hasDefault)
            m_buffer[i] = info.defaultValue;
    }
    // The new counter is handed out now, so that callers can read the key before Update.
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        if (!c.autoIncrement || !m_buffer[i].isNull())
            continue;
        const Variant keyValue(int64_t(m_db->reserveAutoNumber(m_bases[size_t(c.base)].table)));
        for (size_t j = 0; j < m_columns.size(); ++j)
            if (m_columns[j].base == c.base && m_columns[j].tableColumn == c.tableColumn)
                m_buffer[j] = keyValue;
    }
    m_editRow = -1;
    m_editMode = Jet::dbEditAdd;
}

void JetRecordset::CancelUpdate() {
    checkOpen();
    if (m_editMode == Jet::dbEditNone)
        JetFailure::raise(3020);
    m_editMode = Jet::dbEditNone;
    m_buffer.clear();
    m_dirty.clear();
}

void JetRecordset::appendRow(const std::vector<int64_t>& keys) {
    for (int64_t k : keys)
        m_keys.push_back(k);
    // Computed columns start as Null; Update reads them from the source (rereadComputed).
    m_storedOffsets.push_back(m_storedArena.size());
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].stored >= 0)
            JetValue::appendNull(m_storedArena);
    m_deleted.push_back(0);
    invalidateRow(m_rows);
    ++m_rows;
}

void JetRecordset::Update() {
    checkOpen();
    if (m_editMode == Jet::dbEditNone)
        JetFailure::raise(3020);
    if (m_editMode == Jet::dbEditAdd) {
        // The counters handed out at AddNew are taken by this row's INSERT itself.
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (m_columns[i].autoIncrement && m_buffer[i].type() == VarType::Long)
                m_db->takeReservation(m_bases[size_t(m_columns[i].base)].table,
                                      m_buffer[i].toLong());
    }
    m_db->prepareForWrite();
    sqlite3* db = m_db->handle();

    // The tables the change writes to, and the columns per table.
    std::vector<std::vector<int>> perBase(m_bases.size());
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (!m_dirty[i])
            continue;
        const Column& c = m_columns[i];
        auto& list = perBase[size_t(c.base)];
        const bool seen = std::any_of(list.begin(), list.end(), [&](int j) {
            return m_columns[size_t(j)].tableColumn == c.tableColumn;
        });
        if (!seen)
            list.push_back(int(i));
    }
    const bool adding = m_editMode == Jet::dbEditAdd;
    if (adding) {
        const int primary = deleteBase();
        if (primary >= 0 && perBase[size_t(primary)].empty()) {
            // A row added without any value set still becomes a row of the main table.
            for (size_t i = 0; i < m_columns.size(); ++i)
                if (m_columns[i].base == primary && m_columns[i].autoIncrement)
                    perBase[size_t(primary)].push_back(int(i));
        }
    }

    // A change of one table is one statement, atomic by itself; more tables go together.
    const bool several =
        std::count_if(perBase.begin(), perBase.end(), [](const auto& l) { return !l.empty(); }) > 1;
    if (several)
        execSql(db, QStringLiteral("SAVEPOINT ql_update"));
    std::vector<int64_t> newKeys(m_bases.size(), NoKey);
    try {
        for (size_t b = 0; b < m_bases.size(); ++b) {
            auto& cols = perBase[b];
            const Base& base = m_bases[b];
            if (adding) {
                bool wantsRow = !cols.empty();
                if (!wantsRow)
                    continue;
                // Include the counter handed out at AddNew.
                for (size_t i = 0; i < m_columns.size(); ++i)
                    if (m_columns[i].base == int(b) && m_columns[i].autoIncrement &&
                        std::none_of(cols.begin(), cols.end(), [&](int j) {
                            return m_columns[size_t(j)].tableColumn == m_columns[i].tableColumn;
                        }))
                        cols.push_back(int(i));
                for (int t = 0; t < base.info.columns.size(); ++t) {
                    const JetColumnInfo& info = base.info.columns[t];
                    if (!info.notNull || info.hasDefault || t == base.info.rowidColumn)
                        continue;
                    const bool given = std::any_of(cols.begin(), cols.end(), [&](int j) {
                        return m_columns[size_t(j)].tableColumn == t &&
                               !m_buffer[size_t(j)].isNull();
                    });
                    if (!given)
                        JetFailure::raise(3314, {info.name});
                }
                // One prepared INSERT per set of columns, kept while the recordset is open:
                // a run of AddNew / Update setting the same fields prepares it once.
                std::vector<int> tableColumns;
                tableColumns.reserve(cols.size());
                for (int j : cols)
                    tableColumns.push_back(m_columns[size_t(j)].tableColumn);
                auto cached = std::find_if(m_inserts.begin(), m_inserts.end(), [&](const auto& i) {
                    return i->base == int(b) && i->tableColumns == tableColumns;
                });
                if (cached == m_inserts.end()) {
                    QString names, marks;
                    for (size_t k = 0; k < cols.size(); ++k) {
                        names += (k ? QStringLiteral(", ") : QString()) +
                                 quoteIdentifier(base.info.columns[tableColumns[k]].name);
                        marks += k ? QStringLiteral(", ?") : QStringLiteral("?");
                    }
                    auto insert = std::make_unique<CachedInsert>();
                    insert->base = int(b);
                    insert->tableColumns = tableColumns;
                    insert->statement = SqliteStatement(
                        db,
                        QStringLiteral("INSERT INTO ") + quoteIdentifier(base.table) +
                            QStringLiteral(" (") + names + QStringLiteral(") VALUES (") + marks +
                            QLatin1Char(')'),
                        JetFailure::Context::Insert);
                    if (m_inserts.size() >= 8)
                        m_inserts.erase(m_inserts.begin());
                    m_inserts.push_back(std::move(insert));
                    cached = m_inserts.end() - 1;
                }
                SqliteStatement& st = (*cached)->statement;
                st.reset();
                for (size_t k = 0; k < cols.size(); ++k)
                    st.bind(int(k) + 1, m_buffer[size_t(cols[k])],
                            m_columns[size_t(cols[k])].fieldType);
                const int64_t changesBefore = sqlite3_total_changes64(db);
                try {
                    st.step();
                } catch (...) {
                    st.reset();
                    throw;
                }
                st.reset();
                newKeys[b] = sqlite3_last_insert_rowid(db);
                m_db->afterInsert(base.table, newKeys[b], changesBefore);
            } else {
                if (cols.empty())
                    continue;
                const int64_t k = key(m_editRow, int(b));
                if (k == NoKey)
                    JetFailure::raise(3164);
                for (int j : cols) {
                    const Column& c = m_columns[size_t(j)];
                    if (c.required && m_buffer[size_t(j)].isNull())
                        JetFailure::raise(3314, {base.info.columns[c.tableColumn].name});
                }
                QString sets;
                for (size_t n = 0; n < cols.size(); ++n)
                    sets += (n ? QStringLiteral(", ") : QString()) +
                            quoteIdentifier(
                                base.info.columns[m_columns[size_t(cols[n])].tableColumn].name) +
                            QStringLiteral(" = ?");
                SqliteStatement& st = m_db->cachedStatement(
                    QStringLiteral("UPDATE ") + quoteIdentifier(base.table) +
                        QStringLiteral(" SET ") + sets + QStringLiteral(" WHERE rowid = ?"),
                    JetFailure::Context::Update);
                for (size_t n = 0; n < cols.size(); ++n)
                    st.bind(int(n) + 1, m_buffer[size_t(cols[n])],
                            m_columns[size_t(cols[n])].fieldType);
                st.bind(int(cols.size()) + 1, Variant(int64_t(k)));
                st.step();
                if (sqlite3_changes(db) == 0)
                    JetFailure::raise(3167);
            }
        }
        if (several)
            execSql(db, QStringLiteral("RELEASE ql_update"));
    } catch (...) {
        if (several) {
            try {
                execSql(db, QStringLiteral("ROLLBACK TO ql_update"));
                execSql(db, QStringLiteral("RELEASE ql_update"));
            } catch (...) {
                // the failure being reported is the first one
            }
        }
        throw;
    }
    if (adding) {
        appendRow(newKeys);
        m_lastModified = m_rows - 1;
    } else {
        invalidateRow(m_editRow);
        m_lastModified = m_editRow;
    }
    rereadComputed(m_lastModified);
    m_editMode = Jet::dbEditNone;
    m_buffer.clear();
    m_dirty.clear();
}

void JetRecordset::rereadComputed(long row) {
    // The columns computed by the statement (and, for an added row, the rows of the tables
    // joined to it) are read again for the written row, found in the source by its rowids.
    bool anyKey = false;
    for (size_t b = 0; b < m_bases.size(); ++b)
        anyKey = anyKey || key(row, int(b)) != NoKey;
    const bool missingBase = std::any_of(m_bases.begin(), m_bases.end(), [&](const Base& b) {
        return key(row, int(&b - m_bases.data())) == NoKey;
    });
    if (!anyKey || (m_storedCount == 0 && !missingBase) || m_totalColumns <= 0)
        return;
    // Numbered after the source's own parameters (its literals).
    QStringList conditions;
    for (size_t b = 0; b < m_bases.size(); ++b)
        if (key(row, int(b)) != NoKey)
            conditions.append(sourceColumn(m_bases[b].hiddenColumn) + QStringLiteral(" = ?") +
                              QString::number(m_literals.size() + conditions.size() + 1));
    const QString sql = namedSource(m_sql, m_totalColumns) + QStringLiteral(" WHERE ") +
                        conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1");
    try {
        SqliteStatement st = statementFor(sql);
        struct Release {
            JetRecordset* rs;
            SqliteStatement& st;
            ~Release() { rs->release(st); }
        } releaseAtEnd{this, st};
        int n = int(m_literals.size());
        for (size_t b = 0; b < m_bases.size(); ++b)
            if (key(row, int(b)) != NoKey)
                st.bind(++n, Variant(int64_t(key(row, int(b)))));
        if (!st.step())
            return; // the row no longer meets the source's WHERE: values stay as they were
        sqlite3_stmt* s = st.get();
        for (size_t b = 0; b < m_bases.size(); ++b) {
            int64_t& k = m_keys[size_t(row) * m_bases.size() + b];
            if (k == NoKey && sqlite3_column_type(s, m_bases[b].hiddenColumn) != SQLITE_NULL) {
                k = sqlite3_column_int64(s, m_bases[b].hiddenColumn);
                m_keyIndex.clear();
            }
        }
        if (m_storedCount > 0) {
            m_storedOffsets[size_t(row)] = m_storedArena.size();
            for (size_t i = 0; i < m_columns.size(); ++i)
                if (m_columns[i].stored >= 0)
                    JetValue::appendRaw(s, int(i), m_storedArena);
        }
        invalidateRow(row);
    } catch (const JetError&) {
        // The change is saved; only the computed values are not refreshed until Requery.
    }
}

void JetRecordset::Delete() {
    checkOpen();
    if (!Updatable())
        JetFailure::raise(3027);
    checkCurrent();
    const int b = deleteBase();
    const int64_t k = b < 0 ? NoKey : key(m_pos, b);
    if (k == NoKey)
        JetFailure::raise(3086);
    m_db->prepareForWrite();
    leaveEdit(m_editMode);
    SqliteStatement st(m_db->handle(),
                       QStringLiteral("DELETE FROM ") + quoteIdentifier(m_bases[size_t(b)].table) +
                           QStringLiteral(" WHERE rowid = ?"),
                       JetFailure::Context::Delete);
    st.bind(1, Variant(int64_t(k)));
    st.step();
    m_deleted[size_t(m_pos)] = 1;
    ++m_deletedCount;
}

void JetRecordset::Requery() {
    checkOpen();
    open();
}

std::shared_ptr<JetRecordset> JetRecordset::Clone() {
    checkOpen();
    if (!Bookmarkable())
        JetFailure::raise(3251);
    std::shared_ptr<JetRecordset> copy(new JetRecordset(m_db, m_source, m_type, m_options));
    copy->m_sql = m_sql;
    copy->m_literals = m_literals;
    copy->m_attachedSource = m_attachedSource;
    copy->m_readOnly = m_readOnly;
    copy->m_columns = m_columns;
    copy->m_fieldIndex = m_fieldIndex;
    copy->m_fieldExact = m_fieldExact;
    copy->m_bases = m_bases;
    copy->m_storedCount = m_storedCount;
    copy->m_resultColumns = m_resultColumns;
    copy->m_totalColumns = m_totalColumns;
    copy->m_appliedFilters = m_appliedFilters;
    copy->m_appliedSort = m_appliedSort;
    copy->m_qualifiers = m_qualifiers;
    copy->m_family = m_family;
    // A result still being read is read on for both: each row reached by the one is added to
    // the other.
    copy->m_complete = m_complete;
    if (!m_complete) {
        if (!m_group) {
            m_group = std::make_shared<ReadGroup>();
            m_group->reader = this;
            m_group->members.push_back(this);
        }
        copy->m_group = m_group;
        m_group->members.push_back(copy.get());
        copy->m_fullCount = m_fullCount;
    }
    copy->m_keys = m_keys;
    copy->m_storedArena = m_storedArena;
    copy->m_storedOffsets = m_storedOffsets;
    copy->m_deleted = m_deleted;
    copy->m_rows = m_rows;
    copy->m_deletedCount = m_deletedCount;
    copy->m_indexName = m_indexName;
    copy->m_indexColumns = m_indexColumns;
    copy->m_pos = -1; // DAO: a clone has no current row until it is positioned
    copy->m_open = true;
    m_db->registerRecordset(copy);
    return copy;
}

std::shared_ptr<JetRecordset> JetRecordset::OpenRecordset(int type, int options) {
    checkOpen();
    const int newType = type ? type : m_type;
    QStringList filters = m_appliedFilters;
    if (!m_filter.trimmed().isEmpty())
        filters.append(m_filter);
    const QString sort = m_sort.trimmed().isEmpty() ? m_appliedSort : m_sort;
    if (filters.isEmpty() && sort.trimmed().isEmpty())
        return m_db->OpenRecordset(m_source, newType, options);
    if (newType != Jet::dbOpenDynaset && newType != Jet::dbOpenSnapshot &&
        newType != Jet::dbOpenForwardOnly)
        JetFailure::raise(3251);
    std::shared_ptr<JetRecordset> rs(new JetRecordset(m_db, m_source, newType, options));
    rs->m_appliedFilters = filters;
    rs->m_appliedSort = sort;
    rs->open();
    m_db->registerRecordset(rs);
    return rs;
}

void JetRecordset::SetFilter(const QString& criteria) {
    checkOpen();
    if (m_type == Jet::dbOpenTable)
        JetFailure::raise(3251);
    m_filter = criteria;
}

void JetRecordset::SetSort(const QString& orderBy) {
    checkOpen();
    if (m_type == Jet::dbOpenTable)
        JetFailure::raise(3251);
    m_sort = orderBy;
}

QList<QList<Variant>> JetRecordset::GetRows(long rows) {
    checkOpen();
    QList<QList<Variant>> out;
    for (size_t c = 0; c < m_columns.size(); ++c)
        out.append(QList<Variant>());
    if (rows == 0 || m_pos >= m_rows || (m_complete && m_rows == m_deletedCount))
        return out;
    leaveEdit(m_editMode);
    long p = firstLive(std::max(m_pos, 0L), 1);
    long taken = 0;
    while (p >= 0 && (rows < 0 || taken < rows)) {
        const Row& row = rowValues(p);
        for (size_t c = 0; c < m_columns.size(); ++c)
            out[qsizetype(c)].append(row[c]);
        ++taken;
        p = firstLive(p + 1, 1);
    }
    m_pos = p < 0 ? m_rows : p;
    return out;
}

double JetRecordset::PercentPosition() const {
    const long count = RecordCount();
    const long position = AbsolutePosition();
    if (count <= 0 || position < 0)
        return 0.0;
    return double(position) * 100.0 / double(count);
}

void JetRecordset::SetPercentPosition(double percent) {
    checkOpen();
    if (!(percent >= 0.0 && percent <= 100.0))
        JetFailure::raise(3001);
    const long count = RecordCount();
    if (count <= 0)
        JetFailure::raise(3021);
    long position = long(percent * double(count) / 100.0);
    SetAbsolutePosition(std::min(position, count - 1));
}

void JetRecordset::SetLockEdits(bool pessimistic) {
    checkOpen();
    m_lockEdits = pessimistic;
}

void JetRecordset::Close() {
    if (!m_open)
        return;
    m_open = false;
    m_inserts.clear();
    leaveGroup();
    release(m_cursor);
    release(m_pageHold);
    m_pages.clear();
    m_keys.clear();
    m_keyIndex.clear();
    m_storedArena.clear();
    m_storedOffsets.clear();
    m_db->forgetRecordset(this);
}
