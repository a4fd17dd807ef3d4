#pragma once
// One-line date entry control (ProgID "DateControls.DateField") with a drop-down calendar.
// Value is a QDateTime (naive, UTC spec) or Null (a QVariant holding nullptr); reading it
// validates the text. Writing Null raises AppError 94.

#include "SegmentedField.h"

class QFrame;
class QToolButton;

class BWDATE6_EXPORT DateField : public SegmentedField {
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ Value WRITE setValue USER true)
    Q_PROPERTY(bool AllowEmptyDate READ AllowEmptyDate WRITE setAllowEmptyDate)
    Q_PROPERTY(int FirstDayOfWeek READ FirstDayOfWeek WRITE setFirstDayOfWeek)
    Q_PROPERTY(QString MonthNames READ MonthNames WRITE setMonthNames)
    Q_PROPERTY(QString DayNames READ DayNames WRITE setDayNames)
    Q_PROPERTY(QDateTime DateStart READ DateStart WRITE setDateStart)
    Q_PROPERTY(QDateTime DateEnd READ DateEnd WRITE setDateEnd)

public:
    explicit DateField(QWidget* parent = nullptr);

    QVariant Value();
    void setValue(const QVariant& value);
    bool AllowEmptyDate() const { return m_allowEmpty; }
    void setAllowEmptyDate(bool allow);
    int FirstDayOfWeek() const { return m_firstDayOfWeek; }
    void setFirstDayOfWeek(int firstDay);
    QString MonthNames() const { return m_monthNames; }
    void setMonthNames(const QString& names);
    QString DayNames() const { return m_dayNames; }
    void setDayNames(const QString& names);
    QDateTime DateStart() const { return m_start; }
    void setDateStart(const QDateTime& date);
    QDateTime DateEnd() const { return m_end; }
    void setDateEnd(const QDateTime& date);

    void WriteProperties(QVariantMap& bag) const;
    void ReadProperties(const QVariantMap& bag);

    // The date of a text (a bare number is a day of the current month); AppError 13 when the
    // text is no date.
    static QDateTime ParseDate(const QString& text);
    static QString FormatDateText(const QString& text);
    void ValidateDate();
    // What the drop-down button does.
    void dropDown();
    QToolButton* button() const { return m_cmdDate; }

protected:
    void stepValue(int& keyCode) override;
    QString measureText() const override { return QStringLiteral("00_00_0000"); }
    int extraWidth() const override;
    void placeParts() override;
    void enableParts(bool enabled) override;
    QDateTime parseText(const QString& text) const override { return ParseDate(text); }
    QString formatText(const QString& text) const override { return FormatDateText(text); }
    QString boundText(const QDateTime& bound) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* m_fraBackground = nullptr;
    QToolButton* m_cmdDate = nullptr;
    QFrame* m_line1 = nullptr;
    QFrame* m_line2 = nullptr;
    int m_firstDayOfWeek = Sunday;
    QString m_monthNames;
    QString m_dayNames;
};
