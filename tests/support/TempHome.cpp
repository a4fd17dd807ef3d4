#include "TempHome.h"

#include <QList>

#include <cstdlib>

namespace {

// The homes alive, in the order they were made, and QUILLORA_HOME as it was before the first:
// a home that goes out of that order (one held by a pointer and replaced) never leaves the
// variable naming a folder that is gone, where the program would make it anew.
QList<const TempHome*>& living() {
    static QList<const TempHome*> homes;
    return homes;
}
QByteArray g_before;
bool g_hadBefore = false;

} // namespace

TempHome::TempHome() {
    if (living().isEmpty()) {
        g_hadBefore = qEnvironmentVariableIsSet("QUILLORA_HOME");
        g_before = qgetenv("QUILLORA_HOME");
    }
    living().append(this);
    qputenv("QUILLORA_HOME", m_dir.path().toLocal8Bit());
}

TempHome::~TempHome() {
    living().removeOne(this);
    if (!living().isEmpty())
        qputenv("QUILLORA_HOME", living().last()->m_dir.path().toLocal8Bit());
    else if (g_hadBefore)
        qputenv("QUILLORA_HOME", g_before);
    else
        qunsetenv("QUILLORA_HOME");
}
