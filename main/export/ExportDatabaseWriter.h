#pragma once
// The database export: one table "Quillora" in a new SQLite file, one column per exported
// field (named as the database names the field, typed by its kind), one row per record.
// Access files cannot be written on this platform; an SQLite file carries the same table and
// office programs open it. The file is built under a temporary name in the target folder, in
// one transaction, and takes the target's name only when complete.

#include "ExportFieldReader.h"
#include "ExportWriter.h"

#include <QStringList>

class ExportDatabaseWriter : public ExportWriter {
public:
    ExportResult Write(const QString& fileName, ExportRows& rows, ExportFieldReader& fields,
                       const ExportOptions& options, ExportProgress& progress,
                       QString& errorText) override;

    // The CREATE TABLE statement for the fields; every name is quoted as an identifier.
    static QString CreateStatement(const QStringList& columnNames,
                                   const QList<ExportFieldKind>& kinds, const QList<int>& widths);
    // The column names: the payments' bank number column under its shared name, repeated
    // names (user-named ESR fields) made unique.
    static QStringList ColumnNames(ExportFieldReader& fields);
};
