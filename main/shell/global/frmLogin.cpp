/*
 * Modal login dialog built around the shared user frame. Confirm runs an attempt and closes the
 * dialog only when it is valid; otherwise the dialog stays open for another try. Cancel clears the
 * verdict and rejects.
 */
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
    m_fields = LoginFields::create(this);

    m_cmdConfirm = new QPushButton(GetResText(504), this);
    m_cmdConfirm->setObjectName(QStringLiteral("cmdConfirm"));
    m_cmdConfirm->setDefault(true);
    m_cmdConfirm->setAutoDefault(true);
    m_cmdCancel = new QPushButton(GetResText(11), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // With auto-default on, Enter would cancel while this button has the focus; switched off,
    // Enter still goes to Confirm.
    m_cmdCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdConfirm);
    buttons->addWidget(m_cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fields.fraUser);
    layout->addLayout(buttons);
    // Must follow the layout's creation, since the fixed size is set on the layout.
    makeFixedDialog(this);

    connect(m_cmdConfirm, &QPushButton::clicked, this, &frmLogin::cmdConfirm_Click);
    // Esc and the title bar's close box reject the dialog, which leaves Valid False.
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    m_fields.txtShortName->setFocus();
}

void frmLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centres on the first show only, so a later show keeps the position the user chose.
    if (!m_centred) {
        m_centred = true;
        MQLGlobal::CenterForm(this);
    }
}

void frmLogin::cmdConfirm_Click() {
    if (attemptLogin())
        accept();
}

void frmLogin::cmdCancel_Click() {
    // Needed when the dialog is shown again after a successful login, as Valid would otherwise
    // still be true.
    clearValid();
    reject();
}
