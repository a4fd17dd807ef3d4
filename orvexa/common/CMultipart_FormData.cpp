/*
 * Collects form fields in three parallel lists and turns them into one multipart body. Add fills
 * the lists, Encode then draws a boundary and builds the text, and Data and Boundary hand out the
 * result. Reset empties the lists but leaves the last body and boundary in place.
 */
#include "CMultipart_FormData.h"

#include "AppError.h"

#include <QRandomGenerator>

namespace {

bool breaksHeader(const QString& text) {
    return text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
}

} // namespace

CMultipart_FormData::CMultipart_FormData(QObject* parent)
    : QObject(parent), m_random([] { return QRandomGenerator::system()->generateDouble(); }) {}

void CMultipart_FormData::Add(const QString& vstrField, const QString& vstrData,
                              const QString& vstrFilename) {
    if (breaksHeader(vstrField) || breaksHeader(vstrFilename))
        throw AppError(5, QStringLiteral("A form field name or file name holds a quote or a line "
                                         "break"));
    m_values.append(vstrData);
    m_fields.append(vstrField);
    m_fileNames.append(vstrFilename);
}

void CMultipart_FormData::Reset() {
    m_values.clear();
    m_fields.clear();
    m_fileNames.clear();
}

qint32 CMultipart_FormData::Encode() {
    m_data.clear();
    return BuildBody() ? 0 : 1;
}

QChar CMultipart_FormData::RandomChar() {
    // The clamp keeps the index within the 62 characters even when a source given to setRandom
    // returns 1.0: 62 becomes 61, the digit 9. A draw of 0.5 gives 31, the letter f.
    const int n = qBound(0, int(62 * m_random()), 61);
    if (n < 26)
        return QChar(u'A' + n);
    if (n < 52)
        return QChar(u'a' + (n - 26));
    return QChar(u'0' + (n - 52));
}

bool CMultipart_FormData::BuildBody() {
    QString boundary;
    bool usable = false;
    for (int attempt = 0; attempt < 10 && !usable; ++attempt) {
        boundary = QStringLiteral("--------");
        for (int i = 0; i < 24; ++i)
            boundary += RandomChar();
        usable = true;
        for (const QString& value : m_values)
            if (value.contains(boundary)) {
                usable = false;
                break;
            }
    }
    if (!usable)
        return false;
    // Stored only once a draw is usable: after ten failures Boundary still returns the previous
    // one, while Data is empty.
    m_boundary = boundary;
    const QString crlf = QStringLiteral("\r\n");
    QString body;
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        body += QStringLiteral("--") + boundary + crlf;
        body += QStringLiteral("Content-Disposition: form-data; name=\"") + m_fields[i] + u'"';
        if (!m_fileNames[i].isEmpty())
            body += QStringLiteral("; filename=\"") + m_fileNames[i] + u'"' + crlf +
                    QStringLiteral("Content-Type: text/plain");
        // The first line break ends the last header, whichever that is; the second makes the blank
        // line that separates the headers from the value.
        body += crlf + crlf + m_values[i] + crlf;
    }
    body += QStringLiteral("--") + boundary + QStringLiteral("--") + crlf;
    m_data = body;
    return true;
}
