#pragma once
// The client choice of the conversion: lists every client of the old database and takes the
// one the user picks as the client whose data are converted.

#include <QDialog>
#include <QString>

class QGroupBox;
class QPushButton;
class QCheckBox;
class QTableWidget;
class clsDatabase;

namespace ConvertQL9 {

class frmSelectClient : public QDialog {
    Q_OBJECT
public:
    // rlngClientId: preselected when the window opens, set by OK.
    frmSelectClient(clsDatabase& oldDatabase, long& rlngClientId, QWidget* parent = nullptr);

    // 1 OK, 2 Cancel. The arguments are kept; the list does not depend on them.
    int Execute(long vlngUserId, bool vblnAdministrator);
    // Loads the list and the captions as Execute does, without showing the window.
    void Prepare();

    // A click on the header of column 0 (name) or 1 (description).
    void HeaderClicked(int column);
    QString SortText() const { return m_sort; }
    // The CLI_Id of the grid row, or 0.
    long ClientIdAt(int row) const;
    int CurrentRow() const;

    QGroupBox* fraClients;
    QTableWidget* grdsClients;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;
    QCheckBox* chkShowAtStartup;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(long selectId);
    void ok();
    void selectRow(int row);

    clsDatabase& m_old;
    long& m_clientId;
    QString m_sort = QStringLiteral("CLI_Name Asc");
    int m_result = 2;
    long m_userId = 0;
    bool m_administrator = false;
};

} // namespace ConvertQL9
