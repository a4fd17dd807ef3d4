/*
 * Asks for the text delimiter, the field delimiter and fixed field lengths, on the way from the
 * field selection to step 5. The field delimiter governs the check box: each change of it runs
 * FieldDelimiterChosen, which can tick and lock the box.
 */
#include "FIoExportStep4.h"

#include "CExport.h"
#include "FIoExportStep3.h"
#include "FIoExportStep5.h"
#include "modResourceString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using modResourceString::GetResText;

FIoExportStep4::FIoExportStep4()
    : ExportStepWindow(QStringLiteral("FIoExportStep4"), 486, 488, 487, 21604) {
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblStep4"));
    m_label->setWordWrap(true);
    m_textLabel = new QLabel(this);
    m_textLabel->setObjectName(QStringLiteral("lblTextDelimiter"));
    m_fieldLabel = new QLabel(this);
    m_fieldLabel->setObjectName(QStringLiteral("lblFieldDelimiter"));
    m_text = new QComboBox(this);
    m_text->setObjectName(QStringLiteral("cboTextDelimiter"));
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("cboFieldDelimiter"));
    m_fixed = new QCheckBox(this);
    m_fixed->setObjectName(QStringLiteral("chkFixedFieldLength"));
    auto* form = new QFormLayout;
    form->addRow(m_textLabel, m_text);
    form->addRow(m_fieldLabel, m_field);
    body()->addWidget(m_label);
    body()->addSpacing(8);
    body()->addLayout(form);
    body()->addWidget(m_fixed);
    body()->addStretch();
    connect(m_field, &QComboBox::currentIndexChanged, this,
            [this](int position) { FieldDelimiterChosen(position); });
}

void FIoExportStep4::FormLoad() {
    m_text->addItems({GetResText(1195), QStringLiteral("\""), QStringLiteral("'")});
    // Filling the empty combo box makes its first entry current, which already runs
    // FieldDelimiterChosen(0) and ticks the check box.
    m_field->addItems({GetResText(1195), GetResText(1216), GetResText(1217), QStringLiteral(","),
                       QStringLiteral(";")});
    m_text->setCurrentIndex(0);
    // Position 4 is the semicolon, counted from 0 in the list above.
    m_field->setCurrentIndex(4);
    FieldDelimiterChosen(4);
    // Has to follow the delimiter setup, because FieldDelimiterChosen(4) unlocks the box but
    // leaves the tick set by position 0.
    m_fixed->setChecked(false);
    LoadCommonCaptions();
    m_label->setText(GetResText(490));
    m_textLabel->setText(GetResText(491));
    m_fieldLabel->setText(GetResText(489));
    m_fixed->setText(GetResText(485));
    cmdExport()->setEnabled(false);
    cmdNext()->setDefault(true);
}

// Position 0 ticks the box and locks it. Any other position only unlocks it: after going from 0 to
// the comma at 3, the tick stays until the user clears it.
void FIoExportStep4::FieldDelimiterChosen(int position) {
    // Without a field delimiter only fixed lengths keep the fields apart.
    if (position == 0) {
        m_fixed->setChecked(true);
        m_fixed->setEnabled(false);
    } else {
        m_fixed->setEnabled(true);
    }
}

void FIoExportStep4::NextClick() {
    ShowStep(m_export_->frmIoExportStep5());
}

void FIoExportStep4::BackClick() {
    ShowStep(m_export_->frmIoExportStep3(), false);
}
