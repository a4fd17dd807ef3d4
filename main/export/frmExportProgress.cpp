/*
 * Exports one order's payments from a modal dialog that starts its own work. Execute opens the
 * record set and enters exec(); the first show event queues a click on the hidden export button,
 * whose handler hands rows and progress to WriteOFCFile and closes the window. That ends exec(),
 * and Execute releases the record set and returns m_result. The click handler takes its input from
 * members, so the record set, file name and count must be in place before the window is shown.
 */
#include "frmExportProgress.h"

#include "ExportBarProgress.h"
#include "ExportWriter.h"
#include "JetRecordset.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "clsMousePointer.h"
#include "modGlobal.h"
#include "modPayDiversFunctionOfc.h"
#include "modResourceString.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

frmExportProgress::frmExportProgress(QWidget* parent)
    : CancellableProgressDialog(parent), m_export(new QPushButton(this)) {
    setObjectName(QStringLiteral("frmExportProgress"));
    setProperty("HelpContextID", 21849);
    progressBar()->setObjectName(QStringLiteral("prbProgress"));
    cancelButton()->setObjectName(QStringLiteral("cmdCancel"));
    m_export->setObjectName(QStringLiteral("cmdExport"));
    m_export->setAutoDefault(false);
    m_export->hide();
    connect(m_export, &QPushButton::clicked, this, [this] { ExportClick(); });
    connect(cancelButton(), &QPushButton::clicked, this, [this] { m_result = 2; });
}

frmExportProgress::~frmExportProgress() {
    FormUnload();
}

QString frmExportProgress::OrderPaymentsQuery(const QString& vstrSort, const QString& vstrFilter) {
    // The joins are all inner, so a payment without its creditor, account, sub-order or order is
    // missing from the rows. If the count given to Execute includes such a payment, the writer
    // ends with a short read. The columns are those WriteOFCFile looks up for payments that are
    // not archived.
    QString sql =
        QStringLiteral("SELECT DISTINCTROW PAY_DebitorId, PAY_SubType, PAY_DueDate, "
                       "PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, "
                       "PAY_Beneficiary1, PAY_Beneficiary2, PAY_Communication1, PAY_UUID, "
                       "CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, "
                       "USD_BankId, USD_AccountNr "
                       "FROM Orders INNER JOIN (SubOrders INNER JOIN (Creditors INNER JOIN "
                       "(UserDebitors INNER JOIN Payments "
                       "ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) "
                       "ON Creditors.CRE_Id = Payments.PAY_CreditorId) "
                       "ON SubOrders.SOD_Id = Payments.PAY_SubOrderId) "
                       "ON Orders.ORD_Id = SubOrders.SOD_OrderId ");
    // Filter and sort come without their keywords and go in as they stand: the filter "ORD_Id = 7"
    // and an empty sort end the statement in " WHERE ORD_Id = 7;".
    if (!vstrFilter.isEmpty())
        sql += QStringLiteral(" WHERE ") + vstrFilter;
    if (!vstrSort.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + vstrSort;
    return sql + u';';
}

bool frmExportProgress::OpenOrderPayments(std::shared_ptr<JetRecordset>& rrecPayments,
                                          const QString& vstrSort, const QString& vstrFilter) {
    clsDatabase* db = modGlobal::Database();
    if (!db || !db->OpenRecordset(rrecPayments, OrderPaymentsQuery(vstrSort, vstrFilter), 2)) {
        // Without a database there is no description to fetch, and the error text stays empty.
        m_error = db ? db->LastErrorDescription() : QString();
        return false;
    }
    return true;
}

void frmExportProgress::LoadCaptions() {
    setWindowTitle(modResourceString::GetResText(419));
    cancelButton()->setText(modResourceString::GetResText(11));
}

int16_t frmExportProgress::Execute(int32_t vlngOrderId, int32_t vlngRecordCount,
                                   const QString& vstrFilename) {
    m_count = vlngRecordCount;
    m_fileName = vstrFilename;
    m_result = 0;
    m_error.clear();
    {
        clsMousePointer::Instance().SetCursor(clsMousePointer::vbHourglass);
        // The order id is a number: nothing typed reaches the statement.
        const bool opened = OpenOrderPayments(
            m_payments, QString(), QStringLiteral("ORD_Id = ") + QString::number(vlngOrderId));
        // Restored before the result is looked at, so a failed open does not leave the hourglass
        // behind.
        clsMousePointer::Instance().SetCursor(clsMousePointer::vbDefault);
        if (!opened) {
            MLog::WriteLog(QStringLiteral("Money export: order payments not opened: ") + m_error);
            return 0;
        }
    }
    // A cancel left over from an earlier run would make ExportClick report 2 for this one.
    clearAborted();
    LoadCaptions();
    MQLGlobal::CenterForm(this);
    m_firstActivation = true;
    exec();
    FormUnload();
    return m_result;
}

void frmExportProgress::showEvent(QShowEvent* event) {
    CancellableProgressDialog::showEvent(event);
    // A window can be shown more than once in a run; the flag, set by Execute, lets the first
    // showing alone start the export.
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    // Starts once the window is on screen.
    QTimer::singleShot(0, m_export, &QPushButton::click);
}

void frmExportProgress::ExportClick() {
    // A click outside a run, before Execute or after FormUnload, finds no record set and does
    // nothing.
    if (!m_payments)
        return;
    // The empty second argument means no selection, so the records are taken from the first.
    // m_count is the number the writer must reach.
    ExportRows rows(*m_payments, {}, m_count);
    ExportBarProgress progress(progressBar(), [this] { return Aborted(); });
    const ExportResult result =
        modPayDiversFunction::WriteOFCFile(m_fileName, rows, progress, false, m_error);
    if (Aborted() || result == ExportResult::Cancelled) {
        m_result = 2;
    } else if (result == ExportResult::Done) {
        m_result = 1;
    } else {
        m_result = 0;
        MLog::WriteLog(QStringLiteral("Money export failed: ") + m_error);
    }
    close();
}

// Runs at the end of Execute and again in the destructor; reset() empties the pointer, so the
// second call has nothing to do.
void frmExportProgress::FormUnload() {
    if (m_payments) {
        try {
            m_payments->Close();
        } catch (...) {
            // Closing a record set that is gone already changes nothing.
        }
        m_payments.reset();
    }
}
