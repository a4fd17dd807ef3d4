#include "HttpResponseReader.h"

namespace {

constexpr qsizetype kMaxHead = 64 * 1024;
constexpr qint64 kMaxBody = 256LL * 1024 * 1024;
constexpr qsizetype kMaxLine = 1024;

// Whether a Content-Type names UTF-8 as its charset, in any of the forms the standard allows
// (quoted, blanks around "=", any letter case) or that servers send besides (single quotes, a
// comma or blank after the name, the common "utf8").
bool isUtf8(const QByteArray& contentType) {
    const QList<QByteArray> parameters = contentType.split(';');
    for (qsizetype i = 1; i < parameters.size(); ++i) {
        const qsizetype eq = parameters[i].indexOf('=');
        if (eq < 0 || parameters[i].left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameters[i].mid(eq + 1).trimmed();
        for (char quote : {'"', '\''})
            if (value.size() >= 2 && value.startsWith(quote) && value.endsWith(quote))
                value = value.mid(1, value.size() - 2).trimmed();
        for (char separator : {',', ' '})
            if (const qsizetype end = value.indexOf(separator); end >= 0)
                value.truncate(end);
        value = value.toLower();
        return value == "utf-8" || value == "utf8";
    }
    return false;
}

// A number as HTTP writes it: one or more digits (of the base), nothing else, no sign.
bool plainNumber(const QByteArray& text, int base, qint64& value) {
    if (text.isEmpty())
        return false;
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        const bool hex = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit && !(base == 16 && hex))
            return false;
    }
    bool ok = false;
    value = text.toLongLong(&ok, base);
    return ok;
}

// Every coding a Content-Encoding value names is "identity" (or the value is empty).
bool onlyIdentity(const QByteArray& value, QByteArray& other) {
    for (const QByteArray& coding : value.split(',')) {
        const QByteArray name = coding.trimmed();
        if (!name.isEmpty() && name.compare("identity", Qt::CaseInsensitive) != 0) {
            other = name;
            return false;
        }
    }
    return true;
}

} // namespace

void HttpResponseReader::reset(bool headRequest) {
    *this = HttpResponseReader();
    m_headRequest = headRequest;
}

HttpResponseReader::Result HttpResponseReader::feed(const QByteArray& bytes) {
    if (m_phase == Phase::Failed)
        return Result::Invalid;
    m_in += bytes;
    m_fed += bytes.size();
    const Result result = parse();
    m_progress = qMax(m_progress, m_fed - m_interim - undecidedHead());
    return result;
}

HttpResponseReader::Result HttpResponseReader::refuse(Refusal why) {
    m_phase = Phase::Failed;
    m_refusal = why;
    return Result::Invalid;
}

qsizetype HttpResponseReader::undecidedHead() const {
    if (m_phase != Phase::Head)
        return 0;
    const qsizetype end = m_in.indexOf("\r\n");
    if (end < 0)
        return m_in.size();
    const QList<QByteArray> parts = m_in.left(end).split(' ');
    bool numeric = false;
    const int code = parts.size() > 1 ? parts[1].toInt(&numeric) : 0;
    return numeric && code >= 100 && code < 200 && code != 101 ? m_in.size() : 0;
}

bool HttpResponseReader::addBody(const QByteArray& bytes) {
    m_bodySize += bytes.size();
    if (m_bodySize > kMaxBody) {
        m_refusal = Refusal::TooLarge;
        return false;
    }
    m_body += bytes;
    return true;
}

bool HttpResponseReader::takeOwed() {
    // Taken as it comes: a large body or chunk is never held twice. Within the limit, as the
    // length or chunk size owed was checked against it.
    const qint64 take = qMin<qint64>(m_remaining, m_in.size());
    addBody(take == m_in.size() ? std::exchange(m_in, QByteArray()) : m_in.left(take));
    m_in.remove(0, take);
    m_remaining -= take;
    return m_remaining == 0;
}

HttpResponseReader::Result HttpResponseReader::closed(bool cleanEnd) {
    if (m_phase == Phase::Failed)
        return Result::Invalid;
    if (m_phase == Phase::Done)
        return Result::Complete;
    if (m_phase == Phase::Body && m_remaining < 0 && cleanEnd)
        return Result::Complete;
    return Result::NeedMore;
}

namespace {

// "HTTP/d.d", blanks, exactly three digits, then a blank or the line's end: the code, or -1.
// A signed, longer or shorter number is no status to guess at. A line with no code at all
// keeps 0, as it always did.
int threeDigitStatus(const QByteArray& line) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (line.size() < 8 || !line.startsWith("HTTP/") || !digit(line[5]) || line[6] != '.' ||
        !digit(line[7]) || (line.size() > 8 && !blank(line[8])))
        return -1;
    qsizetype at = 8;
    while (at < line.size() && blank(line[at]))
        ++at;
    if (at == line.size())
        return 0;
    if (at + 3 > line.size() || !digit(line[at]) || !digit(line[at + 1]) || !digit(line[at + 2]) ||
        (at + 3 < line.size() && !blank(line[at + 3])))
        return -1;
    return (line[at] - '0') * 100 + (line[at + 1] - '0') * 10 + (line[at + 2] - '0');
}

} // namespace

bool HttpResponseReader::parseHead(bool& more) {
    more = false;
    // Anything else (an HTTP/2 server's first frame, a page without a head) is refused as soon
    // as its first bytes show it.
    if (!m_in.startsWith("HTTP/") && !QByteArrayView("HTTP/").startsWith(m_in)) {
        m_refusal = Refusal::NotHttp;
        return false;
    }
    const qsizetype end = m_in.indexOf("\r\n\r\n");
    if (end < 0) {
        more = m_in.size() <= kMaxHead;
        return more;
    }
    if (end > kMaxHead)
        return false;
    const QByteArray head = m_in.left(end + 2);
    m_in.remove(0, end + 4);
    const int code = threeDigitStatus(head.left(head.indexOf("\r\n")));
    if (code < 0) {
        m_refusal = Refusal::NotHttp;
        return false;
    }
    if (code >= 100 && code < 200 && code != 101) {
        m_interim += end + 4;
        return true; // an interim reply; the real one follows
    }
    m_head = head;
    m_status = code;
    qint64 length = -1;
    bool hasLength = false;
    bool chunked = false;
    const QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            // Two lengths leave the body's end open to the reader's choice; a proxy on the
            // way may have chosen the other one.
            if (hasLength)
                return false;
            hasLength = true;
            if (!plainNumber(value, 10, length))
                return false;
            if (length > kMaxBody) {
                m_refusal = Refusal::TooLarge;
                return false;
            }
        } else if (name == "transfer-encoding") {
            // Chunks are the only coding read here; any other (or a second header) leaves
            // the body's end unknown.
            if (chunked || value.compare("chunked", Qt::CaseInsensitive) != 0)
                return false;
            chunked = true;
        } else if (name == "content-encoding") {
            // Nothing here decodes a coding: a body in one is not the data it stands for.
            if (!onlyIdentity(value, m_refusedCoding)) {
                m_refusal = Refusal::Coding;
                return false;
            }
        } else if (name == "content-type") {
            m_utf8 = isUtf8(value);
        } else if (name == "set-cookie") {
            m_cookies.append(value);
        }
    }
    if (m_headRequest || m_status == 204 || m_status == 304) {
        m_phase = Phase::Done;
    } else if (chunked) {
        m_phase = Phase::ChunkSize;
    } else {
        m_remaining = length;
        m_runsToClose = length < 0;
        m_phase = length == 0 ? Phase::Done : Phase::Body;
    }
    return true;
}

HttpResponseReader::Result HttpResponseReader::parse() {
    for (;;) {
        switch (m_phase) {
        case Phase::Head: {
            bool more = false;
            if (!parseHead(more))
                return refuse(m_refusal == Refusal::None ? Refusal::Framing : m_refusal);
            if (more)
                return Result::NeedMore;
            continue;
        }
        case Phase::Body:
            if (m_remaining < 0) {
                if (!addBody(std::exchange(m_in, QByteArray())))
                    return refuse(Refusal::TooLarge);
                return Result::NeedMore; // until the server closes
            } else {
                if (!takeOwed())
                    return Result::NeedMore;
                m_phase = Phase::Done;
                continue;
            }
        case Phase::ChunkSize: {
            const qsizetype end = m_in.indexOf("\r\n");
            if (end < 0 || end > kMaxLine) {
                if (end < 0 && m_in.size() <= kMaxLine)
                    return Result::NeedMore;
                return refuse(Refusal::Framing);
            }
            QByteArray sizeText = m_in.left(end);
            m_in.remove(0, end + 2);
            const qsizetype semicolon = sizeText.indexOf(';');
            if (semicolon >= 0)
                sizeText.truncate(semicolon);
            qint64 size = 0;
            if (!plainNumber(sizeText.trimmed(), 16, size))
                return refuse(Refusal::Framing);
            if (size > kMaxBody - m_bodySize)
                return refuse(Refusal::TooLarge);
            m_remaining = size;
            m_phase = size == 0 ? Phase::ChunkTrailer : Phase::ChunkData;
            continue;
        }
        case Phase::ChunkData: {
            if (!takeOwed())
                return Result::NeedMore;
            m_phase = Phase::ChunkEnd;
            continue;
        }
        case Phase::ChunkEnd:
            if (m_in.size() < 2 && QByteArrayView("\r\n").startsWith(m_in))
                return Result::NeedMore;
            if (!m_in.startsWith("\r\n"))
                return refuse(Refusal::Framing);
            m_in.remove(0, 2);
            m_phase = Phase::ChunkSize;
            continue;
        case Phase::ChunkTrailer: {
            // Trailer lines are a second head: capped like one, in total, whatever one line's
            // length.
            const qsizetype end = m_in.indexOf("\r\n");
            if (end < 0 || m_trailerSize + end + 2 > kMaxHead) {
                if (end < 0 && m_trailerSize + m_in.size() <= kMaxHead)
                    return Result::NeedMore;
                return refuse(Refusal::Framing);
            }
            m_in.remove(0, end + 2);
            m_trailerSize += end + 2;
            if (end == 0)
                m_phase = Phase::Done;
            continue;
        }
        case Phase::Done:
            // The connection carries this one response: a byte past its end means the
            // framing lies.
            return m_in.isEmpty() ? Result::Complete : refuse(Refusal::Framing);
        case Phase::Failed:
            return Result::Invalid;
        }
    }
}
