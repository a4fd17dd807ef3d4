/*
 * Runs a Python server as a child process and hands it its script on the command line, with the
 * reply bytes passed as files. Replies must be added before start(), which builds the command line
 * from them and reads the ports back. Later lines on the child's standard output are collected by
 * takeRequests().
 */
#include "ScriptedServerProcess.h"

#include "TestCertificates.h"

#include <QFile>

ScriptedServerProcess::~ScriptedServerProcess() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing the child's input first gives it up to 10 seconds to end by itself before it is
    // killed.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    m_process.waitForFinished();
}

QString ScriptedServerProcess::file(const QByteArray& bytes) {
    // Each reply adds three arguments and calls this after two of them, so the names run 2, 5, 8
    // and do not collide.
    const QString name = m_files.filePath(QString::number(m_arguments.size()));
    QFile out(name);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
    return name;
}

void ScriptedServerProcess::reply(const QString& path, const QByteArray& body) {
    m_arguments << QStringLiteral("--reply") << path << file(body);
    m_paths << path;
}

void ScriptedServerProcess::raw(const QString& path, const QByteArray& bytes, bool keepOpen) {
    m_arguments << (keepOpen ? QStringLiteral("--raw-kept") : QStringLiteral("--raw")) << path
                << file(bytes);
    m_paths << path;
}

bool ScriptedServerProcess::start(const QStringList& arguments, QString& error) {
    const TestCertificates& certs = TestCertificates::shared();
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    QStringList{QStringLiteral(QL_HTTP2_SERVER), certs.serverCertificateFile(),
                                certs.serverKeyFile()} +
                        m_arguments + arguments);
    auto portLine = [this](bool& ok) {
        // Waits for a whole line, as half a line could give a wrong number. If the child ends or
        // stays silent, the empty text is no number and ok turns false.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(20000)) {
        }
        return m_process.readLine().trimmed().toInt(&ok);
    };
    bool ok = false;
    m_port = portLine(ok);
    if (ok && arguments.contains(QStringLiteral("--connect-proxy")))
        m_proxyPort = portLine(ok);
    error = QString::fromLocal8Bit(m_process.readAllStandardError());
    return ok;
}

QStringList ScriptedServerProcess::takeRequests() {
    // A timeout of 0 takes in what has already arrived without waiting; an unfinished line stays
    // for the next call.
    while (m_process.waitForReadyRead(0)) {
    }
    QStringList lines;
    while (m_process.canReadLine())
        lines << QString::fromLatin1(m_process.readLine().trimmed());
    return lines;
}
