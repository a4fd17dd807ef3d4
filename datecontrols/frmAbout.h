#pragma once
// The about window shared by the three controls.

#include <QDialog>

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* owner = nullptr);
    // "Version " + major.minor, and the n-th lower-case letter for revision n (6.1.1: "6.1a").
    static QString versionText(int major, int minor, int revision);
    // Shows the window modally, centred on the owner, and releases it when it closes.
    static void showAbout(QWidget* owner);
};
