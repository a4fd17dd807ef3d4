#pragma once
// A response's body as it arrives, each piece written once, straight into its place: as text in
// the body's charset (PageCharset: the head's, else the one the body's start declares, else
// UTF-8 while the bytes form it and Windows-1252 from the first byte that does not), or as the
// bytes sent. A body whose head names no charset is held as bytes only until its first 1024
// bytes have shown what it declares.
// The room for a body of stated length is taken once. A UTF-8 character cut between two pieces
// is completed from the next one, so the text is the same however the body was cut: that of the
// whole body decoded at once.

#include "HttpResponseReader.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

class ResponseBody {
public:
    // Starts a new body, kept as bytes or as text.
    void reset(bool keepBytes);
    // The next piece; stated is the length the head states (-1 when it states none).
    void append(const QByteArray& piece, const HttpResponseReader::Charset& charset, qint64 stated);
    // The body ended: a character cut at its very end is decoded as it stands.
    void finish();
    const QString& text() const { return m_text; }
    // The text of a whole body kept as bytes, decoded in the same way.
    static QString textOf(const QByteArray& bytes, const HttpResponseReader::Charset& charset);
    QString takeText();
    QByteArray takeBytes();

private:
    enum class Mode { Undecided, Utf8, Latin9, Windows1252, GuessUtf8, Codec };
    // Reads the body in a charset; Unnamed, once the start has declared nothing, guesses UTF-8.
    void choose(const HttpResponseReader::Charset& charset);
    void decode(QByteArrayView piece);
    void appendUtf8(QByteArrayView piece);
    void decodeUtf8(QByteArrayView bytes);
    // A body guessed to be UTF-8 holds a byte that forms none: the text so far (every byte of it
    // UTF-8, so its bytes are known again) and what follows are Windows-1252.
    void becomeWindows1252(qsizetype validEnd, QByteArrayView rest);
    // Makes the pages of a large body's room ready ahead of the bytes written into it.
    void prepare(char* data, qsizetype capacity, qsizetype end);

    bool m_keepBytes = false;
    Mode m_mode = Mode::Undecided;
    QByteArray m_start; // the start of a body whose charset is not known yet
    QString m_text;
    QByteArray m_bytes;
    QStringDecoder m_codec; // Mode::Codec: holds a character cut between two pieces
    QByteArray m_utf8Rest;  // the start of a character whose other bytes are still to come
    bool m_utf8Started = false;
    const char* m_room = nullptr; // the room whose pages m_ready counts
    qsizetype m_ready = 0;
};
