#pragma once
// An orders fixture with the test plug-in installed in its home and the program's plug-in host
// running (set as the session's host until the test ends).

#include "COrvexa.h"
#include "TestPlugin.h"
#include "modGlobal.h"

#include <memory>

template <class Fixture> class WithTestPlugin : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        plugin.install(this->testDb.home().path());
        host = std::make_unique<COrvexa>();
        modGlobal::SetOrvexa(host.get());
    }
    void TearDown() override {
        modGlobal::SetOrvexa(nullptr);
        host.reset();
        Fixture::TearDown();
    }
    TestPlugin plugin;
    std::unique_ptr<COrvexa> host;
};
