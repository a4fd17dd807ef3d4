/*
 * Collects a target name, checks it and then writes the chosen export records to that file while
 * showing a progress bar. ExportClick starts RunExport, which passes its refusals, tests the
 * target, builds the options from the earlier steps' windows and hands a record reader to the
 * writer for the file type. The outcome comes back through m_cancel: every ending that must keep
 * the window open sets it, and ExportClick then decides between a message and closing. During a
 * run m_exporting blocks the other actions, while Cancel and closing the window only set flags
 * that the run polls through its progress object.
 */
#include "FIoExportStep5.h"

#include "CExport.h"
#include "ExportBarProgress.h"
#include "ExportFieldReader.h"
#include "ExportWriter.h"
#include "FIoExportStep0.h"
#include "FIoExportStep1.h"
#include "FIoExportStep2.h"
#include "FIoExportStep3.h"
#include "FIoExportStep4.h"
#include "JetConstants.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MExportTarget.h"
#include "MLocale.h"
#include "MQLFile.h"
#include "MQLGlobal.h"
#include "Variant.h"
#include "modGlobalHelpers.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using modResourceString::GetResText;
using namespace ExportFieldCatalogue;

namespace {

// Gives a single character because the options hold only one: a longer locale separator is cut to
// its first character, and an empty one becomes a point.
QChar dateSeparator() {
    const QString s = MLocale::GetLocaleString(MLocale::LOCALE_SDATE);
    return s.isEmpty() ? QChar(u'.') : s.front();
}

} // namespace

// Builds the widgets only; captions and the first enabled states follow in FormLoad. Export is
// tied to the text of the name field here, so typing, clearing and Browse all pass through the
// same rule.
FIoExportStep5::FIoExportStep5()
    : ExportStepWindow(QStringLiteral("FIoExportStep5"), 492, 494, 493, 21605) {
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblStep5"));
    m_fileLabel = new QLabel(this);
    m_fileLabel->setObjectName(QStringLiteral("lblFilename"));
    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName(QStringLiteral("txtFileName"));
    m_browse = new QPushButton(this);
    m_browse->setObjectName(QStringLiteral("cmdBrowse"));
    // Keeps Browse from becoming the button that Enter presses in a dialog when it has the focus;
    // FormLoad gives that role to Export.
    m_browse->setAutoDefault(false);
    m_progressLabel = new QLabel(this);
    m_progressLabel->setObjectName(QStringLiteral("lblExport"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("prbExport"));
    auto* grid = new QGridLayout;
    grid->addWidget(m_fileLabel, 0, 0, 1, 2);
    grid->addWidget(m_fileName, 1, 0);
    grid->addWidget(m_browse, 1, 1);
    body()->addWidget(m_label);
    body()->addSpacing(12);
    body()->addLayout(grid);
    body()->addStretch();
    body()->addWidget(m_progressLabel);
    body()->addWidget(m_progress);
    connect(m_fileName, &QLineEdit::textChanged, this,
            [this](const QString& text) { cmdExport()->setEnabled(!text.isEmpty()); });
    connect(m_browse, &QPushButton::clicked, this, [this] { BrowseClick(); });
}

void FIoExportStep5::FormLoad() {
    m_fieldCount = m_export_->isPayments() ? PaymentFieldCount : EsrFieldCount;
    // One entry more than the field count, so the index m_fieldCount is itself valid. The entries
    // stay blank until FillFieldNames replaces both lists.
    m_names.fieldNames = QStringList(m_fieldCount + 1);
    m_names.dbaseNames = QStringList(m_fieldCount + 1);
    LoadCommonCaptions();
    m_label->setText(GetResText(497));
    m_fileLabel->setText(GetResText(496));
    m_browse->setText(GetResText(10));
    m_progressLabel->setText(GetResText(495));
    m_progressLabel->hide();
    m_progress->hide();
    cmdNext()->setEnabled(false);
    cmdExport()->setEnabled(false);
    cmdExport()->setDefault(true);
}

// The names are filled again on each show, because the user can go back, change the archive choice
// or the ESR user fields, and return.
void FIoExportStep5::showEvent(QShowEvent* event) {
    ExportStepWindow::showEvent(event);
    FillFieldNames();
}

// Replaces both name lists as a whole. Payment names depend on the archived choice of step 0, ESR
// names on the user field names that step 3 holds. RunExport calls this again just before it
// builds the field reader.
void FIoExportStep5::FillFieldNames() {
    if (m_export_->isPayments()) {
        m_names = InitPaymentExportFields(m_export_->frmIoExportStep0()->Archived());
    } else {
        m_names = InitEsrExportFields(m_export_->frmIoExportStep3()->OfferContext().userFieldNames);
    }
}

void FIoExportStep5::BrowseClick() {
    // EscapeKey calls this method directly, so disabling the button is not enough to keep the
    // dialog closed during a run.
    if (m_exporting)
        return;
    const QString type = m_export_->frmIoExportStep2()->FileTypeText();
    // Only the latest dialog is kept; on the first call the pointer is null and delete does
    // nothing. A pointer taken from dlgBrowse() is no longer valid after the next Browse.
    delete m_dialog;
    m_dialog = new QFileDialog(this);
    m_dialog->setObjectName(QStringLiteral("dlgBrowse"));
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    m_dialog->setAcceptMode(QFileDialog::AcceptSave);
    m_dialog->setOption(QFileDialog::DontConfirmOverwrite); // Export asks
    m_dialog->setFileMode(QFileDialog::AnyFile);
    // The extension comes with its point, and mid(1) drops it: ".txt" becomes "txt".
    m_dialog->setDefaultSuffix(ExportFileType::Extension(type).mid(1));
    m_dialog->setNameFilter(type + QStringLiteral(" (") + ExportFileType::Pattern(type) + u')');
    m_dialog->setDirectory(modRegistryApp::GetDTADirectory());
    if (m_dialog->exec() == QDialog::Accepted && !m_dialog->selectedFiles().isEmpty())
        m_lastBrowsed = m_dialog->selectedFiles().first();
    // A cancelled dialog gives the name chosen the time before (or none).
    m_fileName->setText(m_lastBrowsed);
}

// The step before this one depends on the file type: the delimiters of step 4 concern text types
// only, and the two Money types return straight to the type choice in step 2.
void FIoExportStep5::BackClick() {
    const int type = m_export_->frmIoExportStep2()->FileType();
    if (type == ExportFileType::MoneyOfc || type == ExportFileType::MoneyQif)
        ShowStep(m_export_->frmIoExportStep2(), false);
    else if (type == ExportFileType::TextAnsi || type == ExportFileType::TextPc8)
        ShowStep(m_export_->frmIoExportStep4(), false);
    else
        ShowStep(m_export_->frmIoExportStep3(), false);
}

void FIoExportStep5::CancelClick() {
    m_export_->frmIoExportStep3()->ClearListsChanged();
    if (m_exporting) {
        // A click can get here during a run only through events handled inside RunExport, so the
        // window must stay alive: the writer is still on the call stack.
        m_cancel = true; // the writer stops after its record
        return;
    }
    Unload();
}

void FIoExportStep5::closeEvent(QCloseEvent* event) {
    if (m_exporting) {
        // The run stops first (removing its file), then the window closes.
        event->ignore();
        m_cancel = true;
        // Makes ExportClick unload the window once RunExport has returned, without the closing
        // message it would otherwise show.
        m_closeAfterRun = true;
        return;
    }
    ExportStepWindow::closeEvent(event);
}

// Switches the whole window between idle and running. Cancel is left alone, since it is the way to
// stop a run. Export comes back only with a name in the field, the same rule as in the textChanged
// handler.
void FIoExportStep5::SetRunning(bool running) {
    m_exporting = running;
    cmdBack()->setEnabled(!running);
    m_browse->setEnabled(!running);
    cmdExport()->setEnabled(!running && !m_fileName->text().isEmpty());
    m_fileName->setEnabled(!running);
    m_progressLabel->setVisible(running);
    m_progress->setVisible(running);
    if (!running)
        m_progress->setValue(0);
}

void FIoExportStep5::ExportClick() {
    if (m_exporting || m_fileName->text().isEmpty())
        return;
    RunExport();
    // Tested before m_cancel, because closeEvent sets both flags and the user who closed the
    // window should not get the cancel message first.
    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        Unload();
        return;
    }
    // RunExport has no return value, so each of its early exits has to set m_cancel. An exit that
    // did not would be reported as a success and would unload the window.
    if (m_cancel) {
        MQLGlobal::ShowMessage(GetResText(1430), GetResText(1621), MQLGlobal::vbExclamation,
                               MQLGlobal::vbOKOnly);
        return;
    }
    MQLGlobal::ShowMessage(GetResText(1349), GetResText(1622), MQLGlobal::vbInformation,
                           MQLGlobal::vbOKOnly);
    Unload();
}

void FIoExportStep5::RunExport() {
    m_cancel = false;
    const int fileType = m_export_->frmIoExportStep2()->FileType();
    const QString typeText = m_export_->frmIoExportStep2()->FileTypeText();
    // With a text type and the folder "/data", a typed "pay" becomes "/data/pay.txt", while
    // "pay.old" keeps its own ending. Only the finished name goes through the drive mapping, and
    // all checks below use that result.
    m_strFileName = MQLFile::MapDrivePath(MExportTarget::TargetFileName(
        m_fileName->text(), typeText, modRegistryApp::GetDTADirectory()));
    // The local shared pointer keeps the recordset alive while events are handled during the run.
    std::shared_ptr<JetRecordset> records = m_export_->recExport();
    if (!records || (records->IsBOF() && records->IsEOF())) {
        MQLGlobal::ShowMessage(GetResText(1430), GetResText(1623), MQLGlobal::vbExclamation,
                               MQLGlobal::vbOKOnly);
        m_cancel = true;
        return;
    }
    // Asked before the overwrite question: a file the program keeps, or anything but a regular
    // file or a new name in an existing folder, is never offered for replacing.
    if (MQLFile::RefuseTarget(m_strFileName, GetResText(1430))) {
        m_cancel = true;
        return;
    }
    try {
        if (MQLFile::ConfirmOverwrite(m_strFileName) != MQLGlobal::vbYes) {
            m_cancel = true;
            return;
        }
    } catch (const std::exception&) {
        // The existence could not be tested: the write test below says why.
    }
    QString description;
    // Codes 70 and 76 share one message and 75 has its own. Anything else is errno plus 1000 with
    // the system's text: a full disk, errno 28 on Linux, arrives as 1028.
    const int32_t error = MExportTarget::TestWritable(m_strFileName, description);
    if (error == 70 || error == 76) {
        MQLGlobal::ShowMessage(GetResText(1430), GetResText(1557), MQLGlobal::vbExclamation,
                               MQLGlobal::vbOKOnly);
    } else if (error == 75) {
        MQLGlobal::ShowMessage(GetResText(1430), GetResText(1558), MQLGlobal::vbExclamation,
                               MQLGlobal::vbOKOnly);
    } else if (error != 0) {
        modGlobal::ShowError(error, QStringLiteral("Export Error: ") + description,
                             MQLGlobal::vbOKOnly);
    }
    if (error != 0) {
        m_cancel = true;
        return;
    }
    // Created before SetRunning, so a type without a writer can return with no window state to
    // restore.
    std::unique_ptr<ExportWriter> writer = CreateExportWriter(fileType);
    if (!writer) {
        MQLGlobal::ShowMessage(GetResText(1430), GetResText(21640), MQLGlobal::vbExclamation,
                               MQLGlobal::vbOKOnly);
        m_cancel = true;
        return;
    }

    SetRunning(true);
    // Lets the bar and the disabled buttons appear before the work starts. A Cancel handled here
    // is not lost, since m_cancel was reset at the top and is not reset again.
    QApplication::processEvents();
    ExportOptions options;
    options.fileType = fileType;
    // The order of the test matters: step 0 is asked only in a payment run.
    options.archived = m_export_->isPayments() && m_export_->frmIoExportStep0()->Archived();
    FIoExportStep4* delimiters = m_export_->frmIoExportStep4();
    options.textDelimiter = delimiters->cboTextDelimiter()->currentIndex();
    options.fieldDelimiter = delimiters->cboFieldDelimiter()->currentIndex();
    options.fixedLength = delimiters->chkFixedFieldLength()->isChecked();
    const QString decimal = MLocale::GetDecimalSeparator();
    options.decimalSeparator = decimal.isEmpty() ? QChar(u'.') : decimal.front();
    options.dateSeparator = dateSeparator();

    QString errorText;
    // Starts as Failed, so an exception that keeps Write from returning a result ends in the
    // failure message below.
    ExportResult result = ExportResult::Failed;
    try {
        FillFieldNames();
        // An empty list means all rows. ESR runs have no row choice and therefore take that path
        // each time.
        const QList<QByteArray> chosen = m_export_->isPayments()
                                             ? m_export_->frmIoExportStep1()->SelectedBookmarks()
                                             : QList<QByteArray>();
        // The chosen rows are read through a clone, so the list keeps its own position; all
        // rows are streamed by a forward-only reader over the same statement, in the same order.
        long count = -1;
        std::shared_ptr<JetRecordset> reader;
        if (chosen.isEmpty()) {
            // The total is taken from the list's recordset first, because a forward-only reader
            // cannot run to the end and come back.
            count = records->FullRecordCount();
            reader = records->OpenRecordset(Jet::dbOpenForwardOnly);
        } else {
            reader = records->Clone();
        }
        // The reader is declared before both helper objects and so outlives them.
        ExportFieldReader fields(*reader, m_export_->intExportType(), options.archived,
                                 m_export_->frmIoExportStep3()->SelectedFields(), m_names);
        ExportRows rows(*reader, chosen, count);
        m_recordCount = rows.Count();
        // The callback reads m_cancel anew at each call, which is how a click on Cancel or a
        // closed window reaches the writer.
        ExportBarProgress progress(m_progress, [this] { return m_cancel; });
        result = writer->Write(m_strFileName, rows, fields, options, progress, errorText);
    } catch (const ExportFieldError& e) {
        errorText = e.text();
    } catch (const JetError& e) {
        errorText = e.Description;
    } catch (const std::exception& e) {
        errorText = QString::fromUtf8(e.what());
    }
    // Also reached after a caught exception, so the controls are usable again before any message
    // appears.
    SetRunning(false);
    if (result == ExportResult::Failed) {
        MQLGlobal::ShowMessage(
            GetResText(1070),
            modResourceString::GetResTextArgs(21643, {{QStringLiteral("%1"), Variant(errorText)}}),
            MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
        m_cancel = true;
    } else if (result == ExportResult::Cancelled) {
        m_cancel = true;
    }
}
