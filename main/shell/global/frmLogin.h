#pragma once
// The login window: short name and password. The caller sets AdminCheck, shows it modally
// (exec) and then reads Valid and, when True, UserId and Administrator; the members stay
// readable after the window has closed.

#include "LoginCheck.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    void setAdminCheck(bool vblnAdminCheck) { m_adminCheck = vblnAdminCheck; }
    bool AdminCheck() const { return m_adminCheck; }
    bool Valid() const { return m_valid; }
    long UserId() const { return m_userId; }
    bool Administrator() const { return m_administrator; }

    // Tests replace the wait between refused attempts.
    void setDelayFunction(LoginThrottle::DelayFunction delay) {
        m_throttle.setDelayFunction(std::move(delay));
    }
    const LoginThrottle& throttle() const { return m_throttle; }

    QLineEdit* txtUSR_ShortName() const { return m_txtShortName; }
    QLineEdit* txtUSR_Password() const { return m_txtPassword; }
    QPushButton* cmdConfirm() const { return m_cmdConfirm; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

public slots:
    void cmdConfirm_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_adminCheck = false;
    bool m_valid = false;
    long m_userId = 0;
    bool m_administrator = false;
    LoginThrottle m_throttle;
    QGroupBox* m_fraUser = nullptr;
    QLabel* m_lblShortName = nullptr;
    QLabel* m_lblPassword = nullptr;
    QLineEdit* m_txtShortName = nullptr;
    QLineEdit* m_txtPassword = nullptr;
    QPushButton* m_cmdConfirm = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    bool m_centred = false;
};
