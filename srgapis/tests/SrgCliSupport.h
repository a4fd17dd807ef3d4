#pragma once
// What the srgcli tests tell the fake gateway: an object reference as the gateway writes it,
// and the answers to the entry lookup and the login of "Anna Muster" with one account.

#include "CORBA_String.h"
#include "CiCurrent.h"
#include "CiIOR.h"
#include "FakeBankGateway.h"
#include "IopTypes.h"
#include "OrbSupport.h"
#include "QEL_Codec.h"
#include "SrgTestSupport.h"
#include "TestPki.h"
#include "saragon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace srgcli_test {

inline void putIor(QEL_Codec& codec, const std::string& text) {
    CiIOR ior(text.c_str());
    IOP_IOR record;
    record.type_id = CORBA_string_dup(ior.type_id() ? ior.type_id() : "");
    record.profiles = ior.profiles();
    record._put(codec);
}

// The login's answer: the service's reference and "Anna Muster" with one account.
inline FakeBankGateway::Answer loginAnswer() {
    std::string service = orbsupport::iiopIor("srg.example", 2809, "Service",
                                              "IDL:SaragonService/SaragonService_0_0:1.0");
    return FakeBankGateway::result([service](QEL_Codec& c) {
        c.put_string(service.c_str(), 0);
        SessionService_ClientInfo info;
        for (CORBA_String_mgr_1_0* text :
             {&info.formOfAddress, &info.address, &info.language.name, &info.infoText})
            *text = CORBA_string_dup("");
        info.name = CORBA_string_dup("Anna Muster");
        info.loginTime = {{14, 12, 2026}, {9, 0, 0}};
        info.nrOfAccounts = 1;
        info._put(c);
        QELWEB_NameValueList()._put(c);
    });
}

inline void answerEntryAndLogin(FakeBankGateway& gateway) {
    std::string entry =
        orbsupport::iiopIor("srg.example", 2809, "SrgEntry", "IDL:SrgFactory/SrgEntry_1_0:1.0");
    gateway.answer("resolve_str!3ca25a25122322ace60",
                   FakeBankGateway::result([entry](QEL_Codec& c) { putIor(c, entry); }));
    gateway.answer("javaLogin!57d63a8112d114ad440", loginAnswer());
}

// One value of the ORB's context, as a program's configuration would set it.
inline void setContextValue(const char* section, const char* name, const char* value) {
    CiCurrent* current = CiCurrent::instance();
    current->context()->qel_set_value(current, section, name, value);
    current->remove_ref();
}

// The session trusts the test CA alone and expects the gateway's certificate for localhost.
inline void trustTestGateway(const srgtest::TestPki& pki) {
    setContextValue("", "SuppressSystemCertDir", "yes");
    setContextValue("", "SubjectCN", "localhost");
    setContextValue("", "CACert", pki.text("ca.pem").c_str());
}

#ifdef SRG_CLI_PATH
// Runs srgcli with the arguments in dir, the password and the code on its input; its output
// and error output are read back.
inline int runCommand(const srgtest::TempDir& dir, const std::string& arguments, std::string& out,
                      std::string& err) {
    srgtest::writeFile(dir.file("input"), "Geheim&77\n583920\n");
    std::string command = "cd '" + dir.path() + "' && SRGLOGLEVEL=4 '" SRG_CLI_PATH "' " +
                          arguments + " < input > out 2> err";
    int status = std::system(command.c_str());
    out = srgtest::readFile(dir.file("out"));
    err = srgtest::readFile(dir.file("err"));
    return status;
}
#endif

// The TLS gateway answering the entry lookup, the login and the logout, the test CA in a
// fresh folder and the options that point srgcli at both.
class GatewayCliTest : public ::testing::Test {
protected:
    const srgtest::TestPki& pki = srgtest::TestPki::instance();
    FakeBankGateway gateway{pki.path("server.pem"), pki.path("server.key")};
    srgtest::TempDir dir;
    std::string options;

    GatewayCliTest() {
        answerEntryAndLogin(gateway);
        gateway.answer("logout!eb0dce7b12a436d1100", FakeBankGateway::result(nullptr));
        srgtest::writeFile(dir.file("ca.pem"), pki.text("ca.pem"));
        options = "--gateway " + gateway.url("localhost") + " --ca ca.pem --user anna ";
    }

    std::vector<FakeBankGateway::Request> sent(const char* operation) {
        std::vector<FakeBankGateway::Request> result;
        for (const FakeBankGateway::Request& r : gateway.requests())
            if (r.operation == operation)
                result.push_back(r);
        return result;
    }
};

} // namespace srgcli_test
