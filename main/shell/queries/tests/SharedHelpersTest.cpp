/*
 * Tests the helpers that several windows share: error boxes, report formulas and output,
 * placeholder contracts, stored addresses and folders, text boxes and the refresh of open windows.
 * Each test runs on the session the fixture prepared and checks both the return value and the
 * trace left in a table, file, log or widget. Several work through tables of cases, where state
 * carries over from row to row unless the loop resets it. Switches and hooks outside the fixture's
 * own reset are put back by the test that changes them.
 */
#include "QueriesFixture.h"

#include "AppError.h"
#include "HomeFolder.h"
#include "MLog.h"
#include "ScopedMessageAnswers.h"
#include "modGlobalHelpers.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

using namespace modGlobal;

namespace {

// Counts how often it is refreshed. The meta-object makes RefreshUI callable by name, which a
// plain QWidget does not offer; since the class sits in a .cpp file, the generated .moc must be
// included at the end.
class WorkWindow : public QWidget {
    Q_OBJECT
public:
    int refreshed = 0;
    Q_INVOKABLE void RefreshUI() { ++refreshed; }
};

// A log that cannot be opened reads as empty text, so a check that something was logged fails and
// a check that nothing was logged passes.
QString readLog() {
    QFile file(MLog::logFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll());
}

} // namespace

using SharedHelpers = QueriesFixture;

// The number appears in the title even when it is 0, and the French title has a space before the
// colon. The scripted answer must come back unchanged as the return value.
TEST_F(SharedHelpers, ErrorBoxTitleNamesTheNumber) {
    struct Case {
        int16_t language;
        int32_t number;
        int16_t buttons;
        int answer;
        const char* title;
    } cases[] = {
        {7, 0, 4, MQLGlobal::vbNo, "Fehler: 0"},
        {7, 3022, 0, MQLGlobal::vbOK, "Fehler: 3022"},
        {9, 3022, 0, MQLGlobal::vbOK, "Error: 3022"},
        {12, 3022, 0, MQLGlobal::vbOK, "Erreur : 3022"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        setLanguage(c.language);
        ScopedMessageAnswers answers({c.answer});
        EXPECT_EQ(
            ShowError(c.number, QStringLiteral("Der Datensatz existiert bereits."), c.buttons),
            c.answer);
        // An ASSERT, because last() below needs a recorded message.
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().title, QString::fromUtf8(c.title));
        // The style is the sum of the buttons and 48: buttons 4 give 52, buttons 0 give 48.
        EXPECT_EQ(answers.last().style, c.buttons + 48);
        EXPECT_EQ(answers.last().prompt, QStringLiteral("Der Datensatz existiert bereits."));
    }
}

// The first and last quotes delimit the value and stay, while those between them become
// apostrophes: ""A"" turns into "'A'". A lone opening quote gets a closing one, and a formula
// without quotes is left alone.
TEST_F(SharedHelpers, ReportFormulaEscaping) {
    struct Case {
        const char* formula;
        const char* escaped;
    } cases[] = {
        {"Name = \"\"A\"\"", "Name = \"'A'\""},
        {"Creditor = \"Müller \"Söhne\" AG\"", "Creditor = \"Müller 'Söhne' AG\""},
        {"Plain = \"Muster AG\"", "Plain = \"Muster AG\""},
        {"Count = 5", "Count = 5"},
        {"Empty = \"\"", "Empty = \"\""},
        {"Open = \"", "Open = \"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeReportFormula(QString::fromUtf8(c.formula)), QString::fromUtf8(c.escaped))
            << c.formula;

    // The blank entry marks the end of the formulas in use: C keeps its inner quotes although the
    // same shape is escaped in the first case above.
    QStringList formulas{"A = \"x\"y\"", "B = 1", "  ", "C = \"\"z\"\""};
    EscapeReportFormulas(formulas);
    EXPECT_EQ(formulas, (QStringList{"A = \"x'y\"", "B = 1", "  ", "C = \"\"z\"\""}));
}

// Result 0 stands for the window and 1 for the other destination. Only the stored value 1 selects
// the window; 2 behaves like a missing setting.
TEST_F(SharedHelpers, ReportDestinationFollowsToWindow) {
    ReportOutput untouched;
    untouched.Destination = 7;
    EXPECT_EQ(SetReportDestination(untouched), 1); // setting missing
    // The 7 set beforehand shows that the structure is not written to on this path.
    EXPECT_EQ(untouched.Destination, 7);

    ASSERT_TRUE(
        modRegistryApp::SetRegLong(QStringLiteral("Reports"), QStringLiteral("ToWindow"), 2));
    ReportOutput printer;
    EXPECT_EQ(SetReportDestination(printer), 1);

    ASSERT_TRUE(
        modRegistryApp::SetRegLong(QStringLiteral("Reports"), QStringLiteral("ToWindow"), 1));
    ReportOutput preview;
    EXPECT_EQ(SetReportDestination(preview), 0);
    EXPECT_EQ(preview.WindowTitle, QStringLiteral("QUILLORA"));
    EXPECT_EQ(preview.WindowRect.topLeft(), QPoint(0, 0));
    EXPECT_GT(preview.WindowRect.width(), 0);
    EXPECT_EQ(preview.WindowBorderStyle, 0);
}

TEST_F(SharedHelpers, PlaceholderContractsPerClientAndType) {
    const int32_t light = GetPostContractId(QStringLiteral("LIGHT"));
    ASSERT_GT(light, 0);
    // The second call must find the row that the first one inserted, so the query below expects
    // exactly one contract.
    EXPECT_EQ(GetPostContractId(QStringLiteral("LIGHT")), light);
    EXPECT_EQ(column(QStringLiteral("SELECT CON_ContractNr FROM Contracts WHERE CON_Institute = "
                                    "'CALVENSTROM' AND CON_ClientId = 1;"),
                     QStringLiteral("CON_ContractNr")),
              QStringList{"CALVENSTROM_LIGHT"});

    const int32_t professional = GetPostContractId(QStringLiteral("PROFESSIONAL"));
    EXPECT_GT(professional, 0);
    EXPECT_NE(professional, light);

    // The contract belongs to the current client, so the same type gives a new id after the switch
    // and then stays stable again.
    modGlobal::SetCurrentClient(2, QStringLiteral("Fremd GmbH"));
    const int32_t otherClient = GetPostContractId(QStringLiteral("LIGHT"));
    EXPECT_GT(otherClient, 0);
    EXPECT_NE(otherClient, light);
    EXPECT_EQ(GetPostContractId(QStringLiteral("LIGHT")), otherClient);

    // An apostrophe would end a text literal in SQL early; the type must be stored and found again
    // unchanged.
    const QString odd = QStringLiteral("O'TYPE");
    const int32_t quoted = GetPostContractId(odd);
    ASSERT_GT(quoted, 0);
    EXPECT_EQ(GetPostContractId(odd), quoted);
    EXPECT_EQ(
        column(QStringLiteral("SELECT CON_Type FROM Contracts WHERE CON_Id = %1;").arg(quoted),
               QStringLiteral("CON_Type")),
        QStringList{odd});
    // Four rows: LIGHT and PROFESSIONAL for client 1, LIGHT and O'TYPE for client 2. Repeated
    // calls added none.
    EXPECT_EQ(column(QStringLiteral("SELECT Count(*) AS N FROM Contracts WHERE CON_Institute = "
                                    "'CALVENSTROM';"),
                     QStringLiteral("N")),
              QStringList{"4"});

    // A placeholder an earlier build named type + "_" + institute is found, not doubled.
    modGlobal::SetCurrentClient(3, QStringLiteral("Dritt AG"));
    ASSERT_TRUE(modGlobal::Database()->Execute(QStringLiteral(
        "INSERT INTO Contracts (CON_ClientId, CON_ContractNr, CON_Institute, CON_Type) "
        "VALUES (3, 'PROFESSIONAL_CALVENSTROM', 'CALVENSTROM', 'PROFESSIONAL');")));
    const int32_t older = GetPostContractId(QStringLiteral("PROFESSIONAL"));
    EXPECT_EQ(column(QStringLiteral("SELECT CON_Id FROM Contracts WHERE CON_ClientId = 3;"),
                     QStringLiteral("CON_Id")),
              QStringList{QString::number(older)});

    // Comes last because the global database is not set again in this test. Without one the result
    // is -1, which cannot be mistaken for an id.
    modGlobal::SetDatabase(nullptr);
    EXPECT_EQ(GetPostContractId(QStringLiteral("LIGHT")), -1);
}

TEST_F(SharedHelpers, UrlPostPerLanguageSection) {
    SetURLPost(QStringLiteral("LIGHT"), QStringLiteral("https://post.example/light"));
    EXPECT_EQ(GetURLPost(QStringLiteral("LIGHT")), QStringLiteral("https://post.example/light"));
    EXPECT_EQ(GetURLPost(QStringLiteral("PROFESSIONAL")), QString());
    QFile file(HomeFolder::file(QStringLiteral("URLPOST.INI")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The section name starts with the language number, so the address stored under 7 is not found
    // after the change to 12.
    EXPECT_TRUE(file.readAll().contains("[7URL]"));
    file.close();
    setLanguage(12);
    EXPECT_EQ(GetURLPost(QStringLiteral("LIGHT")), QString());

    // Pins the boundary: 4094 characters are the longest value read back, and from 4095 on the
    // result is empty, not a shortened address.
    struct Case {
        int length;
        bool kept;
    } lengths[] = {{4094, true}, {4095, false}, {5000, false}};
    for (const auto& c : lengths) {
        SCOPED_TRACE(c.length);
        const QString value(c.length, u'x');
        SetURLPost(QStringLiteral("PROFESSIONAL"), value);
        EXPECT_EQ(GetURLPost(QStringLiteral("PROFESSIONAL")), c.kept ? value : QString());
    }
}

TEST_F(SharedHelpers, PaymentFileFolders) {
    const QString defaultFolder = HomeFolder::path() + QStringLiteral("/Data");
    // Both sides are cleaned, so a trailing or doubled slash makes no difference.
    EXPECT_EQ(QDir::cleanPath(GetDTADirectory()), QDir::cleanPath(defaultFolder));
    ASSERT_TRUE(modRegistryApp::SetDTADirectory(QStringLiteral("   ")));
    EXPECT_EQ(GetDTADirectory(), QString()); // stored blanks are not the default
    ASSERT_TRUE(modRegistryApp::SetEZAGDirectory(QStringLiteral(" /srv/ezag ")));
    EXPECT_EQ(GetEZAGDirectory(), QStringLiteral("/srv/ezag"));
}

// Tab stops need a multi-line box, so the single-line one answers false. Selecting in an empty box
// selects nothing.
TEST_F(SharedHelpers, TextBoxHelpers) {
    QLineEdit line;
    EXPECT_FALSE(SetTabStops(&line, {2, 33}));
    SelectAllText(&line);
    EXPECT_FALSE(line.hasSelectedText());
    line.setText(QStringLiteral("Muster"));
    // A cursor in the middle shows that the selection covers the whole text and not just the part
    // after the cursor.
    line.setCursorPosition(3);
    SelectAllText(&line);
    EXPECT_EQ(line.selectedText(), QStringLiteral("Muster"));

    QPlainTextEdit text;
    ASSERT_TRUE(SetTabStops(&text, {2, 33}));
    const auto tabs = text.document()->defaultTextOption().tabs();
    ASSERT_EQ(tabs.size(), 2);
    // Only the order is compared, because the exact positions can depend on the font.
    EXPECT_LT(tabs[0].position, tabs[1].position);

    SetProcessEventsEnabled(false);
    EXPECT_FALSE(DoEventsIfEnabled());
    // The switch is global to the process and must be on again for the tests that follow.
    SetProcessEventsEnabled(true);
    EXPECT_TRUE(DoEventsIfEnabled());
}

TEST_F(SharedHelpers, RefreshMainUIRefreshesLoadedWindowsAndLogsErrors) {
    MLog::SetLogging(true);
    WorkWindow main;
    QWidget withoutRefresh;
    WorkWindow editing;
    QList<QWidget*> rights;
    // Row order matters: the log is not emptied between rows, so the row expecting no error has to
    // come before the one that logs it.
    struct Case {
        const char* name;
        QList<QWidget*> windows;
        int mainRefreshes;
        int editingRefreshes;
        bool logged;
    } cases[] = {
        {"only the main window", {&main, nullptr, nullptr, nullptr}, 1, 0, false},
        {"a window without RefreshUI", {&main, &withoutRefresh, &editing, nullptr}, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main.refreshed = editing.refreshed = 0;
        rights.clear();
        // The first hook maps a slot to its window, and value() gives null past the end of the
        // list. The second records the windows handed to the rights step, which must be the
        // non-null ones in slot order, including the one without RefreshUI.
        setRefreshMainUIHooks([&](int slot) { return c.windows.value(slot); },
                              [&](QWidget* w) { rights << w; });
        RefreshMainUI();
        EXPECT_EQ(main.refreshed, c.mainRefreshes);
        EXPECT_EQ(editing.refreshed, c.editingRefreshes);
        QList<QWidget*> loaded = c.windows;
        loaded.removeAll(nullptr);
        EXPECT_EQ(rights, loaded);
        EXPECT_EQ(readLog().contains(QStringLiteral("Error in RefreshMainUI 438")), c.logged);
    }
    // A failing rights step is logged and the window is still refreshed.
    main.refreshed = 0;
    setRefreshMainUIHooks(
        [&](int slot) { return slot == 0 ? static_cast<QWidget*>(&main) : nullptr; },
        [](QWidget*) { throw AppError(91, QStringLiteral("Object not set")); });
    RefreshMainUI();
    EXPECT_EQ(main.refreshed, 1);
    EXPECT_TRUE(readLog().contains(QStringLiteral("Error in RefreshMainUI 91 Object not set")));
    // The hooks hold references to local variables, so they must be removed before the test
    // returns.
    setRefreshMainUIHooks({}, {});
    MLog::SetLogging(false);
}

#include "SharedHelpersTest.moc"
