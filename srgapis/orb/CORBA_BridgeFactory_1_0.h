#pragma once

class CORBA_Context_1_0;
class CORBA_Current_1_0;
class CORBA_ORB_1_0;
class CORBA_Object_1_0;
class CORBA_Pollable_1_0;
class CORBA_PollableSet_1_0;
class CORBA_Request_1_0;
class CiBaseObj;
class CiORB;
class CiObject;
class CiRequest;

class CORBA_BridgeFactoryBase {
public:
    virtual ~CORBA_BridgeFactoryBase() = default;
};

// Wraps the ORB's implementation objects into the public pseudo objects of version 1.0 and
// gives a pseudo object's implementation back (without a count). Null in gives null out.
class CORBA_BridgeFactory_1_0 : public CORBA_BridgeFactoryBase {
public:
    // The process's one factory.
    static CORBA_BridgeFactory_1_0* instance();

    virtual CORBA_Context_1_0* wrap_context(CiBaseObj* impl);
    virtual CiBaseObj* unwrap(const CORBA_Context_1_0* pseudo);
    virtual CORBA_Current_1_0* wrap_current(CiBaseObj* impl);
    virtual CiBaseObj* unwrap(const CORBA_Current_1_0* pseudo);
    virtual CORBA_Object_1_0* wrap_object(CiObject* impl);
    virtual CiObject* unwrap(const CORBA_Object_1_0* pseudo);
    virtual CORBA_ORB_1_0* wrap_orb(CiORB* impl);
    virtual CiORB* unwrap(const CORBA_ORB_1_0* pseudo);
    virtual CORBA_Request_1_0* wrap_request(CiRequest* impl);
    virtual CiRequest* unwrap(const CORBA_Request_1_0* pseudo);
    virtual CORBA_Pollable_1_0* wrap_pollable(CiBaseObj* impl);
    virtual CiBaseObj* unwrap(const CORBA_Pollable_1_0* pseudo);
    virtual CORBA_PollableSet_1_0* wrap_pollable_set(CiBaseObj* impl);
    virtual CiBaseObj* unwrap(const CORBA_PollableSet_1_0* pseudo);
};

// The bridge factory of an interface version; only 1.0 exists (null for any other).
CORBA_BridgeFactory_1_0* CORBA_MetaFactory(int major, int minor);
