#pragma once

#include "BcMemoryObject.h"

#include <cstdint>
#include <vector>

class IoModule;

// An ordered list of modules; it deletes the modules it still holds when it is destroyed.
class IoModuleSeq : public BcMemoryObject {
public:
    explicit IoModuleSeq(BcMemory* memory) : m_memory(memory) {}
    ~IoModuleSeq() override;
    IoModuleSeq(const IoModuleSeq&) = delete;
    IoModuleSeq& operator=(const IoModuleSeq&) = delete;

    std::uint32_t length() const { return static_cast<std::uint32_t>(m_elements.size()); }
    // A greater length adds empty elements; a smaller one drops the last ones (without
    // deleting them).
    void set_length(std::uint32_t length) { m_elements.resize(length, nullptr); }
    IoModule*& operator[](std::uint32_t index);

private:
    std::vector<IoModule*> m_elements;
    BcMemory* m_memory;
};
