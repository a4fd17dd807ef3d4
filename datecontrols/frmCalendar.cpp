/*
 * Shows a Calendar in a borderless modal window and returns the picked day as text. GetDate first
 * stores the caller's text in m_result, then sets up the calendar and runs the dialog.
 * DateSelected overwrites m_result and closes the window, while Canceled closes it and leaves
 * m_result alone, so GetDate need not ask how the dialog ended.
 */
#include "frmCalendar.h"

#include "Calendar.h"
#include "DateLocale.h"
#include "Twips.h"

#include <QApplication>

frmCalendar::frmCalendar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmCalendar"));
    setModal(true);
    m_calendar = new Calendar(this);
    m_calendar->setObjectName(QStringLiteral("ctlCalendar"));
    QVariantMap saved;
    QFont dayFont(QStringLiteral("Sans Serif"));
    dayFont.setPointSizeF(8.25);
    QFont gridFont = dayFont;
    // gridFont was copied before this line, so only the day font turns bold.
    dayFont.setBold(true);
    saved.insert(QStringLiteral("FontDay"), dayFont);
    saved.insert(QStringLiteral("FontGrid"), gridFont);
    saved.insert(QStringLiteral("FontDateSelector"), gridFont);
    m_calendar->ReadProperties(saved);
    m_calendar->setGeometry(0, 0, Twips::toPixelsX(2130, this), Twips::toPixelsY(2115, this));
    resize(m_calendar->size());
    connect(m_calendar, &Calendar::DateSelected, this, [this] {
        const QVariant value = m_calendar->Value();
        // Value() is null while no day is selected; the window then closes with the given text as
        // its result.
        if (!value.isNull())
            m_result = DateLocale::formatShortDate(value.toDateTime().date());
        accept();
    });
    connect(m_calendar, &Calendar::Canceled, this, &QDialog::reject);
    // The window follows the calendar's own size after its layout.
    connect(m_calendar, &Calendar::Show, this, [this] { resize(m_calendar->size()); });
}

std::optional<QDateTime> frmCalendar::TextToDate(const QString& text) {
    QString t = text.trimmed();
    // "25.12.2000" and "25-12-2000" both become "25/12/2000".
    for (QChar& c : t)
        if (!(c >= u'0' && c <= u'9') && c != u' ')
            c = u'/';
    return DateLocale::textToDate(t);
}

QString frmCalendar::GetDate(const QVariant& vvarTransferDate, const QString& vstrMonthNames,
                             const QString& vstrDayNames, int venmFirstDayOfWeek, int vintFirstYear,
                             int vintLastYear, double vsLeft, double vsTop) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString given = vvarTransferDate.isNull() || !vvarTransferDate.isValid()
                              ? QString()
                              : vvarTransferDate.toString();
    frmCalendar window;
    window.m_result = given;
    Calendar* calendar = window.m_calendar;
    calendar->setDayNames(vstrDayNames);
    calendar->setMonthNames(vstrMonthNames);
    calendar->setFirstDayOfWeek(venmFirstDayOfWeek);
    calendar->setFirstYear(vintFirstYear);
    calendar->setLastYear(vintLastYear);
    const auto date = given.isEmpty() ? std::nullopt : TextToDate(given);
    // Empty or unreadable text opens the calendar on today, but cancelling still returns the text
    // as it was given.
    if (date)
        calendar->setValue(*date);
    else
        calendar->setValue(QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC));
    // Not kept inside the screen: the window opens below the field even at the bottom edge.
    window.move(Twips::toPixelsX(vsLeft, &window), Twips::toPixelsY(vsTop, &window));
    // Has to precede exec(), which blocks until the window closes; the wait cursor would otherwise
    // stay over the calendar.
    QApplication::restoreOverrideCursor();
    window.exec();
    return window.m_result;
}
