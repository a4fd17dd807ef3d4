/*
 * Indexing past the end throws instead of growing the list, and the destructor empties each slot
 * before it deletes the module from it.
 */
#include "IoModuleSeq.h"

#include "IoException.h"
#include "IoModule.h"

IoModuleSeq::~IoModuleSeq() {
    for (IoModule*& module : m_elements) {
        IoModule* doomed = module;
        module = nullptr;
        delete doomed;
    }
}

IoModule*& IoModuleSeq::operator[](std::uint32_t index) {
    if (index >= m_elements.size())
        throw IoException(100, 2, "IoModuleSeq::operator[]: index >= _len");
    return m_elements[index];
}
