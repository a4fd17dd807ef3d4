/*
 * Checks the controls as a registered component: written to a classes hive, created by ProgID and
 * driven by member names. SetUp points ComRuntime at the library's folder and registers the
 * library for each test, and TearDown clears the folder again. Host plays the program that uses a
 * control: its slots receive the events and can write back into their arguments.
 */
#include "Calendar.h"
#include "ComRuntime.h"
#include "DateControls.h"
#include "DateControlsTestSupport.h"
#include "HiveProgIdTable.h"
#include "HiveStore.h"

#include <QFile>

#include <QLineEdit>

namespace {

// Q_OBJECT in a .cpp file needs the moc output included at the end of that file. The slots are
// connected by their names, so renaming one means changing the strings passed to ConnectEvent.
class Host : public QObject {
    Q_OBJECT
public:
    int selected = 0;
    int lastKey = -1;
public slots:
    void OnDateSelected() { ++selected; }
    void OnKeyDown(int& KeyCode, int& Shift) {
        Q_UNUSED(Shift);
        lastKey = KeyCode;
        if (KeyCode == 34)
            KeyCode = 0; // the host refuses Page Down
    }
};

class ComponentTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        ComRuntime::setProgIdTable(nullptr); // the classes hive of this test's home folder
        ComRuntime::setPluginFolder(QStringLiteral(BWDATE6_DIR));
        QString error;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // the registered library.
        ASSERT_TRUE(ComRuntime::registerServer(QStringLiteral(BWDATE6_FILE), &error))
            << error.toStdString();
    }
    void TearDown() override {
        ComRuntime::setPluginFolder(QString());
        ControlTest::TearDown();
    }
};

TEST_F(ComponentTest, EachControlIsCreatedByItsProgId) {
    const struct {
        const char* progId;
        const char* className;
    } cases[] = {
        {"DateControls.Calendar", "Calendar"},
        {"DateControls.DateField", "DateField"},
        {"DateControls.TimeField", "TimeField"},
    };
    for (const auto& c : cases) {
        // The caller owns the created object; it is destroyed at the end of each turn.
        std::unique_ptr<QObject> control(ComRuntime::CreateObject(QString::fromLatin1(c.progId)));
        ASSERT_NE(control, nullptr) << c.progId;
        EXPECT_EQ(QByteArray(control->metaObject()->className()), QByteArray(c.className));
    }
    EXPECT_EQ(DateControls::progIds().size(), 3);
}

TEST_F(ComponentTest, RegistrationWritesTheThreeProgIdsToTheClassesHive) {
    QFile file(home.file(QStringLiteral("classes.reg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Another process reads the same file with a store of its own.
    HiveProgIdTable table(std::make_shared<HiveStore>(file.fileName()));
    for (const QString& progId : DateControls::progIds()) {
        EXPECT_TRUE(text.contains(QStringLiteral("[%1\\InprocServer32]\n@=\"%2\"")
                                      .arg(progId, QStringLiteral(BWDATE6_FILE))
                                      .toUtf8()))
            << progId.toStdString() << "\n"
            << text.toStdString();
        // The lookup ignores case, but the entry carries the ProgID in its registered spelling.
        const auto entry = table.lookup(progId.toUpper());
        ASSERT_TRUE(entry.has_value()) << progId.toStdString();
        EXPECT_EQ(entry->ProgId, progId);
        EXPECT_EQ(entry->Library, QStringLiteral(BWDATE6_FILE));
    }
    ASSERT_TRUE(ComRuntime::unregisterServer(QStringLiteral(BWDATE6_FILE)));
    // The same table object finds nothing now, so its lookups follow changes made to the hive
    // after it was created.
    for (const QString& progId : DateControls::progIds())
        EXPECT_FALSE(table.lookup(progId).has_value()) << progId.toStdString();
}

TEST_F(ComponentTest, MembersByNameAndEventsReachTheHost) {
    using ComRuntime::CallType;
    std::unique_ptr<QObject> object(
        ComRuntime::CreateObject(QStringLiteral("DateControls.Calendar")));
    auto* calendar = qobject_cast<Calendar*>(object.get());
    ASSERT_NE(calendar, nullptr);
    Host host;
    ASSERT_TRUE(ComRuntime::ConnectEvent(calendar, QStringLiteral("DateSelected"), &host,
                                         QStringLiteral("OnDateSelected")));
    ASSERT_TRUE(ComRuntime::ConnectEvent(calendar, QStringLiteral("KeyDown"), &host,
                                         QStringLiteral("OnKeyDown")));
    const QDateTime date(QDate(2000, 1, 15), QTime(0, 0), Qt::UTC);
    ComRuntime::CallByName(calendar, QStringLiteral("Value"), CallType::Let, {date});
    // For an indexed property the index comes first and the new value last: column 7 gets 0x80. A
    // Get passes the index alone.
    ComRuntime::CallByName(calendar, QStringLiteral("ForecolorGrid"), CallType::Let, {7, 0x80u});
    EXPECT_EQ(ComRuntime::CallByName(calendar, QStringLiteral("ForecolorGrid"), CallType::Get, {7})
                  .toUInt(),
              0x80u);
    // The lower-case name reaches the same property, as member names are matched without regard to
    // case.
    EXPECT_EQ(ComRuntime::CallByName(calendar, QStringLiteral("value"), CallType::Get).toDateTime(),
              date);
    showActive(*calendar);
    key(calendar, Qt::Key_PageDown);
    // The host recorded 34 before setting the argument to 0, so the event did arrive and only the
    // move was suppressed.
    EXPECT_EQ(host.lastKey, 34);
    EXPECT_EQ(calendar->Value().toDateTime(), date) << "the host cleared the key";
    key(calendar, Qt::Key_Return);
    EXPECT_EQ(host.selected, 1);
}

} // namespace

#include "ComponentTest.moc"
