/*
 * Holds one counted reference to the request its message belongs to and resolves that request's
 * target to text, the fixed text counting only while no request is held.
 */
#include "CiGiopCtrlData.h"

#include "CORBA_String.h"
#include "CiIOR.h"
#include "CiObject.h"
#include "CiRequest.h"

CiGiopCtrlData::~CiGiopCtrlData() {
    set_request(nullptr);
}

CiGiopCtrlData::TargetLookup CiGiopCtrlData::target_text(std::string& text) const {
    if (!m_request) {
        if (!m_hasTarget)
            return NO_REQUEST;
        text = m_target;
        return TARGET_FOUND;
    }
    CiObject* target = m_request->target();
    if (!target)
        return NO_TARGET;
    if (!target->orb() || !target->ior())
        return NO_ORB;
    char* stringified = target->ior()->to_string();
    text = stringified ? stringified : "";
    CORBA_string_free(stringified);
    return TARGET_FOUND;
}

CiRequest* CiGiopCtrlData::get_request() const {
    if (m_request)
        m_request->add_ref();
    return m_request;
}

void CiGiopCtrlData::set_request(CiRequest* request) {
    // The new reference is taken before the old is dropped, so setting the same request again
    // cannot destroy it in between.
    if (request)
        request->add_ref();
    CiRequest* old = m_request;
    m_request = request;
    if (old)
        old->remove_ref();
}
