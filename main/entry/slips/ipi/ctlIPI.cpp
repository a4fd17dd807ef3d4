/*
 * Draws the payment form in red on white and lays input boxes over it, all in coordinates measured
 * in twips. The constructor places captions and boxes once; paintEvent draws the frames, cell
 * dividers and signature corners beneath them at every repaint, from coordinates of its own.
 * Moving a framed field therefore takes a change in both places. Both convert through tw, so they
 * agree as long as the screen resolution stays the same. registerCtlIPI hands SlipControls the
 * factory that creates the form.
 */
#include "ctlIPI.h"

#include "JetRecordset.h"
#include "SlipControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {
const QColor FormRed(0xC0, 0x00, 0x00);
constexpr double SmallPoints = 6.75;
constexpr double SectionPoints = 8.25;
constexpr double TitlePoints = 12;
} // namespace

ctlIPI::ctlIPI(QWidget* parent) : PayEntryControl(parent) {
    setFixedSize(tw(WidthTwips), tw(HeightTwips));
    setAutoFillBackground(true);
    // Child labels inherit the red WindowText, while addBox gives the input boxes a palette with
    // black text.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, FormRed);
    setPalette(pal);

    addLabel(QStringLiteral("International Payment Instruction"), 4080, 120, TitlePoints, true);
    addLabel(QStringLiteral("Ordering customer/Auftraggeber"), 120, 240, SectionPoints, true);
    addLabel(QStringLiteral("Account number"), 120, 480, SmallPoints);
    addLabel(QStringLiteral("Kontonummer"), 120, 600, SmallPoints);
    addLabel(QStringLiteral("Name/Name"), 120, 960, SmallPoints);
    addLabel(QStringLiteral("Address/Adresse"), 120, 1200, SmallPoints);
    addLabel(QStringLiteral("Beneficiary/Begünstigter"), 120, 1920, SectionPoints, true);
    addLabel(QStringLiteral("Account number"), 120, 2220, SmallPoints);
    addLabel(QStringLiteral("Kontonummer"), 120, 2340, SmallPoints);
    addLabel(QStringLiteral("Name/Name"), 120, 2580, SmallPoints);
    addLabel(QStringLiteral("Beneficiary's bank"), 120, 2880, SmallPoints);
    addLabel(QStringLiteral("Bank des Beg."), 120, 3000, SmallPoints);
    addLabel(QStringLiteral("Details of payment"), 120, 3360, SmallPoints);
    addLabel(QStringLiteral("Verwendungszweck"), 120, 3480, SmallPoints);
    addLabel(QStringLiteral("Amount to be paid"), 6240, 480, SmallPoints, true);
    addLabel(QStringLiteral("Zu bezahlender Betrag"), 6240, 660, SmallPoints, true);
    addLabel(QStringLiteral("Currency/Amount"), 4080, 960, SmallPoints);
    addLabel(QStringLiteral("Währung/Betrag"), 4080, 1080, SmallPoints);
    addLabel(QStringLiteral("Charges to be paid by"), 4080, 1440, SmallPoints);
    addLabel(QStringLiteral("Gebühren zu Lasten"), 4080, 1560, SmallPoints);
    addLabel(QStringLiteral("Signature(s)/Unterschrift(en)"), 4140, 1920, SmallPoints, true);
    addLabel(QStringLiteral("No company stamps/Bitte nicht stempeln"), 4140, 2100, SmallPoints);
    addLabel(QStringLiteral("Date of"), 4140, 3540, SmallPoints);
    addLabel(QStringLiteral("signature(s)"), 4140, 3660, SmallPoints);
    addLabel(QStringLiteral("Datum"), 4140, 3780, SmallPoints);
    addLabel(QStringLiteral("Reporting"), 6720, 3540, SmallPoints);
    addLabel(QStringLiteral("Meldecode"), 6720, 3660, SmallPoints);
    addLabel(QStringLiteral("Form"), 7560, 3960, SmallPoints);
    addLabel(QStringLiteral("Form"), 7560, 4080, SmallPoints);
    addLabel(QStringLiteral("Please refer to your bank for instructions."), 4140, 4200,
             SmallPoints);
    addLabel(QStringLiteral("Ausfüllungshinweise erhalten Sie bei Ihrem Finanzinstitut."), 4140,
             4320, SmallPoints);

    // Ordering customer: four borderless lines in the picture box at 1380,900.
    const char* const customer[] = {"txtCRE_Name", "txtCRE_Address1", "txtCRE_Address2",
                                    "txtCRE_Location"};
    // The 15 twips keep the lines one pixel inside the painted frame at 96 dpi. With a step of 210
    // the fourth line ends at 1740, above the frame's lower edge at 1815.
    int top = 900 + 15;
    for (const char* name : customer) {
        addBox(name, 1395, top, 2625, 195, 24, false);
        top += 210;
    }
    addBox("txtCRE_PostAccountNr", 1380, 2220, 2655, 285, 0, true);
    addBox("Text1", 1380, 2520, 2655, 285, 0, true);
    addBox("txtPAY_Beneficiary1", 1395, 2820 + 15, 2625, 195, 20, false);
    addBox("Text2", 1380, 3360, 2655, 285, 0, true);
    auto* currency = new QComboBox(this);
    // The object name is the handle to the box: no pointer is kept as a member, so a lookup goes
    // through findChild.
    currency->setObjectName(QStringLiteral("cbosCurrency"));
    currency->setGeometry(twRect(5295, 975, 825, 315));
    QLineEdit* amount = addBox("txtPAY_AmountCHF", 6270, 990, 1395, 285, 9, false);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addBox("txtAmountCents", 7830, 990, 375, 285, 2, false);
}

// An inch has 1440 twips, so at 96 dpi 15 twips are one pixel and the form measures 557 by 309
// pixels. Adding 0.5 before the cast rounds non-negative values to the nearest pixel: at 120 dpi
// 195 twips are 16.25 and become 16.
int ctlIPI::tw(int twips) const {
    return int(twips * logicalDpiX() / 1440.0 + 0.5);
}

// Position and size are rounded separately, so a right edge may differ by a pixel from the rounded
// sum of the two.
QRect ctlIPI::twRect(int l, int t, int w, int h) const {
    return QRect(tw(l), tw(t), tw(w), tw(h));
}

void ctlIPI::addLabel(const QString& text, int l, int t, double points, bool bold) {
    auto* label = new QLabel(text, this);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    label->move(tw(l), tw(t));
    // Must follow setFont, because the label takes its size from the text in the final font.
    label->adjustSize();
}

// The box belongs to the form as its Qt parent, which deletes it. A maxLength of 0 leaves Qt's own
// limit in place.
QLineEdit* ctlIPI::addBox(const char* name, int l, int t, int w, int h, int maxLength,
                          bool framed) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(twRect(l, t, w, h));
    box->setFrame(framed);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    box->setPalette(pal);
    QFont font(QStringLiteral("Arial"));
    // the one-line boxes of the form are a line of small print high
    font.setPointSizeF(framed || h > 200 ? SectionPoints : SmallPoints);
    box->setFont(font);
    box->setTextMargins(0, 0, 0, 0);
    box->setContentsMargins(0, 0, 0, 0);
    return box;
}

void ctlIPI::Execute(std::shared_ptr<JetRecordset>&, int16_t&, std::shared_ptr<JetRecordset>&,
                     bool&) {}

// Goes through the four-argument overload so that both behave alike; the result is 0 whatever the
// arguments.
int16_t ctlIPI::Execute(std::shared_ptr<JetRecordset>& rdsPayments, int16_t& vintPayMode,
                        std::shared_ptr<JetRecordset>& vrecPayTemplates, bool& vblnIsPTM,
                        const Variant&) {
    Execute(rdsPayments, vintPayMode, vrecPayTemplates, vblnIsPTM);
    return 0;
}

// Writes into the open row without calling Update: the caller must have started AddNew or Edit and
// must store the row itself. The pointer must not be null.
bool ctlIPI::SavePayment(std::shared_ptr<JetRecordset>& rrecPayment) {
    rrecPayment->SetValue(QStringLiteral("PAY_Type"), int64_t(8));
    return true;
}

void ctlIPI::paintEvent(QPaintEvent* event) {
    PayEntryControl::paintEvent(event);
    QPainter p(this);
    QPen pen(FormRed);
    pen.setWidth(1);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    auto box = [&](int l, int t, int w, int h, int cells) {
        const QRect r = twRect(l, t, w, h);
        // With a one pixel pen drawRect reaches one pixel beyond the rectangle's size; without the
        // correction the outer frame's right and bottom lines would fall outside the widget.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        for (int i = 1; i < cells; ++i) {
            // Multiplying before dividing spreads the rounding: 318 pixels in 20 cells put the
            // first dividers at 15, 31 and 47, where a fixed step of 15 would leave a last cell of
            // 33.
            const int x = r.left() + r.width() * i / cells;
            p.drawLine(x, r.top(), x, r.bottom());
        }
    };
    box(0, 0, WidthTwips, HeightTwips, 1); // shpFrame
    box(1380, 900, 2655, 915, 1);          // Picture1: ordering customer
    box(1380, 2820, 2655, 495, 1);         // Picture3: beneficiary's bank
    box(1380, 480, 4770, 345, 20);         // Shape2: 20 cells for the account
    box(5280, 960, 855, 345, 1);           // Shape7: currency
    box(6240, 960, 1470, 345, 1);          // Shape1: amount
    box(7800, 960, 435, 345, 1);           // Shape4: cents
    box(4980, 3555, 1470, 345, 6);         // Shape3: date of signature
    box(7530, 3555, 705, 345, 3);          // Shape5: reporting code
    // the signature field's corners
    const QRect sig = twRect(4200, 2340, 8220 - 4200, 3480 - 2340);
    const int arm = tw(240);
    for (const QPoint& c : {sig.topLeft(), sig.topRight(), sig.bottomLeft(), sig.bottomRight()}) {
        // The arms point inwards, 16 pixels long at 96 dpi: to the right from a left corner, to
        // the left from a right one, and likewise up and down.
        const int dx = c.x() == sig.left() ? arm : -arm;
        const int dy = c.y() == sig.top() ? arm : -arm;
        p.drawLine(c, c + QPoint(dx, 0));
        p.drawLine(c, c + QPoint(0, dy));
    }
}

void registerCtlIPI() {
    SlipControls::RegisterSlipControl(SlipControls::ProgIdIPI,
                                      [](QWidget* parent) { return new ctlIPI(parent); });
}
