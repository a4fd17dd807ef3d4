#pragma once
// Step 1 of the export wizard: current or archived payments (archived for administrators
// only); in an ESR run it only says which credits are exported.

#include "ExportStepWindow.h"

class QLabel;
class QRadioButton;

class FIoExportStep0 : public ExportStepWindow {
    Q_OBJECT
public:
    FIoExportStep0();
    // Loads the window and shows it centred on the screen.
    void Execute(CExport* robjExport) override;

    QLabel* lblStart() const { return m_start; }
    QLabel* lblStep0() const { return m_step; }
    QRadioButton* optPayCurrent() const { return m_current; }
    QRadioButton* optPayArchive() const { return m_archive; }
    bool Archived() const;

protected:
    void FormLoad() override;
    void NextClick() override;

private:
    QString EsrDescription() const;

    QLabel* m_start;
    QLabel* m_step;
    QRadioButton* m_current;
    QRadioButton* m_archive;
};
