/*
 * Builds a payment slip for amounts in francs and moves its entries between the boxes on screen
 * and a payment record. The constructor lays out the boxes and then wires their handlers;
 * Execute() gets the slip its creditors recordset, and RefreshControl() shows or hides the part
 * that needs a postal debit account. LoadPayment() or Clear() then sets the boxes, and
 * ValidatePayment() has to come before SavePayment(), which checks no entry itself. Besides the
 * boxes, the methods share the recordset, the PTM flag and a flag for a running place completion.
 */
#include "ctlZA.h"

#include "AppError.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "LineEditKeyFilter.h"
#include "PayEntryHost.h"
#include "PostalPayees.h"
#include "SharedCreditors.h"
#include "SlipKit.h"
#include "StoredText.h"
#include "Variant.h"
#include "modCheck.h"
#include "modCheckZipCity.h"
#include "modPayDiversFunction.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

using SlipKit::tw;
using SlipKit::twRect;

namespace {

const QColor kPaper(255, 250, 222);
const QColor kInk(90, 70, 0);

} // namespace

ctlZA::ctlZA(QWidget* parent) : PostalSlip(parent) {
    // The order matters: wireHandlers() connects the box pointers, which are null until
    // buildLayout() has created them.
    buildLayout();
    wireHandlers();
}

ctlZA::~ctlZA() {
    // The child widgets outlive this body, since QWidget deletes them only after the ctlZA part is
    // gone, while the handlers on them capture this. So the boxes are dealt with first.
    SlipKit::releaseBoxes(this);
    // Null when the slip was built but Execute() never ran.
    if (mdsCreditors)
        mdsCreditors->Close();
}

void ctlZA::buildLayout() {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kPaper);
    setPalette(pal);
    // Captions start out empty; LoadCaptions() gives them their text in the current language and
    // then their size.
    const auto cap = [this](const char* name, int l, int t, bool bold = false) {
        QLabel* label = SlipKit::caption(this, QString(), l, t, 8.25, bold, kInk);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    };
    lblCurrency = cap("lblCurrency", 120, 150);
    lblAmount = cap("lblAmount", 2520, 150);
    lblCreditor = cap("lblCreditor", 120, 660, true);
    lblCRE_Name = cap("lblCRE_Name", 120, 990);
    lblCRE_Address = cap("lblCRE_Address", 120, 1290);
    lblCRE_Location = cap("lblCRE_Location", 120, 1890);
    lblMessages = cap("lblMessages", 4560, 660, true);
    lblBeneficiary = cap("lblBeneficiary", 120, 2460, true);

    cbosCurrency = new QComboBox(this);
    cbosCurrency->setObjectName(QStringLiteral("cbosCurrency"));
    cbosCurrency->setGeometry(twRect(1320, 90, 900, 330));
    cbosCurrency->addItem(QStringLiteral("CHF"));
    txtAmount = SlipKit::textBox(this, QStringLiteral("txtPAY_AmountCHF"), 3480, 90, 1800, 330, 0,
                                 Qt::white);
    txtAmount->setFrame(true);
    txtAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // One box under two names: txtAmount is this class's own pointer, while the object name and
    // the inherited txtPAY_AmountCHF carry the field's name, by which the blue slip's amount box
    // is found too.
    txtPAY_AmountCHF = txtAmount;
    chkPAY_PersonalDelivery = new QCheckBox(this);
    chkPAY_PersonalDelivery->setObjectName(QStringLiteral("chkPAY_PersonalDelivery"));
    chkPAY_PersonalDelivery->setFont(SlipKit::slipFont(QStringLiteral("Arial"), 8.25));
    chkPAY_PersonalDelivery->move(tw(5640), tw(120));

    picCreditor =
        SlipKit::block(this, QStringLiteral("picCreditor"), 1560, 900, 2880, 1200, Qt::white);
    picCreditor->setFrameShape(QFrame::Box);
    picMessages =
        SlipKit::block(this, QStringLiteral("picMessages"), 4560, 900, 3675, 1200, Qt::white);
    picMessages->setFrameShape(QFrame::Box);
    picBeneficiary =
        SlipKit::block(this, QStringLiteral("picBeneficiary"), 1560, 2700, 2880, 630, Qt::white);
    picBeneficiary->setFrameShape(QFrame::Box);
    // Stacks one-line boxes 290 units apart in a frame. Index 3 starts at 15 + 870 = 885 and ends
    // at 1170, just inside the 1200 of the creditor and message frames; index 1 ends at 590,
    // inside the 630 of the beneficiary frame. A further row needs a taller frame.
    const auto line = [](QFrame* c, const char* name, int index) {
        QLineEdit* box = SlipKit::textBox(c, QString::fromLatin1(name), 45, 15 + 290 * index, 100,
                                          285, 35, Qt::white);
        // The width of 100 above is provisional: the final one is the frame's width less 45 units
        // on either side.
        box->resize(c->width() - tw(90), box->height());
        return box;
    };
    txtCRE_Name = line(picCreditor, "txtCRE_Name", 0);
    txtCRE_Address1 = line(picCreditor, "txtCRE_Address1", 1);
    txtCRE_Address2 = line(picCreditor, "txtCRE_Address2", 2);
    txtCRE_Location = line(picCreditor, "txtCRE_Location", 3);
    // The object names count from 1 like the PAY_Communication fields, the array from 0. The
    // temporary byte array lives until the call returns, and line() copies the name.
    for (int i = 0; i < 4; ++i)
        txtPAY_Communication[i] =
            line(picMessages, QStringLiteral("txtPAY_Communication%1").arg(i + 1).toLatin1(), i);
    txtPAY_Beneficiary1 = line(picBeneficiary, "txtPAY_Beneficiary1", 0);
    txtPAY_Beneficiary2 = line(picBeneficiary, "txtPAY_Beneficiary2", 1);
    // Tab follows this array, not the order of creation: the beneficiary lines come before the
    // messages although they are created after them. The currency box is left out because
    // InitSlip() disables it.
    QWidget* order[] = {txtAmount,
                        chkPAY_PersonalDelivery,
                        txtCRE_Name,
                        txtCRE_Address1,
                        txtCRE_Address2,
                        txtCRE_Location,
                        txtPAY_Beneficiary1,
                        txtPAY_Beneficiary2,
                        txtPAY_Communication[0],
                        txtPAY_Communication[1],
                        txtPAY_Communication[2],
                        txtPAY_Communication[3]};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    LoadCaptions();
}

// Runs at construction and again from InitSlip(), so a language changed in between is picked up.
// adjustSize() follows the text because a longer translation would otherwise be cut off.
void ctlZA::LoadCaptions() {
    const auto set = [](QLabel* label, int id) {
        label->setText(modResourceString::GetResText(int16_t(id)));
        label->adjustSize();
    };
    set(lblCurrency, 68);
    set(lblAmount, 62);
    set(lblCreditor, 67);
    set(lblBeneficiary, 63);
    set(lblCRE_Name, 66);
    set(lblCRE_Address, 64);
    set(lblCRE_Location, 65);
    set(lblMessages, 69);
    chkPAY_PersonalDelivery->setText(modResourceString::GetResText(61));
    chkPAY_PersonalDelivery->adjustSize();
}

// textEdited and clicked report the user's own input, not setText() or setChecked(), so filling
// the slip from a record does not count as an entry.
void ctlZA::wireHandlers() {
    QList<QLineEdit*> all{txtAmount,       txtCRE_Name,         txtCRE_Address1,    txtCRE_Address2,
                          txtCRE_Location, txtPAY_Beneficiary1, txtPAY_Beneficiary2};
    for (QLineEdit* b : txtPAY_Communication)
        all << b;
    for (QLineEdit* b : all) {
        SlipKit::selectAllOnFocus(b);
        // Typing is an entry, so "Neu" and a kind switch ask before they discard it.
        connect(b, &QLineEdit::textEdited, this, [this] { setDataEntered(true); });
    }
    connect(chkPAY_PersonalDelivery, &QCheckBox::clicked, this, [this] { setDataEntered(true); });
    LineEditKeyFilter::attachAmount(txtAmount, [] { return 2; });
    SlipKit::onFocus(txtAmount, [this](bool in) {
        if (!in)
            normaliseAmount();
    });
    // A space asks for the place to be completed. The flag is up during the call so that, should
    // the box lose the focus meanwhile, the focus handler below does not start a second
    // completion.
    SlipKit::onKeyUp(txtCRE_Location, [this](int key) {
        if (key != Qt::Key_Space)
            return;
        mblnZipCompletion = true;
        modCheck::ValidateZipCity(txtCRE_Location);
        mblnZipCompletion = false;
    });
    SlipKit::onKeyUp(txtPAY_Beneficiary2, [this](int key) {
        if (key != Qt::Key_Space)
            return;
        mblnZipCompletion = true;
        modCheck::ValidateZipCity(txtPAY_Beneficiary2);
        mblnZipCompletion = false;
    });
    SlipKit::onFocus(txtCRE_Location, [this](bool in) {
        if (!in && !mblnZipCompletion)
            modCheck::ValidateZipCity(txtCRE_Location);
    });
    SlipKit::onFocus(txtPAY_Beneficiary2, [this](bool in) {
        if (in || mblnZipCompletion)
            return;
        mblnZipCompletion = true;
        modCheck::ValidateZipCity(txtPAY_Beneficiary2);
        mblnZipCompletion = false;
    });
}

// An empty box counts as zero: blanks become "0", which is then formatted like another amount.
// Whether zero is acceptable is left to ValidatePayment().
void ctlZA::normaliseAmount() {
    if (txtAmount->text().trimmed().isEmpty())
        txtAmount->setText(QStringLiteral("0"));
    // A text that is no amount stays for the validation to refuse; it is never read as some
    // other number.
    if (const auto amount = modCheck::ReadAmountText(txtAmount->text()))
        txtAmount->setText(modCheck::FormatAmount(Variant(*amount)));
}

// ---- Contract ----

void ctlZA::Execute(Recordset&, int16_t&, Recordset&, bool& vblnIsPTM) {
    // Of the arguments only the last is used. It is kept because it later decides whether a zero
    // amount passes, and it is handed on to the limit check and the payee save.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    InitSlip();
    mblnIsPTM = vblnIsPTM;
    QApplication::restoreOverrideCursor();
}

void ctlZA::InitSlip() {
    cbosCurrency->setCurrentText(QStringLiteral("CHF"));
    cbosCurrency->setEnabled(false);
    // SavePayment() gives up without this recordset, so Execute() has to run before the first
    // save; the destructor closes it.
    modPayDiversFunction::CreateDSCreditors(mdsCreditors);
    txtAmount->setText(modCheck::FormatAmount(Variant(Currency())));
    LoadCaptions();
}

// Hiding does not empty the boxes. ValidatePayment() and SavePayment() therefore ask
// dialogDebPost() instead of judging by what the hidden boxes hold.
void ctlZA::RefreshControl(bool& vblnDebPost) {
    lblBeneficiary->setVisible(vblnDebPost);
    picBeneficiary->setVisible(vblnDebPost);
    chkPAY_PersonalDelivery->setVisible(vblnDebPost);
    for (QLineEdit* b : {txtCRE_Name, txtCRE_Address1, txtCRE_Address2, txtCRE_Location})
        b->setProperty("WhatsThisHelpID", vblnDebPost ? 58 : 25);
    setHelpContext(vblnDebPost ? 1018 : 1013);
    update();
}

void ctlZA::Clear() {
    for (QLineEdit* b : {txtCRE_Name, txtCRE_Address1, txtCRE_Address2, txtCRE_Location,
                         txtPAY_Beneficiary1, txtPAY_Beneficiary2})
        b->clear();
    for (QLineEdit* b : txtPAY_Communication)
        b->clear();
    txtAmount->setText(modCheck::FormatAmount(Variant(Currency())));
    setDataEntered(false);
}

void ctlZA::LoadPayment(Recordset& rs) {
    Clear();
    cbosCurrency->setCurrentText(QStringLiteral("CHF"));
    txtAmount->setText(modCheck::FormatAmount(rs->Value(QStringLiteral("PAY_AmountCHF"))));
    StoredText::Show(txtCRE_Name, field(rs, "CRE_Name"));
    StoredText::Show(txtCRE_Address1, field(rs, "CRE_Address1"));
    StoredText::Show(txtCRE_Address2, field(rs, "CRE_Address2"));
    QString place;
    modCheck::ComposeZipCity(place, int16_t(rs->Value(QStringLiteral("CRE_ZIP")).toLong()),
                             field(rs, "CRE_City"));
    StoredText::Show(txtCRE_Location, place);
    txtPAY_Beneficiary1->setText(field(rs, "PAY_Beneficiary1"));
    txtPAY_Beneficiary2->setText(field(rs, "PAY_Beneficiary2"));
    for (int i = 0; i < 4; ++i)
        txtPAY_Communication[i]->setText(
            field(rs, QStringLiteral("PAY_Communication%1").arg(i + 1).toLatin1()));
    chkPAY_PersonalDelivery->setChecked(rs->Value(QStringLiteral("PAY_PersonalDelivery")).toBool());
    setDataEntered(false);
}

// One row for each number ValidatePayment() raises directly, pairing it with a message id and the
// box concerned. A new check there needs its row here.
QList<SlipValidationError::Entry> ctlZA::messages() const {
    return {{4000, 1722, txtAmount},
            {4001, 1742, txtCRE_Name},
            {4003, 1741, txtCRE_Location},
            {4011, 1729, txtPAY_Beneficiary1},
            {4013, 1728, txtPAY_Beneficiary2}};
}

bool ctlZA::ValidatePayment() {
    return runChecks(
        [&] {
            normaliseAmount();
            const auto amount = modCheck::ReadAmountText(txtAmount->text());
            // Unreadable text is refused in either mode, while 0.00 is refused for an ordinary
            // payment and passes with the PTM flag. The dereference further down relies on this
            // raise not returning.
            if (!amount || (!mblnIsPTM && amount->isZero()))
                SlipValidationError::RaiseSlipValidationError(4000);
            SlipValidationError::RequireAmountWithinLimit(QStringLiteral("CHF"), *amount,
                                                          txtAmount, mblnIsPTM);
            if (txtCRE_Name->text().trimmed().isEmpty())
                SlipValidationError::RaiseSlipValidationError(4001);
            // If completing the place altered the text, the checks stop here, before the altered
            // text is judged.
            if (zipCompletionChanged(txtCRE_Location))
                return stop();
            if (!modCheck::IsZipCityComplete(txtCRE_Location->text(), modCheck::ZipCityModeCity))
                SlipValidationError::RaiseSlipValidationError(4003);
            if (!dialogDebPost())
                return;
            // Four cases: both lines empty pass, a name alone passes, a place alone is refused
            // with 4011, and with both filled the place has to be complete or 4013 follows.
            const bool noName = txtPAY_Beneficiary1->text().trimmed().isEmpty();
            const bool noPlace = txtPAY_Beneficiary2->text().trimmed().isEmpty();
            if (noName && !noPlace)
                SlipValidationError::RaiseSlipValidationError(4011);
            if (noPlace)
                return;
            if (zipCompletionChanged(txtPAY_Beneficiary2))
                return stop();
            if (!modCheck::IsZipCityComplete(txtPAY_Beneficiary2->text(),
                                             modCheck::ZipCityModeCity))
                SlipValidationError::RaiseSlipValidationError(4013);
        },
        messages());
}

bool ctlZA::SavePayment(Recordset& rs) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Thrown inside the try, so that a slip without its recordset ends in
        // reportSaveFailure(91) like other failures.
        if (!mdsCreditors)
            throw AppError(91);
        PostalPayees::PayeeValues v;
        v.name = txtCRE_Name->text();
        v.address1 = txtCRE_Address1->text();
        v.address2 = txtCRE_Address2->text();
        v.location = txtCRE_Location->text();
        v.boxLength = txtCRE_Name->maxLength();
        // The payee is saved first because the payment row refers to it by this id.
        const long creditorId =
            PostalPayees::SaveNameKeyPayee(v, mdsCreditors, SharedCreditors::OwnId(*rs), mblnIsPTM,
                                           SharedCreditors::OwnCreditorId(*rs));
        rs->SetValue(QStringLiteral("PAY_Type"), Variant::integer(3));
        rs->SetValue(QStringLiteral("PAY_CreditorId"), Variant(int64_t(creditorId)));
        rs->SetValue(QStringLiteral("PAY_CountryCode"), Variant(Variant::Null));
        rs->SetValue(QStringLiteral("PAY_CurrencyCode"), QStringLiteral("CHF"));
        rs->SetValue(QStringLiteral("PAY_AmountCHF"),
                     Variant(modCheck::AmountValue(txtAmount->text())));
        // A CHF payment: lists and order totals add PAY_AmountCHF only with this flag set.
        rs->SetValue(QStringLiteral("PAY_AmountInCHF"), Variant(true));
        rs->SetValue(QStringLiteral("PAY_AmountFC"), Variant(Currency()));
        for (int i = 0; i < 4; ++i)
            rs->SetValue(QStringLiteral("PAY_Communication%1").arg(i + 1),
                         txtPAY_Communication[i]->text());
        if (dialogDebPost()) {
            rs->SetValue(QStringLiteral("PAY_Beneficiary1"), txtPAY_Beneficiary1->text());
            rs->SetValue(QStringLiteral("PAY_Beneficiary2"), txtPAY_Beneficiary2->text());
            // The hundreds digit tells the debit account, 1 for a postal one and 2 otherwise; 32
            // instead of 31 marks a beneficiary name. The name is read back from the record, so it
            // has to be stored before this line.
            rs->SetValue(
                QStringLiteral("PAY_subType"),
                Variant::integer(rs->Value(QStringLiteral("PAY_Beneficiary1")).toString().isEmpty()
                                     ? 131
                                     : 132));
            rs->SetValue(QStringLiteral("PAY_PersonalDelivery"),
                         Variant(chkPAY_PersonalDelivery->isChecked()));
        } else {
            rs->SetValue(QStringLiteral("PAY_subType"), Variant::integer(231));
            rs->SetValue(QStringLiteral("PAY_PersonalDelivery"), Variant(false));
        }
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const AppError& e) {
        // Known errors hand over their own number; other exceptions derived from std::exception
        // are reported as 0.
        return reportSaveFailure(e.Number);
    } catch (const JetError& e) {
        return reportSaveFailure(e.Number);
    } catch (const std::exception&) {
        return reportSaveFailure(0);
    }
}

void ctlZA::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kPaper);
    // A plain form: a coloured head band, a rule under the amount line and the frame.
    p.fillRect(twRect(0, 0, 8355, 60), kInk);
    p.setPen(QPen(kInk, 1));
    p.drawLine(tw(120), tw(510), tw(8235), tw(510));
    // With a one-pixel pen drawRect() reaches one pixel beyond the given width and height, so
    // without the -1 the right and bottom edges would fall outside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
