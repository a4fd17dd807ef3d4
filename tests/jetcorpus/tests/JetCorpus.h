#pragma once
// Reader of corpus.sql: entries separated by "-- @@ <tags>" lines, comment lines, the statement.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

struct CorpusEntry {
    int line = 0;                  // line of the "-- @@" marker, for messages
    QStringList flags;             // select, exec, criteria, session, extdb, translate-only
    QMap<QString, QString> values; // rows=..., cols=..., on=..., params=...
    QString comment;               // first comment line
    QString checkSql;              // "-- check:" query run after an exec (plain SQLite)
    QString sql;                   // the statement or criterion

    bool has(const QString& flag) const { return flags.contains(flag); }
    QString value(const QString& key) const { return values.value(key); }
};

// Parses the corpus text. Text before the first marker is the file's header.
QList<CorpusEntry> parseCorpus(const QString& text);
