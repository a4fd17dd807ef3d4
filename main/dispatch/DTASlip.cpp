/*
 * Prints the accompanying slips of one order, using two tables of an attached print database as a
 * staging area. PrintDTA settles the printer once, gets the accounts from DebitAccounts, and for
 * each of them runs Fill and then PrintOne. PrintOne reads the staged rows back through Formulas
 * and Currencies, merges them with a JSON layout and sends the result to a PDF, the preview or the
 * printer. Since each Fill wipes the tables, an account must be printed before the next one is
 * filled. The installed printer dialog and the PDF folder are static state shared by all DTASlip
 * objects.
 */
#include "DTASlip.h"

#include "CheckedPrintDialog.h"
#include "DispatchQueries.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MDateFunctions.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "MSQL.h"
#include "PrintDatabase.h"
#include "PrintReport.h"
#include "ReportDefinition.h"
#include "ReportOutput.h"
#include "ReportRenderer.h"
#include "SqliteStatement.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QDir>
#include <QPrinter>

using modResourceString::GetResText;

// The slip's layout is built into this library.
static void initSlipResources() {
    // This macro must be used outside any namespace, which is why the function stands at file
    // scope and not with the helpers below.
    Q_INIT_RESOURCE(dispatch);
}

namespace {

// Created on first use, so a dialog can be installed at any time. While the function is empty,
// PrintDTA shows the real dialog.
DTASlip::PrinterDialog& printerDialog() {
    static DTASlip::PrinterDialog dialog;
    return dialog;
}

QString& pdfFolder() {
    static QString folder;
    return folder;
}

// The number is appended directly, so the texts passed in end with "#".
void showFailure(const QString& text, long number) {
    MQLGlobal::ShowMessage(QString(), text + QString::number(number), 0, MQLGlobal::vbOKOnly);
}

// Both INSERT statements of Fill put this path between single quotes after IN, so it has to be
// quoted for SQL here.
QString quotedPrintPath() {
    return modCheck::QuoteSql(PrintDatabase::path());
}

// A CHF total of the account's payments of the kinds given; 0 when there are none.
bool sumOf(clsDatabase& db, int32_t order, int32_t debitor, const QString& kinds, QString& out) {
    std::shared_ptr<JetRecordset> rs;
    // The kinds condition is pasted in after an AND. A condition with OR must therefore bring its
    // own parentheses, as Fill's second call does; otherwise AND would bind tighter and payments
    // of other orders and accounts would be added in.
    const QString sql =
        QStringLiteral("SELECT SUM(PAY_AmountCHF) AS Amount ") +
        QStringLiteral(
            "FROM (Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) "
            "INNER JOIN ") +
        QStringLiteral("Payments ON SubOrders.SOD_Id=Payments.PAY_SubOrderID ") +
        QStringLiteral("WHERE ORD_ID=") + QString::number(order) +
        QStringLiteral(" AND PAY_DebitorId=") + QString::number(debitor) + QStringLiteral(" AND ") +
        kinds + u';';
    if (!db.OpenRecordset(rs, sql, 4))
        return false;
    // A SUM without GROUP BY yields one row even when nothing matches, and its value is then Null.
    // The total keeps its initial value in that case, so false is returned only when the query
    // itself fails.
    Currency total;
    if (!rs->IsEOF()) {
        const Variant v = rs->Value(QStringLiteral("Amount"));
        if (!v.isNull())
            total = v.toCurrency();
    }
    rs->Close();
    // Fill pastes this text into its header INSERT as a numeric literal, so it has to stay a form
    // SQL can read, without grouping or a currency sign.
    out = total.toString();
    return true;
}

QString cellText(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// Hands back the dialog that was installed before, so that a caller can restore it afterwards.
DTASlip::PrinterDialog DTASlip::setPrinterDialog(PrinterDialog dialog) {
    PrinterDialog previous = printerDialog();
    printerDialog() = std::move(dialog);
    return previous;
}

void DTASlip::setPdfFolder(const QString& folder) {
    pdfFolder() = folder;
}

QList<int32_t> DTASlip::DebitAccounts(int32_t vlngOrderId) {
    QList<int32_t> ids;
    std::shared_ptr<JetRecordset> rs;
    // A failed query looks the same to the caller as an order without accounts: the list is empty
    // and PrintDTA prints nothing.
    if (!m_db.OpenRecordset(rs, DispatchQueries::OrderDebitorsQuery(vlngOrderId), 2))
        return ids;
    while (!rs->IsEOF()) {
        ids.append(int32_t(rs->Value(0).toLong()));
        rs->MoveNext();
    }
    rs->Close();
    return ids;
}

bool DTASlip::Fill(const QDateTime& vdtDueDate, int32_t vlngOrderId, int32_t vlngDebitorId) {
    QString error;
    // The print database has to be attached first, because the DELETE statements below address its
    // tables through the schema name "print".
    if (!PrintDatabase::attach(m_db, &error)) {
        MLog::WriteLog(QStringLiteral("Print database: ") + error);
        showFailure(QStringLiteral("Error: Insert into table Print #"), m_db.LastError());
        return false;
    }
    sqlite3* handle = m_db.Database()->handle();
    // The INSERTs below only add rows. Left-over detail rows would show up as extra currencies on
    // this slip, and Formulas reads row 0 of the header, which would still be the previous
    // account's.
    execSql(handle, QStringLiteral("DELETE FROM print.DTADtl"));
    execSql(handle, QStringLiteral("DELETE FROM print.DTAHdr"));
    const QString order = QString::number(vlngOrderId);
    const QString debitor = QString::number(vlngDebitorId);
    // Every foreign payment and cheque of the file counts, whether or not its currency is in
    // the currency table.
    const QString dtl =
        QStringLiteral("INSERT INTO DTADtl ") +
        QStringLiteral("(SortOrder, Id, CurrencyCode, Amount) IN '") + quotedPrintPath() +
        QStringLiteral("' ") + QStringLiteral("SELECT ") +
        QStringLiteral("IIf(PAY_CurrencyCode='CHF',0,1) AS Espr1, First(Orders.ORD_Id) AS "
                       "FirsOfORD_Id, ") +
        QStringLiteral("First(Payments.PAY_CurrencyCode) AS FirstOfPAY_CurrencyCode, "
                       "Sum(IIf(PAY_AmountInCHF, PAY_AmountCHF,PAY_AmountFC)) AS Espr2 ") +
        QStringLiteral(
            "FROM (Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) "
            "INNER JOIN ") +
        QStringLiteral("Payments ON SubOrders.SOD_Id = Payments.PAY_SubOrderId ") +
        QStringLiteral("WHERE ORD_ID=") + order + QStringLiteral(" AND PAY_DebitorId=") + debitor +
        QStringLiteral(" AND ") + QStringLiteral("(PAY_Type=4 OR PAY_Type=5) ") +
        QStringLiteral("GROUP BY PAY_CurrencyCode;");
    // The rows are grouped by currency, with SortOrder 0 for CHF and 1 for the others. Two EUR
    // payments of 100 and 250 whose amounts are not in CHF become one row with SortOrder 1, EUR
    // and 350.
    if (!m_db.Execute(dtl, 128)) {
        showFailure(QStringLiteral("Error: Insert into table Print #"), m_db.LastError());
        return false;
    }
    // With the types 4 and 5 of the detail rows, these two filters cover the types 1 to 7 without
    // overlap, so no payment is counted twice on a slip. The || stops at the first failure, so
    // LastError still belongs to the query that failed.
    QString esr, domestic;
    if (!sumOf(m_db, vlngOrderId, vlngDebitorId, QStringLiteral("PAY_Type=2"), esr) ||
        // Domestic bank transfers go into the file as the other domestic payments do.
        !sumOf(m_db, vlngOrderId, vlngDebitorId,
               QStringLiteral("(PAY_Type=1 OR PAY_Type=3 OR PAY_Type=6 OR PAY_Type=7)"),
               domestic)) {
        showFailure(QStringLiteral("Error: Update table Print #"), m_db.LastError());
        return false;
    }
    // The zero date, 30 December 1899, is a valid QDateTime, so isValid alone would let it
    // through. Without a usable date the column name goes into the SELECT in place of a literal,
    // and the payment's own date is read.
    const QString due = vdtDueDate.isValid() && vdtDueDate.date() > QDate(1899, 12, 30)
                            ? MSQL::SqlDate(Variant(vdtDueDate))
                            : QStringLiteral("PAY_DueDate");
    // The join yields one row per payment, but account and bank are the same in all of them, so
    // TOP 1 is enough. The values are matched to the columns by position: the two sums come last,
    // for AmountTA826 and AmountTA827. If the joins find nothing, no header row is written.
    const QString hdr =
        QStringLiteral("INSERT INTO DTAHdr ") +
        QStringLiteral("(ORD_Id, ORD_TransmitDate, PAY_DueDate, USD_AccountNr, USD_Name, "
                       "USD_Address1, USD_Address2, USD_ZIP, USD_City, BNK_Name, BNK_Address1, "
                       "BNK_Address2, BNK_ZIP, BNK_City, AmountTA826, AmountTA827) IN '") +
        quotedPrintPath() + QStringLiteral("' ") + QStringLiteral("SELECT TOP 1 ") +
        QStringLiteral("ORD_Id, ORD_TransmitDate, ") + due + QStringLiteral(", ") +
        QStringLiteral("USD_AccountNr, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, "
                       "BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, ") +
        esr + QStringLiteral(", ") + domestic + QStringLiteral(" ") +
        QStringLiteral(
            "FROM (Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) "
            "INNER JOIN ") +
        QStringLiteral("((Payments INNER JOIN UserDebitors ON Payments.PAY_DebitorId = "
                       "UserDebitors.USD_DebitorId) INNER JOIN ") +
        QStringLiteral("Banks ON UserDebitors.USD_BankId = Banks.BNK_Id) ") +
        QStringLiteral("ON SubOrders.SOD_Id = Payments.PAY_SubOrderId ") +
        QStringLiteral("WHERE ORD_ID=") + order + QStringLiteral(" AND PAY_DebitorId=") + debitor +
        u';';
    if (!m_db.Execute(hdr, 128)) {
        showFailure(QStringLiteral("Error: Insert into table Print #"), m_db.LastError());
        return false;
    }
    return true;
}

// Reads the DTAHdr row, so Fill must have run for the same account before.
ReportFormulas DTASlip::Formulas() {
    static const struct {
        const char* name;
        int16_t text;
    } labels[] = {{"Title", 1287},       {"LocationDate", 1279}, {"Debitor", 1275},
                  {"DebitorBank", 1276}, {"Currency", 1274},     {"Account", 1272},
                  {"Please", 1283},      {"PaymentsCHF", 1281},  {"TransferType", 1289},
                  {"Amount", 1273},      {"Total", 1288},        {"PaymentsFC", 1282},
                  {"SendDisk", 1284},    {"SenderId", 1285},     {"OrderId", 1280},
                  {"DiskDate", 1277},    {"DueDate", 1278},      {"Signature", 1286}};
    ReportFormulas f;
    // A label's index is its place in the table above. The 18 labels take 0 to 17, and the fixed
    // 18 and 19 below continue from there, so adding or removing a label means renumbering those
    // two.
    int index = 0;
    for (const auto& l : labels)
        f.Set(index++, QString::fromLatin1(l.name), GetResText(l.text));
    // The identifications of this client, as the DTA file carries them.
    std::shared_ptr<JetRecordset> rs;
    if (!m_db.OpenRecordset(rs,
                            QStringLiteral("SELECT DTA_SenderIdentification, "
                                           "DTA_OrderIdentification FROM Telekurs WHERE "
                                           "DTA_ClientId=") +
                                QString::number(modGlobal::CurrentClientId()) + u';',
                            4)) {
        // The message does not stop the slip; it is printed without the two identifications.
        showFailure(QStringLiteral("Error: Open table Telekurs #"), m_db.LastError());
    } else {
        if (!rs->IsEOF()) {
            const Variant sender = rs->Value(0);
            const Variant orderId = rs->Value(1);
            f.Set(18, QStringLiteral("fldSenderId"),
                  sender.isNull() ? QString() : sender.toString());
            f.Set(19, QStringLiteral("fldOrderId"),
                  orderId.isNull() ? QString() : orderId.toString());
        }
        rs->Close();
    }
    // The header row's values, for the slip's fixed fields.
    ReportData hdr;
    QString error;
    if (PrintReport::ReadRows(m_db.Database()->handle(), QStringLiteral("DTAHdr"), hdr, &error) &&
        hdr.rowCount() > 0) {
        for (int c = 0; c < hdr.columns().size(); ++c) {
            const QString name = hdr.columns().at(c);
            const QVariant v = hdr.value(0, c);
            QString text = cellText(v);
            // The column name decides the format. AmountTA826 becomes an amount, PAY_DueDate a
            // date, and USD_ZIP a plain number, where 8000 gives "8000" and 0 or Null gives an
            // empty field. A new header column needs a fitting name to be formatted likewise.
            if (name.startsWith(QLatin1String("Amount")))
                text = modCheck::FormatAmount(Variant(Currency::fromDouble(v.toDouble())));
            else if (name.endsWith(QLatin1String("Date")))
                text = MDateFunctions::FormatDate(
                    Variant(QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
            else if (name.endsWith(QLatin1String("ZIP")))
                text = v.toLongLong() > 0 ? QString::number(v.toLongLong()) : QString();
            // The prefix makes the field names the layout refers to, such as "hdrUSD_Name", and
            // keeps them apart from the labels.
            f.Append(QStringLiteral("hdr") + name, text);
        }
    }
    return f;
}

ReportData DTASlip::Currencies() {
    ReportData data;
    QString error;
    PrintReport::ReadRows(m_db.Database()->handle(), QStringLiteral("DTADtl"), data, &error);
    return data;
}

bool DTASlip::PrintOne(int32_t orderId, int32_t debitorId, QPrinter* printer, QWidget* parent) {
    const ReportFormulas formulas = Formulas();
    ReportDefinition layout;
    QString error;
    ReportResult result;
    // The ":/" path below can be found only once the resources are registered.
    initSlipResources();
    if (!ReportDefinition::load(QStringLiteral(":/dispatch/DTAHdr.json"), layout, &error)) {
        // Only the text is set here; the check further down relies on a fresh ReportResult not
        // being ok.
        result.error = error;
    } else {
        const ReportData data = Currencies();
        ReportRenderer renderer(layout, data, formulas.toHash(), PrintReport::Options());
        // A PDF folder wins over the preview setting, and the printer is used only when neither
        // applies. Order 12 with account 3 gives "DTASlip-12-3.pdf".
        if (!pdfFolder().isEmpty())
            result = PrintReport::WritePdf(
                renderer,
                QDir(pdfFolder())
                    .filePath(QStringLiteral("DTASlip-%1-%2.pdf").arg(orderId).arg(debitorId)),
                GetResText(1287));
        else if (PrintReport::DestinationFromSettings() == PrintReport::Destination::Preview)
            result = PrintReport::Preview(renderer, QStringLiteral("Quillora"), GetResText(1287),
                                          parent);
        else
            result = ReportOutput::toPrinter(renderer, *printer);
    }
    if (!result.ok) {
        PrintReport::ShowFailure(result);
        return false;
    }
    return true;
}

int DTASlip::PrintDTA(const QDateTime& vdtDueDate, int32_t vlngOrderId, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    bool chosen = false;
    // An installed function replaces the dialog completely, so no window opens and its answer
    // counts as the user's.
    if (printerDialog()) {
        chosen = printerDialog()(printer);
    } else {
        CheckedPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        chosen = dialog.Choose();
    }
    // The dialog offers no file: the slips go to the printer, which writes no file.
    CheckedPrintDialog::TakeOutputFile(printer);
    if (!chosen)
        return 0;
    int printed = 0;
    for (int32_t debitor : DebitAccounts(vlngOrderId)) {
        if (!Fill(vdtDueDate, vlngOrderId, debitor))
            continue; // the message was shown; the next account follows
        // PrintOne has already shown its own failure, so the loop only counts and goes on. A slip
        // that was previewed or written as PDF counts as well.
        if (PrintOne(vlngOrderId, debitor, &printer, parent))
            ++printed;
    }
    return printed;
}
