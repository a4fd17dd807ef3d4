#pragma once

#include "IoCtrlData.h"
#include "IopTypes.h"

#include <cstdint>
#include <string>

class CiRequest;

// Travels with a request's messages through the stream: the request (down: the one to send;
// up: the one the reply answers), the decoded GIOP message header and where the body begins.
// The HTTP tunnel reads the stringified reference of the request's target from it.
class CiGiopCtrlData : public IoCtrlData {
public:
    static constexpr std::int32_t KIND = 1;
    enum TargetLookup { TARGET_FOUND, NO_REQUEST, NO_TARGET, NO_ORB };

    CiGiopCtrlData() = default;
    ~CiGiopCtrlData() override;
    CiGiopCtrlData(const CiGiopCtrlData&) = delete;
    CiGiopCtrlData& operator=(const CiGiopCtrlData&) = delete;

    std::int32_t kind() const override { return KIND; }

    // The reference ("IOR:" and hexadecimal digits) of the request's target, or why there
    // is none.
    virtual TargetLookup target_text(std::string& text) const;
    // A fixed reference text for streams that carry no request of the ORB (tests).
    void set_target_text(const std::string& text) {
        m_target = text;
        m_hasTarget = true;
    }

    // The request with one reference taken for the caller, or null.
    CiRequest* get_request() const;
    CiRequest* request() const { return m_request; }
    // Releases the request held and takes a reference on the new one.
    void set_request(CiRequest* request);

    std::uint32_t body_offset = 0;
    GIOP_MessageHeader_1_x header;
    // The octets did not begin with a GIOP header this client reads.
    bool refused = false;

private:
    std::string m_target;
    bool m_hasTarget = false;
    CiRequest* m_request = nullptr;
};
