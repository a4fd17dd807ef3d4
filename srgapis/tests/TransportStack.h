#pragma once

#include "CiGiopCtrlData.h"
#include "CiTransport.h"
#include "IoAutoConnMod.h"
#include "IoSockAddr.h"
#include "IoStScheduler.h"
#include "IoTcpSockDrv.h"
#include "IoTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace srgtest {

// A GIOP request as the GIOP modules would put it down: the bytes, with the control data
// that names the target.
inline IoDataMsg* giopRequest(const std::string& bytes, const std::string& target = "IOR:00ab") {
    IoDataMsg* msg = dataMsg(bytes);
    auto* control = new (mem()) CiGiopCtrlData();
    control->set_target_text(target);
    msg->set_ctrl(control);
    return msg;
}

// A client stack over TCP: the driver with its fixed address, the given modules (listed from
// the driver upwards), and the connect-on-demand module below the ORB's stream head. As in the
// ORB's stacks the modules are made before the driver, which orders them so in the scheduler.
// The scheduler keeps the time of the clock given, by default the steady one.
struct TransportStack {
    IoStScheduler scheduler;
    IoSockAddr address;
    IoTcpSockDrv* driver;
    CiTransport* head;
    IoAutoConnMod* autoconn;

    using Modules = std::function<std::vector<IoModule*>(IoScheduler*)>;
    TransportStack(const std::string& driverAddress, const Modules& modules,
                   IoClock* clock = nullptr)
        : scheduler(mem(), clock), address(driverAddress.c_str(), mem()) {
        const std::vector<IoModule*> made = modules(&scheduler);
        driver = new IoTcpSockDrv(&scheduler, &address, mem());
        driver->set_receive_mode(0, 0);
        head = new CiTransport(driver, mem());
        for (IoModule* module : made)
            head->push(module);
        autoconn = new IoAutoConnMod(&scheduler, mem());
        head->push(autoconn);
    }
    ~TransportStack() {
        delete head;
        delete driver;
    }
    // Sends a request and waits for its reply; an end of the connection on the way is the
    // GIOP modules' business and skipped here.
    std::string call(const std::string& request, const std::string& target = "IOR:00ab") {
        head->send(giopRequest(request, target));
        return receive();
    }
    std::string receive() {
        for (;;) {
            IoMsg* msg = nullptr;
            head->receive(msg);
            if (msg->type() == IoMsg::DISCONNECT) {
                delete msg;
                continue;
            }
            std::string got = text(msg);
            IoMsg::delete_unreferenced(msg);
            return got;
        }
    }
};

} // namespace srgtest
