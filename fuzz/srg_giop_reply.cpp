// Feeds arbitrary octets, as they would arrive from the connection, to an object's GIOP
// stream (framing and the request and reply module) while two requests wait for their
// replies. Every outcome must be a reply or a CORBA system exception, never a crash or a
// wait that does not end.

#include "BcBaseMemory.h"
#include "CORBA_Exception.h"
#include "CORBA_OctetSeq.h"
#include "CiCDR.h"
#include "CiCurrent.h"
#include "CiGiopMsgMod.h"
#include "CiGiopProtoMod.h"
#include "CiObject.h"
#include "CiRequest.h"
#include "CiTransport.h"
#include "IoAutoConnMod.h"
#include "IoDataMsg.h"
#include "IoDriverBase.h"
#include "IoException.h"
#include "IoQueue.h"
#include "IoStScheduler.h"

#include "FuzzSrgTracer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The far end: takes what is written and, once both requests are written, answers with the
// fuzzer's octets in two pieces.
class FuzzDrv : public IoDriverBase {
public:
    FuzzDrv(IoScheduler* scheduler, BcMemory* memory, std::string input)
        : IoDriverBase(scheduler, memory), m_input(std::move(input)) {}
    const char* name() const override { return "fuzz"; }
    int open() override { return 0; }
    void close() override {}
    void bind(IoAddress*) override { throw IoException(100, 2, "fuzz: no bind"); }
    void connect(IoAddress*) override {}
    IoDriver* accept() override { throw IoException(100, 2, "fuzz: no accept"); }
    void set_listen_number(std::int32_t) override {}
    int is_open() const override { return 1; }
    std::uint32_t send(const void*, std::uint32_t length, std::uint32_t) override {
        if (++m_writes == 2)
            set_timeout(0);
        return length;
    }
    void handle_timeout() override {
        set_timeout(NO_TIMEOUT);
        std::size_t half = m_input.size() / 2;
        for (const std::string& piece : {m_input.substr(0, half), m_input.substr(half)})
            if (!piece.empty())
                upq()->put(new (memory()) IoDataMsg(
                    piece.data(), static_cast<std::uint32_t>(piece.size()), memory()));
    }
    std::uint32_t receive(void*, std::uint32_t, std::int32_t) override { return 0; }
    IoAddress* peer_address() const override { return nullptr; }
    IoAddress* local_address() const override { return nullptr; }
    IoDriver* new_driver(int) override { return nullptr; }
    void set_address(IoAddress*) override {}

private:
    std::string m_input;
    int m_writes = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietSrgTracer();
    BcMemory* memory = BcBaseMemory::instance();
    IoStScheduler scheduler(memory);
    auto* current = new CiCurrent(memory);
    current->add_ref();
    auto* driver =
        new FuzzDrv(&scheduler, memory, std::string(reinterpret_cast<const char*>(data), size));
    auto* head = new CiTransport(driver, memory);
    head->push(new IoAutoConnMod(&scheduler, memory));
    head->push(new CiGiopMsgMod(&scheduler, memory));
    head->push(new CiGiopProtoMod(&scheduler, memory, current));
    auto* target = new CiObject(nullptr, memory);
    target->add_ref();
    target->set_transport(head);
    CiRequest* requests[2] = {target->_create_request("first", 0),
                              target->_create_request("second", 0)};
    // Fixed ids, so that seeds can answer them: 1 and 2.
    for (std::uint32_t i = 0; i < 2; ++i) {
        requests[i]->set_request_id(i + 1);
        double value = 1.5;
        requests[i]->codec()->put_double(&value, 1);
    }
    try {
        requests[0]->send_deferred(current);
        requests[1]->send_deferred(current);
    } catch (const CORBA_SystemException&) {
    }
    // Each request is waited for, as the stubs do, so that no reply stays queued.
    for (CiRequest* request : requests) {
        try {
            request->get_response(current);
            if (request->codec() && request->codec()->get_message()) {
                std::uint32_t word = 0;
                request->codec()->get_ulong(&word, 1);
            }
        } catch (const CORBA_SystemException&) {
        }
    }
    requests[0]->remove_ref();
    requests[1]->remove_ref();
    target->remove_ref();
    delete driver;
    current->remove_ref();
    return 0;
}
