/*
 * The stub's handle on a counted CiRequest: it sends the request, collects the reply and gives
 * access to the codec that carries arguments and results. Sending and waiting are separate steps,
 * so get_response must follow invoke before the reply is read.
 */
#include "CORBA_Request_1_0.h"

#include "CiCDR.h"
#include "CiCurrent.h"
#include "CiRequest.h"

namespace {
// The process state for the length of one call.
struct RequestCurrentHold {
    CiCurrent* current = CiCurrent::instance();
    ~RequestCurrentHold() { current->remove_ref(); }
};
} // namespace

CORBA_Request_1_0::CORBA_Request_1_0(CiRequest* request, CORBA_BridgeFactory_1_0* factory)
    : m_impl(request), m_factory(factory) {
    if (m_impl)
        m_impl->add_ref();
}

CORBA_Request_1_0::~CORBA_Request_1_0() {
    if (m_impl)
        m_impl->remove_ref();
}

int CORBA_Request_1_0::invoke() {
    RequestCurrentHold hold;
    m_impl->send_deferred(hold.current);
    // The result is fixed at 1; a failure can reach the stub only as an exception.
    return 1;
}

int CORBA_Request_1_0::get_response() {
    RequestCurrentHold hold;
    m_impl->get_response(hold.current);
    return 1;
}

QEL_Codec& CORBA_Request_1_0::codec() const {
    return *m_impl->codec();
}

bool CORBA_Request_1_0::_is_user_exception() const {
    return m_impl->reply_status() == CiRequest::USER_EXCEPTION;
}

void CORBA_release(CORBA_Request_1_0* request) {
    delete request;
}
