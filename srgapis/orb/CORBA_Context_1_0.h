#pragma once

class CORBA_BridgeFactory_1_0;
class CiBaseObj;

class CORBA_Context_0_0 {
public:
    virtual ~CORBA_Context_0_0() = default;
};

// The context pseudo object: holds one count of its implementation for its life; the
// factory that made it is only named.
class CORBA_Context_1_0 : public CORBA_Context_0_0 {
public:
    CORBA_Context_1_0(CiBaseObj* impl, CORBA_BridgeFactory_1_0* factory);
    ~CORBA_Context_1_0() override;
    CORBA_Context_1_0(const CORBA_Context_1_0&) = delete;
    CORBA_Context_1_0& operator=(const CORBA_Context_1_0&) = delete;

    CiBaseObj* impl() const { return m_impl; }
    CORBA_BridgeFactory_1_0* factory() const { return m_factory; }

private:
    CiBaseObj* m_impl;
    CORBA_BridgeFactory_1_0* m_factory;
};
