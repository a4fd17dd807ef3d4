#include "frmLogin.h"

#include "LoginFields.h"
#include "MQLGlobal.h"
#include "modResourceString.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using modResourceString::GetResText;

frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(GetResText(505));
    LoginFields fields = LoginFields::create(this);
    m_fraUser = fields.fraUser;
    m_lblShortName = fields.lblShortName;
    m_lblPassword = fields.lblPassword;
    m_txtShortName = fields.txtShortName;
    m_txtPassword = fields.txtPassword;

    m_cmdConfirm = new QPushButton(GetResText(504), this);
    m_cmdConfirm->setObjectName(QStringLiteral("cmdConfirm"));
    m_cmdConfirm->setDefault(true);
    m_cmdConfirm->setAutoDefault(true);
    m_cmdCancel = new QPushButton(GetResText(11), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdConfirm);
    buttons->addWidget(m_cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fraUser);
    layout->addLayout(buttons);
    makeFixedDialog(this);

    connect(m_cmdConfirm, &QPushButton::clicked, this, &frmLogin::cmdConfirm_Click);
    // Esc and the title bar's close box reject the dialog, which leaves Valid False.
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    m_txtShortName->setFocus();
}

void frmLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        MQLGlobal::CenterForm(this);
    }
}

void frmLogin::cmdConfirm_Click() {
    LoginFields fields{m_fraUser, m_lblShortName, m_lblPassword, m_txtShortName, m_txtPassword};
    const LoginResult result = fields.attempt(m_adminCheck, m_throttle);
    if (result.passwordOk) {
        m_userId = result.userId;
        m_administrator = result.administrator;
    }
    m_valid = result.valid;
    if (m_valid)
        accept();
}

void frmLogin::cmdCancel_Click() {
    m_valid = false;
    reject();
}
