#pragma once
// The login window of the talvex and XRB connectors: user identification (with the remembered
// ones of the client), password and additional code, and by mode the payment file (0), where
// the ESR file(s) go (1) or the accounts (2). One window per login attempt; it never talks to
// the bank. The out-parameters are written only when the user confirmed and every check
// passed, exactly as typed.

#include <QDate>
#include <QDialog>
#include <QString>
#include <functional>

class CUserData;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QCheckBox;
class QFrame;

class FOrvexa : public QDialog {
    Q_OBJECT
public:
    enum class Variant { Talvex, XRB };
    using TextFunction = std::function<QString(int16_t)>;

    // vstrPluginFolder: the folder whose "Data" holds ESR files when no folder is set.
    FOrvexa(Variant variant, TextFunction resText, const QString& vstrPluginFolder,
            QWidget* parent = nullptr);

    // ovx_talvex: 1 confirmed, 2 closed otherwise.
    qint32 Execute(qint16 vintMode, QString& rstrFilename, QDate& rdtESRDate, QString& rstrUserId,
                   const CUserData* vobjUserData, QString& rstrPassword,
                   QString& rstrSupplementPassword, bool& rblnKeepSession, qint32 venumBankId,
                   const QString& vstrErrorMsg, qint32 vlngControlIndex);
    // ovx_XRB: rlngDTANotification gets the position of the notification kind in mode 0.
    qint32 Execute(qint16 vintMode, QString& rstrFilename, qint32& rlngDTANotification,
                   QString& rstrUserId, const CUserData* vobjUserData, QString& rstrPassword,
                   QString& rstrSupplementPassword, bool& rblnKeepSession,
                   const QString& vstrErrorMsg);

    // The folder last used for ESR files, ending in "/".
    static QString GetESRFolder(const QString& vstrPluginFolder);

    void cmdOK_Click();
    void cmdBrowse_Click();
    // A calendar below the date box; the day picked replaces the date text.
    void cmdCalendar_Click();
    qint32 Result() const { return m_result; }

    QLabel* pctOrvexa = nullptr;
    QLabel* pctLogo = nullptr;
    QLabel* lblAuthorisation = nullptr;
    QLabel* lblUserId = nullptr;
    QComboBox* cboUserId = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLabel* lblSupplementPassword = nullptr;
    QLineEdit* txtSupplementPassword = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* lblTransfer = nullptr;
    QLabel* lblFilename = nullptr;
    QLineEdit* txtFilename = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLabel* lblDate = nullptr;
    QLineEdit* txtDate = nullptr;
    QPushButton* cmdCalendar = nullptr;
    QLabel* lblNotification = nullptr;
    QComboBox* cboNotification = nullptr;
    QCheckBox* chkKeepSession = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Test hook: answers the Save dialog of cmdBrowse instead of showing it (the chosen path,
    // or an empty text for Cancel).
    std::function<QString(const QString& title, const QString& start)> SaveDialog;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint32 run(qint16 vintMode, QString& rstrFilename, const CUserData* vobjUserData,
               bool& rblnKeepSession, const QString& vstrErrorMsg);
    void LoadCaptions();
    void ShowBankLogo(qint32 venumBankId);
    void LoadUserIds(const CUserData* vobjUserData);
    void PlaceLogos();
    void AutoComplete(const QString& text);
    bool ValidateInput();
    bool CheckESRFile();
    bool CheckESRFolder();
    void Refuse(int16_t text, int16_t title, int icon, QWidget* focus);
    int16_t t(int16_t talvex, int16_t xrb) const {
        return m_variant == Variant::Talvex ? talvex : xrb;
    }

    Variant m_variant;
    TextFunction m_text;
    QString m_pluginFolder;
    qint16 m_mode = 0;
    qint32 m_result = 2;
    qint32 m_bankId = 0;
    QString m_errorMsg;
    bool m_completing = false;
    bool m_deleteKey = false;
};
