/*
 * Splits a gateway URL into protocol, host, port and path, and fills in the port and path the text
 * leaves out. The old parts are cleared first and the new ones stored last, so a null or refused
 * URL leaves none set.
 */
#include "HttpUrl.h"

#include "CORBA_Exception.h"
#include "IoTraceGroups.h"
#include "NetAddress.h"

#include <string>

void HttpUrl::clear() {
    m_protocol = nullptr;
    m_host = nullptr;
    m_port = nullptr;
    m_path = nullptr;
}

void HttpUrl::set(const char* text) {
    IoTraceCall call(httpTrace(), this, "HttpUrl::set");
    clear();
    if (!text)
        return;
    std::string url = text;
    std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) {
        call.tracer()->trace(httpTrace(), TRACE_WARN, "invalid URL: '//' missing");
        ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::BAD_GATEWAY_URL, COMPLETED_NO);
    }
    std::string protocol = url.substr(0, scheme);
    std::string host = url.substr(scheme + 3);
    std::size_t slash = host.find('/');
    std::string path = "/";
    if (slash != std::string::npos) {
        path = host.substr(slash);
        host.resize(slash);
    }
    std::size_t colon = host.find(':');
    const char* port = nullptr;
    // Declared outside the branch because port points into its text until the end.
    std::string portText;
    if (colon != std::string::npos) {
        portText = host.substr(colon + 1);
        port = portText.c_str();
        host.resize(colon);
    }
    // The protocol's default port applies only when the host had no colon.
    if (protocol == "http") {
        if (!port)
            port = "80";
    } else if (protocol == "https") {
        if (!port)
            port = "443";
    } else {
        call.tracer()->trace(httpTrace(), TRACE_ERROR,
                             "HttpTunnelMod::set_url: unsupported protocol '%s' in URL '%s'",
                             protocol.c_str(), text);
        ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::BAD_GATEWAY_URL, COMPLETED_NO);
    }
    NetAddress::check(host.c_str(), port, "gateway's address", text);
    m_protocol = protocol.c_str();
    m_port = port;
    m_path = path.c_str();
    m_host = host.c_str();
}
