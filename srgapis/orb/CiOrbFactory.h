#pragma once

#include "CiBaseObj.h"

#include <cstdint>
#include <vector>

class BcDynLib;
class BcHashTable;
class BcHtEhBcStringDup;
class BcMemory;
class CORBA_StringSeq;
class CiCurrent;
class CiORB;
class CiProperties;
class IoDriver;

// Makes the ORBs of one identity and keeps them; the drivers it made are kept by the text of
// their peer's address.
class CiOrbFactory : public CiBaseObj {
public:
    explicit CiOrbFactory(BcMemory* memory);
    ~CiOrbFactory() override;
    CiOrbFactory(const CiOrbFactory&) = delete;
    CiOrbFactory& operator=(const CiOrbFactory&) = delete;

    virtual CiORB* create(CiCurrent* current, const CORBA_StringSeq& arguments,
                          const char* identity, std::uint32_t version) = 0;
    virtual IoDriver* createDriver(CiCurrent* current, CiORB* orb, CiProperties* properties,
                                   bool reuse) = 0;

    // Takes an ORB that goes away out of the list; a factory without ORBs deletes itself.
    void unlinkOrb(CiORB* orb);
    void linkOrb(CiORB* orb);
    CiORB* findOrb(const char* identity) const;

    // The handle under which the proxy modules find a driver; given up with the factory.
    void remember_driver_handle(std::uint32_t handle) { m_driverHandles.push_back(handle); }

    CiOrbFactory* next = nullptr;
    CiOrbFactory* previous = nullptr;
    CiORB* orbs() const { return m_orbs; }
    const char* name() const { return m_name; }
    BcDynLib* library() const { return m_library; }
    BcMemory* memory() const { return m_memory; }
    BcHashTable* drivers() const { return m_drivers; }

protected:
    CiORB* m_orbs = nullptr;
    BcDynLib* m_library = nullptr;
    char* m_name = nullptr;
    BcMemory* m_memory;
    BcHtEhBcStringDup* m_driverKeys;
    BcHashTable* m_drivers;
    // Every driver made, also those a newer one replaced in the table.
    std::vector<IoDriver*> m_ownedDrivers;
    std::vector<std::uint32_t> m_driverHandles;
};
