/*
 * Sets up a fake TLS gateway with its answers, then has a ServerApi client log in to it, fetch the
 * list of ESR files and save each one to disk. The answers are in place before the login, since
 * the client's calls draw on them. List and download are tied together by the key: listed() puts
 * the file name into it, and the download answer finds the content by that name.
 */
#include "EsrGatewayDownload.h"

#include "ApiTestSupport.h"
#include "FileListHandler.h"
#include "ServerApi.h"
#include "SrgCliSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace bankapitest {

namespace {

using Gateway = FakeBankGateway;

const char ESR_LIST[] = "getBESRFileList!f0e1fdbc12027b042b0";
const char DOWNLOAD[] = "downloadFile!c9d9ed021222104f340";
const char LOGOUT[] = "logout!eb0dce7b12a436d1100";

// Zeroing the whole field and then copying at most N - 1 bytes keeps it null-terminated: with N =
// 4, "CHF" fits whole, while "CHFX" would be cut to the same three letters.
template <std::size_t N> void fill(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N - 1, text.size()));
}

Global_AccountNr creditAccount() {
    Global_AccountNr a;
    fill(a.clearingNr, "762");
    fill(a.masterAccNr, "801234");
    a.formatted = CORBA_string_dup("");
    return a;
}

FileTransferService_BESRFile listed(const ServedEsrFile& served) {
    FileTransferService_BESRFile r;
    r.name = CORBA_string_dup(served.name.c_str());
    r.nrOfOrders = 0;
    r.total.amount.value = 0;
    r.total.amount.decimalPlaces = 2;
    r.total.amount.formatted = CORBA_string_dup("");
    fill(r.total.currency.code, "CHF");
    r.total.currency.decimalPlaces = 2;
    r.total.formatted = CORBA_string_dup("");
    r.period.from = {1, 12, 2026};
    r.period.to = {13, 12, 2026};
    fill(r.key.recordType, "BESR");
    fill(r.key.fileName, served.fileName);
    fill(r.key.date, "13122026");
    fill(r.key.number, "00000001");
    r.key.accountNr = creditAccount();
    return r;
}

} // namespace

std::vector<std::string> downloadEsrFiles(const std::vector<ServedEsrFile>& served,
                                          const std::string& folder) {
    // The API log goes to a folder of its own.
    srgtest::ApiLogFolder log(nullptr);
    const srgtest::TestPki& pki = srgtest::TestPki::instance();
    Gateway gateway(pki.path("server.pem"), pki.path("server.key"));
    srgcli_test::answerEntryAndLogin(gateway);
    gateway.answer(LOGOUT, Gateway::result(nullptr));
    gateway.answer(ESR_LIST, Gateway::result([served](QEL_Codec& c) {
                       FileTransferService_BESRFileList list;
                       list.length(static_cast<std::uint32_t>(served.size()));
                       for (std::size_t i = 0; i < served.size(); ++i)
                           list[static_cast<std::uint32_t>(i)] = listed(served[i]);
                       list._put(c);
                   }));
    // Each download serves the file its key names; an unknown key gets an empty file.
    gateway.answer(DOWNLOAD,
                   Gateway::resultFor([served](const Gateway::Request& request, QEL_Codec& c) {
                       FileTransferService_BESRFileKey key;
                       Gateway::readArguments(request, [&key](QEL_Codec& in) { key._get(in); });
                       std::string content;
                       // The last file of a given name wins, and a name that fill() had to cut in
                       // the key matches none.
                       for (const ServedEsrFile& f : served)
                           if (f.fileName == std::string(key.fileName))
                               content = f.content;
                       FileTransferService_FileText text;
                       text.length(static_cast<std::uint32_t>(content.size()));
                       // An empty sequence has no first element whose address could be taken.
                       if (!content.empty())
                           std::memcpy(&text[0], content.data(), content.size());
                       text._put(c);
                   }));

    char program[] = "bankapi_tests";
    char* arguments[] = {program, nullptr};
    int argc = 1;
    // Declared after the gateway and so destroyed before it: the gateway still exists while the
    // client is torn down.
    ServerApi api(argc, arguments, SessionHandler::GATEWAY);
    api.setNewServerAddress(gateway.url("localhost"));
    srgcli_test::trustTestGateway(pki);
    EXPECT_EQ(
        api.doLogin("anna", "Geheim&77", "583920", DE, LoginInfo::APPLICATION_0).isAuthorized(), 1);

    FileListHandler* files = api.getFileListHandler();
    AccountNumber account;
    account.setData(creditAccount());
    BESRFileInfoList list;
    files->getBESRFileList(list, account, 0);
    std::vector<std::string> written;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value. A wrong
    // count is recorded as a failure, and the loop goes by the list received.
    EXPECT_EQ(list.size(), served.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const BESRFileInfo info = list.BESRFileInfoAt(static_cast<int>(i));
        BESRFile file;
        files->downloadBESRFile(info, file);
        // Numbered by position in the list, from 1: the first file becomes esr1.v11, and two files
        // listed under the same name do not overwrite each other.
        const std::string path = folder + "/esr" + std::to_string(i + 1) + ".v11";
        file.writeFile(path);
        written.push_back(path);
    }
    return written;
}

} // namespace bankapitest
