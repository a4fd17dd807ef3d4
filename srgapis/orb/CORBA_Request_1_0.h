#pragma once

#include <cstdint>

class CORBA_BridgeFactory_1_0;
class CiRequest;
class QEL_Codec;

class CORBA_Request_0_0 {
public:
    virtual ~CORBA_Request_0_0() = default;
};

// The request the stubs hold: marshal through codec(), invoke, get_response, then read the
// results or the user exception through codec().
class CORBA_Request_1_0 : public CORBA_Request_0_0 {
public:
    // Takes one count of the request.
    CORBA_Request_1_0(CiRequest* request, CORBA_BridgeFactory_1_0* factory);
    ~CORBA_Request_1_0() override;
    CORBA_Request_1_0(const CORBA_Request_1_0&) = delete;
    CORBA_Request_1_0& operator=(const CORBA_Request_1_0&) = delete;

    int invoke();
    int get_response();
    QEL_Codec& codec() const;
    bool _is_user_exception() const;

    CiRequest* impl() const { return m_impl; }
    CORBA_BridgeFactory_1_0* factory() const { return m_factory; }

private:
    CiRequest* m_impl;
    CORBA_BridgeFactory_1_0* m_factory;
};

void CORBA_release(CORBA_Request_1_0* request);
