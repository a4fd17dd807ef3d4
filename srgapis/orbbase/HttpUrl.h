#pragma once

#include "BcString.h"

// The gateway's URL in four parts, each absent until set: protocol, host, port (as text)
// and path (beginning with "/").
class HttpUrl {
public:
    // Parses protocol "://" host [":" port] [path]. A null text leaves the parts absent.
    // Raises COMM_FAILURE on a text without "://" or a protocol other than http and https.
    void set(const char* text);
    void clear();

    const char* protocol() const { return m_protocol.c_str(); }
    const char* host() const { return m_host.c_str(); }
    const char* port() const { return m_port.c_str(); }
    const char* path() const { return m_path.c_str(); }

private:
    BcString m_protocol;
    BcString m_host;
    BcString m_port;
    BcString m_path;
};
