// Jet files as the conversion reads them: through the reading child with its time and memory
// limits. Each input is imported whole or refused with an error that names the file, within
// the limits, and nothing is left of a refused import; the child never ends other than done,
// refused, crashed inside libmdb or stopped at a limit (an exit of its own would be a fault
// of our code, a sanitizer report in the child among them).

#include "JetReadProcess.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "%s %s\n", what, detail.toLocal8Bit().constData());
    std::abort();
}

QString scratchFile() {
    static const QString path =
        QDir::temp().filePath(QStringLiteral("fuzz_jet_file_%1.mdb").arg(::getpid()));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString jet = scratchFile();
    const QString target = jet + QStringLiteral(".sqlite");
    QFile::remove(target);
    {
        QFile file(jet);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    // Well below the fuzzer's own time-out; the inputs are a few pages.
    JetReadProcess::Limits limits;
    limits.cpuMilliseconds = 3000;
    limits.milliseconds = 120000;
    limits.memoryBytes = 256 * 1024 * 1024;
    const auto r = JetReadProcess::ImportDatabase(jet, target, {}, limits);
    if (r.unexpectedEnd)
        fail("the reading child ended abnormally:", r.error);
    if (r.ok) {
        if (!QFile::exists(target))
            fail("imported without a file");
    } else {
        if (!r.damaged)
            fail("refused on this side:", r.error);
        if (!r.error.contains(jet))
            fail("refused without naming the file:", r.error);
        if (QFile::exists(target))
            fail("a refused file left a target");
    }
    QFile::remove(target);
    QFile::remove(jet);
    return 0;
}
