/*
 * Shows a frameless modal calendar beside a date box and returns the chosen date as text. The
 * constructor sets up what stays the same, while each Execute reloads names, colours and the
 * starting day, places the window and blocks until it closes. The calendar's signals end that
 * wait, and m_result carries the answer back.
 */
#include "frmCalendar.h"

#include "Calendar.h"
#include "MDateFunctions.h"
#include "PopupPlacement.h"
#include "Variant.h"
#include "clsMousePointer.h"
#include "modResourceString.h"
#include "modSystemMetrics.h"

#include <QStringList>

namespace Quillora {

// The position in the list decides which month gets the name, since loadForm joins the texts in
// this order. The same holds for the days.
const int16_t frmCalendar::MonthMessages[12] = {312, 310, 315, 305, 316, 314,
                                                313, 306, 321, 319, 318, 309};
const int16_t frmCalendar::DayMessages[7] = {317, 324, 325, 323, 311, 320, 322};

frmCalendar::frmCalendar(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmCalendar"));
    setModal(true);
    setFixedSize(modSystemMetrics::pixelsX(this, WidthTwips),
                 modSystemMetrics::pixelsY(this, HeightTwips));
    m_calendar = new Calendar(this);
    m_calendar->setObjectName(QStringLiteral("dtcCalendar"));
    m_calendar->setGeometry(0, 0, width(), height());
    m_calendar->setFirstYear(FirstYear);
    m_calendar->setLastYear(LastYear);
    m_calendar->setFirstDayOfWeek(1);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    m_calendar->setFontGrid(font);
    m_calendar->setFontDateSelector(font);
    font.setBold(true);
    m_calendar->setFontDay(font);
    connect(m_calendar, &Calendar::DateSelected, this, &frmCalendar::onDateSelected);
    connect(m_calendar, &Calendar::Canceled, this, &QDialog::reject);
}

QString frmCalendar::Execute(const QString& vstrTransferDate, float vsLeft, float vsTop,
                             float vsHeight) {
    clsMousePointer::Instance().SetCursor(clsMousePointer::vbHourglass);
    // Starting with the caller's own text means that a cancelled calendar returns it unchanged.
    m_result = vstrTransferDate;
    loadForm(vstrTransferDate);
    const QSizeF screen = PopupPlacement::screenSizeTwips();
    // vsTop is passed as the bottom edge of the box, so callers must give the position where the
    // window's top should be. vsHeight matters only when the window has to open above the box.
    PopupPlacement::moveToTwips(this, PopupPlacement::place(vsLeft, vsTop, vsHeight, WidthTwips,
                                                            HeightTwips, screen.width(),
                                                            screen.height()));
    clsMousePointer::Instance().SetCursor(clsMousePointer::vbDefault);
    exec();
    return m_result;
}

void frmCalendar::loadForm(const QString& vstrTransferDate) {
    QStringList months;
    for (int16_t number : MonthMessages)
        months << modResourceString::GetResText(number);
    m_calendar->setMonthNames(months.join(u','));
    QStringList days;
    for (int16_t number : DayMessages)
        days << modResourceString::GetResText(number);
    m_calendar->setDayNames(days.join(u','));
    m_calendar->setForecolorGrid(6, WeekendColor);
    m_calendar->setForecolorGrid(7, WeekendColor);

    // Text that cannot be read as a date, such as a half-typed one, opens the calendar on today.
    const std::optional<QDateTime> typed = MDateFunctions::readDateText(vstrTransferDate);
    const QDate day = typed ? typed->date() : QDate::currentDate();
    m_calendar->setValue(QVariant(Variant::naive(day)));
}

void frmCalendar::onDateSelected() {
    const QVariant value = m_calendar->Value();
    // Without a valid date the form still closes, and the text given to Execute remains the
    // result.
    if (value.canConvert<QDateTime>() && value.toDateTime().isValid())
        m_result = MDateFunctions::FormatDate(Variant(value.toDateTime()));
    accept();
}

} // namespace Quillora
