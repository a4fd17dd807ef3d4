#pragma once
// A service reference behind the fake gateway for handler tests, server structures in a few
// words, and the catch-list rows every handler answers the same way.

#include "ApiTestSupport.h"

#include "CORBA_Exception.h"
#include "CORBA_String.h"
#include "FakeBankGateway.h"
#include "OrbSupport.h"
#include "QEL_Codec.h"
#include "SrgException.h"
#include "saragon.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace handlertest {

using Gateway = FakeBankGateway;

// The field gets the text's characters (at most N) and zeros after them.
template <std::size_t N> void fill(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(N, std::strlen(text)));
}

inline Global_Amount amount(double value, std::int16_t decimals = 2, const char* text = "") {
    Global_Amount a;
    a.value = value;
    a.decimalPlaces = decimals;
    a.formatted = CORBA_string_dup(text);
    return a;
}

inline Global_Monetary monetary(double value, const char* currency = "CHF", const char* text = "") {
    Global_Monetary m;
    m.amount = amount(value, 2, text);
    fill(m.currency.code, currency);
    m.currency.decimalPlaces = 2;
    m.formatted = CORBA_string_dup(text);
    return m;
}

inline Global_AccountNr accountNr(const char* clearing, const char* master,
                                  const char* formatted = "") {
    Global_AccountNr a;
    fill(a.clearingNr, clearing);
    fill(a.masterAccNr, master);
    a.formatted = CORBA_string_dup(formatted);
    return a;
}

inline SaragonException saragonFailure(const std::function<void()>& call) {
    try {
        call();
    } catch (const SaragonException& e) {
        return e;
    }
    ADD_FAILURE() << "no SaragonException";
    return SaragonException();
}

// The API log on every level, and questions about its lines.
class LogTest : public srgtest::ApiTest {
protected:
    bool logged(const std::string& text) const {
        std::vector<std::string> texts = log.texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    bool loggedContaining(const std::string& part) const {
        for (const std::string& t : log.texts())
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }
};

// The gateway, an ORB session pointed at it and the composite reference.
class GatewayTest : public LogTest {
protected:
    Gateway gateway;
    orbsupport::OrbSession session;
    CORBA_Object_1_0* reference = nullptr;
    SaragonService_SaragonService_0_0* service = nullptr;

    GatewayTest() {
        session.set("ServerProxyURL", gateway.url().c_str());
        session.set("AllowPlainHttp", "yes"); // a plain test gateway
        std::string ior = orbsupport::iiopIor("srg.example", 2809, "Service",
                                              "IDL:Saragon3/SaragonService/SaragonService_0_0:1.0");
        reference = session.orb->string_to_object(ior.c_str());
        service = SaragonService_SaragonService_0_0::_narrow(reference);
    }
    ~GatewayTest() override {
        SaragonService_SaragonService_0_0::_release(service);
        CORBA_release(reference);
    }

    std::vector<Gateway::Request> sent(const std::string& operation) {
        std::vector<Gateway::Request> result;
        for (const Gateway::Request& r : gateway.requests())
            if (r.operation == operation)
                result.push_back(r);
        return result;
    }
};

// GatewayTest with one handler of the given class on the service reference.
template <class Handler> class HandlerTest : public GatewayTest {
protected:
    std::unique_ptr<Handler> handler = std::make_unique<Handler>(service);

    ~HandlerTest() override { handler.reset(); }
};

// One failing answer of the server and what the caller must receive for it.
struct FailureRow {
    const char* what;
    Gateway::Answer answer;
    int code;
    const char* message; // nullptr: the ORB's description of the system exception
    std::uint32_t minor;
    const char* id;
    bool positionInside; // the internal message is our source position
};

template <class ServiceException>
Gateway::Answer serverException(const char* repositoryId, std::int32_t code) {
    return Gateway::userException(repositoryId, [code](QEL_Codec& c) {
        ServiceException x;
        x.errorCode = code;
        x.errorText = CORBA_string_dup("Dienst nicht verfuegbar");
        x.errorDetail = CORBA_string_dup("backend 7 down");
        x._put(c);
    });
}

// The rows of the default catch list, for the service exception E of the handler.
template <class E> std::vector<FailureRow> defaultFailureRows() {
    return {
        {"service exception", serverException<E>(E::_static_rep_id(), 4711), 4711,
         "Dienst nicht verfuegbar", 0xFFFFFFFEu, E::_static_rep_id(), false},
        {"technical exception",
         serverException<Global_TechnicalException>(Global_TechnicalException::_static_rep_id(),
                                                    12),
         12, "Dienst nicht verfuegbar", 0xFFFFFFFDu, "", false},
        {"refused session", Gateway::systemException("IDL:omg.org/CORBA/NO_PERMISSION:1.0", 8, 1),
         79996, "Timeout! Login again first!", 0xFFFFFFFFu, "", true},
        {"communication failure",
         Gateway::systemException("IDL:omg.org/CORBA/COMM_FAILURE:1.0", 2, 1), 79999, nullptr, 2,
         "IDL:omg.org/CORBA/COMM_FAILURE:1.0", true},
        {"another service's exception",
         serverException<SessionService_SessionServiceException>(
             SessionService_SessionServiceException::_static_rep_id(), 5),
         79998, "Unknown qel exception caught", 0xFFFFFFFFu,
         "IDL:omg.org/CORBA/UnknownUserException:1.0", true},
    };
}

} // namespace handlertest
