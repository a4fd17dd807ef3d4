/*
 * Runs the export as a sequence of step windows and blocks the caller until a step ends it.
 * Execute prepares the windows in order, then waits in a local event loop that setBlnEndExport
 * quits, and finally unloads and destroys them. The run's type, records and step counter are
 * members that the steps can share through the exporter passed to them. ExportEsrCredits wraps
 * such a run around a recordset that it opens and closes itself.
 */
#include "CExport.h"

#include "FIoExportStep0.h"
#include "FIoExportStep1.h"
#include "FIoExportStep2.h"
#include "FIoExportStep3.h"
#include "FIoExportStep4.h"
#include "FIoExportStep5.h"
#include "JetRecordset.h"
#include "MExportQueries.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QApplication>
#include <QEventLoop>

using modResourceString::GetResText;

CExport::CExport(QObject* parent) : QObject(parent) {}

CExport::~CExport() = default;

// Each window is created on first request and stays owned by the exporter. Execute resets the
// pointers at its end, so the next run starts with new windows.
#define QL_STEP(N)                                                                                 \
    FIoExportStep##N* CExport::frmIoExportStep##N() {                                              \
        if (!m_step##N)                                                                            \
            m_step##N = std::make_unique<FIoExportStep##N>();                                      \
        return m_step##N.get();                                                                    \
    }
QL_STEP(0)
QL_STEP(1)
QL_STEP(2)
QL_STEP(3)
QL_STEP(4)
QL_STEP(5)
#undef QL_STEP

void CExport::setBlnEndExport(bool vblnEnd) {
    // The flag is set even while no loop exists: a step that ends the run during preparation makes
    // Execute skip its loop, which would otherwise wait for a quit that has already passed.
    m_end = vblnEnd;
    if (m_end && m_loop)
        m_loop->quit();
}

void CExport::Execute(QWidget* rfrmParentForm, int16_t vintExportType,
                      std::shared_ptr<JetRecordset> rrecExport) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_parent = rfrmParentForm;
    m_end = false;
    m_records = rrecExport;
    bool disabled = false;
    // BOF and EOF together mean an empty recordset. A null one passes this test and the run goes
    // on without records.
    if (m_records && m_records->IsBOF() && m_records->IsEOF()) {
        QApplication::restoreOverrideCursor();
        MQLGlobal::ShowMessage(GetResText(1070), GetResText(1455), MQLGlobal::vbExclamation,
                               MQLGlobal::vbOKOnly);
        m_records.reset();
        return;
    }
    if (m_records)
        m_records->MoveFirst();
    // Any type other than payments is run as ESR. That run leaves out step 1 and so counts five
    // steps instead of six.
    m_type = vintExportType == intEXPORTTYPE_PAYMENTS ? intEXPORTTYPE_PAYMENTS : intEXPORTTYPE_ESR;
    m_steps = isPayments() ? 6 : 5;
    if (m_parent) {
        m_parent->setEnabled(false);
        disabled = true;
    }
    // The counter starts at 1 and is raised before each further step, so step 2 runs as number 3
    // for payments and number 2 for ESR.
    m_currentStep = 1;
    frmIoExportStep0()->Execute(this);
    if (isPayments()) {
        ++m_currentStep;
        frmIoExportStep1()->Execute(this);
    }
    ++m_currentStep;
    frmIoExportStep2()->Execute(this);
    ++m_currentStep;
    frmIoExportStep3()->Execute(this);
    ++m_currentStep;
    frmIoExportStep4()->Execute(this);
    ++m_currentStep;
    frmIoExportStep5()->Execute(this);
    QApplication::restoreOverrideCursor();

    // Everything the user does, the export run included, happens inside this loop; it ends
    // when a step window has ended the run.
    if (!m_end) {
        QEventLoop loop;
        m_loop = &loop;
        // Queued, so that started runs once the loop is processing events; a direct call would
        // come before exec.
        QMetaObject::invokeMethod(this, &CExport::started, Qt::QueuedConnection);
        loop.exec();
        // The loop is a local object about to be destroyed, so a later setBlnEndExport must not
        // find it.
        m_loop = nullptr;
    }

    // The remaining windows unload in order: the selection step closes its records, the field
    // step stores a changed selection.
    const std::initializer_list<ExportStepWindow*> windows = {
        m_step0.get(), m_step1.get(), m_step2.get(), m_step3.get(), m_step4.get(), m_step5.get()};
    // The members are read directly because the accessors would create missing windows; step 1 is
    // normally null in an ESR run.
    for (ExportStepWindow* w : windows) {
        if (!w || !w->IsLoaded())
            continue;
        // Caught per window, so that one failure neither keeps the others from unloading nor
        // leaves the parent disabled.
        try {
            w->Unload();
        } catch (const std::exception&) {
            // The run is over either way.
        }
    }
    if (disabled && m_parent) {
        m_parent->setEnabled(true);
        m_parent->setFocus();
    }
    m_step0.reset();
    m_step1.reset();
    m_step2.reset();
    m_step3.reset();
    m_step4.reset();
    m_step5.reset();
    if (!isPayments())
        m_records.reset(); // the caller's records; the caller closes them
}

void CExport::ExportEsrCredits(QWidget* rfrmEsrWindow, long vlngDebitorId,
                               const QDate& vdatFileDate, const QString& vstrOrderBy) {
    clsDatabase* db = modGlobal::Database();
    if (!db)
        return;
    std::shared_ptr<JetRecordset> records;
    // A successful call that yields no recordset is handled like a failed one.
    if (!db->OpenRecordset(records,
                           MExportQueries::EsrExportQuery(vlngDebitorId,
                                                          modGlobal::CurrentClientId(),
                                                          vdatFileDate, vstrOrderBy),
                           2) ||
        !records) {
        MQLGlobal::ShowMessage(
            GetResText(1070),
            modResourceString::GetResTextArgs(
                21642, {{QStringLiteral("%1"), Variant(db->LastErrorDescription())}}),
            MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
        return;
    }
    CExport exporter;
    // Execute returns only after the run has ended and its windows are gone, so the exporter can
    // be a local and the records can be closed right after it.
    exporter.Execute(rfrmEsrWindow, intEXPORTTYPE_ESR, records);
    records->Close();
}
