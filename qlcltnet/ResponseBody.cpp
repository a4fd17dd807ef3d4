#include "ResponseBody.h"

#include "AnsiText.h"
#include "PageCharset.h"

#include <QStringDecoder>

#include <algorithm>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#endif

namespace {

// Where a UTF-8 sequence that the bytes end in before it is complete begins; the size when
// they end on a whole character (or on bytes that are no UTF-8 at all).
qsizetype wholeUtf8End(QByteArrayView bytes) {
    for (qsizetype i = bytes.size() - 1; i >= 0 && i >= bytes.size() - 4; --i) {
        const uchar c = uchar(bytes.at(i));
        if ((c & 0xC0) == 0x80)
            continue;
        const qsizetype need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return bytes.size() - i < need ? i : bytes.size();
    }
    return bytes.size();
}

bool continuation(char c) {
    return (uchar(c) & 0xC0) == 0x80;
}

// Rooms from this size on have their pages made ready ahead, in blocks of kBlock; from kLarge
// on (rooms the C library maps on their own) in large pages.
constexpr qsizetype kBlock = qsizetype(2) << 20;
constexpr qsizetype kLarge = qsizetype(32) << 20;

// Room for more units (bytes or characters) on the end of the body. A body of stated length
// (the reader holds it within its limit) gets room for all of it once, with a character to
// spare, as a decoder may ask for one more than the bytes it is given: the pieces go into place
// without the whole being moved again. Any other doubles its room; past a megabyte into a room
// the C library maps on its own, which then grows without its contents being copied.
template <typename Array> void makeRoom(Array& body, qsizetype more, qint64 stated) {
    const qsizetype unit = sizeof(*body.constData());
    if (stated >= 0) {
        if (stated + 4 > body.capacity())
            body.reserve(stated + 4);
        return;
    }
    const qsizetype want = body.size() + more + 1;
    if (want <= body.capacity())
        return;
    qsizetype room = std::max(want, body.capacity() * 2);
    if (body.size() * unit >= (qsizetype(1) << 20))
        room = std::max(room, kLarge / unit + 1);
    body.reserve(room);
}

#ifdef __linux__
// The bounds of the memory mapping that holds the address, as the system lists it.
bool mappingOf(const void* address, quintptr& first, quintptr& last) {
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return false;
    const quintptr at = reinterpret_cast<quintptr>(address);
    bool found = false;
    char line[512];
    bool lineStart = true; // a line longer than the buffer goes on in the next read
    while (!found && std::fgets(line, sizeof line, maps)) {
        unsigned long long start = 0, end = 0;
        if (lineStart && std::sscanf(line, "%llx-%llx", &start, &end) == 2 && start <= at &&
            at < end) {
            first = quintptr(start);
            last = quintptr(end);
            found = true;
        }
        lineStart = std::strchr(line, '\n') != nullptr;
    }
    std::fclose(maps);
    return found;
}
#endif

} // namespace

void ResponseBody::reset(bool keepBytes) {
    m_keepBytes = keepBytes;
    m_mode = Mode::Undecided;
    m_start.clear();
    m_text.clear();
    m_bytes.clear();
    m_utf8Rest.clear();
    m_codec = QStringDecoder();
    m_utf8Started = false;
    m_room = nullptr;
    m_ready = 0;
}

void ResponseBody::choose(const HttpResponseReader::Charset& charset) {
    switch (charset) {
    case HttpResponseReader::Charset::Utf8:
        m_mode = Mode::Utf8;
        return;
    case HttpResponseReader::Charset::Latin9:
        m_mode = Mode::Latin9;
        return;
    case HttpResponseReader::Charset::Unnamed:
        m_mode = Mode::GuessUtf8;
        return;
    case HttpResponseReader::Charset::Codec:
        m_codec = QStringDecoder(charset.codecName().constData());
        if (m_codec.isValid()) {
            m_mode = Mode::Codec;
            return;
        }
        break;
    case HttpResponseReader::Charset::Other:
        break;
    }
    m_mode = Mode::Windows1252;
}

void ResponseBody::append(const QByteArray& piece, const HttpResponseReader::Charset& charset,
                          qint64 stated) {
    if (piece.isEmpty())
        return;
    if (m_keepBytes) {
        makeRoom(m_bytes, piece.size(), stated);
        prepare(m_bytes.data(), m_bytes.capacity(), m_bytes.size() + piece.size());
        m_bytes += piece;
        return;
    }
    if (m_mode == Mode::Undecided && charset != HttpResponseReader::Charset::Unnamed)
        choose(charset);
    if (m_mode == Mode::Undecided) {
        // What the start declares is known once the bytes looked at have come.
        m_start += piece;
        if (m_start.size() < PageCharset::DeclarationWindow)
            return;
        choose(PageCharset::Declared(m_start));
        const QByteArray start = std::exchange(m_start, QByteArray());
        makeRoom(m_text, start.size(), stated);
        prepare(reinterpret_cast<char*>(m_text.data()), m_text.capacity() * 2,
                (m_text.size() + start.size() + 1) * 2);
        decode(start);
        return;
    }
    makeRoom(m_text, piece.size(), stated);
    prepare(reinterpret_cast<char*>(m_text.data()), m_text.capacity() * 2,
            (m_text.size() + piece.size() + 1) * 2);
    decode(piece);
}

void ResponseBody::decode(QByteArrayView piece) {
    switch (m_mode) {
    case Mode::Utf8:
    case Mode::GuessUtf8:
        appendUtf8(piece);
        break;
    case Mode::Latin9:
        AnsiText::appendDecodedLatin9(m_text, piece);
        break;
    case Mode::Codec:
        m_text += m_codec.decode(piece);
        break;
    default:
        AnsiText::appendDecoded(m_text, piece);
    }
}

void ResponseBody::appendUtf8(QByteArrayView piece) {
    if (!m_utf8Rest.isEmpty()) {
        // The cut character takes the continuation bytes the piece starts with (a character
        // has at most three); the byte after them begins the next one in any case.
        qsizetype taken = 0;
        while (taken < piece.size() && taken < 3 && continuation(piece[taken]))
            ++taken;
        m_utf8Rest += piece.first(taken);
        piece = piece.sliced(taken);
        if (piece.isEmpty() && taken < 3 && wholeUtf8End(m_utf8Rest) < m_utf8Rest.size())
            return; // still cut
        const QByteArray rest = std::exchange(m_utf8Rest, QByteArray());
        decodeUtf8(rest);
        if (m_mode == Mode::Windows1252) {
            AnsiText::appendDecoded(m_text, piece);
            return;
        }
    }
    const qsizetype end = wholeUtf8End(piece);
    decodeUtf8(piece.first(end));
    if (m_mode == Mode::Windows1252) {
        AnsiText::appendDecoded(m_text, piece.sliced(end));
        return;
    }
    m_utf8Rest = piece.sliced(end).toByteArray();
}

void ResponseBody::decodeUtf8(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return;
    // Decoded as QString::fromUtf8 decodes, but in place. A byte order mark is dropped at the
    // body's start only: one inside it is a character of the text.
    QStringDecoder decoder(QStringDecoder::Utf8, m_utf8Started
                                                     ? QStringDecoder::Flag::Stateless |
                                                           QStringDecoder::Flag::ConvertInitialBom
                                                     : QStringDecoder::Flag::Stateless);
    m_utf8Started = true;
    const qsizetype at = m_text.size();
    m_text.resize(at + decoder.requiredSpace(bytes.size()));
    const QChar* end = decoder.appendToBuffer(m_text.data() + at, bytes);
    m_text.truncate(end - m_text.constData());
    if (m_mode == Mode::GuessUtf8 && decoder.hasError())
        becomeWindows1252(at, bytes);
}

void ResponseBody::becomeWindows1252(qsizetype validEnd, QByteArrayView rest) {
    m_text.truncate(validEnd);
    QByteArray bytes = m_text.toUtf8();
    m_text = QString();
    bytes += rest;
    AnsiText::appendDecoded(m_text, bytes);
    m_mode = Mode::Windows1252;
}

void ResponseBody::finish() {
    if (m_keepBytes)
        return;
    if (m_mode == Mode::Undecided) { // a body shorter than the start looked at
        choose(PageCharset::Declared(m_start));
        decode(std::exchange(m_start, QByteArray()));
    }
    // A character cut at the end of the body.
    decodeUtf8(std::exchange(m_utf8Rest, QByteArray()));
}

QString ResponseBody::textOf(const QByteArray& bytes, const HttpResponseReader::Charset& charset) {
    ResponseBody body;
    body.reset(false);
    body.append(bytes, charset, bytes.size());
    body.finish();
    return body.takeText();
}

QString ResponseBody::takeText() {
    m_room = nullptr;
    return std::exchange(m_text, QString());
}

QByteArray ResponseBody::takeBytes() {
    m_room = nullptr;
    return std::exchange(m_bytes, QByteArray());
}

void ResponseBody::prepare(char* data, qsizetype capacity, qsizetype end) {
#ifdef __linux__
    // A fresh page costs more to map, one fault at a time, than its bytes cost to decode: the
    // pages ahead are mapped a block per call, in large pages where the system offers them.
    // Only ahead of what arrived, so a length stated but never sent takes no memory. Advice
    // the system does not take changes nothing.
    if (capacity < 2 * kBlock)
        return;
    static const qsizetype page = qsizetype(sysconf(_SC_PAGESIZE));
    const auto down = [](const char* p, qsizetype unit) {
        return reinterpret_cast<char*>(reinterpret_cast<quintptr>(p) & ~quintptr(unit - 1));
    };
    if (data != m_room) { // a new room, or the old one moved
        m_room = data;
        m_ready = 0;
        // Large pages for the whole mapping that holds the room, when it holds little else:
        // advice on part of one splits it, and a split mapping can no longer grow in place.
        if (capacity >= kLarge) {
            quintptr first = 0, last = 0;
            if (mappingOf(data, first, last) && last - first <= quintptr(capacity + 2 * page))
                madvise(reinterpret_cast<void*>(first), size_t(last - first), MADV_HUGEPAGE);
        }
    }
    if (end <= m_ready)
        return;
    const qsizetype upTo = std::min(capacity, (end / kBlock + 2) * kBlock);
    char* from = down(data + m_ready, page);
    char* to = down(data + upTo, page);
    if (to > from)
        madvise(from, size_t(to - from), MADV_POPULATE_WRITE);
    m_ready = upTo;
#else
    Q_UNUSED(data);
    Q_UNUSED(capacity);
    Q_UNUSED(end);
#endif
}
