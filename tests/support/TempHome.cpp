#include "TempHome.h"

#include <cstdlib>

TempHome::TempHome() {
    m_hadPrevious = qEnvironmentVariableIsSet("QUILLORA_HOME");
    m_previous = qgetenv("QUILLORA_HOME");
    qputenv("QUILLORA_HOME", m_dir.path().toLocal8Bit());
}

TempHome::~TempHome() {
    if (m_hadPrevious)
        qputenv("QUILLORA_HOME", m_previous);
    else
        qunsetenv("QUILLORA_HOME");
}
