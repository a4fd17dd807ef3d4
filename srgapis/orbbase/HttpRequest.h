#pragma once

#include <cstdint>
#include <string>

// The header of one tunnel request: the POST line, Host, the login and the cookie when there
// are any, Content-Length and the empty line, each ending with CR LF.
class HttpRequest {
public:
    // authorization: the login text (Base64-encoded into the header), null for none.
    // cookie: null or empty for none.
    static std::string create_header(const char* path, const char* host, const char* authorization,
                                     const char* cookie, std::int64_t contentLength);
};
