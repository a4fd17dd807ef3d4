#pragma once

#include "CORBA_OctetSeq.h"
#include "CiBaseObj.h"

#include <cstdint>

class BcMemory;
class CiCurrent;

// Identifies the calling process to the server: the octets 00 00 00 01, then one node per
// process: five NUL-terminated texts (types, user, application, host, customer).
class CiPrincipal : public CiBaseObj {
public:
    explicit CiPrincipal(BcMemory* memory = nullptr) : m_memory(memory) {}
    ~CiPrincipal() override = default;

    virtual bool _equal(const CiPrincipal& other) const;

    CORBA_OctetSeq& data() { return m_data; }
    const CORBA_OctetSeq& data() const { return m_data; }
    std::uint32_t node_count() const { return m_nodeCount; }

private:
    friend void ci_addLocalNode(CiCurrent*, CiPrincipal*&, BcMemory*);
    BcMemory* m_memory;
    CORBA_OctetSeq m_data;
    std::uint32_t m_nodeCount = 0;
};

// The node of this process: "2.1.2.1", the user's login name, Config/appId, the host name and
// an empty customer id.
void ci_createLocalNode(CiCurrent* current, CORBA_OctetSeq& node);
// Adds the process state's local node to the principal, making one when it is null.
void ci_addLocalNode(CiCurrent* current, CiPrincipal*& principal, BcMemory* memory);
