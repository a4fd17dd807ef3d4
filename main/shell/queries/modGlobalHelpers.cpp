/*
 * Gives the windows small services that mostly stand alone: error boxes, text-box handling, report
 * formulas and destination, placeholder contracts and postal URLs. Two groups work together.
 * GetPostContractId searches the current client's contracts and falls back to CreatePostContract,
 * so asking for an id may write a row. RefreshMainUI works through two hooks kept in file-level
 * variables and does nothing until setRefreshMainUIHooks has supplied a window lookup.
 */
#include "modGlobalHelpers.h"

#include "AppError.h"
#include "HomeFolder.h"
#include "IniFile.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "Variant.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QTextOption>

#include <cmath>
#include <exception>
#include <optional>

namespace modGlobal {

namespace {

// Both hooks are set together by setRefreshMainUIHooks. An empty lookup turns RefreshMainUI off;
// an empty rights hook only skips the rights step.
WorkWindowLookup g_workWindows;
ApplyUserRightsHook g_applyUserRights;

// Part of the contract number and also the value of CON_Institute. GetPostContractId puts it into
// the CON_Institute condition without QuoteSql, so it must not contain an apostrophe.
const char* const kPostInstitute = "CALVENSTROM";
// The profile functions return at most 4,095 characters; a value that fills the buffer was
// cut and counts as no value.
constexpr int kUrlBufferChars = 4096;

// The engine's number of a full disk, and the words that name the file on it or say it alone.
constexpr int32_t kDatabaseDiskFull = 3026;
constexpr int16_t kCannotWriteDiskFull = 20004;
constexpr int16_t kDiskFullWords = 21023;

// The language number is the prefix: setting 9 gives section "9URL". Reading and writing both use
// this name, so a value written under one language is not found under another.
QString urlPostSection() {
    return QString::number(modRegistryApp::GetLanguageSetting(7)) + QStringLiteral("URL");
}

void logRefreshError(long number, const QString& description) {
    MLog::WriteLog(QStringLiteral("Error in RefreshMainUI ") + QString::number(number) + u' ' +
                   description);
}

// Runs one step and turns its exception into a log line, so the caller goes on with the next step.
// AppError and JetError keep their own number; other standard exceptions are logged under 5. An
// exception of some other type still passes through.
template <typename F> void loggedStep(F&& step) {
    try {
        step();
    } catch (const AppError& e) {
        logRefreshError(e.Number, e.Description);
    } catch (const JetError& e) {
        logRefreshError(e.Number, e.Description);
    } catch (const std::exception& e) {
        logRefreshError(5, QString::fromLocal8Bit(e.what()));
    }
}

} // namespace

int ShowError(int32_t vlngNumber, const QString& vstrPrompt, int16_t vintButtons) {
    QString prompt = vstrPrompt;
    // The engine's number alone does not tell the user that the database's disk is full, nor
    // which disk that is.
    if (vlngNumber == kDatabaseDiskFull) {
        // With no database object, or one without a name, the general disk-full words replace the
        // sentence that names the file.
        const clsDatabase* db = Database();
        prompt += u'\n' + (db && !db->DatabaseName().isEmpty()
                               ? modResourceString::GetResTextArgs(
                                     kCannotWriteDiskFull,
                                     {{QStringLiteral("%1"), Variant(db->DatabaseName())}})
                               : modResourceString::GetResText(kDiskFullWords));
    }
    return MQLGlobal::ShowMessage(ErrorTitle(vlngNumber), prompt, MQLGlobal::vbExclamation,
                                  vintButtons);
}

QString ErrorTitle(int32_t vlngNumber) {
    return modResourceString::WithColon(modResourceString::GetResText(1070)) + u' ' +
           QString::number(vlngNumber);
}

void SelectAllText(QWidget* txtBox) {
    // qobject_cast gives null for a widget of another class and for a null pointer, so such a
    // txtBox falls through with nothing selected.
    if (auto* line = qobject_cast<QLineEdit*>(txtBox)) {
        if (!line->text().isEmpty())
            line->selectAll();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(txtBox)) {
        if (!plain->toPlainText().isEmpty())
            plain->selectAll();
    } else if (auto* rich = qobject_cast<QTextEdit*>(txtBox)) {
        if (!rich->toPlainText().isEmpty())
            rich->selectAll();
    }
}

// Replaces the box's tab stops, converting each position to pixels by the font's average character
// width. With a width of 7 the factor is 7 / 4 = 1.75, rounded to 2; position 10 becomes 20 dialog
// units, and 20 * 7 / 4 puts the stop at 35 pixels.
bool SetTabStops(QWidget* txtBox, const QList<int>& vlngTabs) {
    QTextDocument* document = nullptr;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(txtBox))
        document = plain->document();
    else if (auto* rich = qobject_cast<QTextEdit*>(txtBox))
        document = rich->document();
    // A null txtBox also ends here, before its font is read below.
    if (!document)
        return false;
    // The horizontal dialog base unit is the font's average character width; four dialog
    // units make one base unit.
    const int baseUnit = QFontMetrics(txtBox->font()).averageCharWidth();
    // A width of 10 gives 2.5 and so factor 2; rounding halves up would give 3 and move the stops.
    const double factor = std::nearbyint(baseUnit / 4.0); // halves to even
    QList<QTextOption::Tab> tabs;
    for (int position : vlngTabs) {
        const double dialogUnits = std::nearbyint(position * factor);
        tabs.append(QTextOption::Tab(dialogUnits * baseUnit / 4.0, QTextOption::LeftTab));
    }
    // Starts from the current option so that alignment, wrapping and the other settings survive;
    // only the tabs change.
    QTextOption option = document->defaultTextOption();
    option.setTabs(tabs);
    document->setDefaultTextOption(option);
    return true;
}

QString GetDTADirectory() {
    return modRegistryApp::GetDTADirectory();
}
QString GetEZAGDirectory() {
    return modRegistryApp::GetEZAGDirectory();
}

bool DoEventsIfEnabled() {
    // Read once before events run, so the result is the switch as it was on entry even if a
    // handler changes it.
    const bool enabled = ProcessEventsEnabled();
    // The windows repaint; a click or key waits for the handler to end, so that none runs
    // under it and takes away what it works on.
    if (enabled)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return enabled;
}

// Takes what lies between the first quote and the last character as the value: Name = "a "b" c"
// becomes Name = "a 'b' c". The last character is dropped and a quote put in its place, so the
// formula must end with its closing quote. Text without a quote comes back unchanged.
QString EscapeReportFormula(const QString& vstrFormula) {
    const qsizetype first = vstrFormula.indexOf(u'"');
    if (first < 0)
        return vstrFormula;
    // The value runs to the last character, the closing quote; a formula whose only quote is
    // its last character has an empty value.
    const qsizetype valueLength = std::max<qsizetype>(0, vstrFormula.size() - 1 - (first + 1));
    QString value = vstrFormula.mid(first + 1, valueLength);
    value.replace(u'"', u'\'');
    return vstrFormula.left(first + 1) + value + u'"';
}

void EscapeReportFormulas(QStringList& rFormulas) {
    for (QString& formula : rFormulas) {
        // Blank text counts as empty too, and the entries after it stay unescaped, so the formulas
        // must fill the list from the front without gaps.
        if (formula.trimmed().isEmpty())
            break;
        formula = EscapeReportFormula(formula);
    }
}

int SetReportDestination(ReportOutput& rOutput) {
    const std::optional<qint32> toWindow = modRegistryApp::GetReportsToWindow();
    if (!toWindow)
        return 1;
    if (*toWindow == 1) {
        rOutput.Destination = 0;
        rOutput.WindowTitle = QStringLiteral("QUILLORA");
        QSize screen(0, 0);
        // Without a primary screen the size stays 0 by 0, and so does the window rectangle. On a
        // screen of 1920 by 1080 the window is 960 wide and 810 high.
        if (QScreen* primary = QGuiApplication::primaryScreen())
            screen = primary->geometry().size();
        rOutput.WindowRect = QRect(0, 0, int(std::lround(screen.width() / 2.0)),
                                   int(std::lround(screen.height() * 3.0 / 4.0)));
        rOutput.WindowBorderStyle = 0;
    } else {
        // Only the destination is set; title, rectangle and border style keep what the caller had
        // in them.
        rOutput.Destination = 1;
    }
    return rOutput.Destination;
}

int32_t GetPostContractId(const QString& vstrContractType) {
    clsDatabase* db = modGlobal::Database();
    if (!db)
        return -1;
    // Placeholders are named institute + "_" + type, the name order transmission looks for;
    // an earlier build wrote type + "_" + institute, so such a row is still found.
    const QString contractNr = QLatin1String(kPostInstitute) + u'_' + vstrContractType;
    const QString olderNr = vstrContractType + u'_' + QLatin1String(kPostInstitute);
    // Type, institute and client must match as well as the number, so another client's contract
    // with the same number is not taken.
    const QString sql = QStringLiteral("SELECT CON_Id ") + QStringLiteral("FROM Contracts ") +
                        QStringLiteral("WHERE CON_ContractNr IN ('") +
                        modCheck::QuoteSql(contractNr) + QStringLiteral("', '") +
                        modCheck::QuoteSql(olderNr) + QStringLiteral("') AND ") +
                        QStringLiteral("CON_Institute='") +
                        QLatin1String(kPostInstitute) + QStringLiteral("' AND ") +
                        QStringLiteral("CON_Type='") + modCheck::QuoteSql(vstrContractType) +
                        QStringLiteral("' AND ") + QStringLiteral("CON_ClientId=") +
                        QString::number(modGlobal::CurrentClientId()) + u';';
    std::shared_ptr<JetRecordset> rs;
    if (db->OpenRecordset(rs, sql, 4)) {
        // 0 stands for not found: an empty result and a failed read both end with it, and a new
        // contract is then made.
        int32_t id = 0;
        try {
            if (!rs->IsEOF())
                id = int32_t(rs->Value(QStringLiteral("CON_Id")).toLong());
            rs->Close();
        } catch (const JetError&) {
            id = 0;
        }
        if (id > 0)
            return id;
    }
    return CreatePostContract(vstrContractType);
}

// Adds the row without looking for an existing one. That search is in GetPostContractId, so a
// direct call skips it.
int32_t CreatePostContract(const QString& vstrContractType) {
    clsDatabase* db = modGlobal::Database();
    if (!db)
        return -1;
    const long clientId = modGlobal::CurrentClientId();
    std::shared_ptr<JetRecordset> rs;
    if (!db->OpenRecordset(rs,
                           QStringLiteral("SELECT CON_Id, CON_ClientId, CON_ContractNr, "
                                          "CON_Institute, CON_Type ") +
                               QStringLiteral("FROM Contracts ") +
                               QStringLiteral("WHERE CON_ClientId=") + QString::number(clientId) +
                               u';',
                           2))
        return -1;
    try {
        rs->AddNew();
        // Read between AddNew and Update, while the new row is the current one; the code relies on
        // the engine having numbered it already.
        const int32_t id = int32_t(rs->Value(QStringLiteral("CON_Id")).toLong());
        rs->SetValue(QStringLiteral("CON_ClientId"), Variant(int64_t(clientId)));
        rs->SetValue(QStringLiteral("CON_ContractNr"),
                     Variant(QLatin1String(kPostInstitute) + u'_' + vstrContractType));
        rs->SetValue(QStringLiteral("CON_Institute"), Variant(QString::fromLatin1(kPostInstitute)));
        rs->SetValue(QStringLiteral("CON_Type"), Variant(vstrContractType));
        rs->Update();
        rs->Close();
        return id;
    } catch (const JetError& e) {
        MLog::WriteLog(QStringLiteral("CreatePostContract ") + QString::number(e.Number) + u' ' +
                       e.Description);
    } catch (const AppError& e) {
        MLog::WriteLog(QStringLiteral("CreatePostContract ") + QString::number(e.Number) + u' ' +
                       e.Description);
    }
    return -1;
}

QString GetURLPost(const QString& vstrKey) {
    const QString value = IniFile(HomeFolder::file(QStringLiteral("URLPOST.INI")))
                              .readString(urlPostSection(), vstrKey, QString());
    // A value of 4,094 characters is returned; from 4,095 on the result is empty, the same as for
    // a missing key.
    if (value.size() >= kUrlBufferChars - 1)
        return QString();
    return value;
}

void SetURLPost(const QString& vstrKey, const QString& vstrValue) {
    IniFile ini(HomeFolder::file(QStringLiteral("URLPOST.INI")));
    ini.writeString(urlPostSection(), vstrKey, vstrValue);
}

void setRefreshMainUIHooks(WorkWindowLookup windows, ApplyUserRightsHook applyUserRights) {
    g_workWindows = std::move(windows);
    g_applyUserRights = std::move(applyUserRights);
}

void RefreshMainUI() {
    if (!g_workWindows)
        return;
    for (int slot = 0; slot <= 3; ++slot) {
        QWidget* window = nullptr;
        // If the lookup throws, window stays null and the slot is skipped like an empty one.
        loggedStep([&] { window = g_workWindows(slot); });
        if (!window)
            continue;
        // Rights come before RefreshUI, so the window's own refresh runs with them applied. If
        // this step fails, RefreshUI is still called.
        if (g_applyUserRights)
            loggedStep([&] { g_applyUserRights(window); });
        loggedStep([&] {
            // The direct connection runs the slot at once, inside loggedStep, so its exceptions
            // are caught there. invokeMethod returns false when the window has no such slot; the
            // throw turns that into a log line as well.
            if (!QMetaObject::invokeMethod(window, "RefreshUI", Qt::DirectConnection))
                throw AppError(438, QStringLiteral("Object doesn't support this property or "
                                                   "method"));
        });
    }
}

} // namespace modGlobal
