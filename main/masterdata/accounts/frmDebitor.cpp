/*
 * Shows one debit account for entry, change or viewing and hands the confirmed boxes to
 * DebitorSave. Execute calls Load, which opens the domestic banks, fills the lists and sets the
 * window up for its mode; LoadAccount then fills the boxes of an existing account. While the user
 * types, eventFilter checks keys, places and numbers, and m_clearingChanged records that the
 * clearing number still needs its bank looked up. Confirm validates everything again, saves, and
 * moves the caller's recordset to the saved account. m_saving and m_locationBusy keep the focus
 * checks from running in the middle of another check or of the save.
 */
#include "frmDebitor.h"

#include "BoxGuard.h"
#include "DebitorSave.h"
#include "FContract.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "LineEditKeyFilter.h"
#include "MDateFunctions.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "frmBankList.h"
#include "frmDebitorUsers.h"
#include "modCheck.h"
#include "modCheckZipCity.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modGlobalSession.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int16_t MsgBadParticipantNr = 22171;

QString debitorRes(int16_t number) {
    return modResourceString::GetResText(number);
}

// The static inside the function is created at the first call, so it is ready even when another
// file sets the opener during start-up. Until then it is empty, and AskFollowUp leaves out its
// question.
frmDebitor::BankConfigurationOpener& bankConfigurationOpener() {
    static frmDebitor::BankConfigurationOpener opener;
    return opener;
}

// A column that the recordset lacks, a Null and an empty value all come back as an empty string,
// so callers can fill a box without testing first.
QString fieldText(JetRecordset& rs, const QString& field) {
    if (rs.FieldIndex(field) < 0)
        return QString();
    const Variant v = rs.Value(field);
    return v.isNull() || v.isEmpty() ? QString() : v.toString();
}

// Makes a missing column look like Null, so callers need only one test.
Variant fieldValue(JetRecordset& rs, const QString& field) {
    return rs.FieldIndex(field) < 0 ? Variant(Variant::Null) : rs.Value(field);
}

// The currency description column for the user's language.
QString descriptionColumn() {
    // A setting other than 9, 12 or 16 ends at the D column, so the query in LoadCurrencies always
    // gets a column name.
    switch (modRegistryApp::GetLanguageSetting(7)) {
    case 9:
        return QStringLiteral("CRY_Description_E");
    case 12:
        return QStringLiteral("CRY_Description_F");
    case 16:
        return QStringLiteral("CRY_Description_I");
    default:
        return QStringLiteral("CRY_Description_D");
    }
}

// The width of the column a debit account is stored in (DEB_AccountNr).
constexpr int kDebitAccountLength = 24;

QLineEdit* addBox(QWidget* parent, const char* name, int maxLength) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    return box;
}

} // namespace

// The opener is shared by all windows of this class. A later call replaces it, and an empty
// function takes the question out of AskFollowUp again.
void frmDebitor::SetBankConfigurationOpener(BankConfigurationOpener opener) {
    bankConfigurationOpener() = std::move(opener);
}

frmDebitor::frmDebitor(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDebitor"));
    BoxGuard::Guard(this);
    setProperty("HelpContextID", 20700);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    build();
}

// Closes only the banks recordset that Load opened; m_accounts is shared with the caller and stays
// open. JetError is swallowed because an exception leaving a destructor would end the program.
frmDebitor::~frmDebitor() {
    if (m_bankList)
        m_bankList->Unload();
    if (m_banks) {
        try {
            m_banks->Close();
        } catch (const JetError&) {
        }
    }
}

// Creates every widget once, still without texts or data. The object names are working keys: Box,
// Button, LoadCaptions and eventFilter find or compare widgets by them, so a renamed string has to
// change there as well.
void frmDebitor::build() {
    auto* root = new QVBoxLayout(this);

    m_fraAccountType = new QGroupBox(this);
    m_fraAccountType->setObjectName(QStringLiteral("fraAccountType"));
    auto* typeLayout = new QHBoxLayout(m_fraAccountType);
    m_optBank = new QRadioButton(m_fraAccountType);
    m_optBank->setObjectName(QStringLiteral("optAccountType1"));
    m_optPost = new QRadioButton(m_fraAccountType);
    m_optPost->setObjectName(QStringLiteral("optAccountType2"));
    // Checked before the toggled signal is connected further down, so building the window does not
    // trigger SwitchFrames.
    m_optBank->setChecked(true);
    typeLayout->addWidget(m_optBank, 1);
    typeLayout->addWidget(m_optPost, 1);
    root->addWidget(m_fraAccountType);

    auto label = [this](QWidget* parent, const char* name) {
        auto* l = new QLabel(parent);
        l->setObjectName(QString::fromLatin1(name));
        m_labels << l;
        return l;
    };

    // Bank or contract type on the left, the holder on the right.
    auto* middle = new QHBoxLayout;
    m_fraBank = new QGroupBox(this);
    m_fraBank->setObjectName(QStringLiteral("fraBank"));
    auto* bank = new QGridLayout(m_fraBank);
    bank->addWidget(label(m_fraBank, "lblBNK_ClearingNr"), 0, 0);
    auto* clearing = addBox(m_fraBank, "txtBNK_ClearingNr", 35);
    bank->addWidget(clearing, 0, 1);
    m_cmdBankList = new QPushButton(m_fraBank);
    m_cmdBankList->setObjectName(QStringLiteral("cmdDebBankList"));
    m_cmdBankList->setAutoDefault(false);
    bank->addWidget(m_cmdBankList, 0, 2);
    bank->addWidget(label(m_fraBank, "lblBNK_Name"), 1, 0);
    bank->addWidget(addBox(m_fraBank, "txtBNK_Name", 50), 1, 1, 1, 2);
    bank->addWidget(label(m_fraBank, "lblBNK_Address"), 2, 0);
    bank->addWidget(addBox(m_fraBank, "txtBNK_Address1", 50), 2, 1, 1, 2);
    bank->addWidget(addBox(m_fraBank, "txtBNK_Address2", 50), 3, 1, 1, 2);
    bank->addWidget(label(m_fraBank, "lblBNK_Location"), 4, 0);
    bank->addWidget(addBox(m_fraBank, "txtBNK_Location", 50), 4, 1, 1, 2);
    bank->setColumnStretch(1, 1);
    middle->addWidget(m_fraBank, 1);

    // Shares its place in the row with fraBank. Both are in the layout, and SwitchFrames shows one
    // of them at a time.
    m_fraPost = new QGroupBox(this);
    m_fraPost->setObjectName(QStringLiteral("fraPost"));
    auto* post = new QVBoxLayout(m_fraPost);
    m_lblExplanation = label(m_fraPost, "lblExplanation");
    m_lblExplanation->setWordWrap(true);
    post->addWidget(m_lblExplanation);
    // These two options exclude each other because they have the same parent; the account kind
    // options form a separate group in fraAccountType.
    m_optPrivate = new QRadioButton(m_fraPost);
    m_optPrivate->setObjectName(QStringLiteral("optContractType0"));
    m_optBusiness = new QRadioButton(m_fraPost);
    m_optBusiness->setObjectName(QStringLiteral("optContractType1"));
    m_optPrivate->setChecked(true);
    post->addWidget(m_optPrivate);
    post->addWidget(m_optBusiness);
    post->addStretch();
    middle->addWidget(m_fraPost, 1);

    m_fraDebitor = new QGroupBox(this);
    m_fraDebitor->setObjectName(QStringLiteral("fraDebitor"));
    auto* holder = new QGridLayout(m_fraDebitor);
    holder->addWidget(label(m_fraDebitor, "lblDEB_Name"), 0, 0);
    holder->addWidget(addBox(m_fraDebitor, "txtDEB_Name", 20), 0, 1);
    holder->addWidget(label(m_fraDebitor, "lblDEB_Address"), 1, 0);
    holder->addWidget(addBox(m_fraDebitor, "txtDEB_Address1", 20), 1, 1);
    holder->addWidget(addBox(m_fraDebitor, "txtDEB_Address2", 20), 2, 1);
    holder->addWidget(label(m_fraDebitor, "lblDEB_Location"), 3, 0);
    holder->addWidget(addBox(m_fraDebitor, "txtDEB_Location", 20), 3, 1);
    holder->setRowStretch(4, 1);
    holder->setColumnStretch(1, 1);
    middle->addWidget(m_fraDebitor, 1);
    root->addLayout(middle);

    // The account on the left; balance and buttons on the right.
    auto* lower = new QHBoxLayout;
    m_fraAccount = new QGroupBox(this);
    m_fraAccount->setObjectName(QStringLiteral("fraAccount"));
    auto* account = new QGridLayout(m_fraAccount);
    m_lblContract = new QLabel(m_fraAccount);
    m_lblContract->setObjectName(QStringLiteral("lblContract"));
    m_lblContract->hide();
    account->addWidget(m_lblContract, 0, 0, 1, 3);
    account->addWidget(label(m_fraAccount, "lblDEB_AccountNr"), 1, 0);
    // An IBAN of the column's 24 characters, typed in groups of four, fits whole.
    account->addWidget(
        addBox(m_fraAccount, "txtDEB_AccountNr", modCheck::AccountBoxLength(kDebitAccountLength)),
        1, 1, 1, 2);
    account->addWidget(label(m_fraAccount, "lblCurrency"), 2, 0);
    m_currency = new QComboBox(m_fraAccount);
    m_currency->setObjectName(QStringLiteral("cbosCurrency"));
    account->addWidget(m_currency, 2, 1);
    m_currencyDescription = addBox(m_fraAccount, "txtCurrencyDescription", 50);
    // Filled only by ShowCurrencyDescription. Without a focus policy the Tab key passes over it.
    m_currencyDescription->setReadOnly(true);
    m_currencyDescription->setFocusPolicy(Qt::NoFocus);
    account->addWidget(m_currencyDescription, 2, 2);
    account->addWidget(label(m_fraAccount, "lblDEB_Description1"), 3, 0);
    account->addWidget(addBox(m_fraAccount, "txtDEB_Description1", 30), 3, 1, 1, 2);
    account->addWidget(label(m_fraAccount, "lblDEB_ESRNr"), 4, 0);
    account->addWidget(addBox(m_fraAccount, "txtDEB_ESRNr", 11), 4, 1, 1, 2);
    account->setColumnStretch(2, 1);
    // Room for a whole account number and a currency's name.
    const QFontMetrics metrics(font());
    Box("txtDEB_AccountNr")->setMinimumWidth(metrics.horizontalAdvance(QString(24, u'0')) + 12);
    m_currencyDescription->setMinimumWidth(
        metrics.horizontalAdvance(QStringLiteral("Schweizer Franken ")));
    lower->addWidget(m_fraAccount, 1);

    auto* right = new QVBoxLayout;
    m_fraSaldo = new QGroupBox(this);
    m_fraSaldo->setObjectName(QStringLiteral("fraSaldo"));
    auto* saldo = new QGridLayout(m_fraSaldo);
    saldo->addWidget(label(m_fraSaldo, "lblSaldo"), 0, 0);
    saldo->addWidget(addBox(m_fraSaldo, "txtSaldo", 11), 0, 1);
    saldo->addWidget(label(m_fraSaldo, "lblSaldoDate"), 1, 0);
    saldo->addWidget(addBox(m_fraSaldo, "txtSaldoDate", 11), 1, 1);
    for (const char* name : {"txtSaldo", "txtSaldoDate"}) {
        QLineEdit* box = Box(name);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
        box->setAlignment(Qt::AlignRight);
    }
    right->addWidget(m_fraSaldo);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    m_cmdAccess = new QPushButton(this);
    m_cmdAccess->setObjectName(QStringLiteral("cmdAccess"));
    m_cmdAccess->setAutoDefault(false);
    m_cmdAccess->hide();
    m_cmdOK = new QPushButton(this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setAutoDefault(false);
    buttons->addWidget(m_cmdAccess);
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    right->addLayout(buttons);
    lower->addLayout(right, 1);
    root->addLayout(lower);

    // Currency list: code and description, the code shown.
    auto* view = new QTableView(m_currency);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    // LoadCurrencies casts this view back to QTableView, so a different view class here needs a
    // change there.
    m_currency->setView(view);

    // One connection serves both options: they exclude each other, so the bank option toggles
    // whichever of the two is clicked.
    connect(m_optBank, &QRadioButton::toggled, this, [this] { SwitchFrames(); });
    connect(m_cmdBankList, &QPushButton::clicked, this, [this] { ShowBankList(); });
    connect(m_cmdAccess, &QPushButton::clicked, this, [this] { ShowAccess(); });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        m_result = 2;
        done(2);
    });
    connect(m_currency, qOverload<int>(&QComboBox::activated), this,
            [this] { ShowCurrencyDescription(); });
    // Runs for typed, pasted and programmed changes alike, which is why code that fills the box
    // resets or restores m_clearingChanged afterwards. A pasted "12a" is not a number and empties
    // the box; clear then calls this handler again with an empty text, and that inner call sets
    // the flag. A number too large for 64 bits is treated like a letter.
    connect(Box("txtBNK_ClearingNr"), &QLineEdit::textChanged, this, [this](const QString& t) {
        bool numeric = false;
        t.trimmed().toLongLong(&numeric);
        if (!t.trimmed().isEmpty() && !numeric) {
            Box("txtBNK_ClearingNr")->clear(); // a pasted letter empties the box
            return;
        }
        m_clearingChanged = true;
    });

    LineEditKeyFilter::attach(Box("txtDEB_ESRNr"), LineEditKeyFilter::Kind::DigitDash);
    // Reaches only the boxes that exist at this point; one created later would have to get the
    // filter itself.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->installEventFilter(this);
    // Must follow setView, otherwise the filter would watch the list view that the combo box had
    // before.
    m_currency->view()->installEventFilter(this);
}

// Gives null for an unknown name, and the callers use the result untested, so each name must match
// one given in build.
QLineEdit* frmDebitor::Box(const char* name) const {
    return findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Any k other than 2 gives the bank option, in step with kind, which returns 1 or 2.
QRadioButton* frmDebitor::KindOption(int k) const {
    return k == 2 ? m_optPost : m_optBank;
}

QRadioButton* frmDebitor::ContractOption(int index) const {
    return index == 1 ? m_optBusiness : m_optPrivate;
}

QPushButton* frmDebitor::Button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

int frmDebitor::kind() const {
    return m_optBank->isChecked() ? 1 : 2;
}

// Sets the texts that all modes share. Load calls it before its mode switch, because the switch
// replaces the window title and, when viewing, the text of Cancel.
void frmDebitor::LoadCaptions() {
    setWindowTitle(debitorRes(359));
    m_fraAccountType->setTitle(debitorRes(361));
    m_optBank->setText(debitorRes(382));
    m_optPost->setText(debitorRes(383));
    m_fraBank->setTitle(debitorRes(362));
    m_fraPost->setTitle(debitorRes(365));
    m_fraDebitor->setTitle(debitorRes(364));
    m_fraAccount->setTitle(debitorRes(360));
    m_fraSaldo->setTitle(debitorRes(366));
    m_cmdBankList->setText(debitorRes(358));
    m_lblExplanation->setText(debitorRes(381));
    m_optPrivate->setText(debitorRes(1432));
    m_optBusiness->setText(debitorRes(1431));
    const QList<QPair<const char*, int16_t>> captions{
        {"lblBNK_ClearingNr", 368},   {"lblBNK_Name", 370},      {"lblBNK_Address", 367},
        {"lblBNK_Location", 369},     {"lblDEB_Name", 378},      {"lblDEB_Address", 374},
        {"lblDEB_Location", 377},     {"lblDEB_AccountNr", 373}, {"lblCurrency", 372},
        {"lblDEB_Description1", 375}, {"lblDEB_ESRNr", 376},     {"lblSaldo", 379},
        {"lblSaldoDate", 380}};
    // The label is used without a test, so each name in the table must exist among the labels made
    // in build.
    for (const auto& [name, number] : captions)
        findChild<QLabel*>(QString::fromLatin1(name))->setText(debitorRes(number));
    m_cmdAccess->setText(debitorRes(356));
    m_cmdOK->setText(debitorRes(15));
    m_cmdCancel->setText(debitorRes(11));
}

// Builds a model with the code in column 0 and the description in column 1, where
// ShowCurrencyDescription reads it. If reading breaks off with a JetError, the currencies read so
// far remain on offer.
void frmDebitor::LoadCurrencies() {
    auto* model = new QStandardItemModel(0, 2, m_currency);
    clsDatabase* db = modGlobal::Database();
    std::shared_ptr<JetRecordset> rs;
    const QString description = descriptionColumn();
    if (db && db->OpenRecordset(rs,
                                QStringLiteral("SELECT CRY_Code, ") + description +
                                    QStringLiteral(" FROM Currencies ORDER BY CRY_Code;"),
                                4)) {
        try {
            for (; !rs->IsEOF(); rs->MoveNext())
                model->appendRow({new QStandardItem(fieldText(*rs, QStringLiteral("CRY_Code"))),
                                  new QStandardItem(fieldText(*rs, description))});
            rs->Close();
        } catch (const JetError&) {
        }
    }
    m_currency->setModel(model);
    m_currency->setModelColumn(0);
    auto* view = static_cast<QTableView*>(m_currency->view());
    // In whole pixels: the code column gets 35 + 8 = 43, the description column 133, and the popup
    // at least 35 + 133 + 30 = 198, so it can be wider than the combo box itself.
    view->setColumnWidth(0, 530 / 15 + 8);
    view->setColumnWidth(1, 2000 / 15);
    view->setMinimumWidth(530 / 15 + 2000 / 15 + 30);
}

// MatchFixedString ignores case, so "chf" finds "CHF". An empty code without a match leaves
// nothing selected. LoadCurrencies has to run first, because it replaces the model and with it any
// row added here.
void frmDebitor::SelectCurrency(const QString& code) {
    int index = m_currency->findText(code, Qt::MatchFixedString);
    if (index < 0 && !code.isEmpty()) {
        // A code the currencies table does not know is kept as stored.
        auto* model = static_cast<QStandardItemModel*>(m_currency->model());
        model->appendRow({new QStandardItem(code), new QStandardItem(QString())});
        index = model->rowCount() - 1;
    }
    m_currency->setCurrentIndex(index);
    // Called by hand because setCurrentIndex does not emit activated, the signal the description
    // is connected to.
    ShowCurrencyDescription();
}

void frmDebitor::ShowCurrencyDescription() {
    const int row = m_currency->currentIndex();
    m_currencyDescription->setText(row < 0 ? QString()
                                           : m_currency->model()->index(row, 1).data().toString());
}

// Prepares the window for mode 0 (new), 1 (modify) or viewing. The order matters: the currencies
// must be there before one is selected, the general texts before those of the mode, and the data
// before the final SwitchFrames and the measuring. vintDebitorType only presets the kind; any
// value other than 2 means a bank account.
void frmDebitor::Load(std::shared_ptr<JetRecordset> rdsDebitors, int vnDebMode,
                      bool vblnContractsActivated, int vintDebitorType) {
    m_accounts = std::move(rdsDebitors);
    m_mode = vnDebMode;
    m_contractsActivated = vblnContractsActivated;
    m_kindPreset = vintDebitorType == 2 ? 2 : 1;
    m_result = 2;

    clsDatabase* db = modGlobal::Database();
    std::shared_ptr<JetRecordset> banks;
    // Stays open as long as the window, since clearing numbers and bank ids are searched in it. If
    // it cannot be opened, m_banks stays null and the lookups find nothing.
    if (db && db->OpenRecordset(banks,
                                QStringLiteral("SELECT DISTINCTROW * FROM Banks WHERE "
                                               "(BNK_Foreign = False) ORDER BY BNK_Name ASC;"),
                                2))
        m_banks = banks;
    LoadCurrencies();
    LoadCaptions();
    // Access rights belong to a stored account and a user, so the button stays hidden for a new
    // account or a user id of 0.
    if (modGlobal::CurrentUserId() != 0 && m_mode != 0)
        m_cmdAccess->show();

    switch (m_mode) {
    case 0:
        setWindowTitle(debitorRes(262));
        SelectCurrency(QStringLiteral("CHF"));
        KindOption(m_kindPreset)->setChecked(true);
        break;
    case 1:
        setWindowTitle(debitorRes(261));
        // The kind of a stored account cannot be changed, so both options are locked before
        // LoadAccount checks the right one.
        m_optBank->setEnabled(false);
        m_optPost->setEnabled(false);
        LoadAccount();
        break;
    default:
        setWindowTitle(debitorRes(260));
        // Loads before locking, though setText works on read-only boxes too. Read-only is also
        // what makes eventFilter skip its key, place and number checks when viewing.
        LoadAccount();
        for (QLineEdit* box : findChildren<QLineEdit*>())
            box->setReadOnly(true);
        for (QWidget* w : std::initializer_list<QWidget*>{m_optBank, m_optPost, m_optPrivate,
                                                          m_optBusiness, m_currency, m_cmdBankList})
            w->setEnabled(false);
        // With OK hidden, Cancel takes over as default button, so Enter closes the window.
        m_cmdOK->hide();
        m_cmdOK->setDefault(false);
        m_cmdCancel->setDefault(true);
        m_cmdCancel->setText(debitorRes(12));
        break;
    }
    if (m_onlyBank) {
        m_kindPreset = 1;
        m_optPost->setEnabled(false);
        m_optBank->setChecked(true);
    }
    // The kind remembered from the last new account beats the caller's preset: with preset 2 and a
    // remembered 1 the window opens on the bank account. The enabled test keeps a remembered
    // postal account from overriding m_onlyBank.
    if (m_mode == 0) {
        const int16_t last = modGlobal::LastNewDebitorKind();
        if (last == 1 && m_optBank->isEnabled())
            m_optBank->setChecked(true);
        else if (last == 2 && m_optPost->isEnabled())
            m_optPost->setChecked(true);
    }
    SwitchFrames();
    // Filling the clearing box has set the flag through textChanged. Left set, merely passing
    // through the box would start a lookup and move the focus.
    m_clearingChanged = false;
    // Layouts ignore hidden frames, so SwitchFrames has to come before measuring. The window gets
    // at least 590 by 313 pixels (8850 / 15 and 5145 / 15 - 30).
    setFixedSize(sizeHint().expandedTo(QSize(8850 / 15, 5145 / 15 - 30)));
    MQLGlobal::CenterForm(this);
}

// Reads the row on which the caller's recordset stands and does not move it. Without a recordset
// the boxes stay empty and m_debitorId is not set.
void frmDebitor::LoadAccount() {
    if (!m_accounts)
        return;
    JetRecordset& rs = *m_accounts;
    m_debitorId = long(fieldValue(rs, QStringLiteral("DEB_Id")).toLong());
    const Variant contractId = fieldValue(rs, QStringLiteral("DEB_ContractId"));
    const Variant bankId = fieldValue(rs, QStringLiteral("DEB_BankId"));
    // A bank account has its bank. An account without a bank whose number is a postal account
    // number is a postal account, with a contract or not yet (a contract id of 0 means none);
    // saved, it gets the placeholder contract of the chosen type.
    const bool noContract = contractId.isNull() || contractId.toLong() == 0;
    QString postalNr = fieldText(rs, QStringLiteral("DEB_AccountNr")).trimmed();
    // A bank id decides at once. With a Null bank id, contract 7 means a postal account whatever
    // its number; with contract 0, a number that passes the postal check means a postal account
    // and any other number a bank account.
    const bool bank =
        !bankId.isNull() ||
        (noContract && !modCheck::CheckPostAccountNr(postalNr, modCheck::ModeGreenSlip));
    QString contractNr;
    if (bank) {
        m_optBank->setChecked(true);
    } else {
        m_optPost->setChecked(true);
        QString type;
        clsDatabase* db = modGlobal::Database();
        std::shared_ptr<JetRecordset> con;
        if (db && db->OpenRecordset(con,
                                    QStringLiteral("SELECT CON_ContractNr, CON_Type FROM "
                                                   "Contracts WHERE CON_Id=") +
                                        QString::number(contractId.toLong()) + u';',
                                    4)) {
            if (!con->IsEOF()) {
                contractNr = fieldText(*con, QStringLiteral("CON_ContractNr"));
                type = fieldText(*con, QStringLiteral("CON_Type"));
            }
            con->Close();
        }
        // Any type but PROFESSIONAL, including the empty one left when no contract row was found,
        // checks the private option.
        ContractOption(type == QLatin1String("PROFESSIONAL") ? 1 : 0)->setChecked(true);
        // A placeholder number was made up by the program and would mean nothing to the user;
        // cleared, it makes ShowContractLabel hide the label.
        if (DebitorSave::IsPlaceholderContractNr(contractNr))
            contractNr.clear();
    }
    // Needed for a bank account: its option was already checked in build, so setChecked changes
    // nothing and toggled is not emitted.
    SwitchFrames();
    ShowContractLabel(contractNr);

    Box("txtDEB_AccountNr")->setText(fieldText(rs, QStringLiteral("DEB_AccountNr")));
    SelectCurrency(fieldText(rs, QStringLiteral("DEB_CurrencyCode")));
    Box("txtDEB_Description1")->setText(fieldText(rs, QStringLiteral("DEB_Description1")));
    Box("txtDEB_Name")->setText(fieldText(rs, QStringLiteral("DEB_Name")));
    Box("txtDEB_Address1")->setText(fieldText(rs, QStringLiteral("DEB_Address1")));
    Box("txtDEB_Address2")->setText(fieldText(rs, QStringLiteral("DEB_Address2")));
    QString location;
    const Variant zip = fieldValue(rs, QStringLiteral("DEB_ZIP"));
    // A Null ZIP goes in as 0, because the function takes a number and has no Null.
    modCheck::ComposeZipCity(location, zip.isNull() ? 0 : int16_t(zip.toLong()),
                             fieldText(rs, QStringLiteral("DEB_City")));
    Box("txtDEB_Location")->setText(location);

    const Variant date = fieldValue(rs, QStringLiteral("DEB_SaldoDateTime"));
    bool ok = false;
    const QDateTime when = date.isNull() ? QDateTime() : date.toDate(&ok);
    // A date before the year 2000 counts as no balance: 31 December 1999 leaves both boxes empty,
    // 1 January 2000 fills them. For a Null date ok stays false, with the same effect.
    if (ok && when.isValid() && when.date() >= QDate(2000, 1, 1)) {
        Box("txtSaldo")
            ->setText(modCheck::FormatAmount(fieldValue(rs, QStringLiteral("DEB_Saldo"))));
        Box("txtSaldoDate")->setText(MDateFunctions::FormatDate(Variant(when)));
    }

    clsDatabase* db = modGlobal::Database();
    std::shared_ptr<JetRecordset> esr;
    // The number is kept in a table of its own; an account without a row there leaves the box
    // empty.
    if (db && db->OpenRecordset(esr,
                                QStringLiteral("SELECT ESI_ESRNr FROM ESRInfo WHERE "
                                               "ESI_DebitorId=") +
                                    QString::number(m_debitorId),
                                4)) {
        if (!esr->IsEOF())
            Box("txtDEB_ESRNr")->setText(fieldText(*esr, QStringLiteral("ESI_ESRNr")));
        esr->Close();
    }

    // A bank that is not among the domestic banks (a foreign one, or none) shows empty fields.
    if (bank && !bankId.isNull() && m_banks) {
        // A JetError here costs only the bank's details; the account itself is still shown.
        try {
            m_banks->FindFirst(QStringLiteral("BNK_Id = ") + QString::number(bankId.toLong()));
            if (!m_banks->NoMatch())
                ShowBank();
        } catch (const JetError&) {
        }
    }
}

// Only visibility changes. The boxes of the hidden frame keep their text, so switching to the
// other kind and back loses nothing.
void frmDebitor::SwitchFrames() {
    const bool bank = m_optBank->isChecked();
    m_fraBank->setVisible(bank);
    m_fraPost->setVisible(!bank);
}

// Takes the empty string as "no contract to show"; LoadAccount passes it for bank accounts and for
// placeholder numbers.
void frmDebitor::ShowContractLabel(const QString& contractNr) {
    if (contractNr.isEmpty()) {
        m_lblContract->hide();
        return;
    }
    m_lblContract->setText(
        u' ' +
        modResourceString::GetResTextArgs(371, {{QStringLiteral("%1"), Variant(contractNr)}}) +
        u' ');
    m_lblContract->show();
}

// Needs m_banks set and standing on a row. Writing the clearing number sets m_clearingChanged, so
// the callers put the flag right afterwards.
void frmDebitor::ShowBank() {
    JetRecordset& rs = *m_banks;
    Box("txtBNK_ClearingNr")->setText(fieldText(rs, QStringLiteral("BNK_ClearingNr")));
    Box("txtBNK_Name")->setText(fieldText(rs, QStringLiteral("BNK_Name")));
    Box("txtBNK_Address1")->setText(fieldText(rs, QStringLiteral("BNK_Address1")));
    Box("txtBNK_Address2")->setText(fieldText(rs, QStringLiteral("BNK_Address2")));
    QString location;
    const Variant zip = rs.Value(QStringLiteral("BNK_ZIP"));
    modCheck::ComposeZipCity(location, zip.isNull() ? 0 : int16_t(zip.toLong()),
                             fieldText(rs, QStringLiteral("BNK_City")));
    Box("txtBNK_Location")->setText(location);
}

// Searches the domestic banks for the number in the box and, with show set, copies the bank found
// into the boxes. Without a match, or after a JetError, it returns false; when nothing matches,
// the boxes keep what the user typed.
bool frmDebitor::FindBankByClearingNr(bool show) {
    if (!m_banks)
        return false;
    try {
        m_banks->FindFirst(modCheck::SqlEquals(QStringLiteral("BNK_ClearingNr"),
                                               Box("txtBNK_ClearingNr")->text()));
        if (m_banks->NoMatch())
            return false;
        if (show) {
            // ShowBank writes into the clearing box and so sets the flag; putting the old value
            // back leaves the decision about it to the caller.
            const bool changed = m_clearingChanged;
            ShowBank();
            m_clearingChanged = changed;
        }
        return true;
    } catch (const JetError&) {
        return false;
    }
}

// The list window is created at the first use and kept until the editor is destroyed, which
// unloads it.
void frmDebitor::ShowBankList() {
    if (!m_bankList)
        m_bankList = std::make_unique<frmBankList>(this);
    if (m_bankList->Execute(Box("txtBNK_ClearingNr")->text().trimmed()) == 1) {
        std::shared_ptr<JetRecordset> picked = m_bankList->BanksRecordset();
        if (picked) {
            // ShowBank reads from m_banks, so the list's recordset takes its place for one call.
            // The second swap brings back the domestic banks, which later lookups need.
            std::swap(m_banks, picked);
            ShowBank();
            std::swap(m_banks, picked);
        }
        // The bank's boxes are filled from the user's choice, so leaving the clearing box must not
        // search again.
        m_clearingChanged = false;
    }
}

void frmDebitor::ShowAccess() {
    frmDebitorUsers users(this);
    users.Execute(m_debitorId);
}

// Looks the bank up when the user leaves a changed clearing number. Going to OK is left out
// because Confirm does the same lookup itself, and going to Cancel because the entry is being
// dropped. A bank found sends the focus past its details to the account number; otherwise it goes
// to the name, to be typed by hand.
void frmDebitor::clearingLostFocus(QWidget* next) {
    if (m_saving)
        return;
    if (next && (next->objectName() == QLatin1String("cmdCancel") ||
                 next->objectName() == QLatin1String("cmdOK")))
        return;
    if (!m_clearingChanged)
        return;
    const bool found = FindBankByClearingNr(true);
    m_clearingChanged = false;
    Box(found ? "txtDEB_AccountNr" : "txtBNK_Name")->setFocus();
}

// Serves all line edits and the currency popup. Returning true swallows an event; the places that
// do so are the two key checks, and everything else still reaches the widget.
bool frmDebitor::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (watched == m_currency->view()) {
        // While the list is open Enter chooses a currency, not OK.
        if (event->type() == QEvent::Show)
            m_cmdOK->setDefault(false);
        else if (event->type() == QEvent::Hide)
            m_cmdOK->setDefault(m_mode != 2);
        return false;
    }
    if (!box)
        return QDialog::eventFilter(watched, event);
    const QString name = box->objectName();
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString t = key->text();
        // Lets through keys without exactly one printable character. Backspace and Ctrl+C, for
        // instance, have codes below 32 and must keep working in boxes limited to digits.
        if (t.size() != 1 || t.at(0).unicode() < 32 || box->isReadOnly())
            break;
        int code = t.at(0).unicode();
        if (name == QLatin1String("txtBNK_ClearingNr")) {
            // Stops single keys only; pasted text does not come this way and is tested by the
            // textChanged handler set up in build.
            if (!t.at(0).isDigit()) {
                QApplication::beep();
                return true;
            }
        } else if (name == QLatin1String("txtDEB_AccountNr") && kind() == 2) {
            // The code comes back as 0 when the key is refused. This applies to postal accounts
            // alone, because a bank account's IBAN needs letters.
            modCheck::FilterDigitDashKey(code);
            if (code == 0) {
                QApplication::beep();
                return true;
            }
        }
        break;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Waits for the release, when the space is already in the box, so a ZIP can be completed
        // as soon as it has been typed. Repeats from a held key are ignored.
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat() && !box->isReadOnly() &&
            (name == QLatin1String("txtBNK_Location") ||
             name == QLatin1String("txtDEB_Location"))) {
            // If the check moves the focus, the FocusOut branch below would start a second one on
            // the same box; the flag prevents that.
            m_locationBusy = true;
            modCheck::ValidateZipCity(box);
            m_locationBusy = false;
        }
        break;
    }
    case QEvent::FocusIn:
        // Entered anew, not back from the box's menu after a paste that is still to be looked up.
        if (name == QLatin1String("txtBNK_ClearingNr") &&
            BoxGuard::FocusMoved(static_cast<QFocusEvent*>(event)))
            m_clearingChanged = false;
        // The clearing and ESR boxes are left out, so entering them does not select their text.
        if (name != QLatin1String("txtDEB_ESRNr") && name != QLatin1String("txtBNK_ClearingNr") &&
            BoxGuard::SelectsOnEntry(static_cast<QFocusEvent*>(event)))
            modGlobal::SelectAllText(box);
        break;
    // Qt has already set the new focus widget when it sends this event, so next is where the user
    // is going. The checks of places and postal numbers are skipped while m_saving is set, since
    // Confirm runs them itself in a fixed order.
    case QEvent::FocusOut: {
        if (box->isReadOnly() || !BoxGuard::FocusMoved(static_cast<QFocusEvent*>(event)))
            break;
        QWidget* next = QApplication::focusWidget();
        if (name == QLatin1String("txtBNK_ClearingNr")) {
            clearingLostFocus(next);
        } else if ((name == QLatin1String("txtBNK_Location") ||
                    name == QLatin1String("txtDEB_Location")) &&
                   !m_locationBusy && !m_saving) {
            m_locationBusy = true;
            modCheck::ValidateZipCity(box);
            m_locationBusy = false;
        } else if (name == QLatin1String("txtDEB_AccountNr") && kind() == 2 && !m_saving &&
                   !box->text().trimmed().isEmpty()) {
            modCheck::ValidatePostAccountBox(box, modCheck::ModeGreenSlip);
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Always returns false, so a validator can report the problem, set the focus and fail in a single
// return statement.
bool frmDebitor::incomplete(int16_t message, QLineEdit* focus) {
    MQLGlobal::ShowMessage(debitorRes(modCheck::MsgDataIncomplete), debitorRes(message),
                           MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
    if (focus)
        focus->setFocus();
    return false;
}

// Fails in two ways: silently when the check has changed the text, with the given message when the
// place is still incomplete. If "3000" is turned into "3000 Bern", the first OK stops here; the
// second finds the text unchanged and goes on.
bool frmDebitor::ValidateLocation(QLineEdit* box, int16_t message) {
    const QString before = box->text();
    m_locationBusy = true;
    modCheck::ValidateZipCity(box);
    m_locationBusy = false;
    if (box->text() != before) {
        // Completed: the user sees the whole place and confirms again.
        box->setFocus();
        return false;
    }
    if (!modCheck::IsZipCityComplete(box->text(), modCheck::ZipCityModeCity))
        return incomplete(message, box);
    return true;
}

// The number is optional, so an empty box passes. A valid one is written back in its standard
// format, and that is the form Confirm then saves.
bool frmDebitor::ValidateESRNr() {
    QLineEdit* box = Box("txtDEB_ESRNr");
    if (box->text().trimmed().isEmpty())
        return true;
    QString number = box->text();
    if (modCheck::CheckPostAccountNr(number, modCheck::ModeEsrSlip)) {
        box->setText(modCheck::FormatPostAccountNr(number, modCheck::ModeEsrSlip));
        return true;
    }
    // The user learns which box and what a participant number looks like.
    MQLGlobal::ShowMessage(
        debitorRes(modCheck::MsgDataIncomplete),
        debitorRes(MsgBadParticipantNr).replace(QStringLiteral("%1"), box->text().trimmed()),
        MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
    box->setFocus();
    return false;
}

// Stops at the first problem, so the user sees one message at a time with the focus on the box
// concerned.
bool frmDebitor::ValidateBankAccount() {
    auto empty = [this](const char* name) { return Box(name)->text().trimmed().isEmpty(); };
    if (empty("txtBNK_ClearingNr"))
        return incomplete(1730, Box("txtBNK_ClearingNr"));
    // With only a clearing number given, the bank's details are taken from the table. One typed
    // detail is enough to prevent this, so the user's own entries are not overwritten. If no bank
    // is found, the name is still empty and message 1725 follows.
    if (empty("txtBNK_Name") && empty("txtBNK_Location") && empty("txtBNK_Address1") &&
        empty("txtBNK_Address2"))
        FindBankByClearingNr(true);
    if (empty("txtBNK_Name"))
        return incomplete(1725, Box("txtBNK_Name"));
    if (!ValidateLocation(Box("txtBNK_Location"), 1724))
        return false;
    if (empty("txtDEB_AccountNr"))
        return incomplete(1723, Box("txtDEB_AccountNr"));
    // The account as the payment files check it, stored whole.
    if (!modCheck::AccountBoxPasses(Box("txtDEB_AccountNr")->text(), kDebitAccountLength))
        return incomplete(modCheck::MsgBadAccountNumber, Box("txtDEB_AccountNr"));
    if (empty("txtDEB_Name"))
        return incomplete(1738, Box("txtDEB_Name"));
    if (!ValidateLocation(Box("txtDEB_Location"), 1737))
        return false;
    return ValidateESRNr();
}

// Needs the box check and then the number check to pass before it looks at the holder. The place
// comes last, so when only its completion stops the save, everything else has already been
// accepted.
bool frmDebitor::ValidatePostalAccount() {
    QLineEdit* account = Box("txtDEB_AccountNr");
    if (!modCheck::ValidatePostAccountBox(account, modCheck::ModeGreenSlip))
        return false;
    // The check works on a trimmed copy and so leaves the text in the box alone.
    QString number = account->text().trimmed();
    if (!modCheck::CheckPostAccountNr(number, modCheck::ModeGreenSlip))
        return incomplete(1740, account);
    if (Box("txtDEB_Name")->text().trimmed().isEmpty())
        return incomplete(1738, Box("txtDEB_Name"));
    if (!ValidateESRNr())
        return false;
    return ValidateLocation(Box("txtDEB_Location"), 1737);
}

// Returns true only after a save. Bad entries, a missing database and a missing contract leave the
// window open for another try; a failed save closes it with result 2.
bool frmDebitor::Confirm() {
    if (m_mode == 2)
        return false;
    if (!BoxGuard::WindowPasses(this))
        return false;
    // Set before the validators run, because they move the focus and show messages, which would
    // otherwise start the FocusOut checks in between. Each return after this line has to clear it,
    // or those checks would stay off.
    m_saving = true;
    const int k = kind();
    bool valid = false;
    if (k == 1) {
        // Pressing Enter in the clearing box, or going from it straight to OK, skips the lookup in
        // clearingLostFocus, so it is made up for here before validation.
        if (m_clearingChanged) {
            FindBankByClearingNr(true);
            m_clearingChanged = false;
        }
        valid = ValidateBankAccount();
    } else {
        valid = ValidatePostalAccount();
    }
    if (!valid) {
        m_saving = false;
        return false;
    }

    // Takes the boxes of both frames, including the hidden one, which may still hold old text;
    // Kind tells DebitorSave which kind of account is meant.
    DebitorEntry entry;
    entry.Mode = m_mode;
    entry.Kind = k;
    entry.DebitorId = m_debitorId;
    entry.ClearingNr = Box("txtBNK_ClearingNr")->text();
    entry.BankName = Box("txtBNK_Name")->text();
    entry.BankAddress1 = Box("txtBNK_Address1")->text();
    entry.BankAddress2 = Box("txtBNK_Address2")->text();
    entry.BankLocation = Box("txtBNK_Location")->text();
    entry.ContractType =
        m_optPrivate->isChecked() ? QStringLiteral("LIGHT") : QStringLiteral("PROFESSIONAL");
    entry.AccountNr = Box("txtDEB_AccountNr")->text();
    entry.Description = Box("txtDEB_Description1")->text();
    entry.Name = Box("txtDEB_Name")->text();
    entry.Address1 = Box("txtDEB_Address1")->text();
    entry.Address2 = Box("txtDEB_Address2")->text();
    entry.Location = Box("txtDEB_Location")->text();
    entry.CurrencyCode = m_currency->currentText();
    entry.ESRNr = Box("txtDEB_ESRNr")->text();

    clsDatabase* db = modGlobal::Database();
    if (!db) {
        m_saving = false;
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DebitorSave save(*db);
    const DebitorSave::Result result = save.Save(entry);
    QApplication::restoreOverrideCursor();
    if (result == DebitorSave::Result::ContractMissing) {
        // Nothing was written: the window stays open so nothing typed is lost.
        m_saving = false;
        return false;
    }
    // Unlike a missing contract, this gives up: the error is shown and the window closes, so what
    // was typed is lost.
    if (result == DebitorSave::Result::Failed) {
        modGlobal::ShowError(int32_t(save.ErrorNumber()), debitorRes(1786), MQLGlobal::vbOKOnly);
        m_saving = false;
        m_result = 2;
        done(2);
        return false;
    }
    // For a new account the id is known only now; entry.DebitorId still held the value from before
    // the save.
    m_savedDebitorId = save.DebitorId();
    if (m_accounts) {
        // The caller's list shows the saved account.
        try {
            // Requery loses the position in the recordset, so the saved account is searched for
            // again. A JetError is ignored because the account is already stored and must not be
            // reported as failed.
            m_accounts->Requery();
            if (m_accounts->FieldIndex(QStringLiteral("DEB_Id")) >= 0)
                m_accounts->FindFirst(QStringLiteral("DEB_Id = ") +
                                      QString::number(m_savedDebitorId));
        } catch (const JetError&) {
        }
    }
    // Asked before hide, so the questions still have the editor on screen behind them.
    if (m_mode == 0 && m_contractsActivated)
        AskFollowUp(k);
    // exec cannot return before this slot has finished, so m_result is set in time although the
    // window is already hidden.
    hide();
    m_result = 1;
    m_saving = false;
    done(1);
    return true;
}

// Runs only after a new account was saved with contracts activated, and so only then is the kind
// remembered with which Load opens the next new account.
void frmDebitor::AskFollowUp(int k) {
    if (k == 1) {
        modGlobal::SetLastNewDebitorKind(1);
        // The question only makes sense where the settings window can be opened.
        if (bankConfigurationOpener() &&
            MQLGlobal::ShowMessage(debitorRes(1349), debitorRes(1594), MQLGlobal::vbQuestion,
                                   MQLGlobal::vbYesNo) == MQLGlobal::vbYes)
            bankConfigurationOpener()(this);
    } else {
        modGlobal::SetLastNewDebitorKind(2);
        if (MQLGlobal::ShowMessage(debitorRes(1349), debitorRes(1592), MQLGlobal::vbQuestion,
                                   MQLGlobal::vbYesNo) == MQLGlobal::vbYes) {
            FContract contracts(this);
            // Only OK leads to a rebuild of the user's accounts, the same rule that
            // FContract::RunCommand follows.
            if (contracts.Execute() == 1)
                modGlobal::RebuildUserDebitors(modGlobal::CurrentUserId());
        }
    }
    // Appears for both kinds and after either answer, but not for a user id of 0.
    if (modGlobal::CurrentUserId() > 0)
        MQLGlobal::ShowMessage(debitorRes(1349), debitorRes(1596), MQLGlobal::vbInformation,
                               MQLGlobal::vbOKOnly);
}

// Load receives a copy of the shared pointer, so the Requery and FindFirst in Confirm move the
// very recordset the caller holds. The result is 1 after a save and 2 otherwise.
int frmDebitor::Execute(std::shared_ptr<JetRecordset>& rdsDebitors, int vnDebMode,
                        bool vblnContractsActivated, int vintDebitorType) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Load(rdsDebitors, vnDebMode, vblnContractsActivated, vintDebitorType);
    QApplication::restoreOverrideCursor();
    exec();
    return m_result;
}

// In view mode no box can be edited, so the focus starts on the button that closes the window.
void frmDebitor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_mode == 2)
        m_cmdCancel->setFocus();
    ShowCurrencyDescription();
}

// Escape and the close box come here and count as Cancel, even if m_result held something else.
void frmDebitor::reject() {
    m_result = 2;
    QDialog::reject();
}
