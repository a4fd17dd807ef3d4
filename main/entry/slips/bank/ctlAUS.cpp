/*
 * Builds and runs the entry form for a payment abroad, from its widgets to the stored payment,
 * beneficiary and bank rows. Execute opens the lookup recordsets and fills the lists,
 * RefreshControl switches between a postal and a bank debit account, and loadRow shows a stored
 * payment. The kind in m_subType (141 to 144 for a postal debit account, 241 and 244 for a bank
 * one) steers which boxes show, what they accept and which columns are written. ValidatePayment
 * belongs before saveRow: it completes empty blocks from a known beneficiary and settles the
 * country code and currencies that saveRow then writes.
 */
#include "ctlAUS.h"

#include "AppError.h"
#include "BoxGuard.h"
#include "BoxRule.h"
#include "JetRecordset.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "PaymentFileCheck.h"
#include "SharedCreditors.h"
#include "SlipValidationError.h"
#include "StoredText.h"
#include "clsDatabase.h"
#include "modBankSlips.h"
#include "modCheck.h"
#include "modCheckZipCity.h"
#include "modGlobal.h"
#include "modPayDiversFunction.h"
#include "modResourceString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>

using modBankSlips::FieldLocation;
using modBankSlips::FieldText;

namespace {
constexpr long HelpPostal = 1019;
// Goes with the length check of a foreign account in ValidatePayment when the debit account is at
// a bank; a postal debit account passes 0 instead.
constexpr int16_t TxtDTAForeignAccountWhy = 21760;
constexpr long HelpBank = 1014;
// This caption serves two labels: the bank name's while the SWIFT box replaces the address, and
// the clearing number's for kind 144.
constexpr int16_t AusTxtSwiftCaption = 26;
constexpr int16_t TxtNameCaption = 25;
constexpr int16_t AusTxtClearingCaption = 23;
// The postal service to a bank account, and the box that takes the account under it.
constexpr int16_t TxtVeltlaneCaption = 2;
constexpr int16_t TxtAccountCaption = 28;

// A caption as a message names it: without its shortcut mark and its colon.
QString captionText(int16_t id) {
    // The shortcut mark goes first and the blanks second, so that a colon at the end is really the
    // last character.
    QString text = modResourceString::GetResText(id).remove(u'&').trimmed();
    if (text.endsWith(u':'))
        text.chop(1);
    // The second trim covers a blank before the colon: "&Account :" becomes "Account :", then
    // "Account " and finally "Account".
    return text.trimmed();
}
} // namespace

// Creates the widgets, then their handlers, then the error mapping. No recordset is open yet, so
// the lists stay empty and lookups find nothing until Execute has run.
ctlAUS::ctlAUS(QWidget* parent) : BankSlipBase(parent) {
    setObjectName(QStringLiteral("ctlAUS"));
    // The bank frame below is measured to fit this size: 60 + 8295 = 8355 across and 2700 + 1935 =
    // 4635 down. A change to one needs the other changed too.
    setFixedSize(px(8355), px(4635));

    // The three service buttons share their left edge and height. Having one parent, they are
    // exclusive among themselves, as Qt radio buttons are by default.
    auto radio = [this](const QString& name, int top, int width) {
        auto* r = new QRadioButton(this);
        r->setObjectName(name);
        r->setGeometry(px(60), px(top), px(width), px(240));
        return r;
    };
    optVeltgiro = radio(QStringLiteral("optVeltgiro"), 60, 1455);
    optVeltlane = radio(QStringLiteral("optVeltlane"), 300, 1515);
    optVeltcash = radio(QStringLiteral("optVeltcash"), 540, 1455);
    // Matches the fallback of GetServiceCode, which answers P when neither of the other two
    // buttons is on.
    optVeltgiro->setChecked(true);
    chkSWIFT = new QCheckBox(this);
    chkSWIFT->setObjectName(QStringLiteral("chkSWIFT"));
    // The tick lies over the place of the service buttons (360 to 615 against 300 to 540 for the
    // second one). RefreshControl shows either the buttons or the tick, so the two don't appear
    // together after it has run.
    chkSWIFT->setGeometry(px(60), px(360), px(1300), px(255));
    chkSWIFT->hide();

    addLabel(this, QStringLiteral("lblCurrency"), 1710, 120, 870, 225);
    cbosCurrency = addCombo(this, QStringLiteral("cbosCurrency"), 1710, 345, 870, 315);
    addLabel(this, QStringLiteral("lblAmount"), 2790, 120, 1500, 225);
    txtPAY_Amount = addBox(this, QStringLiteral("txtPAY_Amount"), 2790, 345, 1500, 315, 0, true);
    txtPAY_Amount->setAlignment(Qt::AlignRight);
    lblCountry = addLabel(this, QStringLiteral("lblCountry"), 4425, 120, 1905, 225);
    cbosCountry = addCombo(this, QStringLiteral("cbosCountry"), 4440, 345, 1905, 315);
    lblCurrencyRecipient =
        addLabel(this, QStringLiteral("lblCurrencyRecipient"), 6600, 120, 1700, 225);
    cbosCurrencyRecipient =
        addCombo(this, QStringLiteral("cbosCurrencyRecipient"), 6600, 345, 870, 315);

    addLabel(this, QStringLiteral("lblCreditor"), 60, 840, 1800, 240, true);
    txtCRE_AccountNr =
        addBox(this, QStringLiteral("txtCRE_AccountNr"), 1710, 1020, 2565, 315,
               modCheck::AccountBoxLength(SlipValidationError::CreditorAccountLength), true);
    lblCRE_AccountNr = addLabel(this, QStringLiteral("lblCRE_AccountNr"), 60, 1080, 1600, 240);
    // The account box gets its column rule here already, so that it has one before a service is
    // chosen or a payment is loaded.
    bindAccountBox();
    QFrame* picCRE = addPanel(this, QStringLiteral("picCRE"), 1710, 1380, 2565, 1185, true);
    // Line tops inside the white panel, 285 twips apart. The name line alone is moved down by 15
    // to clear the panel's upper edge.
    const int tops[4] = {0, 285, 570, 855};
    txtCRE_Name =
        addBox(picCRE, QStringLiteral("txtCRE_Name"), 30, tops[0] + 15, 2490, 285, 35, false);
    txtCRE_Address1 =
        addBox(picCRE, QStringLiteral("txtCRE_Address1"), 30, tops[1], 2490, 285, 35, false);
    txtCRE_Address2 =
        addBox(picCRE, QStringLiteral("txtCRE_Address2"), 30, tops[2], 2490, 285, 35, false);
    txtCRE_Location =
        addBox(picCRE, QStringLiteral("txtCRE_Location"), 30, tops[3], 2490, 285, 35, false);
    addLabel(this, QStringLiteral("lblCRE_Name"), 60, 1440, 1600, 240);
    addLabel(this, QStringLiteral("lblCRE_Address"), 60, 1680, 1600, 240);
    addLabel(this, QStringLiteral("lblCRE_Location"), 60, 2280, 1600, 240);
    QFrame* picMessages =
        addPanel(this, QStringLiteral("picMessages"), 4395, 1380, 3810, 1185, false);
    addLabel(this, QStringLiteral("lblMessages"), 4395, 1140, 3000, 240);

    fraBank = new QFrame(this);
    fraBank->setObjectName(QStringLiteral("fraBank"));
    fraBank->setGeometry(px(60), px(2700), px(8295), px(1935));
    addLabel(fraBank, QStringLiteral("lblBank"), 0, 0, 2400, 240, true);
    txtBNK_ClearingNr =
        addBox(fraBank, QStringLiteral("txtBNK_ClearingNr"), 1650, 195, 2565, 315, 15, true);
    // A foreign bank's code may hold letters (a SWIFT code, a sort code), and the word printed
    // before it ("SWIFT: DEUTDEFF500"), which its 15 characters do not count.
    txtBNK_ClearingNr->setProperty(BoxGuard::KindProperty, QStringLiteral("text"));
    // CodeLengthProperty carries the length of the code itself, while the box's maximum below is
    // longer by the room for a printed word. If the two were set equal, a pasted "SWIFT:" prefix
    // would cut off the end of the code.
    txtBNK_ClearingNr->setProperty(BoxGuard::CodeLengthProperty, 15);
    txtBNK_ClearingNr->setMaxLength(15 + BoxGuard::LabelRoom);
    lblBNK_ClearingNr = addLabel(fraBank, QStringLiteral("lblBNK_ClearingNr"), 0, 255, 1600, 240);
    picBankAddress =
        addPanel(fraBank, QStringLiteral("picBankAddress"), 1650, 555, 2565, 1185, true);
    txtBNK_Name =
        addBox(picBankAddress, QStringLiteral("txtBNK_Name"), 30, 15, 2505, 285, 35, false);
    txtBNK_Address1 =
        addBox(picBankAddress, QStringLiteral("txtBNK_Address1"), 30, 285, 2505, 285, 35, false);
    txtBNK_Address2 =
        addBox(picBankAddress, QStringLiteral("txtBNK_Address2"), 30, 570, 2505, 285, 35, false);
    txtBNK_Location =
        addBox(picBankAddress, QStringLiteral("txtBNK_Location"), 30, 855, 2505, 285, 35, false);
    lblBNK_Name = addLabel(fraBank, QStringLiteral("lblBNK_Name"), 0, 615, 1600, 240);
    lblBNK_Address = addLabel(fraBank, QStringLiteral("lblBNK_Address"), 0, 855, 1600, 240);
    lblBNK_Location = addLabel(fraBank, QStringLiteral("lblBNK_Location"), 0, 1455, 1600, 240);
    // Placed at 1650, 555, exactly where the bank's address panel begins, and hidden at first;
    // ShowSWIFTCode swaps the two.
    txtBNK_SWIFT = addBox(fraBank, QStringLiteral("txtBNK_SWIFT"), 1650, 555, 1215, 285, 11, true);
    txtBNK_SWIFT->hide();
    // A BIC is read whole: the box shows its 11 letters and digits, in the room of the bank's
    // address it takes the place of.
    fitLength(txtBNK_SWIFT, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), 2565);
    // The word printed before a BIC has room while it is typed ("BANK COBADEFF" stays set
    // apart until its code is a BIC); the box's 11 characters count the BIC.
    txtBNK_SWIFT->setProperty(BoxGuard::CodeLengthProperty, 11);
    txtBNK_SWIFT->setMaxLength(11 + BoxGuard::LabelRoom);
    lblInstructions = addLabel(fraBank, QStringLiteral("lblInstructions"), 4335, 315, 3000, 240);
    picInstructions =
        addPanel(fraBank, QStringLiteral("picInstructions"), 4335, 555, 3810, 1185, false);
    const int lineTops[4] = {15, 300, 570, 855};
    // The object names end in 1 to 4 while the arrays run from 0 to 3. The stored columns
    // PAY_Communication1 to 4 and PAY_Instruction1 to 4 follow the same shift in loadRow and
    // saveRow.
    for (int i = 0; i < 4; ++i) {
        txtPAY_Communication[i] =
            addBox(picMessages, QStringLiteral("txtPAY_Communication%1").arg(i + 1), 30,
                   lineTops[i], 3750, 285, 28, false);
        txtPAY_Instruction[i] =
            addBox(picInstructions, QStringLiteral("txtPAY_Instruction%1").arg(i + 1), 30,
                   lineTops[i], 3750, 285, 28, false);
    }

    // Runs after the last box is created, because it walks the children that exist now. The name
    // prefix keeps out line edits that belong to other widgets, such as the one inside an editable
    // combo box.
    for (QLineEdit* b : findChildren<QLineEdit*>())
        if (b->objectName().startsWith(QLatin1String("txt")))
            reportChanges(b);
    // The key filter lets two decimals through whatever the currency; FormatAmountBox adapts the
    // text to the chosen currency when the box is left.
    filterAmountKeys(txtPAY_Amount, [] { return 2; });
    onLeave(txtPAY_Amount, [this] { FormatAmountBox(); });
    onLeave(txtCRE_AccountNr, [this] {
        // The number is read without blanks and written back, which groups an IBAN in fours before
        // the lookup uses it.
        showAccountNr(txtCRE_AccountNr, accountNr(txtCRE_AccountNr));
        // A known number fills the beneficiary and the bank at once, replacing what the boxes
        // held. Before Execute there is no recordset, and an empty number is not looked up.
        if (!txtCRE_AccountNr->text().trimmed().isEmpty() && m_creditors)
            LookupCreditor(true);
    });

    // The clicked signal comes from the user and not from setChecked, so the places in this class
    // that set a button or the tick from code don't come back in through these connections.
    connect(optVeltgiro, &QRadioButton::clicked, this, [this] { serviceChosen(u'P'); });
    connect(optVeltlane, &QRadioButton::clicked, this, [this] { serviceChosen(u'B'); });
    connect(optVeltcash, &QRadioButton::clicked, this, [this] { serviceChosen(u'C'); });
    connect(chkSWIFT, &QCheckBox::clicked, this, [this](bool on) { ShowSWIFTCode(on); });
    // The activated signal reports a choice by the user. The handler passes on the country code
    // from the second column, since the box itself shows the name.
    connect(cbosCountry, qOverload<int>(&QComboBox::activated), this, [this](int row) {
        if (row >= 0)
            ChooseCountry(comboCell(cbosCountry, row, 1));
    });
    connect(cbosCurrency, qOverload<int>(&QComboBox::activated), this, [this](int row) {
        ChooseCurrency(row >= 0 ? comboCell(cbosCurrency, row, 0) : cbosCurrency->currentText());
    });
    connect(cbosCurrencyRecipient, qOverload<int>(&QComboBox::activated), this,
            [this] { SetDataEntered(true); });

    // From here on each error number that ValidatePayment throws is tied to its message and to the
    // box that gets the focus. The box is named through a function, so it is picked when the error
    // occurs and not now.
    mapError(modBankSlips::ErrAmount, 1722, [this] { return txtPAY_Amount; });
    mapError(modBankSlips::ErrName, 1742, [this] { return txtCRE_Name; });
    mapError(modBankSlips::ErrLocation, 1741, [this] { return txtCRE_Location; });
    mapError(modBankSlips::ErrCountry, 1732, [this] { return cbosCountry; });
    mapError(modBankSlips::ErrBankName, 1725, [this] { return txtBNK_Name; });
    mapError(modBankSlips::ErrBankLocation, 1724, [this] { return txtBNK_Location; });
    mapError(modBankSlips::ErrSwift, 1727, [this] { return txtBNK_SWIFT; });
    mapError(modBankSlips::ErrAccountNr, 1718, [this] { return txtCRE_AccountNr; });
    // The placeholders are filled when the message is shown: %1 takes the country in the box and
    // %2 the caption of the service chosen at that moment.
    mapError(
        modBankSlips::ErrAccountOrService, 1733, [this] { return cbosCountry; },
        [this](const QString& text) {
            return QString(text)
                .replace(QLatin1String("%1"), cbosCountry->currentText())
                .replace(QLatin1String("%2"), GetServiceCaption());
        });
    // A locked recipient currency cannot take the focus. Its value then comes from the payment
    // currency, so the user is sent to that box to change it.
    mapError(
        modBankSlips::ErrRecipientCurrency, 1736,
        [this]() -> QWidget* {
            return cbosCurrencyRecipient->isEnabled() ? cbosCurrencyRecipient : cbosCurrency;
        },
        [this](const QString& text) {
            return QString(text)
                .replace(QLatin1String("%1"), cbosCurrencyRecipient->currentText())
                .replace(QLatin1String("%2"), cbosCountry->currentText());
        });
    mapError(
        modBankSlips::ErrUnknownCurrency, modBankSlips::MsgUnknownCurrency,
        [this] { return cbosCurrency; },
        [this](const QString& text) {
            return QString(text).replace(QLatin1String("%1"), cbosCurrency->currentText());
        });
}

// Each recordset is closed under its own try, so a failing one doesn't keep the others open. An
// exception that left the destructor would end the program.
ctlAUS::~ctlAUS() {
    for (auto* rs : {&m_userDebitors, &m_creditors, &m_banks, &m_cry, &m_cryRecipient, &m_cty}) {
        try {
            if (*rs)
                (*rs)->Close();
        } catch (...) {
            // Closing at the end of the slip: nothing is left to save.
        }
    }
}

QComboBox* ctlAUS::combo(const QString& name) const {
    return findChild<QComboBox*>(name);
}

// Gives the codes in list order: the second column for countries, whose first column is the name,
// and the first column for the other lists. An unknown box name gives an empty list.
QStringList ctlAUS::listCodes(const QString& comboName) const {
    QStringList codes;
    QComboBox* c = combo(comboName);
    const int column = comboName == QLatin1String("cbosCountry") ? 1 : 0;
    for (int r = 0; c && r < c->model()->rowCount(); ++r)
        codes << comboCell(c, r, column);
    return codes;
}

// Asked again at each use rather than remembered, so the rules follow the debit account chosen in
// the dialog at that moment.
bool ctlAUS::postal() const {
    return hostDebPost();
}

// The letter does more than name the button: the country and currency queries search for it in
// CTC_Service, and serviceChosen derives the payment kind from it.
QChar ctlAUS::GetServiceCode() const {
    if (optVeltcash->isChecked())
        return u'C';
    if (optVeltlane->isChecked())
        return u'B';
    return u'P';
}

// Gives the caption as the user reads it, without the shortcut mark, for the message that a
// country doesn't offer the service.
QString ctlAUS::GetServiceCaption() const {
    const QAbstractButton* b = optVeltcash->isChecked()   ? optVeltcash
                               : optVeltgiro->isChecked() ? optVeltgiro
                                                          : optVeltlane;
    return b->text().remove(u'&');
}

// The mode and the recordset are kept first because InitControl, and the methods it calls, read
// them.
void ctlAUS::Execute(std::shared_ptr<JetRecordset>& rrecPayments, int16_t& vintPayMode,
                     std::shared_ptr<JetRecordset>&, bool& vblnIsPTM) {
    m_isPTM = vblnIsPTM;
    m_payMode = vintPayMode;
    m_payments = rrecPayments;
    InitControl();
}

// The order matters: recordsets are opened before the debit account is searched in them, the
// account is found before its currency becomes the default, and the lists are filled before the
// currency is applied.
void ctlAUS::InitControl() {
    // Without a country the currency lists built further down offer all currencies.
    m_countryCode.clear();
    cbosCurrency->setEditText(QStringLiteral("CHF"));
    txtPAY_Amount->setText(zeroAmount());
    modPayDiversFunction::CreateDSBanks(m_banks, QString(), QString());
    modPayDiversFunction::CreateDSCreditors(m_creditors);
    modPayDiversFunction::CreateDSUserDebitors(m_userDebitors, QString());
    CreateCTYRecordset(m_cty, QStringLiteral("CTY_Name"));
    SelectCountry();
    if (!m_isPTM)
        FindDebitAccount();
    // In pay mode 0 both currencies start out equal. With a debit account in EUR the box goes from
    // CHF to EUR first, and the recipient's box then copies EUR; copying earlier would leave CHF
    // there.
    if (m_payMode == 0) {
        if (!m_isPTM)
            defaultCurrency();
        cbosCurrencyRecipient->setEditText(cbosCurrency->currentText());
        cbosCurrencyRecipient->setEnabled(true);
    }
    rebuildCurrencyLists(m_countryCode);
    // Applies the locking rule for the recipient's currency to the starting currency. In view mode
    // the boxes are left as they are.
    if (!viewMode())
        ChooseCurrency(cbosCurrency->currentText());
    LoadCaptions();
    // Set last, so that the call of ChooseCurrency above counts neither as a choice by the user
    // nor as entered data. A later default from the debit account would otherwise be refused.
    m_initialised = true;
}

void ctlAUS::LoadCaptions() {
    // Pairs of widget name and text number. The names must equal the object names given in the
    // constructor, because the widgets are found by them.
    const std::pair<const char*, int16_t> captions[] = {
        {"lblCurrency", 33},          {"lblAmount", 20},        {"lblCountry", 27},
        {"lblCurrencyRecipient", 36}, {"lblCRE_AccountNr", 28}, {"lblCreditor", 32},
        {"lblCRE_Name", 31},          {"lblCRE_Address", 29},   {"lblCRE_Location", 30},
        {"lblBNK_ClearingNr", 23},    {"lblBank", 21},          {"lblBNK_Name", 25},
        {"lblBNK_Address", 22},       {"lblBNK_Location", 24},  {"optVeltgiro", 1050},
        {"optVeltlane", 2},           {"optVeltcash", 1049},    {"chkSWIFT", 19},
        {"lblMessages", 35},          {"lblInstructions", 34}};
    for (const auto& [name, id] : captions)
        setCaption(findChild<QWidget*>(QLatin1String(name)), id);
    // The table has just given this label the bank name's caption, which is wrong while the SWIFT
    // box stands in its place.
    if (chkSWIFT->isChecked())
        setCaption(lblBNK_Name, AusTxtSwiftCaption);
    // The clearing number's caption depends on the kind, so it is set again after the table's
    // general one.
    bindClearingBox();
}

// Leaves m_userDebitors standing on the row of the chosen debit account, from which debitCurrency
// reads. Call it again after the account changes.
void ctlAUS::FindDebitAccount() {
    // Reset before the search, so that a recordset that isn't open cannot leave the result of an
    // earlier account standing.
    m_debitFound = false;
    if (!m_userDebitors)
        return;
    // The chosen account's row, for a bank account as well: its currency is the default and
    // the fallback of the amount currency.
    m_userDebitors->FindFirst(
        modCheck::SqlEquals(QStringLiteral("USD_AccountNr"), hostDebitAccountNr()));
    m_debitFound = !m_userDebitors->NoMatch();
    if (!m_debitFound && postal())
        MQLGlobal::ShowMessage(QStringLiteral("Internal Error"),
                               QStringLiteral("Wrong AccountNr in Payment."),
                               MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
}

// Reads the row on which FindDebitAccount left the recordset. Callers take an empty result as "no
// currency known" and then neither preselect one nor add one to the list.
QString ctlAUS::debitCurrency() const {
    if (!m_debitFound || !m_userDebitors)
        return QString();
    return FieldText(*m_userDebitors, QStringLiteral("USD_CurrencyCode"));
}

// Opens the countries that the chosen service reaches, named in the user's language. The service
// letter comes from the radio buttons, so these must be set before the call.
bool ctlAUS::CreateCTYRecordset(std::shared_ptr<JetRecordset>& rdsCTY, const QString& rstrSort) {
    const QString nameColumn = QStringLiteral("CTY_Name") + modBankSlips::LanguageSuffix();
    // Callers sort by the neutral name CTY_Name, which is exchanged for the column of the current
    // language. Another name is used as given, and an empty one leaves the rows unsorted.
    const QString sort = rstrSort == QLatin1String("CTY_Name") ? nameColumn : rstrSort;
    // The name is selected a second time as CTY_Name, so readers need not know the language. A
    // service column holding "PB", for example, matches both P and B, and DISTINCTROW keeps a
    // country with several currencies to one row.
    const QString sql =
        QStringLiteral("SELECT DISTINCTROW Countries.CTY_Code, Countries.") + nameColumn +
        QStringLiteral(", ") + nameColumn + QStringLiteral(" AS CTY_Name ") +
        QStringLiteral("FROM Countries INNER JOIN CountryCurrencies ") +
        QStringLiteral("ON Countries.CTY_Code=CountryCurrencies.CTC_Country ") +
        QStringLiteral("WHERE Instr(CountryCurrencies.CTC_Service,'") + GetServiceCode() +
        QStringLiteral("')>0") +
        (sort.isEmpty() ? QStringLiteral(";") : QStringLiteral(" ORDER BY ") + sort + u';');
    clsDatabase* db = modGlobal::Database();
    // Without a database the query isn't tried and 0 is logged as the error number. The caller
    // gets false and the country box keeps its old list.
    if (!db || !db->OpenRecordset(rdsCTY, sql, 4)) {
        MLog::WriteLog(QStringLiteral("Error in OpenRecordset (mdsCTY). Error #") +
                       QString::number(db ? db->LastError() : 0));
        return false;
    }
    // The box is filled when the slip's own recordset was passed. ValidatePayment passes a local
    // one and so checks the country without touching the list.
    if (&rdsCTY == &m_cty)
        fillCombo(cbosCountry, m_cty.get(), QStringLiteral("CTY_Name"), QStringLiteral("CTY_Code"),
                  2000, 0, modResourceString::GetResText(1066), QString());
    return true;
}

// Opens the currencies for the payment or the recipient and fills the box that belongs to the
// recordset passed. There are two forms of query: the whole currency table, or the currencies of
// one country under the chosen service.
bool ctlAUS::CreateCRYRecordset(std::shared_ptr<JetRecordset>& rdsCRY,
                                const QString& vstrCountryCode, const QString& rstrSort,
                                bool vblnRecipient) {
    const QString descColumn = QStringLiteral("CRY_Description") + modBankSlips::LanguageSuffix();
    const QString sort = rstrSort == QLatin1String("CRY_Description") ? descColumn : rstrSort;
    const QString ending =
        sort.isEmpty() ? QStringLiteral(";") : QStringLiteral("ORDER BY ") + sort + u';';
    const QString select = QStringLiteral("SELECT DISTINCTROW Currencies.CRY_Code, ") + descColumn +
                           QStringLiteral(", ") + descColumn +
                           QStringLiteral(" AS CRY_Description ");
    QString sql;
    // No country means no restriction. With m_isPTM set the payment currency stays unrestricted
    // even when a country is known, while the recipient's list still follows the country.
    if (vstrCountryCode.isEmpty() || (m_isPTM && !vblnRecipient)) {
        sql = select + QStringLiteral("FROM Currencies ") + ending;
    } else {
        QString debitPart;
        const QString own = debitCurrency();
        // The debit account's own currency joins the payment list even if the country doesn't
        // offer it. A country with EUR alone and an account in CHF give EUR and CHF; UNION drops
        // the duplicate when both are the same.
        if (!vblnRecipient && !m_isPTM && !own.isEmpty())
            debitPart = QStringLiteral("UNION ") + select + QStringLiteral("FROM Currencies ") +
                        QStringLiteral("WHERE ") +
                        modCheck::SqlEquals(QStringLiteral("CRY_Code"), own) + u' ';
        // The sort order comes after the UNION part, where it applies to the joined result and not
        // to one half.
        sql =
            select + QStringLiteral("FROM Currencies INNER JOIN CountryCurrencies ") +
            QStringLiteral("ON Currencies.CRY_Code=CountryCurrencies.CTC_Currency ") +
            QStringLiteral("WHERE Instr(CountryCurrencies.CTC_Service,'") + GetServiceCode() +
            QStringLiteral("')>0 AND ") +
            modCheck::SqlEquals(QStringLiteral("CountryCurrencies.CTC_Country"), vstrCountryCode) +
            u' ' + debitPart + ending;
    }
    clsDatabase* db = modGlobal::Database();
    if (!db || !db->OpenRecordset(rdsCRY, sql, 4)) {
        MLog::WriteLog(QStringLiteral("Error in OpenRecordset (mdsCRY). Error #") +
                       QString::number(db ? db->LastError() : 0));
        return false;
    }
    // The address of the variable passed, not its content, decides which box is filled. Handing in
    // a copy of m_cry would open the rows but leave the payment box as it was.
    if (&rdsCRY == &m_cry)
        fillCurrencyBox(false);
    else if (&rdsCRY == &m_cryRecipient)
        fillCurrencyBox(true);
    else if (vblnRecipient) {
        // The validation's own list refreshes the payment currency box as well.
        m_cryRecipient = rdsCRY;
        // The recipient's box now offers the currencies of the country under check, and
        // ValidatePayment looks up the box's text in exactly this list.
        fillCurrencyBox(true);
    }
    return true;
}

// Refills one currency box and settles its text. A single row is taken over at once; with several
// rows the payment box falls back to the debit account's currency when its text isn't in the list.
void ctlAUS::fillCurrencyBox(bool recipient) {
    QComboBox* box = recipient ? cbosCurrencyRecipient : cbosCurrency;
    JetRecordset* rs = recipient ? m_cryRecipient.get() : m_cry.get();
    fillCombo(box, rs, QStringLiteral("CRY_Code"), QStringLiteral("CRY_Description"), 570, 2000,
              modResourceString::GetResText(1064), modResourceString::GetResText(1066));
    const int rows = box->model()->rowCount();
    if (rows == 1) {
        box->setEditText(comboCell(box, 0, 0));
    } else if (!recipient && rows > 1 && comboRow(box, box->currentText()) < 0) {
        // With USD in the box, a list of EUR and CHF and an account in CHF, the box changes to
        // CHF. If the account's currency is missing from the list too, the text stays and
        // ValidatePayment refuses it.
        const QString own = debitCurrency();
        if (!own.isEmpty() && comboRow(box, own) >= 0)
            box->setEditText(comboCell(box, comboRow(box, own), 0));
    }
}

void ctlAUS::rebuildCurrencyLists(const QString& countryCode) {
    CreateCRYRecordset(m_cry, countryCode, QStringLiteral("CRY_Description"), false);
    CreateCRYRecordset(m_cryRecipient, countryCode, QStringLiteral("CRY_Description"), true);
}

// Shows the remembered country if the current list has it. When it doesn't, m_countryCode is kept,
// so a country that one service lacks is selected again on return to a service that offers it.
bool ctlAUS::SelectCountry() {
    const int row = m_countryCode.isEmpty() ? -1 : comboRow(cbosCountry, m_countryCode, 1);
    if (row < 0)
        return false;
    cbosCountry->setCurrentIndex(row);
    cbosCountry->setEditText(comboCell(cbosCountry, row, 0));
    return true;
}

// Applies a service in full, whether it was clicked, set through ChooseService or loaded. The
// buttons come first, since the queries at the end read the service from them.
void ctlAUS::serviceChosen(QChar service) {
    {
        // The signals are held until all three buttons are set, so nobody is told of a state in
        // between.
        const QSignalBlocker b1(optVeltgiro), b2(optVeltlane), b3(optVeltcash);
        optVeltgiro->setChecked(service == u'P');
        optVeltlane->setChecked(service == u'B');
        optVeltcash->setChecked(service == u'C');
    }
    // The bank block belongs to a payment to a bank account, and the account number to the two
    // services that pay into an account. Cash needs neither.
    fraBank->setVisible(service == u'B');
    txtCRE_AccountNr->setVisible(service != u'C');
    lblCRE_AccountNr->setVisible(service != u'C');
    // Emptied because the boxes are now hidden: a leftover account number would still be checked
    // by ValidatePayment, and the user could not see what the message is about.
    if (service == u'C') {
        for (QLineEdit* b : {txtCRE_AccountNr, txtBNK_Name, txtBNK_Address1, txtBNK_Address2,
                             txtBNK_Location, txtBNK_SWIFT, txtBNK_ClearingNr})
            b->clear();
    }
    // A stored payment to a bank named by SWIFT code stays one while its service stays.
    if (!(m_subType == 144 && service == u'B')) {
        // P gives 143, B gives 141 and C gives 142. Both box rules depend on this number, so they
        // are bound again after it is set.
        m_subType = service == u'P' ? 143 : service == u'B' ? 141 : 142;
        bindClearingBox();
    }
    bindAccountBox();
    // The country list is reopened for the new service before SelectCountry searches it, and the
    // currencies follow from whether the country was found.
    CreateCTYRecordset(m_cty, QStringLiteral("CTY_Name"));
    // The chosen country's currencies when the service offers it; all currencies until a
    // country of the service is chosen.
    rebuildCurrencyLists(SelectCountry() ? m_countryCode : QString());
}

void ctlAUS::ChooseService(QChar service) {
    serviceChosen(service);
}

// Exchanges the bank's name and address for the SWIFT box, or back, and moves the kind along with
// it. The name label stays visible under either caption.
void ctlAUS::ShowSWIFTCode(bool ticked) {
    {
        const QSignalBlocker block(chkSWIFT);
        chkSWIFT->setChecked(ticked);
    }
    txtBNK_SWIFT->setVisible(ticked);
    picBankAddress->setVisible(!ticked);
    lblBNK_Address->setVisible(!ticked);
    lblBNK_Location->setVisible(!ticked);
    setCaption(lblBNK_Name, ticked ? AusTxtSwiftCaption : TxtNameCaption);
    // Ticked gives 244 and unticked gives 241 for a bank debit account. For a postal one the kind
    // isn't changed on unticking; RefreshControl calls serviceChosen afterwards, which sets it.
    if (ticked)
        m_subType = 244;
    else if (!postal())
        m_subType = 241;
    bindAccountBox();
}

// Needs a new call when m_subType changes to or from 143, the one kind that is stored as a postal
// account.
void ctlAUS::bindAccountBox() {
    // The account box holds what the kind stores: a postal account's 11 characters or a bank
    // account.
    txtCRE_AccountNr->setProperty(BoxGuard::ColumnProperty,
                                  m_subType == 143 ? QStringLiteral("CRE_PostAccountNr")
                                                   : QStringLiteral("CRE_BankAccountNr"));
}

void ctlAUS::bindClearingBox() {
    // A stored postal payment to a bank named by its SWIFT code holds the code in the
    // clearing-number box: the box then takes a BIC as its column stores it. A payment to a bank
    // account abroad names the bank by its code: a BIC goes in as one, a national code as it is
    // written (modCheck::BankCodeIsBIC decides which).
    const bool swift = m_subType == 144;
    // These kinds name the bank by a code of either sort. What remains is 142 and 143, which have
    // no bank block and keep the plain text rule.
    const bool bankCode = m_subType == 141 || m_subType == 241 || m_subType == 244;
    setCaption(lblBNK_ClearingNr, swift ? AusTxtSwiftCaption : AusTxtClearingCaption);
    // The column and the kind are alternatives: 144 sets the column and drops the kind, the others
    // do the reverse. In Qt an invalid QVariant removes a dynamic property, so the rule of the
    // previous kind doesn't linger.
    txtBNK_ClearingNr->setProperty(BoxGuard::ColumnProperty,
                                   swift ? QVariant(QStringLiteral("BNK_SWIFT")) : QVariant());
    txtBNK_ClearingNr->setProperty(BoxGuard::KindProperty,
                                   swift      ? QVariant()
                                   : bankCode ? QVariant(QStringLiteral("bankcode"))
                                              : QVariant(QStringLiteral("text")));
}

// Setting the tick from code sends no clicked signal, so callers use this to get the same effect
// as a click by the user.
void ctlAUS::SetSwift(bool ticked) {
    ShowSWIFTCode(ticked);
}

// Takes a country by code, refills both currency lists for it and marks the slip as changed. A
// code that the current service's list lacks changes nothing, the old country included.
void ctlAUS::ChooseCountry(const QString& countryCode) {
    if (cbosCountry->currentText().trimmed().isEmpty() && countryCode.isEmpty())
        return;
    const int row = comboRow(cbosCountry, countryCode, 1);
    if (row < 0)
        return;
    // The remembered code is the list's own cell, so that later searches use the spelling of the
    // table.
    m_countryCode = comboCell(cbosCountry, row, 1);
    cbosCountry->setCurrentIndex(row);
    cbosCountry->setEditText(comboCell(cbosCountry, row, 0));
    rebuildCurrencyLists(m_countryCode);
    SetDataEntered(true);
}

// Takes over a payment currency and decides whether the recipient may receive another one. It also
// runs from InitControl, where it must not mark the slip as changed.
void ctlAUS::ChooseCurrency(const QString& currencyCode) {
    const QString code = currencyCode.trimmed();
    // Without a currency there is nothing to copy, so the recipient's box is opened and the amount
    // left unformatted.
    if (code.isEmpty()) {
        cbosCurrencyRecipient->setEnabled(true);
    } else {
        if (cbosCurrency->currentText() != code)
            cbosCurrency->setEditText(code);
        if (m_initialised)
            m_currencyChosen = true;
        // Conversion is open when the payment is in the debit account's currency. From an account
        // in CHF, paying CHF leaves the recipient's currency free, while paying USD puts USD in
        // the recipient's box and locks it. With no known account currency it is locked as well.
        if (m_isPTM || code.compare(debitCurrency(), Qt::CaseInsensitive) == 0) {
            cbosCurrencyRecipient->setEnabled(true);
        } else {
            cbosCurrencyRecipient->setEditText(code);
            cbosCurrencyRecipient->setEnabled(false);
        }
        // The amount is formatted by the rules of the new currency, so this comes after the
        // currency box has its text.
        FormatAmountBox();
    }
    if (m_initialised)
        SetDataEntered(true);
}

// A blank code leaves the box as it is but still counts as entered data. The currency is not
// checked against the list here; ValidatePayment does that for a postal debit account.
void ctlAUS::ChooseRecipientCurrency(const QString& currencyCode) {
    if (!currencyCode.trimmed().isEmpty())
        cbosCurrencyRecipient->setEditText(currencyCode.trimmed());
    SetDataEntered(true);
}

void ctlAUS::FormatAmountBox() {
    txtPAY_Amount->setText(
        modBankSlips::NormalizeAmountText(txtPAY_Amount->text(), cbosCurrency->currentText()));
}

// Turns the slip over to a postal or a bank debit account. The dialog's choice is handed in, and
// the kind, lists, help number and visible widgets are brought in line with it.
void ctlAUS::RefreshControl(bool& vblnDebPost) {
    // Comes first because postal(), which the calls below use, reads this value when the slip has
    // no dialog.
    SetStandaloneDebPost(vblnDebPost);
    if (vblnDebPost) {
        // The SWIFT box belongs to the bank side. Its tick is taken off before the service is
        // applied, so that the address panel is back when the bank block shows.
        if (chkSWIFT->isChecked())
            ShowSWIFTCode(false);
        if (!viewMode()) {
            if (!m_isPTM) {
                // The account and its currency are settled before serviceChosen, because the
                // payment list it builds includes that currency.
                FindDebitAccount();
                defaultCurrency();
            }
            cbosCurrencyRecipient->setEnabled(true);
        }
        // The service is unchanged, but applying it again moves the kind from the 200s to the 100s
        // and reopens the country and currency lists.
        serviceChosen(GetServiceCode());
        setHostHelpContext(HelpPostal);
    } else {
        if (!viewMode() && !m_isPTM) {
            FindDebitAccount();
            defaultCurrency();
        }
        // A payment from a bank account asks for no country, so its payment currency may be any in
        // the table.
        CreateCRYRecordset(m_cry, QString(), QStringLiteral("CRY_Description"), false);
        // The last postal service may have hidden these widgets: cash hides the account box, and
        // both cash and the postal account hide the bank block.
        fraBank->setVisible(true);
        txtCRE_AccountNr->setVisible(true);
        lblCRE_AccountNr->setVisible(true);
        m_subType = chkSWIFT->isChecked() ? 244 : 241;
        bindAccountBox();
        bindClearingBox();
        setHostHelpContext(HelpBank);
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{optVeltgiro, optVeltlane, optVeltcash, cbosCountry,
                                         lblCountry, cbosCurrencyRecipient, lblCurrencyRecipient})
        w->setVisible(vblnDebPost);
    for (QWidget* w : std::initializer_list<QWidget*>{chkSWIFT, picInstructions, lblInstructions})
        w->setVisible(!vblnDebPost);
}

void ctlAUS::defaultCurrency() {
    // The chosen account's currency is only a default: a stored payment's currency, or one the
    // user chose, stays when the account is chosen or the dialog refreshes the slip.
    if (m_debitFound && !m_currencyChosen)
        cbosCurrency->setEditText(debitCurrency());
}

// Empties the boxes for a new entry. The payment currency keeps its text, but no longer counts as
// chosen, so the next debit account may replace it.
void ctlAUS::Clear() {
    for (QLineEdit* b : {txtCRE_AccountNr, txtCRE_Name, txtCRE_Address1, txtCRE_Address2,
                         txtCRE_Location, txtBNK_Name, txtBNK_Address1, txtBNK_Address2,
                         txtBNK_Location, txtBNK_SWIFT, txtBNK_ClearingNr})
        b->clear();
    cbosCountry->setCurrentIndex(-1);
    cbosCountry->setEditText(QString());
    for (int i = 0; i < 4; ++i) {
        txtPAY_Communication[i]->clear();
        txtPAY_Instruction[i]->clear();
    }
    txtPAY_Amount->setText(zeroAmount());
    m_currencyChosen = false;
    // A new entry names the bank by clearing number again.
    if (m_subType == 144) {
        m_subType = 141;
        bindClearingBox();
    }
    // Stands at the end because emptying the boxes itself reports changes to the dialog.
    SetDataEntered(false);
}

// The account number doesn't count here. A number with these four lines blank is the case in which
// ValidatePayment may fill in the stored beneficiary; one typed line is enough to keep it from
// overwriting the user's text.
bool ctlAUS::creditorBlockEmpty() const {
    return txtCRE_Name->text().trimmed().isEmpty() && txtCRE_Address1->text().trimmed().isEmpty() &&
           txtCRE_Address2->text().trimmed().isEmpty() &&
           txtCRE_Location->text().trimmed().isEmpty();
}

// Searches a stored beneficiary by the kind, the account number and the name, and shows it. True
// means that the beneficiary was found, even when no bank could be shown with it.
bool ctlAUS::LookupCreditor(bool vblnWithBank) {
    if (!m_creditors)
        return false;
    m_creditors->FindFirst(modBankSlips::ForeignLookupCriterion(
        m_subType, accountNr(txtCRE_AccountNr), txtCRE_Name->text()));
    if (m_creditors->NoMatch())
        return false;
    ShowCreditor();
    // A beneficiary without a bank leaves the bank boxes as they are, including what the user has
    // already typed there.
    const Variant bankId = m_creditors->Value(QStringLiteral("CRE_BankID"));
    if (vblnWithBank && !bankId.isNull() && !bankId.isEmpty() && m_banks) {
        m_banks->FindFirst(QStringLiteral("BNK_Id = ") + QString::number(bankId.toLong()));
        if (!m_banks->NoMatch())
            ShowBank();
    }
    return true;
}

// Shows the row on which m_creditors stands, so a successful search must come first. The kind
// picks the account column, and for cash the box is emptied.
void ctlAUS::ShowCreditor() {
    JetRecordset& c = *m_creditors;
    if (modBankSlips::IsForeignBankKind(m_subType))
        showAccountNr(txtCRE_AccountNr, FieldText(c, QStringLiteral("CRE_BankAccountNr")));
    else if (m_subType == 143)
        txtCRE_AccountNr->setText(FieldText(c, QStringLiteral("CRE_PostAccountNr")));
    else
        txtCRE_AccountNr->clear();
    StoredText::Show(txtCRE_Name, FieldText(c, QStringLiteral("CRE_Name")));
    StoredText::Show(txtCRE_Address1, FieldText(c, QStringLiteral("CRE_Address1")));
    StoredText::Show(txtCRE_Address2, FieldText(c, QStringLiteral("CRE_Address2")));
    StoredText::Show(txtCRE_Location,
                     FieldLocation(c, QStringLiteral("CRE_ZIP"), QStringLiteral("CRE_City")));
}

// Shows the row on which m_banks stands, so the bank must have been found before the call.
void ctlAUS::ShowBank() {
    JetRecordset& b = *m_banks;
    // A bank named by SWIFT code on the postal service shows the code in the clearing box; so
    // does a bank known by its BIC alone (one an order file named so) where the box names the
    // bank by its code.
    QString code = FieldText(b, m_subType == 144 ? QStringLiteral("BNK_SWIFT")
                                                 : QStringLiteral("BNK_ClearingNr"));
    // The BIC stands in for a missing clearing number under 141 and 241. Kind 144 has read the
    // SWIFT column already.
    if (code.trimmed().isEmpty() && (m_subType == 141 || m_subType == 241))
        code = bicOnlyCode(b);
    txtBNK_ClearingNr->setText(code);
    StoredText::Show(txtBNK_Name, FieldText(b, QStringLiteral("BNK_Name")));
    StoredText::Show(txtBNK_Address1, FieldText(b, QStringLiteral("BNK_Address1")));
    StoredText::Show(txtBNK_Address2, FieldText(b, QStringLiteral("BNK_Address2")));
    txtBNK_SWIFT->setText(FieldText(b, QStringLiteral("BNK_SWIFT")));
    StoredText::Show(txtBNK_Location,
                     FieldLocation(b, QStringLiteral("BNK_ZIP"), QStringLiteral("BNK_City")));
    // The tick is off for a postal debit account and for kind 241, so that finding a beneficiary
    // doesn't turn a bank named by address into one named by SWIFT code. ShowSWIFTCode is called
    // when the tick really changes, as it also sets the kind.
    const bool tick = !(postal() || m_subType == 241);
    if (tick != chkSWIFT->isChecked())
        ShowSWIFTCode(tick);
}

// Gives the bank's BIC when the bank has no clearing number, else an empty text. The result is in
// stored form, so a code compared with it must be brought into that form first, as saveRow does.
QString ctlAUS::bicOnlyCode(JetRecordset& rdsBank) {
    if (!FieldText(rdsBank, QStringLiteral("BNK_ClearingNr")).trimmed().isEmpty())
        return QString();
    const QString swift = FieldText(rdsBank, QStringLiteral("BNK_SWIFT"));
    return modCheck::BankCodeIsBIC(swift) ? modCheck::StoredBankCode(swift) : QString();
}

// The first failed check ends the run, so the order below is the order in which the user meets the
// messages. Passing has effects too: texts are tidied, empty blocks filled and m_countryCode
// updated.
bool ctlAUS::ValidatePayment() {
    return runValidation([this]() -> bool {
        // The amount currency must be one the list offers.
        const int currencyRow = comboRow(cbosCurrency, cbosCurrency->currentText().trimmed());
        if (currencyRow < 0)
            throw AppError(modBankSlips::ErrUnknownCurrency);
        // The lookup ignores blanks around the text, so "CHF " is found; the box then gets "CHF"
        // as the list has it, and the amount is formatted with that.
        if (comboCell(cbosCurrency, currencyRow, 0) != cbosCurrency->currentText())
            cbosCurrency->setEditText(comboCell(cbosCurrency, currencyRow, 0));
        FormatAmountBox();
        if (modBankSlips::AmountMissingOrWrong(txtPAY_Amount->text(), m_isPTM))
            throw AppError(modBankSlips::ErrAmount);
        // Both are read before a lookup can fill the boxes, so they describe what the user
        // entered.
        const bool empty = creditorBlockEmpty();
        const QString account = accountNr(txtCRE_AccountNr);
        if (postal()) {
            if (cbosCountry->currentText().trimmed().isEmpty())
                throw AppError(modBankSlips::ErrCountry);
            // A country name typed in full counts as chosen.
            const int typed = comboRow(cbosCountry, cbosCountry->currentText().trimmed(), 0);
            if (typed >= 0)
                m_countryCode = comboCell(cbosCountry, typed, 1);
            // The three branches differ in what they demand: cash needs no account, a postal
            // account needs its number, and a bank account needs the number and the bank. The
            // lookup follows the check of the number, since it searches by it.
            if (m_subType == 142) {
                if (empty)
                    LookupCreditor(false);
            } else if (m_subType == 143) {
                if (account.isEmpty())
                    throw AppError(modBankSlips::ErrAccountNr);
                if (empty)
                    LookupCreditor(false);
            } else if (m_subType == 141 || m_subType == 144) {
                if (account.isEmpty())
                    throw AppError(modBankSlips::ErrAccountNr);
                if (empty)
                    LookupCreditor(true);
                // The clearing-number box holds the bank's SWIFT code on a payment named by
                // it; any other code is the bank's, a BIC or a national code as written.
                const QString code = txtBNK_ClearingNr->text().trimmed();
                if (!code.isEmpty() && m_subType == 144)
                    SlipValidationError::RequireBIC(code, txtBNK_ClearingNr);
                requireWholeBIC();
                // Checked after the lookup, so a bank known from the stored beneficiary need not
                // be typed.
                if (txtBNK_Name->text().trimmed().isEmpty())
                    throw AppError(modBankSlips::ErrBankName);
                if (txtBNK_Location->text().trimmed().isEmpty())
                    throw AppError(modBankSlips::ErrBankLocation);
            }
            std::shared_ptr<JetRecordset> countries;
            if (!CreateCTYRecordset(countries, QString()))
                throw AppError(3021);
            bool offered = false;
            // An empty result is not searched; it leaves the country as not offered.
            if (!countries->IsEOF()) {
                countries->FindFirst(
                    modCheck::SqlEquals(QStringLiteral("CTY_Code"), m_countryCode));
                offered = !countries->NoMatch();
            }
            // Reached when the service was changed and the old country doesn't offer the new one.
            // The message names both, as either may be what the user wants to change.
            if (!offered)
                throw AppError(modBankSlips::ErrAccountOrService);
            const QString found = FieldText(*countries, QStringLiteral("CTY_Code"));
            std::shared_ptr<JetRecordset> currencies;
            // Opening this list refills the recipient's box. A country with a single currency has
            // that currency put in the box at this point, so the search below finds it.
            if (!CreateCRYRecordset(currencies, found, QString(), true))
                throw AppError(3021);
            const int row =
                comboRow(cbosCurrencyRecipient, cbosCurrencyRecipient->currentText().trimmed());
            if (row < 0)
                throw AppError(modBankSlips::ErrRecipientCurrency);
            cbosCurrencyRecipient->setEditText(comboCell(cbosCurrencyRecipient, row, 0));
        } else {
            // The bank side checks neither country nor recipient currency, as their boxes are
            // hidden. It asks for the account and for the bank, by SWIFT code or by name and
            // place.
            if (account.isEmpty())
                throw AppError(modBankSlips::ErrAccountNr);
            if (empty)
                LookupCreditor(true);
            requireWholeBIC();
            if (chkSWIFT->isChecked()) {
                // A code that is there but malformed is named as such, not as missing.
                if (txtBNK_SWIFT->text().trimmed().isEmpty())
                    throw AppError(modBankSlips::ErrSwift);
                SlipValidationError::RequireBIC(txtBNK_SWIFT->text(), txtBNK_SWIFT);
            } else {
                if (txtBNK_Name->text().trimmed().isEmpty())
                    throw AppError(modBankSlips::ErrBankName);
                if (txtBNK_Location->text().trimmed().isEmpty())
                    throw AppError(modBankSlips::ErrBankLocation);
            }
        }
        // Empty is possible here for cash alone, because the other kinds have refused it above.
        if (!account.isEmpty())
            SlipValidationError::RequireCheckedAccount(txtCRE_AccountNr->text(),
                                                       SlipValidationError::CreditorAccountLength,
                                                       txtCRE_AccountNr);
        // The bank account goes into the order file of the debit account: EZAG for a postal
        // one, DTA for a bank, whose foreign record holds fewer characters than many IBANs
        // have; the message says so and names the account that takes it.
        if (!account.isEmpty() && modBankSlips::IsForeignBankKind(m_subType))
            SlipValidationError::RequireOrderFileField(
                account,
                postal() ? OrderFileFields::EZAGAccount : OrderFileFields::DTAForeignAccount,
                txtCRE_AccountNr, postal() ? 0 : TxtDTAForeignAccountWhy,
                {captionText(TxtVeltlaneCaption), captionText(TxtAccountCaption)});
        // Left to the end because a lookup may have supplied them. An error here means that
        // neither the user nor the stored beneficiary gave a name or place.
        if (txtCRE_Name->text().trimmed().isEmpty())
            throw AppError(modBankSlips::ErrName);
        if (txtCRE_Location->text().trimmed().isEmpty())
            throw AppError(modBankSlips::ErrLocation);
        // Needs the amount that FormatAmountBox has tidied and the currency spelled as in the
        // list, both settled at the top.
        SlipValidationError::RequireAmountWithinLimit(
            cbosCurrency->currentText(), modCheck::AmountValue(Variant(txtPAY_Amount->text())),
            txtPAY_Amount, m_isPTM);
        return true;
    });
}

void ctlAUS::requireWholeBIC() {
    // A bank's code meant as a BIC (one cut short, or named so) is refused as a BIC unless it is
    // one, rather than kept as a national code.
    const QString code = txtBNK_ClearingNr->text().trimmed();
    // Kind 144 is left out since ValidatePayment holds its code to a BIC directly. A national code
    // that doesn't look like a BIC passes untouched.
    if (m_subType != 144 && modCheck::BankCodeMeantAsBIC(code) && !modCheck::BankCodeIsBIC(code))
        SlipValidationError::RequireBIC(code, txtBNK_ClearingNr);
}

// Writes from the inside out: the bank, then the beneficiary that refers to it, then the payment
// that refers to the beneficiary. A failure on the way shows the save error box and gives False.
bool ctlAUS::saveRow(JetRecordset& rrecPayment) {
    return runSave([&] {
        if (!m_creditors || !m_banks)
            throw AppError(91);
        int16_t zip = 0;
        QString city;
        modCheck::SplitZipCity(txtCRE_Location->text(), zip, city);
        JetRecordset& creditors = *m_creditors;
        // The same criterion serves to recognise the beneficiary shown and to save it, so it is
        // built once from the entered data.
        const QString key = modBankSlips::ForeignCreditorCriterion(
            m_subType, accountNr(txtCRE_AccountNr), txtCRE_Name->text(), txtCRE_Address1->text(),
            txtCRE_Address2->text(), zip, city);
        const long ownId = SharedCreditors::OwnId(rrecPayment);
        const long shownCreditor = SharedCreditors::ShownId(rrecPayment, creditors, key);
        long bankId = 0;
        // The bank the slip showed is the shown beneficiary's; it may take the slip's data
        // only while that beneficiary alone, with no other payment, uses it.
        long shownBank = 0;
        // Reading the bank here relies on ShownId having left the recordset on the row it reports.
        // Without a shown beneficiary, or with one that has no bank, shownBank stays 0.
        if (shownCreditor > 0) {
            const Variant id = creditors.Value(QStringLiteral("CRE_BankID"));
            shownBank = id.isNull() || id.isEmpty() ? 0 : long(id.toLong());
        }
        // Cash and postal accounts skip this block. Their bankId stays 0, which becomes Null in
        // CRE_BankID further down.
        if (modBankSlips::IsForeignBankKind(m_subType)) {
            modBankSlips::ForeignBankInput in;
            const QString clearingBox = txtBNK_ClearingNr->text().trimmed();
            // The bank the beneficiary has, known by its BIC alone, stays the bank of that BIC.
            // Its codes as stored: a code the box shows unchanged, in whatever spelling the last
            // version stored it ("bkau atww"), is kept as it is and rewrites nothing. What the
            // user typed over it is stored as typed, though the rule reads it as the same code.
            QString shownBIC, shownClearing, shownSwift;
            // If the bank is gone, the three texts stay empty and the codes are stored as the
            // boxes give them.
            if (shownBank > 0) {
                m_banks->FindFirst(QStringLiteral("BNK_Id = ") + QString::number(shownBank));
                if (!m_banks->NoMatch()) {
                    if (m_subType != 144)
                        shownBIC = bicOnlyCode(*m_banks);
                    shownClearing = FieldText(*m_banks, QStringLiteral("BNK_ClearingNr"));
                    shownSwift = FieldText(*m_banks, QStringLiteral("BNK_SWIFT"));
                }
            }
            // Returns the stored spelling when the user hasn't edited the box and both codes have
            // the same stored form. Qt sets isModified on editing and resets it on setText, so a
            // code put in by loadRow or ShowBank counts as unedited.
            const auto asShown = [](const QLineEdit* box, const QString& code,
                                    const QString& shown) {
                return !box->isModified() && !shown.trimmed().isEmpty() &&
                               modCheck::StoredBankCode(code) == modCheck::StoredBankCode(shown)
                           ? shown
                           : code;
            };
            const auto bic = [](const QString& box) {
                return BoxRule::StoredForm(BoxRule::Kind::Code, box);
            };
            // Three cases: the box holds a SWIFT code by its kind, it still shows the BIC of a
            // bank known by that alone, or it holds a clearing number. The first two leave
            // clearingNr empty, so a BIC isn't written as a clearing number.
            if (m_subType == 144) {
                // The clearing-number box holds the bank's SWIFT code.
                in.swift = asShown(txtBNK_ClearingNr, bic(clearingBox), shownSwift);
                in.writeSwift = true;
            } else if (!shownBIC.isEmpty() &&
                       modCheck::StoredBankCode(clearingBox) == shownBIC) {
                in.swift = asShown(txtBNK_ClearingNr, shownBIC, shownSwift);
                in.writeSwift = true;
            } else {
                in.clearingNr = asShown(txtBNK_ClearingNr, modCheck::StoredBankCode(clearingBox),
                                        shownClearing);
                // The SWIFT box counts while it is ticked and visible; otherwise it may hold a
                // code the user cannot see.
                in.writeSwift = chkSWIFT->isChecked();
                in.swift = asShown(txtBNK_SWIFT, bic(txtBNK_SWIFT->text()), shownSwift);
            }
            // The address boxes are hidden while the bank is named by SWIFT code, so their content
            // is not offered as the bank's address.
            in.writeAddress = !(m_subType == 244 || (!postal() && chkSWIFT->isChecked()));
            in.name = txtBNK_Name->text();
            in.address1 = txtBNK_Address1->text();
            in.address2 = txtBNK_Address2->text();
            in.location = txtBNK_Location->text();
            in.boxLength = txtBNK_Name->maxLength();
            bankId = modBankSlips::FindOrAddForeignBank(*m_banks, shownBank, in, shownCreditor,
                                                        ownId, m_isPTM);
        }
        const QString account = accountNr(txtCRE_AccountNr);
        const bool bankKind = modBankSlips::IsForeignBankKind(m_subType);
        const int box = txtCRE_Name->maxLength();
        // One account column is filled and the other emptied: 143 writes the postal number, the
        // bank kinds the bank number, and cash neither. A text's third value is the length its box
        // can show.
        const SharedRows::Values values{
            {QStringLiteral("CRE_BankAccountNr"), Variant(bankKind ? account : QString())},
            {QStringLiteral("CRE_PostAccountNr"), Variant(m_subType == 143 ? account : QString())},
            {QStringLiteral("CRE_Name"), Variant(txtCRE_Name->text().trimmed()), box},
            {QStringLiteral("CRE_Address1"), Variant(txtCRE_Address1->text().trimmed()),
             txtCRE_Address1->maxLength()},
            {QStringLiteral("CRE_Address2"), Variant(txtCRE_Address2->text().trimmed()),
             txtCRE_Address2->maxLength()},
            {QStringLiteral("CRE_ZIP"), Variant(int(zip))},
            {QStringLiteral("CRE_City"), Variant(city.trimmed()),
             SharedRows::CityBoxLength(txtCRE_Location->maxLength(), zip)},
            {QStringLiteral("CRE_Foreign"), Variant(true)},
            {QStringLiteral("CRE_ClientId"), Variant(int64_t(modGlobal::CurrentClientId()))},
            {QStringLiteral("CRE_BankID"),
             bankId >= 1 ? Variant(int64_t(bankId)) : Variant(Variant::Null)}};
        // Comes after the bank has its id and before the payment row, which needs the id returned
        // here.
        const int64_t creditorId =
            SharedCreditors::Save(creditors, key, shownCreditor, values, ownId, m_isPTM);

        rrecPayment.SetValue(QStringLiteral("PAY_Type"), Variant(4));
        // The full number is stored, such as 141; loadRow takes from it the last two digits.
        rrecPayment.SetValue(QStringLiteral("PAY_subType"), Variant(m_subType));
        rrecPayment.SetValue(QStringLiteral("PAY_CreditorId"), Variant(creditorId));
        // The country and the recipient's currency are asked for on the postal side, the four
        // instruction lines on the bank side, so each side writes its own columns.
        if (postal()) {
            rrecPayment.SetValue(QStringLiteral("PAY_CountryCode"), Variant(m_countryCode));
            rrecPayment.SetValue(QStringLiteral("PAY_CurrencyCodeRecipient"),
                                 Variant(cbosCurrencyRecipient->currentText().trimmed()));
        } else {
            rrecPayment.SetValue(QStringLiteral("PAY_CountryCode"), Variant(Variant::Null));
            for (int i = 0; i < 4; ++i)
                rrecPayment.SetValue(QStringLiteral("PAY_Instruction%1").arg(i + 1),
                                     Variant(txtPAY_Instruction[i]->text()));
        }
        const QString code = cbosCurrency->currentText().trimmed();
        rrecPayment.SetValue(QStringLiteral("PAY_CurrencyCode"), Variant(code));
        // The amount goes into one of two columns and the other gets an empty amount. For 100.00
        // in CHF, PAY_AmountCHF holds 100.00; for 100.00 in EUR, PAY_AmountFC does. The flag tells
        // loadRow which to read.
        const bool chf = code == QLatin1String("CHF");
        const Currency amount = modCheck::AmountValue(Variant(txtPAY_Amount->text()));
        rrecPayment.SetValue(QStringLiteral("PAY_AmountInCHF"), Variant(chf));
        rrecPayment.SetValue(QStringLiteral("PAY_AmountCHF"), Variant(chf ? amount : Currency()));
        rrecPayment.SetValue(QStringLiteral("PAY_AmountFC"), Variant(chf ? Currency() : amount));
        for (int i = 0; i < 4; ++i)
            rrecPayment.SetValue(QStringLiteral("PAY_Communication%1").arg(i + 1),
                                 Variant(txtPAY_Communication[i]->text()));
    });
}

void ctlAUS::loadRow(JetRecordset& rdsPAY) {
    // Clearing comes first because it also resets the kind 144 and the mark of a chosen currency,
    // both of which are set from the row below.
    Clear();
    const QString code = FieldText(rdsPAY, QStringLiteral("PAY_CurrencyCode"));
    cbosCurrency->setEditText(code);
    // A stored currency counts as chosen, so defaultCurrency won't replace it when the dialog
    // refreshes the slip.
    m_currencyChosen = !code.isEmpty();
    if (rdsPAY.Value(QStringLiteral("PAY_AmountInCHF")).toBool())
        txtPAY_Amount->setText(
            modCheck::FormatAmount(rdsPAY.Value(QStringLiteral("PAY_AmountCHF"))));
    else
        txtPAY_Amount->setText(
            modCheck::RoundToCurrency(rdsPAY.Value(QStringLiteral("PAY_AmountFC")), Variant(code)));
    // The kind by its variant; the hundreds follow the debit account shown now.
    const int variant = int(rdsPAY.Value(QStringLiteral("PAY_subType")).toLong() % 100);
    // A payment stored as 241 and shown with a postal debit account gives 41 + 100 = 141; with a
    // bank account it stays 241.
    const int stored = (postal() ? 100 : 200) + variant;
    // Set before serviceChosen runs: that method keeps 144 when it finds it here and would
    // otherwise make it 141.
    m_subType = stored;
    bindAccountBox();
    auto bankBlock = [&] {
        StoredText::Show(txtBNK_Name, FieldText(rdsPAY, QStringLiteral("BNKCRE_Name")));
        StoredText::Show(txtBNK_Address1, FieldText(rdsPAY, QStringLiteral("BNKCRE_Address1")));
        StoredText::Show(txtBNK_Address2, FieldText(rdsPAY, QStringLiteral("BNKCRE_Address2")));
        StoredText::Show(txtBNK_Location, FieldLocation(rdsPAY, QStringLiteral("BNKCRE_ZIP"),
                                                        QStringLiteral("BNKCRE_City")));
    };
    if (postal()) {
        // Also needed before serviceChosen, which selects this country in the refilled list and
        // narrows the currencies to it.
        m_countryCode = FieldText(rdsPAY, QStringLiteral("PAY_CountryCode"));
        const Variant recipient = rdsPAY.Value(QStringLiteral("PAY_CurrencyCodeRecipient"));
        // A payment stored without a recipient currency falls back to the currency of its country.
        cbosCurrencyRecipient->setEditText(
            recipient.isNull() ? FieldText(rdsPAY, QStringLiteral("CTY_CurrencyCode"))
                               : recipient.toString());
        if (stored == 141 || stored == 144) {
            showAccountNr(txtCRE_AccountNr, FieldText(rdsPAY, QStringLiteral("CRE_BankAccountNr")));
            txtBNK_ClearingNr->setText(
                FieldText(rdsPAY, stored == 144 ? QStringLiteral("BNKCRE_SWIFT")
                                                : QStringLiteral("BNKCRE_ClearingNr")));
            bankBlock();
            serviceChosen(u'B');
            // For 144 serviceChosen doesn't touch the clearing box's rule, so it is bound here to
            // the SWIFT column and caption.
            bindClearingBox();
        } else if (stored == 143) {
            txtCRE_AccountNr->setText(FieldText(rdsPAY, QStringLiteral("CRE_PostAccountNr")));
            serviceChosen(u'P');
        } else {
            txtCRE_AccountNr->clear();
            serviceChosen(u'C');
        }
    } else {
        showAccountNr(txtCRE_AccountNr, FieldText(rdsPAY, QStringLiteral("CRE_BankAccountNr")));
        txtBNK_ClearingNr->setText(FieldText(rdsPAY, QStringLiteral("BNKCRE_ClearingNr")));
        bankBlock();
        txtBNK_SWIFT->setText(FieldText(rdsPAY, QStringLiteral("BNKCRE_SWIFT")));
        // A bank with a BIC but no name is shown by its SWIFT code even if the payment was stored
        // as 241, since the address panel would have no name to show. ShowSWIFTCode then makes it
        // 244.
        const bool tick =
            (txtBNK_Name->text().isEmpty() && !txtBNK_SWIFT->text().isEmpty()) || variant == 44;
        ShowSWIFTCode(tick);
        if (!tick)
            m_subType = 241;
        for (int i = 0; i < 4; ++i)
            txtPAY_Instruction[i]->setText(
                FieldText(rdsPAY, QStringLiteral("PAY_Instruction%1").arg(i + 1)));
        // A payment from a bank account has no country, and a code left from an earlier payment
        // would otherwise be selected on a change to a postal account.
        m_countryCode.clear();
    }
    StoredText::Show(txtCRE_Name, FieldText(rdsPAY, QStringLiteral("CRE_Name")));
    StoredText::Show(txtCRE_Address1, FieldText(rdsPAY, QStringLiteral("CRE_Address1")));
    StoredText::Show(txtCRE_Address2, FieldText(rdsPAY, QStringLiteral("CRE_Address2")));
    StoredText::Show(txtCRE_Location,
                     FieldLocation(rdsPAY, QStringLiteral("CRE_ZIP"), QStringLiteral("CRE_City")));
    for (int i = 0; i < 4; ++i)
        txtPAY_Communication[i]->setText(
            FieldText(rdsPAY, QStringLiteral("PAY_Communication%1").arg(i + 1)));
    // Filling the boxes has reported changes, so the mark is taken back once the last text is set.
    SetDataEntered(false);
}

void ctlAUS::drawSlip(QPainter& painter) {
    // The first frame surrounds the beneficiary's block and the second the messages. Both end
    // above 2700 twips, where the bank frame starts (780 + 1850 = 2630 and 1100 + 1500 = 2600).
    drawPaper(painter, QColor(236, 241, 250), QColor(40, 70, 140),
              {QRect(30, 780, 4300, 1850), QRect(4350, 1100, 3950, 1500)});
}
