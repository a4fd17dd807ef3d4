#pragma once
// Finds the column references in an SQLite expression (as the translator makes it from a Jet
// criterion) and replaces them, leaving literals, functions and keywords alone.

#include <QString>
#include <QStringList>

#include <functional>

namespace CriteriaRewriter {

// resolve(name, qualifier) returns the replacement text for a column reference, or a null
// QString to keep the reference as written. qualifier is the part before '.', if any.
QString
rewrite(const QString& expression,
        const std::function<QString(const QString& name, const QString& qualifier)>& resolve);

// For each item of the outer SELECT list of an SQLite statement: the qualifier (table or
// alias) when the item is a plain "qualifier.column", else an empty text. Empty list when
// the list cannot be read item by item (a '*' in it).
QStringList selectQualifiers(const QString& sql);

// Splits an SQLite SELECT into its head ("SELECT [DISTINCT] "), the items of its outer select
// list and the rest from FROM on. False when the text is not of that form or its ORDER BY
// names a result column by number (a changed select list would change the order).
bool splitSelect(const QString& sql, QString* head, QStringList* items, QString* tail);

// True when the statement's outer level ends in an ORDER BY and has no LIMIT or OFFSET, so that
// terms can be appended to its order and a LIMIT to its end.
bool endsInOrderBy(const QString& sql);
// Where that final ORDER BY begins; -1 when the statement does not end in one.
int orderByStart(const QString& sql);

} // namespace CriteriaRewriter
