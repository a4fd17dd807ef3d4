#pragma once

#include "CiCDR.h"
#include "CiCurrent.h"
#include "CiGiopMsgMod.h"
#include "CiGiopProtoMod.h"
#include "CiObject.h"
#include "CiPrincipal.h"
#include "CiRequest.h"
#include "CiTransport.h"
#include "IoAutoConnMod.h"
#include "IoCtrlMsgs.h"
#include "IoDriverBase.h"
#include "IoException.h"
#include "IoQueue.h"
#include "IoStScheduler.h"
#include "IoTestSupport.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace giop {

using srgtest::mem;

// The far end of an object's stream in memory: keeps every octet written and lets the test
// put octets, or the end of the connection, up the stream.
class CaptureDrv : public IoDriverBase {
public:
    CaptureDrv(IoScheduler* scheduler, BcMemory* memory) : IoDriverBase(scheduler, memory) {}
    const char* name() const override { return "capture"; }
    int open() override {
        m_open = true;
        return 0;
    }
    void close() override { m_open = false; }
    void bind(IoAddress*) override { throw IoException(100, 2, "capture: no bind"); }
    void connect(IoAddress*) override {
        open();
        ++connects;
    }
    IoDriver* accept() override { throw IoException(100, 2, "capture: no accept"); }
    void set_listen_number(std::int32_t) override {}
    int is_open() const override { return m_open; }
    std::uint32_t send(const void* bytes, std::uint32_t length, std::uint32_t) override {
        sent.append(static_cast<const char*>(bytes), length);
        ++writes;
        // What the far end says once it has read this many writes, in order.
        // It arrives on the scheduler's next pass, as input from a socket would.
        for (auto& [after, what] : script)
            if (after == writes)
                m_due.push_back(what);
        if (!m_due.empty())
            set_timeout(0);
        return length;
    }
    void handle_timeout() override {
        set_timeout(NO_TIMEOUT);
        std::vector<std::string> due;
        due.swap(m_due);
        for (const std::string& what : due) {
            if (what.empty())
                drop();
            else
                inject(what);
        }
    }
    std::uint32_t receive(void*, std::uint32_t, std::int32_t) override { return 0; }
    IoAddress* peer_address() const override { return nullptr; }
    IoAddress* local_address() const override { return nullptr; }
    IoDriver* new_driver(int) override { return nullptr; }
    void set_address(IoAddress*) override {}

    void inject(const std::string& bytes) {
        upq()->put(new (memory())
                       IoDataMsg(bytes.data(), static_cast<std::uint32_t>(bytes.size()), memory()));
    }
    void drop() {
        m_open = false;
        upq()->put(new (memory()) IoDisconnectMsg(memory()));
    }

    // Octets the far end sends once the given number of writes arrived; empty octets end
    // the connection.
    void after(int writeCount, const std::string& octets) {
        script.emplace_back(writeCount, octets);
    }

    std::string sent;
    int connects = 0;
    int writes = 0;
    std::vector<std::pair<int, std::string>> script;

private:
    bool m_open = false;
    std::vector<std::string> m_due;
};

inline std::string bytes(const std::string& hexText) {
    std::string out;
    std::string digits;
    for (char c : hexText)
        if (c != ' ')
            digits += c;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out += static_cast<char>(std::stoul(digits.substr(i, 2), nullptr, 16));
    return out;
}

inline std::string le32(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

inline std::string be32(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[3 - i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// A GIOP 1.0 Reply written by hand: no service context, the id, the status, the body (whose
// alignment counts from offset 24).
inline std::string reply(std::uint32_t id, std::uint32_t status, const std::string& body = "",
                         bool bigEndian = false) {
    auto u32 = bigEndian ? be32 : le32;
    std::string header = std::string("GIOP\x01\x00", 6) + (bigEndian ? '\0' : '\x01') + '\x01';
    std::string rest = u32(0) + u32(id) + u32(status) + body;
    return header + u32(static_cast<std::uint32_t>(rest.size())) + rest;
}

// A CDR string as a reader expects it at an aligned offset.
inline std::string cdrString(const std::string& text) {
    std::string s = le32(static_cast<std::uint32_t>(text.size() + 1)) + text;
    s += '\0';
    return s;
}

// The principal of user u1, application bank, host h1.
inline CiPrincipal* fixedPrincipal() {
    auto* principal = new CiPrincipal(mem());
    static const char node[] = "\x00\x00\x00\x01"
                               "2.1.2.1\0u1\0bank\0h1.\0";
    principal->data().length(25);
    std::memcpy(principal->data().get_buffer(), node, 25);
    return principal;
}

// An object's stream as the ORB builds it for plain GIOP, over the capture driver, with a
// process state of its own that holds a fixed principal.
struct GiopStack {
    IoStScheduler scheduler{mem()};
    CaptureDrv* driver;
    CiCurrent* current;
    CiTransport* head;
    CiGiopProtoMod* proto;
    CiObject* target;

    explicit GiopStack(const std::string& key = "abc") {
        current = new CiCurrent(mem());
        current->add_ref();
        current->push_principal(fixedPrincipal());
        driver = new CaptureDrv(&scheduler, mem());
        head = new CiTransport(driver, mem());
        head->push(new IoAutoConnMod(&scheduler, mem()));
        head->push(new CiGiopMsgMod(&scheduler, mem()));
        proto = new CiGiopProtoMod(&scheduler, mem(), current);
        head->push(proto);
        target = new CiObject(nullptr, mem());
        target->add_ref();
        CORBA_OctetSeq objectKey;
        objectKey.length(static_cast<std::uint32_t>(key.size()));
        if (!key.empty())
            std::memcpy(objectKey.get_buffer(), key.data(), key.size());
        target->_set_ior_props(nullptr, &objectKey, nullptr);
        target->set_transport(head);
    }
    ~GiopStack() {
        target->remove_ref();
        delete driver;
        current->remove_ref();
    }
    // A request with a fixed id; the caller releases it.
    CiRequest* request(const char* operation, std::uint32_t id) {
        CiRequest* r = target->_create_request(operation, 0);
        r->set_request_id(id);
        return r;
    }
};

} // namespace giop
