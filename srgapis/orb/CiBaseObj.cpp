/*
 * A holder that owns one count of an object and drops it on release or when another object is
 * assigned.
 */
#include "CiBaseObj.h"

#include "BcAssert.h"

void CiBaseObj_var::release() {
    if (!m_object)
        return;
    BcMemoryObject* object = m_object;
    // Cleared first, so the holder is already empty if remove_ref() destroys the object.
    m_object = nullptr;
    BC_ASSERT_TEXT(object->ref_count() > 0, "!obj->_deletable()");
    object->remove_ref();
}

CiBaseObj_var& CiBaseObj_var::operator=(BcMemoryObject* object) {
    if (object != m_object) {
        release();
        // Takes over the caller's count; none is added.
        m_object = object;
    }
    return *this;
}
