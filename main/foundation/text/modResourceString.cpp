#include "modResourceString.h"

#include "AppError.h"
#include "PlatformText.h"
#include "StringTableData.h"
#include "SystemErrorText.h"

#include <QFile>
#include <algorithm>
#include <cerrno>

namespace modResourceString {

namespace {

constexpr QChar kContinuation(31);
constexpr long kErrOverflow = 6;
constexpr long kErrResourceNotFound = 326;

const StringTableData* g_table = nullptr;
int16_t g_language = LanguageGerman;
int g_languageIndex = 0; // 0 German, 1 French, 2 Italian, 3 English

const StringTableData& table() {
    return g_table ? *g_table : qlLinkedStringTable;
}

// The entry number of German number vintNumber in the current language, checked against
// the 16-bit range the table is addressed with.
int entryNumber(int number) {
    const int sum = number + GetOffset();
    if (sum > 32767)
        throw AppError(kErrOverflow, QStringLiteral("Overflow"));
    return sum;
}

const char* findEntry(int entry) {
    if (entry < 0)
        return nullptr;
    const StringTableData& t = table();
    const StringTableEntry* end = t.entries + t.count;
    const StringTableEntry* it = std::lower_bound(
        t.entries, end, entry, [](const StringTableEntry& e, int n) { return e.id < n; });
    return (it != end && it->id == entry && it->utf8) ? it->utf8 : nullptr;
}

// The texts of the causes a user meets with files, disks and sticks.
constexpr std::pair<int, int16_t> kSystemErrorTexts[] = {
    {ENOSPC, 20070},       {EDQUOT, 20071},       {EACCES, 20072},  {EPERM, 20073},
    {EROFS, 20074},        {ENOENT, 20075},       {ENOTDIR, 20076}, {EISDIR, 20077},
    {EEXIST, 20078},       {ENAMETOOLONG, 20079}, {EIO, 20080},     {ENOTCONN, 20081},
    {ECONNABORTED, 20082}, {ENODEV, 20083},       {ENXIO, 20084},   {ELOOP, 20085},
    {EBUSY, 20086},        {ETXTBSY, 20087},      {EFBIG, 20088},   {ESTALE, 20089},
};

// Every message composed from a system error says its cause in the user's language, in the
// platform's texts too, from the moment this table is linked into a program.
[[maybe_unused]] const bool g_systemErrorWordsGiven =
    (setSystemErrorWords(&SystemErrorCause), true);

// The platform's own words (the file writer's, the engine's) by the table's number.
QString tableText(int number) {
    return number > 0 && number <= 32767 ? GetResText(int16_t(number)) : QString();
}
[[maybe_unused]] const bool g_platformTextGiven = (setPlatformTextSource(&tableText), true);

} // namespace

QString SystemErrorCause(int vintError) {
    for (const auto& [error, number] : kSystemErrorTexts)
        if (error == vintError)
            return GetResText(number);
    return QString();
}

const StringTableData* setStringTable(const StringTableData* newTable) {
    const StringTableData* previous = g_table;
    g_table = newTable;
    return previous;
}

void SetLanguage(int16_t vintLanguage) {
    switch (vintLanguage) {
    case LanguageFrench:
        g_languageIndex = 1;
        break;
    case LanguageItalian:
        g_languageIndex = 2;
        break;
    case LanguageEnglish:
        g_languageIndex = 3;
        break;
    default:
        vintLanguage = LanguageGerman;
        g_languageIndex = 0;
        break;
    }
    g_language = vintLanguage;
}

int16_t GetLanguage() {
    return g_language;
}

QString LanguageLetter(int16_t vintLanguage) {
    switch (vintLanguage) {
    case LanguageFrench:
        return QStringLiteral("F");
    case LanguageItalian:
        return QStringLiteral("I");
    case LanguageEnglish:
        return QStringLiteral("E");
    default:
        return QStringLiteral("D");
    }
}

int16_t GetOffset() {
    return int16_t(g_languageIndex * table().blockSize);
}

QString WithColon(const QString& vstrText) {
    return vstrText + (g_language == LanguageFrench ? QStringLiteral(" :") : QStringLiteral(":"));
}

QString GetResText(int16_t vintNumber) {
    QString result;
    int number = vintNumber;
    for (;;) {
        const char* utf8 = findEntry(entryNumber(number));
        const QString piece = utf8 ? QString::fromUtf8(utf8) : QString();
        if (!piece.endsWith(kContinuation)) {
            result += piece;
            return result;
        }
        result += QStringView(piece).chopped(1);
        ++number;
    }
}

QString GetResTextArgs(int16_t vintNumber, const QList<std::pair<QString, Variant>>& pairs) {
    QString text = GetResText(vintNumber);
    for (const auto& [placeholder, value] : pairs) {
        if (placeholder.isEmpty())
            continue; // nothing to find; replacing "" would insert the value everywhere
        // Null and Empty convert to the empty text, never to an earlier pair's value.
        text.replace(placeholder, value.toString(), Qt::CaseSensitive);
    }
    return text;
}

QIcon GetResPicture(int16_t vintNumber) {
    const QString localized =
        QStringLiteral(":/pictures/%1+%2").arg(int(vintNumber)).arg(int(GetOffset()));
    if (QFile::exists(localized))
        return QIcon(localized);
    const QString plain = QStringLiteral(":/pictures/%1").arg(int(vintNumber));
    if (QFile::exists(plain))
        return QIcon(plain);
    throw AppError(kErrResourceNotFound,
                   QStringLiteral("Resource with identifier '%1' not found").arg(vintNumber));
}

} // namespace modResourceString
