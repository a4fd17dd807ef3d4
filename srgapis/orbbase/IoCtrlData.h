#pragma once

#include "BcMemoryObject.h"

#include <cstdint>

// Control data a module attaches to a message (one per message at most), told apart by kind.
// The message keeps one reference; the last release deletes it.
class IoCtrlData : public BcMemoryObject {
public:
    ~IoCtrlData() override = default;
    virtual std::int32_t kind() const = 0;
};
