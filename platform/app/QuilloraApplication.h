#pragma once
// The program's application object. Every event of every window is delivered through its
// notify, so it is where an exception a handler lets out is stopped: Qt cannot carry an exception
// through its own frames (the program would end), so the failure is reported and the event
// counts as not handled.

#include <QApplication>

#include <functional>

class QuilloraApplication : public QApplication {
    Q_OBJECT
public:
    QuilloraApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Tells the user about a failure stopped in notify (the message helper sets it); the text
    // is what the exception says. Without one the failure goes to the warning log alone.
    using FailureReport = std::function<void(const QString& what)>;
    static void SetFailureReport(FailureReport report);
    // How many failures notify stopped since the program started.
    static int StoppedFailures();
};
