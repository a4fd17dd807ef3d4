#pragma once
// Reads one HTTP/1.1 response from the bytes a server sends: the head as it came (status line
// and header lines), the body framed by Content-Length, chunks or the end of the connection.
// Interim replies (1xx) are passed over. Bytes that do not begin as HTTP/1.x, a status line
// without a code of exactly three digits (100 to 999), heads or chunk trailers over 64 KiB,
// bodies over 256 MiB, lengths that are not plain digits, chunk sizes that are not plain hex
// digits, a Content-Length given more than once, a Transfer-Encoding other than one "chunked"
// and a Content-Encoding other than "identity" (no coding is decoded here) are refused, never
// allocated. Every line of a head ends in CR LF: a head with a bare LF or CR, a folded line (one
// that starts with a blank or a tab) or a line that is no "name: value" is refused, as a header
// dropped or read in two ways could change what the reply means. This is the only place that
// reads a status line or a header: callers take the status, its parts and the fields from here.
// This is the one judge of whether a response is whole: its bytes must be exactly what its framing
// says, none missing and none past the end. Every request has its own connection, so a byte after
// the stated end means the framing lies; a response is whole only once the connection has ended
// with nothing more. The body is kept once: a caller that takes it piece by piece as it comes
// (takeBody) holds the only copy.

#include <QByteArray>
#include <QList>
#include <utility>

class HttpResponseReader {
public:
    enum class Result { NeedMore, Complete, Invalid };
    // Why a response was refused.
    enum class Refusal { None, NotHttp, Framing, TooLarge, Coding, Malformed };
    // The character set a Content-Type names for the body: UTF-8, Latin-9, Windows-1252 (Other:
    // also what names Latin-1 or ASCII, as browsers read them), or another charset the system's
    // codecs know (Codec, by the codec's own name). Unnamed: none, or one no codec knows.
    class Charset {
    public:
        enum Kind { Unnamed, Utf8, Latin9, Other, Codec };
        Charset(Kind kind = Unnamed) : m_kind(kind) {}
        static Charset codec(const QByteArray& name) {
            Charset charset(Codec);
            charset.m_codec = name;
            return charset;
        }
        operator Kind() const { return m_kind; }
        // The system codec's name, for Codec.
        const QByteArray& codecName() const { return m_codec; }

    private:
        Kind m_kind;
        QByteArray m_codec;
    };

    // Starts a new response; a reply to HEAD has no body whatever its head says.
    void reset(bool headRequest);
    // Starts reading a proxy's reply to CONNECT: the head alone. A 2xx reply is complete with
    // its head, and a byte after it is refused (the tunnel carries nothing before the client
    // speaks); the body of any other reply is not read. Its framing fields are not judged.
    void resetForTunnel();
    // Complete once the bytes fill the framing exactly: the caller then reads on until the
    // connection ends (closed), and any further byte makes the response Invalid.
    Result feed(const QByteArray& bytes);
    // The server closed the connection: Complete when the framing was filled exactly, or when
    // the body was to run to the end of the connection and the connection really ended
    // (cleanEnd: a plain close, or the secure channel's own closing message; a TLS connection
    // that just stops may have been cut), else NeedMore (the response was cut short), or
    // Invalid.
    Result closed(bool cleanEnd = true);
    // The bytes so far fill the framing exactly (the connection may not have ended yet).
    bool framingFilled() const { return m_phase == Phase::Done; }
    Refusal refusal() const { return m_refusal; }
    // The coding a refused Content-Encoding header named.
    const QByteArray& refusedCoding() const { return m_refusedCoding; }

    const QByteArray& head() const { return m_head; }
    // The body bytes read and not yet taken.
    const QByteArray& body() const { return m_body; }
    QByteArray takeBody() { return std::exchange(m_body, QByteArray()); }
    // Bytes of the real response seen so far (interim replies not counted, not even in pieces:
    // a head counts once its status line shows it is no interim reply); it never goes down, so
    // a server that sends only interim replies shows no progress.
    qint64 progress() const { return m_progress; }
    // The status line's parts, once its head is read: the code (0 before), the version as sent
    // ("HTTP/1.1") and the reason phrase (possibly empty).
    int status() const { return m_status; }
    const QByteArray& version() const { return m_version; }
    const QByteArray& reason() const { return m_reason; }
    // The first field of that name (letter case ignored), its value without the blanks around
    // it; empty when there is none.
    QByteArray field(const QByteArray& name) const;
    const QList<std::pair<QByteArray, QByteArray>>& fields() const { return m_fields; }
    Charset charset() const { return m_charset; }
    bool utf8() const { return m_charset == Charset::Utf8; }
    // The body's length as its Content-Length states it (within the limit), once the head is
    // read; -1 for chunks, a body that runs to the close, or no body.
    qint64 statedLength() const { return m_statedLength; }
    // The body had no length and no chunks: it ran to the end of the connection.
    bool runsToClose() const { return m_runsToClose; }
    const QList<QByteArray>& setCookies() const { return m_cookies; }

private:
    enum class Phase { Head, Body, ChunkSize, ChunkData, ChunkEnd, ChunkTrailer, Done, Failed };
    Result parse();
    bool parseHead(bool& more);
    // Where the head in m_in ends (its last line's CR LF), -1 while it has not ended, -2 for a
    // line end that is not CR LF.
    qsizetype headEnd();
    Result refuse(Refusal why);
    // Bytes in m_in that belong to a head whose status line does not yet show a final reply.
    qsizetype undecidedHead() const;
    Result parseSteps();
    // Moves the next size unread bytes to the body; false past the limit.
    bool addBody(qint64 size);
    qsizetype unread() const { return m_in.size() - m_at; }
    // Where the next CR LF starts, counted from the first unread byte; -1 when none has come.
    qsizetype lineEnd() const {
        const qsizetype end = m_in.indexOf("\r\n", m_at);
        return end < 0 ? -1 : end - m_at;
    }
    // Takes what has come of the m_remaining octets owed; true once all of them are in.
    bool takeOwed();

    QByteArray m_in;
    qsizetype m_at = 0;       // bytes at the start of m_in already read (dropped once per feed)
    qsizetype m_headScan = 0; // bytes of the head in m_in already looked at
    Phase m_phase = Phase::Head;
    qint64 m_remaining = -1;
    qint64 m_statedLength = -1;
    bool m_headRequest = false;
    bool m_tunnel = false;
    QByteArray m_head;
    QByteArray m_version;
    QByteArray m_reason;
    QList<std::pair<QByteArray, QByteArray>> m_fields;
    QByteArray m_body;
    qint64 m_bodySize = 0; // taken or not
    qint64 m_fed = 0;
    qint64 m_interim = 0;
    qint64 m_progress = 0;
    qsizetype m_trailerSize = 0;
    int m_status = 0;
    Charset m_charset = Charset::Unnamed;
    bool m_runsToClose = false;
    Refusal m_refusal = Refusal::None;
    QByteArray m_refusedCoding;
    QList<QByteArray> m_cookies;
};
