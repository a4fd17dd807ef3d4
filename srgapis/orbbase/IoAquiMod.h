#pragma once

#include "IoModuleBase.h"

// Cuts the upward byte stream into complete protocol units. The subclass tells the length of
// the unit at the start of a message; an incomplete unit waits in the up queue, which the
// scheduler never services. An incomplete unit is dropped when its connection ends.
class IoAquiMod : public IoModuleBase {
public:
    IoAquiMod(IoScheduler* scheduler, BcMemory* memory);

    void putup(IoQueue* q, IoMsg* msg) override;

    virtual void putup_none_data(IoQueue* q, IoMsg* msg);
    // The total length of the unit at the start of msg, or -1 while its header is incomplete.
    // The unit stays this module's: when message_length refuses it (throws), putup deletes it
    // and the piece that came last, and nothing it passed up before.
    virtual std::int32_t message_length(IoMsg* msg) = 0;
    // One complete unit, which belongs to passup from then on, whether it returns or throws.
    virtual void passup(IoQueue* q, IoMsg* msg) = 0;

protected:
    // Counts the ends (and starts) of connections this module has seen go up: a call that
    // finds it changed knows that its connection ended meanwhile.
    std::uint32_t connection_ends() const { return m_connectionEnds; }
    // Octets of a unit wait in the up queue for the rest of it.
    bool unit_begun();

private:
    std::uint32_t m_connectionEnds = 0;
};
