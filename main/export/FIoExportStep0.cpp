/*
 * Runs the first window of the export wizard, where the user chooses current or archived payments.
 * FormLoad sets the starting choice and adapts the window to a payment or an ESR run. A change of
 * the choice rebuilds the field selection in step 3, and the payment list in step 1 reads it
 * through Archived. NextClick leads to that list for payments and past it for an ESR run.
 */
#include "FIoExportStep0.h"

#include "CExport.h"
#include "FIoExportStep1.h"
#include "FIoExportStep2.h"
#include "FIoExportStep3.h"
#include "MDateFunctions.h"
#include "MQLGlobal.h"
#include "Variant.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using modResourceString::GetResText;

FIoExportStep0::FIoExportStep0()
    : ExportStepWindow(QStringLiteral("FIoExportStep0"), 451, 453, 452, 21600) {
    m_start = new QLabel(this);
    m_start->setObjectName(QStringLiteral("lblStart"));
    m_start->setWordWrap(true);
    m_step = new QLabel(this);
    m_step->setObjectName(QStringLiteral("lblStep0"));
    m_step->setWordWrap(true);
    m_current = new QRadioButton(this);
    m_current->setObjectName(QStringLiteral("optPayCurrent"));
    m_archive = new QRadioButton(this);
    m_archive->setObjectName(QStringLiteral("optPayArchive"));
    body()->addWidget(m_start);
    body()->addSpacing(12);
    body()->addWidget(m_step);
    body()->addSpacing(8);
    body()->addWidget(m_current);
    body()->addWidget(m_archive);
    body()->addStretch();
    // Either choice changes the fields offered.
    auto rebuild = [this](bool checked) {
        // A change toggles both buttons, one off and one on; reacting only to the one switched on
        // rebuilds the fields once. Without an export object there is no step 3 to reach yet.
        if (checked && m_export_)
            m_export_->frmIoExportStep3()->InitFieldSelection();
    };
    connect(m_current, &QRadioButton::toggled, this, rebuild);
    connect(m_archive, &QRadioButton::toggled, this, rebuild);
}

void FIoExportStep0::Execute(CExport* robjExport) {
    ExportStepWindow::Execute(robjExport);
    MQLGlobal::CenterForm(this);
    show();
    // Paints the window at once instead of waiting for the event loop.
    repaint();
}

bool FIoExportStep0::Archived() const {
    return m_archive->isChecked();
}

void FIoExportStep0::FormLoad() {
    // The starting choice is no change by the user: with signals blocked it does not rebuild the
    // field selection.
    const QSignalBlocker currentBlock(m_current);
    const QSignalBlocker archiveBlock(m_archive);
    m_current->setChecked(true);
    if (m_export_->isPayments()) {
        m_archive->setEnabled(modGlobal::CurrentUserIsAdministrator());
    } else {
        // An ESR run hides both buttons. The current choice stays checked behind them, so Archived
        // keeps answering false.
        m_current->setVisible(false);
        m_archive->setVisible(false);
    }
    LoadCommonCaptions();
    cmdBack()->setEnabled(false);
    cmdExport()->setEnabled(false);
    cmdNext()->setDefault(true);
    m_start->setText(GetResText(454));
    m_current->setText(GetResText(459));
    m_archive->setText(GetResText(458));
    m_step->setText(m_export_->isPayments() ? GetResText(455) : EsrDescription());
}

QString FIoExportStep0::EsrDescription() const {
    // The ESR window's account and file date boxes, found by name.
    QString account;
    QString fileDate;
    // Without a parent window, or without these boxes in it, account and date stay empty and the
    // text is built all the same.
    if (QWidget* parent = m_export_->frmParentform()) {
        if (auto* box = parent->findChild<QComboBox*>(QStringLiteral("cbosUserDebitors")))
            account = box->currentText();
        if (auto* box = parent->findChild<QComboBox*>(QStringLiteral("cbosFileDate")))
            fileDate = box->currentText();
    }
    QString fromFile;
    // The box may hold something other than a date. Only a real date is put into text 457, and
    // that finished phrase then fills %2 of text 456; otherwise %2 is empty.
    if (MDateFunctions::isDateText(fileDate))
        fromFile =
            modResourceString::GetResTextArgs(457, {{QStringLiteral("%1"), Variant(fileDate)}});
    return modResourceString::GetResTextArgs(
        456, {{QStringLiteral("%1"), Variant(account)}, {QStringLiteral("%2"), Variant(fromFile)}});
}

void FIoExportStep0::NextClick() {
    // An ESR run has no payments to pick from, so it goes straight to step 2.
    if (m_export_->isPayments())
        ShowStep(m_export_->frmIoExportStep1());
    else
        ShowStep(m_export_->frmIoExportStep2());
}
