// Quillora: the program.
#include "ctlIPI.h"
#include "BankSlips.h"
#include "CMainComponent.h"
#include "PostalSlips.h"
#include "QuilloraApplication.h"
#include "ProgramLanguage.h"
#include "modMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    ProgramLanguage::PrepareSystemTimeLocale();
    QuilloraApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillora"));
    // The program ends when the main window unloads, not when its last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    // The slip controls the payment entry dialog creates by ProgID.
    registerCtlIPI();
    BankSlips::RegisterBankSlips();
    PostalSlips::RegisterPostalSlips();
    // The conversion the restore of an older backup set creates by ProgID.
    ConvertQL9::RegisterComponent();
    modMain::StartApplication();
    const int code = app.exec();
    modMain::Shutdown();
    return code != 0 ? code : modMain::ExitCode();
}
