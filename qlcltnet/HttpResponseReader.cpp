#include "HttpResponseReader.h"

namespace {

constexpr qsizetype kMaxHead = 64 * 1024;
constexpr qint64 kMaxBody = 256LL * 1024 * 1024;
constexpr qsizetype kMaxLine = 1024;

// Whether a Content-Type names UTF-8 as its charset, in any of the forms the standard allows
// (quoted, blanks around "=", any letter case) or the common "utf8".
bool isUtf8(const QByteArray& contentType) {
    const QList<QByteArray> parameters = contentType.split(';');
    for (qsizetype i = 1; i < parameters.size(); ++i) {
        const qsizetype eq = parameters[i].indexOf('=');
        if (eq < 0 || parameters[i].left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameters[i].mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2).trimmed();
        value = value.toLower();
        return value == "utf-8" || value == "utf8";
    }
    return false;
}

} // namespace

void HttpResponseReader::reset(bool headRequest) {
    *this = HttpResponseReader();
    m_headRequest = headRequest;
}

HttpResponseReader::Result HttpResponseReader::feed(const QByteArray& bytes) {
    if (m_phase == Phase::Failed)
        return Result::Invalid;
    if (m_phase == Phase::Done)
        return Result::Complete;
    m_in += bytes;
    m_fed += bytes.size();
    const Result result = parse();
    m_progress = qMax(m_progress, m_fed - m_interim);
    return result;
}

bool HttpResponseReader::addBody(const QByteArray& bytes) {
    m_bodySize += bytes.size();
    if (m_bodySize > kMaxBody)
        return false;
    m_body += bytes;
    return true;
}

bool HttpResponseReader::takeOwed() {
    // Taken as it comes: a large body or chunk is never held twice.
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

bool HttpResponseReader::parseHead(bool& more) {
    more = false;
    const qsizetype end = m_in.indexOf("\r\n\r\n");
    if (end < 0) {
        more = m_in.size() <= kMaxHead;
        return more;
    }
    if (end > kMaxHead)
        return false;
    const QByteArray head = m_in.left(end + 2);
    m_in.remove(0, end + 4);
    const QByteArray statusLine = head.left(head.indexOf("\r\n"));
    if (!statusLine.startsWith("HTTP/"))
        return false;
    const QList<QByteArray> parts = statusLine.split(' ');
    bool numeric = false;
    const int code = parts.size() > 1 ? parts[1].toInt(&numeric) : 0;
    if (numeric && code >= 100 && code < 200 && code != 101) {
        m_interim += end + 4;
        return true; // an interim reply; the real one follows
    }
    m_head = head;
    m_status = numeric ? code : 0;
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
            bool ok = false;
            length = value.toLongLong(&ok);
            if (!ok || length < 0 || length > kMaxBody)
                return false;
        } else if (name == "transfer-encoding") {
            // Chunks are the only coding read here; any other (or a second header) leaves
            // the body's end unknown.
            if (chunked || value.compare("chunked", Qt::CaseInsensitive) != 0)
                return false;
            chunked = true;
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
            if (!parseHead(more)) {
                m_phase = Phase::Failed;
                return Result::Invalid;
            }
            if (more)
                return Result::NeedMore;
            continue;
        }
        case Phase::Body:
            if (m_remaining < 0) {
                if (!addBody(std::exchange(m_in, QByteArray()))) {
                    m_phase = Phase::Failed;
                    return Result::Invalid;
                }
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
                m_phase = Phase::Failed;
                return Result::Invalid;
            }
            QByteArray sizeText = m_in.left(end);
            m_in.remove(0, end + 2);
            const qsizetype semicolon = sizeText.indexOf(';');
            if (semicolon >= 0)
                sizeText.truncate(semicolon);
            sizeText = sizeText.trimmed();
            bool ok = !sizeText.isEmpty() && !sizeText.startsWith('-') && !sizeText.startsWith('+');
            const qint64 size = ok ? sizeText.toLongLong(&ok, 16) : 0;
            if (!ok || size < 0 || size > kMaxBody - m_bodySize) {
                m_phase = Phase::Failed;
                return Result::Invalid;
            }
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
            if (!m_in.startsWith("\r\n")) {
                m_phase = Phase::Failed;
                return Result::Invalid;
            }
            m_in.remove(0, 2);
            m_phase = Phase::ChunkSize;
            continue;
        case Phase::ChunkTrailer: {
            const qsizetype end = m_in.indexOf("\r\n");
            if (end < 0 || end > kMaxLine) {
                if (end < 0 && m_in.size() <= kMaxLine)
                    return Result::NeedMore;
                m_phase = Phase::Failed;
                return Result::Invalid;
            }
            m_in.remove(0, end + 2);
            // Trailer lines are a second head: capped like one.
            m_trailerSize += end + 2;
            if (m_trailerSize > kMaxHead) {
                m_phase = Phase::Failed;
                return Result::Invalid;
            }
            if (end == 0)
                m_phase = Phase::Done;
            continue;
        }
        case Phase::Done:
            return Result::Complete;
        case Phase::Failed:
            return Result::Invalid;
        }
    }
}
