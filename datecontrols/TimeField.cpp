#include "TimeField.h"

#include "AppError.h"
#include "DateControlText.h"
#include "DateLocale.h"
#include "OleColor.h"
#include "Twips.h"
#include "VbKeys.h"
#include "frmAbout.h"

#include <QApplication>
#include <QLineEdit>

namespace {

const QDateTime kDefaultStart = DateLocale::timeValue(QTime(0, 0, 0));
const QDateTime kDefaultEnd = DateLocale::timeValue(QTime(23, 59, 59));

QDateTime asTimeValue(const QDateTime& value) {
    return DateLocale::timeValue(value.time());
}

} // namespace

TimeField::TimeField(QWidget* parent)
    : SegmentedField(QStringLiteral("txtTime"), DateLocale::timeSeparator(), parent) {
    m_allowEmpty = true;
    m_timeStart = kDefaultStart;
    m_timeEnd = kDefaultEnd;
    m_showSeconds = false;
    m_newInstance = true;
    applyColors();
    resize(Twips::toPixelsX(735, this), Twips::toPixelsY(285, this));
}

void TimeField::ShowAboutBox() {
    frmAbout::showAbout(this);
}

void TimeField::setEnabledProperty(bool enabled) {
    setEnabled(enabled);
    m_text->setEnabled(enabled);
    changed(QStringLiteral("Enabled"));
}

QFont TimeField::Font() const {
    return m_text->font();
}

void TimeField::setFontProperty(const QFont& font) {
    m_text->setFont(font);
    changed(QStringLiteral("Font"));
    if (isVisible()) {
        m_newInstance = true;
        LayoutControl();
    }
}

void TimeField::applyColors() {
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::Text, oleColorToQColor(m_foreColor));
    palette.setColor(QPalette::Base, oleColorToQColor(m_backColor));
    m_text->setPalette(palette);
}

void TimeField::setForeColor(uint color) {
    m_foreColor = color;
    applyColors();
    changed(QStringLiteral("ForeColor"));
}

void TimeField::setBackColor(uint color) {
    m_backColor = color;
    applyColors();
    changed(QStringLiteral("BackColor"));
}

bool TimeField::Locked() const {
    return m_text->isReadOnly();
}

void TimeField::setLocked(bool locked) {
    m_text->setReadOnly(locked);
    changed(QStringLiteral("Locked"));
}

void TimeField::setAllowEmptyTime(bool allow) {
    m_allowEmpty = allow;
    changed(QStringLiteral("AllowEmptyTime"));
}

void TimeField::setShowSeconds(bool show) {
    m_showSeconds = show;
    changed(QStringLiteral("ShowSeconds"));
}

void TimeField::setTimeStart(const QDateTime& time) {
    m_timeStart = asTimeValue(time);
    changed(QStringLiteral("TimeStart"));
}

void TimeField::setTimeEnd(const QDateTime& time) {
    m_timeEnd = asTimeValue(time);
    changed(QStringLiteral("TimeEnd"));
}

void TimeField::setDataField(const QVariant& field) {
    m_text->setProperty("DataField", field.toString());
}

QString TimeField::measureText() const {
    return m_showSeconds ? QStringLiteral("00_00_00") : QStringLiteral("00_00");
}

// --- value ------------------------------------------------------------------------------

QDateTime TimeField::ParseTime(const QString& text) {
    QString t = text.trimmed();
    int replaced = 0;
    for (QChar& c : t) {
        const bool kept = (c >= u'0' && c <= u'9') || c == u' ' || c == u'A' || c == u'P' ||
                          c == u'M' || c == u'a' || c == u'p' || c == u'm';
        if (!kept) {
            c = u':';
            ++replaced;
        }
    }
    if (t.endsWith(u':')) {
        t.chop(1);
        --replaced;
    }
    bool allDigits = !t.isEmpty();
    for (QChar c : t)
        allDigits = allDigits && c >= u'0' && c <= u'9';
    if (replaced == 0 && allDigits && t.size() <= 6) {
        // A bare number is minutes of the current hour; beyond 59 it runs on into the next
        // hours, and past midnight it starts the day again.
        const int hour = QTime::currentTime().hour();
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

void TimeField::ValidateTime() {
    m_errorState = 0;
    QString t = m_text->text();
    bool failed = false;
    try {
        t = FormatTimeText(t);
        setTextAndNotify(t);
    } catch (const AppError&) {
        failed = true;
    }
    if (failed || (t.isEmpty() && !m_allowEmpty)) {
        if (!reportError(7001, DateControlText::text(DateControlText::BadTimeEntry)))
            return;
        // Accepted by the host: an unreadable text has no time to check against the range.
        if (failed)
            return;
    }
    if (t.isEmpty())
        return;
    const QDateTime time = ParseTime(t);
    if (m_timeStart <= time && time <= m_timeEnd)
        return;
    reportError(7002, DateControlText::text(DateControlText::TimeRange,
                                            DateLocale::formatLongTime(m_timeStart.time()),
                                            DateLocale::formatLongTime(m_timeEnd.time())));
}

QVariant TimeField::Value() {
    ValidateTime();
    if (m_errorState != 0) {
        if (m_lastValue.isEmpty())
            return QVariant::fromValue(nullptr);
        return QVariant(ParseTime(m_lastValue));
    }
    const QString t = m_text->text();
    if (t.isEmpty())
        return QVariant::fromValue(nullptr);
    return QVariant(ParseTime(t));
}

void TimeField::setValue(const QVariant& value) {
    if (value.isValid() && value.isNull())
        throw AppError(94, QStringLiteral("Invalid use of Null"));
    QString asText;
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime v = value.toDateTime();
        asText = DateLocale::defaultText(QDateTime(v.date(), v.time(), Qt::UTC));
    } else if (value.typeId() == QMetaType::QTime) {
        asText = DateLocale::formatLongTime(value.toTime());
    } else if (value.isValid()) {
        asText = value.toString();
    }
    const QString shown = FormatTimeText(asText); // a date part raises the type mismatch
    m_lastValue = asText;
    if (m_text->text() == shown)
        changed(QStringLiteral("Value"));
    else
        m_text->setText(shown);
}

// --- stepping ---------------------------------------------------------------------------

void TimeField::stepValue(int& keyCode) {
    if (keyCode != VbKeys::Up && keyCode != VbKeys::Down && keyCode != VbKeys::PageUp &&
        keyCode != VbKeys::PageDown)
        return;
    ValidateTime();
    if (m_errorState != 0)
        return;
    QTime v;
    try {
        v = ParseTime(m_text->text()).time();
    } catch (const AppError&) {
        return; // an unreadable text the host accepted cannot be stepped
    }
    QTime next;
    switch (keyCode) {
    case VbKeys::Up:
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
    m_text->setText(FormatTimeText(DateLocale::formatLongTime(next)));
    keyCode = 0;
    emit Click();
}

// --- property bag -----------------------------------------------------------------------

void TimeField::WriteProperties(QVariantMap& bag) const {
    const QFont ambient = parentWidget() ? parentWidget()->font() : QApplication::font();
    auto put = [&bag](const char* name, const QVariant& value, const QVariant& defaultValue) {
        if (value != defaultValue)
            bag.insert(QString::fromLatin1(name), value);
    };
    bag.insert(QStringLiteral("AllowEmptyTime"), m_allowEmpty);
    bag.insert(QStringLiteral("ShowSeconds"), m_showSeconds);
    put("Enabled", isEnabled(), true);
    put("Font", Font(), ambient);
    put("ForeColor", m_foreColor, OleColors::WindowText);
    put("BackColor", m_backColor, OleColors::WindowBackground);
    put("Locked", Locked(), false);
    put("TimeStart", m_timeStart, kDefaultStart);
    put("TimeEnd", m_timeEnd, kDefaultEnd);
}

void TimeField::ReadProperties(const QVariantMap& bag) {
    const QFont ambient = parentWidget() ? parentWidget()->font() : QApplication::font();
    m_newInstance = false;
    m_allowEmpty = bag.value(QStringLiteral("AllowEmptyTime"), true).toBool();
    m_showSeconds = bag.value(QStringLiteral("ShowSeconds"), false).toBool();
    const bool enabled = bag.value(QStringLiteral("Enabled"), true).toBool();
    setEnabled(enabled);
    m_text->setEnabled(enabled);
    m_text->setFont(bag.value(QStringLiteral("Font"), ambient).value<QFont>());
    m_foreColor = bag.value(QStringLiteral("ForeColor"), OleColors::WindowText).toUInt();
    m_backColor = bag.value(QStringLiteral("BackColor"), OleColors::WindowBackground).toUInt();
    applyColors();
    m_text->setReadOnly(bag.value(QStringLiteral("Locked"), false).toBool());
    m_timeStart = asTimeValue(bag.value(QStringLiteral("TimeStart"), kDefaultStart).toDateTime());
    m_timeEnd = asTimeValue(bag.value(QStringLiteral("TimeEnd"), kDefaultEnd).toDateTime());
}
