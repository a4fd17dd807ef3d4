#pragma once
// The options dialog: the personal settings of the user's "Options" key (start in the payment
// list, language, payment reminder, default due date, optical reader, automatic backup, DTA
// conversion). Apply writes every setting; OK without a change writes nothing. A new language
// takes effect at once in every open window.

#include <QDialog>

#include <cstdint>
#include <memory>

class CommonDialog;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class clsRegistry;

class frmToolsOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmToolsOptions(QWidget* parent = nullptr);
    ~frmToolsOptions() override;

    // Loads the window and shows it modally; returns when it has been closed.
    void Execute(long vlUserId);
    // What Execute does before showing the window.
    void Load();
    void LoadCaptions();
    void PopulateCBOSDefaultDueDate();

    // The file dialog of the Browse button (tests answer it).
    void setFileDialog(std::unique_ptr<CommonDialog> dialog);

    QTabWidget* tabsOptions() const { return m_tabs; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdTake() const { return m_cmdTake; }
    QCheckBox* chkStartFormPayment() const { return m_chkStartFormPayment; }
    QRadioButton* optLanguage(int index) const { return m_optLanguage[index]; }
    QCheckBox* chkRemindPayments() const { return m_chkRemindPayments; }
    QLineEdit* txtRemindPaymentsInterval() const { return m_txtRemindPaymentsInterval; }
    QRadioButton* optRemindPaymentsAlways() const { return m_optRemindPaymentsAlways; }
    QRadioButton* optRemindPaymentsOnChangements() const {
        return m_optRemindPaymentsOnChangements;
    }
    QComboBox* cbosDefaultDueDate() const { return m_cbosDefaultDueDate; }
    QCheckBox* chkPlus() const { return m_chkPlus; }
    QCheckBox* chkMinus() const { return m_chkMinus; }
    QLineEdit* txtDaysOffset() const { return m_txtDaysOffset; }
    QRadioButton* optOpticalReader(int index) const { return m_optOpticalReader[index]; }
    QCheckBox* chkAutobackup() const { return m_chkAutobackup; }
    QLineEdit* txtAutoBackupInterval() const { return m_txtAutoBackupInterval; }
    QLineEdit* txtAutobackupPath() const { return m_txtAutobackupPath; }
    QPushButton* cmdBrowse() const { return m_cmdBrowse; }
    QRadioButton* optConvertDTA(int index) const { return m_optConvertDTA[index]; }
    QComboBox* cbosPostAccountNr() const { return m_cbosPostAccountNr; }

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdTake_Click();
    void cmdBrowse_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void changed();
    void tabChanged(int index);
    void loadPostalAccounts();
    void applyLanguage();
    void saveOpticalReader();
    void saveRemindPayments();
    void saveDefaultDueDate();
    void saveAutobackup();
    void saveStartFormPayment();
    void saveDTAConversion();
    void autobackupToggled();
    void plusMinusClicked(bool plus);
    void convertDTAToggled();
    static int numericValue(const QString& text);

    std::unique_ptr<clsRegistry> m_registry;
    std::unique_ptr<CommonDialog> m_dialog;
    bool m_loaded = false;
    bool m_languageChanged = false;
    bool m_canClose = true;
    int16_t m_remindInterval = 0;

    QTabWidget* m_tabs;
    QList<QGroupBox*> m_upperFrames;
    QList<QGroupBox*> m_lowerFrames;
    QList<QPair<QWidget*, int>> m_texts; // widget and its text number
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
    QPushButton* m_cmdTake;
    QCheckBox* m_chkStartFormPayment;
    QRadioButton* m_optLanguage[4];
    QCheckBox* m_chkRemindPayments;
    QLabel* m_lblRemindPaymentsInterval;
    QLineEdit* m_txtRemindPaymentsInterval;
    QRadioButton* m_optRemindPaymentsAlways;
    QRadioButton* m_optRemindPaymentsOnChangements;
    QComboBox* m_cbosDefaultDueDate;
    QCheckBox* m_chkPlus;
    QCheckBox* m_chkMinus;
    QLineEdit* m_txtDaysOffset;
    QLabel* m_lblDaysOffset;
    QRadioButton* m_optOpticalReader[2];
    QCheckBox* m_chkAutobackup;
    QLabel* m_lblAutobackupInterval;
    QLineEdit* m_txtAutoBackupInterval;
    QLabel* m_lblAutobackupPath;
    QLineEdit* m_txtAutobackupPath;
    QPushButton* m_cmdBrowse;
    QRadioButton* m_optConvertDTA[3];
    QLabel* m_lblPostAccountNr;
    QComboBox* m_cbosPostAccountNr;
};
