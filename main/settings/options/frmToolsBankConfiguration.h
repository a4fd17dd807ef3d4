#pragma once
// The bank settings window of the current client: per bank how it is reached (its e-banking
// address or a connector plug-in), the DTA folder and the client's DTA identifications. The
// window shows and edits a BankConfiguration; Apply and OK write it.

#include <QDialog>

#include <memory>

class BankConfiguration;
class CommonDialog;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class frmToolsBankConfiguration : public QDialog {
    Q_OBJECT
public:
    explicit frmToolsBankConfiguration(QWidget* parent = nullptr);
    ~frmToolsBankConfiguration() override;

    // Loads the window and shows it modally; returns when it has been closed.
    void Execute();
    // What Execute does before showing the window.
    void Load();
    void LoadCaptions();

    // The folder dialog of the Browse button (tests answer it).
    void setFileDialog(std::unique_ptr<CommonDialog> dialog);
    BankConfiguration& configuration() { return *m_config; }

    QTabWidget* tabsBankConfiguration() const { return m_tabs; }
    QComboBox* cboBankList() const { return m_cboBankList; }
    QRadioButton* optConnection(int index) const { return m_optConnection[index - 1]; }
    QLabel* lblMacroDirectory() const { return m_lblMacroDirectory; }
    QLineEdit* txtMacroDirectory() const { return m_txtMacroDirectory; }
    QPushButton* cmdMacroBrowse() const { return m_cmdMacroBrowse; }
    QLabel* lblTelebankingText() const { return m_lblTelebankingText; }
    QPushButton* cmdConfigure() const { return m_cmdConfigure; }
    QLineEdit* txtDTAPath() const { return m_txtDTAPath; }
    QPushButton* cmdBrowse() const { return m_cmdBrowse; }
    QLineEdit* txtDTA_SenderIdentification() const { return m_txtSender; }
    QLineEdit* txtDTA_OrderIdentification() const { return m_txtOrder; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdTake() const { return m_cmdTake; }

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdTake_Click();
    void cmdBrowse_Click();
    void cmdMacroBrowse_Click();
    void cmdConfigure_Click();
    void optConnection_Click(int index);
    // What leaving the two boxes does.
    void txtMacroDirectory_LostFocus();
    void txtDTAPath_Validate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void changed();
    void bankSelected(int line);
    void showConnectionType(int type);
    void tabChanged(int index);
    bool save();

    std::unique_ptr<BankConfiguration> m_config;
    std::unique_ptr<CommonDialog> m_dialog;
    bool m_loading = false;
    bool m_firstActivation = false;

    QTabWidget* m_tabs;
    QComboBox* m_cboBankList;
    QGroupBox* m_fraConnection;
    QRadioButton* m_optConnection[2];
    QGroupBox* m_fraMacro;
    QLabel* m_lblMacroDirectory;
    QLineEdit* m_txtMacroDirectory;
    QPushButton* m_cmdMacroBrowse;
    QLabel* m_lblTelebankingText;
    QPushButton* m_cmdConfigure;
    QGroupBox* m_fraDTAText;
    QGroupBox* m_fraDTAPath;
    QLabel* m_lblDTAText;
    QLabel* m_lblFolder;
    QLineEdit* m_txtDTAPath;
    QPushButton* m_cmdBrowse;
    QGroupBox* m_fraIdentText;
    QGroupBox* m_fraIdent;
    QLabel* m_lblIdentText[2];
    QLabel* m_lblSender;
    QLabel* m_lblOrder;
    QLineEdit* m_txtSender;
    QLineEdit* m_txtOrder;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
    QPushButton* m_cmdTake;
};
