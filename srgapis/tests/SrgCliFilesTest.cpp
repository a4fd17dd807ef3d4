// srgcli's file commands end to end against the fake TLS gateway: a DTA order file written by
// the program's own writer goes up, ESR files are listed and one comes down to disk.

#include "CORBA_String.h"
#include "CiIOR.h"
#include "FakeBankGateway.h"
#include "IopTypes.h"
#include "OrbSupport.h"
#include "QEL_Codec.h"
#include "SrgCliSupport.h"
#include "SrgTestSupport.h"
#include "TestPki.h"
#include "saragon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using Gateway = FakeBankGateway;

// N is deduced from the field. strncpy fills the rest with zeros when the text is shorter, but a
// text of N or more characters takes the whole field and leaves no terminator.
template <std::size_t N> void fill(char (&field)[N], const char* text) {
    std::strncpy(field, text, N);
}

// Logout returns no values, so its result has no writer.
void answerLogin(Gateway& gateway) {
    srgcli_test::answerEntryAndLogin(gateway);
    gateway.answer("logout!eb0dce7b12a436d1100", Gateway::result(nullptr));
}

// The formatted texts are left empty, so the client has to build the text from value and currency:
// 123.45 is expected as CHF 123.45.
Global_Monetary monetary(double value) {
    Global_Monetary m;
    m.amount.value = value;
    m.amount.decimalPlaces = 2;
    m.amount.formatted = CORBA_string_dup("");
    fill(m.currency.code, "CHF");
    m.currency.decimalPlaces = 2;
    m.formatted = CORBA_string_dup("");
    return m;
}

// As a text-mode read sees a file: CR LF as LF, nothing after a Ctrl-Z.
std::string asText(const std::string& bytes) {
    std::string text;
    // For example "a\r\nb\x1Ac" becomes "a\nb". A CR without an LF behind it is kept, also at the
    // very end, where the length check stops the look-ahead from reading past the last byte.
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\x1A'; ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            text += bytes[i];
    return text;
}

} // namespace

// Three runs share one gateway and one directory, but each is its own process and logs in again.
// The answers must be registered before the first run, and the upload count is taken before the
// later runs.
TEST(SrgCliFiles, UploadAnOrderFileThenListAndDownloadEsrFiles) {
    const srgtest::TestPki& pki = srgtest::TestPki::instance();
    Gateway gateway(pki.path("server.pem"), pki.path("server.key"));
    answerLogin(gateway);
    gateway.answer("uploadFile!c5e3b97e12962cd81a0", Gateway::result([](QEL_Codec& c) {
                       FileTransferService_UploadResult r;
                       fill(r.fileNr, "S0004711");
                       r.numberOK = 5;
                       r.numberChanged = 1;
                       r.numberBad = 0;
                       r._put(c);
                   }));
    // The CR LF line ends are deliberate: the download has to write them to disk unchanged, unlike
    // the upload, which sends the file as text.
    const std::string served = "0020100037260000000000000000000000000012345000000100001\r\n"
                               "9990100037269999999999999999999999999912345000000100001\r\n";
    gateway.answer("getBESRFileList!f0e1fdbc12027b042b0", Gateway::result([](QEL_Codec& c) {
                       // The single entry has index 0, which esr-download names on the command
                       // line. The period and the record type are filled in but do not appear in
                       // the listing.
                       FileTransferService_BESRFileList list;
                       list.length(1);
                       FileTransferService_BESRFile& r = list[0];
                       r.name = CORBA_string_dup("Gutschriften Dezember");
                       r.nrOfOrders = 1;
                       r.total = monetary(123.45);
                       r.period.from = {1, 12, 2026};
                       r.period.to = {13, 12, 2026};
                       fill(r.key.recordType, "BESR");
                       fill(r.key.fileName, "ESR00001");
                       fill(r.key.accountNr.clearingNr, "762");
                       fill(r.key.accountNr.masterAccNr, "123456");
                       r.key.accountNr.formatted = CORBA_string_dup("");
                       list._put(c);
                   }));
    gateway.answer("downloadFile!c9d9ed021222104f340", Gateway::result([served](QEL_Codec& c) {
                       FileTransferService_FileText text;
                       // length() provides the storage that memcpy then fills, so it must come
                       // first. The served text is not empty, so element 0 exists.
                       text.length(static_cast<std::uint32_t>(served.size()));
                       std::memcpy(&text[0], served.data(), served.size());
                       text._put(c);
                   }));

    srgtest::TempDir dir;
    // The CA file goes into the directory passed to runCommand, because the options name it
    // without a path. The order file is placed there for the same reason.
    srgtest::writeFile(dir.file("ca.pem"), pki.text("ca.pem"));
    const std::string order = srgtest::readFile(SRG_FUZZ_CORPUS "/import_dta/writer_order.dta");
    // An empty order would make the content check below pointless, since an empty string is found
    // in any request.
    ASSERT_FALSE(order.empty());
    srgtest::writeFile(dir.file("writer_order.dta"), order);
    // The trailing blank is needed, as the commands are appended directly to this string.
    const std::string options =
        "--gateway " + gateway.url("localhost") + " --ca ca.pem --user anna ";

    std::string out, err;
    int status = srgcli_test::runCommand(
        dir,
        options + "--notification single login upload writer_order.dta "
                  "esr-list 762-123456 esr-download 762-123456 0 dec.v11 logout",
        out, err);
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(out, "Logged in: Anna Muster, 1 account(s)\n"
                   "Uploaded S0004711: 5 OK, 1 changed, 0 bad\n"
                   "0\tGutschriften Dezember\tESR00001\t1\tCHF 123.45\n"
                   "1 ESR file(s)\n"
                   "Downloaded Gutschriften Dezember: " +
                       std::to_string(served.size()) +
                       " bytes to dec.v11\n"
                       "Logged out\n");
    // Compares byte for byte, so a changed line end or a cut file fails even if the reported size
    // is right.
    EXPECT_EQ(srgtest::readFile(dir.file("dec.v11")), served);

    std::vector<Gateway::Request> uploads;
    for (const Gateway::Request& r : gateway.requests())
        if (r.operation == "uploadFile!c5e3b97e12962cd81a0")
            uploads.push_back(r);
    // Exactly one request is expected, so the order went up once and was not split or sent again.
    ASSERT_EQ(uploads.size(), 1u);
    // The name field holds the cut name; the content is the file as read in text mode.
    EXPECT_EQ(uploads[0].giop.substr(uploads[0].bodyOffset, 13), std::string("writer_order\0", 13));
    EXPECT_NE(uploads[0].giop.find(asText(order)), std::string::npos);

    // A file index that the list does not have, and a missing order file.
    status =
        srgcli_test::runCommand(dir, options + "login esr-download 762-123456 3 x.v11", out, err);
    EXPECT_NE(status, 0);
    EXPECT_EQ(err, "srgcli: there is no ESR file 3\n");
    // The failed download must not leave an empty or partial file behind.
    EXPECT_FALSE(srgtest::exists(dir.file("x.v11")));
    status = srgcli_test::runCommand(dir, options + "login upload missing.dta", out, err);
    EXPECT_NE(status, 0);
    // Here the login succeeds and the failure is local: the order file was never put into the
    // directory.
    EXPECT_EQ(err, "srgcli: Can't find file! (74000, not completed)\n");
}
