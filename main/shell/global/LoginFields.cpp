/*
 * Builds the name and password boxes for a login window and runs a login attempt on them. An
 * attempt passes the trimmed input to LoginCheck; success returns at once, while a refusal goes
 * through the throttle, then a message, then back to the password box. LoginState wraps this and
 * keeps the outcome for whoever opened the window.
 */
#include "LoginFields.h"

#include "MQLGlobal.h"
#include "UpperCaseKeyFilter.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

using modResourceString::GetResText;

// The returned struct holds plain pointers; Qt's parent chain owns the widgets, so they live as
// long as the window. The frame is not in any layout of the window yet: the caller has to add it.
LoginFields LoginFields::create(QWidget* window) {
    LoginFields f;
    f.fraUser = new QGroupBox(GetResText(506), window);
    f.fraUser->setObjectName(QStringLiteral("fraUser"));
    f.lblShortName = new QLabel(GetResText(508), f.fraUser);
    f.lblShortName->setObjectName(QStringLiteral("lblUSR_ShortName"));
    f.lblPassword = new QLabel(GetResText(507), f.fraUser);
    f.lblPassword->setObjectName(QStringLiteral("lblUSR_Password"));
    f.txtShortName = new QLineEdit(f.fraUser);
    f.txtShortName->setObjectName(QStringLiteral("txtUSR_ShortName"));
    f.txtShortName->setMaxLength(6);
    f.txtPassword = new QLineEdit(f.fraUser);
    f.txtPassword->setObjectName(QStringLiteral("txtUSR_Password"));
    f.txtPassword->setMaxLength(24);
    f.txtPassword->setEchoMode(QLineEdit::Password);
    UpperCaseKeyFilter::attach(f.txtShortName);
    UpperCaseKeyFilter::attach(f.txtPassword);
    auto* grid = new QGridLayout(f.fraUser);
    grid->addWidget(f.lblShortName, 0, 0);
    grid->addWidget(f.txtShortName, 0, 1);
    grid->addWidget(f.lblPassword, 1, 0);
    grid->addWidget(f.txtPassword, 1, 1);
    return f;
}

LoginResult LoginFields::attempt(bool vblnAdminCheck, LoginThrottle& throttle) {
    const QString shortName = txtShortName->text().trimmed();
    const QString password = txtPassword->text().trimmed();
    // The trimmed text is written back so that the boxes show exactly what was checked.
    txtShortName->setText(shortName);
    txtPassword->setText(password);

    LoginResult result;
    clsDatabase* db = modGlobal::Database();
    // A missing database is reported like a failed query, so it takes the same refusal path and
    // message below.
    if (!db) {
        result.queryFailed = true;
        result.errorNumber = 91;
        result.errorDescription = QStringLiteral("Object variable or With block variable not set");
    } else {
        result = LoginCheck::check(*db, shortName, password, vblnAdminCheck);
    }
    // Success leaves the throttle's count as it is.
    if (result.valid)
        return result;

    // The window takes no input while a refusal waits, so the wait cannot be skipped.
    QWidget* window = txtShortName->window();
    // The default delay runs an event loop, in which a click on an enabled window could start a
    // second attempt inside this one.
    window->setEnabled(false);
    // Failed queries count as refusals too, not only wrong input.
    throttle.refused();
    window->setEnabled(true);
    if (result.queryFailed) {
        // Without the user table nobody can be checked: say why instead of blaming the input.
        MQLGlobal::ShowMessage(modResourceString::WithColon(GetResText(1070)) + u' ' +
                                   QString::number(result.errorNumber),
                               result.errorDescription, MQLGlobal::vbExclamation,
                               MQLGlobal::vbOKOnly);
    } else {
        MQLGlobal::ShowMessage(GetResText(1246), GetResText(1632), MQLGlobal::vbExclamation,
                               MQLGlobal::vbOKOnly);
    }
    // The short name stays; the password is typed again.
    txtPassword->clear();
    // Comes after the window is enabled again, because a disabled widget cannot take the focus.
    txtPassword->setFocus();
    return result;
}

bool LoginState::attemptLogin() {
    const LoginResult result = m_fields.attempt(m_adminCheck, m_throttle);
    // Tests passwordOk rather than valid, so a user refused only by the admin check is still
    // recorded. A later wrong password does not reset these two members; read Valid first.
    if (result.passwordOk) {
        m_userId = result.userId;
        m_administrator = result.administrator;
    }
    m_valid = result.valid;
    return m_valid;
}

void makeFixedDialog(QWidget* window) {
    // Changing the flags hides a window that is already visible, so call this before showing it.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The size follows the layout's size hint, so the layout must be set before this call; without
    // one the size is not fixed here.
    if (window->layout())
        window->layout()->setSizeConstraint(QLayout::SetFixedSize);
}
