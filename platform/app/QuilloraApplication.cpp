#include "QuilloraApplication.h"

#include <QtGlobal>

#include <csignal>
#include <exception>

namespace {
QuilloraApplication::FailureReport& failureReport() {
    static QuilloraApplication::FailureReport report;
    return report;
}
int g_stopped = 0;
bool g_reporting = false;

void report(const QString& what) {
    ++g_stopped;
    qWarning("An event handler failed: %s", qUtf8Printable(what));
    // A report that fails in turn (or a handler of its own box that fails) is not reported again.
    if (g_reporting || !failureReport())
        return;
    g_reporting = true;
    try {
        failureReport()(what);
    } catch (...) {
    }
    g_reporting = false;
}
} // namespace

QuilloraApplication::QuilloraApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // A write past the limit of a file's size (ulimit -f) fails with EFBIG, which the writer
    // tells the user, instead of ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool QuilloraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        report(QString::fromUtf8(e.what()));
    } catch (...) {
        report(QString());
    }
    return false;
}

void QuilloraApplication::SetFailureReport(FailureReport report) {
    failureReport() = std::move(report);
}

int QuilloraApplication::StoppedFailures() {
    return g_stopped;
}
