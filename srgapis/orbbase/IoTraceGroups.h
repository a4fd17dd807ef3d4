#pragma once

#include "BcTracer.h"

// Trace groups of the I/O framework: general, messages travelling up and down, queues, and
// the queues' state machine.
BcTraceGroup& ioTraceIo();
BcTraceGroup& ioTraceUp();
BcTraceGroup& ioTraceDown();
BcTraceGroup& ioTraceQueue();
BcTraceGroup& ioTraceState();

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
