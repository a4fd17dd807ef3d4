#include "HiveData.h"

#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>

RegistryValue RegistryValue::text(const QString& name, const QString& text) {
    QByteArray data = text.toUtf8();
    data.append('\0');
    return RegistryValue{name, RegistryType::String, data};
}

RegistryValue RegistryValue::dword(const QString& name, quint32 value) {
    QByteArray data(4, '\0');
    qToLittleEndian(value, data.data());
    return RegistryValue{name, RegistryType::DWord, data};
}

bool RegistryValue::toDword(quint32& value) const {
    if (type != RegistryType::DWord || data.size() != 4)
        return false;
    value = qFromLittleEndian<quint32>(data.constData());
    return true;
}

static bool hasControlCharacter(const QString& s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x20; });
}

bool HiveData::normalizePath(const QString& path, QString& normalized) {
    const QStringList parts = path.split(u'\\', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part.size() > 255 || hasControlCharacter(part))
            return false;
    }
    normalized = parts.join(u'\\');
    return true;
}

QString HiveData::joinPath(const QString& parent, const QString& child) {
    if (parent.isEmpty())
        return child;
    if (child.isEmpty())
        return parent;
    return parent + u'\\' + child;
}

HiveData::HiveData() : m_keys(1) {}

int HiveData::find(const QString& path) const {
    int at = 0;
    if (path.isEmpty())
        return at;
    qsizetype from = 0;
    while (at >= 0) {
        qsizetype cut = path.indexOf(u'\\', from);
        if (cut < 0)
            cut = path.size();
        const auto& children = m_keys[size_t(at)].children;
        const auto it = children.find(fold(path.mid(from, cut - from)));
        at = it == children.end() ? -1 : it->second;
        if (cut >= path.size())
            break;
        from = cut + 1;
    }
    return at;
}

const HiveData::Key* HiveData::key(const QString& path) const {
    const int at = find(path);
    return at < 0 ? nullptr : &m_keys[size_t(at)];
}

QString HiveData::keyPath(const Key& key) const {
    QStringList parts;
    for (const Key* k = &key; k->parent >= 0; k = &m_keys[size_t(k->parent)])
        parts.prepend(k->name);
    return parts.join(u'\\');
}

int HiveData::createChild(int parent, const QString& name) {
    const int index = int(m_keys.size());
    m_keys.push_back(Key{name, {}, parent, {}});
    m_keys[size_t(parent)].children.emplace(fold(name), index);
    return index;
}

bool HiveData::createKey(const QString& path) {
    if (path.isEmpty())
        return false;
    // Existing parents keep their spelling; missing ones take the spelling of path.
    int at = 0;
    bool created = false;
    qsizetype from = 0;
    for (;;) {
        qsizetype cut = path.indexOf(u'\\', from);
        if (cut < 0)
            cut = path.size();
        const QString name = path.mid(from, cut - from);
        const auto& children = m_keys[size_t(at)].children;
        const auto it = children.find(fold(name));
        if (it != children.end()) {
            at = it->second;
        } else {
            at = createChild(at, name);
            created = true;
        }
        if (cut >= path.size())
            break;
        from = cut + 1;
    }
    return created;
}

QStringList HiveData::subKeyNames(const QString& path) const {
    QStringList names;
    const int at = find(path);
    if (at < 0)
        return names;
    // The children are ordered by their folded names: the case-insensitive order.
    for (const auto& child : m_keys[size_t(at)].children)
        names.append(m_keys[size_t(child.second)].name);
    return names;
}

bool HiveData::hasSubKeys(const QString& path) const {
    const int at = find(path);
    return at >= 0 && !m_keys[size_t(at)].children.empty();
}

bool HiveData::removeKey(const QString& path) {
    const int at = find(path);
    if (at <= 0)
        return false;
    Key& k = m_keys[size_t(at)];
    m_keys[size_t(k.parent)].children.erase(fold(k.name));
    k = Key{};
    return true;
}

std::vector<std::pair<int, int>> HiveData::preorder(int top) const {
    // An explicit stack: a hive may nest far deeper than the call stack goes.
    std::vector<std::pair<int, int>> order;
    std::vector<std::pair<int, int>> stack{{top, 0}};
    while (!stack.empty()) {
        const auto [at, depth] = stack.back();
        stack.pop_back();
        order.emplace_back(at, depth);
        const auto& children = m_keys[size_t(at)].children;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back(it->second, depth + 1);
    }
    return order;
}

static qsizetype findValue(const QList<RegistryValue>& values, const QString& name) {
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (values[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const RegistryValue* HiveData::value(const QString& path, const QString& name) const {
    const Key* k = key(path);
    if (!k)
        return nullptr;
    const qsizetype i = findValue(k->values, name);
    return i < 0 ? nullptr : &k->values[i];
}

bool HiveData::setValue(const QString& path, const RegistryValue& value) {
    const int at = find(path);
    if (at < 0)
        return false;
    setValueAt(at, value);
    return true;
}

void HiveData::setValueAt(int at, const RegistryValue& value) {
    Key* k = &m_keys[size_t(at)];
    const qsizetype i = findValue(k->values, value.name);
    if (i < 0) {
        k->values.append(value);
    } else {
        k->values[i].type = value.type;
        k->values[i].data = value.data;
    }
}

bool HiveData::removeValue(const QString& path, const QString& name) {
    const int at = find(path);
    if (at < 0)
        return false;
    Key* k = &m_keys[size_t(at)];
    const qsizetype i = findValue(k->values, name);
    if (i < 0)
        return false;
    k->values.removeAt(i);
    return true;
}

QList<const HiveData::Key*> HiveData::keys() const {
    QList<const Key*> list;
    for (const auto& entry : preorder(0))
        list.append(&m_keys[size_t(entry.first)]);
    return list;
}

bool operator==(const HiveData& a, const HiveData& b) {
    const auto left = a.preorder(0);
    const auto right = b.preorder(0);
    if (left.size() != right.size())
        return false;
    for (size_t i = 0; i < left.size(); ++i) {
        const HiveData::Key& x = a.m_keys[size_t(left[i].first)];
        const HiveData::Key& y = b.m_keys[size_t(right[i].first)];
        if (left[i].second != right[i].second || x.name != y.name || x.values != y.values)
            return false;
    }
    return true;
}

// ---- text form ----

static QString quoted(const QString& s) {
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

// The text of a REG_SZ value when its bytes are plain UTF-8 text with one terminating zero.
static bool plainText(const QByteArray& data, QString& text) {
    if (data.isEmpty() || data.back() != '\0')
        return false;
    const QByteArray body = data.chopped(1);
    if (body.contains('\0'))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(body);
    return !decoder.hasError() && text.toUtf8() == body;
}

QByteArray HiveData::toText(const QString& subtree) const {
    QString out = QStringLiteral("; Quillora settings hive\n");
    const int top = find(subtree);
    if (top < 0)
        return out.toUtf8();
    // The path of the key being written, grown and cut back as the walk goes down and up.
    QString path = keyPath(m_keys[size_t(top)]);
    std::vector<qsizetype> ends{path.size()};
    for (const auto& [at, depth] : preorder(top)) {
        const Key& k = m_keys[size_t(at)];
        if (depth > 0) {
            path.truncate(ends[size_t(depth - 1)]);
            if (!path.isEmpty())
                path += u'\\';
            path += k.name;
            ends.resize(size_t(depth) + 1);
            ends[size_t(depth)] = path.size();
        }
        if (at == 0 && k.values.isEmpty())
            continue;
        out += QStringLiteral("\n[") + path + QStringLiteral("]\n");
        for (const RegistryValue& v : k.values) {
            out += v.name.isEmpty() ? QStringLiteral("@") : quoted(v.name);
            out += u'=';
            QString text;
            quint32 number = 0;
            if (v.type == RegistryType::String && plainText(v.data, text)) {
                out += quoted(text);
            } else if (v.toDword(number)) {
                out += QStringLiteral("dword:%1").arg(number, 8, 16, QLatin1Char('0'));
            } else {
                out += v.type == RegistryType::Binary
                           ? QStringLiteral("hex:")
                           : QStringLiteral("hex(%1):").arg(v.type, 0, 16);
                QStringList bytes;
                for (char b : v.data)
                    bytes.append(QStringLiteral("%1").arg(quint8(b), 2, 16, QLatin1Char('0')));
                out += bytes.join(u',');
            }
            out += u'\n';
        }
    }
    return out.toUtf8();
}

namespace {

// Reads a quoted text starting at line[pos] == '"'; pos ends after the closing quote.
bool readQuoted(const QString& line, qsizetype& pos, QString& text) {
    text.clear();
    ++pos;
    while (pos < line.size()) {
        const QChar c = line[pos++];
        if (c == u'"')
            return true;
        if (c != u'\\') {
            text += c;
            continue;
        }
        if (pos >= line.size())
            return false;
        const QChar e = line[pos++];
        switch (e.unicode()) {
        case '\\':
            text += u'\\';
            break;
        case '"':
            text += u'"';
            break;
        case 'n':
            text += u'\n';
            break;
        case 'r':
            text += u'\r';
            break;
        case 't':
            text += u'\t';
            break;
        case 'x': {
            bool ok = false;
            const uint code = line.mid(pos, 2).toUInt(&ok, 16);
            if (!ok || pos + 2 > line.size())
                return false;
            text += QChar(code);
            pos += 2;
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

bool readHexBytes(const QString& list, QByteArray& bytes) {
    const QString trimmed = list.trimmed();
    if (trimmed.isEmpty())
        return true;
    for (const QString& part : trimmed.split(u',')) {
        bool ok = false;
        const QString digits = part.trimmed();
        const uint b = digits.toUInt(&ok, 16);
        if (!ok || digits.size() > 2 || b > 0xFF)
            return false;
        bytes.append(char(b));
    }
    return true;
}

bool readData(const QString& text, RegistryValue& value) {
    if (text.startsWith(u'"')) {
        qsizetype pos = 0;
        QString s;
        if (!readQuoted(text, pos, s) || !text.mid(pos).trimmed().isEmpty())
            return false;
        value = RegistryValue::text(value.name, s);
        return true;
    }
    if (text.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString digits = text.mid(6).trimmed();
        bool ok = false;
        const quint32 n = digits.toUInt(&ok, 16);
        if (!ok || digits.isEmpty() || digits.size() > 8)
            return false;
        value = RegistryValue::dword(value.name, n);
        return true;
    }
    if (!text.startsWith(QLatin1String("hex"), Qt::CaseInsensitive))
        return false;
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return false;
    const QString kind = text.mid(3, colon - 3);
    quint32 type = RegistryType::Binary;
    if (!kind.isEmpty()) {
        if (!kind.startsWith(u'(') || !kind.endsWith(u')'))
            return false;
        bool ok = false;
        type = kind.mid(1, kind.size() - 2).toUInt(&ok, 16);
        if (!ok)
            return false;
    }
    QByteArray bytes;
    if (!readHexBytes(text.mid(colon + 1), bytes))
        return false;
    value.type = type;
    value.data = bytes;
    return true;
}

} // namespace

bool HiveData::parse(const QByteArray& text, HiveData& data, QString* error) {
    data = HiveData();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString all = decoder.decode(text);
    if (all.startsWith(QChar(0xFEFF)))
        all.remove(0, 1);
    const QStringList lines = all.split(u'\n');
    int current = 0;
    bool inKey = false;
    auto fail = [&](qsizetype lineNo, const QString& why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(lineNo + 1).arg(why);
        return false;
    };
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A long hex list may continue on the next lines after a trailing backslash.
        const qsizetype first = n;
        // Decided once: asking the growing line again for each continuation is quadratic.
        const bool hexLine = line.endsWith(u'\\') && !line.trimmed().startsWith(u'[') &&
                             line.contains(QLatin1String("=hex"), Qt::CaseInsensitive);
        while (hexLine && line.endsWith(u'\\') && n + 1 < lines.size()) {
            line.chop(1);
            QString next = lines[++n];
            if (next.endsWith(u'\r'))
                next.chop(1);
            line += next.trimmed();
        }
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u';'))
            continue;
        if (t.startsWith(u'[')) {
            const qsizetype close = t.lastIndexOf(u']');
            QString path;
            if (close < 0 || !t.mid(close + 1).trimmed().isEmpty() ||
                !normalizePath(t.mid(1, close - 1), path))
                return fail(first, QStringLiteral("malformed key line"));
            data.createKey(path);
            current = data.find(path);
            inKey = true;
            continue;
        }
        if (!inKey)
            return fail(first, QStringLiteral("value outside a key"));
        RegistryValue value;
        qsizetype pos = 0;
        if (t.startsWith(u'@')) {
            pos = 1;
        } else if (t.startsWith(u'"')) {
            if (!readQuoted(t, pos, value.name))
                return fail(first, QStringLiteral("malformed value name"));
        } else {
            return fail(first, QStringLiteral("unrecognised line"));
        }
        while (pos < t.size() && t[pos].isSpace())
            ++pos;
        if (pos >= t.size() || t[pos] != u'=')
            return fail(first, QStringLiteral("missing '='"));
        ++pos;
        if (!readData(t.mid(pos).trimmed(), value))
            return fail(first, QStringLiteral("malformed value data"));
        data.setValueAt(current, value);
    }
    if (decoder.hasError())
        return fail(0, QStringLiteral("the file is not UTF-8 text"));
    return true;
}
