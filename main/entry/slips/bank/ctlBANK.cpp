#include "ctlBANK.h"

#include "AppError.h"
#include "BoxGuard.h"
#include "JetRecordset.h"
#include "MQLGlobal.h"
#include "PaymentFileCheck.h"
#include "SharedCreditors.h"
#include "SlipValidationError.h"
#include "StoredText.h"
#include "frmBankList.h"
#include "modBankSlips.h"
#include "modCheck.h"
#include "modCheckZipCity.h"
#include "modGlobal.h"
#include "modPayDiversFunction.h"
#include "modResourceString.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

using modBankSlips::FieldLocation;
using modBankSlips::FieldText;

namespace {
constexpr long HelpBankTransfer = 1009;
constexpr int16_t TxtInvalidBankTitle = 1446;
constexpr int16_t TxtInvalidBankPrompt = 1443;
constexpr int16_t TxtSwiftCaption = 52;
constexpr int16_t TxtClearingCaption = 49;
} // namespace

ctlBANK::ctlBANK(QWidget* parent) : BankSlipBase(parent) {
    setObjectName(QStringLiteral("ctlBANK"));
    setFixedSize(px(8355), px(4635));

    cbosCurrency = new QComboBox(this);
    cbosCurrency->setObjectName(QStringLiteral("cbosCurrency"));
    cbosCurrency->setGeometry(px(1800), px(345), px(870), px(315));
    cbosCurrency->setEditable(true);
    cbosCurrency->setEnabled(false);
    addLabel(this, QStringLiteral("lblCurrency"), 1800, 120, 870, 225);
    txtPAY_AmountCHF =
        addBox(this, QStringLiteral("txtPAY_AmountCHF"), 2880, 345, 1440, 315, 0, true);
    txtPAY_AmountCHF->setAlignment(Qt::AlignRight);
    addLabel(this, QStringLiteral("lblAmount"), 2880, 120, 1440, 225);

    addLabel(this, QStringLiteral("lblCreditor"), 120, 855, 1600, 240, true);
    txtCRE_BankAccountNr =
        addBox(this, QStringLiteral("txtCRE_BankAccountNr"), 1770, 1020, 2565, 315, 35, true);
    addLabel(this, QStringLiteral("lblCRE_AccountNr"), 120, 1080, 1600, 240);
    QFrame* picture1 = addPanel(this, QStringLiteral("Picture1"), 1770, 1380, 2565, 1185, true);
    txtCRE_Name = addBox(picture1, QStringLiteral("txtCRE_Name"), 30, 15, 2490, 285, 35, false);
    txtCRE_Address1 =
        addBox(picture1, QStringLiteral("txtCRE_Address1"), 30, 285, 2490, 285, 35, false);
    txtCRE_Address2 =
        addBox(picture1, QStringLiteral("txtCRE_Address2"), 30, 570, 2490, 285, 35, false);
    txtCRE_Location =
        addBox(picture1, QStringLiteral("txtCRE_Location"), 30, 855, 2490, 285, 35, false);
    addLabel(this, QStringLiteral("lblCRE_Name"), 120, 1440, 1600, 240);
    addLabel(this, QStringLiteral("lblCRE_Address"), 120, 1680, 1600, 240);
    addLabel(this, QStringLiteral("lblCRE_Location"), 120, 2280, 1600, 240);

    QFrame* picMessages =
        addPanel(this, QStringLiteral("picMessages"), 4440, 1380, 3810, 1185, false);
    addLabel(this, QStringLiteral("lblMessages"), 4440, 1185, 3000, 200);
    const int tops[4] = {15, 300, 570, 855};
    for (int i = 0; i < 4; ++i)
        txtPAY_Communication[i] =
            addBox(picMessages, QStringLiteral("txtPAY_Communication%1").arg(i + 1), 30, tops[i],
                   3750, 285, 28, false);

    // As wide as the bank block: the French caption is longer than the design width.
    addLabel(this, QStringLiteral("lblBank"), 120, 2760, 4215, 240, true);
    txtBNK_ClearingNr =
        addBox(this, QStringLiteral("txtBNK_ClearingNr"), 1770, 2940, 2565, 315, 15, true);
    lblBNK_ClearingNr = addLabel(this, QStringLiteral("lblBNK_ClearingNr"), 120, 3000, 1600, 240);
    cmdDebBankList = new QPushButton(this);
    cmdDebBankList->setObjectName(QStringLiteral("cmdDebBankList"));
    cmdDebBankList->setGeometry(px(4440), px(2940), px(1050), px(315));
    QFrame* picBank =
        addPanel(this, QStringLiteral("picBankAddress"), 1770, 3300, 2565, 1185, true);
    txtBNK_Name = addBox(picBank, QStringLiteral("txtBNK_Name"), 30, 15, 2505, 285, 35, false);
    txtBNK_Address1 =
        addBox(picBank, QStringLiteral("txtBNK_Address1"), 30, 285, 2505, 285, 35, false);
    txtBNK_Address2 =
        addBox(picBank, QStringLiteral("txtBNK_Address2"), 30, 570, 2505, 285, 35, false);
    txtBNK_Location =
        addBox(picBank, QStringLiteral("txtBNK_Location"), 30, 855, 2505, 285, 35, false);
    addLabel(this, QStringLiteral("lblBNK_Name"), 120, 3360, 1600, 240);
    addLabel(this, QStringLiteral("lblBNK_Address"), 120, 3600, 1600, 240);
    addLabel(this, QStringLiteral("lblBNK_Location"), 120, 4200, 1600, 240);

    for (QLineEdit* b : {txtPAY_AmountCHF, txtCRE_BankAccountNr, txtCRE_Name, txtCRE_Address1,
                         txtCRE_Address2, txtCRE_Location, txtBNK_Name, txtBNK_Address1,
                         txtBNK_Address2, txtBNK_Location, txtPAY_Communication[0],
                         txtPAY_Communication[1], txtPAY_Communication[2], txtPAY_Communication[3]})
        reportChanges(b);
    connect(txtBNK_ClearingNr, &QLineEdit::textChanged, this, [this] {
        m_clearingChanged = true;
        SetDataEntered(true);
    });
    filterAmountKeys(txtPAY_AmountCHF, [] { return 2; });
    onLeave(txtPAY_AmountCHF, [this] {
        txtPAY_AmountCHF->setText(
            modBankSlips::NormalizeAmountText(txtPAY_AmountCHF->text(), QStringLiteral("CHF")));
    });
    onLeave(txtBNK_ClearingNr, [this] { leaveClearingNr(); });
    onLeave(txtCRE_BankAccountNr, [this] { leaveAccountNr(); });
    onLeave(txtCRE_Location, [this] { completeZip(txtCRE_Location); });
    onLeave(txtBNK_Location, [this] { completeZip(txtBNK_Location); });
    connect(cmdDebBankList, &QPushButton::clicked, this, [this] { ShowBankList(); });

    mapError(modBankSlips::ErrAmount, 1722, [this] { return txtPAY_AmountCHF; });
    mapError(modBankSlips::ErrAccountOrService, 1723, [this] { return txtCRE_BankAccountNr; });
    mapError(modBankSlips::ErrClearingNr, 1869, [this] { return txtBNK_ClearingNr; });
    mapError(modBankSlips::ErrBankName, 1725, [this] { return txtBNK_Name; });
    mapError(modBankSlips::ErrName, 1735, [this] { return txtCRE_Name; });
    mapError(modBankSlips::ErrLocation, 1734, [this] { return txtCRE_Location; });
    mapError(modBankSlips::ErrBankLocation, 1724, [this] { return txtBNK_Location; });
}

ctlBANK::~ctlBANK() {
    if (m_bankList)
        m_bankList->Unload();
    try {
        if (m_creditors)
            m_creditors->Close();
        if (m_allBanks)
            m_allBanks->Close();
    } catch (...) {
        // Closing at the end of the slip: nothing is left to save.
    }
}

void ctlBANK::Execute(std::shared_ptr<JetRecordset>&, int16_t&, std::shared_ptr<JetRecordset>&,
                      bool& vblnIsPTM) {
    setCursor(Qt::WaitCursor);
    InitSlip();
    m_isPTM = vblnIsPTM;
    unsetCursor();
}

void ctlBANK::InitSlip() {
    modPayDiversFunction::CreateDSCreditors(m_creditors);
    modPayDiversFunction::CreateDSBanks(m_allBanks, QStringLiteral("(BNK_Foreign = False)"),
                                        QStringLiteral("BNK_Name ASC"));
    m_banks = m_allBanks;
    cbosCurrency->setEditText(QStringLiteral("CHF"));
    txtPAY_AmountCHF->setText(zeroAmount());
    LoadCaptions();
}

void ctlBANK::LoadCaptions() {
    const std::pair<const char*, int16_t> captions[] = {
        {"lblCurrency", 58},     {"lblAmount", 46},         {"lblCRE_AccountNr", 53},
        {"lblCreditor", 57},     {"lblCRE_Name", 56},       {"lblCRE_Address", 54},
        {"lblCRE_Location", 55}, {"lblBNK_ClearingNr", 49}, {"lblBank", 47},
        {"lblBNK_Name", 51},     {"lblBNK_Address", 48},    {"lblBNK_Location", 50},
        {"lblMessages", 59},     {"cmdDebBankList", 45}};
    for (const auto& [name, id] : captions)
        setCaption(findChild<QWidget*>(QLatin1String(name)), id);
    if (m_variant == 72)
        setCaption(lblBNK_ClearingNr, TxtSwiftCaption);
}

void ctlBANK::RefreshControl(bool& vblnDebPost) {
    const int bankMax = vblnDebPost ? 35 : 30;
    // QLineEdit cuts a longer text when its limit shrinks; the typed text must stay.
    auto limit = [](QLineEdit* b, int max) {
        if (b->text().size() <= max)
            b->setMaxLength(max);
    };
    // The account box takes any account the column holds, in groups of four: a box cut to the
    // order file's field would cut an IBAN without a word. What the file of the debit account
    // cannot hold is refused in the writer's words at validation.
    limit(txtCRE_BankAccountNr,
          modCheck::AccountBoxLength(SlipValidationError::CreditorAccountLength));
    for (QLineEdit* b : {txtBNK_Name, txtBNK_Address1, txtBNK_Address2, txtBNK_Location})
        limit(b, bankMax);
    setHostHelpContext(HelpBankTransfer);
}

void ctlBANK::Clear() {
    for (QLineEdit* b :
         {txtCRE_Name, txtCRE_Address1, txtCRE_Address2, txtCRE_Location, txtCRE_BankAccountNr,
          txtBNK_Name, txtBNK_Address1, txtBNK_Address2, txtBNK_Location, txtBNK_ClearingNr})
        b->clear();
    txtPAY_AmountCHF->setText(zeroAmount());
    for (QLineEdit* b : txtPAY_Communication)
        b->clear();
    // A new entry names its bank by clearing number again.
    setVariant(71);
    SetDataEntered(false);
}

void ctlBANK::setVariant(int variant) {
    m_variant = variant;
    // Variant 72 names the bank by its SWIFT code in the clearing number's box, which then
    // takes a BIC as its column stores it.
    txtBNK_ClearingNr->setProperty(BoxGuard::ColumnProperty,
                                   variant == 72 ? QVariant(QStringLiteral("BNK_SWIFT"))
                                                 : QVariant());
    setCaption(lblBNK_ClearingNr, variant == 72 ? TxtSwiftCaption : TxtClearingCaption);
}

QString ctlBANK::bankCriterion(const QString& text) const {
    return modCheck::SqlEquals(m_variant == 72 ? QStringLiteral("BNK_SWIFT")
                                               : QStringLiteral("BNK_ClearingNr"),
                               text.trimmed());
}

void ctlBANK::ShowBank(JetRecordset& banks) {
    txtBNK_ClearingNr->setText(FieldText(
        banks, m_variant == 72 ? QStringLiteral("BNK_SWIFT") : QStringLiteral("BNK_ClearingNr")));
    StoredText::Show(txtBNK_Name, FieldText(banks, QStringLiteral("BNK_Name")));
    StoredText::Show(txtBNK_Address1, FieldText(banks, QStringLiteral("BNK_Address1")));
    StoredText::Show(txtBNK_Address2, FieldText(banks, QStringLiteral("BNK_Address2")));
    StoredText::Show(txtBNK_Location,
                     FieldLocation(banks, QStringLiteral("BNK_ZIP"), QStringLiteral("BNK_City")));
}

void ctlBANK::ShowCreditor() {
    JetRecordset& c = *m_creditors;
    showAccountNr(txtCRE_BankAccountNr, FieldText(c, QStringLiteral("CRE_BankAccountNr")));
    StoredText::Show(txtCRE_Name, FieldText(c, QStringLiteral("CRE_Name")));
    StoredText::Show(txtCRE_Address1, FieldText(c, QStringLiteral("CRE_Address1")));
    StoredText::Show(txtCRE_Address2, FieldText(c, QStringLiteral("CRE_Address2")));
    StoredText::Show(txtCRE_Location,
                     FieldLocation(c, QStringLiteral("CRE_ZIP"), QStringLiteral("CRE_City")));
}

void ctlBANK::ShowCreditorBank(JetRecordset& banks) {
    if (!FieldText(banks, QStringLiteral("BNK_ClearingNr")).isEmpty()) {
        ShowBank(banks);
    } else {
        for (QLineEdit* b :
             {txtBNK_ClearingNr, txtBNK_Name, txtBNK_Address1, txtBNK_Address2, txtBNK_Location})
            b->clear();
    }
}

bool ctlBANK::FindBankByClearingNr(const QString& text) {
    if (text.trimmed().isEmpty() || !m_banks)
        return false;
    m_banks->FindFirst(bankCriterion(text));
    if (m_banks->NoMatch())
        return false;
    ShowBank(*m_banks);
    return true;
}

void ctlBANK::leaveClearingNr() {
    if (m_busy || !m_clearingChanged)
        return;
    m_busy = true;
    FindBankByClearingNr(txtBNK_ClearingNr->text());
    m_busy = false;
    m_clearingChanged = false;
}

bool ctlBANK::findDomesticCreditor(const QString& criterion,
                                   void (ctlBANK::*showBank)(JetRecordset&)) {
    if (!m_creditors)
        return false;
    m_creditors->FindFirst(criterion + QStringLiteral(" AND CRE_Foreign = False"));
    if (m_creditors->NoMatch())
        return false;
    ShowCreditor();
    const Variant bankId = m_creditors->Value(QStringLiteral("CRE_BankID"));
    if (!bankId.isNull() && !bankId.isEmpty() && m_banks) {
        m_banks->FindFirst(QStringLiteral("BNK_Id = ") + QString::number(bankId.toLong()));
        if (!m_banks->NoMatch())
            (this->*showBank)(*m_banks);
    }
    return true;
}

bool ctlBANK::LookUpCreditor(const QString& criterion) {
    return findDomesticCreditor(criterion, &ctlBANK::ShowBank);
}

void ctlBANK::leaveAccountNr() {
    const QString account = accountNr(txtCRE_BankAccountNr);
    if (account.isEmpty())
        return;
    showAccountNr(txtCRE_BankAccountNr, account);
    LookUpCreditor(modCheck::SqlEquals(QStringLiteral("CRE_BankAccountNr"), account));
}

void ctlBANK::completeZip(QLineEdit* box) {
    if (m_zipCompletion || m_busy)
        return;
    m_busy = true;
    modCheck::ValidateZipCity(box);
    m_busy = false;
}

frmBankList* ctlBANK::bankList() {
    if (!m_bankList)
        m_bankList = std::make_unique<frmBankList>(window());
    return m_bankList.get();
}

void ctlBANK::ShowBankList() {
    frmBankList* picker = bankList();
    if (picker->Execute(txtBNK_ClearingNr->text().trimmed()) == 1 && picker->BanksRecordset()) {
        m_banks = picker->BanksRecordset();
        // A bank chosen from the list is named by its clearing number.
        setVariant(71);
        ShowBank(*m_banks);
    }
    txtBNK_ClearingNr->setFocus();
}

bool ctlBANK::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtBNK_ClearingNr && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // The space bar opens the bank list, also where the box takes no blank (a BIC's).
        if (typed == QLatin1String(" ") || (typed.isEmpty() && key->key() == Qt::Key_Space &&
                                            key->modifiers() == Qt::NoModifier)) {
            ShowBankList();
            return true;
        }
        if (typed.size() == 1 && typed.at(0).unicode() >= 32) {
            // Variant 72 holds a SWIFT code, which has letters.
            if (!typed.at(0).isDigit() && m_variant != 72)
                return true;
        }
    }
    if ((watched == txtCRE_Location || watched == txtBNK_Location) &&
        event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        m_zipCompletion = true;
        modCheck::ValidateZipCity(static_cast<QLineEdit*>(watched));
        m_zipCompletion = false;
    }
    return BankSlipBase::eventFilter(watched, event);
}

void ctlBANK::checkZipCity(QLineEdit* box, int error) {
    const QString before = box->text();
    m_zipCompletion = true;
    modCheck::ValidateZipCity(box);
    m_zipCompletion = false;
    if (box->text() != before) {
        box->setFocus();
        throw std::logic_error("completed"); // handled below: no message
    }
    if (!modCheck::IsZipCityComplete(box->text(), modCheck::ZipCityModeCity))
        throw AppError(error);
}

bool ctlBANK::ValidatePayment() {
    return runValidation([this]() -> bool {
        // A stored payment to a bank named by its SWIFT code holds the code in this box.
        if (m_variant == 72)
            SlipValidationError::RequireBIC(txtBNK_ClearingNr->text(), txtBNK_ClearingNr);
        if (m_clearingChanged) {
            FindBankByClearingNr(txtBNK_ClearingNr->text());
            m_clearingChanged = false;
        }
        if (modBankSlips::AmountMissingOrWrong(txtPAY_AmountCHF->text(), m_isPTM))
            throw AppError(modBankSlips::ErrAmount);
        SlipValidationError::RequireAmountWithinLimit(
            QStringLiteral("CHF"), modCheck::AmountValue(Variant(txtPAY_AmountCHF->text())),
            txtPAY_AmountCHF, m_isPTM);
        const QString account = accountNr(txtCRE_BankAccountNr);
        if (account.isEmpty())
            throw AppError(modBankSlips::ErrAccountOrService);
        SlipValidationError::RequireCheckedAccount(txtCRE_BankAccountNr->text(),
                                                   SlipValidationError::CreditorAccountLength,
                                                   txtCRE_BankAccountNr);
        // EZAG for a postal debit account, DTA for a bank.
        SlipValidationError::RequireOrderFileField(account,
                                                   hostDebPost()
                                                       ? OrderFileFields::EZAGAccount
                                                       : OrderFileFields::DTADomesticAccount,
                                                   txtCRE_BankAccountNr);
        if (txtCRE_Name->text().trimmed().isEmpty() &&
            txtCRE_Address1->text().trimmed().isEmpty() &&
            txtCRE_Address2->text().trimmed().isEmpty() &&
            txtCRE_Location->text().trimmed().isEmpty())
            FindCreditorByAccount(
                modCheck::SqlEquals(QStringLiteral("CRE_BankAccountNr"), account));
        if (txtBNK_ClearingNr->text().trimmed().isEmpty())
            throw AppError(modBankSlips::ErrClearingNr);
        // The EZAG file names the bank by its clearing number, unless its SWIFT code names it.
        if (hostDebPost() && m_variant != 72)
            SlipValidationError::RequireOrderFileField(txtBNK_ClearingNr->text().trimmed(),
                                                       OrderFileFields::EZAGClearingNr,
                                                       txtBNK_ClearingNr);
        if (txtBNK_Name->text().trimmed().isEmpty() && txtBNK_Location->text().trimmed().isEmpty())
            FindBankByClearingNr(txtBNK_ClearingNr->text());
        if (txtBNK_Name->text().trimmed().isEmpty())
            throw AppError(modBankSlips::ErrBankName);
        if (txtCRE_Name->text().isEmpty())
            throw AppError(modBankSlips::ErrName);
        try {
            checkZipCity(txtCRE_Location, modBankSlips::ErrLocation);
            checkZipCity(txtBNK_Location, modBankSlips::ErrBankLocation);
        } catch (const std::logic_error&) {
            return false;
        }
        // Every domestic bank is searched, also after a choice in the picker, whose list
        // leaves out the banks marked invalid.
        if (m_allBanks) {
            m_allBanks->FindFirst(bankCriterion(txtBNK_ClearingNr->text()) +
                                  QStringLiteral(" AND NOT BNK_Foreign"));
            if (!m_allBanks->NoMatch() &&
                m_allBanks->Value(QStringLiteral("BNK_Invalid")).toBool() &&
                MQLGlobal::ShowMessage(modResourceString::GetResText(TxtInvalidBankTitle),
                                       modResourceString::GetResText(TxtInvalidBankPrompt),
                                       MQLGlobal::vbInformation,
                                       MQLGlobal::vbYesNo) != MQLGlobal::vbYes)
                return false;
        }
        return true;
    });
}

bool ctlBANK::FindCreditorByAccount(const QString& criterion) {
    return findDomesticCreditor(criterion, &ctlBANK::ShowCreditorBank);
}

bool ctlBANK::saveRow(JetRecordset& rrecPayment) {
    return runSave([&] {
        if (!m_creditors || !m_allBanks)
            throw AppError(91);
        setCursor(Qt::WaitCursor);
        const QString account = accountNr(txtCRE_BankAccountNr);
        const QString clearing = txtBNK_ClearingNr->text().trimmed();
        JetRecordset& creditors = *m_creditors;
        JetRecordset& banks = *m_allBanks;

        const QString key = modCheck::SqlEquals(QStringLiteral("CRE_BankAccountNr"), account) +
                            QStringLiteral(" AND CRE_Foreign = False");
        const long ownId = SharedCreditors::OwnId(rrecPayment);
        const long shownCreditor = SharedCreditors::ShownId(rrecPayment, creditors, key);

        // Every domestic bank is searched, whatever list the lookups use. The bank the boxes
        // show is the one of the typed number; a bank of the bank list is never rewritten.
        const QString reuse = bankCriterion(clearing) + QStringLiteral(" AND NOT BNK_Foreign");
        banks.FindFirst(reuse);
        const long shownBank =
            banks.NoMatch() ? 0 : long(banks.Value(QStringLiteral("BNK_Id")).toLong());
        int16_t zip = 0;
        QString city;
        modCheck::SplitZipCity(txtBNK_Location->text(), zip, city);
        const int bankBox = txtBNK_Name->maxLength();
        const SharedRows::Values bankValues{
            {m_variant == 72 ? QStringLiteral("BNK_SWIFT") : QStringLiteral("BNK_ClearingNr"),
             Variant(clearing)},
            {QStringLiteral("BNK_Name"), Variant(txtBNK_Name->text().trimmed()), bankBox},
            {QStringLiteral("BNK_Address1"), Variant(txtBNK_Address1->text().trimmed()),
             txtBNK_Address1->maxLength()},
            {QStringLiteral("BNK_Address2"), Variant(txtBNK_Address2->text().trimmed()),
             txtBNK_Address2->maxLength()},
            {QStringLiteral("BNK_ZIP"), Variant(int(zip))},
            {QStringLiteral("BNK_City"), Variant(city),
             SharedRows::CityBoxLength(txtBNK_Location->maxLength(), zip)},
            {QStringLiteral("BNK_Foreign"), Variant(false)}};
        const int64_t bankId = SharedRows::SaveBank(banks, reuse, shownBank, bankValues,
                                                    shownCreditor, ownId, m_isPTM);

        // A row that earlier payments use keeps their beneficiary: this one may get its own.
        zip = 0;
        city.clear();
        modCheck::SplitZipCity(txtCRE_Location->text(), zip, city);
        const SharedRows::Values values{
            {QStringLiteral("CRE_PostAccountNr"), Variant(QString())},
            {QStringLiteral("CRE_BankAccountNr"), Variant(account)},
            {QStringLiteral("CRE_Name"), Variant(txtCRE_Name->text().trimmed()),
             txtCRE_Name->maxLength()},
            {QStringLiteral("CRE_Address1"), Variant(txtCRE_Address1->text().trimmed()),
             txtCRE_Address1->maxLength()},
            {QStringLiteral("CRE_Address2"), Variant(txtCRE_Address2->text().trimmed()),
             txtCRE_Address2->maxLength()},
            {QStringLiteral("CRE_ZIP"), Variant(int(zip))},
            {QStringLiteral("CRE_City"), Variant(city),
             SharedRows::CityBoxLength(txtCRE_Location->maxLength(), zip)},
            {QStringLiteral("CRE_Foreign"), Variant(false)},
            {QStringLiteral("CRE_ClientId"), Variant(int64_t(modGlobal::CurrentClientId()))},
            {QStringLiteral("CRE_BankID"), Variant(bankId)}};
        const int64_t creditorId =
            SharedCreditors::Save(creditors, key, shownCreditor, values, ownId, m_isPTM);

        rrecPayment.SetValue(QStringLiteral("PAY_Type"), Variant(7));
        rrecPayment.SetValue(QStringLiteral("PAY_subType"), Variant(200 + m_variant));
        rrecPayment.SetValue(QStringLiteral("PAY_CreditorId"), Variant(creditorId));
        rrecPayment.SetValue(QStringLiteral("PAY_CountryCode"), Variant(Variant::Null));
        rrecPayment.SetValue(QStringLiteral("PAY_CurrencyCode"), Variant(QStringLiteral("CHF")));
        rrecPayment.SetValue(QStringLiteral("PAY_AmountInCHF"), Variant(true));
        rrecPayment.SetValue(QStringLiteral("PAY_AmountCHF"),
                             Variant(modCheck::AmountValue(Variant(txtPAY_AmountCHF->text()))));
        rrecPayment.SetValue(QStringLiteral("PAY_AmountFC"), Variant(Currency()));
        for (int i = 0; i < 4; ++i)
            rrecPayment.SetValue(QStringLiteral("PAY_Communication%1").arg(i + 1),
                                 Variant(txtPAY_Communication[i]->text()));
        unsetCursor();
    });
}

void ctlBANK::loadRow(JetRecordset& rdsPAY) {
    Clear();
    const Variant subType = rdsPAY.Value(QStringLiteral("PAY_subType"));
    setVariant(!subType.isNull() && subType.toLong() % 100 == 72 ? 72 : 71);
    txtPAY_AmountCHF->setText(
        modCheck::FormatAmount(rdsPAY.Value(QStringLiteral("PAY_AmountCHF"))));
    const QString account = FieldText(rdsPAY, QStringLiteral("CRE_BankAccountNr"));
    showAccountNr(txtCRE_BankAccountNr, account);
    const QString location =
        FieldLocation(rdsPAY, QStringLiteral("CRE_ZIP"), QStringLiteral("CRE_City"));
    if (account.isEmpty()) {
        // A payment to the bank itself: the payee is the bank.
        StoredText::Show(txtBNK_Name, FieldText(rdsPAY, QStringLiteral("CRE_Name")));
        StoredText::Show(txtBNK_Address1, FieldText(rdsPAY, QStringLiteral("CRE_Address1")));
        StoredText::Show(txtBNK_Address2, FieldText(rdsPAY, QStringLiteral("CRE_Address2")));
        StoredText::Show(txtBNK_Location, location);
    } else {
        StoredText::Show(txtCRE_Name, FieldText(rdsPAY, QStringLiteral("CRE_Name")));
        StoredText::Show(txtCRE_Address1, FieldText(rdsPAY, QStringLiteral("CRE_Address1")));
        StoredText::Show(txtCRE_Address2, FieldText(rdsPAY, QStringLiteral("CRE_Address2")));
        StoredText::Show(txtCRE_Location, location);
        if (!rdsPAY.Value(QStringLiteral("BNKCRE_NAME")).isNull()) {
            txtBNK_ClearingNr->setText(
                FieldText(rdsPAY, m_variant == 72 ? QStringLiteral("BNKCRE_SWIFT")
                                                  : QStringLiteral("BNKCRE_ClearingNr")));
            StoredText::Show(txtBNK_Name, FieldText(rdsPAY, QStringLiteral("BNKCRE_NAME")));
            StoredText::Show(txtBNK_Address1, FieldText(rdsPAY, QStringLiteral("BNKCRE_Address1")));
            StoredText::Show(txtBNK_Address2, FieldText(rdsPAY, QStringLiteral("BNKCRE_Address2")));
            StoredText::Show(txtBNK_Location, FieldLocation(rdsPAY, QStringLiteral("BNKCRE_ZIP"),
                                                            QStringLiteral("BNKCRE_City")));
        }
    }
    for (int i = 0; i < 4; ++i)
        txtPAY_Communication[i]->setText(
            FieldText(rdsPAY, QStringLiteral("PAY_Communication%1").arg(i + 1)));
    SetDataEntered(false);
}

void ctlBANK::drawSlip(QPainter& painter) {
    drawPaper(
        painter, QColor(236, 246, 238), QColor(30, 110, 60),
        {QRect(60, 800, 4330, 1820), QRect(60, 2700, 4330, 1880), QRect(4400, 1130, 3900, 1480)});
}
