#pragma once

#include <cstdint>

class CORBA_BridgeFactory_1_0;
class CORBA_Request_1_0;
class CiBaseObj;
class CiObject;

class CORBA_Object_0_0 {
public:
    virtual ~CORBA_Object_0_0() = default;
};

// An object reference as the application and the generated code hold it: a small object of
// its own over the shared CiObject.
class CORBA_Object_1_0 : public virtual CORBA_Object_0_0 {
public:
    // Takes one count of the implementation.
    CORBA_Object_1_0(CiObject* impl, CORBA_BridgeFactory_1_0* factory);
    CORBA_Object_1_0(const CORBA_Object_1_0& other);
    CORBA_Object_1_0& operator=(const CORBA_Object_1_0&) = delete;
    ~CORBA_Object_1_0() override;

    virtual bool _is_a(const char* repositoryId);
    virtual bool _non_existent();
    virtual bool _is_equivalent(const CORBA_Object_1_0* other);
    virtual std::uint32_t _hash(std::uint32_t maximum);
    // A new request on the object (flags 0: a reply is expected), or null.
    CORBA_Request_1_0* _request(const char* operation, std::uint32_t flags = 0);

    static CORBA_Object_1_0* _duplicate(const CORBA_Object_1_0* reference);
    static CORBA_Object_1_0* _nil() { return nullptr; }

    CiObject* impl() const { return m_impl; }
    CORBA_BridgeFactory_1_0* factory() const { return m_factory; }

private:
    CiObject* m_impl;
    CORBA_BridgeFactory_1_0* m_factory;
};

void CORBA_release(CORBA_Object_1_0* reference);

// Pseudo objects that are object references holding a further implementation object.
class CORBA_Current_1_0 : public CORBA_Object_1_0 {
public:
    CORBA_Current_1_0(CiBaseObj* impl, CORBA_BridgeFactory_1_0* factory);
    CiBaseObj* current_impl() const { return m_impl; }

private:
    CiBaseObj* m_impl;
};

class CORBA_Pollable_1_0 : public CORBA_Object_1_0 {
public:
    CORBA_Pollable_1_0(CiBaseObj* impl, CORBA_BridgeFactory_1_0* factory);
    CiBaseObj* pollable_impl() const { return m_impl; }

private:
    CiBaseObj* m_impl;
};

class CORBA_PollableSet_1_0 : public CORBA_Object_1_0 {
public:
    CORBA_PollableSet_1_0(CiBaseObj* impl, CORBA_BridgeFactory_1_0* factory);
    CiBaseObj* pollable_set_impl() const { return m_impl; }

private:
    CiBaseObj* m_impl;
};
