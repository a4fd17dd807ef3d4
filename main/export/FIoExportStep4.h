#pragma once
// Step 5 of the export wizard (4 in an ESR run), for the text types only: text delimiter,
// field delimiter and fixed field length.

#include "ExportStepWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;

class FIoExportStep4 : public ExportStepWindow {
    Q_OBJECT
public:
    FIoExportStep4();
    QComboBox* cboTextDelimiter() const { return m_text; }
    QComboBox* cboFieldDelimiter() const { return m_field; }
    QCheckBox* chkFixedFieldLength() const { return m_fixed; }

protected:
    void FormLoad() override;
    void BackClick() override;
    void NextClick() override;

private:
    void FieldDelimiterChosen(int position);

    QLabel* m_label;
    QLabel* m_textLabel;
    QLabel* m_fieldLabel;
    QComboBox* m_text;
    QComboBox* m_field;
    QCheckBox* m_fixed;
};
