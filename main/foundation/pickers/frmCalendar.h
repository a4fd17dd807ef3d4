#pragma once
// The calendar pop-up of the date boxes: a borderless window with one month calendar that
// opens under the box at the box's date and hands back the picked day as text in the
// locale's short-date pattern.
//
// The date-control library has a window of the same name for its own date field; this one is
// the program's and lives in namespace Quillora so the two never meet.

#include <QDialog>
#include <QString>

class Calendar;

namespace Quillora {

class frmCalendar : public QDialog {
    Q_OBJECT
public:
    explicit frmCalendar(QWidget* parent = nullptr);

    // vstrTransferDate is the box's text; vsLeft its left edge, vsTop its bottom edge and
    // vsHeight its height, in screen twips. Returns the picked date, or vstrTransferDate
    // unchanged when the calendar was cancelled.
    QString Execute(const QString& vstrTransferDate, float vsLeft, float vsTop, float vsHeight);

    Calendar* dtcCalendar() const { return m_calendar; }
    QString Result() const { return m_result; }

    // Design measures in twips.
    static constexpr int WidthTwips = 2130;
    static constexpr int HeightTwips = 2115;
    static constexpr int FirstYear = 1980;
    static constexpr int LastYear = 2080;
    // Day numbers of Saturday and Sunday: dark red.
    static constexpr unsigned WeekendColor = 0x80;

    // Month names in calendar order and weekday abbreviations from Monday, as the string
    // table's numbers.
    static const int16_t MonthMessages[12];
    static const int16_t DayMessages[7];

private:
    void loadForm(const QString& vstrTransferDate);
    void onDateSelected();

    Calendar* m_calendar = nullptr;
    QString m_result;
};

} // namespace Quillora
