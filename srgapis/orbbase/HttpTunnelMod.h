#pragma once

#include "BcString.h"
#include "HttpResponse.h"
#include "HttpUrl.h"
#include "IoAquiMod.h"

// Carries each GIOP message to the bank's gateway as one HTTP/1.1 POST (the target's
// reference, CR LF, the message) and passes the GIOP replies found in the responses up. One
// request is outstanding at a time: the down queue stays disabled until the response starts.
// A request that asked for confirmation is held until its response arrives and then goes up
// as Confirmed-Data; when the connection ends after it was written completely, the call
// fails with COMM_FAILURE, completion MAYBE, and the request is not written again.
class HttpTunnelMod : public IoAquiMod {
public:
    HttpTunnelMod(const char* url, IoScheduler* scheduler, BcMemory* memory);
    HttpTunnelMod(const HttpUrl& url, IoScheduler* scheduler, BcMemory* memory);
    ~HttpTunnelMod() override;

    const char* name() const override { return "CiHttpTunnelMod"; }
    void putup(IoQueue* q, IoMsg* msg) override;
    void putdown(IoQueue* q, IoMsg* msg) override;
    void servdown(IoQueue* q) override;
    IoModule* clone() const override;
    std::int32_t message_length(IoMsg* msg) override;
    void passup(IoQueue* q, IoMsg* msg) override;

    const HttpUrl& url() const { return m_url; }
    const char* authorization() const { return m_authorization.c_str(); }
    const HttpResponse& response() const { return m_response; }
    IoMsg* pending_request() const { return m_pendingRequest; }

private:
    void reset();
    void confirm_pending();
    const char* get_dynamic_server_location();

    HttpUrl m_url;
    BcString m_authorization;
    HttpResponse m_response;
    IoMsg* m_pendingRequest = nullptr;
    // The outgoing request last written and whether the driver confirmed all its bytes.
    std::int32_t m_outgoingNum = -1;
    bool m_requestWritten = false;
};
