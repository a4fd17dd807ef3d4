#pragma once

#include "QuotesTypes.h"

class Quotes2Module_SecurityInfoList;

// The answers of a quotes search. Elements keep their own class: copies in and out are made
// by clone, and what the accessors answer is a new copy the caller deletes.
class SecurityInfoList : public SrgList {
public:
    SecurityInfoList() = default;
    SecurityInfoList(const SecurityInfoList&) = default;
    SecurityInfoList& operator=(const SecurityInfoList&) = default;
    ~SecurityInfoList() override { clearList(); }

    SecurityInfo* firstSecurityInfo() const { return copyOf(firstElem()); }
    SecurityInfo* lastSecurityInfo() const { return copyOf(lastElem()); }
    SecurityInfo* SecurityInfoAt(int i) const { return copyOf(getInfoAt(i)); }
    void setSecurityInfoAt(const SecurityInfo& info, int i);
    void addSecurityInfo(const SecurityInfo& info) { append(newCopy(info)); }
    void insertSecurityInfoAt(const SecurityInfo& info, int i);
    void removeSecurityInfoAt(int i) { delete removeAt(i); }
    void removeAllSecurityInfos() { clearList(); }

    // Appends the answers of one page; a search that starts at index 0 empties the list first.
    void setData(const Quotes2Module_SecurityInfoList& answers, const QuotesSearchOptions& options);

private:
    static SecurityInfo* copyOf(const SrgListElem* elem);
    static SecurityInfo* newCopy(const SecurityInfo& info);
};
