#pragma once

class BcTraceGroup;

// The base library's trace groups, each registered on first use.
BcTraceGroup& bcTraceMemory();
BcTraceGroup& bcTraceSystem();
BcTraceGroup& bcTraceTracer();
BcTraceGroup& bcTraceConfig();
