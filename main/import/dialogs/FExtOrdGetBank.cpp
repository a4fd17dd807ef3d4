/*
 * Lets the user replace a bank that could not be matched, and returns the replacement through the
 * same question object that brought the file's data. Execute() shows the file's texts, starts with
 * an empty clearing box and blocks in exec(). Each change of that box looks the number up; a hit
 * there or a pick in the bank list goes through takeBank(), which fills and locks the bank boxes,
 * and a miss puts the file's texts back. cmdOk_Click() checks the boxes and copies them to the
 * result members, which Execute() writes back after the dialog has closed.
 */
#include "FExtOrdGetBank.h"

#include "AppError.h"
#include "BoxGuard.h"
#include "JetRecordset.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "frmBankList.h"
#include "modCheck.h"
#include "modCheckZipCity.h"
#include "modGlobalHelpers.h"
#include "modResourceString.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using modResourceString::GetResText;

namespace {

constexpr int16_t MsgError = 1070;
// The frame of the beneficiary; its caption is the program's own text.
constexpr int16_t TextBeneficiary = 21740;

QLabel* boxed(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(220);
    return label;
}

} // namespace

FExtOrdGetBank::FExtOrdGetBank(clsDatabase& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("FExtOrdGetBank"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    // The file's bank.
    m_frame1 = new QGroupBox(this);
    auto* f1 = new QFormLayout(m_frame1);
    lblText1 = new QLabel(m_frame1);
    lblText1->setWordWrap(true);
    f1->addRow(lblText1);
    lblBNK_ClearingNr1 = new QLabel(m_frame1);
    lbltxtBNK_OrgClearingNr = boxed(m_frame1, "lbltxtBNK_OrgClearingNr");
    f1->addRow(lblBNK_ClearingNr1, lbltxtBNK_OrgClearingNr);
    lbltxtBNK_OrgName = boxed(m_frame1, "lbltxtBNK_OrgName");
    lbltxtBNK_OrgAddress1 = boxed(m_frame1, "lbltxtBNK_OrgAddress1");
    lbltxtBNK_OrgAddress2 = boxed(m_frame1, "lbltxtBNK_OrgAddress2");
    lbltxtBNK_OrgLocation = boxed(m_frame1, "lbltxtBNK_OrgLocation");
    // Three sets of the same captions: index 0 is for the file's bank, 1 for the bank the user
    // names, 2 for the beneficiary. They are made with the dialog as parent, and each form layout
    // moves its own set into its group box when the row is added.
    for (int i = 0; i < 3; ++i) {
        m_lblName[i] = new QLabel(this);
        m_lblAddress[i] = new QLabel(this);
        m_lblLocation[i] = new QLabel(this);
    }
    f1->addRow(m_lblName[0], lbltxtBNK_OrgName);
    f1->addRow(m_lblAddress[0], lbltxtBNK_OrgAddress1);
    f1->addRow(QString(), lbltxtBNK_OrgAddress2);
    f1->addRow(m_lblLocation[0], lbltxtBNK_OrgLocation);

    // The bank the user names.
    m_frame2 = new QGroupBox(this);
    auto* f2 = new QFormLayout(m_frame2);
    lblText2 = new QLabel(m_frame2);
    lblText2->setWordWrap(true);
    f2->addRow(lblText2);
    m_lblClearing2 = new QLabel(m_frame2);
    txtBNK_ClearingNr = new QLineEdit(m_frame2);
    txtBNK_ClearingNr->setObjectName(QStringLiteral("txtBNK_ClearingNr"));
    // The same upper limit that cmdOk_Click() checks.
    txtBNK_ClearingNr->setMaxLength(5);
    cmdBankList = new QPushButton(m_frame2);
    cmdBankList->setObjectName(QStringLiteral("cmdBankList"));
    cmdBankList->setAutoDefault(false);
    auto* clearingRow = new QHBoxLayout;
    clearingRow->addWidget(txtBNK_ClearingNr);
    clearingRow->addWidget(cmdBankList);
    f2->addRow(m_lblClearing2, clearingRow);
    // The four bank boxes share one container, so EnableBankAddress() can lock them together while
    // the clearing box outside it stays usable.
    picBankAddress = new QWidget(m_frame2);
    picBankAddress->setObjectName(QStringLiteral("picBankAddress"));
    auto* fa = new QFormLayout(picBankAddress);
    fa->setContentsMargins(0, 0, 0, 0);
    const auto box = [this](const char* name) {
        auto* edit = new QLineEdit(picBankAddress);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(35);
        edit->setMinimumWidth(220);
        // Sends the box's focus and key events through eventFilter(), which selects the text on
        // entry and completes the location.
        edit->installEventFilter(this);
        return edit;
    };
    txtBNK_Name = box("txtBNK_Name");
    txtBNK_Address1 = box("txtBNK_Address1");
    txtBNK_Address2 = box("txtBNK_Address2");
    txtBNK_Location = box("txtBNK_Location");
    txtBNK_ClearingNr->installEventFilter(this);
    fa->addRow(m_lblName[1], txtBNK_Name);
    fa->addRow(m_lblAddress[1], txtBNK_Address1);
    fa->addRow(QString(), txtBNK_Address2);
    fa->addRow(m_lblLocation[1], txtBNK_Location);
    f2->addRow(picBankAddress);

    // The beneficiary.
    m_fraCreditor = new QGroupBox(this);
    m_fraCreditor->setObjectName(QStringLiteral("fraCreditor"));
    auto* fc = new QFormLayout(m_fraCreditor);
    m_lblAccount = new QLabel(m_fraCreditor);
    lbltxtCRE_BankAccountNr = boxed(m_fraCreditor, "lbltxtCRE_BankAccountNr");
    lbltxtCRE_Name = boxed(m_fraCreditor, "lbltxtCRE_Name");
    lbltxtCRE_Address1 = boxed(m_fraCreditor, "lbltxtCRE_Address1");
    lbltxtCRE_Address2 = boxed(m_fraCreditor, "lbltxtCRE_Address2");
    lbltxtCRE_Location = boxed(m_fraCreditor, "lbltxtCRE_Location");
    fc->addRow(m_lblAccount, lbltxtCRE_BankAccountNr);
    fc->addRow(m_lblName[2], lbltxtCRE_Name);
    fc->addRow(m_lblAddress[2], lbltxtCRE_Address1);
    fc->addRow(QString(), lbltxtCRE_Address2);
    fc->addRow(m_lblLocation[2], lbltxtCRE_Location);

    cmdOk = new QPushButton(this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_frame1, 0, 0);
    grid->addWidget(m_frame2, 0, 1);
    grid->addWidget(m_fraCreditor, 1, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* right = new QVBoxLayout;
    right->addStretch();
    right->addLayout(buttons);
    grid->addLayout(right, 1, 1);

    // The bank typed here becomes a row that order files and other payments use.
    BoxGuard::Guard(this);

    // textChanged comes for text set by the program as well as for typing, which is why takeBank()
    // blocks the signal when it writes the number itself.
    connect(txtBNK_ClearingNr, &QLineEdit::textChanged, this,
            [this] { txtBNK_ClearingNr_Change(); });
    connect(cmdBankList, &QPushButton::clicked, this, [this] { cmdBankList_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// Defined here, where frmBankList is a complete type: the header only declares it, and the
// unique_ptr needs the full class to delete it.
FExtOrdGetBank::~FExtOrdGetBank() = default;

// The file names its bank by SWIFT code or by clearing number. The caption and the explaining text
// on the file's side follow whichever it was, by the same test Execute() uses to choose the value
// shown beside them.
void FExtOrdGetBank::LoadCaptions(const QString& vstrSWIFT) {
    setWindowTitle(GetResText(169));
    cmdOk->setText(GetResText(15));
    cmdCancel->setText(GetResText(11));
    cmdBankList->setText(GetResText(168));
    lblText2->setText(GetResText(179));
    m_lblClearing2->setText(GetResText(173));
    const bool swift = !vstrSWIFT.isEmpty();
    lblBNK_ClearingNr1->setText(GetResText(swift ? 174 : 173));
    lblText1->setText(GetResText(swift ? 178 : 177));
    for (int i = 0; i < 3; ++i) {
        m_lblName[i]->setText(GetResText(176));
        m_lblAddress[i]->setText(GetResText(172));
        m_lblLocation[i]->setText(GetResText(175));
    }
    m_lblAccount->setText(GetResText(171));
    m_fraCreditor->setTitle(GetResText(TextBeneficiary));
}

// The labels with the file's bank must be filled before txtBNK_ClearingNr_Change() runs, because
// that method copies its fallback texts from them. After exec() the members are written back
// whether the user accepted or not, so the caller must keep its own copy of the file's bank texts
// if it needs them after a cancel.
bool FExtOrdGetBank::Execute(ImportResolver::BankQuestion& q) {
    mblnOK = false;
    mblnValidating = false;
    LoadCaptions(q.swift);
    lbltxtBNK_OrgName->setText(q.name);
    lbltxtBNK_OrgAddress1->setText(q.address1);
    lbltxtBNK_OrgAddress2->setText(q.address2);
    lbltxtBNK_OrgLocation->setText(q.location);
    lbltxtBNK_OrgClearingNr->setText(q.swift.isEmpty() ? q.clearingNr : q.swift);
    lbltxtCRE_BankAccountNr->setText(q.creditorBankAccountNr);
    lbltxtCRE_Name->setText(q.creditorName);
    lbltxtCRE_Address1->setText(q.creditorAddress1);
    lbltxtCRE_Address2->setText(q.creditorAddress2);
    lbltxtCRE_Location->setText(q.creditorLocation);
    // Both start with what the file gave, so without any match they go back unchanged on a cancel.
    mstrSWIFT = q.swift;
    mstrClearingNr = q.clearingNr;
    mstrBNKName.clear();
    mstrBNKAddress1.clear();
    mstrBNKAddress2.clear();
    mstrBNKLocation.clear();
    // The picker lives only as long as this call. It is unloaded and released after exec(), and
    // cmdBankList_Click() tests for it before use.
    m_bankList = std::make_unique<frmBankList>(this);
    // The user types the right number: the box starts empty and shows the file's bank.
    txtBNK_ClearingNr->clear();
    // Called directly because clear() sends no signal when the box is already empty, as on the
    // first run; the bank boxes would then stay blank instead of showing the file's bank.
    txtBNK_ClearingNr_Change();
    txtBNK_ClearingNr->setFocus();
    exec();
    q.swift = mstrSWIFT;
    q.clearingNr = mstrClearingNr;
    q.name = mstrBNKName;
    q.address1 = mstrBNKAddress1;
    q.address2 = mstrBNKAddress2;
    q.location = mstrBNKLocation;
    m_bankList->Unload();
    m_bankList.reset();
    return mblnOK;
}

// Besides enabling the boxes, this gives them the dialog's button colour as background while they
// are locked, so they look read-only.
void FExtOrdGetBank::EnableBankAddress(bool vblnEnabled) {
    picBankAddress->setEnabled(vblnEnabled);
    for (QLineEdit* edit : {txtBNK_Name, txtBNK_Address1, txtBNK_Address2, txtBNK_Location}) {
        QPalette p = edit->palette();
        p.setColor(QPalette::Base,
                   palette().color(vblnEnabled ? QPalette::Base : QPalette::Button));
        edit->setPalette(p);
    }
}

bool FExtOrdGetBank::BankAddressEnabled() const {
    return picBankAddress->isEnabled();
}

// Shared by the typed number and the bank list. The recordset must stand on a row; it is neither
// moved nor closed here, that is left to the caller. The number and SWIFT code are stored at once,
// before any OK, and so reach the caller even after a cancel.
void FExtOrdGetBank::takeBank(const std::shared_ptr<JetRecordset>& bank) {
    mstrClearingNr = bank->Value(QStringLiteral("BNK_ClearingNr")).toString();
    const QString swift = bank->Value(QStringLiteral("BNK_SWIFT")).toString();
    // A bank without a SWIFT code leaves the earlier one in place, at first the file's.
    if (!swift.isEmpty())
        mstrSWIFT = swift;
    if (txtBNK_ClearingNr->text() != mstrClearingNr) {
        // Without the blocker, setText() would start txtBNK_ClearingNr_Change() and look the
        // number up again. If two banks share a number, that lookup takes the one with the lower
        // BNK_Id, and a different bank picked in the list would be overwritten.
        const QSignalBlocker block(txtBNK_ClearingNr);
        txtBNK_ClearingNr->setText(mstrClearingNr);
    }
    txtBNK_Name->setText(bank->Value(QStringLiteral("BNK_Name")).toString());
    txtBNK_Address1->setText(bank->Value(QStringLiteral("BNK_Address1")).toString());
    txtBNK_Address2->setText(bank->Value(QStringLiteral("BNK_Address2")).toString());
    QString location;
    modCheck::ComposeZipCity(location, int16_t(bank->Value(QStringLiteral("BNK_ZIP")).toLong()),
                             bank->Value(QStringLiteral("BNK_City")).toString());
    txtBNK_Location->setText(location);
    EnableBankAddress(false);
}

// Runs at every keystroke: typing 230 looks up 2, then 23, then 230. An empty box skips the query
// and is treated as a miss. When several banks have the number, the first by BNK_Id is taken.
void FExtOrdGetBank::txtBNK_ClearingNr_Change() {
    const QString typed = txtBNK_ClearingNr->text();
    std::shared_ptr<JetRecordset> bank;
    if (!typed.isEmpty()) {
        // The valid domestic banks, as the bank list offers them.
        if (!m_db.OpenRecordset(bank,
                                QStringLiteral("SELECT * FROM Banks WHERE BNK_ClearingNr=") +
                                    u'\'' + modCheck::QuoteSql(typed) +
                                    QStringLiteral("' AND NOT BNK_Foreign AND NOT BNK_Invalid "
                                                   "ORDER BY BNK_Id"),
                                4))
            throw AppError(int(m_db.LastError()), m_db.LastErrorDescription());
    }
    if (bank && !bank->IsEOF()) {
        takeBank(bank);
        bank->Close();
        return;
    }
    if (bank)
        bank->Close();
    txtBNK_Name->setText(lbltxtBNK_OrgName->text());
    txtBNK_Address1->setText(lbltxtBNK_OrgAddress1->text());
    txtBNK_Address2->setText(lbltxtBNK_OrgAddress2->text());
    txtBNK_Location->setText(lbltxtBNK_OrgLocation->text());
    // On a miss the boxes open only when the file left the bank's name or location blank. A file
    // with a name but no location lets the user edit all four boxes; with both present they stay
    // locked on the file's texts.
    EnableBankAddress(txtBNK_Name->text().trimmed().isEmpty() ||
                      txtBNK_Location->text().trimmed().isEmpty());
}

void FExtOrdGetBank::cmdBankList_Click() {
    // Only a result of 1 takes over the bank the list stands on; after any other result the boxes
    // keep what they had.
    if (m_bankList && m_bankList->Execute(txtBNK_ClearingNr->text().trimmed()) == 1) {
        const std::shared_ptr<JetRecordset> bank = m_bankList->BanksRecordset();
        if (bank && !bank->IsEOF() && !bank->IsBOF())
            takeBank(bank);
    }
    txtBNK_ClearingNr->setFocus();
}

void FExtOrdGetBank::completeLocation() {
    // If validating makes the location box lose the focus, eventFilter() calls this method again;
    // the flag ends that nested call at once.
    if (mblnValidating)
        return;
    mblnValidating = true;
    modCheck::ValidateZipCity(m_db, txtBNK_Location);
    mblnValidating = false;
}

// The checks run in a fixed order, and the first that fails shows its message, puts the focus on
// its box and leaves the dialog open. The number is checked for length only, not looked up again,
// so an unknown bank can be accepted with the texts in the boxes.
void FExtOrdGetBank::cmdOk_Click() {
    const auto refuse = [this](int16_t message, QLineEdit* focus) {
        MQLGlobal::ShowMessage(GetResText(MsgError), GetResText(message), MQLGlobal::vbCritical,
                               MQLGlobal::vbOKOnly);
        focus->setFocus();
    };
    if (!BoxGuard::WindowPasses(this))
        return;
    const qsizetype length = txtBNK_ClearingNr->text().size();
    // Counts the characters as typed: 23 is refused, 230 and 23000 pass.
    if (length < 3 || length > 5) {
        refuse(MsgClearingNr, txtBNK_ClearingNr);
        return;
    }
    if (txtBNK_Name->text().trimmed().isEmpty()) {
        refuse(MsgBankName, txtBNK_Name);
        return;
    }
    // Enter presses the default button without moving the focus, so the location may not have been
    // completed by leaving its box. It has to be done before the completeness check below.
    completeLocation();
    if (!modCheck::IsZipCityComplete(txtBNK_Location->text(), modCheck::ZipCityModeCity)) {
        refuse(MsgBankLocation, txtBNK_Location);
        return;
    }
    // Reached only after every check has passed. These bank texts are stored nowhere else, which
    // is why they come back empty after a cancel.
    mblnOK = true;
    mstrClearingNr = txtBNK_ClearingNr->text();
    mstrBNKName = txtBNK_Name->text();
    mstrBNKAddress1 = txtBNK_Address1->text();
    mstrBNKAddress2 = txtBNK_Address2->text();
    mstrBNKLocation = txtBNK_Location->text();
    accept();
}

void FExtOrdGetBank::cmdCancel_Click() {
    reject();
}

void FExtOrdGetBank::closeEvent(QCloseEvent* event) {
    // The close box cancels.
    QDialog::closeEvent(event);
}

// Nothing is swallowed here: the box still gets each event unless the base class filters it.
bool FExtOrdGetBank::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // The selection waits for the next turn of the event loop, since the handling of the focus
        // event and of a mouse click that caused it would otherwise undo it. With the box as
        // context, the call is dropped if the box is destroyed first.
        if (edit && BoxGuard::SelectsOnEntry(static_cast<QFocusEvent*>(event)))
            QTimer::singleShot(0, edit, [edit] { modGlobal::SelectAllText(edit); });
    } else if (watched == txtBNK_Location) {
        // Acting on the release means the space is already in the text when it is completed.
        // Leaving the box counts only while the dialog is visible, so the focus loss of a closing
        // dialog starts no validation.
        if (event->type() == QEvent::KeyRelease &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
            completeLocation();
        else if (event->type() == QEvent::FocusOut && isVisible())
            completeLocation();
    }
    return QDialog::eventFilter(watched, event);
}
