#pragma once
// The last step of the export wizard: the file name, Browse, and the export run with its
// progress and Cancel. A successful export ends the wizard; a failed or cancelled one leaves
// the window open for another try, with no file of the run under the target name.

#include "ExportFieldCatalogue.h"
#include "ExportStepWindow.h"

#include <QStringList>

class QFileDialog;
class QLabel;
class QLineEdit;
class QProgressBar;

class FIoExportStep5 : public ExportStepWindow {
    Q_OBJECT
public:
    FIoExportStep5();

    QLabel* lblStep5() const { return m_label; }
    QLineEdit* txtFileName() const { return m_fileName; }
    QPushButton* cmdBrowse() const { return m_browse; }
    QLabel* lblExport() const { return m_progressLabel; }
    QProgressBar* prbExport() const { return m_progress; }

    // State the writers read.
    QString strFileName() const { return m_strFileName; }
    long lngRecordCount() const { return m_recordCount; }
    bool blnCancel() const { return m_cancel; }
    int intFieldCount() const { return m_fieldCount; }
    const QStringList& ExportFieldNames() const { return m_names.fieldNames; }
    const QStringList& ExportDbaseNames() const { return m_names.dbaseNames; }
    bool Exporting() const { return m_exporting; }

    // The file dialog Browse shows (tests answer it); replaced by a new one each time.
    QFileDialog* dlgBrowse() const { return m_dialog; }

protected:
    void FormLoad() override;
    void BackClick() override;
    void ExportClick() override;
    void CancelClick() override;
    void EscapeKey() override { BrowseClick(); }
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BrowseClick();
    void FillFieldNames();
    void RunExport();
    void SetRunning(bool running);

    QLabel* m_label;
    QLabel* m_fileLabel;
    QLineEdit* m_fileName;
    QPushButton* m_browse;
    QLabel* m_progressLabel;
    QProgressBar* m_progress;
    QFileDialog* m_dialog = nullptr;
    QString m_lastBrowsed;
    QString m_strFileName;
    long m_recordCount = 0;
    bool m_cancel = false;
    bool m_exporting = false;
    bool m_closeAfterRun = false;
    int m_fieldCount = 0;
    ExportFieldCatalogue::NameTables m_names;
};
