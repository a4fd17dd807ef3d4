/*
 * Opens the log anew for each entry, in append mode, and closes it on return, so no handle stays
 * open between entries.
 */
#include "ModuleLog.h"

#include "HomeFolder.h"
#include "MLog.h"

#include <QFile>

ModuleLog::ModuleLog(const QString& name) : m_name(name) {}

QString ModuleLog::path() const {
    return HomeFolder::file(m_name + QStringLiteral(".log"));
}

void ModuleLog::WriteLog(const QString& text) const {
    if (!m_on)
        return;
    QFile file(path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(MLog::toAnsi(MLog::LogTimestamp() + u' ' + text) + "\r\n");
}
