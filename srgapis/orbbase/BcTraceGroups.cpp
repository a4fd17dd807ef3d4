#include "BcTraceGroups.h"

#include "BcTracer.h"

// Registered at program start-up, before any other code of the library runs, so that a
// group's registration never waits on a group that is itself still registering.
namespace {
BcTraceGroup s_tracer("BcTracer");
BcTraceGroup s_memory("BcMemory");
BcTraceGroup s_system("BcSystem");
BcTraceGroup s_config("BcConfig");
} // namespace

BcTraceGroup& bcTraceMemory() {
    return s_memory;
}
BcTraceGroup& bcTraceSystem() {
    return s_system;
}
BcTraceGroup& bcTraceTracer() {
    return s_tracer;
}
BcTraceGroup& bcTraceConfig() {
    return s_config;
}
