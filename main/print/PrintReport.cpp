#include "PrintReport.h"

#include "CheckedPrintDialog.h"
#include "JetError.h"
#include "MDateFunctions.h"
#include "MLocale.h"
#include "MLog.h"
#include "MQLFile.h"
#include "MQLGlobal.h"
#include "PrintDatabase.h"
#include "ReportData.h"
#include "ReportDefinition.h"
#include "ReportOutput.h"
#include "SqliteStatement.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

using namespace modResourceString;

namespace PrintReport {

void AddCommonFormulas(ReportFormulas& formulas) {
    const bool clients = modGlobal::ClientCount() > 1;
    formulas.Append(QStringLiteral("ProgName"), QStringLiteral("QUILLORA"));
    formulas.Append(QStringLiteral("Page"), GetResText(1394));
    formulas.Append(QStringLiteral("Date"), GetResText(1390));
    formulas.Append(QStringLiteral("ClientDescription"), clients ? GetResText(1389) : QString());
    formulas.Append(QStringLiteral("ClientName"),
                    clients ? modGlobal::CurrentClientName() : QString());
}

Destination DestinationFromSettings() {
    const auto toWindow = modRegistryApp::GetReportsToWindow();
    return toWindow && *toWindow == 1 ? Destination::Preview : Destination::Printer;
}

bool LoadLayout(const QString& report, ReportDefinition& out, QString* error) {
    const QString table = PrintDatabase::tableOf(report);
    if (table.isEmpty()) {
        if (error)
            *error = QStringLiteral("There is no report \"%1\".").arg(report);
        return false;
    }
    return ReportDefinition::load(QStringLiteral(":/reports/%1.json").arg(table), out, error);
}

bool ReadRows(sqlite3* db, const QString& report, ReportData& out, QString* error) {
    const QString table = PrintDatabase::tableOf(report);
    try {
        if (table.isEmpty())
            JetFailure::raise(3078, {report});
        SqliteStatement st(db,
                           QStringLiteral("SELECT * FROM print.\"%1\" ORDER BY rowid").arg(table));
        const int n = sqlite3_column_count(st.get());
        QStringList columns;
        for (int i = 0; i < n; ++i)
            columns.append(QString::fromUtf8(sqlite3_column_name(st.get(), i)));
        out.setColumns(columns);
        while (st.step()) {
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st.get(), i)) {
                case SQLITE_INTEGER:
                    row.append(qlonglong(sqlite3_column_int64(st.get(), i)));
                    break;
                case SQLITE_FLOAT:
                    row.append(sqlite3_column_double(st.get(), i));
                    break;
                case SQLITE_TEXT:
                    row.append(QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(st.get(), i)),
                        sqlite3_column_bytes(st.get(), i)));
                    break;
                default:
                    row.append(QVariant());
                }
            }
            out.addRow(std::move(row));
        }
    } catch (const JetError& e) {
        if (error)
            *error = e.Description;
        return false;
    }
    return true;
}

ReportOptions Options() {
    // Reports show amounts and dates as the lists and slips do.
    ReportOptions options;
    options.decimal = modCheck::DecimalSeparatorChar();
    const QString group = MLocale::GetLocaleString(MLocale::LOCALE_STHOUSAND);
    options.group = group.isEmpty() ? QChar() : group.at(0);
    options.dateFormat = MDateFunctions::DisplayDateFormat();
    options.yes = QStringLiteral("x");
    options.spaceBeforeColon =
        modResourceString::GetLanguage() == modResourceString::LanguageFrench;
    options.account = [](const QString& number) { return modCheck::FormatIBAN(number); };
    return options;
}

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The name a temporary of the PDF writer has beside its target while it is put in place.
QString temporaryPrefix(const QString& target) {
    return target + QStringLiteral(".tmp.pdf.");
}

// Whether a living writer holds the file (its lock cannot be taken).
bool heldByWriter(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// What a writer of this target left when it was killed between naming its temporary and
// putting it in place: plain files of the temporary's name that no living writer holds.
void removeLeftovers(const QString& target) {
    const QFileInfo info(target);
    const QString prefix = QFileInfo(temporaryPrefix(target)).fileName();
    static const QRegularExpression tail(QStringLiteral("^[0-9a-z]{1,7}$"));
    for (const QFileInfo& entry :
         info.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = entry.fileName();
        if (!name.startsWith(prefix) || !tail.match(name.mid(prefix.size())).hasMatch() ||
            entry.isSymLink() || !entry.isFile() || heldByWriter(entry.filePath()))
            continue;
        QFile::remove(entry.filePath());
    }
}

// The writer's temporary: a file without a name in the target's folder, where the file system
// has them, so that nothing of a write cut short stays behind; else a new file named as
// temporaryPrefix says (rstrTemporary). Held by a lock while the writer lives. -1 with errno.
int createTemporary(const QString& target, QString& rstrTemporary) {
    rstrTemporary.clear();
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        for (int attempt = 0; attempt < 16; ++attempt) {
            rstrTemporary = temporaryPrefix(target) +
                            QString::number(QRandomGenerator::global()->generate(), 36);
            fd = MQLFile::CreateNewFile(rstrTemporary);
            if (fd >= 0 || errno != EEXIST)
                break;
        }
    }
    if (fd >= 0)
        ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

// Gives a temporary without a name one beside the target (it keeps its lock). False with
// errno.
bool nameTemporary(int fd, const QString& target, QString& rstrTemporary) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 16; ++attempt) {
        rstrTemporary =
            temporaryPrefix(target) + QString::number(QRandomGenerator::global()->generate(), 36);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD,
                     QFile::encodeName(rstrTemporary).constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    rstrTemporary.clear();
    return false;
}

int writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        data += n;
        left -= n;
    }
    return 0;
}

void syncFolderOf(const QString& path) {
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

ReportResult WritePdf(ReportRenderer& renderer, const QString& path, const QString& title) {
    ReportResult result;
    const QString target = MQLFile::MapDrivePath(path);
    if (const QString why = MQLFile::TargetRefusal(target); !why.isEmpty()) {
        result.error = why;
        return result;
    }
    const auto failed = [&](int error, const QString& name) {
        result.ok = false;
        result.file = target;
        result.fileError = error;
        result.error = QStringLiteral("%1: %2").arg(name, systemError(error));
        return result;
    };
    removeLeftovers(target);
    // The whole file is made before anything is written: a failed write is told by its error.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    result = ReportOutput::toPdf(renderer, pdf, title);
    pdf.close();
    if (!result.ok)
        return result;
    QString temporary;
    const int fd = createTemporary(target, temporary);
    if (fd < 0)
        return failed(errno, temporary.isEmpty() ? target : temporary);
    int error = writeAll(fd, pdf.data());
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // A private file stays private: the new one gets the permissions of the one it replaces.
    if (error == 0)
        error = MQLFile::KeepTargetMode(fd, target);
    QString why;
    if (error == 0) {
        // Renamed over the target only when whole; the name is asked again, as something else
        // may have been put there while the report was written.
        why = MQLFile::TargetRefusal(target);
        if (why.isEmpty() && temporary.isEmpty() && !nameTemporary(fd, target, temporary))
            error = errno;
        else if (why.isEmpty() && ::rename(QFile::encodeName(temporary).constData(),
                                           QFile::encodeName(target).constData()) != 0)
            error = errno;
    }
    if ((error != 0 || !why.isEmpty()) && !temporary.isEmpty())
        QFile::remove(temporary);
    ::close(fd); // the lock goes last, once the temporary is in place or gone
    if (!why.isEmpty()) {
        result.ok = false;
        result.error = why;
        return result;
    }
    if (error != 0)
        return failed(error, target);
    syncFolderOf(target);
    return result;
}

void ShowFailure(const ReportResult& result) {
    MLog::WriteLog(QStringLiteral("Printer Error: ") + result.error);
    if (result.fileError == 0) {
        MQLGlobal::ShowMessage(GetResText(1750), GetResText(1749), MQLGlobal::vbExclamation,
                               MQLGlobal::vbOKOnly);
        return;
    }
    const bool full = result.fileError == ENOSPC || result.fileError == EDQUOT;
    MQLGlobal::ShowMessage(
        GetResText(1070),
        GetResTextArgs(full ? 22107 : 22106,
                       {{QStringLiteral("%1"), Variant(result.file)},
                        {QStringLiteral("%2"), Variant(systemError(result.fileError))}}),
        MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
}

ReportResult Preview(ReportRenderer& renderer, const QString& caption, const QString& title,
                     QWidget* parent) {
    std::optional<ReportResult> printed;
    const auto print = [&](QPrinter& printer, QWidget* window) {
        CheckedPrintDialog dialog(&printer, window);
        if (!dialog.Choose())
            return false;
        printed = dialog.File().isEmpty() ? ReportOutput::toPrinter(renderer, printer)
                                          : WritePdf(renderer, dialog.File(), title);
        return true;
    };
    const ReportResult shown = ReportOutput::preview(renderer, caption, parent, print);
    return printed ? *printed : shown;
}

ReportResult Run(sqlite3* db, const QString& report, const ReportFormulas& formulas,
                 Destination destination, const QString& pdfPath, QPrinter* printer,
                 QWidget* parent) {
    ReportResult result;
    // The PDF file is a user's target: refused (and said why) before anything is rendered.
    if (destination == Destination::Pdf && MQLFile::RefuseTarget(pdfPath, GetResText(1750))) {
        result.error = MQLFile::TargetRefusal(pdfPath);
        return result;
    }
    ReportDefinition layout;
    ReportData data;
    QString error;
    if (!LoadLayout(report, layout, &error) || !ReadRows(db, report, data, &error)) {
        result.error = error;
    } else {
        ReportRenderer renderer(layout, data, formulas.toHash(), Options());
        const QString title = formulas.Value(QStringLiteral("Title")).isEmpty()
                                  ? QCoreApplication::applicationName()
                                  : formulas.Value(QStringLiteral("Title"));
        switch (destination) {
        case Destination::Pdf:
            result = WritePdf(renderer, pdfPath, title);
            break;
        case Destination::Printer:
            if (printer)
                result = ReportOutput::toPrinter(renderer, *printer);
            else
                result.error = QStringLiteral("no printer chosen");
            break;
        case Destination::Preview: {
            const QString caption = QCoreApplication::applicationName().isEmpty()
                                        ? QStringLiteral("Quillora")
                                        : QCoreApplication::applicationName();
            result = Preview(renderer, caption, title, parent);
            break;
        }
        }
    }
    if (!result.ok) {
        ShowFailure(result);
        return result;
    }
    MLog::WriteLog(QStringLiteral("Printed ") + QString::number(result.recordsPrinted) +
                   QStringLiteral(" record"));
    return result;
}

} // namespace PrintReport
