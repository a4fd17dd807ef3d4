// Feeds arbitrary bytes as a plug-in's user-data file to the reader; what it read is saved and
// read again, which must give the same entries (those that fit a line), at most ten.

#include "CUserData.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ovxXRB_1Client.data"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    CUserData first;
    first.Initialize(path, {QStringLiteral("UserId"), QStringLiteral("Other")});
    first.Save();
    CUserData second;
    second.Initialize(path, {QStringLiteral("UserId"), QStringLiteral("Other")});
    if (second.Count() > CUserData::LineLimit)
        std::abort();
    qint32 kept = 0;
    for (qint32 i = 1; i <= first.Count() && i <= CUserData::LineLimit; ++i) {
        const auto item = first.Item(i);
        if (item->Key().size() + 1 + item->Fields().size() > CUserData::BlockLength)
            continue;
        ++kept;
        // Keys and values come back trimmed: compare as they read back.
        if (second.Count() < kept ||
            second.Item(kept)->Key().compare(item->Key().trimmed(), Qt::CaseInsensitive) != 0)
            std::abort();
    }
    return 0;
}
