/*
 * Runs the blue reference-number slip: it builds the form, reacts to typing and focus, checks the
 * entry and writes it into a payment record. The participant number drives the rest: it reveals
 * the creditor block and the reference box and finds the creditor, and the reference then brings
 * up the beneficiary lines. Execute has to run before lookups and saving, because it opens the
 * creditor recordset they share. Typing, LoadPayment and a scanned coding line all fill the same
 * boxes, and ValidatePayment and SavePayment read their values from there.
 */
#include "ctlPaybillBlue.h"

#include "AppError.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MQLGlobal.h"
#include "PayEntryHost.h"
#include "PostalPayees.h"
#include "SharedCreditors.h"
#include "SlipKit.h"
#include "StoredText.h"
#include "Variant.h"
#include "modCheck.h"
#include "modCheckZipCity.h"
#include "modGlobal.h"
#include "modPayDiversFunction.h"
#include "modResourceString.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

using SlipKit::tw;
using SlipKit::twRect;

namespace {

const QColor kBlue(166, 202, 240);
const QColor kDarkBlue(0, 0, 128);
const QColor kLightGreen(192, 220, 192);

} // namespace

// The layout comes first, because wireHandlers attaches its handlers to boxes that buildLayout
// creates.
ctlPaybillBlue::ctlPaybillBlue(QWidget* parent) : PostalSlip(parent) {
    buildLayout();
    wireHandlers();
}

// The creditor recordset is opened by InitSlip, so it can still be null here if the slip was built
// but never executed.
ctlPaybillBlue::~ctlPaybillBlue() {
    SlipKit::releaseBoxes(this);
    if (mdsCreditors)
        mdsCreditors->Close();
}

// Creates the boxes at the places the painted slip expects; the frames and rules around them come
// from paintEvent with matching coordinates, so moving a box means moving its frame there too. It
// ends with the conditional parts hidden and the tab order set.
void ctlPaybillBlue::buildLayout() {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBlue);
    setPalette(pal);
    // The literals are read as UTF-8 because several captions hold accents and umlauts, such as
    // "für" and "Versé"; a Latin-1 conversion would garble them.
    const auto cap = [this](const char* text, int l, int t, double pt = 6.75, bool bold = false) {
        return SlipKit::caption(this, QString::fromUtf8(text), l, t, pt, bold, kDarkBlue);
    };
    cap("Einzahlung Giro", 180, 0, 8.25, true);
    cap("Versement Virement", 3120, 0, 8.25, true);
    cap("Versamento Girata", 6600, 0, 8.25, true);
    cap("Einzahlung für/Versement pour/Versamento", 120, 300);
    cap("Zugunsten von/En faveur de/A favore di", 120, 1440);
    cap("Konto / Compte / Conto", 120, 2280);
    cap("Fr.", 120, 2580, 8.25, true);
    cap("c.", 1680, 2580, 8.25, true);
    cap("Bitte keine Mitteilungen anbringen", 3120, 300);
    cap("Pas de communications s.v.p.", 3120, 480);
    cap("Non aggiungete comunicazioni p.f.", 3120, 660);
    cap("Giro aus Konto", 3120, 1800);
    cap("Virement du compte", 3120, 1980);
    cap("Girata dal conto", 3120, 2160);
    cap("Einbezahlt von / Versé par / Versato da", 3120, 3105);
    // The caption starts at 2400, above the frame whose top rule paintEvent draws at 2475. Its
    // filled blue background covers the rule behind the text; without it the rule would run
    // through the words.
    lblReferenceNr = cap("Referenz-Nr. / No de référence / No di riferimento", 3915, 2400);
    lblReferenceNr->setAlignment(Qt::AlignCenter);
    lblReferenceNr->setAutoFillBackground(true);
    QPalette refPal = lblReferenceNr->palette();
    refPal.setColor(QPalette::Window, kBlue);
    lblReferenceNr->setPalette(refPal);

    // The object name carries the umlaut while the member is spelled with "ue". A lookup by object
    // name has to use the umlaut form.
    pctEinzahlungFuer =
        SlipKit::block(this, QStringLiteral("pctEinzahlungFür"), 120, 480, 2775, 915, kBlue);
    pctZuGunstenVon =
        SlipKit::block(this, QStringLiteral("pctZuGunstenVon"), 120, 1620, 2775, 495, kBlue);
    const auto box = [](QWidget* c, const char* name, int l, int t, int w, int h, int max) {
        return SlipKit::textBox(c, QString::fromLatin1(name), l, t, w, h, max, kBlue);
    };
    txtCRE_Name = box(pctEinzahlungFuer, "txtCRE_Name", 15, 15, 2640, 195, 24);
    txtCRE_Address1 = box(pctEinzahlungFuer, "txtCRE_Address1", 15, 225, 2640, 195, 24);
    txtCRE_Address2 = box(pctEinzahlungFuer, "txtCRE_Address2", 15, 435, 2640, 195, 24);
    txtCRE_Location = box(pctEinzahlungFuer, "txtCRE_Location", 15, 645, 2640, 195, 24);
    txtPAY_Beneficiary1 = box(pctZuGunstenVon, "txtPAY_Beneficiary1", 15, 15, 2640, 195, 20);
    txtPAY_Beneficiary2 = box(pctZuGunstenVon, "txtPAY_Beneficiary2", 15, 225, 2640, 195, 20);
    // The limit of 0 given here is replaced below by 32767, the default of QLineEdit, and the
    // reference box is treated the same way. Wrong numbers are therefore caught by the format
    // checks when the box is left or the slip is validated, not by cutting the input.
    txtCRE_PostAccountNr = box(this, "txtCRE_PostAccountNr", 1740, 2220, 1155, 285, 0);
    txtCRE_PostAccountNr->setFrame(true);
    // The two amount members are not assigned in this method; the call hands the new boxes to the
    // base class. It has to come before the tab order below, which already uses both members.
    setupAmountBoxes(box(this, "txtPAY_AmountCHF", 150, 2850, 1395, 285, 9),
                     box(this, "txtAmountCents", 1710, 2850, 375, 285, 2));
    txtPAY_ReferenceNr = box(this, "txtPAY_ReferenceNr", 3180, 2685, 4815, 285, 0);
    txtPAY_ReferenceNr->setMaxLength(32767);
    txtCRE_PostAccountNr->setMaxLength(32767);
    createCodeLineBox(4350);

    const auto payer = [this](const char* name, int l, int t, int w, int h) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setGeometry(twRect(l, t, w, h));
        label->setFont(SlipKit::slipFont(QStringLiteral("Arial"), 8.25));
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    lblUSD_Name = payer("lblUSD_Name", 3180, 3360, 4875, 195);
    lblUSD_Address1 = payer("lblUSD_Address1", 3180, 3600, 4875, 195);
    lblUSD_Address2 = payer("lblUSD_Address2", 3180, 3840, 4875, 195);
    lblUSD_Location = payer("lblUSD_Location", 3180, 4080, 4875, 195);
    lblUSD_PostAccountNr = payer("lblUSD_PostAccountNr", 4680, 1980, 3255, 285);

    // An empty slip starts without the creditor block, the beneficiary block and the reference
    // box. From here on updateBlocks decides what shows, from the participant and reference texts.
    pctEinzahlungFuer->hide();
    pctZuGunstenVon->hide();
    txtPAY_ReferenceNr->hide();
    QWidget* order[] = {txtCRE_Name,          txtCRE_Address1,     txtCRE_Address2,
                        txtCRE_Location,      txtPAY_Beneficiary1, txtPAY_Beneficiary2,
                        txtCRE_PostAccountNr, txtPAY_AmountCHF,    txtAmountCents,
                        txtPAY_ReferenceNr};
    // setTabOrder links two widgets at a time, so the loop chains neighbours: name to first
    // address line, first to second, and so on up to the reference box. A new box has to be added
    // to the array, or it falls outside this chain.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Connects typing and focus changes to the checks and lookups. The focus handlers receive true on
// entering a box and false on leaving it; the checks run on leaving. A refused value puts the
// focus back into its box.
void ctlPaybillBlue::wireHandlers() {
    for (QLineEdit* b :
         {txtCRE_Name, txtCRE_Address1, txtCRE_Address2, txtCRE_Location, txtCRE_PostAccountNr,
          txtPAY_Beneficiary1, txtPAY_Beneficiary2, txtPAY_ReferenceNr})
        SlipKit::selectAllOnFocus(b);
    // textChanged also fires when code sets a text, so lookups and loading mark the slip as
    // entered too. That is why Clear and LoadPayment reset the mark as their last step.
    for (QLineEdit* b : {txtCRE_Name, txtCRE_Address1, txtCRE_Address2, txtCRE_Location,
                         txtPAY_AmountCHF, txtPAY_Beneficiary1, txtPAY_Beneficiary2})
        connect(b, &QLineEdit::textChanged, this, [this] { setDataEntered(true); });
    // These two texts also decide which blocks show. The beneficiary boxes do not call
    // updateBlocks, so code that fills them without a reference has to show their block itself, as
    // LoadPayment does.
    for (QLineEdit* b : {txtCRE_PostAccountNr, txtPAY_ReferenceNr})
        connect(b, &QLineEdit::textChanged, this, [this] {
            setDataEntered(true);
            updateBlocks();
        });

    // Participant number.
    SlipKit::onKey(txtCRE_PostAccountNr, [](int& key, int) { modCheck::FilterDigitDashKey(key); });
    SlipKit::onFocus(txtCRE_PostAccountNr, [this](bool in) {
        // OK and "Weiter" check the participant with the whole slip: checked here as well, a
        // wrong one would be refused twice.
        if (in || mblnValidating || focusGoesToCancelOrClear() || focusGoesToSave() ||
            txtCRE_PostAccountNr->text().trimmed().isEmpty())
            return;
        if (!modCheck::ValidatePostAccountBox(txtCRE_PostAccountNr, modCheck::ModeEsrSlip)) {
            txtCRE_PostAccountNr->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The result is not needed: the name box tells whether a creditor was shown. If it is
        // still empty the participant is unknown, and the focus moves there so that the creditor
        // can be typed in.
        FindCreditorByAccount(txtCRE_PostAccountNr->text());
        if (txtCRE_Name->text().isEmpty())
            txtCRE_Name->setFocus(Qt::OtherFocusReason);
    });

    // Reference number.
    SlipKit::onKey(txtPAY_ReferenceNr, [this](int& key, int) {
        // Set before the filter runs, so a key the filter refuses counts as well. The flag keeps
        // ValidatePayment from asking about the reference; a text set by code does not raise it,
        // which is why codeLineEnded does so itself.
        mblnReferenceEntered = true;
        modCheck::FilterDigitSpaceKey(key);
    });
    SlipKit::onFocus(txtPAY_ReferenceNr, [this](bool in) {
        if (in || focusGoesToCancelOrClear() || txtPAY_ReferenceNr->text().trimmed().isEmpty())
            return;
        if (!checkFormatReferenceNr(txtPAY_ReferenceNr, txtCRE_PostAccountNr)) {
            txtPAY_ReferenceNr->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Runs only after the format check has passed. If nothing was remembered, the first line
        // is still empty and the focus goes there; the beneficiary block is already in view
        // because the reference is not blank.
        ProposeBeneficiaryLines(txtPAY_ReferenceNr->text());
        if (txtPAY_Beneficiary1->text().isEmpty() && pctZuGunstenVon->isVisible())
            txtPAY_Beneficiary1->setFocus(Qt::OtherFocusReason);
    });

    // Francs: an empty box becomes "0" when left.
    SlipKit::onFocus(txtPAY_AmountCHF, [this](bool in) {
        if (!in && txtPAY_AmountCHF->text().isEmpty())
            txtPAY_AmountCHF->setText(QStringLiteral("0"));
    });

    for (QLineEdit* b : {txtCRE_Location, txtPAY_Beneficiary2}) {
        SlipKit::onKeyUp(b, [this, b](int key) {
            if (key != Qt::Key_Space)
                return;
            // The completion can take the focus away from the box, and the leave handler below
            // would then start a second completion. The flag blocks that for the duration of the
            // call, and the focus is put back afterwards so that typing can go on.
            mblnZipCompletion = true;
            modCheck::ValidateZipCity(b);
            mblnZipCompletion = false;
            b->setFocus(Qt::OtherFocusReason);
        });
        SlipKit::onFocus(b, [this, b](bool in) {
            if (!in && !mblnZipCompletion)
                modCheck::ValidateZipCity(b);
        });
    }

    SlipKit::onKey(
        txtCodeLine,
        [this](int& key, int) {
            // 13 is Enter and 9 is Tab, the two keys that end a line. The key is zeroed before the
            // analysis, so it does not also move the focus while codeLineEnded chooses the next
            // box.
            if (key != 13 && key != 9)
                return;
            key = 0;
            codeLineEnded();
        },
        true);
    SlipKit::onFocus(txtCodeLine, [this](bool in) {
        if (in)
            return;
        // A line that could not be read sets this flag, and the next loss of focus is then ignored
        // once, so the reader mode survives it. The flag is used up here; the following loss of
        // focus counts again.
        if (mblnKeepCodeLine) {
            mblnKeepCodeLine = false;
            return;
        }
        // Leaving the field ends the reader mode, except when the focus goes to chkOCR: the click
        // there changes the tick itself, and unticking it first would make the click set it again.
        if (ocrChecked() && focusedControlName() != QLatin1String("chkOCR"))
            untickOcr();
    });
}

// Derives the visible parts from the texts alone, so it can run after any change. The beneficiary
// block depends on the reference text and its own lines, not on the participant: if the
// participant is deleted while a reference remains, the reference box hides but the block stays.
void ctlPaybillBlue::updateBlocks() {
    const bool participant = !txtCRE_PostAccountNr->text().trimmed().isEmpty();
    pctEinzahlungFuer->setVisible(participant);
    txtPAY_ReferenceNr->setVisible(participant);
    pctZuGunstenVon->setVisible(
        !txtPAY_ReferenceNr->text().trimmed().isEmpty() ||
        !(txtPAY_Beneficiary1->text().trimmed() + txtPAY_Beneficiary2->text().trimmed()).isEmpty());
    // The corner marks of the blocks lie outside the blocks and are painted by the slip, so a
    // change of visibility needs a repaint of the slip itself.
    update();
}

// ---- Contract ----

void ctlPaybillBlue::Execute(Recordset&, int16_t& vintPayMode, Recordset&, bool& vblnIsPTM) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    mblnKeepCodeLine = false;
    InitSlip();
    mintPayMode = vintPayMode;
    mblnIsPTM = vblnIsPTM;
    // The question about a missing reference is meant for a new payment, mode 0 and not a
    // template. In the other cases the reference counts as entered from the start.
    mblnReferenceEntered = vintPayMode != 0 || vblnIsPTM;
    QApplication::restoreOverrideCursor();
}

void ctlPaybillBlue::InitSlip() {
    modPayDiversFunction::CreateDSCreditors(mdsCreditors);
    txtAmountCents->setMaxLength(2);
    // The amount is read from the boxes and written back, so both boxes agree in format. Text that
    // gives no amount is shown as zero instead of stopping the start.
    const auto amount =
        PostalPayees::AmountOfBoxes(txtPAY_AmountCHF->text(), txtAmountCents->text());
    showAmount(amount ? *amount : Currency());
}

void ctlPaybillBlue::ShowCodeline(bool vblnActivate) {
    setCodeLineMode(vblnActivate);
}

// A missing or exhausted recordset leaves the labels as they are, and so does a template. The
// account number appears only when USD_BankId is null; for an account held at a bank the label is
// emptied.
void ctlPaybillBlue::ShowDebitor(Recordset& rs) {
    if (!rs || rs->IsEOF() || mblnIsPTM)
        return;
    lblUSD_Name->setText(field(rs, "USD_Name"));
    lblUSD_Address1->setText(field(rs, "USD_Address1"));
    lblUSD_Address2->setText(field(rs, "USD_Address2"));
    lblUSD_Location->setText(composeZipCity(rs->Value(QStringLiteral("USD_ZIP")),
                                            rs->Value(QStringLiteral("USD_City"))));
    lblUSD_PostAccountNr->setText(
        rs->Value(QStringLiteral("USD_BankId")).isNull() ? field(rs, "USD_AccountNr") : QString());
}

// The beneficiary lines take 35 characters when the flag is set and 20 otherwise, the limit they
// were created with.
void ctlPaybillBlue::RefreshControl(bool& vblnDebPost) {
    for (QLineEdit* b : {txtPAY_Beneficiary1, txtPAY_Beneficiary2})
        b->setMaxLength(vblnDebPost ? 35 : 20);
    setHelpContext(vblnDebPost ? 1017 : 1012);
}

// The order of the list matters: the beneficiary lines are emptied before the reference and the
// participant, because only the latter two trigger updateBlocks. When it runs, the lines are
// already blank and their block can hide.
void ctlPaybillBlue::Clear() {
    for (QLineEdit* b :
         {txtCRE_Name, txtCRE_Address1, txtCRE_Address2, txtCRE_Location, txtPAY_Beneficiary1,
          txtPAY_Beneficiary2, txtPAY_ReferenceNr, txtCRE_PostAccountNr})
        b->clear();
    txtPAY_AmountCHF->setText(QStringLiteral("0"));
    txtAmountCents->setText(QStringLiteral("00"));
    mblnReferenceEntered = mblnIsPTM;
    setDataEntered(false);
}

// Fills the boxes from the stored record alone; the creditor's texts come from the payment's own
// row, and no lookup runs. Clear comes first so that nothing of the previous payment remains.
void ctlPaybillBlue::LoadPayment(Recordset& rs) {
    // Showing a stored payment is no new entry: the reference counts as entered as before.
    const bool referenceEntered = mblnReferenceEntered;
    Clear();
    mblnReferenceEntered = referenceEntered;
    showAmount(rs->Value(QStringLiteral("PAY_AmountCHF")).toCurrency());
    txtCRE_PostAccountNr->setText(field(rs, "CRE_PostAccountNr"));
    StoredText::Show(txtCRE_Name, field(rs, "CRE_Name"));
    StoredText::Show(txtCRE_Address1, field(rs, "CRE_Address1"));
    StoredText::Show(txtCRE_Address2, field(rs, "CRE_Address2"));
    StoredText::Show(txtCRE_Location, composeZipCity(rs->Value(QStringLiteral("CRE_ZIP")),
                                                     rs->Value(QStringLiteral("CRE_City"))));
    txtPAY_ReferenceNr->setText(field(rs, "PAY_ReferenceNr"));
    txtPAY_Beneficiary1->setText(field(rs, "PAY_Beneficiary1"));
    txtPAY_Beneficiary2->setText(field(rs, "PAY_Beneficiary2"));
    // Filling the beneficiary lines does not update the blocks. A payment with lines but no
    // reference would otherwise keep them out of sight.
    if (!(txtPAY_Beneficiary1->text().trimmed() + txtPAY_Beneficiary2->text().trimmed()).isEmpty())
        pctZuGunstenVon->show();
    setDataEntered(false);
}

// Each row ties an error number raised in ValidatePayment to a text number and the box concerned.
// A new error number needs a row here. 4003 covers an empty or incomplete place, 4005 a place
// without a ZIP.
QList<SlipValidationError::Entry> ctlPaybillBlue::messages() const {
    return {{4000, 1722, txtPAY_AmountCHF},
            {4002, 1742, txtCRE_Name},
            {4003, 1741, txtCRE_Location},
            {4005, 1747, txtCRE_Location}};
}

// The checks run in an order that lets later ones use what earlier ones fill in: amount,
// participant, creditor lookup, reference, beneficiary lines, then name and place. The small guard
// object drops the validating flag on every way out, exceptions included; left set, it would
// switch off the participant check on leaving the box.
bool ctlPaybillBlue::ValidatePayment() {
    mblnValidating = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{mblnValidating};
    return runChecks(
        [&] {
            // The question is about the reference box, which shows once a participant is
            // entered; on a slip without one the checks below say what is missing.
            if (!mblnReferenceEntered && !txtCRE_PostAccountNr->text().trimmed().isEmpty() &&
                MQLGlobal::ShowMessage(
                    modResourceString::GetResText(1430), modResourceString::GetResText(1745),
                    MQLGlobal::vbExclamation, MQLGlobal::vbYesNo) == MQLGlobal::vbNo) {
                txtPAY_ReferenceNr->setFocus(Qt::OtherFocusReason);
                return stop();
            }
            {
                // A template may be zero; no payment is below zero or at the limit.
                const auto amount =
                    PostalPayees::AmountOfBoxes(txtPAY_AmountCHF->text(), txtAmountCents->text());
                // An amount that cannot be read is refused for templates as well; only zero is
                // allowed there. The next statement dereferences the amount, so it relies on the
                // raise not returning.
                if (!amount || (!mblnIsPTM && amount->isZero()))
                    SlipValidationError::RaiseSlipValidationError(4000);
                SlipValidationError::RequireAmountWithinLimit(QStringLiteral("CHF"), *amount,
                                                              txtPAY_AmountCHF, mblnIsPTM);
            }
            if (!modCheck::ValidatePostAccountBox(txtCRE_PostAccountNr, modCheck::ModeEsrSlip)) {
                txtCRE_PostAccountNr->setFocus(Qt::OtherFocusReason);
                return stop();
            }
            // When OK is pressed straight from the participant box, the leave handler skips its
            // lookup. It is made up for here, but only if the four creditor boxes are blank, so
            // typed texts are not overwritten.
            if ((txtCRE_Name->text().trimmed() + txtCRE_Address1->text().trimmed() +
                 txtCRE_Address2->text().trimmed() + txtCRE_Location->text().trimmed())
                    .isEmpty())
                FindCreditorByAccount(txtCRE_PostAccountNr->text());
            if (!mblnIsPTM) {
                if (!checkFormatReferenceNr(txtPAY_ReferenceNr, txtCRE_PostAccountNr)) {
                    txtPAY_ReferenceNr->setFocus(Qt::OtherFocusReason);
                    return stop();
                }
                // A proposal replaces both lines, so it is asked for only when both are blank.
                // Templates skip the reference check and this step.
                if ((txtPAY_Beneficiary1->text().trimmed() + txtPAY_Beneficiary2->text().trimmed())
                        .isEmpty())
                    ProposeBeneficiaryLines(txtPAY_ReferenceNr->text());
            }
            if (txtCRE_Name->text().trimmed().isEmpty())
                SlipValidationError::RaiseSlipValidationError(4002);
            const QString location = txtCRE_Location->text().trimmed();
            if (location.isEmpty())
                SlipValidationError::RaiseSlipValidationError(4003);
            if (modCheck::GetZipFromText(location) == 0)
                SlipValidationError::RaiseSlipValidationError(4005);
            // If the completion alters the creditor's place, the checks stop so that the user sees
            // the new text before it is saved. On the next attempt the text no longer changes and
            // the checks go on. A change in the second beneficiary line does not stop them.
            const QString before = txtCRE_Location->text();
            mblnZipCompletion = true;
            modCheck::ValidateZipCity(txtPAY_Beneficiary2);
            modCheck::ValidateZipCity(txtCRE_Location);
            mblnZipCompletion = false;
            if (txtCRE_Location->text() != before) {
                txtCRE_Location->setFocus(Qt::OtherFocusReason);
                return stop();
            }
            if (!modCheck::IsZipCityComplete(txtCRE_Location->text(),
                                             modCheck::ZipCityModeZipAndCity))
                SlipValidationError::RaiseSlipValidationError(4003);
        },
        messages());
}

// Saves the creditor first, since both the beneficiary memory and the payment refer to its id. The
// payment's fields are only set here; this method does not write the record itself.
bool ctlPaybillBlue::SavePayment(Recordset& rs) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (!mdsCreditors || !modGlobal::Database())
            throw AppError(91);
        const auto amount =
            PostalPayees::AmountOfBoxes(txtPAY_AmountCHF->text(), txtAmountCents->text());
        if (!amount)
            throw AppError(13);
        PostalPayees::BlueSlipValues v;
        v.participantNr = txtCRE_PostAccountNr->text();
        v.name = txtCRE_Name->text();
        v.address1 = txtCRE_Address1->text();
        v.address2 = txtCRE_Address2->text();
        v.location = txtCRE_Location->text();
        v.boxLength = txtCRE_Name->maxLength();
        const long creditorId =
            PostalPayees::SaveBlueCreditor(v, mdsCreditors, SharedCreditors::OwnId(*rs), mblnIsPTM,
                                           SharedCreditors::OwnCreditorId(*rs));
        PostalPayees::BeneficiaryMemory(*modGlobal::Database())
            .Remember(creditorId, txtPAY_ReferenceNr->text(), txtPAY_Beneficiary1->text(),
                      txtPAY_Beneficiary2->text());
        // The first two digits choose the subtype: a participant such as "01-200-7" gives 122,
        // while "03-200-7" gives 121. The text is trimmed first, because a leading blank would
        // spoil the comparison.
        const QString participant = txtCRE_PostAccountNr->text().trimmed();
        rs->SetValue(QStringLiteral("PAY_Type"), Variant::integer(2));
        rs->SetValue(QStringLiteral("PAY_subType"),
                     Variant::integer(participant.startsWith(QLatin1String("01")) ? 122 : 121));
        rs->SetValue(QStringLiteral("PAY_CreditorId"), Variant(int64_t(creditorId)));
        rs->SetValue(QStringLiteral("PAY_CountryCode"), Variant(Variant::Null));
        rs->SetValue(QStringLiteral("PAY_CurrencyCode"), QStringLiteral("CHF"));
        rs->SetValue(QStringLiteral("PAY_AmountCHF"), Variant(*amount));
        // A CHF payment: lists and order totals add PAY_AmountCHF only with this flag set.
        rs->SetValue(QStringLiteral("PAY_AmountInCHF"), Variant(true));
        rs->SetValue(QStringLiteral("PAY_AmountFC"), Variant(Currency()));
        rs->SetValue(QStringLiteral("PAY_ReferenceNr"), txtPAY_ReferenceNr->text());
        rs->SetValue(QStringLiteral("PAY_Beneficiary1"), txtPAY_Beneficiary1->text());
        rs->SetValue(QStringLiteral("PAY_Beneficiary2"), txtPAY_Beneficiary2->text());
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const AppError& e) {
        // The specific handlers come first so that their error number reaches the report. Any
        // other standard exception is reported with 0.
        return reportSaveFailure(e.Number);
    } catch (const JetError& e) {
        return reportSaveFailure(e.Number);
    } catch (const std::exception&) {
        return reportSaveFailure(0);
    }
}

// ---- Lookups ----

bool ctlPaybillBlue::FindCreditorByAccount(const QString& vstrAccount) {
    if (PostalPayees::FindCreditorByPostAccount(mdsCreditors, vstrAccount) == 0)
        return false;
    StoredText::Show(txtCRE_Name, field(mdsCreditors, "CRE_Name"));
    StoredText::Show(txtCRE_Address1, field(mdsCreditors, "CRE_Address1"));
    StoredText::Show(txtCRE_Address2, field(mdsCreditors, "CRE_Address2"));
    StoredText::Show(txtCRE_Location,
                     composeZipCity(mdsCreditors->Value(QStringLiteral("CRE_ZIP")),
                                    mdsCreditors->Value(QStringLiteral("CRE_City"))));
    return true;
}

bool ctlPaybillBlue::ProposeBeneficiaryLines(const QString& vstrReference) {
    // Only the creditor of the participant number shown: another payee's lines never appear.
    const long creditorId =
        PostalPayees::FindCreditorByPostAccount(mdsCreditors, txtCRE_PostAccountNr->text());
    if (creditorId == 0 || !modGlobal::Database())
        return false;
    QString line1, line2;
    if (!PostalPayees::BeneficiaryMemory(*modGlobal::Database())
             .Propose(creditorId, vstrReference, line1, line2))
        return false;
    txtPAY_Beneficiary1->setText(line1);
    txtPAY_Beneficiary2->setText(line2);
    return true;
}

// ---- Coding line ----

void ctlPaybillBlue::codeLineEnded() {
    QString amount;
    if (!analyzeCodeLine(txtCodeLine->text(), 2, txtCRE_PostAccountNr, txtPAY_ReferenceNr, nullptr,
                         &amount)) {
        txtCodeLine->selectAll();
        txtCodeLine->setFocus(Qt::OtherFocusReason);
        mblnKeepCodeLine = true;
        return;
    }
    if (FindCreditorByAccount(txtCRE_PostAccountNr->text()))
        untickPtm();
    ProposeBeneficiaryLines(txtPAY_ReferenceNr->text());
    // A reference read from the line counts as entered, so ValidatePayment does not ask about it.
    mblnReferenceEntered = true;
    // The amount comes formatted in the user's locale, group separators included.
    showAmount(amount.trimmed().isEmpty() ? Currency() : modCheck::AmountValue(amount));
    // A flag left from an earlier unreadable line would make the next loss of focus go unnoticed,
    // so it is dropped before the reader mode ends. The focus then goes to the amount if the
    // creditor is known, otherwise to the name.
    mblnKeepCodeLine = false;
    setCodeLineMode(false);
    if (!txtCRE_Name->text().isEmpty())
        txtPAY_AmountCHF->setFocus(Qt::OtherFocusReason);
    else
        txtCRE_Name->setFocus(Qt::OtherFocusReason);
    if (ocrChecked())
        untickOcr();
}

// ---- Events ----

void ctlPaybillBlue::showEvent(QShowEvent* event) {
    PostalSlip::showEvent(event);
    if (codeLineShown())
        txtCodeLine->setFocus(Qt::OtherFocusReason);
}

// Paints the parts of the form that are not widgets. The coordinates repeat those of buildLayout:
// the reference frame at 3120, 2625 leaves 60 units on each side of the box at 3180, 2685, and the
// white rule at 2280 runs just under the payer's account label, which ends at 1980 + 285 = 2265.
void ctlPaybillBlue::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBlue);
    p.setPen(QPen(kDarkBlue, 1));
    const auto line = [&](int x1, int y1, int x2, int y2) {
        p.drawLine(tw(x1), tw(y1), tw(x2), tw(y2));
    };
    line(0, 240, 8400, 240);
    line(3000, 240, 3000, 5340);
    line(3000, 1740, 8400, 1740);
    line(6840, 1740, 6840, 240);
    p.setPen(QPen(Qt::white, 1));
    line(4560, 2280, 8040, 2280);
    // Amount frames, the reference frame and the stamp circle.
    p.setPen(QPen(kDarkBlue, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(twRect(120, 2820, 1470, 345));
    p.drawRect(twRect(1680, 2820, 435, 345));
    p.setPen(QPen(kDarkBlue, 1));
    p.setBrush(kBlue);
    p.drawRect(twRect(3120, 2475, 4935, 135));
    p.drawRect(twRect(3120, 2625, 4935, 405));
    p.setPen(Qt::NoPen);
    p.setBrush(kLightGreen);
    p.drawEllipse(twRect(7020, 480, 1215, 1095));
    p.setBrush(Qt::NoBrush);
    // Hidden blocks get no corner marks; for the others the marks sit 30 units outside the block.
    for (QFrame* f : {pctEinzahlungFuer, pctZuGunstenVon})
        if (f->isVisible())
            drawBlockCorners(p, f->geometry().adjusted(-tw(30), -tw(30), tw(30), tw(30)),
                             kDarkBlue);
}
