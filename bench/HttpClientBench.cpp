// The HTTP client's engine (FINet, under CWEB) reading a large body over TLS on loopback,
// against a bare read of the same stream from the same server process in the same run: a socket
// set up as the engine's (the same read buffer) that sends the same request and throws away what
// it reads. "x_bare" is the engine's time over the bare read's. The body as text (what the
// connectors read, Windows-1252 and UTF-8) and as bytes (a file saved as it came); 8 MB and
// 40 MB, the size of the largest ESR files; with a Content-Length and in chunks of 8 KiB (the
// hard case: many chunks to each read).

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

constexpr qsizetype kChunk = 8 * 1024;

QString path(int size, const char* charset, bool chunked) {
    return QStringLiteral("/%1/%2/%3")
        .arg(size)
        .arg(QLatin1String(charset))
        .arg(chunked ? QStringLiteral("chunked") : QStringLiteral("length"));
}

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
            QByteArray chunks;
            for (qsizetype at = 0; at < text.size(); at += kChunk) {
                const QByteArray piece = text.mid(at, kChunk);
                chunks += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
            }
            chunks += "0\r\n\r\n";
            for (const char* charset : {"windows-1252", "utf-8"}) {
                const QByteArray head =
                    "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=" + QByteArray(charset) +
                    "\r\nConnection: close\r\n";
                process.raw(path(size, charset, false),
                            head + "Content-Length: " + QByteArray::number(text.size()) +
                                "\r\n\r\n" + text);
                process.raw(path(size, charset, true),
                            head + "Transfer-Encoding: chunked\r\n\r\n" + chunks);
            }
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

// Seconds per read of the bare stream, by size and framing: the floor of the same run.
std::map<std::pair<int, bool>, double>& floors() {
    static std::map<std::pair<int, bool>, double> f;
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
    socket.setReadBufferSize(256 * 1024); // as the engine reads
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

template <typename Read> void measure(benchmark::State& state, Read read, bool floor) {
    const int size = int(state.range(0));
    const bool chunked = state.range(1) != 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const qint64 got = read(size, chunked);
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
    state.SetLabel(chunked ? "chunked" : "length");
    if (floor)
        floors()[{size, chunked}] = perRead;
    else if (floors().count({size, chunked}))
        state.counters["x_bare"] = perRead / floors()[{size, chunked}];
}

QByteArray latin(int size, bool chunked) {
    return path(size, "windows-1252", chunked).toLatin1();
}

QByteArray utf8(int size, bool chunked) {
    return path(size, "utf-8", chunked).toLatin1();
}

void BM_BareTlsRead(benchmark::State& state) {
    measure(
        state, [](int size, bool chunked) { return bareRead(latin(size, chunked)); }, true);
}

void BM_BareTlsReadKept(benchmark::State& state) {
    measure(
        state, [](int size, bool chunked) { return bareRead(latin(size, chunked), true); }, false);
}

void BM_EngineText1252(benchmark::State& state) {
    measure(
        state, [](int size, bool chunked) { return engineRead(latin(size, chunked), false); },
        false);
}

void BM_EngineTextUtf8(benchmark::State& state) {
    measure(
        state, [](int size, bool chunked) { return engineRead(utf8(size, chunked), false); },
        false);
}

void BM_EngineBytes(benchmark::State& state) {
    measure(
        state, [](int size, bool chunked) { return engineRead(latin(size, chunked), true); },
        false);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"MB", "chunked"});
    for (int chunked : {0, 1})
        for (int size : {8, 40})
            b->Args({size, chunked});
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}

// The floor first: the others are measured against it.
BENCHMARK(BM_BareTlsRead)->Apply(sizes);
BENCHMARK(BM_BareTlsReadKept)->Apply(sizes);
BENCHMARK(BM_EngineText1252)->Apply(sizes);
BENCHMARK(BM_EngineTextUtf8)->Apply(sizes);
BENCHMARK(BM_EngineBytes)->Apply(sizes);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!TestCertificates::shared().ok())
        return 1;
    // One read before the measured ones: the server's first reply carries its start-up.
    bareRead(latin(8, false));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
