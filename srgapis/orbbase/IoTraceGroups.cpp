/*
 * Holds the trace groups used by the stream, HTTP, SSL and proxy code, and the scope object that
 * brackets an operation with an entry line and an exit line. The groups are file-local objects,
 * and callers reach them through functions that return references. IoTraceCall writes the entry in
 * its constructor; the exit comes from leave() when there is a result to show, otherwise from the
 * destructor.
 */
#include "IoTraceGroups.h"

#include "BcSystem.h"

#include <cstdarg>

// Registered at start-up, as the base library's groups are.
namespace {
BcTraceGroup s_io("io");
BcTraceGroup s_up("io-up");
BcTraceGroup s_down("io-down");
BcTraceGroup s_queue("q");
BcTraceGroup s_state("st");
BcTraceGroup s_http("http");
BcTraceGroup s_httpUp("http-up");
BcTraceGroup s_httpDown("http-down");
BcTraceGroup s_ssl("ssl");
BcTraceGroup s_sslUp("ssl-up");
BcTraceGroup s_sslDown("ssl-down");
BcTraceGroup s_sslTime("ssltime");
BcTraceGroup s_prox("prox");
BcTraceGroup s_proxUp("prox-up");
BcTraceGroup s_proxDown("prox-down");
} // namespace

BcTraceGroup& ioTraceIo() {
    return s_io;
}
BcTraceGroup& ioTraceUp() {
    return s_up;
}
BcTraceGroup& ioTraceDown() {
    return s_down;
}
BcTraceGroup& ioTraceQueue() {
    return s_queue;
}
BcTraceGroup& ioTraceState() {
    return s_state;
}
BcTraceGroup& httpTrace() {
    return s_http;
}
BcTraceGroup& httpTraceUp() {
    return s_httpUp;
}
BcTraceGroup& httpTraceDown() {
    return s_httpDown;
}
BcTraceGroup& sslTrace() {
    return s_ssl;
}
BcTraceGroup& sslTraceUp() {
    return s_sslUp;
}
BcTraceGroup& sslTraceDown() {
    return s_sslDown;
}
BcTraceGroup& sslTraceTime() {
    return s_sslTime;
}
BcTraceGroup& proxTrace() {
    return s_prox;
}
BcTraceGroup& proxTraceUp() {
    return s_proxUp;
}
BcTraceGroup& proxTraceDown() {
    return s_proxDown;
}

IoTraceCall::IoTraceCall(const BcTraceGroup& group, const void* self, const char* method)
    : m_group(group) {
    m_scope.tracer()->enter(group, self, method, nullptr);
}

IoTraceCall::IoTraceCall(const BcTraceGroup& group, const void* self, const char* method,
                         const char* format, ...)
    : m_group(group) {
    BcTracer* tracer = m_scope.tracer();
    // The level is tested first, so the arguments are not formatted for a line that would not be
    // written.
    if (!tracer->enabled(group, TRACE_DBG_HI))
        return;
    va_list arguments;
    va_start(arguments, format);
    std::string text = bcFormatV(format, arguments);
    va_end(arguments);
    // The finished text is passed through "%s", so a percent sign in it is not read as a
    // conversion.
    tracer->enter(group, self, method, "%s", text.c_str());
}

IoTraceCall::~IoTraceCall() {
    if (!m_left)
        m_scope.tracer()->leave(m_group, nullptr);
}

void IoTraceCall::leave(const char* format, ...) {
    // Set before the level test, so the destructor writes no second exit line even when this one
    // is suppressed.
    m_left = true;
    BcTracer* tracer = m_scope.tracer();
    if (!tracer->enabled(m_group, TRACE_DBG_HI))
        return;
    va_list arguments;
    va_start(arguments, format);
    std::string text = bcFormatV(format, arguments);
    va_end(arguments);
    tracer->leave(m_group, "%s", text.c_str());
}
