// The HTTP client's engine (FINet, under CWEB) reading a large body over TLS on loopback,
// against a bare read of the same stream from the same server process in the same run: a socket
// that sends the same request and throws away what it reads. "x_bare" is the engine's time over the
// bare read's. The body as text (what the connectors read, Windows-1252 and UTF-8) and as
// bytes (a file saved as it came); 8 MB and 40 MB, the size of the largest ESR files.

#include "FINet.h"
#include "ScriptedServerProcess.h"
#include "TestCertificates.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// ESR-like records with a few bytes beyond ASCII, the body's size in MB.
QByteArray body(int megabytes) {
    QByteArray record = QByteArray("0020100037260000000", 19) + QByteArray(79, '5') + "\xE4\r\n";
    QByteArray text;
    text.reserve(qsizetype(megabytes) << 20);
    while (text.size() < (qsizetype(megabytes) << 20))
        text += record;
    text.truncate(qsizetype(megabytes) << 20);
    return text;
}

// The server in a process of its own (as a bank's is), so that its own costs stay out of
// the reading side's time: the same bytes for the bare read and for the engine.
struct Server {
    ScriptedServerProcess process;
    quint16 listening = 0;
    Server() {
        for (int size : {8, 40}) {
            const QByteArray text = body(size);
            for (const char* charset : {"windows-1252", "utf-8"})
                process.raw(
                    QStringLiteral("/%1/%2").arg(size).arg(QLatin1String(charset)),
                    "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=" + QByteArray(charset) +
                        "\r\nContent-Length: " + QByteArray::number(text.size()) +
                        "\r\nConnection: close\r\n\r\n" + text);
        }
        QString error;
        if (!process.start({QStringLiteral("--http1-only")}, error))
            qFatal("the server did not start: %s", qPrintable(error));
        listening = quint16(process.hostName().section(u':', 1).toUInt());
    }
    quint16 port() const { return listening; }
};

Server& server() {
    static Server s;
    return s;
}

// Seconds per read of the bare stream, by size: the floor of the same run.
std::map<int, double>& floors() {
    static std::map<int, double> f;
    return f;
}

QSslConfiguration trusting() {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates(QSslCertificate::fromPath(TestCertificates::shared().caFile()));
    return config;
}

// The same request over a plain TLS socket; every byte read and dropped, or kept (appended to
// one array of the body's size, the least a reader that holds the body does).
qint64 bareRead(const QByteArray& path, bool keep = false) {
    QSslSocket socket;
    socket.setSslConfiguration(trusting());
    qint64 bytes = 0;
    QByteArray kept;
    if (keep)
        kept.reserve(qsizetype(64) << 20);
    QEventLoop loop;
    QObject::connect(&socket, &QSslSocket::encrypted, [&] {
        socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    });
    QObject::connect(&socket, &QSslSocket::readyRead, [&] {
        const QByteArray piece = socket.readAll();
        bytes += piece.size();
        if (keep)
            kept += piece;
    });
    QObject::connect(&socket, &QSslSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QSslSocket::errorOccurred, &loop, &QEventLoop::quit);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), server().port());
    loop.exec();
    bytes += socket.readAll().size();
    return bytes;
}

// The engine's request; the body taken as the connectors take it.
qint64 engineRead(const QByteArray& path, bool keepBytes) {
    FINet engine;
    engine.setCaCertificates(QSslCertificate::fromPath(TestCertificates::shared().caFile()));
    engine.Protocol = FINet::icHTTPS;
    engine.RemoteHost = QStringLiteral("127.0.0.1");
    engine.RemotePort = server().port();
    engine.URL = QString::fromLatin1(path);
    engine.KeepBytes = keepBytes;
    engine.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    qint16 end = 0;
    QEventLoop loop;
    QObject::connect(&engine, &FINet::StateChanged, &loop, [&](qint16 state) {
        if (state >= 10) {
            end = state;
            loop.quit();
        }
    });
    engine.Execute(QStringLiteral("GET"));
    if (end == 0)
        loop.exec();
    if (end != 12)
        return -1;
    return keepBytes ? engine.TakeBytes().size() : engine.TakeText().size();
}

template <typename Read> void measure(benchmark::State& state, int size, Read read, bool floor) {
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const qint64 got = read();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (got < (qint64(size) << 20)) {
            state.SkipWithError("the body did not arrive whole");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double perRead = total / double(state.iterations());
    state.SetBytesProcessed(state.iterations() * (qint64(size) << 20));
    if (floor)
        floors()[size] = perRead;
    else if (floors().count(size))
        state.counters["x_bare"] = perRead / floors()[size];
}

void BM_BareTlsRead(benchmark::State& state) {
    const int size = int(state.range(0));
    const QByteArray path = "/" + QByteArray::number(size) + "/windows-1252";
    measure(
        state, size, [&] { return bareRead(path); }, true);
}

void BM_BareTlsReadKept(benchmark::State& state) {
    const int size = int(state.range(0));
    const QByteArray path = "/" + QByteArray::number(size) + "/windows-1252";
    measure(
        state, size, [&] { return bareRead(path, true); }, false);
}

void BM_EngineText1252(benchmark::State& state) {
    const int size = int(state.range(0));
    const QByteArray path = "/" + QByteArray::number(size) + "/windows-1252";
    measure(
        state, size, [&] { return engineRead(path, false); }, false);
}

void BM_EngineTextUtf8(benchmark::State& state) {
    const int size = int(state.range(0));
    const QByteArray path = "/" + QByteArray::number(size) + "/utf-8";
    measure(
        state, size, [&] { return engineRead(path, false); }, false);
}

void BM_EngineBytes(benchmark::State& state) {
    const int size = int(state.range(0));
    const QByteArray path = "/" + QByteArray::number(size) + "/windows-1252";
    measure(
        state, size, [&] { return engineRead(path, true); }, false);
}

// The floor first: the others are measured against it.
BENCHMARK(BM_BareTlsRead)
    ->Arg(8)
    ->Arg(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_BareTlsReadKept)
    ->Arg(8)
    ->Arg(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_EngineText1252)
    ->Arg(8)
    ->Arg(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_EngineTextUtf8)
    ->Arg(8)
    ->Arg(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_EngineBytes)
    ->Arg(8)
    ->Arg(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!TestCertificates::shared().ok())
        return 1;
    server();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
