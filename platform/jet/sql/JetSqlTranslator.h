#pragma once
// Jet SQL -> SQLite. A tokenizer, a recursive-descent parser for the Jet subset the program
// sends, and a printer of SQLite text; literals are never rewritten as text.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct TranslatedSql {
    enum class Kind { Select, Insert, Update, Delete, Other };
    Kind kind = Kind::Other;
    QString sql; // one SQLite statement, no trailing ';'
    // Base table rowid columns appended to a SELECT (Options::addHiddenRowids). `table` is the
    // base table's name as written (not its alias). `column` is the result column index; when
    // the select list holds a '*' the number of columns is not known here: then
    // visibleColumns is -1 and `column` counts from the end (-1 = last result column).
    // The hidden columns are named "__rowid0", "__rowid1", ... in this order.
    struct HiddenRowid {
        QString table;
        int column;
    };
    QList<HiddenRowid> hiddenRowids;
    int visibleColumns = -1; // number of result columns before the hidden ones
    // INSERT INTO t IN 'path' ...: the engine ATTACHes `path` as `schema` before running.
    struct Attachment {
        QString schema;
        QString path;
    };
    QList<Attachment> attachments;
};

class JetSqlTranslator {
public:
    struct Options {
        bool addHiddenRowids = false;
    };
    // Throws JetError (number + description) for text it cannot translate (syntax errors
    // 3075/3131/3134/3144/..., a second statement 3142, a table definition 3129).
    // Positional parameters come out numbered in the order of the Jet text ("?1", "?2"...), so
    // they bind by that number wherever the statement repeats or reorders them; ":name" stays.
    TranslatedSql translate(const QString& jetSql, const Options& options);
    TranslatedSql translate(const QString& jetSql) { return translate(jetSql, Options()); }
    // A Jet criteria expression (FindFirst / Filter) as an SQLite expression. Throws JetError
    // 3077 for a bad expression.
    QString translateCriteria(const QString& jetCriteria);

    // Column names of a table (from the open database). With it a multi-table UPDATE finds the
    // table of an unqualified SET column, and '*' gets a known column count. Clears the cache.
    void setColumnResolver(std::function<QStringList(const QString& table)> columnsOf);

    // Number of cached translations (statements and criteria); bounded.
    qsizetype cacheSize() const { return m_cache.size() + m_criteriaCache.size(); }
    static constexpr qsizetype kMaxCachedStatements = 4096;

private:
    std::function<QStringList(const QString&)> m_columnsOf;
    QHash<QString, TranslatedSql> m_cache;
    QHash<QString, QString> m_criteriaCache;
};
