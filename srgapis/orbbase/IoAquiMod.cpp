#include "IoAquiMod.h"

#include "IoDataMsg.h"
#include "IoQueue.h"
#include "IoTraceGroups.h"

IoAquiMod::IoAquiMod(IoScheduler* scheduler, BcMemory* memory) : IoModuleBase(scheduler, memory) {
    upq()->autoenable(false);
}

bool IoAquiMod::unit_begun() {
    // The octets received so far are joined in the first message of the queue.
    IoMsg* first = upq()->get();
    if (!first)
        return false;
    const bool begun = first->size() > 0;
    upq()->putback(first);
    return begun;
}

void IoAquiMod::putup_none_data(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(ioTraceUp(), this, "IoAquiMod::putup_none_data");
    putnext(q, msg);
}

void IoAquiMod::putup(IoQueue* q, IoMsg* msg) {
    IoTraceCall call(ioTraceUp(), this, "IoAquiMod::putup");
    if (msg->type() != IoMsg::DATA) {
        switch (msg->type()) {
        case IoMsg::CONNECT:
        case IoMsg::DISCONNECT:
        case IoMsg::CLOSE:
        case IoMsg::EXCEPTION:
            // The unit begun on the connection that ended is never completed: its octets
            // must not be taken for the start of the next connection's first unit.
            ++m_connectionEnds;
            if (q->count() > 0) {
                call.tracer()->trace(ioTraceUp(), TRACE_DBG_LO, "%s drops an incomplete unit",
                                     ioText(name()));
                q->flush();
            }
            break;
        default:
            break;
        }
        putup_none_data(q, msg);
        return;
    }
    BcTracer* tracer = call.tracer();
    for (;;) {
        q->disable();
        IoMsg* unit = q->get();
        if (unit)
            msg->move_to(0, msg->size(), unit);
        else
            unit = msg;
        const std::uint32_t endsBefore = m_connectionEnds;
        long expected;
        try {
            expected = message_length(unit);
        } catch (...) {
            // A unit that cannot be read: its octets and the piece that came last are let go
            // here, and nothing else. Units passed up before it belong to their new holders.
            if (msg != unit)
                IoMsg::delete_unreferenced(msg);
            IoMsg::delete_unreferenced(unit);
            throw;
        }
        long got = static_cast<long>(unit->size());
        if (endsBefore != m_connectionEnds) {
            // The connection ended while the unit was read (an answer written on it failed):
            // its octets are not kept for the next connection.
            if (msg != unit)
                IoMsg::delete_unreferenced(msg);
            IoMsg::delete_unreferenced(unit);
            return;
        }
        if (expected == -1) {
            tracer->trace(ioTraceUp(), TRACE_DBG_LO, "%s header not yet read (got = %ld)",
                          ioText(name()), got);
            if (msg != unit)
                IoMsg::delete_unreferenced(msg);
            q->putback(unit);
            return;
        }
        if (got < expected) {
            tracer->trace(ioTraceUp(), TRACE_DBG_LO, "%s message too small (exp=%ld, got=%ld)",
                          ioText(name()), expected, got);
            if (msg != unit)
                IoMsg::delete_unreferenced(msg);
            q->putback(unit);
            return;
        }
        if (got == expected) {
            tracer->trace(ioTraceUp(), TRACE_DBG_LO,
                          "%s message: fetched just enough (exp=%ld, got=%ld)", ioText(name()),
                          expected, got);
            if (msg != unit)
                IoMsg::delete_unreferenced(msg);
            passup(q, unit);
            return;
        }
        tracer->trace(ioTraceUp(), TRACE_DBG_LO,
                      "%s got more than wanted for now (exp=%ld, got=%ld)", ioText(name()),
                      expected, got);
        if (unit == msg)
            msg = new (memory()) IoDataMsg(memory());
        unit->move_to(static_cast<std::uint32_t>(expected),
                      static_cast<std::uint32_t>(got - expected), msg);
        std::uint32_t ends = m_connectionEnds;
        try {
            passup(q, unit);
        } catch (...) {
            // The unit is passup's, whatever it did with it; what came after it is still here.
            IoMsg::delete_unreferenced(msg);
            throw;
        }
        if (ends != m_connectionEnds) {
            // The unit ended its connection: what came after it is not read.
            IoMsg::delete_unreferenced(msg);
            return;
        }
    }
}
