#pragma once
// Modal message box that presses its own OK after an interval (5,000 ms unless the caller
// gives another). It shows no countdown and returns nothing.

#include "Variant.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;

class frmMsgBoxTimer : public QDialog {
    Q_OBJECT
public:
    explicit frmMsgBoxTimer(QWidget* parent = nullptr);

    // vvntInterval in milliseconds; missing (Empty) or negative gives 5,000. Raises
    // AppError 13 when it is not a number.
    void Execute(const QString& rstrTitle, const QString& rstrPrompt,
                 const Variant& vvntInterval = Variant());

    // The interval a given argument stands for.
    static int intervalOf(const Variant& vvntInterval);

    int Interval() const { return m_interval; }
    bool timerActive() const { return m_timer.isActive(); }
    QLabel* promptLabel() const { return m_prompt; }
    QLabel* iconBox() const { return m_icon; }
    QPushButton* okButton() const { return m_ok; }

    static constexpr int DefaultInterval = 5000;

protected:
    void reject() override;

private:
    void onOk();

    QLabel* m_icon;
    QLabel* m_prompt;
    QPushButton* m_ok;
    QTimer m_timer;
    int m_interval = DefaultInterval;
};
