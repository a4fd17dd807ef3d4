// ql-orvexa: installs and removes a bank-connector plug-in library in the program's ProgID table.
//   ql-orvexa register <library>...     loads each library from the plug-in folder as the
//                                       program would, and enters its ProgIDs
//   ql-orvexa unregister <library>...   removes the ProgIDs that point to each
// <library> is a plain file name ("ovx_talvex.so") in the plug-in folder beside the program, or
// in the home folder's "plugins". The ProgID table is the classes hive of $QUILLORA_HOME.
// The libraries are taken in order; the first refused one ends the run, the ones before it
// stay done. Exit code 0 on success, 1 when a library is refused or cannot be loaded, 2 on a
// usage error.

#include "ComRuntime.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

void print(FILE* to, const QString& text) {
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

} // namespace

int main(int argc, char** argv) {
    // Registering only loads the library and reads its class names; nothing is created.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2 ||
        (args[0] != QStringLiteral("register") && args[0] != QStringLiteral("unregister"))) {
        print(stderr, QStringLiteral("usage: ql-orvexa register <library>...\n"
                                     "       ql-orvexa unregister <library>..."));
        return 2;
    }
    const bool registering = args[0] == QStringLiteral("register");
    for (const QString& library : args.mid(1)) {
        QString error;
        const bool ok = registering ? ComRuntime::registerServer(library, &error)
                                    : ComRuntime::unregisterServer(library, &error);
        if (!ok) {
            print(stderr, QStringLiteral("ql-orvexa: ") + error);
            return 1;
        }
        print(stdout, QStringLiteral("%1: %2").arg(registering ? QStringLiteral("registered")
                                                               : QStringLiteral("unregistered"),
                                                   library));
    }
    return 0;
}
