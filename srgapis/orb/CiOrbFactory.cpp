/*
 * Keeps a factory's ORBs in a doubly linked list through the ORBs' own next and previous fields,
 * and ends the factory when the last one is unlinked. The destructor then unregisters the driver
 * handles before it deletes the drivers.
 */
#include "CiOrbFactory.h"

#include "BcBaseMemory.h"
#include "BcHashTable.h"
#include "BcTracer.h"
#include "CORBA_String.h"
#include "CiORB.h"
#include "ConnectProtoMod.h"
#include "IoDriver.h"

#include <cstring>

namespace {
BcTraceGroup s_factoryOrb("CiOrb");
}

CiOrbFactory::CiOrbFactory(BcMemory* memory)
    : m_memory(memory ? memory : BcBaseMemory::instance()),
      m_driverKeys(new BcHtEhBcStringDup(m_memory)),
      m_drivers(new BcHashTable(m_driverKeys, 8, m_memory)) {}

CiOrbFactory::~CiOrbFactory() {
    BcTracer::global()->enter(s_factoryOrb, this, "CiOrbFactory::~CiOrbFactory", nullptr);
    CORBA_string_free(m_name);
    for (std::uint32_t handle : m_driverHandles)
        ConnectProtoMod::unregister_driver(handle);
    // The table was built on the key handler, so it goes first.
    delete m_drivers;
    delete m_driverKeys;
    for (IoDriver* driver : m_ownedDrivers)
        delete driver;
    BcTracer::global()->leave(s_factoryOrb, nullptr);
}

void CiOrbFactory::linkOrb(CiORB* orb) {
    orb->previous = nullptr;
    orb->next = m_orbs;
    if (m_orbs)
        m_orbs->previous = orb;
    m_orbs = orb;
}

CiORB* CiOrbFactory::findOrb(const char* identity) const {
    // A null identity matches no ORB.
    for (CiORB* orb = m_orbs; orb; orb = orb->next)
        if (identity && std::strcmp(orb->id(), identity) == 0)
            return orb;
    return nullptr;
}

void CiOrbFactory::unlinkOrb(CiORB* orb) {
    BcTracer::global()->enter(s_factoryOrb, this, "CiOrbFactory::unlinkOrb", nullptr);
    if (orb->previous)
        orb->previous->next = orb->next;
    else if (m_orbs == orb)
        m_orbs = orb->next;
    if (orb->next)
        orb->next->previous = orb->previous;
    orb->next = orb->previous = nullptr;
    // The deletion comes last because no member may be touched after it; callers must likewise not
    // use the factory once they have unlinked its last ORB.
    bool empty = m_orbs == nullptr;
    BcTracer::global()->leave(s_factoryOrb, nullptr);
    if (empty)
        delete this;
}
