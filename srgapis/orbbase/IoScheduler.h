#pragma once

#include "BcMemoryObject.h"

class IoModule;

// Runs the service routines, socket events and time-outs of the modules on the caller's
// thread, in nested levels keyed by the waiter.
class IoScheduler : public BcMemoryObject {
public:
    ~IoScheduler() override = default;

    virtual void start(const void* key) = 0;
    virtual void stop(const void* key) = 0;
    virtual void add(IoModule* module) = 0;
    virtual void remove(IoModule* module) = 0;
    virtual int is_threaded() const = 0;
};
