#pragma once
// The drop-down window of the date field: a borderless modal window with one Calendar that
// returns the chosen date as text.

#include "DateControlsTypes.h"

#include <QDateTime>
#include <QDialog>
#include <QVariant>
#include <optional>

class Calendar;

class BWDATE6_EXPORT frmCalendar : public QDialog {
    Q_OBJECT
public:
    explicit frmCalendar(QWidget* parent = nullptr);

    // Opens the window with its top left corner at (vsLeft, vsTop) screen twips and returns
    // the chosen date in the locale's short date form, or the given text when cancelled.
    static QString GetDate(const QVariant& vvarTransferDate, const QString& vstrMonthNames,
                           const QString& vstrDayNames, int venmFirstDayOfWeek, int vintFirstYear,
                           int vintLastYear, double vsLeft, double vsTop);

    // Trims the text, turns every character that is neither a digit nor a blank into "/" and
    // reads the result with the locale's date order.
    static std::optional<QDateTime> TextToDate(const QString& text);

    Calendar* calendar() const { return m_calendar; }

private:
    Calendar* m_calendar = nullptr;
    QString m_result;
};
