#include "HttpResponseReader.h"

#include "PageCharset.h"

namespace {

constexpr qsizetype kMaxHead = 64 * 1024;
constexpr qint64 kMaxBody = 256LL * 1024 * 1024;
constexpr qsizetype kMaxLine = 1024;

// The charset a Content-Type names. Its parameters are read as the standard writes them (a
// token or a quoted string, which may hold ";" and escaped quotes; blanks around "="; any letter
// case) and as servers send them besides (single quotes, a comma, blank or semicolon after the
// name, the common "utf8").
HttpResponseReader::Charset charsetOf(const QByteArray& contentType) {
    using C = HttpResponseReader::Charset;
    const qsizetype size = contentType.size();
    qsizetype at = contentType.indexOf(';');
    while (at >= 0 && at < size) {
        ++at; // past the ";"
        const qsizetype eq = contentType.indexOf('=', at);
        const qsizetype next = contentType.indexOf(';', at);
        if (eq < 0)
            break;
        if (next >= 0 && next < eq) { // a parameter without a value
            at = next;
            continue;
        }
        const QByteArray name = contentType.mid(at, eq - at).trimmed().toLower();
        qsizetype v = eq + 1;
        while (v < size && (contentType[v] == ' ' || contentType[v] == '\t'))
            ++v;
        QByteArray value;
        if (v < size && (contentType[v] == '"' || contentType[v] == '\'')) {
            const char quote = contentType[v];
            qsizetype end = v + 1;
            for (; end < size && contentType[end] != quote; ++end) {
                if (quote == '"' && contentType[end] == '\\' && end + 1 < size)
                    ++end;
                value += contentType[end];
            }
            at = end < size ? contentType.indexOf(';', end + 1) : -1;
        } else {
            const qsizetype end = contentType.indexOf(';', v);
            value = contentType.mid(v, end < 0 ? -1 : end - v);
            at = end;
        }
        if (name != "charset")
            continue;
        value = value.trimmed();
        for (char separator : {',', ' ', '\t', ';'})
            if (const qsizetype end = value.indexOf(separator); end >= 0)
                value.truncate(end);
        return PageCharset::Named(value);
    }
    return C::Unnamed;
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

struct StatusLine {
    int code = -1; // -1: no valid status line
    QByteArray version;
    QByteArray reason;
};

// "HTTP/d.d", blanks, exactly three digits (100 to 999), then a blank and the reason phrase, or
// the line's end. Blanks are spaces or tabs, one or more, as recipients may read them. A code
// that is signed, longer, shorter or missing is no status to guess at.
StatusLine statusLine(const QByteArray& line) {
    StatusLine parsed;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (line.size() < 8 || !line.startsWith("HTTP/") || !digit(line[5]) || line[6] != '.' ||
        !digit(line[7]) || (line.size() > 8 && !blank(line[8])))
        return parsed;
    qsizetype at = 8;
    while (at < line.size() && blank(line[at]))
        ++at;
    if (at + 3 > line.size() || !digit(line[at]) || !digit(line[at + 1]) || !digit(line[at + 2]) ||
        (at + 3 < line.size() && !blank(line[at + 3])) || line[at] == '0')
        return parsed;
    parsed.code = (line[at] - '0') * 100 + (line[at + 1] - '0') * 10 + (line[at + 2] - '0');
    parsed.version = line.left(8);
    at += 3;
    while (at < line.size() && blank(line[at]))
        ++at;
    parsed.reason = line.mid(at);
    return parsed;
}

bool interimStatus(int code) {
    return code >= 100 && code < 200 && code != 101;
}

} // namespace

void HttpResponseReader::reset(bool headRequest) {
    *this = HttpResponseReader();
    m_headRequest = headRequest;
}

void HttpResponseReader::resetForTunnel() {
    *this = HttpResponseReader();
    m_tunnel = true;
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
    return interimStatus(statusLine(m_in.left(end)).code) ? m_in.size() : 0;
}

bool HttpResponseReader::addBody(qint64 size) {
    m_bodySize += size;
    if (m_bodySize > kMaxBody) {
        m_refusal = Refusal::TooLarge;
        return false;
    }
    // A read that is body alone is passed on as it came; a piece of one (chunks, the end of a
    // head) is copied once, into the body.
    if (m_at == 0 && size == m_in.size())
        m_body += std::exchange(m_in, QByteArray());
    else
        m_body += QByteArrayView(m_in).sliced(m_at, size);
    m_at = m_in.isEmpty() ? 0 : m_at + size;
    return true;
}

bool HttpResponseReader::takeOwed() {
    // Taken as it comes: a large body or chunk is never held twice. Within the limit, as the
    // length or chunk size owed was checked against it.
    const qint64 take = qMin<qint64>(m_remaining, unread());
    addBody(take);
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

QByteArray HttpResponseReader::field(const QByteArray& name) const {
    for (const auto& [fieldName, value] : m_fields)
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

qsizetype HttpResponseReader::headEnd() {
    // Each byte is looked at once, however the head arrives: a line ends in CR LF and nothing
    // else, so a bare LF or CR refuses the head as soon as it shows.
    for (; m_headScan < m_in.size(); ++m_headScan) {
        const char c = m_in[m_headScan];
        if (c == '\n') {
            if (m_headScan == 0 || m_in[m_headScan - 1] != '\r')
                return -2;
            if (m_headScan >= 3 && m_in[m_headScan - 2] == '\n' && m_in[m_headScan - 3] == '\r')
                return m_headScan - 3;
        } else if (c == '\r') {
            if (m_headScan + 1 == m_in.size())
                return -1; // its LF may follow
            if (m_in[m_headScan + 1] != '\n')
                return -2;
        }
    }
    return -1;
}

bool HttpResponseReader::parseHead(bool& more) {
    more = false;
    // Anything else (an HTTP/2 server's first frame, a page without a head) is refused as soon
    // as its first bytes show it.
    if (!m_in.startsWith("HTTP/") && !QByteArrayView("HTTP/").startsWith(m_in)) {
        m_refusal = Refusal::NotHttp;
        return false;
    }
    const qsizetype end = headEnd();
    if (end == -2) {
        m_refusal = Refusal::Malformed;
        return false;
    }
    if (end < 0) {
        more = m_in.size() <= kMaxHead;
        return more;
    }
    if (end > kMaxHead)
        return false;
    const QByteArray head = m_in.left(end + 2);
    m_at = end + 4;
    m_headScan = 0;
    // Every line ends in CR LF here (headEnd): one LF each once they are made plain.
    const QList<QByteArray> lines = QByteArray(head).replace("\r\n", "\n").chopped(1).split('\n');
    const StatusLine status = statusLine(lines[0]);
    if (status.code < 0) {
        m_refusal = Refusal::NotHttp;
        return false;
    }
    // Every line is a field, whole on its own line; one that continues the line before it
    // (folding) or has no name would be dropped or read otherwise by another reader.
    QList<std::pair<QByteArray, QByteArray>> fields;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (line.startsWith(' ') || line.startsWith('\t') || colon <= 0 ||
            line.left(colon).trimmed().isEmpty()) {
            m_refusal = Refusal::Malformed;
            return false;
        }
        fields.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    if (interimStatus(status.code)) {
        m_interim += end + 4;
        return true; // an interim reply; the real one follows
    }
    m_head = head;
    m_status = status.code;
    m_version = status.version;
    m_reason = status.reason;
    m_fields = fields;
    qint64 length = -1;
    bool hasLength = false;
    bool chunked = false;
    for (const auto& [fieldName, value] : m_fields) {
        const QByteArray name = fieldName.toLower();
        if (name == "content-type") {
            m_charset = charsetOf(value);
        } else if (name == "set-cookie") {
            m_cookies.append(value);
        } else if (m_tunnel) {
            // A reply to CONNECT has no body of its own that the tunnel reads.
            continue;
        } else if (name == "content-length") {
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
        }
    }
    if (m_tunnel) {
        m_phase = Phase::Done;
        // Only a refusal's body is of no interest; an open tunnel carries nothing yet.
        if (m_status < 200 || m_status > 299)
            m_at = m_in.size();
    } else if (m_headRequest || m_status == 204 || m_status == 304) {
        m_phase = Phase::Done;
    } else if (chunked) {
        m_phase = Phase::ChunkSize;
    } else {
        m_remaining = length;
        m_statedLength = length;
        m_runsToClose = length < 0;
        m_phase = length == 0 ? Phase::Done : Phase::Body;
    }
    return true;
}

HttpResponseReader::Result HttpResponseReader::parse() {
    const Result result = parseSteps();
    // What was read is dropped once per feed, not at every chunk: a read holding many small
    // chunks is not moved again for each of them.
    if (m_at >= m_in.size())
        m_in = QByteArray();
    else if (m_at > 0)
        m_in.remove(0, m_at);
    m_at = 0;
    return result;
}

HttpResponseReader::Result HttpResponseReader::parseSteps() {
    for (;;) {
        switch (m_phase) {
        case Phase::Head: {
            if (m_at > 0) { // an interim reply's head came before
                m_in.remove(0, m_at);
                m_at = 0;
            }
            bool more = false;
            if (!parseHead(more))
                return refuse(m_refusal == Refusal::None ? Refusal::Framing : m_refusal);
            if (more)
                return Result::NeedMore;
            continue;
        }
        case Phase::Body:
            if (m_remaining < 0) {
                if (!addBody(unread()))
                    return refuse(Refusal::TooLarge);
                return Result::NeedMore; // until the server closes
            } else {
                if (!takeOwed())
                    return Result::NeedMore;
                m_phase = Phase::Done;
                continue;
            }
        case Phase::ChunkSize: {
            const qsizetype end = lineEnd();
            if (end < 0 || end > kMaxLine) {
                if (end < 0 && unread() <= kMaxLine)
                    return Result::NeedMore;
                return refuse(Refusal::Framing);
            }
            QByteArray sizeText = m_in.mid(m_at, end);
            m_at += end + 2;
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
        case Phase::ChunkEnd: {
            const QByteArrayView rest = QByteArrayView(m_in).sliced(m_at);
            if (rest.size() < 2 && QByteArrayView("\r\n").startsWith(rest))
                return Result::NeedMore;
            if (!rest.startsWith("\r\n"))
                return refuse(Refusal::Framing);
            m_at += 2;
            m_phase = Phase::ChunkSize;
            continue;
        }
        case Phase::ChunkTrailer: {
            // Trailer lines are a second head: capped like one, in total, whatever one line's
            // length.
            const qsizetype end = lineEnd();
            if (end < 0 || m_trailerSize + end + 2 > kMaxHead) {
                if (end < 0 && m_trailerSize + unread() <= kMaxHead)
                    return Result::NeedMore;
                return refuse(Refusal::Framing);
            }
            // Trailer fields are not used, but are lines like a head's: whole, never folded.
            const QByteArray line = m_in.mid(m_at, end);
            if (end > 0 && (line.startsWith(' ') || line.startsWith('\t') ||
                            line.indexOf(':') <= 0 || line.contains('\n') || line.contains('\r')))
                return refuse(Refusal::Malformed);
            m_at += end + 2;
            m_trailerSize += end + 2;
            if (end == 0)
                m_phase = Phase::Done;
            continue;
        }
        case Phase::Done:
            if (m_tunnel && (m_status < 200 || m_status > 299))
                m_at = m_in.size(); // a proxy's refusal: only its head counts
            // The connection carries this one response: a byte past its end means the
            // framing lies.
            return unread() == 0 ? Result::Complete : refuse(Refusal::Framing);
        case Phase::Failed:
            return Result::Invalid;
        }
    }
}
