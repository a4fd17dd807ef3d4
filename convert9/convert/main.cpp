// The conversion program: converts the database of an earlier version into the current one.

#include "MMain.h"
#include "QuilloraApplication.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QuilloraApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("convert"));
    MMain::StartConvert();
    return app.exec();
}
