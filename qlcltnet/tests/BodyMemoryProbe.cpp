// Fetches an address twice with the HTTP client, the first time to load what a request needs,
// and prints the peak memory before and after the second request (KiB) and the characters it
// got: "<peak before> <peak after> <characters>". A request that fails prints its error number
// and exits with 1. The home folder ($QUILLORA_HOME) holds the client's settings.
#include "CWEB.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <cstdio>

namespace {

// The peak resident size of this program (VmHWM). Not getrusage: its maximum carries over
// from the process this one was forked from, which may be larger.
long peakKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <warm-up address> <address>\n", argv[0]);
        return 2;
    }
    CWEB web;
    qint16 end = 0;
    QObject::connect(&web, &CWEB::StateChanged, [&end](qint16 state) {
        if (state >= 10)
            end = state;
    });
    auto fetch = [&](const char* address) {
        end = 0;
        if (web.Navigate(QString::fromLocal8Bit(address)) != 0)
            return false;
        while (end == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return end == 12;
    };
    if (!fetch(argv[1])) {
        std::printf("error %d\n", int(web.ResponseCode()));
        return 1;
    }
    const long before = peakKb();
    if (!fetch(argv[2])) {
        std::printf("error %d\n", int(web.ResponseCode()));
        return 1;
    }
    const qsizetype characters = web.Data().size();
    std::printf("%ld %ld %lld\n", before, peakKb(), static_cast<long long>(characters));
    return 0;
}
