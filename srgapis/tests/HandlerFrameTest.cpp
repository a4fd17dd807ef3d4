// The handlers' call frame and catch lists, and the typed lists of the file handler.

#include "ApiTestSupport.h"

#include "CORBA_Exception.h"
#include "CORBA_String.h"
#include "FileInfo.h"
#include "HandlerFrame.h"
#include "saragon.h"

#include <functional>

namespace {

using FileError = FileTransferService_FileTransferServiceException;
using L = HandlerCatchList;

// Builds an exception with fixed texts, so that a row varies just the type and the code. E needs
// the members errorCode, errorText and errorDetail. The texts are duplicated because a CORBA
// string member takes ownership of the char* assigned to it and frees it later; a bare literal
// must not be handed over.
template <class E> E serverException(std::int32_t code) {
    E e;
    e.errorCode = code;
    e.errorText = CORBA_string_dup("Konto gesperrt");
    e.errorDetail = CORBA_string_dup("acct locked 0815");
    return e;
}

// Stops before the line number, so lines can be added to or removed from this file without
// touching the expectations. The path is this file's because the framed call is made in run below.
const std::string POSITION_PREFIX = "File: srgapis/tests/HandlerFrameTest.cpp line: ";

// What came out of one framed call. At most one flag is set; if both stay false the stub returned
// normally and e is still default-constructed.
struct Outcome {
    bool saragon = false; // a SaragonException reached the caller
    bool passedOther = false; // the caught object itself passed (FileTooLongException)
    SaragonException e;
};

// Runs the stub inside the handlers' frame with the given catch list and records what leaves it.
// Just two exception types are caught here, so anything else the frame lets out ends the calling
// test as an uncaught exception.
Outcome run(L list, const std::function<void()>& stub) {
    Outcome out;
    try {
        // FileError is the service exception type for every call made here. That is why the rows
        // throwing the SessionService exception count as an unknown user exception.
        SRG_HANDLER_CALL(FileError, list, stub);
        // This failure is not fatal: run still returns, with both flags false, and the caller's
        // own check of a flag fails as well.
        ADD_FAILURE() << "nothing raised";
    } catch (const SaragonException& e) {
        out.saragon = true;
        out.e = e;
    } catch (const FileTooLongException&) {
        out.passedOther = true;
    }
    return out;
}

using srgtest::ApiTest;

// One row per clause: the stub throws, the row says what reaches the caller.
TEST_F(ApiTest, CatchListsMapEveryClause) {
    // Built with the same arguments as the ones the rows throw, so its text can stand for their
    // description without spelling that out in the table.
    const CORBA_COMM_FAILURE commFailure(2, 1);
    const std::string commDescription = commFailure.text();
    struct Row {
        const char* what;
        L list;
        std::function<void()> stub;
        int code;
        const char* message;  // nullptr: the system exception's description
        bool positionInside;  // the internal message is the source position
        // The Default list tells the sources apart here: 0xFFFFFFFE for the service exception,
        // 0xFFFFFFFD for the technical one, the exception's own minor code (2) for a communication
        // failure and 0xFFFFFFFF for the rest. The Custody rows expect 0xFFFFFFFF and an empty id
        // throughout, even for the communication failure.
        std::uint32_t minor;
        const char* id;
        int errorClass; // -1: derived from the id and the minor code
    };
    const char* fileId = FileError::_static_rep_id();
    // Several rows throw the same thing under two lists, to pin down where the lists differ.
    // RWxmsg, for example, becomes 71000 under Statement but 79997 under Default, and an own
    // SaragonException keeps 74004 under Default but turns into 79997 under NoSaragonPass.
    const Row rows[] = {
        {"service exception", L::Default, [] { throw serverException<FileError>(74100); }, 74100,
         "Konto gesperrt", false, 0xFFFFFFFEu, fileId, 4},
        {"technical exception", L::Default,
         [] { throw serverException<Global_TechnicalException>(12); }, 12, "Konto gesperrt",
         false, 0xFFFFFFFDu, "", 4},
        {"refused session", L::Default, [] { throw CORBA_NO_PERMISSION(8, 1); }, 79996,
         "Timeout! Login again first!", true, 0xFFFFFFFFu, "", 4},
        {"communication failure", L::Default, [] { throw CORBA_COMM_FAILURE(2, 1); }, 79999,
         nullptr, true, 2, "IDL:omg.org/CORBA/COMM_FAILURE:1.0", -1},
        {"unknown user exception", L::Default,
         [] { throw serverException<SessionService_SessionServiceException>(5); }, 79998,
         "Unknown qel exception caught", true, 0xFFFFFFFFu,
         "IDL:Saragon3/SessionService/SessionServiceException:1.0", 0},
        {"own SaragonException passes", L::Default,
         [] { throw SaragonException(74004, RWCString("own"), RWCString("inside")); }, 74004,
         "own", false, 0xFFFFFFFFu, "", 4},
        {"own SaragonException in the asset list", L::NoSaragonPass,
         [] { throw SaragonException(74004, RWCString("own"), RWCString("inside")); }, 79997,
         "Unknown exception", true, 0xFFFFFFFFu, "", 5},
        {"list error", L::Default, [] { throw ArrayIndexOutOfBoundsException("List is empty"); },
         79997, "Unknown exception", true, 0xFFFFFFFFu, "", 5},
        {"too long outside the file list", L::Default,
         [] { throw FileTooLongException("long"); }, 79997, "Unknown exception", true,
         0xFFFFFFFFu, "", 5},
        {"kit error in the statement list", L::Statement, [] { throw RWxmsg("bounds"); }, 71000,
         "Roguewave exception caught!", true, 0xFFFFFFFFu, "", 4},
        {"kit error elsewhere", L::Default, [] { throw RWxmsg("bounds"); }, 79997,
         "Unknown exception", true, 0xFFFFFFFFu, "", 5},
        {"anything else", L::FileList, [] { throw 42; }, 79997, "Unknown exception", true,
         0xFFFFFFFFu, "", 5},
        {"custody: service exception", L::Custody,
         [] { throw serverException<FileError>(74100); }, 74100, "Konto gesperrt", false,
         0xFFFFFFFFu, "", 4},
        {"custody: communication failure", L::Custody, [] { throw CORBA_COMM_FAILURE(2, 1); },
         79999, nullptr, true, 0xFFFFFFFFu, "", -1},
        {"custody: unknown user exception", L::Custody,
         [] { throw serverException<SessionService_SessionServiceException>(5); }, 79998,
         "Unknown qel-exception", true, 0xFFFFFFFFu, "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Outcome out = run(row.list, row.stub);
        // Fatal, unlike the checks below: without a SaragonException the fields of out.e mean
        // nothing. It leaves the whole test, so later rows are not run.
        ASSERT_TRUE(out.saragon);
        EXPECT_EQ(out.e.getErrorCode(), row.code);
        EXPECT_EQ(out.e.getMessage(), row.message ? row.message : commDescription);
        // rfind with start 0 can match just at the beginning, which makes it a test for the
        // prefix. The other branch is stricter than its opposite: no "File: " may occur anywhere
        // in the text.
        if (row.positionInside)
            EXPECT_EQ(out.e.getInternalMessage().rfind(POSITION_PREFIX, 0), 0u)
                << out.e.getInternalMessage();
        else
            EXPECT_EQ(out.e.getInternalMessage().find("File: "), std::string::npos);
        EXPECT_EQ(out.e.getMinor(), row.minor);
        EXPECT_EQ(out.e.getID(), row.id);
        // For -1 the expected class comes from a SaragonException built with the row's code, minor
        // code and id. The Default communication failure is thus compared with 79999, 2 and the
        // COMM_FAILURE id, the Custody one with 79999, 0xFFFFFFFF and an empty id.
        const int expectedClass =
            row.errorClass >= 0
                ? row.errorClass
                : SaragonException(row.code, RWCString("x"), RWCString(), row.minor, row.id)
                      .getErrorClass();
        EXPECT_EQ(out.e.getErrorClass(), expectedClass);
        EXPECT_EQ(out.e.getMessageKey(), "");
    }
    // The server's second text is the internal message.
    EXPECT_EQ(run(L::Default, [] { throw serverException<FileError>(1); })
                  .e.getInternalMessage(),
              "acct locked 0815");
    // Only the file list lets its size error through as itself.
    EXPECT_TRUE(run(L::FileList, [] { throw FileTooLongException("long"); }).passedOther);
}

// 79997 is also the code the frame gives to exceptions it does not know. The same service
// exception with code 74100 has class 4 in the table above.
TEST_F(ApiTest, ServerCodesAtTheEdgeOfTheFrameKeepTheirOwnClass) {
    // A server code in the frame's own range is classed by the code, not as a server error.
    Outcome out = run(L::Default, [] { throw serverException<FileError>(79997); });
    EXPECT_EQ(out.e.getErrorCode(), 79997);
    EXPECT_EQ(out.e.getErrorClass(), SaragonException::UNKNOWNEXCEPTION);
}

// Name and number of orders are what the list tests tell elements apart by; the rest is fixed.
// FULLY_SIGNED is what the isFullySigned check on the reassigned list relies on.
DTAFileInfo dtaInfo(const char* name, int orders) {
    return DTAFileInfo(DTAFileInfo::ALL_ORDERS_OK, FULLY_SIGNED, 1, name, SaragonCalendar(),
                       orders, 0, Monetary());
}

// Reads the elements by index, so a comparison with the result checks content, order and size at
// once.
std::vector<std::string> names(DTAFileInfoList& list) {
    std::vector<std::string> result;
    for (unsigned i = 0; i < list.size(); ++i)
        result.push_back(list.DTAFileInfoAt(static_cast<int>(i)).getName());
    return result;
}

// Returns the message of the SrgException that f raises, or "none" if f returns, so a missing
// error shows up as a plain text mismatch. Exceptions of other types pass through.
template <class F> std::string failure(F f) {
    try {
        f();
    } catch (const SrgException& e) {
        return e.getMessage();
    }
    return "none";
}

TEST_F(ApiTest, TypedListsCopyInCopyOutAndReportBadIndexes) {
    DTAFileInfoList list;
    EXPECT_EQ(failure([&] { list.firstDTAFileInfo(); }), "List is empty");
    EXPECT_EQ(failure([&] { list.lastDTAFileInfo(); }), "List is empty");
    EXPECT_EQ(failure([&] { list.DTAFileInfoAt(0); }), "Sorry this index is out of bound");
    // On an empty list, removing and setting report emptiness before they judge the index, while
    // reading at index 0 just above reports the index.
    EXPECT_EQ(failure([&] { list.removeDTAFileInfoAt(0); }), "List is empty");
    EXPECT_EQ(failure([&] { list.setDTAFileInfoAt(dtaInfo("x", 1), 0); }), "List is empty");

    DTAFileInfo a = dtaInfo("A", 1);
    list.addDTAFileInfo(a);
    a = dtaInfo("changed", 9); // the list holds its own copy
    list.addDTAFileInfo(dtaInfo("C", 3));
    list.insertDTAFileInfoAt(dtaInfo("B", 2), 1);
    list.insertDTAFileInfoAt(dtaInfo("D", 4), 3); // the size appends
    EXPECT_EQ(names(list), (std::vector<std::string>{"A", "B", "C", "D"}));
    // With four elements an insert at 4 would still append, so 5 is the first index too high.
    // Removal has no such extra place: 4 already fails there.
    for (int bad : {-1, 5})
        EXPECT_EQ(failure([&] { list.insertDTAFileInfoAt(dtaInfo("x", 0), bad); }),
                  "Sorry this index is out of bound");
    EXPECT_EQ(failure([&] { list.removeDTAFileInfoAt(4); }), "Sorry this index is out of bound");
    list.setDTAFileInfoAt(dtaInfo("d", 5), 3);
    EXPECT_EQ(names(list), (std::vector<std::string>{"A", "B", "C", "d"}));
    EXPECT_EQ(list.lastDTAFileInfo().getNumberOfOrders(), 5);

    // The copy is taken before "A" is removed from the original, so its four names show that the
    // two lists do not share their elements.
    DTAFileInfoList copy(list);
    list.removeDTAFileInfoAt(0);
    copy = copy; // assigning a list to itself keeps it
    EXPECT_EQ(names(copy), (std::vector<std::string>{"A", "B", "C", "d"}));
    list.removeDTAFileInfos();
    EXPECT_EQ(list.size(), 0u);
    // Assigns into a list that was just emptied; firstDTAFileInfo would raise "List is empty" if
    // the elements had not come across.
    list = copy;
    EXPECT_EQ(list.firstDTAFileInfo().isFullySigned(), 1);
    EXPECT_EQ(list.size(), 4u);

    // The ESR list's insert replaces the element at the index.
    BESRFileInfoList esr;
    BESRFileInfo first;
    first.setData("Jan", 1, Monetary(), SaragonCalendar(), SaragonCalendar(), "BESR", "F1", "d",
                  "n", AccountNumber());
    esr.addBESRFileInfo(first);
    // A default element whose record type is "BESR", there to be replaced. After the insert at 1
    // the size is still 2 and the last record type is the empty text passed to setData, so neither
    // the old element nor the default shows through.
    esr.addBESRFileInfo(BESRFileInfo());
    BESRFileInfo other = first;
    other.setData("Feb", 2, Monetary(), SaragonCalendar(), SaragonCalendar(), "", "F2", "d", "n",
                  AccountNumber());
    esr.insertBESRFileInfoAt(other, 1);
    EXPECT_EQ(esr.size(), 2u);
    EXPECT_EQ(esr.lastBESRFileInfo().getName(), "Feb");
    EXPECT_EQ(esr.lastBESRFileInfo().getRecordType(), "");
    EXPECT_EQ(esr.firstBESRFileInfo().getFileName(), "F1");
    EXPECT_EQ(BESRFileInfo().getRecordType(), "BESR");
}

TEST_F(ApiTest, DtaRecordsMapTheServersStatusCodes) {
    struct Row {
        std::uint32_t sign, status;
        int code; // 0: mapped
        const char* predicates; // sign (F/P/U), then file status letter
    };
    // For example, sign 1 with status 3 must read "Ft": fully signed, transfer done. Sign 3 raises
    // 74004 and status 5 raises 74005; in the row 3/9 the sign status decides the error.
    const Row rows[] = {
        {0, 0, 0, "Pd"}, {1, 3, 0, "Ft"}, {2, 1, 0, "Uo"}, {0, 2, 0, "Pb"}, {0, 4, 0, "Pn"},
        {3, 1, 74004, ""}, {3, 9, 74004, ""}, {1, 5, 74005, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.sign) + "/" + std::to_string(row.status));
        FileTransferService_DTAFile record;
        record.signInfo.signStatus = row.sign;
        record.signInfo.approvalMissing = 0;
        record.fileStatus = row.status;
        std::memcpy(record.fileId.fileNr, "ABCDEFGHIJKLM", 13); // no NUL: stops at the width
        // A negative count is taken over unchanged, as the check after the mapping expects.
        record.nrOfOrders = -2;
        DTAFileInfo info;
        try {
            info.setData(record);
            // Reached when setData raised nothing, so a row that expects an error code fails here.
            EXPECT_EQ(row.code, 0);
        } catch (const SaragonException& e) {
            EXPECT_EQ(e.getErrorCode(), row.code);
            // Rows with an error have no predicates to compare, and info is not looked at after a
            // failed setData.
            continue;
        }
        // The first predicate that holds gives the letter, so a second one holding at the same
        // time would go unnoticed. '?' occurs in no row and therefore fails the comparison.
        const char sign = info.isFullySigned()       ? 'F'
                          : info.isPartiallySigned() ? 'P'
                          : info.isFromUserEntered() ? 'U'
                                                     : '?';
        const char status = info.areAllOrdersOK()          ? 'o'
                            : info.fileContainsBadOrders() ? 'b'
                            : info.isDeleted()             ? 'd'
                            : info.isFileNotOk()           ? 'n'
                            : info.isTransferDone()        ? 't'
                                                           : '?';
        EXPECT_EQ(std::string() + sign + status, row.predicates);
        EXPECT_EQ(info.getName(), "ABCDEFGHIJKLM");
        EXPECT_EQ(info.getNumberOfOrders(), -2);
        EXPECT_EQ(info.maySign(), 0);
    }
    // A record never filled reads like the row with sign 0 and status 4, "Pn": partially signed
    // and not OK.
    DTAFileInfo defaults;
    EXPECT_EQ(defaults.isPartiallySigned(), 1);
    EXPECT_EQ(defaults.isFileNotOk(), 1);
}

} // namespace
