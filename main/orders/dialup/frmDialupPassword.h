#pragma once
// Asks for the user name, password (shown as "*") and, where the system has domains, the
// domain of a dial-up entry. It stores nothing: what is typed is used for one dialling.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmDialupPassword : public QDialog {
    Q_OBJECT
public:
    static constexpr long HelpContextId = 20451;

    explicit frmDialupPassword(QWidget* parent = nullptr);

    // 1 OK (the arguments take what was typed; the domain only when one was passed), 2 Cancel,
    // 0 closed otherwise. Any result but 1 leaves the arguments as they were.
    static int16_t Execute(const QString& vstrDialupEntry, QString& rstrUser, QString& rstrPassword,
                           QString* rvntDomain = nullptr, QWidget* parent = nullptr);

    // Fills the window as Execute does, without showing it (for Execute and screenshots).
    void Form_Load(const QString& entry, const QString& user, const QString& password,
                   const QString* domain);
    int16_t Result() const { return m_result; }

    QLabel* lblDialupEntry;
    QLabel* lblUser;
    QLineEdit* txtUser;
    QLabel* lblPassword;
    QLineEdit* txtPassword;
    QLabel* lblDomain;
    QLineEdit* txtDomain;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();

    int16_t m_result = 0;
    bool m_hasDomain = false;
    QString m_user;
    QString m_password;
    QString m_domain;
};
