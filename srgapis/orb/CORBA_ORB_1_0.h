#pragma once

class CORBA_BridgeFactory_1_0;
class CORBA_Object_1_0;
class CiORB;

class CORBA_ORB_0_0 {
public:
    virtual ~CORBA_ORB_0_0() = default;
};

// The ORB as the application sees it.
class CORBA_ORB_1_0 : public CORBA_ORB_0_0 {
public:
    // Takes one count of the ORB.
    CORBA_ORB_1_0(CiORB* impl, CORBA_BridgeFactory_1_0* factory);
    ~CORBA_ORB_1_0() override;
    CORBA_ORB_1_0(const CORBA_ORB_1_0&) = delete;
    CORBA_ORB_1_0& operator=(const CORBA_ORB_1_0&) = delete;

    CORBA_Object_1_0* resolve_initial_references(const char* name);
    CORBA_Object_1_0* string_to_object(const char* text);
    // A new ORB string (free it with CORBA_string_free); the empty IOR's text for nil.
    char* object_to_string(const CORBA_Object_1_0* reference);

    CiORB* impl() const { return m_impl; }
    CORBA_BridgeFactory_1_0* factory() const { return m_factory; }

private:
    CiORB* m_impl;
    CORBA_BridgeFactory_1_0* m_factory;
};

void CORBA_release(CORBA_ORB_1_0* orb);

// The process's ORB for the identity (null: "QEL"); the first call configures the process
// from the arguments. The caller's count and vector stay as they are.
CORBA_ORB_1_0* CORBA_ORB_init(int& argc, char** argv, const char* orbId = nullptr);

class CiCurrent;
class CORBA_StringSeq;
// The ORB with one count for the caller; NO_RESOURCES when the factory makes none.
CiORB* CiORB_init(CiCurrent* current, const CORBA_StringSeq& arguments, const char* orbId);
