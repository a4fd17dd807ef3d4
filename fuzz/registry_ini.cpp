// INI files. Everything the program reads of one (sections, keys, values) and one write of a
// key: the key then reads as written, and every other key of the file as before.

#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A folder in memory when there is one: every write of the INI file syncs it.
const QString& iniPath() {
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/ql-fuzz-ini-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/ql-fuzz-ini-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    return path;
}

struct Entry {
    QString section, key, value;
};

// Every key of the first section of each name, with the value it reads as.
QList<Entry> entriesOf(const IniFile& ini) {
    QList<Entry> entries;
    for (const QString& section : ini.sectionNames()) {
        for (const QString& key : ini.keyNames(section)) {
            if (!ini.contains(section, key))
                std::abort();
            entries.append({section, key, ini.readString(section, key)});
        }
    }
    return entries;
}

[[noreturn]] void fail(const char* what, const Entry& e) {
    std::fprintf(stderr, "%s: [%s] %s\n", what, e.section.toUtf8().constData(),
                 e.key.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString& path = iniPath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    IniFile ini(path);
    const QList<Entry> before = entriesOf(ini);

    // Write the first key of the file (or a new one) and compare everything afterwards.
    const Entry written =
        before.isEmpty()
            ? Entry{QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("written")}
            : Entry{before.front().section, before.front().key, QStringLiteral("written")};
    // Names the file holds but a write refuses (a carriage return inside, an empty section
    // name) are refused with a message.
    const bool storable = !written.section.isEmpty() && !written.section.contains(u'\r') &&
                          !written.key.contains(u'\r');
    if (!ini.writeString(written.section, written.key, written.value)) {
        if (storable || ini.errorString().isEmpty())
            fail("a key read from the file cannot be written", written);
        return 0;
    }
    if (ini.readString(written.section, written.key) != written.value)
        fail("a written key does not read as written", written);
    for (const Entry& e : before) {
        if (e.section.compare(written.section, Qt::CaseInsensitive) == 0 &&
            e.key.compare(written.key, Qt::CaseInsensitive) == 0)
            continue;
        if (ini.readString(e.section, e.key, QStringLiteral("\x01missing")) != e.value)
            fail("writing one key changed another", e);
    }
    return 0;
}
