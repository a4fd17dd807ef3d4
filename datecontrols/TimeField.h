#pragma once
// One-line time entry control (ProgID "DateControls.TimeField"). Value is a QDateTime on the
// zero date (30 December 1899) carrying the time of day, or Null; reading it validates the
// text. Writing Null raises AppError 94, a value with a date part AppError 13.

#include "SegmentedField.h"

class BWDATE6_EXPORT TimeField : public SegmentedField {
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ Value WRITE setValue)
    Q_PROPERTY(bool AllowEmptyTime READ AllowEmptyTime WRITE setAllowEmptyTime)
    Q_PROPERTY(bool ShowSeconds READ ShowSeconds WRITE setShowSeconds)
    Q_PROPERTY(QDateTime TimeStart READ TimeStart WRITE setTimeStart)
    Q_PROPERTY(QDateTime TimeEnd READ TimeEnd WRITE setTimeEnd)

public:
    explicit TimeField(QWidget* parent = nullptr);

    QVariant Value();
    void setValue(const QVariant& value);
    bool AllowEmptyTime() const { return m_allowEmpty; }
    void setAllowEmptyTime(bool allow);
    bool ShowSeconds() const { return m_showSeconds; }
    void setShowSeconds(bool show);
    QDateTime TimeStart() const { return m_start; }
    void setTimeStart(const QDateTime& time);
    QDateTime TimeEnd() const { return m_end; }
    void setTimeEnd(const QDateTime& time);

    void WriteProperties(QVariantMap& bag) const;
    void ReadProperties(const QVariantMap& bag);

    // The time of a text on the zero date (a bare number is minutes of the current hour);
    // AppError 13 when the text is no time.
    static QDateTime ParseTime(const QString& text);
    QString FormatTimeText(const QString& text) const;
    void ValidateTime();

protected:
    void stepValue(int& keyCode) override;
    QString measureText() const override;
    void textBoxClicked() override { emit Click(); }
    QDateTime parseText(const QString& text) const override { return ParseTime(text); }
    QString formatText(const QString& text) const override { return FormatTimeText(text); }
    QString boundText(const QDateTime& bound) const override;

private:
    bool m_showSeconds = false;
};
