#pragma once

#include <cstdint>

class BcMemory;
class IoModuleSeq;
class IoScheduler;

// Builds the proxy modules of a proxy path ("entry!entry!..."; each entry
// [user[:password]@]prot://host[:port] with prot http, https, socks5 or socks).
class ProxyModWizard {
public:
    // The modules from the driver upwards (an SSL module above each https proxy's module). On
    // entry driverHost and driverPort name what the last proxy connects to; on return they
    // name the first proxy (texts owned by its module). A null or empty path gives an empty
    // sequence and leaves both untouched. Failures raise BAD_PARAM.
    static IoModuleSeq* from_proxy_path(IoScheduler* scheduler, BcMemory* memory,
                                        const char* proxyPath, const char*& driverHost,
                                        const char*& driverPort);
};
