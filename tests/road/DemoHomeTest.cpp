// `make run` makes the demo home with a few runs of the tools, whatever the number of values
// and connectors: on a busy machine each run of a tool costs a process start, and the demo
// home of every road test is made this way.

#include "DemoHome.h"
#include "HiveStore.h"
#include "TempHome.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QByteArray demoHomeFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The runs of the tools in a trace of the scripts.
int toolRuns(const QByteArray& trace) {
    static const QRegularExpression run(QStringLiteral("^\\++ \\S*/(ql-reg|ql-orvexa|ql-dbinit) "),
                                        QRegularExpression::MultilineOption);
    int n = 0;
    for (auto it = run.globalMatch(QString::fromUtf8(trace)); it.hasNext(); it.next())
        ++n;
    return n;
}

const QString xrb = QStringLiteral("SOFTWARE\\vandel\\orvexa\\XRB");

} // namespace

TEST(DemoHome, IsMadeByAFewRunsOfTheTools) {
    const struct {
        const char* name;
        bool madeBefore; // the connectors are registered again, a connector switched off
        int most;
    } cases[] = {
        {"a new home", false, 6},
        {"a home whose connectors are registered again", true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        QByteArray machineBefore, classesBefore;
        if (c.madeBefore) {
            ASSERT_NO_FATAL_FAILURE(makeDemoHome(home.path()));
            const auto store = HiveStore::forHive(HKEY_LOCAL_MACHINE);
            ASSERT_EQ(store->write([](HiveData& data, bool& changed) {
                data.setValue(xrb, RegistryValue::dword(QStringLiteral("Enabled"), 0));
                changed = true;
                return RegistryError::Success;
            }),
                      RegistryError::Success);
            ASSERT_TRUE(QFile::remove(home.file(QStringLiteral(".connectors-registered"))));
            machineBefore = demoHomeFile(home.file(QStringLiteral("machine.reg")));
            classesBefore = demoHomeFile(home.file(QStringLiteral("classes.reg")));
        }
        QByteArray trace;
        ASSERT_NO_FATAL_FAILURE(makeDemoHome(home.path(), &trace));
        EXPECT_LE(toolRuns(trace), c.most) << trace.constData();
        EXPECT_GE(toolRuns(trace), 1) << trace.constData();
        EXPECT_TRUE(QFile::exists(home.file(QStringLiteral(".connectors-registered"))));
        if (c.madeBefore) {
            // The switched-off connector stays off; nothing else changes.
            EXPECT_EQ(demoHomeFile(home.file(QStringLiteral("machine.reg"))), machineBefore);
            EXPECT_EQ(demoHomeFile(home.file(QStringLiteral("classes.reg"))), classesBefore);
        }
    }
}
