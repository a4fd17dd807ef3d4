#pragma once
// The bank picker: the valid domestic banks, opened on the bank of a clearing number (the
// exact number, else the first number beginning with it, else the first row). Confirming or
// cancelling hides the window; while it stays loaded its BanksRecordset is the callers' bank
// lookup table.

#include <QDialog>

#include <memory>

class JetRecordset;
class ListGrid;
class QGroupBox;
class QPushButton;

class frmBankList : public QDialog {
    Q_OBJECT
public:
    explicit frmBankList(QWidget* parent = nullptr);
    ~frmBankList() override;

    // Shows the picker modally on the given clearing number: 1 confirmed (BanksRecordset
    // stands on the chosen bank), 2 cancelled.
    int Execute(const QString& rstrClearingNr);
    // The open recordset of the valid domestic banks; null after Unload.
    std::shared_ptr<JetRecordset> BanksRecordset() const { return m_banks; }
    // Closes the recordset; the window can be loaded again by a new Execute.
    void Unload();
    bool IsLoaded() const { return m_banks != nullptr; }

    // Positions the list on a clearing number (what Execute does before showing).
    void Position(const QString& clearingNr);
    void HeaderClick(int column);
    ListGrid* grid() const { return m_grid; }
    QString sortText() const { return m_sort; }
    int result() const { return m_result; }
    void LoadCaptions();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadForm();
    std::shared_ptr<JetRecordset> OpenList();
    void confirm();
    void cancel();

    ListGrid* m_grid = nullptr;
    QGroupBox* m_frame = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    std::shared_ptr<JetRecordset> m_banks;
    QString m_sort;
    int m_sortColumn = 1;
    int m_result = 2;
    QString m_clearingNr;
};
