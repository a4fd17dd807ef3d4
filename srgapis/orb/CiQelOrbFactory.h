#pragma once

#include "CiOrbFactory.h"

// The built-in factory (at most one per process): the ORB "QEL", the TCP socket drivers,
// and the factories of other identities from libraries in the library's own folder.
class CiQelOrbFactory : public CiOrbFactory {
public:
    explicit CiQelOrbFactory(BcMemory* memory);
    ~CiQelOrbFactory() override;

    // The built-in factory, made on first use; configures the process state first when it
    // is not yet configured.
    static CiQelOrbFactory* getFactory(CiCurrent* current, const CORBA_StringSeq& arguments,
                                       BcMemory* memory);
    // The factory for a foreign identity, loaded when needed.
    virtual CiOrbFactory* getFactory(CiCurrent* current, const char* identity);

    CiORB* create(CiCurrent* current, const CORBA_StringSeq& arguments, const char* identity,
                  std::uint32_t version) override;
    IoDriver* createDriver(CiCurrent* current, CiORB* orb, CiProperties* properties,
                           bool reuse) override;

    CiOrbFactory* loaded() const { return m_loaded; }
    static CiQelOrbFactory* current_factory();

private:
    CiOrbFactory* m_loaded = nullptr;
};

// Foreign factory libraries export this function.
using CiGetFactoryFunction = CiOrbFactory* (*)();
