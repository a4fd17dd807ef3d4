#pragma once
// Shared by the host's tests: plug-in entries written into the machine hive of the test home,
// and the log of the run.

#include "MLog.h"
#include "clsRegistry.h"

#include <QFile>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace hosttest {

using Values = std::vector<std::pair<QString, QVariant>>;

// A key below SOFTWARE\vandel\orvexa with the values given: texts as REG_SZ, numbers as
// REG_DWORD.
inline void writePlugin(const QString& key, const Values& values) {
    clsRegistry registry;
    ASSERT_TRUE(registry.Initialize(HKEY_LOCAL_MACHINE,
                                    QStringLiteral("SOFTWARE\\vandel\\orvexa\\") + key));
    for (const auto& [name, value] : values) {
        if (value.typeId() == QMetaType::QString)
            ASSERT_TRUE(registry.SetString(name, value.toString()));
        else
            ASSERT_TRUE(registry.SetLong(name, value.toInt()));
    }
}

// The values of a complete entry.
inline Values completeEntry(const QString& name, const QString& progId, const QString& pattern,
                            int enabled = 1) {
    return {{QStringLiteral("DisplayName"), name},
            {QStringLiteral("ProgId"), progId},
            {QStringLiteral("Enabled"), enabled},
            {QStringLiteral("Pattern"), pattern}};
}

inline Values with(Values values, const Values& more) {
    values.insert(values.end(), more.begin(), more.end());
    return values;
}

inline QStringList logLines() {
    QFile file(MLog::logFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            lines.append(QString::fromLatin1(line.trimmed()).mid(20)); // after the time stamp
    return lines;
}

} // namespace hosttest
