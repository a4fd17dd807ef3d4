#include "JetTableInfo.h"

#include "JetValue.h"
#include "SqliteStatement.h"

#include <sqlite3.h>

int JetTableInfo::indexOf(const QString& column) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

static Variant literalDefault(const QString& text, int fieldType) {
    QString t = text.trimmed();
    // Peels nested parentheses, so "((5))" becomes "5" before the literal is recognised.
    while (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')')))
        t = t.mid(1, t.size() - 2).trimmed();
    // A quoted text loses its outer quotes and its doubled inner ones: 'it''s' becomes it's. Size
    // 0 passed to fit means the length is not checked.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\''))) {
        const QString s = t.mid(1, t.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
        return JetValue::fit(Variant(s), fieldType, 0);
    }
    if (t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return Variant(Variant::Null);
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (ok)
        return fieldType ? JetValue::fit(Variant(int64_t(n)), fieldType, 0) : Variant(int64_t(n));
    const double d = t.toDouble(&ok);
    if (ok)
        return fieldType ? JetValue::fit(Variant(d), fieldType, 0) : Variant(d);
    return Variant(Variant::Null); // an expression: SQLite fills it on insert
}

JetTableInfo JetTableInfo::load(sqlite3* db, const QString& table) {
    JetTableInfo info;
    info.name = table;
    SqliteStatement cols(db, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                                            "FROM pragma_table_info(?)"));
    cols.bindText(1, table);
    int pkCount = 0;
    int pkIndex = -1;
    while (cols.step()) {
        JetColumnInfo c;
        sqlite3_stmt* s = cols.get();
        c.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        c.declType = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        c.fieldType = JetValue::fieldTypeFromDecl(c.declType, &c.size);
        c.notNull = sqlite3_column_int(s, 2) != 0;
        c.hasDefault = sqlite3_column_type(s, 3) != SQLITE_NULL;
        if (c.hasDefault) {
            // fit raises when a default does not suit its column, such as 'abc' on a LONG. The
            // column then gets Null as its default value and keeps hasDefault, so one odd default
            // does not stop the table from loading.
            try {
                c.defaultValue = literalDefault(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3))),
                    c.fieldType);
            } catch (...) {
                c.defaultValue = Variant(Variant::Null);
            }
        } else {
            c.defaultValue = Variant(Variant::Null);
        }
        c.primaryKey = sqlite3_column_int(s, 4) != 0;
        if (c.primaryKey) {
            ++pkCount;
            pkIndex = int(info.columns.size());
        }
        info.columns.append(c);
    }
    info.exists = !info.columns.isEmpty();
    // SQLite makes a column an alias of the rowid only when it is the whole key and is declared
    // exactly INTEGER; INT or a two-column key does not qualify.
    if (pkCount == 1 &&
        info.columns[pkIndex].declType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
        info.rowidColumn = pkIndex;
    if (info.rowidColumn >= 0) {
        SqliteStatement sql(db, QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' "
                                               "AND name = ? COLLATE NOCASE"));
        sql.bindText(1, table);
        if (sql.step()) {
            const QString ddl =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sql.get(), 0)));
            info.autoIncrement = ddl.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
        }
    }
    return info;
}
