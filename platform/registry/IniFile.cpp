/*
 * Reads and edits an INI file as a list of lines, so that an edit touches only the lines it
 * concerns. Each public operation that needs the file loads it into a fresh Document, where
 * classify has marked each line as section header, key or other, and the lookups walk that list.
 * Changes are made to the list, and save joins it again, taking the raw bytes of lines that came
 * from the file and encoding only new ones. Between calls only the path and the last error are
 * kept. A Document may be saved only after load returned true, or the file would be replaced by an
 * incomplete list.
 */
#include "IniFile.h"

#include "AtomicFileWrite.h"
#include "SystemErrorText.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Other covers blank lines, comments and whatever fits neither form, such as a "[" without "]";
// such lines are kept but not found by lookups.
enum class LineKind { Other, Section, Key };

// Holds a line twice: decoded for lookups, and as bytes for writing back. A line made by classify
// alone has fromFile false, so its bytes are derived from text.
struct Line {
    QString text;
    LineKind kind = LineKind::Other;
    QString name;  // section name or key, trimmed
    QString value; // key lines: the value, trimmed
    // Lines read from the file are written back with exactly these bytes.
    bool fromFile = false;
    QByteArray raw;    // without the line end
    QByteArray ending; // "\r\n", "\n", or empty for a new line or a last line without one
};

// Blanks, and byte-order marks: one inside the file (files joined together) counts as blank.
// The UTF-8 decoder drops a mark at the very start of a line, so one after the indentation
// must not count either, or the line would read differently once written without it.
QString blankTrimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c.isSpace() || c == QChar(0xFEFF); };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Sorts one line without its line end. The first "]" closes a section name, so "[a] b" is section
// "a", and the first "=" ends a key, so "a = b = c" is key "a" with value "b = c". A line that
// starts with "=" has no key and stays Other. Quotation marks remain in value; readString takes
// them off.
Line classify(const QString& text) {
    Line line;
    line.text = text;
    const QString t = blankTrimmed(text);
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close > 0) {
            line.kind = LineKind::Section;
            line.name = blankTrimmed(t.mid(1, close - 1));
        }
        return line;
    }
    if (t.startsWith(u';'))
        return line;
    const qsizetype eq = t.indexOf(u'=');
    if (eq > 0) {
        const QString key = blankTrimmed(t.left(eq));
        if (!key.isEmpty()) {
            line.kind = LineKind::Key;
            line.name = key;
            line.value = blankTrimmed(t.mid(eq + 1));
        }
    }
    return line;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Takes off a single pair of equal marks. The size test keeps a lone quotation mark from counting
// as both the opening and the closing one.
QString unquoted(const QString& value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// Windows-1252 for 0x80..0x9F; the five bytes it leaves undefined map to the C1 controls of
// the same value, as Windows does, so every byte sequence reads and writes back unchanged.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromAnsi(const QByteArray& bytes) {
    // Each byte becomes exactly one UTF-16 unit, so the text can be sized up front and filled
    // through a plain pointer.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = b >= 0x80 && b < 0xA0 ? QChar(cp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

// False when a character has no Windows-1252 byte.
bool toAnsi(const QString& text, QByteArray* bytes) {
    bytes->clear();
    bytes->reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // In these two ranges the byte equals the code point; the rest has to be found in the
        // table, where position 5, for example, stands for byte 0x85.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes->append(char(u));
            continue;
        }
        const char16_t* hit = std::find(std::begin(cp1252High), std::end(cp1252High), u);
        if (hit == std::end(cp1252High))
            return false;
        bytes->append(char(0x80 + (hit - std::begin(cp1252High))));
    }
    return true;
}

// Stateless makes a sequence cut off at the end of the bytes an error instead of holding it back
// for a next call. When this returns false, text is not usable and the callers decode the bytes
// with fromAnsi.
bool decodeUtf8(const QByteArray& bytes, QString* text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = utf8.decode(bytes);
    return !utf8.hasError();
}

QString decodeLine(const QByteArray& bytes) {
    QString text;
    return decodeUtf8(bytes, &text) ? text : fromAnsi(bytes);
}

const QByteArray utf8Bom("\xEF\xBB\xBF");

} // namespace

struct IniFile::Document {
    std::vector<Line> lines;
    bool exists = false;
    bool bom = false;
    bool ansi = false;     // new lines are written in Windows-1252
    QByteArray eol = "\n"; // line end of new lines: the file's own
    bool finalNewline = true;

    QByteArray encode(const Line& line) const {
        if (line.fromFile)
            return line.raw;
        QByteArray bytes;
        // The Windows-1252 bytes are used only if they read back as the same text. "Ã©" would
        // become C3 A9, which is valid UTF-8 for "é", so that line is written in UTF-8 instead.
        if (ansi && toAnsi(line.text, &bytes) && decodeLine(bytes) == line.text)
            return bytes;
        return line.text.toUtf8();
    }

    // Index range [begin, end) of the lines of each section with that name (after its header).
    std::vector<std::pair<size_t, size_t>> sections(const QString& untrimmed) const {
        const QString name = untrimmed.trimmed();
        std::vector<std::pair<size_t, size_t>> found;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind != LineKind::Section || !sameName(lines[i].name, name))
                continue;
            size_t end = i + 1;
            while (end < lines.size() && lines[end].kind != LineKind::Section)
                ++end;
            found.emplace_back(i + 1, end);
        }
        return found;
    }

    // Searches all sections of that name in file order, so a key that stands only in a repeated
    // section is still found.
    std::optional<size_t> findKey(const QString& section, const QString& untrimmedKey) const {
        const QString key = untrimmedKey.trimmed();
        for (const auto& [begin, end] : sections(section)) {
            for (size_t i = begin; i < end; ++i) {
                if (lines[i].kind == LineKind::Key && sameName(lines[i].name, key))
                    return i;
            }
        }
        return std::nullopt;
    }
};

// Appends to doc.lines without clearing them, so doc must be new. A missing file is a success with
// no lines, which lets readers fall back to defaults and writeString create the file.
bool IniFile::load(Document& doc) const {
    m_error.clear();
    QFile file(m_path);
    if (!file.exists()) {
        doc.exists = false;
        return true;
    }
    // Opened without waiting (a FIFO's open would wait for a writer) and taken only when it is
    // a regular file: anything else is refused before a byte is read.
    const QByteArray native = QFile::encodeName(m_path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_error = fd < 0 ? QStringLiteral("%1: %2").arg(m_path, systemErrorText(errno))
                         : QStringLiteral("%1 is not a regular file").arg(m_path);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // AutoCloseHandle hands the descriptor to the QFile, which closes it when it goes out of
    // scope.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        m_error = QStringLiteral("%1: %2").arg(m_path, file.errorString());
        ::close(fd);
        return false;
    }
    QByteArray bytes = file.readAll();
    doc.exists = true;
    // The mark goes before anything is decoded, so it never sticks to the first line.
    doc.bom = bytes.startsWith(utf8Bom);
    if (doc.bom)
        bytes.remove(0, utf8Bom.size());
    // An empty file counts as ending in a newline, so the first line written to it gets one.
    doc.finalNewline = bytes.isEmpty() || bytes.endsWith('\n');
    bool allUtf8 = true;
    qsizetype start = 0;
    // For "a=1\r\nb=2" the first round finds the line end at 4, keeps the three bytes "a=1" and
    // goes on at 5. The second finds none, takes the rest with an empty ending and sets start past
    // the end, which stops the loop.
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        Line line;
        if (end < 0) {
            line.raw = bytes.mid(start);
            end = bytes.size();
        } else if (end > start && bytes.at(end - 1) == '\r') {
            line.raw = bytes.mid(start, end - 1 - start);
            line.ending = "\r\n";
            // One CRLF line is enough to make CRLF the line end of new lines; a bare "\n" does not
            // set it back.
            doc.eol = line.ending;
        } else {
            line.raw = bytes.mid(start, end - start);
            line.ending = "\n";
        }
        QString text;
        if (!decodeUtf8(line.raw, &text)) {
            allUtf8 = false;
            text = fromAnsi(line.raw);
        }
        // classify returns a whole new Line, so the raw bytes and the ending are set aside here
        // and put back afterwards.
        const QByteArray raw = line.raw;
        const QByteArray ending = line.ending;
        line = classify(text);
        line.fromFile = true;
        line.raw = raw;
        line.ending = ending;
        doc.lines.push_back(std::move(line));
        start = end + 1;
    }
    // One line that is not UTF-8 makes new lines Windows-1252, unless a byte-order mark declares
    // the file to be UTF-8.
    doc.ansi = !doc.bom && !allUtf8;
    return true;
}

bool IniFile::save(const Document& doc) {
    QByteArray bytes;
    if (doc.bom)
        bytes = utf8Bom;
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        const Line& line = doc.lines[i];
        bytes += doc.encode(line);
        // A line without an ending gets the file's own unless it stays last. If "b=2" is added
        // after a final "a=1" that had no newline, "a=1" now gets one and "b=2" ends the file
        // without one.
        if (i + 1 < doc.lines.size() || doc.finalNewline)
            bytes += line.ending.isEmpty() ? doc.eol : line.ending;
    }
    const int error = writeFileAtomically(m_path, bytes, 0644);
    if (error != 0) {
        m_error = QStringLiteral("%1: %2").arg(m_path, systemErrorText(error));
        return false;
    }
    return true;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    Document doc;
    // An unreadable file gives the default just as a missing key does; only errorString() tells
    // them apart.
    if (!load(doc))
        return defaultValue;
    const auto i = doc.findKey(section, key);
    return i ? unquoted(doc.lines[*i].value) : defaultValue;
}

bool IniFile::contains(const QString& section, const QString& key) const {
    Document doc;
    return load(doc) && doc.findKey(section, key).has_value();
}

QStringList IniFile::sectionNames() const {
    Document doc;
    QStringList names;
    if (!load(doc))
        return names;
    for (const Line& line : doc.lines) {
        if (line.kind == LineKind::Section && !names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    }
    return names;
}

QStringList IniFile::keyNames(const QString& section) const {
    Document doc;
    QStringList names;
    if (!load(doc))
        return names;
    const auto found = doc.sections(section);
    if (found.empty())
        return names;
    // Only the first section of that name is listed, though findKey searches the repeated ones
    // too. A key that occurs twice in it appears twice.
    for (size_t i = found.front().first; i < found.front().second; ++i) {
        if (doc.lines[i].kind == LineKind::Key)
            names.append(doc.lines[i].name);
    }
    return names;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    const QString trimmedSection = section.trimmed();
    const QString trimmedKey = key.trimmed();
    // A line break would split the entry into several lines, and a "=" in the key would end the
    // key early when read back.
    if (trimmedSection.isEmpty() || trimmedKey.isEmpty() || trimmedKey.contains(u'=') ||
        section.contains(u'\n') || key.contains(u'\n') || value.contains(u'\n') ||
        section.contains(u'\r') || key.contains(u'\r') || value.contains(u'\r')) {
        m_error = QStringLiteral("%1: section, key or value cannot be stored").arg(m_path);
        return false;
    }
    Document doc;
    if (!load(doc))
        return false;
    const Line newLine = classify(trimmedKey + u'=' + value);
    if (const auto i = doc.findKey(trimmedSection, trimmedKey)) {
        // The replaced line keeps its own line end, so a file with mixed ends does not change
        // there.
        const QByteArray ending = doc.lines[*i].ending;
        doc.lines[*i] = newLine;
        doc.lines[*i].ending = ending;
    } else if (const auto found = doc.sections(trimmedSection); !found.empty()) {
        // After the section's last non-blank line, so blank separators stay between sections.
        size_t at = found.front().second;
        while (at > found.front().first && doc.lines[at - 1].text.trimmed().isEmpty())
            --at;
        // For "[a]", "x=1", a blank line and "[b]" the range is 1 to 3; at moves back from 3 to 2,
        // and the new line goes between "x=1" and the blank. In a section with no other content it
        // lands right after the header.
        doc.lines.insert(doc.lines.begin() + qsizetype(at), newLine);
    } else {
        // A blank line sets the new section apart, unless the file has no lines or already ends in
        // a blank one.
        if (!doc.lines.empty() && !doc.lines.back().text.trimmed().isEmpty())
            doc.lines.push_back(classify(QString()));
        doc.lines.push_back(classify(u'[' + trimmedSection + u']'));
        doc.lines.push_back(newLine);
        doc.finalNewline = true;
    }
    return save(doc);
}

bool IniFile::removeKey(const QString& section, const QString& key) {
    Document doc;
    if (!load(doc))
        return false;
    const auto i = doc.findKey(section.trimmed(), key.trimmed());
    // A key that is not there counts as removed, and the file is not rewritten. Otherwise only the
    // first match goes, and a later line with the same key becomes the one that is found.
    if (!i)
        return true;
    doc.lines.erase(doc.lines.begin() + qsizetype(*i));
    return save(doc);
}

bool IniFile::removeSection(const QString& section) {
    Document doc;
    if (!load(doc))
        return false;
    const auto found = doc.sections(section.trimmed());
    if (found.empty())
        return true;
    const auto [begin, end] = found.front();
    // The range starts after the header, so begin - 1 takes the header along. Comments and blank
    // lines up to the next header go too, while a repeated section of the same name stays.
    doc.lines.erase(doc.lines.begin() + qsizetype(begin - 1), doc.lines.begin() + qsizetype(end));
    return save(doc);
}
