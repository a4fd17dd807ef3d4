#pragma once
// The scripted HTTPS server (tests/servers/http2_server.py) in a process of its own on
// 127.0.0.1, with the shared test certificates; it ends with this object. It can answer with
// bytes exactly as given (a reply whose framing lies), which a Qt server on the test's thread
// would mend on the way.

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

class ScriptedServerProcess {
public:
    ScriptedServerProcess() = default;
    ScriptedServerProcess(const ScriptedServerProcess&) = delete;
    ScriptedServerProcess& operator=(const ScriptedServerProcess&) = delete;
    ~ScriptedServerProcess();

    // The body of the 200 reply on a path.
    void reply(const QString& path, const QByteArray& body);
    // The bytes sent as they stand (status line, head, body and anything after) in answer to
    // a request on a path; then the connection closes.
    // With keepOpen, the connection stays open afterwards until the client ends it.
    void raw(const QString& path, const QByteArray& bytes, bool keepOpen = false);
    bool hasReply(const QString& path) const { return m_paths.contains(path); }
    // Starts it with the scripted replies and further arguments; false with the reason.
    bool start(const QStringList& arguments, QString& error);
    QString baseUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_port); }
    QString hostName() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // With "--connect-proxy": the address of its tunnelling HTTP proxy.
    QString proxyUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_proxyPort); }
    // The requests it read whole since the last call, "METHOD PATH BODY-SIZE" each. It notes
    // a request before it answers, so every request answered so far is there.
    QStringList takeRequests();

private:
    QString file(const QByteArray& bytes);

    QProcess m_process;
    QTemporaryDir m_files;
    QStringList m_arguments;
    QStringList m_paths;
    int m_port = 0;
    int m_proxyPort = 0;
};
