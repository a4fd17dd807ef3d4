#pragma once
// Reads one HTTP/1.1 response from the bytes a server sends: the head as it came (status line
// and header lines), the body framed by Content-Length, chunks or the end of the connection.
// Interim replies (1xx) are passed over. Heads or chunk trailers over 64 KiB, bodies over
// 256 MiB, lengths or chunk sizes that are no numbers, a Content-Length given more than once
// and a Transfer-Encoding other than one "chunked" are refused, never allocated. This is the
// one judge of whether a response is whole: its bytes must be exactly what its framing says. The
// body is kept once: a caller that takes it piece by piece as it comes (takeBody) holds the only
// copy.

#include <QByteArray>
#include <QList>
#include <utility>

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
    // The body bytes read and not yet taken.
    const QByteArray& body() const { return m_body; }
    QByteArray takeBody() { return std::exchange(m_body, QByteArray()); }
    // Bytes of the real response seen so far (interim replies not counted); it never goes
    // down, so a server that sends only interim replies shows no progress.
    qint64 progress() const { return m_progress; }
    // The status code of the status line; 0 when it has none.
    int status() const { return m_status; }
    bool utf8() const { return m_utf8; }
    // The body had no length and no chunks: it ran to the end of the connection.
    bool runsToClose() const { return m_runsToClose; }
    const QList<QByteArray>& setCookies() const { return m_cookies; }

private:
    enum class Phase { Head, Body, ChunkSize, ChunkData, ChunkEnd, ChunkTrailer, Done, Failed };
    Result parse();
    bool parseHead(bool& more);
    // Appends to the body; false past the limit.
    bool addBody(const QByteArray& bytes);
    // Takes what has come of the m_remaining octets owed; true once all of them are in.
    bool takeOwed();

    QByteArray m_in;
    Phase m_phase = Phase::Head;
    qint64 m_remaining = -1;
    bool m_headRequest = false;
    QByteArray m_head;
    QByteArray m_body;
    qint64 m_bodySize = 0; // taken or not
    qint64 m_fed = 0;
    qint64 m_interim = 0;
    qint64 m_progress = 0;
    qsizetype m_trailerSize = 0;
    int m_status = 0;
    bool m_utf8 = false;
    bool m_runsToClose = false;
    QList<QByteArray> m_cookies;
};
