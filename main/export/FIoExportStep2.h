#pragma once
// Step 3 of the export wizard (2 in an ESR run): the file type. The entry decides which steps
// follow, the file name's extension and the writer.

#include "ExportStepWindow.h"

class QComboBox;
class QLabel;

class FIoExportStep2 : public ExportStepWindow {
    Q_OBJECT
public:
    FIoExportStep2();
    QComboBox* cboFileType() const { return m_type; }
    QLabel* lblStep2() const { return m_label; }
    // The chosen entry's file type (ExportFileType) and text.
    int FileType() const;
    QString FileTypeText() const;

protected:
    void FormLoad() override;
    void BackClick() override;
    void NextClick() override;

private:
    QLabel* m_label;
    QComboBox* m_type;
};
