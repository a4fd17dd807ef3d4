#pragma once
// Reads one HTTP/1.1 response from the bytes a server sends: the head as it came (status line
// and header lines), the body framed by Content-Length, chunks or the end of the connection.
// Interim replies (1xx) are passed over. Heads over 64 KiB, bodies over 256 MiB, lengths or
// chunk sizes that are no numbers, and a Content-Length given more than once are refused,
// never allocated.

#include <QByteArray>
#include <QList>

class HttpResponseReader {
public:
    enum class Result { NeedMore, Complete, Invalid };

    // Starts a new response; a reply to HEAD has no body whatever its head says.
    void reset(bool headRequest);
    Result feed(const QByteArray& bytes);
    // The server closed the connection: Complete when the body was to run to the end of the
    // connection and the connection really ended (cleanEnd: a plain close, or the secure
    // channel's own closing message; a TLS connection that just stops may have been cut), else
    // NeedMore (the response was cut short), or Invalid.
    Result closed(bool cleanEnd = true);

    const QByteArray& head() const { return m_head; }
    const QByteArray& body() const { return m_body; }
    // The status code of the status line; 0 when it has none.
    int status() const { return m_status; }
    bool utf8() const { return m_utf8; }
    const QList<QByteArray>& setCookies() const { return m_cookies; }

private:
    enum class Phase { Head, Body, ChunkSize, ChunkData, ChunkTrailer, Done, Failed };
    Result parse();
    bool parseHead(bool& more);

    QByteArray m_in;
    Phase m_phase = Phase::Head;
    qint64 m_remaining = -1;
    bool m_headRequest = false;
    QByteArray m_head;
    QByteArray m_body;
    int m_status = 0;
    bool m_utf8 = false;
    QList<QByteArray> m_cookies;
};
