/*
 * Runs one credit file through a modal dialog in two passes, a scan and a store. Execute parses
 * the whole file before anything is shown, so a refused file never opens the window. The first
 * show event queues the scan, which fills m_lines and the grid; Start then hands the same records
 * and lines to the store pass, which updates them in place, and the grid is redrawn. The date and
 * the abort flag left in the members become Execute's results once the dialog closes.
 */
#include "FESRReadInfo.h"

#include "MLog.h"
#include "MQLGlobal.h"
#include "clsMousePointer.h"
#include "modCheck.h"
#include "modResourceString.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIODevice>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using modResourceString::GetResText;

FESRReadInfo::FESRReadInfo(clsDatabase& db, QWidget* parent)
    : QDialog(parent), m_db(db), m_store(db) {
    setObjectName(QStringLiteral("FESRReadInfo"));
    m_grid = new QTableWidget(0, ColCount, this);
    m_grid->setObjectName(QStringLiteral("grdsESR"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->setColumnHidden(ColDebitorId, true);
    m_grid->setColumnHidden(ColNotRead, true);
    m_start = new QPushButton(this);
    m_start->setObjectName(QStringLiteral("cmdStart"));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(720, 260);
    connect(m_start, &QPushButton::clicked, this, &FESRReadInfo::cmdStart_Click);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // Close and Cancel both end in reject(), so only this flag tells them apart; it is set before
    // the dialog closes because Execute reads it as soon as exec() returns. Escape counts as
    // Close.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_aborted = true;
        reject();
    });
    LoadCaptions();
}

void FESRReadInfo::LoadCaptions() {
    setWindowTitle(GetResText(159));
    m_start->setText(GetResText(158));
    m_close->setText(GetResText(12));
    m_cancel->setText(GetResText(11));
    // In the order of the Column enum: seven captions for ColDate to ColAmount, then two fixed
    // labels for the hidden columns, nine in all like ColCount.
    const int16_t captions[] = {162, 163, 160, 165, 164, 167, 161};
    QStringList labels;
    for (int16_t id : captions)
        labels << GetResText(id);
    labels << QStringLiteral("DebitorId") << QStringLiteral("NotRead");
    m_grid->setHorizontalHeaderLabels(labels);
}

// A null device gives empty bytes, which fail the file check and are refused like any other file
// that is not V11. Closing without Start leaves m_fileDate invalid, so the zero date comes back.
QDateTime FESRReadInfo::Execute(QIODevice* vESRFile, long vlngCurrentDebitorId, bool vblnMultiFiles,
                                bool& rblnAborted) {
    m_currentDebitorId = vlngCurrentDebitorId;
    m_fileDate = QDate();
    m_aborted = false;
    rblnAborted = false;
    m_cancel->setVisible(vblnMultiFiles);
    m_start->setDefault(true);
    const QByteArray bytes = vESRFile ? vESRFile->readAll() : QByteArray();
    if (!m_file.Read(bytes)) {
        // A file that fails the check itself has no record number or reason to log; the user still
        // gets the message below.
        if (m_file.Checked())
            MLog::WriteLog(QStringLiteral("PSR file record %1: %2")
                               .arg(m_file.BadRecord())
                               .arg(m_file.BadReason()));
        MQLGlobal::ShowMessage(GetResText(ESRCreditStore::TitleError),
                               ESRCreditStore::RefusalText(m_file.Fault()), MQLGlobal::vbCritical,
                               MQLGlobal::vbOKOnly);
        return Variant::zeroDate();
    }
    exec();
    rblnAborted = m_aborted;
    return m_fileDate.isValid() ? Variant::naive(m_fileDate) : Variant::zeroDate();
}

void FESRReadInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can get further show events; a second scan would replace m_lines and lose the
    // counts of the store pass.
    if (m_firstActivation) {
        m_firstActivation = false;
        // Painted first, then scanned.
        QTimer::singleShot(0, this, &FESRReadInfo::ScanESRFile);
    }
}

void FESRReadInfo::ScanESRFile() {
    clsMousePointer::Instance().Hourglass();
    // False keeps the store from showing its own "nothing read" message; it is shown below, after
    // the grid is filled and the pointer restored.
    m_lines = m_store.ScanESRFile(m_file.Records(), false);
    fillGrid();
    m_scanned = true;
    clsMousePointer::Instance().Default();
    // Reading ends at the file's end mark; what follows it (another download joined to the
    // file) is not read, and the user is told so.
    if (m_file.MoreAfterMark())
        MQLGlobal::ShowMessage(GetResText(ESRCreditStore::TitleInformation),
                               GetResText(ESRCreditStore::MsgMoreAfterMark),
                               MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
    if (!m_store.NewGroups()) {
        m_start->setEnabled(false);
        m_close->setDefault(true);
        MQLGlobal::ShowMessage(GetResText(ESRCreditStore::TitleWarning),
                               GetResText(ESRCreditStore::MsgNothingRead), MQLGlobal::vbExclamation,
                               MQLGlobal::vbOKOnly);
    }
}

// The button's enabled state is the guard, also for direct calls: it is off when the scan found
// nothing new and goes off before storing, so a second call does nothing.
void FESRReadInfo::cmdStart_Click() {
    if (!m_start->isEnabled())
        return;
    m_start->setEnabled(false);
    m_close->setDefault(true);
    m_fileDate = m_store.StoreESRRecords(m_file.Records(), m_lines, m_currentDebitorId);
    fillGrid();
}

void FESRReadInfo::fillGrid() {
    m_grid->setRowCount(int(m_lines.size()));
    for (int row = 0; row < m_lines.size(); ++row) {
        const ESRGroupLine& l = m_lines[row];
        // The order must match the Column enum, since the index is the grid column. An existant of
        // -1 (unknown) is shown as it is, while zero payments leave the cell blank.
        const QString cells[ColCount] = {l.DateText(),
                                         l.esrNr,
                                         modCheck::FormatIBAN(l.account),
                                         l.PaymentsText(),
                                         QString::number(l.existant),
                                         QString::number(l.taken),
                                         l.AmountText(),
                                         QString::number(l.debitorId),
                                         l.notRead ? QStringLiteral("True")
                                                   : QStringLiteral("False")};
        for (int c = 0; c < ColCount; ++c) {
            // The table takes ownership and deletes the item it replaces, so the grid can be
            // filled again after the store pass.
            auto* item = new QTableWidgetItem(cells[c]);
            if (c >= ColPayments && c <= ColAmount)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(row, c, item);
        }
    }
    m_grid->resizeColumnsToContents();
}
