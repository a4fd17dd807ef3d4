/*
 * Runs the red slip, which pays either to a postal account or to a bank account at a bank named by
 * its clearing number. The two numbers exclude each other: filling one box empties and hides the
 * other. The upper block names the payee for a plain postal account and otherwise the bank, while
 * the lower block names the holder of the bank account. Execute opens the creditor and bank
 * recordsets that lookups, checks and saving share. Most boxes are covered by labels while not in
 * use, and lookups write through the same boxes, so their change handlers run then too.
 */
#include "ctlPaybillRed.h"

#include "AppError.h"
#include "BoxGuard.h"
#include "Currency.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MQLGlobal.h"
#include "PayEntryHost.h"
#include "PaymentFileCheck.h"
#include "PostalPayees.h"
#include "SharedCreditors.h"
#include "SlipKit.h"
#include "StoredText.h"
#include "Variant.h"
#include "frmBankList.h"
#include "modCheck.h"
#include "modCheckZipCity.h"
#include "modPayDiversFunction.h"
#include "modResourceString.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

using SlipKit::tw;
using SlipKit::twRect;

namespace {

// The beneficiary's bank account shows an IBAN in groups of four when that fits the box; the
// number is read, looked up and stored without the blanks.
void showRedSlipBankAccount(QLineEdit* box, const QString& number) {
    // The grouped form is longer than the number: an IBAN of 21 characters has six groups and five
    // blanks, 26 characters in all. If that exceeds the box's limit, the plain number is shown,
    // since setting the grouped one would cut its end.
    const QString grouped = modCheck::FormatIBAN(number);
    const QString shown = grouped.size() <= box->maxLength() ? grouped : number;
    // An equal text is not set again, because setText moves the cursor and drops the selection and
    // the undo history.
    if (box->text() != shown)
        box->setText(shown);
}

// Counterpart of showRedSlipBankAccount: lookup and saving use this form, so the grouping on
// screen cannot keep a stored number from being found.
QString redSlipBankAccount(const QLineEdit* box) {
    return modCheck::StoredAccountNr(box->text());
}

const QColor kLightRed(255, 240, 240);
const QColor kRed(200, 0, 0);

// Tells a column that the query does not deliver, or that is null, from one with a value.
// LoadPayment uses it to see whether the creditor's bank came along with the payment.
bool hasField(const PostalSlip::Recordset& rs, const char* name) {
    const int index = rs->FieldIndex(QString::fromLatin1(name));
    return index >= 0 && !rs->Value(index).isNull();
}

} // namespace

// The layout comes first: it also fills m_parked, which wireHandlers walks through to attach the
// focus handlers.
ctlPaybillRed::ctlPaybillRed(QWidget* parent) : PostalSlip(parent) {
    buildLayout();
    wireHandlers();
}

// mdsBanks may be the recordset taken over from the picker, so the picker is unloaded before the
// recordsets are closed. Each pointer is tested because a slip that was never executed has opened
// none of them.
ctlPaybillRed::~ctlPaybillRed() {
    SlipKit::releaseBoxes(this);
    if (m_picker)
        m_picker->Unload();
    if (mdsCreditors)
        mdsCreditors->Close();
    if (mdsBanks)
        mdsBanks->Close();
    if (mdsAllBanks)
        mdsAllBanks->Close();
}

// Gives a box the label that stands in for it. The label's name is the box's with the first three
// letters exchanged: txtBNK_Name becomes lblBNK_Name. The pair is appended to m_parked, and
// buildLayout relies on that order.
ParkedBox* ctlPaybillRed::parked(QWidget* container, QLineEdit* box) {
    auto* label = new QLabel(container);
    label->setObjectName(QStringLiteral("lbl") + box->objectName().mid(3));
    auto* p = new ParkedBox(box, label, container->height() + tw(30));
    SlipKit::selectAllOnFocus(box);
    m_parked << p;
    return p;
}

// Creates blocks, boxes and labels at the places that paintEvent draws around. The boxes have to
// exist before they are paired with labels, and the pairs before the account labels are framed.
void ctlPaybillRed::buildLayout() {
    setAutoFillBackground(true);
    const auto cap = [this](const char* text, int l, int t, double pt = 6.75, bool bold = false,
                            const QColor& c = Qt::black) {
        return SlipKit::caption(this, QString::fromUtf8(text), l, t, pt, bold, c);
    };
    cap("Einzahlung Giro", 360, 0, 8.25, true);
    cap("Versement Virement", 3120, 0, 8.25, true);
    cap("Versamento Girata", 6420, 0, 8.25, true);
    cap("Einzahlung für/Versement pour/Versamento", 120, 300);
    cap("Zugunsten von/En faveur de/A favore di", 120, 1440);
    cap("Zahlungszweck/Motif versement/Motivo versamento", 3120, 300);
    cap("Giro aus Konto", 3120, 2040);
    cap("Virement du compte", 3120, 2220);
    cap("Girata dal conto", 3120, 2400);
    cap("Einbezahlt von / Versé par / Versato da", 3120, 2670);
    cap("Konto / Compte / Conto", 120, 3060);
    cap("Fr.", 135, 3360, 8.25, true, kRed);
    cap("c.", 1755, 3360, 8.25, true, kRed);
    cap(".", 1590, 3540, 14.25, true);
    cap("303", 420, 4140);

    picBNK = SlipKit::block(this, QStringLiteral("picBNK"), 120, 480, 2775, 915, kLightRed);
    picCRE = SlipKit::block(this, QStringLiteral("picCRE"), 120, 1950, 2775, 915, kLightRed);
    picPAY = SlipKit::block(this, QStringLiteral("picPAY"), 3120, 600, 3615, 945, kLightRed);
    const auto blockBox = [&](QFrame* c, const char* name, int top, int width, int max) {
        return SlipKit::textBox(c, QString::fromLatin1(name), 15, top, width, 195, max, kLightRed);
    };
    txtBNK_Name = blockBox(picBNK, "txtBNK_Name", 15, 2700, 35);
    txtBNK_Address1 = blockBox(picBNK, "txtBNK_Address1", 225, 2700, 35);
    txtBNK_Address2 = blockBox(picBNK, "txtBNK_Address2", 435, 2700, 35);
    txtBNK_Location = blockBox(picBNK, "txtBNK_Location", 645, 2700, 35);
    txtCRE_Name = blockBox(picCRE, "txtCRE_Name", 15, 2700, 35);
    txtCRE_Address1 = blockBox(picCRE, "txtCRE_Address1", 225, 2700, 35);
    txtCRE_Address2 = blockBox(picCRE, "txtCRE_Address2", 435, 2700, 35);
    txtCRE_Location = blockBox(picCRE, "txtCRE_Location", 645, 2700, 35);
    const int commTops[4] = {15, 240, 465, 690};
    // The array counts from 0 but the object names from 1, like the columns PAY_Communication1 to
    // PAY_Communication4 that loading and saving use.
    for (int i = 0; i < 4; ++i)
        txtPAY_Communication[i] =
            blockBox(picPAY, QStringLiteral("txtPAY_Communication%1").arg(i + 1).toLatin1(),
                     commTops[i], 4090, 35);

    txtCRE_BankAccountNr = SlipKit::textBox(this, QStringLiteral("txtCRE_BankAccountNr"), 120, 1620,
                                            1695, 285, 35, kLightRed);
    txtBNK_ClearingNr = SlipKit::textBox(this, QStringLiteral("txtBNK_ClearingNr"), 1860, 1620, 735,
                                         285, 6, kLightRed);
    txtCRE_PostAccountNr = SlipKit::textBox(this, QStringLiteral("txtCRE_PostAccountNr"), 1740,
                                            3000, 1155, 285, 11, kLightRed);
    cmdDebBankList = new QToolButton(this);
    cmdDebBankList->setObjectName(QStringLiteral("cmdDebBankList"));
    cmdDebBankList->setGeometry(twRect(2595, 1620, 270, 270));
    cmdDebBankList->setText(QStringLiteral("…"));
    // Without a focus policy a click on the button leaves the focus where it is, so opening the
    // bank list does not first set off the leave handler of the current box.
    cmdDebBankList->setFocusPolicy(Qt::NoFocus);

    setupAmountBoxes(SlipKit::textBox(this, QStringLiteral("txtPAY_AmountCHF"), 120, 3570, 1395,
                                      285, 9, palette().color(QPalette::Base)),
                     SlipKit::textBox(this, QStringLiteral("txtAmountCents"), 1740, 3570, 375, 285,
                                      2, palette().color(QPalette::Base)));
    txtPAY_AmountCHF->setFrame(true);
    txtAmountCents->setFrame(true);
    createCodeLineBox(4380);

    for (QLineEdit* box : {txtBNK_Name, txtBNK_Address1, txtBNK_Address2, txtBNK_Location})
        parked(picBNK, box);
    for (QLineEdit* box : {txtCRE_Name, txtCRE_Address1, txtCRE_Address2, txtCRE_Location})
        parked(picCRE, box);
    for (QLineEdit* box : txtPAY_Communication)
        parked(picPAY, box);
    // The order of these three calls matters: the bank account gets no member of its own and is
    // found below as the last but one entry. With 12 block boxes before them, the list has 15
    // entries and the bank account is at 15 - 2 = 13. Another pair added after the clearing number
    // would shift that.
    m_postAccount = parked(this, txtCRE_PostAccountNr);
    parked(this, txtCRE_BankAccountNr);
    m_clearing = parked(this, txtBNK_ClearingNr);
    // The three account labels are framed like the printed slip's boxes.
    m_parked.at(m_parked.size() - 2)->setShrinkToFit(true); // an IBAN in the account line
    for (ParkedBox* p : {m_postAccount, m_parked.at(m_parked.size() - 2), m_clearing}) {
        p->label()->setFrameShape(QFrame::Box);
        p->label()->setAutoFillBackground(true);
        QPalette pal = p->label()->palette();
        pal.setColor(QPalette::Window, kLightRed);
        p->label()->setPalette(pal);
    }

    const auto payer = [this](const char* name, int l, int t, int w, int h) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setGeometry(twRect(l, t, w, h));
        label->setFont(SlipKit::slipFont(QStringLiteral("Arial"), 8.25));
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    lblUSD_Name = payer("lblUSD_Name", 3180, 2850, 4875, 195);
    lblUSD_Address1 = payer("lblUSD_Address1", 3180, 3150, 4875, 195);
    lblUSD_Address2 = payer("lblUSD_Address2", 3180, 3450, 4875, 195);
    lblUSD_Location = payer("lblUSD_Location", 3180, 3750, 4875, 195);
    lblUSD_PostAccountNr = payer("lblUSD_PostAccountNr", 4680, 2280, 3255, 285);

    // The address blocks stay out of sight until a number or a text calls for them;
    // updateBankBlock and updateCreditorBlock show them. The message block is visible from the
    // start.
    picBNK->hide();
    picCRE->hide();
    // Tab order of the printed slip: account line, blocks, message, amount.
    QWidget* order[] = {txtCRE_BankAccountNr,
                        txtBNK_ClearingNr,
                        txtBNK_Name,
                        txtBNK_Address1,
                        txtBNK_Address2,
                        txtBNK_Location,
                        txtCRE_Name,
                        txtCRE_Address1,
                        txtCRE_Address2,
                        txtCRE_Location,
                        txtPAY_Communication[0],
                        txtPAY_Communication[1],
                        txtPAY_Communication[2],
                        txtPAY_Communication[3],
                        txtCRE_PostAccountNr,
                        txtPAY_AmountCHF,
                        txtAmountCents};
    // Neighbours are linked in pairs, so the array is the tab order. A box missing from it is not
    // part of the chain.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Holds the slip's rules in three layers: change handlers keep the two account variants apart and
// the blocks in view, focus handlers look up and format on leaving, and key handlers filter the
// input. Change handlers also run when code sets a text, so a lookup that fills a number switches
// the variant as typing does.
void ctlPaybillRed::wireHandlers() {
    // Block boxes: the label follows the text (ParkedBox), every change is an entry.
    for (QLineEdit* box :
         {txtBNK_Name, txtBNK_Address1, txtBNK_Address2, txtBNK_Location, txtCRE_Name,
          txtCRE_Address1, txtCRE_Address2, txtCRE_Location, txtPAY_Communication[0],
          txtPAY_Communication[1], txtPAY_Communication[2], txtPAY_Communication[3],
          txtPAY_AmountCHF, txtAmountCents})
        connect(box, &QLineEdit::textChanged, this, [this] { setDataEntered(true); });

    for (ParkedBox* p : m_parked) {
        QLineEdit* box = p->box();
        // These five boxes are checked or formatted when left, and their own handlers below park
        // them afterwards. Parking them here as well would cover a box whose value has just been
        // refused and that gets the focus back.
        const bool ownLeave = box == txtBNK_Location || box == txtCRE_Location ||
                              box == txtCRE_PostAccountNr || box == txtBNK_ClearingNr ||
                              box == txtCRE_BankAccountNr;
        SlipKit::onFocus(box, [p, ownLeave](bool in) {
            if (in)
                p->unpark();
            else if (!ownLeave)
                p->park();
        });
    }

    // Variant rules.
    connect(txtCRE_PostAccountNr, &QLineEdit::textChanged, this, [this](const QString& text) {
        // With a postal account the upper block names the payee, not a bank.
        txtBNK_Name->setProperty(BoxGuard::ColumnProperty,
                                 text.isEmpty() ? QVariant()
                                                : QVariant(QStringLiteral("CRE_Name")));
        if (!text.isEmpty()) {
            // Emptying the clearing number runs its own change handler, which takes the branch for
            // an empty text and shows the postal account again. It goes no further: the postal
            // account is not touched, so the two handlers do not chase each other.
            txtBNK_ClearingNr->clear();
            m_clearing->setShown(false);
            cmdDebBankList->hide();
        } else {
            m_clearing->setShown(true);
            cmdDebBankList->show();
        }
        updateBankBlock(!text.isEmpty());
        setDataEntered(true);
    });
    connect(txtBNK_ClearingNr, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Set on every change, including those made by code. ShowBank and LoadPayment therefore
        // reset it after filling the box; otherwise leaving the box would start another bank
        // lookup.
        mblnClearingChanged = true;
        setDataEntered(true);
        if (!text.isEmpty()) {
            // The mirror of the rule above: a clearing number excludes the postal account.
            // Emptying that box shows the clearing number and the list button again through its
            // handler.
            txtCRE_PostAccountNr->clear();
            m_postAccount->setShown(false);
        } else {
            m_postAccount->setShown(true);
        }
        updateBankBlock(!text.isEmpty());
    });
    connect(txtCRE_BankAccountNr, &QLineEdit::textChanged, this, [this] {
        updateCreditorBlock();
        setDataEntered(true);
    });
    // False is enough here, because updateBankBlock looks at both number boxes itself. The block
    // therefore stays while one of them is filled, even if its last text is deleted.
    for (QLineEdit* box : {txtBNK_Name, txtBNK_Address1, txtBNK_Address2, txtBNK_Location})
        connect(box, &QLineEdit::textChanged, this, [this] { updateBankBlock(false); });
    for (QLineEdit* box : {txtCRE_Name, txtCRE_Address1, txtCRE_Address2, txtCRE_Location})
        connect(box, &QLineEdit::textChanged, this, [this] { updateCreditorBlock(); });

    // Leaving the postal account: check, format and look up.
    SlipKit::onKey(txtCRE_PostAccountNr, [](int& key, int) { modCheck::FilterDigitDashKey(key); });
    SlipKit::onFocus(txtCRE_PostAccountNr, [this](bool in) {
        if (in)
            return;
        // On the way to Cancel, or with nothing entered, there is nothing to check; the box is
        // only covered by its label again.
        if (focusedControlName() == QLatin1String("cmdCancel") ||
            txtCRE_PostAccountNr->text().trimmed().isEmpty()) {
            m_postAccount->park();
            return;
        }
        if (!modCheck::ValidatePostAccountBox(txtCRE_PostAccountNr, modCheck::ModeRedSlip)) {
            // The box is not parked here: it gets the focus back and has to stay open for the
            // correction.
            txtCRE_PostAccountNr->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The result says only whether a creditor was found, and a bank may have been shown
        // instead. The name box is therefore what decides below whether the user still has to type
        // the address.
        FindCreditorByAccount(false);
        m_postAccount->park();
        if (txtBNK_Name->text().trimmed().isEmpty() && picBNK->isVisible())
            txtBNK_Name->setFocus(Qt::OtherFocusReason);
    });

    // Clearing number: digits, the blank opens the picker.
    SlipKit::onKey(txtBNK_ClearingNr, [this](int& key, int) {
        if (key == ' ') {
            key = 0;
            // Queued, so that the key event is finished before the bank list opens; called
            // directly, the list would run inside the key handler.
            QMetaObject::invokeMethod(this, &ctlPaybillRed::OpenBankPicker, Qt::QueuedConnection);
        } else if (key > ' ' && (key < '0' || key > '9')) {
            // Printable characters other than digits are dropped: "A" is zeroed, "7" passes. Codes
            // below the blank, such as Backspace with 8, are left alone so that editing still
            // works.
            key = 0;
        }
    });
    connect(cmdDebBankList, &QToolButton::clicked, this, &ctlPaybillRed::OpenBankPicker);
    SlipKit::onFocus(txtBNK_ClearingNr, [this](bool in) {
        if (in)
            return;
        // The lookup runs once per change, not each time the box is left. The busy flag keeps the
        // leave handlers from starting a lookup or a ZIP completion inside this one. The changed
        // flag is reset even if no bank was found, so an unknown number is not searched for again
        // until it is edited.
        if (mblnClearingChanged && !mblnBusy) {
            mblnBusy = true;
            FindBankByClearingNr(txtBNK_ClearingNr->text());
            mblnBusy = false;
            mblnClearingChanged = false;
        }
        m_clearing->park();
    });

    SlipKit::onFocus(txtCRE_BankAccountNr, [this](bool in) {
        if (in)
            return;
        // The blanks are taken out before the number is grouped again, so blanks typed in odd
        // places end up in the regular grouping. This happens before the lookup, which strips them
        // once more.
        showRedSlipBankAccount(txtCRE_BankAccountNr, redSlipBankAccount(txtCRE_BankAccountNr));
        if (!txtCRE_BankAccountNr->text().trimmed().isEmpty())
            FindCreditorByAccount(true);
        // The bank account's pair is not kept in a member, so it is found through its box.
        for (ParkedBox* p : m_parked)
            if (p->box() == txtCRE_BankAccountNr)
                p->park();
    });

    // ZIP and city.
    for (QLineEdit* box : {txtBNK_Location, txtCRE_Location}) {
        SlipKit::onKeyUp(box, [this, box](int key) {
            if (key != Qt::Key_Space)
                return;
            // While this flag is set, the leave handler below neither completes a second time nor
            // parks the box, so a focus change during the completion has no effect.
            mblnZipCompletion = true;
            modCheck::ValidateZipCity(box);
            mblnZipCompletion = false;
        });
        SlipKit::onFocus(box, [this, box](bool in) {
            ParkedBox* p = nullptr;
            // Both place boxes were paired in buildLayout, so a match is certain and the pointer
            // can be used below without a test. A box added to this loop has to be paired as well.
            for (ParkedBox* q : m_parked)
                if (q->box() == box)
                    p = q;
            if (in)
                return;
            // Returning here also skips the parking: the box is still being worked on by the
            // completion that took the focus away.
            if (mblnZipCompletion || mblnBusy)
                return;
            mblnBusy = true;
            modCheck::ValidateZipCity(box);
            mblnBusy = false;
            p->park();
        });
    }

    // The coding line ends with Enter or Tab.
    SlipKit::onKey(
        txtCodeLine,
        [this](int& key, int) {
            // Enter is 13 and Tab is 9. The key is used up, since codeLineEnded itself decides
            // where the focus goes next.
            if (key != 13 && key != 9)
                return;
            key = 0;
            codeLineEnded();
        },
        true);
    SlipKit::onFocus(txtCodeLine, [this](bool in) {
        if (in)
            return;
        // After an unreadable line one loss of focus is let through without ending the reader
        // mode; the flag is used up by it.
        if (mblnKeepCodeLine) {
            mblnKeepCodeLine = false;
            return;
        }
        // When the focus goes to chkOCR, the click changes the tick itself, so it is not touched
        // here.
        if (focusedControlName() != QLatin1String("chkOCR"))
            untickOcr();
    });
}

// ---- Contract ----

void ctlPaybillRed::Execute(Recordset&, int16_t&, Recordset&, bool& vblnIsPTM) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    mblnKeepCodeLine = false;
    InitSlip();
    mblnIsPTM = vblnIsPTM;
    QApplication::restoreOverrideCursor();
}

void ctlPaybillRed::InitSlip() {
    modPayDiversFunction::CreateDSCreditors(mdsCreditors);
    // Two recordsets over the domestic banks are kept because their uses differ: mdsBanks serves
    // the lookups and is replaced when the user picks a bank from the list, while mdsAllBanks
    // stays in place for SavePayment.
    modPayDiversFunction::CreateDSBanks(mdsBanks, QStringLiteral("(BNK_Foreign = False)"),
                                        QStringLiteral("BNK_Name ASC"));
    modPayDiversFunction::CreateDSBanks(mdsAllBanks, QStringLiteral("(BNK_Foreign = False)"),
                                        QString());
    txtAmountCents->setMaxLength(2);
    // The francs are written back from the parsed text, with 0 for a text that is no amount, and
    // the cents start at 00.
    const auto amount = Currency::parse(txtPAY_AmountCHF->text().trimmed());
    txtPAY_AmountCHF->setText(QString::number(amount ? amount->raw() / Currency::Scale : 0));
    txtAmountCents->setText(QStringLiteral("00"));
    // Parking comes last, so the slip starts with its labels in place of the boxes.
    for (ParkedBox* p : m_parked)
        p->park();
}

void ctlPaybillRed::ShowCodeline(bool vblnActivate) {
    setCodeLineMode(vblnActivate);
}

// Leaves the labels untouched without a debtor record and for templates. The account label is
// filled only if USD_BankId is null and emptied otherwise.
void ctlPaybillRed::ShowDebitor(Recordset& rrecUserDebitors) {
    if (!rrecUserDebitors || rrecUserDebitors->IsEOF() || mblnIsPTM)
        return;
    const Recordset& rs = rrecUserDebitors;
    lblUSD_Name->setText(field(rs, "USD_Name"));
    lblUSD_Address1->setText(field(rs, "USD_Address1"));
    lblUSD_Address2->setText(field(rs, "USD_Address2"));
    lblUSD_Location->setText(composeZipCity(rs->Value(QStringLiteral("USD_ZIP")),
                                            rs->Value(QStringLiteral("USD_City"))));
    lblUSD_PostAccountNr->setText(
        rs->Value(QStringLiteral("USD_BankId")).isNull() ? field(rs, "USD_AccountNr") : QString());
}

// Remembers the kind of debit account for ValidatePayment and adapts the limits of the upper
// block: 35 characters when the flag is set, 30 otherwise. The lower block keeps its 35 in both
// cases.
void ctlPaybillRed::RefreshControl(bool& vblnDebPost) {
    mblnDebPost = vblnDebPost;
    const int bankMax = vblnDebPost ? 35 : 30;
    // Any account the column holds, in groups; the validation refuses what the order file of the
    // debit account cannot hold in the writer's words, where a shorter box would cut it.
    txtCRE_BankAccountNr->setMaxLength(
        modCheck::AccountBoxLength(SlipValidationError::CreditorAccountLength));
    // A stored text the box shows is not cut by a shorter limit.
    for (QLineEdit* box : {txtBNK_Name, txtBNK_Address1, txtBNK_Address2, txtBNK_Location})
        StoredText::Limit(box, bankMax);
    setHelpContext(vblnDebPost ? 1201 : 1200);
}

// Every clear of a filled box runs its change handler, so the blocks hide and both number boxes
// come back without further calls. The same handlers mark the slip as entered, which is why the
// mark is taken back at the very end.
void ctlPaybillRed::Clear() {
    for (QLineEdit* box : {txtBNK_Name, txtBNK_Address1, txtBNK_Address2, txtBNK_Location,
                           txtCRE_Name, txtCRE_Address1, txtCRE_Address2, txtCRE_Location,
                           txtCRE_PostAccountNr, txtCRE_BankAccountNr, txtBNK_ClearingNr})
        box->clear();
    txtPAY_AmountCHF->setText(QStringLiteral("0"));
    txtAmountCents->setText(QStringLiteral("00"));
    for (QLineEdit* box : txtPAY_Communication)
        box->clear();
    setDataEntered(false);
}

// Spreads a stored payment over the two blocks without any lookup; the texts come from the
// payment's own row. The numbers are set before the names, so the variant is already settled when
// the blocks are filled.
void ctlPaybillRed::LoadPayment(Recordset& rdsPAY) {
    Clear();
    const Recordset& rs = rdsPAY;
    showAmount(rs->Value(QStringLiteral("PAY_AmountCHF")).toCurrency());
    txtCRE_PostAccountNr->setText(field(rs, "CRE_PostAccountNr"));
    showRedSlipBankAccount(txtCRE_BankAccountNr, field(rs, "CRE_BankAccountNr"));
    const QString location =
        composeZipCity(rs->Value(QStringLiteral("CRE_ZIP")), rs->Value(QStringLiteral("CRE_City")));
    // Without a bank account the creditor is paid on the postal account and belongs in the upper
    // block. With one it goes into the lower block, and its bank, if the row has one, into the
    // upper.
    if (field(rs, "CRE_BankAccountNr").isEmpty()) {
        StoredText::Show(txtBNK_Name, field(rs, "CRE_Name"));
        StoredText::Show(txtBNK_Address1, field(rs, "CRE_Address1"));
        StoredText::Show(txtBNK_Address2, field(rs, "CRE_Address2"));
        StoredText::Show(txtBNK_Location, location);
    } else {
        StoredText::Show(txtCRE_Name, field(rs, "CRE_Name"));
        StoredText::Show(txtCRE_Address1, field(rs, "CRE_Address1"));
        StoredText::Show(txtCRE_Address2, field(rs, "CRE_Address2"));
        StoredText::Show(txtCRE_Location, location);
        if (hasField(rs, "BNKCRE_Name")) {
            const QString clearing = field(rs, "BNKCRE_ClearingNr");
            txtBNK_ClearingNr->setText(clearing);
            // A bank is named by one number only. If it has a clearing number, setting that has
            // already emptied the postal account; its postal account is used only when there is
            // none.
            if (clearing.isEmpty())
                txtCRE_PostAccountNr->setText(field(rs, "BNKCRE_PostAccountNr"));
            StoredText::Show(txtBNK_Name, field(rs, "BNKCRE_Name"));
            StoredText::Show(txtBNK_Address1, field(rs, "BNKCRE_Address1"));
            StoredText::Show(txtBNK_Address2, field(rs, "BNKCRE_Address2"));
            StoredText::Show(txtBNK_Location,
                             composeZipCity(rs->Value(QStringLiteral("BNKCRE_ZIP")),
                                            rs->Value(QStringLiteral("BNKCRE_City"))));
        }
    }
    for (int i = 0; i < 4; ++i)
        txtPAY_Communication[i]->setText(
            field(rs, QStringLiteral("PAY_Communication%1").arg(i + 1).toLatin1()));
    if (!bankBlockText().isEmpty())
        picBNK->show();
    if (!creditorBlockText().isEmpty())
        picCRE->show();
    // Setting the clearing number raised the flag. Left that way, ValidatePayment would look the
    // bank up again and replace the stored texts with those of the bank list.
    mblnClearingChanged = false;
    setDataEntered(false);
}

// Ties the error numbers of ValidatePayment to a text number and a box. The upper block has two
// sets: 4002 and 4004 when it names the payee, 4011 and 4013 when it names the bank.
QList<SlipValidationError::Entry> ctlPaybillRed::messages() const {
    return {{4000, 1722, txtPAY_AmountCHF},    {4001, 1735, txtCRE_Name},
            {4002, 1735, txtBNK_Name},         {4003, 1734, txtCRE_Location},
            {4004, 1734, txtBNK_Location},     {4011, 1725, txtBNK_Name},
            {4012, 1869, txtBNK_ClearingNr},   {4013, 1724, txtBNK_Location},
            {4020, 1726, txtCRE_BankAccountNr}};
}

// Amount and bank account are checked for both variants, then the path splits on the postal
// account. Missing texts are looked up before they are demanded, so a slip with only its numbers
// typed can still pass if the payee is known.
bool ctlPaybillRed::ValidatePayment() {
    const auto blank = [](QLineEdit* box) { return box->text().trimmed().isEmpty(); };
    return runChecks(
        [&] {
            // The slip can be confirmed before the leave handler of the clearing number has done
            // its lookup, so it is made up for first; the later checks need the bank's texts.
            if (mblnClearingChanged) {
                FindBankByClearingNr(txtBNK_ClearingNr->text());
                mblnClearingChanged = false;
            }
            {
                // A template may be zero; no payment is below zero or at the limit.
                const auto amount =
                    PostalPayees::AmountOfBoxes(txtPAY_AmountCHF->text(), txtAmountCents->text());
                // Zero passes only for a template; an unreadable amount passes for neither. Since
                // the amount is dereferenced right after, the raise must not return.
                if (!amount || (!mblnIsPTM && amount->isZero()))
                    SlipValidationError::RaiseSlipValidationError(4000);
                SlipValidationError::RequireAmountWithinLimit(QStringLiteral("CHF"), *amount,
                                                              txtPAY_AmountCHF, mblnIsPTM);
            }
            if (!blank(txtCRE_BankAccountNr)) {
                SlipValidationError::RequireCheckedAccount(
                    txtCRE_BankAccountNr->text(), SlipValidationError::CreditorAccountLength,
                    txtCRE_BankAccountNr);
                // EZAG for a postal debit account, DTA for a bank.
                SlipValidationError::RequireOrderFileField(
                    modCheck::StoredAccountNr(txtCRE_BankAccountNr->text()),
                    dialogDebPost() ? OrderFileFields::EZAGAccount
                                    : OrderFileFields::DTADomesticAccount,
                    txtCRE_BankAccountNr);
            }
            if (!txtCRE_PostAccountNr->text().isEmpty()) {
                if (!modCheck::ValidatePostAccountBox(txtCRE_PostAccountNr,
                                                      modCheck::ModeGreenSlip))
                    return stop();
                // The lookup runs only when the upper block is blank, so an address typed by hand
                // is kept.
                if (bankBlockText().isEmpty())
                    FindCreditorByAccount(false);
                // Decides what the upper block means from here on. With a bank account it is the
                // bank, and the lower block has to be complete too; without one it is the payee
                // and the lower block is not checked.
                const bool bankAccount = !txtCRE_BankAccountNr->text().isEmpty();
                if (blank(txtBNK_Name))
                    SlipValidationError::RaiseSlipValidationError(bankAccount ? 4011 : 4002);
                // A place that the completion has just changed stops the checks, so the user sees
                // it before it is saved; the next attempt finds it complete.
                if (zipCompletionChanged(txtBNK_Location))
                    return stop();
                if (!modCheck::IsZipCityComplete(txtBNK_Location->text(),
                                                 modCheck::ZipCityModeCity))
                    SlipValidationError::RaiseSlipValidationError(bankAccount ? 4013 : 4004);
                if (bankAccount) {
                    if (blank(txtCRE_Name))
                        SlipValidationError::RaiseSlipValidationError(4001);
                    if (zipCompletionChanged(txtCRE_Location))
                        return stop();
                    if (!modCheck::IsZipCityComplete(txtCRE_Location->text(),
                                                     modCheck::ZipCityModeCity))
                        SlipValidationError::RaiseSlipValidationError(4003);
                }
                if (!mblnDebPost && !blank(txtCRE_BankAccountNr)) {
                    MQLGlobal::ShowMessage(modResourceString::GetResText(1430),
                                           modResourceString::GetResText(1748),
                                           MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
                    // Emptying the box brings the clearing number and the list button back through
                    // the change handler. The clearing number is normally blank at this point,
                    // because the postal account excluded it, so 4012 then sends the user to it.
                    txtCRE_PostAccountNr->clear();
                    if (blank(txtBNK_ClearingNr))
                        SlipValidationError::RaiseSlipValidationError(4012);
                }
            } else {
                if (blank(txtCRE_BankAccountNr))
                    SlipValidationError::RaiseSlipValidationError(4020);
                // A known holder of the bank account fills the lower block and, through its bank
                // id, the upper one and the clearing number. That is why this comes before the
                // clearing number is demanded.
                if (creditorBlockText().isEmpty())
                    FindCreditorByAccount(true);
                if (blank(txtBNK_ClearingNr))
                    SlipValidationError::RaiseSlipValidationError(4012);
                if (blank(txtBNK_Name) && blank(txtBNK_Location))
                    FindBankByClearingNr(txtBNK_ClearingNr->text());
                if (blank(txtBNK_Name))
                    SlipValidationError::RaiseSlipValidationError(4011);
                if (txtCRE_Name->text().isEmpty())
                    SlipValidationError::RaiseSlipValidationError(4001);
                if (zipCompletionChanged(txtCRE_Location))
                    return stop();
                if (!modCheck::IsZipCityComplete(txtCRE_Location->text(),
                                                 modCheck::ZipCityModeCity))
                    SlipValidationError::RaiseSlipValidationError(4003);
                if (zipCompletionChanged(txtBNK_Location))
                    return stop();
                if (!modCheck::IsZipCityComplete(txtBNK_Location->text(),
                                                 modCheck::ZipCityModeCity))
                    SlipValidationError::RaiseSlipValidationError(4013);
                if (mdsBanks) {
                    // The search restricts itself to domestic banks, because mdsBanks may be the
                    // picker's recordset and no longer the filtered one from InitSlip. A bank
                    // marked as invalid is not refused outright: any answer other than Yes stops,
                    // while Yes lets the payment through.
                    mdsBanks->FindFirst(modCheck::SqlEquals(QStringLiteral("BNK_ClearingNr"),
                                                            txtBNK_ClearingNr->text().trimmed()) +
                                        QStringLiteral(" AND NOT BNK_Foreign"));
                    if (!mdsBanks->NoMatch() &&
                        mdsBanks->Value(QStringLiteral("BNK_Invalid")).toBool() &&
                        MQLGlobal::ShowMessage(modResourceString::GetResText(1446),
                                               modResourceString::GetResText(1443),
                                               MQLGlobal::vbInformation,
                                               MQLGlobal::vbYesNo) != MQLGlobal::vbYes)
                        return stop();
                }
            }
        },
        messages());
}

// Gathers the slip's texts, saves the creditor and its bank, and then sets the payment's fields
// with the id obtained. The record itself is not written here. Without the recordsets opened by
// Execute it ends in the failure report.
bool ctlPaybillRed::SavePayment(Recordset& rrecPayment) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (!mdsCreditors || !mdsAllBanks)
            throw AppError(91);
        PostalPayees::RedSlipValues v;
        v.postAccountNr = txtCRE_PostAccountNr->text();
        v.bankAccountNr = redSlipBankAccount(txtCRE_BankAccountNr);
        v.clearingNr = txtBNK_ClearingNr->text();
        v.bnkName = txtBNK_Name->text();
        v.bnkAddress1 = txtBNK_Address1->text();
        v.bnkAddress2 = txtBNK_Address2->text();
        v.bnkLocation = txtBNK_Location->text();
        v.creName = txtCRE_Name->text();
        v.creAddress1 = txtCRE_Address1->text();
        v.creAddress2 = txtCRE_Address2->text();
        v.creLocation = txtCRE_Location->text();
        const auto amount =
            PostalPayees::AmountOfBoxes(txtPAY_AmountCHF->text(), txtAmountCents->text());
        // Tested before the creditor is saved, so an unreadable amount leaves no creditor behind
        // without its payment.
        if (!amount)
            throw AppError(13);
        v.bankBoxLength = txtBNK_Name->maxLength();
        v.creditorBoxLength = txtCRE_Name->maxLength();
        // Uses mdsAllBanks and not mdsBanks, which may have been exchanged for the picker's
        // recordset in the meantime.
        const long creditorId = PostalPayees::SaveRedCreditor(
            v, mdsCreditors, mdsAllBanks, SharedCreditors::OwnId(*rrecPayment), mblnIsPTM,
            SharedCreditors::OwnCreditorId(*rrecPayment));
        const Recordset& rs = rrecPayment;
        rs->SetValue(QStringLiteral("PAY_Type"), Variant::integer(6));
        // The subtype is derived from the same values the creditor was saved with, so the two
        // cannot disagree.
        rs->SetValue(QStringLiteral("PAY_subType"), Variant::integer(PostalPayees::RedSubType(v)));
        rs->SetValue(QStringLiteral("PAY_CreditorId"), Variant(int64_t(creditorId)));
        rs->SetValue(QStringLiteral("PAY_CountryCode"), Variant(Variant::Null));
        rs->SetValue(QStringLiteral("PAY_CurrencyCode"), QStringLiteral("CHF"));
        rs->SetValue(QStringLiteral("PAY_AmountCHF"), Variant(*amount));
        // A CHF payment: lists and order totals add PAY_AmountCHF only with this flag set.
        rs->SetValue(QStringLiteral("PAY_AmountInCHF"), Variant(true));
        rs->SetValue(QStringLiteral("PAY_AmountFC"), Variant(Currency()));
        for (int i = 0; i < 4; ++i)
            rs->SetValue(QStringLiteral("PAY_Communication%1").arg(i + 1),
                         txtPAY_Communication[i]->text());
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const AppError& e) {
        // The typed handlers keep the error number for the report; other standard exceptions have
        // none and are reported as 0.
        return reportSaveFailure(e.Number);
    } catch (const JetError& e) {
        return reportSaveFailure(e.Number);
    } catch (const std::exception&) {
        return reportSaveFailure(0);
    }
}

// ---- Lookups ----

void ctlPaybillRed::ensurePicker() {
    // The bank list is created on first use and then kept. By that time window() gives the window
    // the slip has been placed in.
    if (!m_picker)
        m_picker = std::make_unique<frmBankList>(window());
}

// A result of 1 means that a bank was chosen. The picker's recordset then stands on that bank and
// takes the place of mdsBanks, so later lookups search it too. Any other result leaves the slip as
// it was; in both cases the focus returns to the clearing number.
void ctlPaybillRed::OpenBankPicker() {
    ensurePicker();
    if (m_picker->Execute(txtBNK_ClearingNr->text().trimmed()) == 1) {
        mdsBanks = m_picker->BanksRecordset();
        ShowBank();
    }
    txtBNK_ClearingNr->setFocus(Qt::OtherFocusReason);
}

// Moves mdsBanks to the bank and shows it. An empty number, no recordset or no match returns false
// and leaves the boxes unchanged, so an address typed for an unknown bank survives.
bool ctlPaybillRed::FindBankByClearingNr(const QString& vstrClearingNr) {
    const QString number = vstrClearingNr.trimmed();
    if (number.isEmpty() || !mdsBanks)
        return false;
    mdsBanks->FindFirst(modCheck::SqlEquals(QStringLiteral("BNK_ClearingNr"), number));
    if (mdsBanks->NoMatch())
        return false;
    ShowBank();
    return true;
}

// Expects mdsBanks to stand on the bank to be shown. The clearing number is set first because it
// settles the variant: a filled one empties the postal account, so a bank found by its postal
// account switches the slip to its clearing number. Only a bank without one is shown with its
// postal account.
void ctlPaybillRed::ShowBank() {
    const Recordset& rs = mdsBanks;
    txtBNK_ClearingNr->setText(field(rs, "BNK_ClearingNr"));
    if (txtBNK_ClearingNr->text().isEmpty())
        txtCRE_PostAccountNr->setText(field(rs, "BNK_PostAccountNr"));
    StoredText::Show(txtBNK_Name, field(rs, "BNK_Name"));
    StoredText::Show(txtBNK_Address1, field(rs, "BNK_Address1"));
    StoredText::Show(txtBNK_Address2, field(rs, "BNK_Address2"));
    StoredText::Show(txtBNK_Location, composeZipCity(rs->Value(QStringLiteral("BNK_ZIP")),
                                                     rs->Value(QStringLiteral("BNK_City"))));
    // Has to follow the change of the clearing number above, which raised the flag; the bank is
    // already on the slip and needs no second search.
    mblnClearingChanged = false;
}

// Returns true only if a creditor was found. For a postal account the banks are searched first,
// and a hit there fills the upper block but still returns false. Callers that need to know whether
// an address is on the slip look at the boxes instead.
bool ctlPaybillRed::FindCreditorByAccount(bool vblnBankAccount) {
    if (!mdsCreditors || !mdsBanks)
        return false;
    const QString noForeign = QStringLiteral(" AND CRE_Foreign = False");
    if (vblnBankAccount) {
        mdsCreditors->FindFirst(modCheck::SqlEquals(QStringLiteral("CRE_BankAccountNr"),
                                                    redSlipBankAccount(txtCRE_BankAccountNr)) +
                                noForeign);
        if (mdsCreditors->NoMatch())
            return false;
        ShowCreditor(true);
        // The creditor's own bank replaces what was in the upper block. A creditor without a bank
        // id, or with one that mdsBanks does not hold, leaves the bank's texts and numbers as
        // typed.
        const Variant bankId = mdsCreditors->Value(QStringLiteral("CRE_BankId"));
        if (!bankId.isNull()) {
            mdsBanks->FindFirst(QStringLiteral("BNK_Id = %1").arg(bankId.toLong()));
            if (!mdsBanks->NoMatch())
                ShowBank();
        }
        return true;
    }
    const QString account = txtCRE_PostAccountNr->text().trimmed();
    mdsBanks->FindFirst(modCheck::SqlEquals(QStringLiteral("BNK_PostAccountNr"), account));
    if (!mdsBanks->NoMatch()) {
        ShowBank();
        return false;
    }
    mdsCreditors->FindFirst(modCheck::SqlEquals(QStringLiteral("CRE_PostAccountNr"), account) +
                            noForeign);
    if (mdsCreditors->NoMatch())
        return false;
    ShowCreditor(false);
    // After a hit by postal account the lower block ends up empty, whatever ShowCreditor put
    // there; it is reserved for the holder of a bank account.
    for (QLineEdit* box : {txtCRE_Name, txtCRE_Address1, txtCRE_Address2, txtCRE_Location})
        box->clear();
    return true;
}

// Expects mdsCreditors to stand on the creditor. Its bank account decides the block: without one
// the name and address go into the upper block, with one into the lower, and the upper is left for
// the bank.
void ctlPaybillRed::ShowCreditor(bool vblnFoundByBankAccount) {
    const Recordset& rs = mdsCreditors;
    const QString bankAccount = field(rs, "CRE_BankAccountNr");
    // Found by its bank account the creditor brings no postal account of its own: the bank's
    // account or clearing number typed on the slip stays until the creditor's bank replaces it.
    if (!vblnFoundByBankAccount || bankAccount.isEmpty())
        txtCRE_PostAccountNr->setText(field(rs, "CRE_PostAccountNr"));
    showRedSlipBankAccount(txtCRE_BankAccountNr, bankAccount);
    const QString location =
        composeZipCity(rs->Value(QStringLiteral("CRE_ZIP")), rs->Value(QStringLiteral("CRE_City")));
    if (bankAccount.isEmpty()) {
        StoredText::Show(txtBNK_Name, field(rs, "CRE_Name"));
        StoredText::Show(txtBNK_Address1, field(rs, "CRE_Address1"));
        StoredText::Show(txtBNK_Address2, field(rs, "CRE_Address2"));
        StoredText::Show(txtBNK_Location, location);
    } else {
        StoredText::Show(txtCRE_Name, field(rs, "CRE_Name"));
        StoredText::Show(txtCRE_Address1, field(rs, "CRE_Address1"));
        StoredText::Show(txtCRE_Address2, field(rs, "CRE_Address2"));
        StoredText::Show(txtCRE_Location, location);
    }
}

// ---- Visibility ----

QString ctlPaybillRed::bankBlockText() const {
    // Callers only ask whether this is empty. Each part is trimmed, so boxes holding nothing but
    // blanks count as an empty block.
    return txtBNK_Name->text().trimmed() + txtBNK_Address1->text().trimmed() +
           txtBNK_Address2->text().trimmed() + txtBNK_Location->text().trimmed();
}

QString ctlPaybillRed::creditorBlockText() const {
    return txtCRE_Name->text().trimmed() + txtCRE_Address1->text().trimmed() +
           txtCRE_Address2->text().trimmed() + txtCRE_Location->text().trimmed();
}

// One filled text or number is enough to keep the upper block in view. The parameter can only add
// a reason to show it; false does not hide a block that still has content.
void ctlPaybillRed::updateBankBlock(bool variantBoxFilled) {
    picBNK->setVisible(!bankBlockText().isEmpty() || variantBoxFilled ||
                       !txtCRE_PostAccountNr->text().isEmpty() ||
                       !txtBNK_ClearingNr->text().isEmpty());
}

// The lower block follows the bank account: it appears as soon as a number is typed, so that its
// holder can be entered, and stays while an address is left in it.
void ctlPaybillRed::updateCreditorBlock() {
    picCRE->setVisible(!creditorBlockText().isEmpty() ||
                       !txtCRE_BankAccountNr->text().trimmed().isEmpty());
}

// ---- Coding line ----

void ctlPaybillRed::codeLineEnded() {
    // The dialog writes the account, the bank account (cut to the box's length) and the
    // clearing number into the boxes.
    if (!analyzeCodeLine(txtCodeLine->text(), 6, txtCRE_PostAccountNr, txtCRE_BankAccountNr,
                         txtBNK_ClearingNr, nullptr)) {
        txtCodeLine->selectAll();
        txtCodeLine->setFocus(Qt::OtherFocusReason);
        mblnKeepCodeLine = true;
        return;
    }
    // The reader delivers the number as plain text; it is regrouped here because the leave
    // handler, which otherwise does this, does not run for a box that had no focus.
    showRedSlipBankAccount(txtCRE_BankAccountNr, redSlipBankAccount(txtCRE_BankAccountNr));
    // Without a postal account the line names a bank account. Its creditor is tried first, as that
    // may bring the bank along; the clearing number is searched only if the bank's name is still
    // missing.
    if (txtCRE_PostAccountNr->text().isEmpty()) {
        if (FindCreditorByAccount(true))
            untickPtm();
        if (txtBNK_Name->text().isEmpty())
            FindBankByClearingNr(txtBNK_ClearingNr->text());
    } else if (FindCreditorByAccount(false)) {
        untickPtm();
    }
    // The analysis and the lookups may have written the clearing number. The bank has been
    // searched for already, so leaving the box later must not start the same search again.
    mblnClearingChanged = false;
    // Leaving the box after a good line ends the reader mode, even after an earlier failure.
    mblnKeepCodeLine = false;
    setCodeLineMode(false);
    // The focus goes to the first gap: the bank's or payee's name, then the name of the account
    // holder, and if neither is missing the amount. With a known payee the user therefore
    // continues at the amount.
    if (txtBNK_Name->text().trimmed().isEmpty() && picBNK->isVisible())
        txtBNK_Name->setFocus(Qt::OtherFocusReason);
    else if (!txtCRE_BankAccountNr->text().trimmed().isEmpty() &&
             txtCRE_Name->text().trimmed().isEmpty())
        txtCRE_Name->setFocus(Qt::OtherFocusReason);
    else
        txtPAY_AmountCHF->setFocus(Qt::OtherFocusReason);
    untickOcr();
}

// ---- Events ----

void ctlPaybillRed::showEvent(QShowEvent* event) {
    PostalSlip::showEvent(event);
    if (codeLineShown())
        txtCodeLine->setFocus(Qt::OtherFocusReason);
}

// Draws the form behind the widgets, with coordinates that have to match buildLayout. The payer's
// rules lie 45 units under their labels: the first label ends at 2850 + 195 = 3045 and its rule is
// at 3090. The fourth, at 3990, is the dotted red one.
void ctlPaybillRed::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    // The printed slip: a light red receipt part, the black rules, the circle for the stamp.
    p.fillRect(twRect(0, 240, 3000, 4395), QColor(255, 248, 248));
    p.setPen(QPen(Qt::black, 1));
    const auto line = [&](int x1, int y1, int x2, int y2) {
        p.drawLine(tw(x1), tw(y1), tw(x2), tw(y2));
    };
    line(0, 240, 8400, 240);
    line(3000, 240, 3000, 5340);
    line(3000, 1740, 8400, 1740);
    line(6840, 1740, 6840, 240);
    p.setPen(QPen(Qt::white, 1));
    line(4560, 2520, 8040, 2520);
    for (int top : {3090, 3390, 3690})
        line(3120, top, 8040, top);
    p.setPen(QPen(kRed, 1, Qt::DotLine));
    line(3120, 3990, 8040, 3990);
    p.setPen(QPen(Qt::black, 1));
    line(120, 4620, 360, 4620);
    line(120, 4500, 120, 4635);
    line(7740, 4625, 7980, 4625);
    line(7980, 4500, 7980, 4635);
    p.setPen(QPen(kRed, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(twRect(7020, 480, 1215, 1095));
    for (int left : {120, 1680, 2880, 4935, 6180, 8040})
        drawCross(p, left, 30, kRed);
    // Corner marks are drawn 30 units outside a block and only while it is visible; otherwise
    // marks would stand around an empty area.
    for (QFrame* f : {picBNK, picCRE, picPAY})
        if (f->isVisible())
            drawBlockCorners(p, f->geometry().adjusted(-tw(30), -tw(30), tw(30), tw(30)), kRed);
}
