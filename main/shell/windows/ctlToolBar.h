#pragma once
// The navigation control at the right end of each work window's toolbar: one button per work
// window (the one of its host shown pressed), a help button. A click switches windows unless
// some work still holds the hourglass, in which case it only beeps.

#include <QWidget>

class QToolButton;

class ctlToolBar : public QWidget {
    Q_OBJECT
public:
    explicit ctlToolBar(QWidget* parent = nullptr);

    // Pictures and tooltips in the current language.
    Q_INVOKABLE void LoadImage();
    // The signature button only while a user is logged in; the orders button takes its place
    // otherwise.
    Q_INVOKABLE void CheckShowPreparePayments();
    // Buttons back to the host's state (never switches windows).
    void SynchroniseWithHost();

    QToolButton* cmdMain() const { return m_cmdMain; }
    QToolButton* chkZ() const { return m_chkZ; }
    QToolButton* chkU() const { return m_chkU; }
    QToolButton* chkA() const { return m_chkA; }
    QToolButton* cmdHelp() const { return m_cmdHelp; }
    // Beeps given since creation (a click refused while the hourglass is held).
    int BeepCount() const { return m_beeps; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onCheckClicked(QToolButton* button, long index);
    void onMainClicked();
    void onHelpClicked();
    void onFocusChanged(QWidget* old, QWidget* now);
    void beep();
    int twipsX(double twips) const;
    int twipsY(double twips) const;

    QToolButton* m_cmdMain;
    QToolButton* m_chkZ;
    QToolButton* m_chkU;
    QToolButton* m_chkA;
    QToolButton* m_cmdHelp;
    bool m_reacting = true;
    int m_beeps = 0;
};
