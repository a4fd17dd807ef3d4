/*
 * Stores element pointers in order and manages who deletes them. Copying goes through each
 * element's virtual clone(), so that both lists can delete their own. Reading calls return
 * pointers the list still owns, whereas removeAt and remove hand the element to the caller.
 * Elements must not be null, since copying and searching dereference them.
 */
#include "SrgList.h"

#include "ApiLogger.h"

namespace {
const char* const OUT_OF_BOUND = "Sorry this index is out of bound";
const char* const EMPTY = "List is empty";
} // namespace

SrgListElem::SrgListElem() {
    srgTraceEnter("SrgListElem::SrgListElem");
    srgTraceLeave("SrgListElem::SrgListElem");
}

SrgList::SrgList(const SrgList& other) {
    for (SrgListElem* e : other.mElems)
        mElems.push_back(e->clone());
}

SrgList& SrgList::operator=(const SrgList& other) {
    // Self-assignment keeps the elements, so pointers handed out earlier stay valid.
    if (this == &other)
        return *this;
    // Clone first, so that a failed copy leaves this list as it was.
    std::vector<SrgListElem*> copies;
    try {
        for (SrgListElem* e : other.mElems)
            copies.push_back(e->clone());
    } catch (...) {
        for (SrgListElem* c : copies)
            delete c;
        throw;
    }
    // The old elements are deleted here, so pointers obtained from this list earlier must not be
    // used afterwards.
    clearList();
    mElems = std::move(copies);
    return *this;
}

void SrgList::append(SrgListElem* elem) {
    srgTraceEnter("SrgList::append");
    mElems.push_back(elem);
    srgTraceLeave("SrgList::append");
}

void SrgList::insertAt(int i, SrgListElem* elem) {
    // A position equal to size() is allowed and appends: with 3 elements, 3 works and 4 throws.
    // After this throw the caller still owns elem.
    if (i < 0 || static_cast<unsigned>(i) > size())
        throw ArrayIndexOutOfBoundsException(OUT_OF_BOUND);
    mElems.insert(mElems.begin() + i, elem);
}

SrgListElem* SrgList::getInfoAt(int i) const {
    if (i < 0 || static_cast<unsigned>(i) >= size())
        throw ArrayIndexOutOfBoundsException(OUT_OF_BOUND);
    return mElems[i];
}

// Returns the slot itself, so assigning to it replaces the pointer without deleting the old
// element.
SrgListElem*& SrgList::operator[](unsigned i) {
    if (i >= size())
        throw RWBoundsErr("index " + std::to_string(i) + " out of range");
    return mElems[i];
}

SrgListElem* SrgList::operator[](unsigned i) const {
    if (i >= size())
        throw RWBoundsErr("index " + std::to_string(i) + " out of range");
    return mElems[i];
}

SrgListElem* SrgList::firstElem() const {
    if (mElems.empty())
        throw NoSuchElementException(EMPTY);
    return mElems.front();
}

SrgListElem* SrgList::lastElem() const {
    if (mElems.empty())
        throw NoSuchElementException(EMPTY);
    return mElems.back();
}

SrgListElem* SrgList::removeAt(int i) {
    if (mElems.empty())
        throw ArrayIndexOutOfBoundsException(EMPTY);
    if (i < 0 || static_cast<unsigned>(i) >= size())
        throw ArrayIndexOutOfBoundsException(OUT_OF_BOUND);
    SrgListElem* elem = mElems[i];
    mElems.erase(mElems.begin() + i);
    return elem;
}

SrgListElem* SrgList::find(SrgListElem* key) const {
    // The stored element's operator== decides and the first match wins. The base version returns
    // 0, so a type that does not override it is not found even by its own pointer.
    for (SrgListElem* e : mElems)
        if (*e == *key)
            return e;
    return nullptr;
}

SrgListElem* SrgList::remove(const SrgListElem* key) {
    for (auto it = mElems.begin(); it != mElems.end(); ++it)
        if (**it == *key) {
            // The pointer is saved first because erase invalidates the iterator.
            SrgListElem* e = *it;
            mElems.erase(it);
            return e;
        }
    return nullptr;
}

void SrgList::clearList() {
    srgTraceEnter("SrgList::clearList");
    for (SrgListElem* e : mElems)
        delete e;
    mElems.clear();
    srgTraceLeave("SrgList::clearList");
}
