// Quillora: the program.
#include "modMain.h"
#ifdef QL_HAVE_POSTAL_SLIPS
#include "PostalSlips.h"
#endif

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillora"));
    // The program ends when the main window unloads, not when its last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
#ifdef QL_HAVE_POSTAL_SLIPS
    PostalSlips::RegisterPostalSlips();
#endif
    modMain::StartApplication();
    const int code = app.exec();
    modMain::Shutdown();
    return code != 0 ? code : modMain::ExitCode();
}
