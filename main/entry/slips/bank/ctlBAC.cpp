/*
 * Entry panel for a payment stored as type 5, subtype 251: a currency and amount, a beneficiary
 * given by name and address without an account number, four message lines and four instruction
 * lines. Execute opens the currency and creditor recordsets and fills the captions and the
 * currency list. loadRow then shows a stored payment, while ValidatePayment and saveRow go the
 * other way, from the boxes to the record. saveRow needs the creditor recordset opened by Execute,
 * and it relies on the currency spelling and amount format that validation leaves in the boxes.
 */
#include "ctlBAC.h"

#include "AppError.h"
#include "JetRecordset.h"
#include "SharedCreditors.h"
#include "SlipValidationError.h"
#include "StoredText.h"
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

using modBankSlips::FieldLocation;
using modBankSlips::FieldText;

namespace {
constexpr long HelpCheque = 1015;
} // namespace

// Builds the widgets, then attaches key filters and leave handlers, then links each error code
// thrown by ValidatePayment to its message number and to the box concerned. Captions and the
// currency list stay empty until Execute runs.
ctlBAC::ctlBAC(QWidget* parent) : BankSlipBase(parent) {
    setObjectName(QStringLiteral("ctlBAC"));
    setFixedSize(px(8355), px(4635));

    addLabel(this, QStringLiteral("lblCurrency"), 120, 120, 900, 225);
    cbosCurrency = addCombo(this, QStringLiteral("cbosCurrency"), 120, 345, 900, 315);
    addLabel(this, QStringLiteral("lblAmount"), 1200, 120, 1800, 225);
    txtPAY_Amount = addBox(this, QStringLiteral("txtPAY_Amount"), 1200, 345, 1800, 315, 0, true);
    txtPAY_Amount->setAlignment(Qt::AlignRight);

    addLabel(this, QStringLiteral("lblCreditor"), 120, 840, 1600, 240, true);
    // Boxes inside a panel are placed relative to the panel, the row labels relative to the slip.
    // The first address box at 285 in a panel at 1080 therefore stands at 1365, beside its label
    // at 1380.
    QFrame* picCRE = addPanel(this, QStringLiteral("picCRE"), 1770, 1080, 2565, 1185, true);
    txtCRE_Name = addBox(picCRE, QStringLiteral("txtCRE_Name"), 30, 15, 2490, 285, 24, false);
    txtCRE_Address1 =
        addBox(picCRE, QStringLiteral("txtCRE_Address1"), 30, 285, 2490, 285, 24, false);
    txtCRE_Address2 =
        addBox(picCRE, QStringLiteral("txtCRE_Address2"), 30, 570, 2490, 285, 24, false);
    txtCRE_Location =
        addBox(picCRE, QStringLiteral("txtCRE_Location"), 30, 855, 2490, 285, 24, false);
    addLabel(this, QStringLiteral("lblCRE_Name"), 120, 1140, 1600, 240);
    addLabel(this, QStringLiteral("lblCRE_Address"), 120, 1380, 1600, 240);
    addLabel(this, QStringLiteral("lblCRE_Location"), 120, 1980, 1600, 240);

    addLabel(this, QStringLiteral("lblMessage"), 4440, 840, 3000, 240, true);
    QFrame* picMessages =
        addPanel(this, QStringLiteral("picMessages"), 4440, 1080, 3810, 1185, true);
    addLabel(this, QStringLiteral("lblInstruction"), 120, 2460, 3000, 240, true);
    QFrame* picInstructions =
        addPanel(this, QStringLiteral("picInstructions"), 1770, 2700, 5220, 1185, true);
    const int tops[4] = {15, 300, 570, 855};
    for (int i = 0; i < 4; ++i) {
        txtPAY_Communication[i] =
            addBox(picMessages, QStringLiteral("txtPAY_Communication%1").arg(i + 1), 30, tops[i],
                   3750, 285, 30, false);
        txtPAY_Instruction[i] =
            addBox(picInstructions, QStringLiteral("txtPAY_Instruction%1").arg(i + 1), 30, tops[i],
                   5160, 285, 30, false);
    }

    // Must run after all boxes exist, because findChildren sees only what has been created so far.
    // It also descends into panels and composite widgets; the name prefix keeps out foreign line
    // edits, such as the one inside an editable combo box.
    for (QLineEdit* b : findChildren<QLineEdit*>())
        if (b->objectName().startsWith(QLatin1String("txt")))
            reportChanges(b);
    // The limit is passed as a function rather than a number because it depends on the currency in
    // the box: 2 for CHF, 3 for other codes.
    filterAmountKeys(txtPAY_Amount,
                     [this] { return modBankSlips::IsChf(currencyText()) ? 2 : 3; });
    onLeave(txtPAY_Amount, [this] { FormatAmountBox(); });
    // While a completion started by the space key or by validation is running, the flag is set, so
    // losing the focus during that call does not start a second one.
    onLeave(txtCRE_Location, [this] {
        if (!m_zipCompletion)
            modCheck::ValidateZipCity(txtCRE_Location);
    });
    // The activated signal comes only from a user's choice, so setting the currency from code, as
    // loadRow does, does not reformat the amount.
    connect(cbosCurrency, qOverload<int>(&QComboBox::activated), this,
            [this] { FormatAmountBox(); });

    mapError(modBankSlips::ErrAmount, 1722, [this] { return txtPAY_Amount; });
    mapError(modBankSlips::ErrName, 1742, [this] { return txtCRE_Name; });
    mapError(modBankSlips::ErrLocation, 1741, [this] { return txtCRE_Location; });
    mapError(
        modBankSlips::ErrUnknownCurrency, modBankSlips::MsgUnknownCurrency,
        [this] { return cbosCurrency; },
        [this](const QString& text) {
            return QString(text).replace(QLatin1String("%1"), currencyText().trimmed());
        });
}

// Either recordset is null if Execute never got as far as opening it. An exception leaving a
// destructor would end the program, so it is swallowed here.
ctlBAC::~ctlBAC() {
    try {
        if (m_creditors)
            m_creditors->Close();
        if (m_currencies)
            m_currencies->Close();
    } catch (...) {
        // Closing at the end of the slip: nothing is left to save.
    }
}

QString ctlBAC::currencyText() const {
    return cbosCurrency->currentText();
}

// Only the last argument is used; the payment itself is shown later by loadRow.
void ctlBAC::Execute(std::shared_ptr<JetRecordset>&, int16_t&, std::shared_ptr<JetRecordset>&,
                     bool& vblnIsPTM) {
    setCursor(Qt::WaitCursor);
    InitSlip();
    m_isPTM = vblnIsPTM;
    unsetCursor();
}

// LoadCaptions comes last because it fills the currency list from m_currencies, which must be open
// by then.
void ctlBAC::InitSlip() {
    cbosCurrency->setEditText(QStringLiteral("CHF"));
    txtPAY_Amount->setText(zeroAmount());
    modPayDiversFunction::CreateDSCRY(m_currencies, QStringLiteral("CRY_Code"));
    modPayDiversFunction::CreateDSCreditors(m_creditors);
    LoadCaptions();
}

void ctlBAC::LoadCaptions() {
    const std::pair<const char*, int16_t> captions[] = {
        {"lblCurrency", 42}, {"lblAmount", 37},      {"lblCreditor", 41},
        {"lblCRE_Name", 40}, {"lblCRE_Address", 38}, {"lblCRE_Location", 39},
        {"lblMessage", 44},  {"lblInstruction", 43}};
    for (const auto& [name, id] : captions)
        setCaption(findChild<QWidget*>(QLatin1String(name)), id);
    fillCombo(cbosCurrency, m_currencies.get(), QStringLiteral("CRY_Code"),
              QStringLiteral("CRY_Description") + modBankSlips::LanguageSuffix(), 600, 2000,
              modResourceString::GetResText(1056), modResourceString::GetResText(1066));
}

void ctlBAC::RefreshControl(bool&) {
    setHostHelpContext(HelpCheque);
}

// Leaves the chosen currency as it is. The entered flag is reset last, so that changes reported
// while the boxes are emptied cannot leave it set.
void ctlBAC::Clear() {
    for (QLineEdit* b : {txtCRE_Name, txtCRE_Address1, txtCRE_Address2, txtCRE_Location})
        b->clear();
    for (int i = 0; i < 4; ++i) {
        txtPAY_Communication[i]->clear();
        txtPAY_Instruction[i]->clear();
    }
    txtPAY_Amount->setText(zeroAmount());
    SetDataEntered(false);
}

void ctlBAC::FormatAmountBox() {
    txtPAY_Amount->setText(
        modBankSlips::NormalizeAmountText(txtPAY_Amount->text(), currencyText().trimmed(), false));
}

// Releasing the space bar in the location box starts the completion. By the release, the space is
// already part of the text. The event still goes on to the base class, whose own filtering must
// not be cut off.
bool ctlBAC::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtCRE_Location && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        m_zipCompletion = true;
        modCheck::ValidateZipCity(txtCRE_Location);
        m_zipCompletion = false;
    }
    return BankSlipBase::eventFilter(watched, event);
}

// The first failing check ends the run by throwing a code that the constructor has mapped. The
// currency comes first because the format and the limit of the amount depend on it.
bool ctlBAC::ValidatePayment() {
    return runValidation([this]() -> bool {
        // Only a code of the currency table reaches the order files; "chf" is CHF.
        const QString code = modBankSlips::KnownCurrencyCode(currencyText());
        if (code.isEmpty())
            throw AppError(modBankSlips::ErrUnknownCurrency);
        if (code != currencyText())
            cbosCurrency->setEditText(code);
        // Repeated here because validation can start while the amount box still has the focus,
        // before its leave handler has run.
        FormatAmountBox();
        if (modBankSlips::AmountMissingOrWrong(txtPAY_Amount->text(), m_isPTM))
            throw AppError(modBankSlips::ErrAmount);
        SlipValidationError::RequireAmountWithinLimit(
            code, modCheck::AmountValue(Variant(txtPAY_Amount->text())), txtPAY_Amount, m_isPTM);
        if (txtCRE_Name->text().trimmed().isEmpty())
            throw AppError(modBankSlips::ErrName);
        // If the completion changes the text, say from "8000" to "8000 Zürich", validation stops
        // without an error and puts the focus on the box, so the user can look at the result. The
        // next attempt finds the text unchanged and goes on.
        const QString before = txtCRE_Location->text();
        m_zipCompletion = true;
        modCheck::ValidateZipCity(txtCRE_Location);
        m_zipCompletion = false;
        if (txtCRE_Location->text() != before) {
            txtCRE_Location->setFocus();
            return false;
        }
        if (!modCheck::IsZipCityComplete(txtCRE_Location->text(), modCheck::ZipCityModeCity))
            throw AppError(modBankSlips::ErrLocation);
        return true;
    });
}

// Stores the beneficiary first, because the payment row needs the resulting id, and then sets the
// payment's fields. Without the creditor recordset it fails before anything is written.
bool ctlBAC::saveRow(JetRecordset& rrecPayment) {
    return runSave([&] {
        if (!m_creditors)
            throw AppError(91);
        setCursor(Qt::WaitCursor);
        int16_t zip = 0;
        QString city;
        modCheck::SplitZipCity(txtCRE_Location->text(), zip, city);
        JetRecordset& creditors = *m_creditors;
        const QString key = modBankSlips::NameKeyCriterion(
            txtCRE_Name->text(), txtCRE_Address1->text(), txtCRE_Address2->text(), zip, city);
        // One length serves the name and both address lines because the constructor gives all
        // three boxes the same limit, 24. If one of them changes, it needs its own value here.
        const int box = txtCRE_Name->maxLength();
        const int64_t creditorId = SharedCreditors::Save(
            creditors, key, SharedCreditors::ShownId(rrecPayment, creditors, key),
            {{QStringLiteral("CRE_Name"), Variant(txtCRE_Name->text().trimmed()), box},
             {QStringLiteral("CRE_Address1"), Variant(txtCRE_Address1->text().trimmed()), box},
             {QStringLiteral("CRE_Address2"), Variant(txtCRE_Address2->text().trimmed()), box},
             {QStringLiteral("CRE_ZIP"), Variant(int(zip))},
             {QStringLiteral("CRE_City"), Variant(city.trimmed()),
              SharedRows::CityBoxLength(txtCRE_Location->maxLength(), zip)},
             {QStringLiteral("CRE_ClientId"), Variant(int64_t(modGlobal::CurrentClientId()))}},
            SharedCreditors::OwnId(rrecPayment), m_isPTM);

        // Validation left the table's own spelling of the code in the box.
        const QString code = currencyText().trimmed();
        const bool chf = modBankSlips::IsChf(code);
        rrecPayment.SetValue(QStringLiteral("PAY_Type"), Variant(5));
        rrecPayment.SetValue(QStringLiteral("PAY_subType"), Variant(251));
        rrecPayment.SetValue(QStringLiteral("PAY_CreditorId"), Variant(creditorId));
        rrecPayment.SetValue(QStringLiteral("PAY_CountryCode"), Variant(Variant::Null));
        rrecPayment.SetValue(QStringLiteral("PAY_CurrencyCode"),
                             Variant(chf ? QStringLiteral("CHF") : code));
        // The amount goes into one of two columns and zero into the other. CHF 100.50 gives
        // PAY_AmountCHF 100.50, PAY_AmountFC 0 and the flag true; EUR 100.50 gives the reverse.
        // loadRow reads the flag to pick the column, so all three must agree.
        const Currency amount = modCheck::AmountValue(
            Variant(chf ? modCheck::FormatAmount(Variant(txtPAY_Amount->text()))
                        : modCheck::RoundToCurrency(Variant(txtPAY_Amount->text()))));
        rrecPayment.SetValue(QStringLiteral("PAY_AmountCHF"), Variant(chf ? amount : Currency()));
        rrecPayment.SetValue(QStringLiteral("PAY_AmountFC"), Variant(chf ? Currency() : amount));
        rrecPayment.SetValue(QStringLiteral("PAY_AmountInCHF"), Variant(chf));
        for (int i = 0; i < 4; ++i) {
            rrecPayment.SetValue(QStringLiteral("PAY_Communication%1").arg(i + 1),
                                 Variant(txtPAY_Communication[i]->text()));
            rrecPayment.SetValue(QStringLiteral("PAY_Instruction%1").arg(i + 1),
                                 Variant(txtPAY_Instruction[i]->text()));
        }
        unsetCursor();
    });
}

// Clears first so nothing of the previous payment remains. Filling the boxes counts as no user
// entry, hence the second reset of the entered flag at the end.
void ctlBAC::loadRow(JetRecordset& rdsPAY) {
    Clear();
    cbosCurrency->setEditText(FieldText(rdsPAY, QStringLiteral("PAY_CurrencyCode")));
    if (rdsPAY.Value(QStringLiteral("PAY_AmountInCHF")).toBool())
        txtPAY_Amount->setText(
            modCheck::FormatAmount(rdsPAY.Value(QStringLiteral("PAY_AmountCHF"))));
    else
        txtPAY_Amount->setText(
            modCheck::RoundToCurrency(rdsPAY.Value(QStringLiteral("PAY_AmountFC"))));
    StoredText::Show(txtCRE_Name, FieldText(rdsPAY, QStringLiteral("CRE_Name")));
    StoredText::Show(txtCRE_Address1, FieldText(rdsPAY, QStringLiteral("CRE_Address1")));
    StoredText::Show(txtCRE_Address2, FieldText(rdsPAY, QStringLiteral("CRE_Address2")));
    StoredText::Show(txtCRE_Location,
                     FieldLocation(rdsPAY, QStringLiteral("CRE_ZIP"), QStringLiteral("CRE_City")));
    for (int i = 0; i < 4; ++i) {
        txtPAY_Communication[i]->setText(
            FieldText(rdsPAY, QStringLiteral("PAY_Communication%1").arg(i + 1)));
        txtPAY_Instruction[i]->setText(
            FieldText(rdsPAY, QStringLiteral("PAY_Instruction%1").arg(i + 1)));
    }
    SetDataEntered(false);
}

// The three rectangles frame the creditor, message and instruction blocks and use the
// constructor's coordinates. The creditor panel ends at 1770 + 2565 = 4335, inside the frame's
// right edge at 60 + 4330 = 4390; a panel that moves or grows needs its rectangle adjusted too.
void ctlBAC::drawSlip(QPainter& painter) {
    drawPaper(
        painter, QColor(250, 247, 232), QColor(120, 90, 30),
        {QRect(60, 780, 4330, 1540), QRect(4400, 780, 3900, 1540), QRect(60, 2400, 7000, 1540)});
}
