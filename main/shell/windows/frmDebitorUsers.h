#pragma once
// The users who hold a right on one debit account, with that right; read only. Sorted by name
// or by right from the column headers, keeping the selected user.

#include <QDialog>
#include <QString>
#include <memory>

class JetRecordset;
class QGroupBox;
class QPushButton;
class QStandardItemModel;
class QTableView;

class frmDebitorUsers : public QDialog {
    Q_OBJECT
public:
    explicit frmDebitorUsers(QWidget* parent = nullptr);
    ~frmDebitorUsers() override;

    // Loads the account's users and shows the window modally.
    void Execute(long vlngDebitorId);
    // Loads the account's users without showing the window; False when the query failed.
    bool Load(long vlngDebitorId);

    // A click on a column header: sorts by it, ascending first, the other way on the next
    // click; the selected user stays selected. Nothing happens without a current row.
    void HeaderClicked(int vintColumn);

    QString SortText() const { return m_sortText; }
    int16_t SortColumn() const { return m_sortColumn; }
    // USR_Id of the current row; 0 without one.
    long CurrentRowUserId() const;
    QTableView* grdsUsers() const { return m_grid; }
    QGroupBox* fraUsers() const { return m_frame; }
    QPushButton* cmdClose() const { return m_cmdClose; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool openQuery();
    void fillGrid();
    void selectRow(int row);
    void setCaptions(const QString& accountNr);
    void setColumnWidths();

    long m_debitorId = 0;
    std::shared_ptr<JetRecordset> m_records;
    QString m_sortText;
    int16_t m_sortColumn = 0;
    QGroupBox* m_frame;
    QTableView* m_grid;
    QStandardItemModel* m_model;
    QPushButton* m_cmdClose;
};
