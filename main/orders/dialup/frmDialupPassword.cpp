/*
 * Shows a modal window for the credentials of one dial-up entry and hands back what was typed.
 * Execute builds the window, lets Form_Load fill it from the caller's values and runs it. The
 * button handlers copy the fields into members and set m_result before they close the window.
 * Execute then reads those members and changes the caller's variables on OK alone.
 */
#include "frmDialupPassword.h"

#include "DialUpHelp.h"
#include "MHelp.h"
#include "MQLGlobal.h"
#include "modResourceString.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using modResourceString::GetResText;

frmDialupPassword::frmDialupPassword(QWidget* parent) : QDialog(parent) {
    DialUpHelp::RegisterPages();
    setObjectName(QStringLiteral("frmDialupPassword"));
    // The program's F1 reads the page from the window.
    setProperty("HelpContextID", qlonglong(HelpContextId));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    lblDialupEntry = new QLabel(this);
    QFont bold = lblDialupEntry->font();
    bold.setBold(true);
    lblDialupEntry->setFont(bold);
    lblUser = new QLabel(this);
    txtUser = new QLineEdit(this);
    lblPassword = new QLabel(this);
    txtPassword = new QLineEdit(this);
    txtPassword->setEchoMode(QLineEdit::Password);
    lblDomain = new QLabel(this);
    txtDomain = new QLineEdit(this);
    lblUser->setBuddy(txtUser);
    lblPassword->setBuddy(txtPassword);
    lblDomain->setBuddy(txtDomain);
    for (QLineEdit* box : {txtUser, txtPassword, txtDomain}) {
        // Set before Form_Load fills the boxes, so a longer stored value is cut to 256 characters.
        box->setMaxLength(256);
        box->setMinimumWidth(200);
    }
    cmdOK = new QPushButton(this);
    cmdCancel = new QPushButton(this);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);

    auto* fields = new QGridLayout;
    fields->addWidget(lblUser, 0, 0);
    fields->addWidget(txtUser, 0, 1);
    fields->addWidget(lblPassword, 1, 0);
    fields->addWidget(txtPassword, 1, 1);
    fields->addWidget(lblDomain, 2, 0);
    fields->addWidget(txtDomain, 2, 1);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addLayout(fields, 1);
    body->addSpacing(12);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDialupEntry);
    layout->addSpacing(6);
    layout->addLayout(body);
    // The window follows its layout's size, so hiding the domain row makes it shorter.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmDialupPassword::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDialupPassword::cmdCancel_Click);
}

void frmDialupPassword::Form_Load(const QString& entry, const QString& user,
                                  const QString& password, const QString* domain) {
    // Stays 0 when the window is closed by its title bar, as neither button handler runs then.
    m_result = 0;
    // A null pointer means no domain is wanted; an empty string still shows the row.
    m_hasDomain = domain != nullptr;
    txtUser->setText(user);
    txtPassword->setText(password);
    // Without a domain its row goes and the window is shorter by it.
    txtDomain->setText(domain ? *domain : QString());
    txtDomain->setVisible(m_hasDomain);
    lblDomain->setVisible(m_hasDomain);
    lblDialupEntry->setText(entry);
    setWindowTitle(GetResText(391));
    cmdOK->setText(GetResText(15));
    cmdCancel->setText(GetResText(11));
    lblUser->setText(GetResText(394));
    lblPassword->setText(GetResText(393));
    lblDomain->setText(GetResText(392));
    // The size depends on the texts and the visible rows, and centring depends on the size, so
    // both come last.
    adjustSize();
    MQLGlobal::CenterForm(this);
}

int16_t frmDialupPassword::Execute(const QString& vstrDialupEntry, QString& rstrUser,
                                   QString& rstrPassword, QString* rvntDomain, QWidget* parent) {
    // The wait cursor covers building and filling; it is taken back before exec, which blocks
    // until the user answers.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmDialupPassword form(parent);
    form.Form_Load(vstrDialupEntry, rstrUser, rstrPassword, rvntDomain);
    QApplication::restoreOverrideCursor();
    form.exec();
    form.hide();
    // Tests m_result rather than the return value of exec, and leaves the caller's variables alone
    // after a cancel or close.
    if (form.m_result == 1) {
        rstrUser = form.m_user;
        rstrPassword = form.m_password;
        if (rvntDomain)
            *rvntDomain = form.m_domain;
    }
    return form.m_result;
}

void frmDialupPassword::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    activateWindow();
    // The focus goes to the user name at each showing, also when a name is already filled in.
    txtUser->setFocus();
}

void frmDialupPassword::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        MHelp::ShowHelpContext(this, HelpContextId, QString());
        return;
    }
    // QDialog's own Escape handling would close the window with m_result still 0; going through
    // Cancel gives 2.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmDialupPassword::cmdOK_Click() {
    m_result = 1;
    m_user = txtUser->text();
    m_password = txtPassword->text();
    // m_domain stays empty when the row was hidden, and Execute does not read it then.
    if (m_hasDomain)
        m_domain = txtDomain->text();
    done(1);
}

// The typed text is not copied, so it goes with the window.
void frmDialupPassword::cmdCancel_Click() {
    m_result = 2;
    done(2);
}
