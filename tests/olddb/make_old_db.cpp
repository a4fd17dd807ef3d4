// make-old-db VERSION OUTPUT [SCENARIO...]: writes a database in the schema of an earlier
// version (7.0, 7.5, 7.6, 8.0, 8.1) with the rows of the named scenarios.
#include "OldDatabaseBuilder.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(
            stderr,
            "usage: make-old-db VERSION OUTPUT [SCENARIO...]\nversions: %s\nscenarios: %s\n",
            qPrintable(OldDatabaseBuilder::Versions().join(u' ')),
            qPrintable(OldDatabaseBuilder::Scenarios().join(u' ')));
        return 2;
    }
    QString error;
    if (!OldDatabaseBuilder::Build(args[1], args[0], args.mid(2), &error)) {
        std::fprintf(stderr, "make-old-db: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
