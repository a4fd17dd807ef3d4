/*
 * Turns failed replies, wrong union branches and missing requests into the exceptions that the
 * generated stubs pass to their callers.
 */
#include "CiStubSupport.h"

#include "CORBA_String.h"

#include <cstring>

void ci_raise_user_exception(QEL_Codec& codec, const CiUserExceptionType* const* types,
                             std::size_t count) {
    CORBA_String_mgr_1_0 id(codec.get_string(0));
    for (std::size_t i = 0; i < count; ++i) {
        // A null id matches no entry and ends in CORBA_UnknownUserException.
        if (id.in() && std::strcmp(id.in(), types[i]->repositoryId) == 0)
            types[i]->readAndRaise(codec);
    }
    throw CORBA_UnknownUserException();
}

void ci_raise_reply_failure() {
    try {
        // Rethrowing recovers the exception's type; with none being handled it would call
        // std::terminate.
        throw;
    } catch (const CORBA_SystemException& e) {
        e._trace();
        ci_raise_system_exception(e._rep_id(), e.minor(), COMPLETED_YES, false);
    }
}

void ci_raise_union_branch() {
    ci_raise<CORBA_BAD_PARAM>(0x51450038, COMPLETED_NO);
}

CORBA_Request_1_0* ci_checked_request(CORBA_Request_1_0* request) {
    if (!request)
        ci_raise<CORBA_NO_MEMORY>(0, COMPLETED_NO);
    return request;
}
