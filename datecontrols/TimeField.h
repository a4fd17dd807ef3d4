#pragma once
// One-line time entry control (ProgID "DateControls.TimeField"). Value is a QDateTime on the
// zero date (30 December 1899) carrying the time of day, or Null; reading it validates the
// text. Writing Null raises AppError 94, a value with a date part AppError 13.

#include "SegmentedField.h"

class BWDATE6_EXPORT TimeField : public SegmentedField {
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ Value WRITE setValue)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)
    Q_PROPERTY(uint ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(bool AllowEmptyTime READ AllowEmptyTime WRITE setAllowEmptyTime)
    Q_PROPERTY(bool ShowSeconds READ ShowSeconds WRITE setShowSeconds)
    Q_PROPERTY(QDateTime TimeStart READ TimeStart WRITE setTimeStart)
    Q_PROPERTY(QDateTime TimeEnd READ TimeEnd WRITE setTimeEnd)
    Q_PROPERTY(qlonglong hWnd READ hWnd)
    Q_PROPERTY(QVariant DataField READ DataField WRITE setDataField)

public:
    explicit TimeField(QWidget* parent = nullptr);

    Q_INVOKABLE void ShowAboutBox();

    QVariant Value();
    void setValue(const QVariant& value);
    bool Enabled() const { return isEnabled(); }
    void setEnabledProperty(bool enabled);
    QFont Font() const;
    void setFontProperty(const QFont& font);
    uint ForeColor() const { return m_foreColor; }
    void setForeColor(uint color);
    uint BackColor() const { return m_backColor; }
    void setBackColor(uint color);
    bool Locked() const;
    void setLocked(bool locked);
    bool AllowEmptyTime() const { return m_allowEmpty; }
    void setAllowEmptyTime(bool allow);
    bool ShowSeconds() const { return m_showSeconds; }
    void setShowSeconds(bool show);
    QDateTime TimeStart() const { return m_timeStart; }
    void setTimeStart(const QDateTime& time);
    QDateTime TimeEnd() const { return m_timeEnd; }
    void setTimeEnd(const QDateTime& time);
    qlonglong hWnd() const { return qlonglong(winId()); }
    QVariant DataField() const { return {}; }
    void setDataField(const QVariant& field);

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

private:
    void applyColors();

    bool m_allowEmpty = true;
    bool m_showSeconds = false;
    QDateTime m_timeStart;
    QDateTime m_timeEnd;
    uint m_foreColor = OleColors::WindowText;
    uint m_backColor = OleColors::WindowBackground;
};
