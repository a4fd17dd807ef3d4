#include "CreditData.h"

#include "MQLFile.h"
#include "PageReadings.h"
#include "UserFileWriter.h"
#include "V11File.h"

namespace CreditData {

namespace {

// The plug-ins' common texts (the same numbers in every table of a connector that downloads).
constexpr int16_t kNoCreditFile = 20231;
constexpr int16_t kNoWholeCreditFile = 20241;
constexpr int16_t kPageCut = 20251;

} // namespace

QString Refusal(const QByteArray& bytes, const std::function<QString(int16_t)>& text) {
    V11File file;
    if (file.Read(bytes))
        return QString();
    if (file.Fault().kind != V11Fault::NotV11)
        return text(kNoWholeCreditFile)
            .replace(QStringLiteral("%1"), QString::number(file.Fault().record));
    // Not a credit file at all: what came is the bank's page, whose words are shown.
    const QString page = PageReadings::Text(bytes).trimmed();
    return page.isEmpty() ? text(kNoCreditFile)
                          : text(kNoCreditFile) + QStringLiteral("\r\n\r\n") +
                                PageReadings::Excerpt(page, text(kPageCut));
}

QString Save(const QString& target, const QByteArray& bytes,
             const std::function<QString(int16_t)>& text) {
    if (QString why = Refusal(bytes, text); !why.isEmpty())
        return why;
    if (QString why = MQLFile::TargetRefusal(target); !why.isEmpty())
        return why;
    // Written beside the target and renamed when whole: an earlier file survives a download
    // that cannot be saved.
    UserFileWriter file;
    if (!file.open(MQLFile::MapDrivePath(target)) || !file.write(bytes) || !file.commit())
        return MQLFile::WriteFailureText(file);
    return QString();
}

} // namespace CreditData
