// The file list handler and the local files, against the fake gateway on loopback.

#include "ApiTestSupport.h"
#include "HandlerTestSupport.h"

#include "CORBA_Exception.h"
#include "CORBA_String.h"
#include "FakeBankGateway.h"
#include "FileListHandler.h"
#include "OrbSupport.h"
#include "QEL_Codec.h"
#include "saragon.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Gateway = FakeBankGateway;

// Each of these strings is used twice: gateway.answer() files the prepared reply under it, and
// sent() picks the recorded requests by it. The two uses must match to the last character.
const char UPLOAD[] = "uploadFile!c5e3b97e12962cd81a0";
const char DTA_LIST[] = "getDTAFileList!d635d2e8127c0202e20";
const char INITIAL[] = "initialFile!af6e123012f695dbc20";
const char DELETE[] = "deleteFile!c2551f2712f695dbc20";
const char ESR_LIST[] = "getBESRFileList!f0e1fdbc12027b042b0";
const char DOWNLOAD[] = "downloadFile!c9d9ed021222104f340";
const char WIZAL[] = "getWIZAL!7b35833a12aa9d59f10";

// N is deduced from the array, so a plain pointer does not compile here. strncpy pads the rest of
// the field with NULs but writes no terminator when the text has N or more characters, so callers
// pass texts shorter than the field: "ESR00001" has 8 characters for a field of 9.
template <std::size_t N> void fill(char (&field)[N], const char* text) {
    std::strncpy(field, text, N);
}

Global_Monetary monetary(double value) {
    Global_Monetary m;
    m.amount.value = value;
    m.amount.decimalPlaces = 2;
    // A CORBA string may not be null when it is marshalled, so even the unused formatted texts are
    // given an empty string.
    m.amount.formatted = CORBA_string_dup("");
    fill(m.currency.code, "CHF");
    m.currency.decimalPlaces = 2;
    m.formatted = CORBA_string_dup("");
    return m;
}

Global_AccountNr accountNr(const char* master) {
    Global_AccountNr a;
    fill(a.clearingNr, "762");
    fill(a.masterAccNr, master);
    a.formatted = CORBA_string_dup("");
    return a;
}

// Reads a request body the way it went out: alignment counts from the GIOP header.
struct BodyReader {
    const std::string giop; // a copy: requests are handed out by value
    // An offset from the start of the GIOP message, not of the body, so that rounding it in
    // ulong() gives the sender's alignment.
    std::size_t pos;
    // The lowest bit of octet 6 of the GIOP header gives the sender's byte order: 1 means
    // little-endian.
    bool little;
    BodyReader(const Gateway::Request& r)
        : giop(r.giop), pos(r.bodyOffset), little((r.giop[6] & 1) != 0) {}
    // Character arrays are not aligned, so this takes the next n octets as they stand. The result
    // keeps the NUL padding, which is why callers go through c_str() before they compare texts.
    std::string chars(std::size_t n) {
        std::string s = giop.substr(pos, n);
        pos += n;
        return s;
    }
    std::uint32_t ulong() {
        // Rounds up to the next multiple of four and leaves an aligned position alone: 57 becomes
        // 60, and 60 stays 60.
        pos = (pos + 3) & ~std::size_t(3);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            // Without the cast an octet from 0x80 up could be sign-extended where char is signed,
            // and would set all the higher bits of the value.
            const std::uint32_t b = static_cast<unsigned char>(giop[pos + i]);
            // Octet i is shifted by 8 * i in a little-endian message and by 8 * (3 - i) in a
            // big-endian one, so the octets 00 00 00 02 read as 2 in the latter.
            v |= little ? b << (8 * i) : b << (8 * (3 - i));
        }
        pos += 4;
        return v;
    }
};

// A service reference behind the fake gateway, and the handler on it.
class FileListTest : public handlertest::HandlerTest<FileListHandler> {
protected:
    void answerUpload(const char* serverName, std::int32_t ok, std::int32_t changed,
                      std::int32_t bad) {
        // The encoder runs when a request arrives, after this helper has returned, so it captures
        // by value and needs a string of its own rather than the caller's pointer.
        std::string name = serverName;
        gateway.answer(UPLOAD, Gateway::result([=](QEL_Codec& c) {
                           FileTransferService_UploadResult r;
                           fill(r.fileNr, name.c_str());
                           r.numberOK = ok;
                           r.numberChanged = changed;
                           r.numberBad = bad;
                           r._put(c);
                       }));
    }
};

using handlertest::saragonFailure;

TEST_F(FileListTest, UploadSendsNameNotificationAndContentAndReturnsTheServersReport) {
    // The server's name differs from every name sent below, and the three counts differ from each
    // other, so a report filled from the request or with swapped counts is noticed.
    answerUpload("S0001234", 7, 1, 2);
    const std::string order = "01000000      00000261205899990000100000ZAHL-0001\r\n"
                              "02000000      more lines of the order file\r\n";
    struct Row {
        const char* name;
        NotificationType type;
        const char* sentName;
        std::uint32_t code;
    };
    // The wire codes are single 0, single with avis 1, multiple 2 and multiple with total 3. The
    // names cover the empty one, one of exactly 12 characters that fits, and one of 16 that is cut
    // to its first 12.
    const Row rows[] = {
        {"ORDER.DTA", SINGLE_NOTIFICATION, "ORDER.DTA", 0},
        {"ABCDEFGHIJKL", MULTIPLE_NOTIFICATION, "ABCDEFGHIJKL", 2},
        {"ABCDEFGHIJKLMNOP", MULTIPLE_WITH_TOTAL_NOTIFICATION, "ABCDEFGHIJKL", 3},
        {"", SINGLE_WITH_AVIS_NOTIFICATION, "", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UploadReport report = handler->uploadDTAFile(PaymentFile(row.name, row.type, order));
        EXPECT_EQ(report.getFileName(), "S0001234");
        EXPECT_EQ(report.getNumberOK(), 7);
        EXPECT_EQ(report.getNumberChanged(), 1);
        EXPECT_EQ(report.getNumberBad(), 2);
        BodyReader body(sent(UPLOAD).back());
        // The name field is 13 octets: up to 12 characters and a NUL, which must be there even
        // when all 12 are used.
        const std::string field = body.chars(13);
        EXPECT_EQ(std::string(field.c_str()), row.sentName);
        EXPECT_EQ(field[12], '\0');
        // The notification code is a 32-bit word, so ulong() first skips the padding that follows
        // the 13 octets of the name.
        EXPECT_EQ(body.ulong(), row.code);
        // The content goes out as a sequence: a 32-bit count, then that many octets.
        const std::uint32_t length = body.ulong();
        EXPECT_EQ(body.chars(length), order);
    }
    // A NUL inside ends the content.
    handler->uploadDTAFile(PaymentFile("N", SINGLE_NOTIFICATION, std::string("ab\0cd", 5)));
    BodyReader body(sent(UPLOAD).back());
    body.chars(13);
    body.ulong();
    // The name and the notification code were read only to move past them. Of the five octets
    // "ab\0cd" the count covers just the 2 before the NUL.
    EXPECT_EQ(body.ulong(), 2u);
    // Each log line must occur as a whole text; neither its place nor the order of the four is
    // checked.
    std::vector<std::string> texts = log.texts();
    for (const char* line : {"entering FileListHandler::uploadDTAFile",
                             "call to Server: uploadDTAFile",
                             "call to Server: uploadDTAFile successful",
                             "leaving FileListHandler::uploadDTAFile"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << line;
}

TEST_F(FileListTest, UploadSizeEdgeAndRefusalsSendNothing) {
    answerUpload("BIG", 1, 0, 0);
    // One octet below MAX_UPLOAD is the largest content accepted. The same text with one more "x"
    // has exactly MAX_UPLOAD octets and is refused.
    const std::string largest(FileListHandler::MAX_UPLOAD - 1, 'x');
    EXPECT_EQ(handler->uploadDTAFile(PaymentFile("BIG", SINGLE_NOTIFICATION, largest))
                  .getFileName(),
              "BIG");
    // An ASSERT, because back() on an empty list of requests would be undefined.
    ASSERT_EQ(sent(UPLOAD).size(), 1u);
    BodyReader body(sent(UPLOAD).back());
    body.chars(13);
    body.ulong();
    EXPECT_EQ(body.ulong(), largest.size());

    try {
        handler->uploadDTAFile(PaymentFile("BIG", SINGLE_NOTIFICATION, largest + "x"));
        ADD_FAILURE() << "a file of 4 MiB went up";
    } catch (const FileTooLongException& e) {
        EXPECT_EQ(e.getMessage(), "File to upload is too long for saragon");
    }
    // This PaymentFile is built without a notification type. The handler refuses it with 74002
    // instead of choosing a default.
    SaragonException e = saragonFailure([&] { handler->uploadDTAFile(PaymentFile("A", "x")); });
    EXPECT_EQ(e.getErrorCode(), 74002);
    EXPECT_EQ(e.getMessage(), "Invalid notification type");
    // Still the one request of the accepted upload, so both refusals came before anything was
    // written to the gateway.
    EXPECT_EQ(sent(UPLOAD).size(), 1u);

    // The server's refusal keeps its code and texts.
    gateway.answer(UPLOAD, Gateway::userException(
                               FileTransferService_FileTransferServiceException::_static_rep_id(),
                               [](QEL_Codec& c) {
                                   FileTransferService_FileTransferServiceException x;
                                   // errorCode comes back from getErrorCode(), errorText from
                                   // getMessage() and errorDetail from getInternalMessage().
                                   x.errorCode = 74500;
                                   x.errorText = CORBA_string_dup("Datei fehlerhaft");
                                   x.errorDetail = CORBA_string_dup("bad record 3");
                                   x._put(c);
                               }));
    e = saragonFailure(
        [&] { handler->uploadDTAFile(PaymentFile("A", SINGLE_NOTIFICATION, "01")); });
    EXPECT_EQ(e.getErrorCode(), 74500);
    EXPECT_EQ(e.getMessage(), "Datei fehlerhaft");
    EXPECT_EQ(e.getInternalMessage(), "bad record 3");
    EXPECT_EQ(e.getMinor(), 0xFFFFFFFEu);
}

// sign and status are written as raw server codes, so a test can also put values into the record
// that the client does not know.
FileTransferService_DTAFile dtaRecord(const char* name, std::uint32_t sign, std::uint32_t status) {
    FileTransferService_DTAFile r;
    fill(r.fileId.clearingNr, "762");
    fill(r.fileId.customerNr, "4711");
    fill(r.fileId.fileNr, name);
    r.fileStatus = status;
    r.signInfo.signStatus = sign;
    r.signInfo.approvalMissing = 1;
    r.dateReceived = {{14, 12, 2026}, {9, 30, 5}};
    r.nrOfOrders = 12;
    r.nrOfIncorrectOrders = 1;
    r.total = monetary(1234.5);
    return r;
}

TEST_F(FileListTest, DtaFileListMapsStatusesAndKeepsWhatCameBeforeABadRecord) {
    // The encoder holds a reference to this vector, so assigning to it changes the next reply
    // without a new gateway.answer(). It is changed only between calls.
    std::vector<FileTransferService_DTAFile> records;
    gateway.answer(DTA_LIST, Gateway::result([&records](QEL_Codec& c) {
                       FileTransferService_DTAFileList list;
                       // The sequence must get its length before its elements are assigned by
                       // index.
                       list.length(static_cast<std::uint32_t>(records.size()));
                       for (std::uint32_t i = 0; i < records.size(); ++i)
                           list[i] = records[i];
                       list._put(c);
                   }));
    DTAFileInfoList list;
    // An entry from before the call: the size of 2 checked below, not 3, shows that the list is
    // replaced and not appended to.
    list.addDTAFileInfo(DTAFileInfo());
    records = {dtaRecord("F1", 1, 3), dtaRecord("F2", 2, 1)}; // server codes
    handler->getDTAFileList(list, DTAFileInfoList::OPTION_2);
    ASSERT_EQ(list.size(), 2u);
    DTAFileInfo first = list.DTAFileInfoAt(0);
    EXPECT_EQ(first.getName(), "F1");
    EXPECT_EQ(first.isFullySigned(), 1);
    EXPECT_EQ(first.isTransferDone(), 1);
    EXPECT_EQ(first.maySign(), 1);
    EXPECT_EQ(first.getNumberOfOrders(), 12);
    EXPECT_EQ(first.getDateReceived().getMinute(), 30u);
    EXPECT_EQ(list.DTAFileInfoAt(1).isFromUserEntered(), 1);
    EXPECT_EQ(list.DTAFileInfoAt(1).areAllOrdersOK(), 1);
    // The option is the first word of the request's body, and OPTION_2 goes out as 2.
    EXPECT_EQ(BodyReader(sent(DTA_LIST).back()).ulong(), 2u);

    struct Row {
        std::uint32_t sign, status;
        int code;
        const char* message;
    };
    // The second row has both codes invalid and expects the sign status error, which fixes the
    // order of the checks: sign status first, then file status.
    const Row rows[] = {
        {3, 1, 74004, "Invalid DTAFileInfo::SignStatusType encountered!"},
        {3, 5, 74004, "Invalid DTAFileInfo::SignStatusType encountered!"},
        {1, 5, 74005, "Invalid DTAFileStatus::FileStatusType encountered!"},
    };
    for (const Row& row : rows) {
        // The bad record stands between two good ones. G1 was converted before it and stays; G3
        // comes after it and must not appear, nor may entries of the previous call.
        records = {dtaRecord("G1", 0, 0), dtaRecord("BAD", row.sign, row.status),
                   dtaRecord("G3", 0, 0)};
        SaragonException e =
            saragonFailure([&] { handler->getDTAFileList(list, DTAFileInfoList::OPTION_0); });
        EXPECT_EQ(e.getErrorCode(), row.code);
        EXPECT_EQ(e.getMessage(), row.message);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list.firstDTAFileInfo().getName(), "G1");
    }

    // A bad option sends nothing and leaves the list.
    const std::size_t before = sent(DTA_LIST).size();
    for (int option : {5, -1}) {
        SaragonException e = saragonFailure([&] {
            // The cast gets values past the compiler that the enum does not name, so that the
            // handler's own check is reached.
            handler->getDTAFileList(list, static_cast<DTAFileInfoList::DTAOption>(option));
        });
        EXPECT_EQ(e.getErrorCode(), 74003);
        EXPECT_EQ(e.getMessage(), "Invalid DTAFileInfoList::DTAOption encountered!");
    }
    EXPECT_EQ(sent(DTA_LIST).size(), before);
    EXPECT_EQ(list.size(), 1u);

    // A reply without records is a success that empties the list, which still held G1 from the
    // last row.
    records.clear();
    handler->getDTAFileList(list, DTAFileInfoList::OPTION_4);
    EXPECT_EQ(list.size(), 0u);
}

TEST_F(FileListTest, InitialAndDeleteSendTheCutNameAndARefusedSessionIsTold) {
    // Both operations return nothing, so their replies carry no body.
    gateway.answer(INITIAL, Gateway::result(nullptr));
    gateway.answer(DELETE, Gateway::result(nullptr));
    handler->initialFile("ABCDEFGHIJKLMNO");
    handler->deleteFile("S0001234");
    // The 15 characters given are cut to 12, the same limit as for an upload's name.
    EXPECT_EQ(std::string(BodyReader(sent(INITIAL).back()).chars(13).c_str()), "ABCDEFGHIJKL");
    EXPECT_EQ(std::string(BodyReader(sent(DELETE).back()).chars(13).c_str()), "S0001234");

    // The last argument is the completion status, where 1 means the call was not completed.
    // NO_PERMISSION is reported to the user as an expired session.
    gateway.answer(DELETE, Gateway::systemException("IDL:omg.org/CORBA/NO_PERMISSION:1.0", 8, 1));
    SaragonException e = saragonFailure([&] { handler->deleteFile("S0001234"); });
    EXPECT_EQ(e.getErrorCode(), 79996);
    EXPECT_EQ(e.getMessage(), "Timeout! Login again first!");
    // rfind with position 0 tests for a prefix. The line number after it is left open, so edits to
    // the handler do not break this test.
    EXPECT_EQ(e.getInternalMessage().rfind("File: srgapis/handlers/FileListHandler.cpp line: ", 0),
              0u);
    // The handler serves the next call.
    handler->initialFile("X");
    EXPECT_EQ(sent(INITIAL).size(), 2u);
}

// A record carries two names: name is the title shown to the user, while fileName is part of the
// key that a download sends back.
FileTransferService_BESRFile esrRecord(const char* name, const char* fileName) {
    FileTransferService_BESRFile r;
    r.name = CORBA_string_dup(name);
    r.nrOfOrders = 3;
    r.total = monetary(99.95);
    r.period.from = {1, 12, 2026};
    r.period.to = {13, 12, 2026};
    fill(r.key.recordType, "BESR");
    fill(r.key.fileName, fileName);
    fill(r.key.date, "13122026");
    fill(r.key.number, "00000001");
    r.key.accountNr = accountNr("123456");
    return r;
}

TEST_F(FileListTest, EsrListThenDownloadWrittenToDiskIsByteIdentical) {
    gateway.answer(ESR_LIST, Gateway::result([](QEL_Codec& c) {
                       FileTransferService_BESRFileList list;
                       list.length(2);
                       list[0] = esrRecord("Gutschriften Dezember", "ESR00001");
                       list[1] = esrRecord("Gutschriften November", "ESR00002");
                       list._put(c);
                   }));
    // Type 3 records of 100 characters and 128 characters, CR LF ended, as the bank serves them.
    std::string served;
    // Twelve fixed characters and 88 fillers make 100. The filler digit differs per record, so a
    // lost or swapped record shows. With the last record of 12 + 116 = 128 and four line ends, the
    // reply has 3 * 102 + 130 = 436 octets.
    for (int i = 0; i < 3; ++i)
        served += "002010003726" + std::string(88, static_cast<char>('0' + i)) + "\r\n";
    served += "999010003726" + std::string(116, '9') + "\r\n";
    gateway.answer(DOWNLOAD, Gateway::result([served](QEL_Codec& c) {
                       FileTransferService_FileText text;
                       text.length(static_cast<std::uint32_t>(served.size()));
                       std::memcpy(&text[0], served.data(), served.size());
                       text._put(c);
                   }));

    BESRFileInfoList list;
    AccountNumber account;
    account.setData(accountNr("123456"));
    // The last argument is a flag: 7 must go out as 1, and the 0 of the next call as 0.
    handler->getBESRFileList(list, account, 7);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(BodyReader(sent(ESR_LIST).back()).ulong(), 1u);
    handler->getBESRFileList(list, account, 0);
    EXPECT_EQ(BodyReader(sent(ESR_LIST).back()).ulong(), 0u);
    BESRFileInfo info = list.firstBESRFileInfo();
    EXPECT_EQ(info.getName(), "Gutschriften Dezember");
    EXPECT_EQ(info.getFileName(), "ESR00001");
    EXPECT_EQ(info.getNumberOfOrders(), 3);
    EXPECT_EQ(info.getDateTo().getDay(), 13u);

    BESRFile file;
    handler->downloadBESRFile(info, file);
    // The downloaded file is named after the title of the list entry, not after the key's
    // "ESR00001".
    EXPECT_EQ(file.getFileName(), "Gutschriften Dezember");
    EXPECT_EQ(file.getContent(), served);
    // The key goes back as listed.
    BodyReader key(sent(DOWNLOAD).back());
    // The key's texts are fixed fields of 5, 9 and 9 octets, each with room for a NUL, and follow
    // one another without padding.
    EXPECT_EQ(std::string(key.chars(5).c_str()), "BESR");
    EXPECT_EQ(std::string(key.chars(9).c_str()), "ESR00001");
    EXPECT_EQ(std::string(key.chars(9).c_str()), "13122026");

    srgtest::TempDir dir;
    file.writeFile(dir.file("esr.v11"));
    EXPECT_EQ(srgtest::readFile(dir.file("esr.v11")), served);

    // A key text longer than its field: nothing is sent.
    const std::size_t before = sent(DOWNLOAD).size();
    // "NINECHARS" fills all 9 octets of the field and leaves no room for the NUL. Unlike an
    // upload's name, a key text is refused and not cut.
    BESRFileInfo longKey("n", 0, Monetary(), SaragonCalendar(), SaragonCalendar(), "BESR",
                         "NINECHARS", "", "", AccountNumber());
    SaragonException e = saragonFailure([&] { handler->downloadBESRFile(longKey, file); });
    EXPECT_EQ(e.getErrorCode(), 79997);
    EXPECT_EQ(sent(DOWNLOAD).size(), before);
    // The refused download leaves the content of the earlier one in place.
    EXPECT_EQ(file.getContent(), served);
}

TEST_F(FileListTest, DownloadEndsAtANulAndAnEmptyReplyGivesAnEmptyFile) {
    std::string served;
    gateway.answer(DOWNLOAD, Gateway::result([&served](QEL_Codec& c) {
                       FileTransferService_FileText text;
                       text.length(static_cast<std::uint32_t>(served.size()));
                       // An empty sequence has no element 0 whose address could be taken.
                       if (!served.empty())
                           std::memcpy(&text[0], served.data(), served.size());
                       text._put(c);
                   }));
    BESRFileInfo info("Leer", 0, Monetary(), SaragonCalendar(), SaragonCalendar(), "BESR", "E1",
                      "", "", AccountNumber());
    // Starts with a name and a content, to show that an empty reply replaces both and does not
    // leave the old text standing.
    BESRFile file("old", "old content");
    handler->downloadBESRFile(info, file);
    EXPECT_EQ(file.getContent(), "");
    EXPECT_EQ(file.getFileName(), "Leer");
    // The explicit length keeps the NUL and what follows it; built from the bare literal, the
    // string would already end at "abc".
    served = std::string("abc\0def", 7);
    handler->downloadBESRFile(info, file);
    EXPECT_EQ(file.getContent(), "abc");
}

TEST_F(FileListTest, WizalDownloadKeepsEveryOctetAndSetsOnlyTheContent) {
    std::string served;
    gateway.answer(WIZAL, Gateway::result([&served](QEL_Codec& c) {
                       FileTransferService_FileData data;
                       data.length(static_cast<std::uint32_t>(served.size()));
                       if (!served.empty())
                           std::memcpy(&data[0], served.data(), served.size());
                       data._put(c);
                   }));
    struct Row {
        std::string served;
        std::string content;
    };
    // The file is octets: NULs inside and at either end are content like any other.
    std::string thousand(1000, '\0');
    // Every seventh octet, from the first on, stays NUL. The others take the low eight bits of i *
    // 31, so octet 9 is 279 - 256 = 23, and the pattern runs through high values too.
    for (std::size_t i = 0; i < thousand.size(); ++i)
        if (i % 7 != 0)
            thousand[i] = static_cast<char>(i * 31);
    const Row rows[] = {
        {"", ""},
        {"WIZAL 01\r\nline two\r\n", "WIZAL 01\r\nline two\r\n"},
        {std::string("ab\0cd", 5), std::string("ab\0cd", 5)},
        {std::string("\0rest\0", 6), std::string("\0rest\0", 6)},
        {thousand, thousand},
        {"\xff\x80 high octets", "\xff\x80 high octets"},
    };
    // The reply carries no name, so "WIZAL.TXT" must outlast every download while the content is
    // replaced each time.
    DTAFile file("WIZAL.TXT", "old content");
    for (const Row& row : rows) {
        served = row.served;
        handler->downloadWiZal(file);
        EXPECT_EQ(file.getContent().size(), row.content.size());
        EXPECT_EQ(file.getContent(), row.content);
        EXPECT_EQ(file.getFileName(), "WIZAL.TXT");
    }
    // One request per row: no download was skipped or sent twice.
    EXPECT_EQ(sent(WIZAL).size(), std::size(rows));
    std::vector<std::string> texts = log.texts();
    for (const char* line :
         {"entering FileListHandler::downloadWiZal", "call to Server: downloadWiZal",
          "call to Server: downloadWiZal successful", "leaving FileListHandler::downloadWiZal"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << line;

    // A refusal keeps the server's code; the file keeps what it had.
    gateway.answer(WIZAL, Gateway::userException(
                              FileTransferService_FileTransferServiceException::_static_rep_id(),
                              [](QEL_Codec& c) {
                                  FileTransferService_FileTransferServiceException e;
                                  e.errorCode = 4711;
                                  e.errorText = CORBA_string_dup("no WIZAL");
                                  e.errorDetail = CORBA_string_dup("");
                                  e._put(c);
                              }));
    SaragonException e = saragonFailure([&] { handler->downloadWiZal(file); });
    EXPECT_EQ(e.getErrorCode(), 4711);
    EXPECT_EQ(e.getMessage(), "no WIZAL");
    // This is the content of the last row, so the file is not cleared before the server's answer
    // is known to be good.
    EXPECT_EQ(file.getContent(), "\xff\x80 high octets");
}

// Text-mode reading: CR LF arrives as LF, a Ctrl-Z ends the text, long lines arrive whole.
using LocalFileTest = srgtest::ApiTest;

TEST_F(LocalFileTest, ReadAsTextAndWriteByteForByte) {
    srgtest::TempDir dir;
    const std::string longLine(3000, 'L');
    struct Row {
        const char* what;
        std::string onDisk;
        std::string read;
    };
    // The Ctrl-Z literal is split in two because the hex escape would otherwise swallow the "af"
    // of "after" as further digits. In the last row the CR is at offset 1021 and the LF at 1022,
    // so that a reader working in pieces can meet them in different ones and must still join them.
    const Row rows[] = {
        {"empty", "", ""},
        {"CR LF lines", "a\r\nb\r\n", "a\nb\n"},
        {"lone CR kept", "a\rb\r", "a\rb\r"},
        {"Ctrl-Z ends", "a\r\nb\x1A" "after", "a\nb"},
        {"long line", longLine + "\r\n" + longLine, longLine + "\n" + longLine},
        {"CR LF across a piece", std::string(1021, 'p') + "\r\nq", std::string(1021, 'p') + "\nq"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        srgtest::writeFile(dir.file("in"), row.onDisk);
        // Reading replaces only the content; the name and the notification type set here must
        // survive it.
        PaymentFile file("keep", SINGLE_NOTIFICATION, "before");
        file.readFile(dir.file("in"));
        EXPECT_EQ(file.getContent(), row.read);
        EXPECT_EQ(file.getFileName(), "keep");
        EXPECT_EQ(file.hasSingleNotification(), 1);
    }
    BESRFile file("name", "held");
    SaragonException e = saragonFailure([&] { file.readFile(dir.file("missing")); });
    EXPECT_EQ(e.getErrorCode(), 74000);
    EXPECT_EQ(e.getMessage(), "Can't find file!");
    // A failed read empties the object, unlike a failed download, which leaves the content alone.
    EXPECT_EQ(file.getContent(), "");

    // Writing converts nothing: the lone LF stays a lone LF, although reading turns CR LF into LF.
    BESRFile out("n", "a\nb\r\n");
    out.writeFile(dir.file("out"));
    EXPECT_EQ(srgtest::readFile(dir.file("out")), "a\nb\r\n");
    // An empty content still creates the file.
    BESRFile().writeFile(dir.file("empty"));
    EXPECT_TRUE(srgtest::exists(dir.file("empty")));
    e = saragonFailure([&] { out.writeFile(dir.file("no/such/dir")); });
    EXPECT_EQ(e.getErrorCode(), 74001);
    EXPECT_EQ(e.getMessage(), "Can't open file!");
    // A write that fails on the device leaves no partial file behind.
    if (srgtest::exists("/dev/full")) {
        // On Linux this device can be opened but fails each write for lack of space. That
        // separates "Can't write file!" from "Can't open file!", which share the code 74001.
        e = saragonFailure([&] { out.writeFile("/dev/full"); });
        EXPECT_EQ(e.getErrorCode(), 74001);
        EXPECT_EQ(e.getMessage(), "Can't write file!");
    }

    // The file is replaced whole: a shorter content leaves nothing of the longer one.
    srgtest::writeFile(dir.file("out"), "a much longer old content\n");
    out.writeFile(dir.file("out"));
    EXPECT_EQ(srgtest::readFile(dir.file("out")), "a\nb\r\n");

    // The counts are given in the order OK, changed, bad.
    UploadReport report("F", 1, 2, 3);
    EXPECT_EQ(report.getNumberOK(), 1);
    EXPECT_EQ(report.getNumberChanged(), 2);
    EXPECT_EQ(report.getNumberBad(), 3);
    PaymentFile avis("f", SINGLE_WITH_AVIS_NOTIFICATION, "");
    // The four flags are 0 or 1, so a sum of 1 means that exactly one of them is set.
    EXPECT_EQ(avis.hasSingleWithAvisNotification() + avis.hasSingleNotification() +
                  avis.hasMultipleNotification() + avis.hasMultipleWithTotalNotification(),
              1);
    // A single argument is the content, and the name stays empty.
    EXPECT_EQ(BESRFile("only content").getFileName(), "");
}

// A write that fails half-way (here: the file size limit, as a full disk does) leaves the
// file that was there untouched and no temporary file behind; a good one replaces it with
// its permissions, and through a link replaces the link's target.
TEST_F(LocalFileTest, AFailedWriteNeverDestroysTheExistingFile) {
    srgtest::TempDir dir;
    const std::string target = dir.file("credit.v11");
    const std::string old = "old credit file\r\n";
    srgtest::writeFile(target, old);
    // An explicit mode, so the check after the replacement does not depend on the umask of the
    // test run.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // Lists everything in the folder, so a leftover temporary file shows up as a second name.
    // Sorted, because directory_iterator promises no order.
    auto names = [&] {
        std::vector<std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            all.push_back(entry.path().filename().string());
        std::sort(all.begin(), all.end());
        return all;
    };

    BESRFile big("credit.v11", std::string(200000, 'x'));
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Writing past the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it lets the write fail with an error that the code under test can report.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered; with the hard limit unchanged, the process may raise it
    // again. The content of 200000 octets passes 4096 well before its end.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    SaragonException e = saragonFailure([&] { big.writeFile(target); });
    ::setrlimit(RLIMIT_FSIZE, &before);
    // The limit holds for the whole process, so it is lifted before any result is checked, and the
    // signal's handler comes back only after that.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(e.getErrorCode(), 74001);
    EXPECT_EQ(e.getMessage(), "Can't write file!");
    EXPECT_EQ(srgtest::readFile(target), old);
    EXPECT_EQ(names(), std::vector<std::string>{"credit.v11"});

    // The length 14 takes in the 13 characters written here and the literal's closing NUL, so the
    // content has a NUL inside and another at its end.
    BESRFile fresh("credit.v11", std::string("new\0content\r\n", 14));
    fresh.writeFile(target);
    EXPECT_EQ(srgtest::readFile(target), std::string("new\0content\r\n", 14));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The replacement carries the mode of the file it replaced, not the default for a new one.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(names(), std::vector<std::string>{"credit.v11"});

    const std::string link = dir.file("latest.v11");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    BESRFile("latest.v11", "through the link").writeFile(link);
    EXPECT_EQ(srgtest::readFile(target), "through the link");
    struct stat linkInfo {};
    // lstat looks at the link itself, where stat would follow it. Had the write put a new file in
    // the link's place, this would be a regular file.
    ASSERT_EQ(::lstat(link.c_str(), &linkInfo), 0);
    EXPECT_TRUE(S_ISLNK(linkInfo.st_mode));
}

} // namespace
