#include "ProxyModWizard.h"

#include "BcSecret.h"
#include "CORBA_Exception.h"
#include "ConnectProtoMod.h"
#include "IoException.h"
#include "IoModuleSeq.h"
#include "IoSSLMod.h"
#include "IoTraceGroups.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

BcTracer* wizardTracer() {
    return BcTracer::global();
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

void append(IoModuleSeq& seq, IoModule* module) {
    std::uint32_t n = seq.length();
    seq.set_length(n + 1);
    seq[n] = module;
}

} // namespace

IoModuleSeq* ProxyModWizard::from_proxy_path(IoScheduler* scheduler, BcMemory* memory,
                                            const char* proxyPath, const char*& driverHost,
                                            const char*& driverPort) {
    std::string shownPath =
        proxyPath ? BcSecret::mask_credentials(proxyPath) : std::string("<NULL>");
    IoTraceCall call(proxTrace(), nullptr, "ProxyModWizard::from_proxy_path",
                     "IoScheduler = %p, BcMemory = %p, proxypath = %s",
                     static_cast<void*>(scheduler), static_cast<void*>(memory), shownPath.c_str());
    std::unique_ptr<IoModuleSeq> seq(new (memory) IoModuleSeq(memory));
    if (!proxyPath || !*proxyPath)
        return seq.release();
    std::string path = proxyPath;
    if (!driverHost || !driverPort) {
        wizardTracer()->trace(proxTrace(), TRACE_WARN,
                              "ProxyModWizard: must submit both driverhost and driverport");
        ci_raise<CORBA_BAD_PARAM>(0, COMPLETED_NO);
    }
    // Entries from the last to the first; empty ones (a leading, trailing or doubled "!") are
    // skipped.
    std::vector<std::string> entries;
    for (std::size_t end = path.size();;) {
        std::size_t cut = end == 0 ? std::string::npos : path.rfind('!', end - 1);
        std::size_t begin = cut == std::string::npos ? 0 : cut + 1;
        if (end > begin)
            entries.push_back(path.substr(begin, end - begin));
        if (cut == std::string::npos)
            break;
        end = cut;
    }
    const auto protocolOf = [](const std::string& entry) {
        std::size_t at = entry.rfind('@');
        return at == std::string::npos ? entry : entry.substr(at + 1);
    };
    // Every entry is judged before any is read: a piece that is no proxy (a "!" inside a
    // password cuts one) shows nothing of itself, and no other entry is parsed and traced
    // with a part of that password for its user.
    for (const std::string& entry : entries) {
        const std::string rest = protocolOf(entry);
        if (startsWith(rest, "http:") || startsWith(rest, "https:") ||
            startsWith(rest, "socks5:") || startsWith(rest, "socks:"))
            continue;
        // What follows a user part, or a proxy's address; a piece of neither is not shown.
        const bool address =
            entry.find('@') != std::string::npos || rest.find("://") != std::string::npos;
        wizardTracer()->trace(proxTrace(), TRACE_WARN,
                              "ProxyModWizard: unknown proxy protocol for proxy '%s'",
                              address ? rest.c_str() : BcSecret::MASK);
        wizardTracer()->trace(proxTrace(), TRACE_INFO,
                              "ProxyModWizard: Hint: should be one of http/https/socks5/socks");
        ci_raise<CORBA_BAD_PARAM>(0, COMPLETED_NO);
    }
    for (const std::string& entry : entries) {
        const std::string rest = protocolOf(entry);
        bool web = startsWith(rest, "http:") || startsWith(rest, "https:");
        ConnectProtoMod* module =
            web ? static_cast<ConnectProtoMod*>(new (memory)
                                                    WebProxyMod(scheduler, memory, entry.c_str()))
                : new (memory) SocksMod(scheduler, memory, entry.c_str());
        std::unique_ptr<ConnectProtoMod> owned(module);
        module->set_remote(driverHost, driverPort);
        if (web && std::strcmp(module->prot(), "https") == 0) {
            try {
                append(*seq, new (memory) IoSSLMod(scheduler, memory));
            } catch (const IoException&) {
                ci_raise<CORBA_BAD_PARAM>(0, COMPLETED_NO);
            }
        }
        append(*seq, owned.release());
        driverHost = module->host();
        driverPort = module->port();
    }
    // Built from the last entry to the first: turn it around so that index 0 is lowest.
    std::uint32_t n = seq->length();
    for (std::uint32_t i = 0; i < n / 2; ++i)
        std::swap((*seq)[i], (*seq)[n - 1 - i]);
    return seq.release();
}
