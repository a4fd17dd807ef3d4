#pragma once
// Copies the rows to print into the report's staging table of the print database: all rows
// of the source list or the selected ones in the order they were selected, field by field or
// through a statement per row (SQL mode), yielding to the event loop once per row so that
// Cancel gets through; then lets the owner of the print fill its computed columns.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "Variant.h"

#include <memory>

class JetDatabase;
class JetRecordset;
class PrintTableRows;

// The window that prints: fills the computed columns of the print rows.
class PrintRecordExtender {
public:
    virtual ~PrintRecordExtender() = default;
    virtual void CopyRecordExtended(PrintTableRows& rdsDest) = 0;
};

class PrintFill : public QObject {
    Q_OBJECT
public:
    enum class Result { Filled, Cancelled, Failed };

    // db: the program's connection, with the print database attached.
    explicit PrintFill(std::shared_ptr<JetDatabase> db, QObject* parent = nullptr);

    // Report and table name, any letter case; false when the report has no table.
    bool SetPrintTable(const QString& report);
    QString PrintTable() const { return m_table; }
    void SetSrcRecordset(std::shared_ptr<JetRecordset> rs) { m_source = std::move(rs); }
    // The selected rows of the list, as bookmarks of the source, in selection order.
    void SetSelection(const QList<QByteArray>& bookmarks) { m_selection = bookmarks; }
    void SetOnlySelected(bool only) { m_onlySelected = only; }
    // The user chose "Selection" in the printer dialog.
    void SetSelectionChosen(bool chosen) { m_selectionChosen = chosen; }
    // SQL mode: this statement runs once per row; "%%FIELD%%" becomes "FIELD=?" with the
    // row's value of FIELD bound.
    void SetSQL(const QString& sql) { m_sql = sql; }
    void SetOwner(PrintRecordExtender* owner) { m_owner = owner; }

    Result Fill();
    long RowsWritten() const { return m_written; }
    long RowsToPrint() const { return m_total; }
    QString LastError() const { return m_error; }
    long LastErrorNumber() const { return m_errorNumber; }

    // The statement of the SQL mode for the current source row, and the value to bind (Empty
    // when the statement has no placeholder).
    static QString ExpandSqlPlaceholder(const QString& sql, JetRecordset& row, Variant* value);

public slots:
    void Cancel() { m_aborted = true; }

signals:
    void progress(long done, long total);

private:
    bool useSelection() const;
    void runSqlRow();

    std::shared_ptr<JetDatabase> m_db;
    std::shared_ptr<JetRecordset> m_source;
    QList<QByteArray> m_selection;
    QString m_table;
    QString m_sql;
    bool m_onlySelected = false;
    bool m_selectionChosen = false;
    bool m_aborted = false;
    PrintRecordExtender* m_owner = nullptr;
    long m_written = 0;
    long m_total = 0;
    QString m_error;
    long m_errorNumber = 0;
};
