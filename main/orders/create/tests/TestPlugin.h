#pragma once
// The host's test plug-in installed in a test home: the library in the home's plug-in folder,
// its ProgID in the classes hive and the entry QLTEST (serving banks named "Zürcher*") in the
// plug-in list. control gives the plug-in's results and the record of its calls.

#include "ComRuntime.h"
#include "TestOrvexaControl.h"
#include "clsRegistry.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

struct TestPlugin {
    // Call from SetUp (it asserts).
    void install(const QString& home) {
        const QString folder = home + QStringLiteral("/plugins");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        const QString file = QStringLiteral(QL_ORVEXA_TEST_PLUGIN_FILE);
        const QString library = folder + u'/' + file;
        ASSERT_TRUE(QFile::copy(QStringLiteral(QL_ORVEXA_TEST_PLUGIN), library));
        ASSERT_EQ(::chmod(QFile::encodeName(library).constData(), 0755), 0);
        ASSERT_TRUE(
            ComRuntime::progIdTable().store({QStringLiteral("QlTestOrvexa.Corvexa"), file}));
        handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        auto fn = reinterpret_cast<TestOrvexaControlFn>(dlsym(handle, "QlTestOrvexaControl"));
        ASSERT_NE(fn, nullptr);
        control = fn();
        clsRegistry registry;
        ASSERT_TRUE(registry.Initialize(HKEY_LOCAL_MACHINE,
                                        QStringLiteral("SOFTWARE\\vandel\\orvexa\\QLTEST")));
        ASSERT_TRUE(registry.SetString(QStringLiteral("DisplayName"), QStringLiteral("Test bank")));
        ASSERT_TRUE(
            registry.SetString(QStringLiteral("ProgId"), QStringLiteral("QlTestOrvexa.Corvexa")));
        ASSERT_TRUE(registry.SetLong(QStringLiteral("Enabled"), 1));
        ASSERT_TRUE(registry.SetString(QStringLiteral("Pattern"), QString::fromUtf8("Zürcher*")));
    }
    // The bank's connection entry: type 2 with the plug-in's key, or type 1 with an address.
    static void bankEntry(const QString& bankKey, int type, const QString& orvexa,
                          const QString& url = QString()) {
        clsRegistry registry;
        ASSERT_TRUE(registry.Initialize(HKEY_CURRENT_USER,
                                        QStringLiteral("Software\\vandel\\Quillora\\9.0\\Banks\\") +
                                            bankKey));
        ASSERT_TRUE(registry.SetLong(QStringLiteral("ConnectionType"), type));
        ASSERT_TRUE(registry.SetString(QStringLiteral("orvexa"), orvexa));
        ASSERT_TRUE(registry.SetString(QStringLiteral("URL"), url));
    }
    ~TestPlugin() {
        if (control) {
            control->calls.clear();
            control->results.clear();
            control->throwIn.clear();
            control->duringInitialize = nullptr;
            control->duringDestroy = nullptr;
        }
    }

    void* handle = nullptr;
    TestOrvexaControl* control = nullptr;
};
