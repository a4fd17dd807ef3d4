#include "Calendar.h"
#include "ComRuntime.h"
#include "DateControls.h"
#include "DateControlsTestSupport.h"
#include "MemoryProgIdTable.h"

#include <QLineEdit>

namespace {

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
        ComRuntime::setProgIdTable(std::make_shared<MemoryProgIdTable>());
        ComRuntime::setPluginFolder(QStringLiteral(BWDATE6_DIR));
        QString error;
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
        std::unique_ptr<QObject> control(ComRuntime::CreateObject(QString::fromLatin1(c.progId)));
        ASSERT_NE(control, nullptr) << c.progId;
        EXPECT_EQ(QByteArray(control->metaObject()->className()), QByteArray(c.className));
    }
    EXPECT_EQ(DateControls::progIds().size(), 3);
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
    ComRuntime::CallByName(calendar, QStringLiteral("ForecolorGrid"), CallType::Let, {7, 0x80u});
    EXPECT_EQ(ComRuntime::CallByName(calendar, QStringLiteral("ForecolorGrid"), CallType::Get, {7})
                  .toUInt(),
              0x80u);
    EXPECT_EQ(ComRuntime::CallByName(calendar, QStringLiteral("value"), CallType::Get).toDateTime(),
              date);
    showActive(*calendar);
    key(calendar, Qt::Key_PageDown);
    EXPECT_EQ(host.lastKey, 34);
    EXPECT_EQ(calendar->Value().toDateTime(), date) << "the host cleared the key";
    key(calendar, Qt::Key_Return);
    EXPECT_EQ(host.selected, 1);
}

} // namespace

#include "ComponentTest.moc"
