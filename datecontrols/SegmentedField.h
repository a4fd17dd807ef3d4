#pragma once
// What the date field and the time field share: a text box whose text falls into three
// segments at the locale's separator, the focus, click and arrow-key selection rules, the
// character filter with its automatic move over a separator, the validation against the
// allowed range with the Error event and the error state, the common properties and their
// place in the property bag, the events and the layout height rule.

#include "DateControlsTypes.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class QLineEdit;
class QKeyEvent;
class QMouseEvent;

class BWDATE6_EXPORT SegmentedField : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)
    Q_PROPERTY(uint ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(qlonglong hWnd READ hWnd)
    Q_PROPERTY(QVariant DataField READ DataField WRITE setDataField)

public:
    ~SegmentedField() override;

    Q_INVOKABLE void ShowAboutBox();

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
    qlonglong hWnd() const { return qlonglong(winId()); }
    QVariant DataField() const { return {}; }
    void setDataField(const QVariant& field);

    QLineEdit* textBox() const { return m_text; }
    // 0 or the code of the last failed validation.
    int errorState() const { return m_errorState; }
    QString separator() const { return m_separator; }

signals:
    // A failed validation: the receiver may clear rblnMessage to suppress the message box or
    // set rblnCancelError to accept the text.
    void Error(int rintError, bool& rblnMessage, bool& rblnCancelError);
    void Click();
    void Change();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    void MouseDown(int& Button, int& Shift, float& X, float& Y);
    void MouseMove(int& Button, int& Shift, float& X, float& Y);
    void MouseUp(int& Button, int& Shift, float& X, float& Y);
    // The container is told that a property changed.
    void PropertyChanged(const QString& name);

protected:
    SegmentedField(const QString& textBoxName, const QString& separator, QWidget* parent);

    // Steps the value for Up, Down, Page Up and Page Down; sets keyCode to 0 when it stepped.
    virtual void stepValue(int& keyCode) = 0;
    // The text a new instance is measured with ("00_00_0000").
    virtual QString measureText() const = 0;
    // Extra width taken by parts beside the text box.
    virtual int extraWidth() const { return 0; }
    virtual void placeParts() {}
    virtual void textBoxClicked() {}
    // Parts beside the text box that follow Enabled.
    virtual void enableParts(bool) {}

    // The value of a text (AppError 13 when the text holds none) and the text shown for it.
    virtual QDateTime parseText(const QString& text) const = 0;
    virtual QString formatText(const QString& text) const = 0;
    // A bound of the range as the range message shows it.
    virtual QString boundText(const QDateTime& bound) const = 0;

    // Formats the text and checks it: an unreadable text, or an empty one where none is allowed,
    // raises badCode with the text numbered badText; a value outside m_start..m_end raises
    // rangeCode with the text numbered rangeText.
    void validateText(int badCode, int badText, int rangeCode, int rangeText);
    // Value once validated: the value of the text, or in the error state of the last value
    // written; Null when that is empty.
    QVariant validatedValue() const;
    // The value the arrow keys step from once validated; none in the error state or for an
    // unreadable text the host accepted.
    std::optional<QDateTime> steppableValue() const;
    // Writing Null to Value raises AppError 94.
    static void refuseNull(const QVariant& value);
    // Shows the text of a value written to Value and keeps the text written.
    void showValue(const QString& shown, const QString& written);

    // The property bag: the container's font stands in for a font not saved.
    QFont ambientFont() const;
    static void putUnlessDefault(QVariantMap& bag, const char* name, const QVariant& value,
                                 const QVariant& defaultValue);
    void writeCommonProperties(QVariantMap& bag, const QString& allowEmptyName) const;
    void readCommonProperties(const QVariantMap& bag, const QString& allowEmptyName);

    // Runs the validation outcome: raises Error(code) and, unless the host cancels, shows the
    // message, gives the text box the focus and enters the error state. True when cancelled.
    bool reportError(int code, const QString& message);
    bool isLive() const;
    void setTextAndNotify(const QString& text);
    void LayoutControl();
    void changed(const QString& name) { emit PropertyChanged(name); }
    void setLayoutSuspended(bool suspended) { m_layoutSuspended = suspended; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    QLineEdit* m_text = nullptr;
    QString m_separator; // mstrSeparator
    bool m_mouseFocus = false;
    int m_errorState = 0;
    QString m_lastValue; // mstrLastValue
    bool m_layoutSuspended = true;
    bool m_newInstance = false;
    bool m_allowEmpty = true;
    QDateTime m_start; // the first value allowed
    QDateTime m_end;   // the last value allowed

private:
    void applyColors();
    void applyEnabled(bool enabled);

    struct Positions {
        int L, P1, P2, C;
    };
    Positions positions() const;
    void focusRule();
    void mousePressRule();
    void keyReleaseRule(int keyCode);
    bool handleKeyPress(QKeyEvent* event);
    bool filterCharacter(int& ascii);

    uint m_foreColor = OleColors::WindowText;
    uint m_backColor = OleColors::WindowBackground;
};
