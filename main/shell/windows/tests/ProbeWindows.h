#pragma once
// Plain windows standing in for the program's four windows: they count what the window table
// asks of them and report their unload as the real ones do.

#include "modGlobalWindows.h"

#include <QCloseEvent>
#include <QStringList>
#include <QWidget>

// Calls every probe made since the last clear, in order ("frmMain.LoadCaptions", ...).
inline QStringList& probeCalls() {
    static QStringList calls;
    return calls;
}

class ProbeWindow : public QWidget {
    Q_OBJECT
public:
    ProbeWindow(const QString& name, long index) : m_index(index) { setObjectName(name); }

    Q_INVOKABLE void LoadButtonImages() { record("LoadButtonImages"); }
    Q_INVOKABLE void UnloadRecordset() { record("UnloadRecordset"); }
    Q_INVOKABLE void LoadCaptions() { record("LoadCaptions"); }

    int closeCount = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closeCount;
        record("close");
        if (m_index == modGlobal::MainWindowIndex) {
            // the program's shut-down unloads the work windows
            for (long index = 1; index <= 3; ++index) {
                modGlobal::UnloadWorkWindow(index);
            }
        } else {
            modGlobal::WorkWindowClosed(m_index);
        }
        event->accept();
    }

private:
    void record(const char* what) { probeCalls() << objectName() + u'.' + QLatin1String(what); }
    long m_index;
};
