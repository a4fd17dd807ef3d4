#pragma once
// The client choice: the clients offered to the user (every client of the installed
// bookkeeping for an administrator, else those on whose debit accounts he holds an
// authorisation); OK makes the chosen one current.

#include <QDialog>
#include <cstdint>

class ClientListModel;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QTableView;

class frmSelectClient : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectClient(QWidget* parent = nullptr);

    // 1 after OK (CurrentClientId and CurrentClientName set), 2 after cancel. Raises AppError
    // when the clients cannot be read.
    static int16_t Execute(long vlngUserId, bool vblnAdministrator, QWidget* parent = nullptr);

    // Reads the clients and prepares the window (what Execute does before showing it).
    void Load(long vlngUserId, bool vblnAdministrator);
    int16_t Result() const { return m_result; }
    QString SortText() const { return m_sortText; }
    static QString ClientsSql(long vlngUserId, bool vblnAdministrator, const QString& vstrSort);

    QTableView* grdsClients() const { return m_grid; }
    ClientListModel* clients() const { return m_model; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdHelp() const { return m_cmdHelp; }
    QCheckBox* chkShowAtStartup() const { return m_chkShowAtStartup; }
    // Row of the grid's current row; -1 without one.
    int currentRow() const;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void grdsClients_HeadClick(int vintColumn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape and a close request from the window system cancel, as in every other dialog,
    // though the cancel button is hidden.
    void reject() override { cmdCancel_Click(); }
    void showEvent(QShowEvent* event) override;

private:
    void readClients();
    void selectRow(int row);
    int visibleRows() const;

    long m_userId = 0;
    bool m_administrator = false;
    int16_t m_result = 2;
    QString m_sortText;
    ClientListModel* m_model;
    QGroupBox* m_fraClients;
    QTableView* m_grid;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
    QPushButton* m_cmdHelp;
    QCheckBox* m_chkShowAtStartup;
};
