#pragma once
// The splash window shown during the start: the picture, a one-line notice and the one-shot
// timer that runs the rest of the start once the event loop is running.

#include <QDialog>

class QLabel;
class QTimer;

class frmStartupScreen : public QDialog {
    Q_OBJECT
public:
    explicit frmStartupScreen(QWidget* parent = nullptr);
    ~frmStartupScreen() override;

    void setUserAdministration(bool v) { m_userAdministration = v; }
    bool UserAdministration() const { return m_userAdministration; }
    QTimer* tmrStartup() const { return m_timer; }

signals:
    // Emitted by the timer's single tick; the start-up run is connected to it.
    void startupDue();

private:
    void LoadSplashPicture();
    void LoadSplashCaption();

    QLabel* m_picture = nullptr;
    QLabel* m_warning = nullptr;
    QTimer* m_timer = nullptr;
    bool m_userAdministration = false;
};
