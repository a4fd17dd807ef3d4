/*
 * Supplies the shared field with a time of day: how text is parsed and formatted, which range is
 * allowed and how the arrow and page keys step. Parsed times and bounds are put on one fixed date,
 * so that comparisons see the time alone. Reading Value validates first and may therefore rewrite
 * the text, raise Error or move the focus. Writing formats first, so a value that cannot be read
 * changes nothing.
 */
#include "TimeField.h"

#include "AppError.h"
#include "DateControlText.h"
#include "DateLocale.h"
#include "Twips.h"
#include "VbKeys.h"

#include <QLineEdit>

namespace {

const QDateTime kTimeStart = DateLocale::timeValue(QTime(0, 0, 0));
const QDateTime kTimeEnd = DateLocale::timeValue(QTime(23, 59, 59));

QDateTime asTimeValue(const QDateTime& value) {
    return DateLocale::timeValue(value.time());
}

} // namespace

TimeField::TimeField(QWidget* parent)
    : SegmentedField(QStringLiteral("txtTime"), DateLocale::timeSeparator(), parent) {
    m_allowEmpty = true;
    m_start = kTimeStart;
    m_end = kTimeEnd;
    m_showSeconds = false;
    // The size set next is provisional, 49 by 19 px at 96 dpi; the first layout measures the
    // control unless ReadProperties has cleared this flag.
    m_newInstance = true;
    resize(Twips::toPixelsX(735, this), Twips::toPixelsY(285, this));
}

// --- properties -------------------------------------------------------------------------

void TimeField::setAllowEmptyTime(bool allow) {
    m_allowEmpty = allow;
    changed(QStringLiteral("AllowEmptyTime"));
}

void TimeField::setShowSeconds(bool show) {
    // Affects the next formatting; the text on screen is left as it is.
    m_showSeconds = show;
    changed(QStringLiteral("ShowSeconds"));
}

void TimeField::setTimeStart(const QDateTime& time) {
    m_start = asTimeValue(time);
    changed(QStringLiteral("TimeStart"));
}

void TimeField::setTimeEnd(const QDateTime& time) {
    m_end = asTimeValue(time);
    changed(QStringLiteral("TimeEnd"));
}

QString TimeField::measureText() const {
    return m_showSeconds ? QStringLiteral("00_00_00") : QStringLiteral("00_00");
}

// --- value ------------------------------------------------------------------------------

QDateTime TimeField::ParseTime(const QString& text) {
    QString t = text.trimmed();
    int replaced = 0;
    // Other characters become colons, so "9.30" reads as "9:30". A colon counts as replaced too,
    // which keeps such a text from passing as a bare number.
    for (QChar& c : t) {
        const bool kept = (c >= u'0' && c <= u'9') || c == u' ' || c == u'A' || c == u'P' ||
                          c == u'M' || c == u'a' || c == u'p' || c == u'm';
        if (!kept) {
            c = u':';
            ++replaced;
        }
    }
    // "45." loses its end mark and the count for it, and so is a bare number again.
    if (t.endsWith(u':')) {
        t.chop(1);
        --replaced;
    }
    bool allDigits = !t.isEmpty();
    for (QChar c : t)
        allDigits = allDigits && c >= u'0' && c <= u'9';
    // The limit of six digits keeps toInt in range.
    if (replaced == 0 && allDigits && t.size() <= 6) {
        // A bare number is minutes of the current hour; beyond 59 it runs on into the next
        // hours, and past midnight it starts the day again.
        const int hour = QTime::currentTime().hour();
        // At 14 o'clock "75" gives 840 + 75 = 915, which is 15:15; at 23 o'clock "90" gives 1470,
        // which wraps to 30, or 00:30.
        const int minutes = (hour * 60 + t.toInt()) % (24 * 60);
        return DateLocale::timeValue(QTime(minutes / 60, minutes % 60, 0));
    }
    const auto time = DateLocale::textToTime(t);
    if (!time)
        throw AppError(13, QStringLiteral("Type mismatch"));
    return DateLocale::timeValue(*time);
}

QString TimeField::FormatTimeText(const QString& text) const {
    if (text.trimmed().isEmpty())
        return QString();
    const QTime time = ParseTime(text).time();
    return m_showSeconds ? DateLocale::formatLongTime(time) : DateLocale::formatShortTime(time);
}

QString TimeField::boundText(const QDateTime& bound) const {
    return DateLocale::formatLongTime(bound.time());
}

void TimeField::ValidateTime() {
    validateText(7001, DateControlText::BadTimeEntry, 7002, DateControlText::TimeRange);
}

QVariant TimeField::Value() {
    ValidateTime();
    return validatedValue();
}

void TimeField::setValue(const QVariant& value) {
    refuseNull(value);
    QString asText;
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime v = value.toDateTime();
        // Rebuilt in UTC with the same date and clock time, so no zone rule shifts it.
        asText = DateLocale::defaultText(QDateTime(v.date(), v.time(), Qt::UTC));
    } else if (value.typeId() == QMetaType::QTime) {
        asText = DateLocale::formatLongTime(value.toTime());
    } else if (value.isValid()) {
        asText = value.toString();
    }
    // Runs before showValue, so a throw leaves the text and the last value as they were. The range
    // is checked at the next validation, not here.
    const QString shown = FormatTimeText(asText); // a date part raises the type mismatch
    showValue(shown, asText);
}

// --- stepping ---------------------------------------------------------------------------

void TimeField::stepValue(int& keyCode) {
    if (keyCode != VbKeys::Up && keyCode != VbKeys::Down && keyCode != VbKeys::PageUp &&
        keyCode != VbKeys::PageDown)
        return;
    ValidateTime();
    const std::optional<QDateTime> value = steppableValue();
    // The key code stays set, which tells handleKeyPress that no step was made.
    if (!value)
        return;
    const QTime v = value->time();
    QTime next;
    switch (keyCode) {
    case VbKeys::Up:
        // The steps wrap within the day and keep the smaller units: 23:59:30 goes up to 00:00:30,
        // and an hour down from 00:15:00 gives 23:15:00.
        next = v >= QTime(23, 59, 0) ? QTime(0, 0, v.second()) : v.addSecs(60);
        break;
    case VbKeys::Down:
        next = v <= QTime(0, 0, 59) ? QTime(23, 59, v.second()) : v.addSecs(-60);
        break;
    case VbKeys::PageUp:
        next = v >= QTime(23, 0, 0) ? QTime(0, v.minute(), v.second()) : v.addSecs(3600);
        break;
    default:
        next = v <= QTime(0, 59, 59) ? QTime(23, v.minute(), v.second()) : v.addSecs(-3600);
        break;
    }
    // The new time may lie outside the range; the next validation reports it.
    m_text->setText(FormatTimeText(DateLocale::formatLongTime(next)));
    keyCode = 0;
    emit Click();
}

// --- property bag -----------------------------------------------------------------------

void TimeField::WriteProperties(QVariantMap& bag) const {
    writeCommonProperties(bag, QStringLiteral("AllowEmptyTime"));
    bag.insert(QStringLiteral("ShowSeconds"), m_showSeconds);
    putUnlessDefault(bag, "TimeStart", m_start, kTimeStart);
    putUnlessDefault(bag, "TimeEnd", m_end, kTimeEnd);
}

void TimeField::ReadProperties(const QVariantMap& bag) {
    readCommonProperties(bag, QStringLiteral("AllowEmptyTime"));
    m_showSeconds = bag.value(QStringLiteral("ShowSeconds"), false).toBool();
    // Stored bounds lose any date part, as in the setters.
    m_start = asTimeValue(bag.value(QStringLiteral("TimeStart"), kTimeStart).toDateTime());
    m_end = asTimeValue(bag.value(QStringLiteral("TimeEnd"), kTimeEnd).toDateTime());
}
