#include "clsReadData.h"

#include "AppError.h"
#include "SzddExpander.h"

#include <QFile>

namespace {

// Windows-1252 at 0x80 to 0x9F; the other bytes are Latin-1.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QChar ansiChar(unsigned char b) {
    return b >= 0x80 && b <= 0x9F ? QChar(Cp1252High[b - 0x80]) : QChar(char16_t(b));
}

} // namespace

clsReadData::~clsReadData() {
    close();
}

void clsReadData::close() {
    m_open = false;
    m_data.clear();
    m_position = 0;
}

void clsReadData::Initialize(const QString& vstrFilename, const QStringList& avntIndex) {
    close();
    m_index.clear();
    m_lastError.clear();
    m_atEnd = false;
    for (int k = 0; k < avntIndex.size(); ++k)
        if (!m_index.contains(avntIndex[k].toCaseFolded()))
            m_index.insert(avntIndex[k].toCaseFolded(), k + 1);

    QFile file(vstrFilename);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("The file \"%1\" cannot be read: %2")
                          .arg(vstrFilename, file.errorString());
        m_atEnd = true; // so that a caller looping until the end stops
        return;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_lastError = QStringLiteral("The file \"%1\" cannot be read: %2")
                          .arg(vstrFilename, file.errorString());
        m_atEnd = true;
        return;
    }
    if (SzddExpander::IsCompressed(data)) {
        QByteArray expanded;
        QString why;
        if (!SzddExpander::Expand(data, &expanded, &why)) {
            m_lastError =
                QStringLiteral("The file \"%1\" cannot be read: %2").arg(vstrFilename, why);
            m_atEnd = true;
            return;
        }
        data = expanded;
    }
    m_data = data;
    m_open = true;
    MoveNext();
}

QString clsReadData::ReadLine() {
    QString line;
    if (m_position >= m_data.size()) {
        m_atEnd = true;
        return line;
    }
    while (m_position < m_data.size()) {
        const auto b = static_cast<unsigned char>(m_data[m_position++]);
        if (b == '\n')
            break;
        line += ansiChar(b);
    }
    // A last line without its line feed is still a line; the read after it finds the end.
    return line;
}

void clsReadData::MoveNext() {
    if (!m_open) {
        m_atEnd = true;
        return;
    }
    const QString line = ReadLine();
    if (m_atEnd)
        return; // the fields of the last line stay readable
    // An empty line keeps the previous words (the splitter refuses an empty text).
    try {
        m_words.Initialize(line, QStringLiteral("\t"));
    } catch (const AppError&) {
        // a line past what the splitter holds: its fields stay those of the line before
        m_lastError = QStringLiteral("A line of the file is too long.");
    }
}

QString clsReadData::Value(const QString& vstrIndex) const {
    const auto it = m_index.constFind(vstrIndex.toCaseFolded());
    if (it == m_index.constEnd())
        return {};
    return m_words.GetWord(int16_t(it.value()));
}

void clsReadData::Reset() {
    if (!m_open)
        return;
    m_atEnd = false;
    m_position = 0;
    MoveNext();
}
