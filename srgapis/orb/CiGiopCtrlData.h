#pragma once

#include "IoCtrlData.h"

#include <string>

// The control data the GIOP request module attaches to each outgoing request. The HTTP
// tunnel reads the stringified reference of the request's target from it.
class CiGiopCtrlData : public IoCtrlData {
public:
    static constexpr std::int32_t KIND = 1;
    enum TargetLookup { TARGET_FOUND, NO_REQUEST, NO_TARGET, NO_ORB };

    std::int32_t kind() const override { return KIND; }

    // The reference ("IOR:" and hexadecimal digits) of the request's target, or why there
    // is none.
    virtual TargetLookup target_text(std::string& text) const {
        if (!m_hasTarget)
            return NO_REQUEST;
        text = m_target;
        return TARGET_FOUND;
    }
    // The reference of a request's target, set by whoever builds the request.
    void set_target_text(const std::string& text) {
        m_target = text;
        m_hasTarget = true;
    }

private:
    std::string m_target;
    bool m_hasTarget = false;
};
