// Every test starts with the library as a new process finds it: the process-wide ORB state
// (configuration, context values, boot table) that one test leaves behind is let go after it,
// so the tests pass run whole and in any order, not only one per process.
#include "CiCurrent.h"
#include "CiORB.h"
#include "SrgTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ProcessStateReset : public ::testing::EmptyTestEventListener {
    // The tracer takes the first configuration it is given: the tests' trace log is set up
    // before any test's ORB could configure it without one.
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        srgtest::GlobalTraceCapture::logPath();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        ci_clear_transport_slots();
        CiCurrent::release_instance();
    }
};

const bool s_registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
    return true;
}();

} // namespace
