/*
 * Declares the element base, the pointer list and a template for typed lists built on it.
 * SrgTypedList keeps its copying methods protected, for a derived list to build its interface
 * from. Values go in through newCopy, which allocates an object the list then owns, and come out
 * as copies made by the base list's checked access.
 */
#pragma once

#include "SrgException.h"

#include <new>
#include <vector>

class SrgListElem {
public:
    SrgListElem();
    SrgListElem(const SrgListElem&) {}
    SrgListElem& operator=(const SrgListElem&) { return *this; }
    virtual ~SrgListElem() = default;
    virtual SrgBoolean operator==(const SrgListElem&) const { return 0; }
    virtual SrgListElem* clone() const = 0;
};

// An owning, ordered list of element pointers, positions counted from 0. The destructor frees
// only the list itself; typed lists delete their elements first.
class SrgList {
public:
    SrgList() = default;
    SrgList(const SrgList& other);
    SrgList& operator=(const SrgList& other);
    virtual ~SrgList() = default;

    // Same effect as append, without the trace calls; the list owns elem from here on.
    void add(SrgListElem* elem) { mElems.push_back(elem); }
    void append(SrgListElem* elem);
    void insertAt(int i, SrgListElem* elem);
    SrgListElem* getInfoAt(int i) const;
    SrgListElem*& operator[](unsigned i);
    SrgListElem* operator[](unsigned i) const;
    SrgListElem* firstElem() const;
    SrgListElem* lastElem() const;
    SrgListElem* removeAt(int i);
    SrgListElem* find(SrgListElem* key) const;
    SrgListElem* remove(const SrgListElem* key);
    unsigned size() const { return static_cast<unsigned>(mElems.size()); }
    void clearList();

private:
    std::vector<SrgListElem*> mElems;
};

// The shape every typed list shares: copies in, copies out.
template <class T> class SrgTypedList : public SrgList {
public:
    // Elements have to be deleted here, since the base destructor frees only the pointers.
    ~SrgTypedList() override { clearList(); }

protected:
    explicit SrgTypedList(const char* memberWord) : mWord(memberWord) {}
    SrgTypedList(const SrgTypedList&) = default;
    SrgTypedList& operator=(const SrgTypedList&) = default;

    // The unchecked casts in these three methods require every stored element to be a T, including
    // those added through the public pointer methods.
    T copyFirst() const { return *static_cast<const T*>(firstElem()); }
    T copyLast() const { return *static_cast<const T*>(lastElem()); }
    T copyAt(int i) const { return *static_cast<const T*>(getInfoAt(i)); }
    T* newCopy(const T& elem) const {
        // The nothrow form returns null when the allocation fails, which is turned into the
        // library's own exception.
        T* copy = new (std::nothrow) T(elem);
        if (!copy)
            throw OutOfMemoryException(RWCString("No memory left to allocate for ") + mWord);
        return copy;
    }
    void addCopy(const T& elem) { append(newCopy(elem)); }
    void insertCopyAt(const T& elem, int i) {
        T* copy = newCopy(elem);
        try {
            insertAt(i, copy);
        } catch (...) {
            delete copy;
            throw;
        }
    }
    void setCopyAt(const T& elem, int i) {
        // Copied before the removal, so elem may refer to the very element being replaced. With 3
        // elements and i = 2, removal leaves 2 and insertAt(2) is still valid as the end position.
        // A bad index throws in removeAt, before the list changes.
        T* copy = newCopy(elem);
        try {
            delete removeAt(i);
            insertAt(i, copy);
        } catch (...) {
            delete copy;
            throw;
        }
    }
    void deleteAt(int i) { delete removeAt(i); }

private:
    // Only the pointer is kept, so the text must outlive the list and its copies.
    const char* mWord;
};
