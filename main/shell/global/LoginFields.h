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

// Fixed dialog border without minimise or maximise button.
void makeFixedDialog(QWidget* window);
