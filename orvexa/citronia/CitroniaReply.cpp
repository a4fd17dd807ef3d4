/*
 * Turns the postal server's text replies into plain structs and builds the texts sent to it.
 * ReadLogin and ReadUpload share readBlock, which walks the transmission block with a CParser and
 * hands each line to a lambda that fills the result or rejects the line. The request side builds
 * the login query, the upload body with its fixed-width head and the session's address. No state
 * outlives a call.
 */
#include "CitroniaReply.h"

#include "AnsiText.h"
#include "CParser.h"

#include <QUrl>

namespace CitroniaReply {

namespace {

const QChar LF(10);

// The lines of a block after "BEGIN_TRANSMISSION". onLine gets each line without its line
// feed; it returns false for an unexpected line. onValue gets a keyed value.
template <typename OnLine> bool readBlock(CParser& parser, bool& block, OnLine onLine) {
    // Text before the BEGIN line is skipped. Without that line block stays false and the return is
    // true, so the callers report no block rather than a format error.
    parser.Clear();
    if (parser.NextToken(QStringLiteral("BEGIN_TRANSMISSION\n")) == 0)
        return true;
    block = true;
    const QString& data = parser.Data();
    for (;;) {
        // A missing END_TRANSMISSION is accepted here: once the last line feed is taken, Current
        // stands one past the text.
        if (parser.EOD())
            return true; // the end of the text right after a complete line
        const qint32 from = parser.Current();
        if (parser.NextToken(QString(LF)) == 0)
            return false; // a line without its line feed
        const QString line = data.mid(from - 1, parser.Start() - from);
        if (line == QStringLiteral("END_TRANSMISSION"))
            return true;
        if (line.startsWith(QStringLiteral("BEGIN_"))) {
            // The value is taken whole up to its own END line, so lines inside it are not read as
            // keys.
            const QString key = line.mid(6);
            // The END line must start a line; right after the BEGIN line it is an empty value.
            const qint32 valueStart = parser.Current();
            // The search starts at the line feed that closes the BEGIN line. If that is index 28,
            // valueStart is 30; an END line right behind it gives end 28, and 29 < 30 means an
            // empty value. With "Hi" between them end is 31, and the value is the two characters
            // from index 29.
            const qsizetype end =
                data.indexOf(LF + QStringLiteral("END_") + key + LF, valueStart - 2);
            if (end < 0)
                return false;
            const QString value =
                end + 1 < valueStart ? QString() : data.mid(valueStart - 1, end - (valueStart - 1));
            if (!onLine(line, &value))
                return false;
            // Behind the END line.
            parser.MoveTo(qint32(end + 1 + 4 + key.size() + 1) + 1);
            continue;
        }
        if (!onLine(line, nullptr))
            return false;
    }
}

} // namespace

Login ReadLogin(const QString& reply) {
    Login r;
    CParser parser;
    parser.setData(reply);
    // A line without a value has no place in a login reply and makes it a format error. Values
    // read before the bad line stay in the result.
    const bool ok = readBlock(parser, r.block, [&r](const QString& line, const QString* value) {
        if (!value)
            return false;
        if (line == QStringLiteral("BEGIN_MSG"))
            r.message = CleanMessage(*value);
        else if (line == QStringLiteral("BEGIN_SESSION_ID"))
            r.sessionId = *value;
        else if (line == QStringLiteral("BEGIN_ERROR_MSG"))
            r.errorMessage = *value;
        else if (line == QStringLiteral("BEGIN_ERROR_NUMB")) {
            r.errorNumber = *value;
            r.hasErrorNumber = true;
        } else if (line == QStringLiteral("BEGIN_STRL_POS"))
            r.strlPos = *value;
        else
            return false;
        return true;
    });
    r.formatError = r.block && !ok;
    return r;
}

Upload ReadUpload(const QString& reply) {
    Upload r;
    CParser parser;
    parser.setData(reply);
    // The verdict comes as bare lines, the error text as a keyed value. One reply can set both
    // accepted and refused; the caller has to decide between them.
    const bool ok = readBlock(parser, r.block, [&r](const QString& line, const QString* value) {
        if (value) {
            if (line != QStringLiteral("BEGIN_ERROR_MSG"))
                return false;
            r.errorMessage = *value;
            return true;
        }
        if (line == QStringLiteral("FILE_ACCEPTED"))
            r.accepted = true;
        else if (line == QStringLiteral("FILE_REFUSED"))
            r.refused = true;
        else
            return false;
        return true;
    });
    r.formatError = r.block && !ok;
    return r;
}

QString CleanMessage(const QString& text) {
    // One pass with three states; pending holds the text of the open tag or entity until its
    // closing character tells what becomes of it.
    enum { Normal, Tag, Entity } state = Normal;
    const QString lineBreak = QStringLiteral("\r\n");
    QString result;
    QString line;
    QString pending;
    for (const QChar c : text) {
        // Raw line breaks are dropped in every state, so only the tags below start a new line.
        if (c == QChar(13) || c == QChar(10))
            continue;
        switch (state) {
        case Normal:
            if (c == u'<') {
                state = Tag;
                pending.clear();
            } else if (c == u'&') {
                state = Entity;
                pending = c;
            } else {
                line += c;
            }
            break;
        case Tag:
            if (c == u'>') {
                // The whole tag text must match, in either case; a tag with attributes is removed
                // without a line break.
                const QString tag = pending.toUpper();
                if (tag == QStringLiteral("BR")) {
                    result += line.trimmed() + lineBreak;
                    line.clear();
                } else if (tag == QStringLiteral("P")) {
                    result += line.trimmed() + lineBreak + lineBreak;
                    line.clear();
                }
                state = Normal;
            } else {
                pending += c;
            }
            break;
        case Entity:
            if (c == u';') {
                bool isNumber = false;
                const int code =
                    pending.startsWith(QStringLiteral("&#")) ? pending.mid(2).toInt(&isNumber) : 0;
                line += (isNumber && code == 8482) ? QStringLiteral("(TM)") : pending + c;
                state = Normal;
            } else if (c == u'<') {
                // A tag start ends the entity: the & was plain text and goes out unchanged with
                // what followed it.
                line += pending;
                pending.clear();
                state = Tag;
            } else {
                pending += c;
            }
            break;
        }
    }
    // An & still waiting for its semicolon is kept as text, while an unclosed tag is dropped.
    if (state == Entity)
        line += pending;
    return result + line.trimmed();
}

QString LanguageCode(qint16 languageId) {
    switch (languageId) {
    case 9:
        return QStringLiteral("4");
    case 12:
        return QStringLiteral("2");
    case 16:
        return QStringLiteral("3");
    default:
        return QStringLiteral("1");
    }
}

QString BuildLoginQuery(const LoginQuery& q, const std::function<QString(const QString&)>& encode) {
    QStringList pairs;
    pairs << QStringLiteral("p_etn_nr=") + encode(q.contractNr);
    if (q.professional)
        pairs << QStringLiteral("p_userid=") + encode(q.userId);
    pairs << QStringLiteral("p_passw=") + encode(q.password);
    pairs << QStringLiteral("p_strl_nr=") + encode(q.controlLineOutNr);
    pairs << QStringLiteral("p_einst_type=") + (q.professional ? u'4' : u'3');
    pairs << QStringLiteral("p_sp_code=") + LanguageCode(q.languageId);
    pairs << QStringLiteral("p_ursprung=") + encode(q.softwareId);
    return pairs.join(u'&');
}

QString FixedField(const QString& value, int width) {
    // Cutting first keeps the padding count from going below zero. "501" at width 3 gives four
    // characters, the last being character 0.
    QString field = value.left(width);
    field += QString(width - field.size(), QChar(0));
    field += QChar(0);
    return field;
}

QString FileNameField(const QString& fileName) {
    const QByteArray ansi = AnsiText::encode(fileName);
    if (AnsiText::decode(ansi) == fileName)
        return fileName;
    // A name the body's code page cannot carry goes as its UTF-8 bytes, one character each,
    // cut where a character ends so that the field holds no part of one.
    QByteArray utf8 = fileName.toUtf8();
    if (utf8.size() > kFileNameWidth) {
        qsizetype end = kFileNameWidth;
        // utf8[end] is the first byte cut off. If it continues a character, end moves back to that
        // character's first byte: a two-byte character at 255 and 256 gives end 255.
        while (end > 0 && (uchar(utf8[end]) & 0xC0) == 0x80)
            --end;
        utf8.truncate(end);
    }
    return AnsiText::decode(utf8);
}

QString BuildUploadBody(const UploadFields& f, const QByteArray& file) {
    QString body;
    // 344 is the head with its closing characters: 31 + 257 + 21 + 4 * 2 + 4 + 21 + 2. The marks
    // take 10 + 1 and 8 + 1.
    body.reserve(344 + 11 + file.size() + 9);
    body += FixedField(f.sessionId, 30);
    body += FixedField(FileNameField(f.fileName), kFileNameWidth);
    body += FixedField(f.alias, 20);
    // Width 1 keeps a single character, so these four numbers must lie between 0 and 9.
    body += FixedField(QString::number(f.execution), 1);
    body += FixedField(QString::number(f.orderConfirmation), 1);
    body += FixedField(QString::number(f.executionConfirmation), 1);
    body += FixedField(QString::number(f.paymentConfirmation), 1);
    body += FixedField(f.softwareId, 3);
    body += FixedField(f.programVersion, 20);
    // The flag goes out inverted: "0" keeps the session.
    body += FixedField(f.keepSession ? QStringLiteral("0") : QStringLiteral("1"), 1);
    body += FixedField(QStringLiteral("BEGIN_FILE"), 10);
    body += AnsiText::decode(file);
    body += FixedField(QStringLiteral("END_FILE"), 8);
    return body;
}

QString SessionAddress(const QString& sessionUrl, const QString& sessionId) {
    return sessionUrl + QStringLiteral("?p_sess_id=") +
           QString::fromLatin1(QUrl::toPercentEncoding(sessionId));
}

} // namespace CitroniaReply
