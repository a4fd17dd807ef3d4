#pragma once
// What the date field and the time field share: a text box whose text falls into three
// segments at the locale's separator, the focus, click and arrow-key selection rules, the
// character filter with its automatic move over a separator, the validation with the Error
// event and the error state, the events and the layout height rule.

#include "DateControlsTypes.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class QLineEdit;
class QKeyEvent;
class QMouseEvent;

class BWDATE6_EXPORT SegmentedField : public QWidget {
    Q_OBJECT
public:
    ~SegmentedField() override;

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

    void raiseMouse(int kind, QWidget* part, QMouseEvent* event);

private:
    struct Positions {
        int L, P1, P2, C;
    };
    Positions positions() const;
    void focusRule();
    void mousePressRule();
    void keyReleaseRule(int keyCode);
    bool handleKeyPress(QKeyEvent* event);
    bool filterCharacter(int& ascii);
};
