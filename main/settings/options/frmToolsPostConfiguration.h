#pragma once
// The postal settings window: the EZAG folder, the postal bank's e-banking address per
// contract type and the postal order numbers of the listed contracts. The window shows and
// edits a PostConfiguration; order numbers change in its transaction at once, folder and
// addresses when Apply or OK runs.

#include <QDialog>

#include <memory>

class CommonDialog;
class ListGrid;
class PostConfiguration;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class frmToolsPostConfiguration : public QDialog {
    Q_OBJECT
public:
    explicit frmToolsPostConfiguration(QWidget* parent = nullptr);
    ~frmToolsPostConfiguration() override;

    // Loads the window and shows it modally; returns when it has been closed.
    void Execute();
    // What Execute does before showing the window.
    void Load();
    void LoadCaptions();

    void setFileDialog(std::unique_ptr<CommonDialog> dialog);
    PostConfiguration& configuration() { return *m_config; }

    QTabWidget* tabsPostConfiguration() const { return m_tabs; }
    QLineEdit* txtEZAGPath() const { return m_txtEZAGPath; }
    QPushButton* cmdBrowse() const { return m_cmdBrowse; }
    // 1 the contract types (page 1), 2 the contracts (page 2).
    QComboBox* cboContractList(int index) const { return index == 1 ? m_cboTypes : m_cboContracts; }
    QLineEdit* txtURL() const { return m_txtURL; }
    ListGrid* grdsSAD() const { return m_grid; }
    QLineEdit* txtSAD_DueDate() const { return m_txtDueDate; }
    QLineEdit* txtSAD_ReferenceId() const { return m_txtReferenceId; }
    QPushButton* cmdCalendar() const { return m_cmdCalendar; }
    QPushButton* cmdSADInsert() const { return m_cmdInsert; }
    QPushButton* cmdSADModify() const { return m_cmdModify; }
    QPushButton* cmdSADDelete() const { return m_cmdDelete; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdTake() const { return m_cmdTake; }
    // The contract shown on page 2 (-1 without a contract).
    int ContractShown() const { return m_contract; }

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdTake_Click();
    void cmdBrowse_Click();
    void cmdCalendar_Click();
    void cmdSADInsert_Click();
    void cmdSADModify_Click();
    void cmdSADDelete_Click();
    // A click in one of the two lists (1 types, 2 contracts).
    void cboContractList_Click(int index);
    // A click on a column header of the grid.
    void grdsSAD_HeadClick(int column);
    void txtEZAGPath_Validate();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void tabChanged(int index);
    void showRows();
    void currentRowChanged();
    void fieldsChanged();
    void setFields(const QString& date, const QString& number);
    void reportFailure();
    bool problem(int text, QWidget* field);

    std::unique_ptr<PostConfiguration> m_config;
    std::unique_ptr<CommonDialog> m_dialog;
    bool m_armed = false;
    bool m_firstActivation = false;
    int m_type = 0;
    int m_contract = -1;
    QByteArray m_lastBookmark;

    QTabWidget* m_tabs;
    QGroupBox* m_fraEZAGDirectoryText;
    QGroupBox* m_fraEZAGDirectory;
    QLabel* m_lblSADDirectoryText;
    QLabel* m_lblDirectory;
    QLineEdit* m_txtEZAGPath;
    QPushButton* m_cmdBrowse;
    QGroupBox* m_fraInternet;
    QLabel* m_lblURLText;
    QLabel* m_lblContract;
    QComboBox* m_cboTypes;
    QLabel* m_lblURL;
    QLineEdit* m_txtURL;
    QComboBox* m_cboContracts;
    QGroupBox* m_fraEZAG;
    ListGrid* m_grid;
    QLineEdit* m_txtDueDate;
    QPushButton* m_cmdCalendar;
    QLineEdit* m_txtReferenceId;
    QPushButton* m_cmdInsert;
    QPushButton* m_cmdModify;
    QPushButton* m_cmdDelete;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
    QPushButton* m_cmdTake;
};
