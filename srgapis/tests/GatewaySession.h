#pragma once
// A session logged in to its own fake gateway, reached one of the ways of GatewayWays.h, that
// makes payments and tells how each ended for its caller.

#include "FakeBankGateway.h"
#include "GatewayWays.h"
#include "PaymentOrderHandler.h"
#include "PaymentSubmitData.h"
#include "PeerSupport.h"
#include "ServerApi.h"
#include "SrgCliSupport.h"
#include "SrgException.h"
#include "TestPki.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace gatewayways {

// How a payment ended for its caller.
struct Outcome {
    bool answered = false; // the gateway's answer was taken: the payment's id is in id
    std::string id;
    SaragonException::Completion completion = SaragonException::COMPLETED;
    std::string words;
};

inline std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    if (o.answered)
        return os << "answered " << o.id;
    return os << "failed: " << o.words << " (completion " << o.completion << ")";
}

class GatewaySession {
public:
    // replyTimeout: the session's ReplyTimeout setting, in milliseconds; newestTls: the newest
    // TLS version the gateway speaks (0: any).
    GatewaySession(const Transport& transport, const char* replyTimeout, int newestTls = 0) {
        gateway = newGateway(transport);
        if (newestTls)
            gateway->limitTlsVersion(newestTls);
        srgcli_test::answerEntryAndLogin(*gateway);
        gateway->answer(kLogout, FakeBankGateway::result(nullptr));
        m_proxy = startProxy(transport.way, m_dir);
        int argc = 1;
        api = std::make_unique<ServerApi>(argc, s_arguments, SessionHandler::GATEWAY);
        pointAt(*api, transport, *gateway, m_proxy.get());
        if (transport.tls)
            srgcli_test::trustTestGateway(srgtest::TestPki::instance());
        else
            srgcli_test::setContextValue("", "AllowPlainHttp", "yes");
        srgcli_test::setContextValue("", "ReplyTimeout", replyTimeout);
        api->doLogin("anna", "Geheim&77", "583920", DE, LoginInfo::APPLICATION_0);
    }
    ~GatewaySession() {
        for (const char* name : {"WebProxyAddr", "SocksAddr", "AllowPlainHttp", "ReplyTimeout"})
            srgcli_test::setContextValue("", name, "");
    }
    GatewaySession(const GatewaySession&) = delete;
    GatewaySession& operator=(const GatewaySession&) = delete;

    // A payment as the gateway answers it now. The tests run it under a watchdog: one that waits
    // out a limit beyond the watchdog's ends the test program.
    Outcome pay() {
        Outcome outcome;
        NormalSubmitData data;
        try {
            api->getPaymentOrderHandler()->submitPayment(data);
            outcome.answered = true;
            outcome.id = data.getPaymentID();
        } catch (const SaragonException& e) {
            outcome.completion = e.getCompletion();
            outcome.words = e.getMessage();
        }
        return outcome;
    }

    // Logs out once, and no request of the session was one the gateway could not read.
    void logout() {
        try {
            api->getSessionHandler()->doLogout();
        } catch (const SaragonException& e) {
            ADD_FAILURE() << "logout: " << e.getMessage() << " (" << e.getCompletionText() << ")";
        }
        EXPECT_EQ(count(*gateway, kLogout), 1u);
        for (const FakeBankGateway::Request& r : gateway->requests())
            EXPECT_EQ(r.error, "") << r.operation;
    }

    std::unique_ptr<FakeBankGateway> gateway;
    std::unique_ptr<ServerApi> api;

private:
    static constexpr const char* kLogout = "logout!eb0dce7b12a436d1100";
    static inline char s_program[] = "srgapis_tests";
    static inline char* s_arguments[] = {s_program, nullptr};
    srgtest::TempDir m_dir;
    std::unique_ptr<srgtest::PeerProcess> m_proxy;
};

} // namespace gatewayways
