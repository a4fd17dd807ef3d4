#pragma once

#include "BcTracer.h"

// Trace groups of the I/O framework: general, messages travelling up and down, queues, and
// the queues' state machine.
BcTraceGroup& ioTraceIo();
BcTraceGroup& ioTraceUp();
BcTraceGroup& ioTraceDown();
BcTraceGroup& ioTraceQueue();
BcTraceGroup& ioTraceState();

// Trace groups of the transport modules: the HTTP tunnel and its codecs, the SSL module with
// the durations of seeding and handshakes, and the proxy modules.
BcTraceGroup& httpTrace();
BcTraceGroup& httpTraceUp();
BcTraceGroup& httpTraceDown();
BcTraceGroup& sslTrace();
BcTraceGroup& sslTraceUp();
BcTraceGroup& sslTraceDown();
BcTraceGroup& sslTraceTime();
BcTraceGroup& proxTrace();
BcTraceGroup& proxTraceUp();
BcTraceGroup& proxTraceDown();

// The entry line of a traced operation and, when it ends, its exit line (indented by the
// tracer's depth while it lives). leave() writes the exit line with a result.
class IoTraceCall {
public:
    IoTraceCall(const BcTraceGroup& group, const void* self, const char* method);
    IoTraceCall(const BcTraceGroup& group, const void* self, const char* method, const char* format,
                ...) __attribute__((format(printf, 5, 6)));
    ~IoTraceCall();
    void leave(const char* format, ...) __attribute__((format(printf, 2, 3)));
    BcTracer* tracer() const { return m_scope.tracer(); }
    IoTraceCall(const IoTraceCall&) = delete;
    IoTraceCall& operator=(const IoTraceCall&) = delete;

private:
    BcTraceScope m_scope;
    const BcTraceGroup& m_group;
    bool m_left = false;
};

// A printable text for trace arguments that may be null.
inline const char* ioText(const char* text) {
    return text ? text : "<NULL>";
}
