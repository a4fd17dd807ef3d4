#include "HttpRequest.h"

#include "BcSystem.h"
#include "HttpBase64.h"
#include "IoTraceGroups.h"

std::string HttpRequest::create_header(const char* path, const char* host,
                                       const char* authorization, const char* cookie,
                                       std::int64_t contentLength) {
    IoTraceCall call(httpTraceDown(), nullptr, "HttpRequest::create_header");
    BcTracer* tracer = call.tracer();
    std::string header;
    // The login and the cookie are secrets: their lines are traced with their length only.
    auto add = [&](const std::string& line, std::size_t secretFrom = std::string::npos) {
        if (secretFrom == std::string::npos)
            tracer->trace(httpTraceDown(), TRACE_DBG_HI, "%s", line.c_str());
        else
            tracer->trace(httpTraceDown(), TRACE_DBG_HI, "%s<%zu bytes>",
                          line.substr(0, secretFrom).c_str(), line.size() - secretFrom);
        header += line;
        header += "\r\n";
    };
    // A blank would end the request target early; sent as %20 it reaches the same path.
    std::string target = path ? path : "/";
    for (std::size_t at = target.find(' '); at != std::string::npos; at = target.find(' ', at))
        target.replace(at, 1, "%20");
    add("POST " + target + " HTTP/1.1");
    add(bcFormat("Host: %s", host ? host : ""));
    if (authorization)
        add("QEL-Authorization: " + base64_encode(authorization), 19);
    if (cookie && *cookie)
        add(std::string("Cookie: ") + cookie, 8);
    add(bcFormat("Content-Length: %lld", static_cast<long long>(contentLength)));
    header += "\r\n";
    return header;
}
