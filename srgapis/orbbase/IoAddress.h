#pragma once

#include "BcMemoryObject.h"

#include <cstdint>

class IoModuleSeq;
class IoScheduler;

// The address of a stream end, held as text.
class IoAddress : public BcMemoryObject {
public:
    ~IoAddress() override = default;
    virtual const char* text() const = 0;
    virtual std::int32_t kind() const = 0;
    // Adds the modules a stream head over this address needs.
    virtual void supply_modules(IoModuleSeq& modules, IoScheduler* scheduler) = 0;
    virtual IoAddress* clone() const = 0;
};
