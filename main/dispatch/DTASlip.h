#pragma once
// The DTA accompanying slip: one page per debit account of a bank order that goes with the
// data carrier to the bank. For each account the print tables DTAHdr (orderer, bank, CHF
// totals of the ESR and the other domestic payments) and DTADtl (one total per currency of
// the foreign payments and cheques) are emptied and filled, then the slip is printed over
// them before the next account's rows replace them.

#include "ReportData.h"
#include "ReportFormulas.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

class QPrinter;
class QWidget;
class clsDatabase;

class DTASlip {
public:
    // Answers the printer dialog: sets up the printer (copies included); false when the user
    // cancelled. Tests install one; the program shows the printer dialog.
    using PrinterDialog = std::function<bool(QPrinter& printer)>;
    static PrinterDialog setPrinterDialog(PrinterDialog dialog);
    // With a folder set, every slip is written as "DTASlip-<order>-<account>.pdf" there
    // instead of being printed.
    static void setPdfFolder(const QString& folder);

    explicit DTASlip(clsDatabase& db) : m_db(db) {}

    // The debit accounts with payments in the order, in the order the query yields them.
    QList<int32_t> DebitAccounts(int32_t vlngOrderId);

    // Empties and fills DTAHdr and DTADtl for one debit account. An invalid due date (the
    // zero date) keeps the payments' own. False after the message was shown.
    bool Fill(const QDateTime& vdtDueDate, int32_t vlngOrderId, int32_t vlngDebitorId);

    // The slip's labels (0 to 17), the identifications of the current client's DTA settings
    // (18, 19) when it has them, and the values of the DTAHdr row under its column names.
    ReportFormulas Formulas();
    ReportData Currencies();

    // The whole print of an order: printer dialog once, then one slip per debit account.
    // Returns the number of slips printed.
    int PrintDTA(const QDateTime& vdtDueDate, int32_t vlngOrderId, QWidget* parent = nullptr);

private:
    bool PrintOne(int32_t orderId, int32_t debitorId, QPrinter* printer, QWidget* parent);

    clsDatabase& m_db;
};
