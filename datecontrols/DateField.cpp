/*
 * Builds a one-line date entry out of a segmented text field, a drop-down button and a calendar.
 * The text is the source of the value: reading Value validates it first and then takes the result,
 * while stepping and the calendar write new text back. ParseDate turns text into a date through
 * DateLocale and is offered to the base class by the parseText override. The control's dates are
 * clock readings labelled UTC.
 */
#include "DateField.h"

#include "AppError.h"
#include "DateControlText.h"
#include "DateLocale.h"
#include "Twips.h"
#include "VbKeys.h"
#include "VbMouse.h"
#include "frmCalendar.h"

#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {

const QString kDateDayNames = QStringLiteral("Su,Mo,Tu,We,Th,Fr,Sa");
const QString kDateMonthNames =
    QStringLiteral("January,February,March,April,May,June,July,August,September,October,"
                   "November,December");
const QDateTime kDateStart(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
const QDateTime kDateEnd(QDate(2100, 12, 31), QTime(0, 0), Qt::UTC);

// Relabels the clock reading as UTC without converting it: 10:00 local time becomes 10:00 UTC.
// With one common spec, comparing dates and adding days is free of time zone and daylight saving
// shifts.
QDateTime naive(const QDateTime& value) {
    return QDateTime(value.date(), value.time(), Qt::UTC);
}

// A small arrow pointing down, 9 × 9 pixels.
QPixmap arrowPicture() {
    QPixmap picture(9, 9);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    // Each row loses one pixel at both ends: row 0 runs from x 1 to 7, row 3 is the single pixel
    // at x 4.
    for (int row = 0; row < 4; ++row)
        painter.drawLine(1 + row, 3 + row, 7 - row, 3 + row);
    return picture;
}

QFrame* decorationLine(QWidget* parent, const QString& name) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor(128, 128, 128));
    line->setPalette(palette);
    return line;
}

} // namespace

DateField::DateField(QWidget* parent)
    : SegmentedField(QStringLiteral("txtDate"), DateLocale::dateSeparator(), parent) {
    m_text->setMaxLength(10);
    m_fraBackground = new QFrame(this);
    m_fraBackground->setObjectName(QStringLiteral("fraBackground"));
    m_fraBackground->setFrameShape(QFrame::NoFrame);
    m_fraBackground->resize(Twips::toPixelsX(240, this), Twips::toPixelsY(255, this));
    m_cmdDate = new QToolButton(m_fraBackground);
    m_cmdDate->setObjectName(QStringLiteral("cmdDate"));
    m_cmdDate->setIcon(QIcon(arrowPicture()));
    m_cmdDate->setIconSize(QSize(9, 9));
    // A click on the button leaves the focus where it was; dropDown then moves it to the text
    // itself.
    m_cmdDate->setFocusPolicy(Qt::NoFocus);
    m_cmdDate->setGeometry(Twips::toPixelsX(15, this), Twips::toPixelsY(15, this),
                           Twips::toPixelsX(225, this), Twips::toPixelsY(240, this));
    m_cmdDate->installEventFilter(this);
    m_line1 = decorationLine(m_fraBackground, QStringLiteral("Line1"));
    m_line1->setGeometry(Twips::toPixelsX(225, this), 0, 1, Twips::toPixelsY(120, this));
    m_line2 = decorationLine(m_fraBackground, QStringLiteral("Line2"));
    connect(m_cmdDate, &QToolButton::clicked, this, &DateField::dropDown);

    // A new instance.
    m_dayNames = kDateDayNames;
    m_monthNames = kDateMonthNames;
    m_firstDayOfWeek = Sunday;
    m_allowEmpty = true;
    m_start = kDateStart;
    m_end = kDateEnd;
    m_newInstance = true;
    resize(Twips::toPixelsX(1200, this), Twips::toPixelsY(285, this));
}

// --- properties -------------------------------------------------------------------------

void DateField::enableParts(bool enabled) {
    m_cmdDate->setEnabled(enabled);
}

void DateField::setAllowEmptyDate(bool allow) {
    // The setters store first and report the property name to changed() afterwards, so the new
    // value is already in place during that call.
    m_allowEmpty = allow;
    changed(QStringLiteral("AllowEmptyDate"));
}

void DateField::setFirstDayOfWeek(int firstDay) {
    m_firstDayOfWeek = firstDay;
    changed(QStringLiteral("FirstDayOfWeek"));
}

void DateField::setMonthNames(const QString& names) {
    m_monthNames = names;
    changed(QStringLiteral("MonthNames"));
}

void DateField::setDayNames(const QString& names) {
    m_dayNames = names;
    changed(QStringLiteral("DayNames"));
}

void DateField::setDateStart(const QDateTime& date) {
    m_start = naive(date);
    changed(QStringLiteral("DateStart"));
}

void DateField::setDateEnd(const QDateTime& date) {
    m_end = naive(date);
    changed(QStringLiteral("DateEnd"));
}

// --- value ------------------------------------------------------------------------------

QDateTime DateField::ParseDate(const QString& text) {
    // Anything but digits and spaces becomes a slash, letters included. So 5.3.2024 and 5a3a2024
    // both reach textToDate as 5/3/2024, and its refusal of letters never applies here.
    QString t = text.trimmed();
    int replaced = 0;
    for (QChar& c : t) {
        if (!(c >= u'0' && c <= u'9') && c != u' ') {
            c = u'/';
            ++replaced;
        }
    }
    // One trailing separator is dropped and not counted, so "15." is still a bare number and
    // "5.3." reads as 5/3.
    if (t.endsWith(u'/')) {
        t.chop(1);
        --replaced;
    }
    bool allDigits = !t.isEmpty();
    for (QChar c : t)
        allDigits = allDigits && c >= u'0' && c <= u'9';
    // The limit of six digits keeps toInt from overflowing. "5 3" contains a space, so it is not
    // all digits and goes on to textToDate as two numbers.
    if (replaced == 0 && allDigits && t.size() <= 6) {
        // A bare number is a day of the current month; it runs on past the month's end.
        const QDate today = QDate::currentDate();
        // In April, 45 gives 1 April plus 44 days, which is 15 May; 0 gives 31 March.
        const QDate first(today.year(), today.month(), 1);
        return QDateTime(first.addDays(t.toInt() - 1), QTime(0, 0), Qt::UTC);
    }
    const auto date = DateLocale::textToDate(t);
    if (!date)
        throw AppError(13, QStringLiteral("Type mismatch"));
    return *date;
}

QString DateField::FormatDateText(const QString& text) {
    if (text.trimmed().isEmpty())
        return QString();
    return DateLocale::formatShortDate(ParseDate(text).date());
}

QString DateField::boundText(const QDateTime& bound) const {
    return DateLocale::defaultText(bound);
}

void DateField::ValidateDate() {
    validateText(6001, DateControlText::BadDateEntry, 6002, DateControlText::DateRange);
}

QVariant DateField::Value() {
    ValidateDate();
    return validatedValue();
}

void DateField::setValue(const QVariant& value) {
    // Null is a valid QVariant that holds nullptr, so it has to be refused before the isValid test
    // below, which only catches Empty.
    refuseNull(value);
    QString shown;
    QString asText;
    if (!value.isValid()) {
        // Empty empties the field.
    } else if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
        const QDateTime date = value.typeId() == QMetaType::QDate
                                   ? QDateTime(value.toDate(), QTime(0, 0), Qt::UTC)
                                   : naive(value.toDateTime());
        shown = DateLocale::formatShortDate(date.date());
        asText = DateLocale::defaultText(date);
    } else {
        asText = value.toString();
        // Text goes to textToDate directly, not through ParseDate, so "15" is not read as a day of
        // the month here: it is shown as it stands, like any other unreadable text.
        const auto date = DateLocale::textToDate(asText);
        shown = date ? DateLocale::formatShortDate(date->date()) : asText;
    }
    showValue(shown, asText);
}

// --- stepping and drop-down -------------------------------------------------------------

void DateField::stepValue(int& keyCode) {
    // Validation runs before the key is looked at, whichever key was pressed.
    ValidateDate();
    const std::optional<QDateTime> value = steppableValue();
    if (!value)
        return;
    QDateTime date = *value;
    switch (keyCode) {
    case VbKeys::Up:
        date = date.addDays(1);
        break;
    case VbKeys::Down:
        date = date.addDays(-1);
        break;
    case VbKeys::PageUp:
        // addMonths stops at the month's last day: 31 January goes to 28 or 29 February, and
        // PageDown from there gives 28 or 29 January, not the 31st.
        date = date.addMonths(1);
        break;
    case VbKeys::PageDown:
        date = date.addMonths(-1);
        break;
    default:
        return;
    }
    m_text->setText(DateLocale::defaultText(date));
    // Only a key that stepped the date is zeroed through the reference; other keys have already
    // returned with their code intact.
    keyCode = 0;
    emit Click();
}

void DateField::dropDown() {
    m_text->setFocus(Qt::OtherFocusReason);
    if (m_text->isReadOnly())
        return;
    double left = 0, bottom = 0;
    if (m_text->isVisible() || m_text->window()) {
        const QPoint topLeft = m_text->mapToGlobal(QPoint(0, 0));
        // Screen pixels become twips, measured at the text's left and bottom edges: 200 pixels at
        // 15 twips per pixel make 3000.
        left = topLeft.x() * Twips::perPixelX(m_text);
        bottom = (topLeft.y() + m_text->height()) * Twips::perPixelY(m_text);
    }
    const QString before = m_text->text();
    const QString chosen =
        frmCalendar::GetDate(before, m_monthNames, m_dayNames, m_firstDayOfWeek,
                             m_start.date().year(), m_end.date().year(), left, bottom);
    m_text->setText(chosen);
    // Ending up with the text that was already there raises no Click.
    if (chosen != before)
        emit Click();
}

bool DateField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_cmdDate) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
            type == QEvent::MouseMove)
            VbMouse::raise(this, VbMouse::kindOf(type), m_cmdDate,
                           static_cast<QMouseEvent*>(event));
        // False lets the button handle the event too; otherwise clicked would not fire and
        // dropDown would not run.
        return false;
    }
    return SegmentedField::eventFilter(watched, event);
}

// --- layout -----------------------------------------------------------------------------

int DateField::extraWidth() const {
    return m_fraBackground->width();
}

void DateField::placeParts() {
    const int frameWidth = m_fraBackground->width();
    const int frameHeight = m_text->height() - 4;
    // With a text 80 pixels wide and a frame of 16, the frame starts at 62 and ends 2 pixels
    // before the edge. The right text margin of 18 set below covers the same strip and keeps typed
    // text from running under the button.
    m_fraBackground->setGeometry(m_text->width() - frameWidth - 2, Twips::toPixelsY(30, this),
                                 frameWidth, frameHeight);
    m_cmdDate->resize(m_cmdDate->width(), frameHeight - 1);
    m_line2->setGeometry(0, frameHeight - 1, Twips::toPixelsX(60, this), 1);
    m_text->setTextMargins(0, 0, frameWidth + 2, 0);
}

// --- property bag -----------------------------------------------------------------------

void DateField::WriteProperties(QVariantMap& bag) const {
    writeCommonProperties(bag, QStringLiteral("AllowEmptyDate"));
    // The defaults compared here must match the fallbacks in ReadProperties, or a value missing
    // from the bag would come back as a different one.
    putUnlessDefault(bag, "DayNames", m_dayNames, kDateDayNames);
    putUnlessDefault(bag, "MonthNames", m_monthNames, kDateMonthNames);
    putUnlessDefault(bag, "FirstDayOfWeek", m_firstDayOfWeek, int(Sunday));
    putUnlessDefault(bag, "DateStart", m_start, kDateStart);
    putUnlessDefault(bag, "DateEnd", m_end, kDateEnd);
}

void DateField::ReadProperties(const QVariantMap& bag) {
    readCommonProperties(bag, QStringLiteral("AllowEmptyDate"));
    m_dayNames = bag.value(QStringLiteral("DayNames"), kDateDayNames).toString();
    m_monthNames = bag.value(QStringLiteral("MonthNames"), kDateMonthNames).toString();
    m_firstDayOfWeek = bag.value(QStringLiteral("FirstDayOfWeek"), int(Sunday)).toInt();
    // A date from the bag may carry another time spec, so it goes through naive again. Assigning
    // the members directly skips the changed() calls of the setters.
    m_start = naive(bag.value(QStringLiteral("DateStart"), kDateStart).toDateTime());
    m_end = naive(bag.value(QStringLiteral("DateEnd"), kDateEnd).toDateTime());
}
