#pragma once
// The small modeless window a plug-in shows while it talks to a bank: a status line, a message
// line, a four-frame animation (750 ms a step, frames 0 1 2 3 2 1) and an abort button whose
// flag the session reads while it waits. The owner shows, hides and deletes it; it never
// closes itself, and the abort flag, once set, stays set.

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

class FProgress : public QDialog {
    Q_OBJECT
public:
    // abortCaption: the button's text from the plug-in's string table.
    explicit FProgress(std::function<QString()> abortCaption, QWidget* parent = nullptr);

    void LoadCaptions();
    // Empties both lines; the message line becomes not bold, in the button text colour.
    void Reset();
    // True: frame 0 alone, the animation from its start, the window shown modeless. False:
    // the animation stops and the window hides.
    void Display(bool vblnShow);
    void Status(const QString& vstrStatus);
    // vstrForeColor as a Windows colour value (0x00BBGGRR).
    void Message(const QString& vstrMessage, quint32 vstrForeColor, bool vblnBold);
    bool Abort() const { return m_abort; }

    // One step of the animation (the timer's tick).
    void timAnimation_Timer();
    void cmdAbort_Click() { m_abort = true; }

    QLabel* lblStatus = nullptr;
    QLabel* lblMessage = nullptr;
    QLabel* imgStatus[4] = {};
    QPushButton* cmdAbort = nullptr;
    QTimer* timAnimation = nullptr;

protected:
    // Escape presses the abort button instead of closing the window.
    void reject() override;

private:
    std::function<QString()> m_abortCaption;
    int m_step = 0;
    bool m_abort = false;
};
