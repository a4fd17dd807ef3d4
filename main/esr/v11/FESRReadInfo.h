#pragma once
// "PSR read file": reads one V11 file that the caller has opened, shows one line per group
// with its account and how many of its credits are stored, and stores the new groups when the
// user presses Start.

#include "ESRCreditStore.h"
#include "V11File.h"

#include <QDateTime>
#include <QDialog>

class QIODevice;
class QPushButton;
class QTableWidget;
class clsDatabase;

class FESRReadInfo : public QDialog {
    Q_OBJECT
public:
    // Grid columns; the last two are hidden.
    enum Column {
        ColDate,
        ColESRNr,
        ColAccount,
        ColPayments,
        ColExistant,
        ColTaken,
        ColAmount,
        ColDebitorId,
        ColNotRead,
        ColCount
    };

    explicit FESRReadInfo(clsDatabase& db, QWidget* parent = nullptr);

    // Reads the whole file from its current position. Returns the file date of the last group
    // of vlngCurrentDebitorId that the store pass reached, the zero date otherwise;
    // rblnAborted is true only when the user pressed Cancel (the rest of a series is skipped).
    QDateTime Execute(QIODevice* vESRFile, long vlngCurrentDebitorId, bool vblnMultiFiles,
                      bool& rblnAborted);
    void LoadCaptions();

    QTableWidget* grdsESR() const { return m_grid; }
    QPushButton* cmdStart() const { return m_start; }
    QPushButton* cmdClose() const { return m_close; }
    QPushButton* cmdCancel() const { return m_cancel; }
    const QList<ESRGroupLine>& Lines() const { return m_lines; }
    // The pre-scan has run (it runs once the dialog is shown).
    bool Scanned() const { return m_scanned; }

    void cmdStart_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ScanESRFile();
    void fillGrid();

    clsDatabase& m_db;
    ESRCreditStore m_store;
    V11File m_file;
    QList<ESRGroupLine> m_lines;
    long m_currentDebitorId = 0;
    QDate m_fileDate;
    bool m_firstActivation = true;
    bool m_aborted = false;
    bool m_scanned = false;
    QTableWidget* m_grid;
    QPushButton* m_start;
    QPushButton* m_close;
    QPushButton* m_cancel;
};
