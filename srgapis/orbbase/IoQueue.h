/*
 * Interface of a message queue that is also a link in a chain: it knows its successor queue and
 * its owner module, and a state behind enable, disable and autoenable tells through wants_service
 * whether that owner should be run. Storage and waiting are left to the derived classes.
 */
#pragma once

#include "BcMemoryObject.h"

#include <cstdint>

class IoModule;
class IoMsg;

// A first-in first-out list of messages with a successor queue and an owner module.
class IoQueue : public BcMemoryObject {
public:
    ~IoQueue() override = default;

    virtual IoQueue* clone() const = 0;
    virtual void set_next(IoQueue* next) = 0;
    virtual IoQueue* next() const = 0;
    virtual void set_owner(IoModule* owner) = 0;
    virtual IoModule* owner() const = 0;
    virtual std::int32_t count() const = 0;
    virtual void put(IoMsg* msg) = 0;
    virtual void putback(IoMsg* msg) = 0;
    virtual IoMsg* get() = 0;
    virtual IoMsg* wait_get() = 0;
    virtual void flush() = 0;
    virtual IoMsg* take_first() = 0;
    virtual int canput() = 0;
    virtual void enable() = 0;
    virtual void disable() = 0;
    virtual int wants_service() const = 0;
    virtual void autoenable(bool on) = 0;
    virtual int reader_waiting() const = 0;
};
