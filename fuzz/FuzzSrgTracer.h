#pragma once
// The bank API library's tracer keeps every line in memory until it is configured: the fuzz
// targets configure it once with file output off and only emergencies traced.

#include "BcContext.h"
#include "BcTracer.h"

inline void quietSrgTracer() {
    static BcContext* config = [] {
        auto* c = new BcContext();
        c->set_value("fuzz", "LogFile", "|");
        c->set_value("fuzz", "ThresholdBase", "0");
        BcTracer::global()->configure(c, "fuzz");
        return c;
    }();
    (void)config;
}
