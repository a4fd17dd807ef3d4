#include "PageCharset.h"

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>

namespace PageCharset {

namespace {

using Charset = HttpResponseReader::Charset;

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The text at `at` is `word` in any letter case.
bool startsAt(QByteArrayView text, qsizetype at, QByteArrayView word) {
    if (text.size() - at < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i)
        if (lower(text[at + i]) != word[i])
            return false;
    return true;
}

// The charset a content value names ("text/html; charset=utf-8").
QByteArray charsetOfContent(QByteArrayView content) {
    for (qsizetype at = 0; at + 7 <= content.size(); ++at) {
        if (!startsAt(content, at, "charset"))
            continue;
        qsizetype v = at + 7;
        while (v < content.size() && blank(content[v]))
            ++v;
        if (v >= content.size() || content[v] != '=')
            continue;
        ++v;
        while (v < content.size() && blank(content[v]))
            ++v;
        const char quote =
            v < content.size() && (content[v] == '"' || content[v] == '\'') ? content[v++] : '\0';
        qsizetype end = v;
        while (end < content.size() && content[end] != quote && content[end] != ';' &&
               !(quote == '\0' && blank(content[end])))
            ++end;
        return content.sliced(v, end - v).toByteArray();
    }
    return QByteArray();
}

// The charset one <meta ...> tag declares, its attributes read from `at` (after "<meta") to
// its ">"; `at` moves past the tag.
QByteArray metaCharset(QByteArrayView text, qsizetype& at) {
    QByteArray charset, content;
    bool contentType = false;
    while (at < text.size()) {
        while (at < text.size() && (blank(text[at]) || text[at] == '/'))
            ++at;
        if (at >= text.size() || text[at] == '>')
            break;
        QByteArray name;
        while (at < text.size() && !blank(text[at]) && text[at] != '=' && text[at] != '>' &&
               !(text[at] == '/' && !name.isEmpty()))
            name += lower(text[at++]);
        while (at < text.size() && blank(text[at]))
            ++at;
        QByteArray value;
        if (at < text.size() && text[at] == '=') {
            ++at;
            while (at < text.size() && blank(text[at]))
                ++at;
            if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
                const char quote = text[at++];
                while (at < text.size() && text[at] != quote)
                    value += text[at++];
                ++at;
            } else {
                while (at < text.size() && !blank(text[at]) && text[at] != '>')
                    value += text[at++];
            }
        }
        if (name == "charset" && charset.isEmpty())
            charset = value;
        else if (name == "content" && content.isEmpty())
            content = value;
        else if (name == "http-equiv")
            contentType = value.trimmed().toLower() == "content-type";
    }
    ++at; // past the ">"
    if (!charset.isEmpty())
        return charset;
    return contentType ? charsetOfContent(content) : QByteArray();
}

} // namespace

Charset Named(QByteArrayView vbytLabel) {
    // A label ends before a "/" (<meta charset=utf-8/>): no charset's name holds one.
    if (const qsizetype slash = vbytLabel.indexOf('/'); slash >= 0)
        vbytLabel = vbytLabel.first(slash);
    const QByteArray label = vbytLabel.trimmed().toByteArray().toLower();
    if (label.isEmpty() ||
        std::any_of(label.begin(), label.end(), [](char c) { return c <= ' ' || c > '~'; }))
        return Charset::Unnamed;
    if (label == "utf-8" || label == "utf8" || label == "unicode-1-1-utf-8")
        return Charset::Utf8;
    // ISO-8859-15 differs from Latin-1 in eight places, the euro sign among them.
    static const char* const latin9[] = {"iso-8859-15", "iso8859-15", "iso_8859-15", "latin-9",
                                         "latin9",      "l9",         "csisolatin9", "iso-ir-203"};
    for (const char* alias : latin9)
        if (label == alias)
            return Charset::Latin9;
    // Any other charset the system's codecs know, by their name for it. A label they do not
    // know says nothing: the next clue decides.
    const QStringDecoder decoder(label.constData());
    if (!decoder.isValid() || !decoder.name())
        return Charset::Unnamed;
    const QByteArray name(decoder.name());
    // The codec of the machine's locale is no charset a page can name.
    if (name.compare("Locale", Qt::CaseInsensitive) == 0 ||
        name.compare("System", Qt::CaseInsensitive) == 0)
        return Charset::Unnamed;
    if (name.compare("UTF-8", Qt::CaseInsensitive) == 0)
        return Charset::Utf8;
    if (name.compare("ISO-8859-15", Qt::CaseInsensitive) == 0)
        return Charset::Latin9;
    // Latin-1 and ASCII pages are read as Windows-1252, as browsers read them.
    for (const char* windows1252 : {"ISO-8859-1", "US-ASCII", "windows-1252"})
        if (name.compare(windows1252, Qt::CaseInsensitive) == 0)
            return Charset::Other;
    return Charset::codec(name);
}

Charset Declared(QByteArrayView vbytStart) {
    if (vbytStart.startsWith("\xEF\xBB\xBF"))
        return Charset::Utf8;
    const QByteArrayView text = vbytStart.first(std::min(vbytStart.size(), DeclarationWindow));
    qsizetype at = 0;
    while (at < text.size()) {
        if (text[at] != '<') {
            ++at;
        } else if (startsAt(text, at, "<!--")) {
            // A comment's text declares nothing.
            const qsizetype end = text.indexOf("-->", at + 4);
            if (end < 0)
                break;
            at = end + 3;
        } else if (startsAt(text, at, "<meta") && at + 5 < text.size() &&
                   (blank(text[at + 5]) || text[at + 5] == '/')) {
            at += 5;
            const QByteArray label = metaCharset(text, at);
            const Charset named = Named(label);
            // A page whose tags read as ASCII is no UTF-16 page, whatever it says.
            if (named == Charset::Codec && named.codecName().toUpper().startsWith("UTF-16"))
                return Charset::Utf8;
            if (named != Charset::Unnamed)
                return named;
        } else {
            ++at;
        }
    }
    return Charset::Unnamed;
}

bool IsUtf8(QByteArrayView vbytBody) {
    bool high = false;
    for (const char c : vbytBody)
        high = high || uchar(c) >= 0x80;
    if (!high)
        return false;
    // Judged by the same decoder that reads the body.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(vbytBody);
    return !decoder.hasError();
}

Charset Of(Charset vHeader, QByteArrayView vbytBody) {
    if (vHeader != Charset::Unnamed)
        return vHeader;
    const Charset declared = Declared(vbytBody);
    if (declared != Charset::Unnamed)
        return declared;
    return IsUtf8(vbytBody) ? Charset::Utf8 : Charset::Unnamed;
}

} // namespace PageCharset
