// Every setting that is a number (the limits in milliseconds, the TLS verify depth and session
// time-out, the receive size) is a decimal number within the setting's range, the verify depth
// also hexadecimal after "0x". It is taken as people write it and files keep it: blanks around
// it, a leading "+", a line end after it, a byte order mark before it. Anything else, as a
// person may type it, a spreadsheet cell may carry it or a program may write it, refuses the
// login, and a later call, with words naming the setting, before anything goes out: it is never
// read as another value nor replaced by the setting's default.

#include "ApiTestSupport.h"
#include "CallWatchdog.h"

#include "CORBA_Exception.h"
#include "CiMinorCodes.h"
#include "CiTransportConfig.h"
#include "FakeBankGateway.h"
#include "GatewayWays.h"
#include "PaymentOrderHandler.h"
#include "PaymentSubmitData.h"
#include "PeerSupport.h"
#include "ServerApi.h"
#include "SrgCliSupport.h"
#include "SrgException.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace gatewayways;
using Gateway = FakeBankGateway;

const char SUBMIT[] = "submitPayment!8e5137e912f87728de0";

char program[] = "srgapis_tests";
char* arguments[] = {program, nullptr};

struct Setting {
    const char* section;
    const char* name;
    std::uint32_t minor;
    std::uint64_t least;
    std::uint64_t most;
    const char* usual; // a value a configuration would hold
};

const Setting SETTINGS[] = {
    {"", "ConnectTimeout", CiTransportMinor::BAD_CONNECT_TIMEOUT, 100, 86400000, "30000"},
    {"", "SSLHandshakeTimeout", CiTransportMinor::BAD_SSL_HANDSHAKE_TIMEOUT, 100, 86400000,
     "30000"},
    {"", "ProxyHandshakeTimeout", CiTransportMinor::BAD_PROXY_HANDSHAKE_TIMEOUT, 100, 86400000,
     "30000"},
    {"", "ReplyTimeout", CiTransportMinor::BAD_REPLY_TIMEOUT, 100, 86400000, "120000"},
    {"", "ReplyTotalTimeout", CiTransportMinor::BAD_REPLY_TOTAL_TIMEOUT, 100, 86400000, "600000"},
    {"", "VerifyDepth", CiTransportMinor::BAD_VERIFY_DEPTH, 0, 100, "9"},
    {"", "SSLTimeout", CiTransportMinor::BAD_SSL_TIMEOUT, 1, 86400, "300"},
    {"config", "sock_max_receive", CiTransportMinor::BAD_SOCK_MAX_RECEIVE, 0, 2147483647, "65536"},
};

// Spellings that are no decimal number, or one no setting's range holds.
const char* const NOT_A_NUMBER[] = {
    "1e3",
    "2000ms",
    "0x7d0",
    "0X7D0",
    "-1",
    "abc",
    "1.5",
    "+ 2000",
    "++2000",
    "+-2000",
    "+",
    "2000\r\n1",
    "2000\n\n1",
    "\n2000",
    "\xc2\xa0" "2000", // a no-break blank
    "2000\v",
    "\xef\xbb\xbf\xef\xbb\xbf" "2000", // a mark twice
    " \xef\xbb\xbf" "2000",
    "99999999999",
    "2'000",
    "2 000",
    "2\u202f000",
    "2,000",
    "2.000",
    "2000.0",
    "2000,5",
    "\xef\xbc\x92\xef\xbc\x90\xef\xbc\x90\xef\xbc\x90", // fullwidth 2000
    "18446744073709551617",                             // 2^64 + 1, 1 if it wraps
    "-0",
    "0-",
    "1 2",
};

// The verify depth, hexadecimal after "0x", and every other setting: what is taken where.
const char* const HEXADECIMAL[] = {"0x9", "0x64", "0x0A", " 0x1f \r\n"};
const char* const NOT_HEXADECIMAL[] = {"0x", "0X9", "+0x9", "0x+9", "0x 9", "0x9g", "0x65",
                                       "0x-1", "00x9", "0x1.0"};

// The spellings a setting refuses: the common ones and the numbers outside its range.
std::vector<std::string> refused(const Setting& s) {
    std::vector<std::string> texts(std::begin(NOT_A_NUMBER), std::end(NOT_A_NUMBER));
    texts.insert(texts.end(), std::begin(NOT_HEXADECIMAL), std::end(NOT_HEXADECIMAL));
    if (std::string(s.name) != "VerifyDepth")
        texts.insert(texts.end(), std::begin(HEXADECIMAL), std::end(HEXADECIMAL));
    for (std::uint64_t below : {std::uint64_t(0), std::uint64_t(1), s.least - 1})
        if (below < s.least &&
            std::find(texts.begin(), texts.end(), std::to_string(below)) == texts.end())
            texts.push_back(std::to_string(below));
    texts.push_back(std::to_string(s.most + 1));
    return texts;
}

// A value as people write it and files keep it: each shape of the value v.
struct Spelling {
    const char* name;
    std::string (*of)(const std::string& v);
};

const Spelling SPELLINGS[] = {
    {"plain", [](const std::string& v) { return v; }},
    {"blank before", [](const std::string& v) { return " " + v; }},
    {"blank after", [](const std::string& v) { return v + " "; }},
    {"tabs around", [](const std::string& v) { return "\t" + v + "\t"; }},
    {"blanks around", [](const std::string& v) { return "   " + v + "  "; }},
    {"plus", [](const std::string& v) { return "+" + v; }},
    {"CR after", [](const std::string& v) { return v + "\r"; }},
    {"CR LF after", [](const std::string& v) { return v + "\r\n"; }},
    {"LF after", [](const std::string& v) { return v + "\n"; }},
    {"blank and CR LF after", [](const std::string& v) { return v + " \r\n"; }},
    {"byte order mark", [](const std::string& v) { return "\xef\xbb\xbf" + v; }},
    {"all of them",
     [](const std::string& v) { return "\xef\xbb\xbf \t+" + v + " \t\r\n"; }},
};

// Shows a spelling with its control characters and marks visible.
std::string shown(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return "'" + out + "'";
}

std::string fullName(const Setting& s) {
    return *s.section ? std::string(s.section) + "::" + s.name : std::string(s.name);
}

// The reader takes a decimal within the range, the range's ends too, as people write it (the
// verify depth also hexadecimal after "0x"), and nothing else.
TEST(NumberSettings, TheOneReaderTakesDecimalsAsPeopleWriteThemAndRefusesEveryOtherSpelling) {
    for (const Setting& s : SETTINGS) {
        SCOPED_TRACE(s.name);
        srgtest::ScopedConfig config;
        std::uint64_t value = 4711;
        EXPECT_FALSE(CiTransportConfig::number(fullName(s).c_str(), value)) << "absent";
        config.context.set_value(s.section, s.name, "");
        EXPECT_FALSE(CiTransportConfig::number(fullName(s).c_str(), value)) << "empty";
        EXPECT_EQ(value, 4711u);
        // Blanks or line ends alone are no value, as an empty one.
        for (const char* nothing : {" ", "\t", "\r\n", "\xef\xbb\xbf", "\xef\xbb\xbf \r\n"}) {
            config.context.set_value(s.section, s.name, nothing);
            try {
                EXPECT_FALSE(CiTransportConfig::number(fullName(s).c_str(), value))
                    << shown(nothing);
            } catch (const CORBA_BAD_PARAM&) {
                ADD_FAILURE() << shown(nothing) << " refused";
            }
            EXPECT_EQ(value, 4711u);
        }
        for (const std::string& number :
             {std::to_string(s.least), std::to_string(s.most), std::string(s.usual)}) {
            for (const Spelling& spelling : SPELLINGS) {
                const std::string text = spelling.of(number);
                config.context.set_value(s.section, s.name, text.c_str());
                value = 4711;
                try {
                    EXPECT_TRUE(CiTransportConfig::number(fullName(s).c_str(), value))
                        << spelling.name << " " << shown(text);
                    EXPECT_EQ(std::to_string(value), number) << spelling.name << " " << shown(text);
                } catch (const CORBA_BAD_PARAM& e) {
                    ADD_FAILURE() << spelling.name << " " << shown(text) << " refused";
                }
            }
        }
        if (std::string(s.name) == "VerifyDepth") {
            const std::uint64_t depths[] = {9, 100, 10, 31};
            for (std::size_t i = 0; i < std::size(HEXADECIMAL); ++i) {
                config.context.set_value(s.section, s.name, HEXADECIMAL[i]);
                value = 4711;
                try {
                    EXPECT_TRUE(CiTransportConfig::number(fullName(s).c_str(), value));
                } catch (const CORBA_BAD_PARAM&) {
                    ADD_FAILURE() << shown(HEXADECIMAL[i]) << " refused";
                }
                EXPECT_EQ(value, depths[i]) << shown(HEXADECIMAL[i]);
            }
        }
        for (const std::string& text : refused(s)) {
            SCOPED_TRACE(shown(text));
            config.context.set_value(s.section, s.name, text.c_str());
            try {
                CiTransportConfig::number(fullName(s).c_str(), value);
                ADD_FAILURE() << "read as " << value;
            } catch (const CORBA_BAD_PARAM& e) {
                EXPECT_EQ(e.minor(), s.minor) << std::hex << e.minor();
                EXPECT_EQ(e.completed(), static_cast<std::uint32_t>(COMPLETED_NO));
                EXPECT_NE(std::string(e.description()).find(s.name), std::string::npos)
                    << e.description();
            }
        }
    }
}

class NumberSettingsSession : public ::testing::Test {
protected:
    srgtest::ApiLogFolder log{"7"};
    Gateway gateway;

    NumberSettingsSession() {
        srgcli_test::answerEntryAndLogin(gateway);
        gateway.answer("logout!eb0dce7b12a436d1100", Gateway::result(nullptr));
    }
    ~NumberSettingsSession() override {
        srgcli_test::setContextValue("", "AllowPlainHttp", "");
        for (const Setting& s : SETTINGS)
            srgcli_test::setContextValue(s.section, s.name, "");
    }

    // The call's failure: the setting's words, not carried out, and nothing sent.
    static void expectRefusal(const SaragonException& e, const Setting& s) {
        EXPECT_EQ(e.getErrorCode(), 79999);
        EXPECT_EQ(e.getMinor(), s.minor) << std::hex << e.getMinor() << " " << e.getMessage();
        EXPECT_EQ(e.getCompletion(), SaragonException::NOT_COMPLETED) << e.getCompletionText();
        EXPECT_NE(e.getMessage().find(std::string("the setting ") + s.name + " is not"),
                  std::string::npos)
            << e.getMessage();
    }
};

// Each refused spelling of each setting refuses the login before the gateway is asked anything;
// with the settings as a configuration holds them the same session then logs in. A setting
// spelt wrongly after the login refuses the next call, with nothing sent, and the call after the
// setting is put right goes through.
TEST_F(NumberSettingsSession, ASettingThatIsNoPlainDecimalInRangeRefusesTheLoginAndTheCall) {
    CallWatchdog watchdog(std::chrono::seconds(120));
    int argc = 1;
    ServerApi api(argc, arguments, SessionHandler::GATEWAY);
    api.setNewProxy(SessionHandler::NO_PROXY, "");
    api.setNewServerAddress(gateway.url().c_str());
    srgcli_test::setContextValue("", "AllowPlainHttp", "yes");
    for (const Setting& s : SETTINGS) {
        SCOPED_TRACE(s.name);
        for (const std::string& text : refused(s)) {
            SCOPED_TRACE(shown(text));
            srgcli_test::setContextValue(s.section, s.name, text.c_str());
            try {
                api.doLogin("anna", "Geheim&77", "583920", DE, LoginInfo::APPLICATION_0);
                ADD_FAILURE() << "logged in";
                api.getSessionHandler()->doLogout();
            } catch (const SaragonException& e) {
                expectRefusal(e, s);
            }
            EXPECT_TRUE(gateway.requests().empty());
        }
        srgcli_test::setContextValue(s.section, s.name, "");
    }

    for (const Setting& s : SETTINGS)
        srgcli_test::setContextValue(s.section, s.name, s.usual);
    ASSERT_NO_THROW(api.doLogin("anna", "Geheim&77", "583920", DE, LoginInfo::APPLICATION_0));

    for (const Setting& s : SETTINGS) {
        SCOPED_TRACE(s.name);
        srgcli_test::setContextValue(s.section, s.name, "2000ms");
        const std::size_t before = gateway.requests().size();
        NormalSubmitData data;
        try {
            api.getPaymentOrderHandler()->submitPayment(data);
            ADD_FAILURE() << "paid";
        } catch (const SaragonException& e) {
            expectRefusal(e, s);
        }
        EXPECT_EQ(gateway.requests().size(), before);
        srgcli_test::setContextValue(s.section, s.name, s.usual);
        const std::string id = std::string("PAID-") + s.name;
        gateway.answer(SUBMIT, submitted(id));
        EXPECT_NO_THROW(api.getPaymentOrderHandler()->submitPayment(data));
        EXPECT_EQ(std::string(data.getPaymentID()), id);
        EXPECT_EQ(count(gateway, SUBMIT), std::size_t(&s - SETTINGS + 1));
    }
    EXPECT_NO_THROW(api.getSessionHandler()->doLogout());
}

// Every setting written as people write it (blanks, a "+", a line end, a byte order mark)
// lets the session log in, pay and log out, the verify depth in hexadecimal too.
TEST_F(NumberSettingsSession, SettingsWrittenAsPeopleWriteThemLetTheSessionLogInAndPay) {
    CallWatchdog watchdog(std::chrono::seconds(120));
    int argc = 1;
    ServerApi api(argc, arguments, SessionHandler::GATEWAY);
    api.setNewProxy(SessionHandler::NO_PROXY, "");
    api.setNewServerAddress(gateway.url().c_str());
    srgcli_test::setContextValue("", "AllowPlainHttp", "yes");
    std::size_t paid = 0;
    for (const Spelling& spelling : SPELLINGS) {
        SCOPED_TRACE(spelling.name);
        for (const Setting& s : SETTINGS) {
            const std::string text = std::string(s.name) == "VerifyDepth" && &spelling == SPELLINGS
                                         ? std::string("0x9")
                                         : spelling.of(s.usual);
            srgcli_test::setContextValue(s.section, s.name, text.c_str());
        }
        try {
            api.doLogin("anna", "Geheim&77", "583920", DE, LoginInfo::APPLICATION_0);
            const std::string id = std::string("PAID-") + std::to_string(paid + 1);
            gateway.answer(SUBMIT, submitted(id));
            NormalSubmitData data;
            api.getPaymentOrderHandler()->submitPayment(data);
            EXPECT_EQ(std::string(data.getPaymentID()), id);
            api.getSessionHandler()->doLogout();
        } catch (const SaragonException& e) {
            ADD_FAILURE() << e.getMessage();
        }
        EXPECT_EQ(count(gateway, SUBMIT), ++paid);
    }
}

} // namespace
