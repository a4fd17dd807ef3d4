// List files as the clearing-number update reads them: plain or SZDD-compressed text. An
// expansion that succeeds gives exactly the size its header declares; the reader ends after at
// most one step per line, whatever the bytes.

#include "SzddExpander.h"
#include "clsReadData.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

QString scratchFile() {
    // The process id in the name keeps parallel fuzzing processes off each other's file; within
    // one process every input reuses the same path.
    static const QString path =
        QDir::temp().filePath(QStringLiteral("fuzz_szdd_list_%1.txt").arg(::getpid()));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray expanded;
    QString error;
    if (SzddExpander::Expand(bytes, &expanded, &error)) {
        // The declared size stands in bytes 10 to 13, lowest byte first: 05 01 00 00 gives 5 + 256
        // = 261. The casts through uint8_t keep a byte above 7F from spreading its sign into the
        // higher bits.
        const uint32_t declared = uint32_t(uint8_t(bytes[10])) | uint32_t(uint8_t(bytes[11])) << 8 |
                                  uint32_t(uint8_t(bytes[12])) << 16 |
                                  uint32_t(uint8_t(bytes[13])) << 24;
        if (uint32_t(expanded.size()) != declared)
            fail("expanded size differs from the declared size");
    } else if (error.isEmpty()) {
        fail("refused without a reason");
    }

    QFile file(scratchFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(bytes);
    // Closing writes out what is still buffered, so the reader, which opens the file by its path,
    // finds all of it.
    file.close();
    clsReadData reader;
    reader.Initialize(scratchFile(),
                      {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    const QByteArray& text = SzddExpander::IsCompressed(bytes) ? expanded : bytes;
    // Text with n line feeds has at most n + 1 lines, and one step is spare: "a\nb" allows 3.
    const qsizetype bound = text.count('\n') + 2;
    qsizetype steps = 0;
    while (!reader.IsEOF()) {
        (void)reader.Value(QStringLiteral("b"));
        reader.MoveNext();
        if (++steps > bound)
            fail("the reader does not come to its end");
    }
    QFile::remove(scratchFile());
    return 0;
}
