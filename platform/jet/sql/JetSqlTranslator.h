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
    // Options::bindLiterals: the literal values of the text, to be bound as ?1, ?2 ... in this
    // order (the statement holds no other parameters then).
    struct Literal {
        bool isInteger = false;
        qint64 integer = 0;
        QString text;
    };
    QList<Literal> literals;
};

class JetSqlTranslator {
public:
    struct Options {
        bool addHiddenRowids = false;
        // Integer, text and date literals become parameters: texts that differ only in them
        // share one translation (and the caller's prepared statement). Literals whose value
        // the statement's meaning or plan depends on stay in the text: TOP n, the items of
        // ORDER BY and GROUP BY, a LIKE pattern, an IN 'path', numbers with a fraction or an
        // exponent. A text that already holds parameters is translated as written.
        bool bindLiterals = false;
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

    // Number of cached translations (statements, statements with their literals as
    // parameters, criteria); bounded.
    qsizetype cacheSize() const {
        return m_cache.size() + m_literalCache.size() + m_criteriaCache.size();
    }
    static constexpr qsizetype kMaxCachedStatements = 4096;

private:
    struct LiteralForm {
        bool usable = false; // false: the text is translated as written
        TranslatedSql translated;
    };
    TranslatedSql translateText(const QString& jetSql, const Options& options, bool literalParams);
    bool translateWithLiterals(const QString& jetSql, const Options& options, TranslatedSql& out);

    std::function<QStringList(const QString&)> m_columnsOf;
    QHash<QString, TranslatedSql> m_cache;
    QHash<QString, LiteralForm> m_literalCache;
    // Texts seen as they stand (a list opened again): their key and literal values, so that
    // they are not taken apart again.
    struct SeenText {
        QString key;
        QList<TranslatedSql::Literal> literals;
    };
    QHash<QString, SeenText> m_seenTexts;
    QHash<QString, QString> m_criteriaCache;
};
