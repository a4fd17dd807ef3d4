/*
 * Keeps a list of entries, the latest first, and moves it to and from a scrambled text file.
 * Initialize sets the field positions and reads the file through Load and AddLine; Add changes the
 * list in memory only, until Save writes it. Entries and list share one map of field positions.
 * Access by key goes through find, which ignores letter case, whereas Search turns its pattern
 * into a regular expression that does not.
 */
#include "CUserData.h"

#include "AppError.h"
#include "StringToHex.h"
#include "clsEncryption.h"

#include "UserFileWriter.h"
#include <QFile>
#include <QRegularExpression>

namespace {

const QChar kSeparator(1);

// Jet's pattern characters as a regular expression.
QString patternToRegex(const QString& pattern) {
    QString out = QStringLiteral("^");
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'*') {
            out += QStringLiteral(".*");
        } else if (c == u'?') {
            out += u'.';
        } else if (c == u'#') {
            out += QStringLiteral("[0-9]");
        } else if (c == u'[') {
            const qsizetype end = pattern.indexOf(u']', i + 1);
            // An opening bracket without its partner gives an empty result, which Search answers
            // with null. A complete pattern is never empty, as it has at least the two anchors.
            if (end < 0)
                return {};
            QString set = pattern.mid(i + 1, end - i - 1);
            const bool negated = set.startsWith(u'!');
            if (negated)
                set.remove(0, 1);
            out += negated ? QStringLiteral("[^") : QStringLiteral("[");
            // The hyphen stays bare so that it still forms a range: [!A-C]* becomes ^[^A-C].*$.
            for (const QChar s : set)
                out += (s == u'-') ? QString(s) : QRegularExpression::escape(QString(s));
            out += u']';
            i = end;
        } else {
            out += QRegularExpression::escape(QString(c));
        }
    }
    return out + u'$';
}

} // namespace

void CUserData::Initialize(const QString& vstrFilename, const QStringList& avntIndex) {
    auto indexes = std::make_shared<UserDataIndexes>();
    // A repeated name keeps its first position but still uses up a number: the names A, a, B give
    // A position 1 and B position 3.
    for (qsizetype i = 0; i < avntIndex.size(); ++i)
        if (!indexes->contains(avntIndex[i].toUpper()))
            indexes->insert(avntIndex[i].toUpper(), int(i + 1));
    // A new map is made at each call, so entries handed out earlier keep the positions they were
    // made with.
    m_indexes = indexes;
    m_path = vstrFilename;
    m_items.clear();
    // Must be set before Load, since AddLine raises error 91 without it.
    m_initialized = true;
    Load();
}

void CUserData::Load() {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray raw : lines) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        QString line;
        for (char b : raw)
            line += clsEncryption::ansiChar(uchar(b));
        if (line.trimmed().isEmpty())
            continue;
        // 66 digits decode to 33 characters: the line's key and the 32 of the block. The length
        // alone decides, so plain text of exactly 66 characters is also tried as hex.
        if (line.size() == 66) {
            QString codes;
            if (!HexToString(line, codes))
                return; // not a line of ours: stop, as a read error would
            clsEncryption scrambler;
            scrambler.Key(int16_t(clsEncryption::ansiCode(codes.at(0))));
            line = scrambler.Decrypt(codes.mid(1));
        }
        // The block's padding; a plain line is cut the same way, so a character 0 in it can
        // never make an entry that reads back differently once saved.
        const qsizetype zero = line.indexOf(QChar(0));
        if (zero >= 0)
            line.truncate(zero);
        if (!AddLine(line.trimmed()))
            return;
    }
}

bool CUserData::AddLine(const QString& line) {
    if (!m_initialized)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
    const qsizetype separator = line.indexOf(kSeparator);
    // A line without a separator, or with nothing before it, has no key. It is skipped, and true
    // lets Load go on with the next line.
    if (separator <= 0)
        return true;
    const QString key = line.left(separator).trimmed();
    if (key.isEmpty())
        return true;
    if (find(key) >= 0)
        return false;
    auto item = std::make_shared<CUserDataItem>();
    item->Add(m_indexes, key, line.mid(separator + 1));
    m_items.append(item);
    return true;
}

qsizetype CUserData::find(const QString& key) const {
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i]->Key().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::shared_ptr<CUserDataItem> CUserData::Add(const QStringList& avntIndex) {
    if (!m_initialized)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
    if (avntIndex.isEmpty())
        throw AppError(9, QStringLiteral("Subscript out of range"));
    const QString key = avntIndex.first();
    std::shared_ptr<CUserDataItem> item;
    const qsizetype at = find(key);
    // A known entry is taken out and refilled rather than replaced, so a pointer to it handed out
    // earlier shows the new values. Its key also takes on the new spelling.
    if (at >= 0)
        item = m_items.takeAt(at);
    else
        item = std::make_shared<CUserDataItem>();
    item->Create(m_indexes, key, avntIndex);
    m_items.prepend(item);
    // Load sets no limit, so after a long file more than one entry may have to go here.
    while (m_items.size() > LineLimit)
        m_items.removeAt(LineLimit);
    return item;
}

std::shared_ptr<CUserDataItem> CUserData::Search(const QString& vstrKey) const {
    const QString regex = patternToRegex(vstrKey);
    if (regex.isEmpty())
        return nullptr;
    const QRegularExpression re(regex);
    if (!re.isValid())
        return nullptr;
    // The list runs from the latest entry to the oldest, so of several matches the most recently
    // used one wins.
    for (const auto& item : m_items)
        if (re.match(item->Key()).hasMatch())
            return item;
    return nullptr;
}

QString CUserData::Save() const {
    QByteArray lines;
    for (qsizetype i = 0; i < m_items.size() && i < LineLimit; ++i) {
        // The key is written twice, as the values of an entry made by Add begin with it too: AB
        // and X are stored as AB, AB, X with two separators, 7 characters in all. AddLine takes
        // the first as the key and the rest as values.
        const QString text = m_items[i]->Key() + kSeparator + m_items[i]->Fields();
        if (text.size() > BlockLength)
            continue;
        clsEncryption scrambler;
        scrambler.NewKey();
        // Filled up to the full block, so that each line has the one length Load recognises: 7
        // characters of text get 25 of padding.
        const QString block = text + QString(BlockLength - text.size(), QChar(0));
        // The line's key goes in front unscrambled, because Load needs it before it can decrypt
        // the rest.
        const QString line = StringToHex(QString(clsEncryption::ansiChar(scrambler.Key()))) +
                             StringToHex(scrambler.Encrypt(block));
        lines += line.toLatin1() + "\r\n";
    }
    // The logins a user keeps are nobody else's business.
    UserFileWriter file;
    if (!file.open(m_path, UserFileWriter::Access::Private))
        return file.failure() == UserFileWriter::Failure::NoFolder ? QString() : file.errorString();
    if (!file.write(lines) || !file.commit())
        return file.errorString();
    return QString();
}

std::shared_ptr<CUserDataItem> CUserData::Item(qint32 position) const {
    if (position < 1 || position > m_items.size())
        throw AppError(9, QStringLiteral("Subscript out of range"));
    return m_items.at(position - 1);
}

std::shared_ptr<CUserDataItem> CUserData::Item(const QString& key) const {
    const qsizetype at = find(key);
    if (at < 0)
        throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
    return m_items.at(at);
}
