/*
 * Offers the file types allowed for the kind of run and routes the wizard by the one chosen.
 * FormLoad fills the combo box, and later steps ask FileType for the answer. Back depends on
 * payments or not, Next on the type alone.
 */
#include "FIoExportStep2.h"

#include "CExport.h"
#include "ExportWriter.h"
#include "FIoExportStep0.h"
#include "FIoExportStep1.h"
#include "FIoExportStep3.h"
#include "FIoExportStep5.h"
#include "modResourceString.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FIoExportStep2::FIoExportStep2()
    : ExportStepWindow(QStringLiteral("FIoExportStep2"), 468, 470, 469, 21602) {
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblStep2"));
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("cboFileType"));
    body()->addWidget(m_label);
    body()->addWidget(m_type);
    body()->addStretch();
}

int FIoExportStep2::FileType() const {
    // Without a current entry, currentData().toInt() would give 0, which could pass for a type
    // number, hence -1.
    return m_type->currentIndex() < 0 ? -1 : m_type->currentData().toInt();
}

QString FIoExportStep2::FileTypeText() const {
    return m_type->currentText();
}

void FIoExportStep2::FormLoad() {
    const QList<QString>& texts = ExportFileType::EntryTexts();
    // The type number indexes the texts and is kept as item data, because a row need not equal its
    // type.
    for (int type : ExportFileType::Offered(m_export_->isPayments()))
        m_type->addItem(texts[type], type);
    m_type->setCurrentIndex(0);
    LoadCommonCaptions();
    m_label->setText(modResourceString::GetResText(471));
    cmdExport()->setEnabled(false);
    cmdNext()->setDefault(true);
}

void FIoExportStep2::NextClick() {
    const int type = FileType();
    // The two Money types skip the field selection.
    if (type == ExportFileType::MoneyOfc || type == ExportFileType::MoneyQif)
        ShowStep(m_export_->frmIoExportStep5());
    else
        ShowStep(m_export_->frmIoExportStep3());
}

void FIoExportStep2::BackClick() {
    if (m_export_->isPayments())
        ShowStep(m_export_->frmIoExportStep1(), false);
    else
        ShowStep(m_export_->frmIoExportStep0(), false);
}
