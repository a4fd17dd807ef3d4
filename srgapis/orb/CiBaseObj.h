#pragma once

#include "BcMemoryObject.h"

// Base of the reference-counted ORB objects.
class CiBaseObj : public BcMemoryObject {
public:
    bool _deletable() const { return ref_count() == 0; }
};

// Keeps one reference to an ORB object and gives it up on release or destruction.
class CiBaseObj_var {
public:
    CiBaseObj_var() = default;
    // Adopts a reference the caller already holds.
    explicit CiBaseObj_var(BcMemoryObject* object) : m_object(object) {}
    CiBaseObj_var(const CiBaseObj_var&) = delete;
    CiBaseObj_var& operator=(const CiBaseObj_var&) = delete;
    ~CiBaseObj_var() { release(); }

    // Drops the reference, deleting the object with its last one; the holder is null after.
    void release();
    // Releases the current object and adopts another reference.
    CiBaseObj_var& operator=(BcMemoryObject* object);
    BcMemoryObject* get() const { return m_object; }
    template <class T> T* as() const { return static_cast<T*>(m_object); }

private:
    BcMemoryObject* m_object = nullptr;
};
