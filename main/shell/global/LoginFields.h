#pragma once
// The user frame of the login windows (short name and password boxes with their labels) and
// the steps both windows take on a login attempt.

#include "LoginCheck.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

struct LoginFields {
    QGroupBox* fraUser = nullptr;
    QLabel* lblShortName = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* txtShortName = nullptr;
    QLineEdit* txtPassword = nullptr;

    // Builds the frame inside the window, with captions from the string table.
    static LoginFields create(QWidget* window);

    // Trims both boxes and checks them against the program's database. A refusal counts in
    // the throttle, shows its message and selects both boxes with the focus on the short name.
    LoginResult attempt(bool vblnAdminCheck, LoginThrottle& throttle);
};

// What both login windows keep: the user frame, the admin check, the outcome of the last
// attempt and its throttle. The windows inherit it for their public accessors.
class LoginState {
public:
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

    QLineEdit* txtUSR_ShortName() const { return m_fields.txtShortName; }
    QLineEdit* txtUSR_Password() const { return m_fields.txtPassword; }

protected:
    // One attempt with what is typed; keeps user and rights once the password matches and
    // returns Valid.
    bool attemptLogin();
    void clearValid() { m_valid = false; }

    LoginFields m_fields;

private:
    bool m_adminCheck = false;
    bool m_valid = false;
    long m_userId = 0;
    bool m_administrator = false;
    LoginThrottle m_throttle;
};

// Fixed dialog border without minimise or maximise button.
void makeFixedDialog(QWidget* window);
