#include "IniFile.h"

#include "AtomicFileWrite.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>
#include <optional>
#include <vector>

namespace {

enum class LineKind { Other, Section, Key };

struct Line {
    QString text;
    LineKind kind = LineKind::Other;
    QString name;  // section name or key, trimmed
    QString value; // key lines: the value, trimmed
};

Line classify(const QString& text) {
    Line line;
    line.text = text;
    const QString t = text.trimmed();
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close > 0) {
            line.kind = LineKind::Section;
            line.name = t.mid(1, close - 1).trimmed();
        }
        return line;
    }
    if (t.startsWith(u';'))
        return line;
    const qsizetype eq = t.indexOf(u'=');
    if (eq > 0) {
        const QString key = t.left(eq).trimmed();
        if (!key.isEmpty()) {
            line.kind = LineKind::Key;
            line.name = key;
            line.value = t.mid(eq + 1).trimmed();
        }
    }
    return line;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString unquoted(const QString& value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

const char* const cp1252 = "windows-1252";

} // namespace

struct IniFile::Document {
    std::vector<Line> lines;
    bool exists = false;
    bool utf8 = true;
    bool crlf = false;
    bool finalNewline = true;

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

bool IniFile::load(Document& doc) const {
    m_error.clear();
    QFile file(m_path);
    if (!file.exists()) {
        doc.exists = false;
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    doc.exists = true;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    doc.utf8 = !utf8.hasError();
    if (!doc.utf8) {
        QStringDecoder ansi(cp1252);
        text = ansi.isValid() ? ansi.decode(bytes) : QString::fromLatin1(bytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    doc.crlf = text.contains(QLatin1String("\r\n"));
    doc.finalNewline = text.isEmpty() || text.endsWith(u'\n');
    QStringList parts = text.split(u'\n');
    if (doc.finalNewline)
        parts.removeLast();
    for (QString& part : parts) {
        if (part.endsWith(u'\r'))
            part.chop(1);
        doc.lines.push_back(classify(part));
    }
    return true;
}

bool IniFile::save(const Document& doc) {
    QString text;
    const QString eol = doc.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        text += doc.lines[i].text;
        if (i + 1 < doc.lines.size() || doc.finalNewline)
            text += eol;
    }
    QByteArray bytes;
    bool encoded = false;
    if (doc.exists && !doc.utf8) {
        QStringEncoder ansi(cp1252);
        if (ansi.isValid()) {
            bytes = ansi.encode(text);
            encoded = !ansi.hasError() && QStringDecoder(cp1252).decode(bytes) == text;
        }
    }
    if (!encoded)
        bytes = text.toUtf8();
    const int error = writeFileAtomically(m_path, bytes, 0644);
    if (error != 0) {
        m_error =
            QStringLiteral("%1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }
    return true;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    Document doc;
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
    for (size_t i = found.front().first; i < found.front().second; ++i) {
        if (doc.lines[i].kind == LineKind::Key)
            names.append(doc.lines[i].name);
    }
    return names;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    const QString trimmedSection = section.trimmed();
    const QString trimmedKey = key.trimmed();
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
        doc.lines[*i] = newLine;
    } else if (const auto found = doc.sections(trimmedSection); !found.empty()) {
        // After the section's last non-blank line, so blank separators stay between sections.
        size_t at = found.front().second;
        while (at > found.front().first && doc.lines[at - 1].text.trimmed().isEmpty())
            --at;
        doc.lines.insert(doc.lines.begin() + qsizetype(at), newLine);
    } else {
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
    doc.lines.erase(doc.lines.begin() + qsizetype(begin - 1), doc.lines.begin() + qsizetype(end));
    return save(doc);
}
