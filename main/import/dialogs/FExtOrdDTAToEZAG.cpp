/*
 * Runs one modal question and hands back two results: whether the user answered at all, and which
 * postal account was named, empty meaning no conversion. Execute() resets both, fills the list
 * from the database, selects the account saved in the registry when it is listed, and then blocks
 * in exec(). The two answer buttons store their result in the members before they close the
 * dialog; cancelling stores nothing, so the reset values come back. The caller therefore has to
 * look at the return value before it reads the account.
 */
#include "FExtOrdDTAToEZAG.h"

#include "AppError.h"
#include "JetRecordset.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "clsRegistry.h"
#include "modGlobal.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using modResourceString::GetResText;

FExtOrdDTAToEZAG::FExtOrdDTAToEZAG(clsDatabase& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("FExtOrdDTAToEZAG"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    m_lblFilename = new QLabel(this);
    lbltxtFileName = new QLabel(this);
    lbltxtFileName->setObjectName(QStringLiteral("lbltxtFileName"));
    lbltxtFileName->setFrameShape(QFrame::StyledPanel);
    lbltxtFileName->setMinimumWidth(360);
    m_lblPostAccountNr = new QLabel(this);
    cbosPostAccountNr = new QComboBox(this);
    cbosPostAccountNr->setObjectName(QStringLiteral("cbosPostAccountNr"));
    cbosPostAccountNr->setEditable(true);
    // Enter in the box does not add the typed text to the list, so the list holds just what
    // FillPostAccounts() read.
    cbosPostAccountNr->setInsertPolicy(QComboBox::NoInsert);
    cbosPostAccountNr->setMinimumWidth(160);
    cmdNotConvert = new QPushButton(this);
    cmdNotConvert->setObjectName(QStringLiteral("cmdNotConvert"));
    // Without auto-default a focused button does not become the default one: Enter still presses
    // cmdConvert wherever the focus is.
    cmdNotConvert->setAutoDefault(false);
    cmdConvert = new QPushButton(this);
    cmdConvert->setObjectName(QStringLiteral("cmdConvert"));
    cmdConvert->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_lblFilename, 0, 0);
    grid->addWidget(lbltxtFileName, 0, 1, 1, 2);
    grid->addWidget(m_lblPostAccountNr, 1, 0);
    grid->addWidget(cbosPostAccountNr, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdNotConvert);
    buttons->addWidget(cmdConvert);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 2, 0, 1, 3);

    connect(cmdConvert, &QPushButton::clicked, this, [this] { cmdConvert_Click(); });
    connect(cmdNotConvert, &QPushButton::clicked, this, [this] { cmdNotConvert_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FExtOrdDTAToEZAG::LoadCaptions() {
    setWindowTitle(GetResText(105));
    m_lblFilename->setText(GetResText(106));
    m_lblPostAccountNr->setText(GetResText(107));
    cmdNotConvert->setText(GetResText(104));
    cmdConvert->setText(GetResText(103));
    cmdCancel->setText(GetResText(11));
}

void FExtOrdDTAToEZAG::FillPostAccounts() {
    // Execute() can run again on the same dialog; without this the accounts would be listed twice.
    cbosPostAccountNr->clear();
    // The current client's postal debit accounts: another client's are not offered.
    std::shared_ptr<JetRecordset> rs;
    if (!m_db.OpenRecordset(rs,
                            QStringLiteral("SELECT DEB_AccountNr FROM Debitors WHERE "
                                           "ISNULL(DEB_BankId) AND DEB_ClientId=") +
                                QString::number(modGlobal::CurrentClientId()) +
                                QStringLiteral(" ORDER BY DEB_Id"),
                            4))
        throw AppError(int(m_db.LastError()), m_db.LastErrorDescription());
    for (; !rs->IsEOF(); rs->MoveNext())
        cbosPostAccountNr->addItem(rs->Value(0).toString());
    rs->Close();
}

bool FExtOrdDTAToEZAG::Execute(const QString& vstrFilename, QString& rstrPostAccountNr) {
    m_answer = false;
    m_account.clear();
    FillPostAccounts();
    QString saved;
    clsRegistry registry;
    // A key that cannot be opened and a value that cannot be read are handled alike: neither is an
    // error, there is just no account to preselect.
    if (!registry.Initialize(HKEY_CURRENT_USER,
                             modRegistryApp::GetRegistryRoot() + QStringLiteral("Options")) ||
        !registry.GetString(QStringLiteral("PostAccountNr"), saved))
        saved.clear();
    // The saved account is offered when it is listed; else nothing is chosen.
    const int row = saved.isEmpty() ? -1 : cbosPostAccountNr->findText(saved, Qt::MatchExactly);
    if (row >= 0) {
        cbosPostAccountNr->setCurrentIndex(row);
    } else {
        // The index goes to the first account, but the visible text is then emptied. In an
        // editable box currentText() gives the edit text, so cmdConvert_Click() sees an empty
        // account until the user chooses or types one. An empty list has no row 0, hence -1.
        cbosPostAccountNr->setCurrentIndex(cbosPostAccountNr->count() ? 0 : -1);
        cbosPostAccountNr->setEditText(QString());
    }
    LoadCaptions();
    lbltxtFileName->setText(vstrFilename);
    exec();
    rstrPostAccountNr = m_account;
    return m_answer;
}

void FExtOrdDTAToEZAG::cmdConvert_Click() {
    const QString account = cbosPostAccountNr->currentText();
    if (account.isEmpty()) {
        MQLGlobal::ShowMessage(GetResText(1070), GetResText(MsgSelectAccount),
                               MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        cbosPostAccountNr->setFocus();
        return;
    }
    m_answer = true;
    m_account = account;
    accept();
}

void FExtOrdDTAToEZAG::cmdNotConvert_Click() {
    m_answer = true;
    // The account must be empty here, since that is how the caller tells this answer from a
    // conversion; both return True.
    m_account.clear();
    accept();
}
