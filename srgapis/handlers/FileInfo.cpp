/*
 * Builds the descriptions of DTA and BESR files from single values or from server records. Both
 * routes end in the setData overload that takes single values, which is where the members are
 * assigned. For a record, the codes are checked and the parts converted into locals first, and
 * only then is the object changed. Constructors, destructors and that setData write paired enter
 * and leave trace lines, except where a member is defaulted.
 */
#include "FileInfo.h"

#include "ApiLogger.h"
#include "ApiMapper.h"
#include "saragon.h"

// The members already have their starting values from the header; the body only traces.
DTAFileInfo::DTAFileInfo() {
    srgTraceEnter("DTAFileInfo::DTAFileInfo()");
    srgTraceLeave("DTAFileInfo::DTAFileInfo()");
}

// Goes through setData, so the trace shows that pair of lines nested inside the constructor's own.
DTAFileInfo::DTAFileInfo(FileStatusType fileStatus, SignStatusType signStatus,
                         SrgBoolean maySign, const RWCString& name,
                         const SaragonCalendar& dateReceived, int numberOfOrders,
                         int numberOfIncorOrders, const Monetary& total) {
    srgTraceEnter("DTAFileInfo::DTAFileInfo(...)");
    setData(fileStatus, signStatus, maySign, name, dateReceived, numberOfOrders,
            numberOfIncorOrders, total);
    srgTraceLeave("DTAFileInfo::DTAFileInfo(...)");
}

// Runs for copies too, while the defaulted copy constructor writes nothing; a trace can therefore
// show more destructions than constructions.
DTAFileInfo::~DTAFileInfo() {
    srgTraceEnter("DTAFileInfo::~DTAFileInfo()");
    srgTraceLeave("DTAFileInfo::~DTAFileInfo()");
}

void DTAFileInfo::setData(FileStatusType fileStatus, SignStatusType signStatus,
                          SrgBoolean maySign, const RWCString& name,
                          const SaragonCalendar& dateReceived, int numberOfOrders,
                          int numberOfIncorOrders, const Monetary& total) {
    srgTraceEnter("DTAFileInfo::setData");
    mFileStatus = fileStatus;
    mSignStatus = signStatus;
    mMaySign = maySign;
    mName = name;
    mDateReceived = dateReceived;
    mNumberOfOrders = numberOfOrders;
    mNumberOfIncorOrders = numberOfIncorOrders;
    mTotal = total;
    srgTraceLeave("DTAFileInfo::setData");
}

// Translates the server's codes by table lookup. For example, fileStatus 3 with signStatus 1
// becomes TRANSFER_DONE and FULLY_SIGNED, although FULLY_SIGNED has the value 0 here.
void DTAFileInfo::setData(const FileTransferService_DTAFile& record) {
    // The server counts its codes differently; the sign status is checked first.
    static const SignStatusType SIGN[] = {PARTIALLY_SIGNED, FULLY_SIGNED, USER_ENTERED};
    // The position is the server's code, so the order of entries is the translation itself: code 0
    // is DELETED, whose own value is 2. Sorting the entries like the enum would change the meaning
    // of records.
    static const FileStatusType STATUS[] = {DELETED, ALL_ORDERS_OK, CONTAINS_BAD_ORDERS,
                                            TRANSFER_DONE, FILE_NOT_OK};
    // The table has three entries, so a code above 2 must be stopped before the lookup below.
    if (record.signInfo.signStatus > 2)
        throw SaragonException(74004,
                               RWCString("Invalid DTAFileInfo::SignStatusType encountered!"),
                               SRG_POS);
    // Codes 0 to 4 have an entry; 5 would read past the end of the table.
    if (record.fileStatus > 4)
        throw SaragonException(74005,
                               RWCString("Invalid DTAFileStatus::FileStatusType encountered!"),
                               SRG_POS);
    // Converting into locals first means that an exception from a conversion leaves this object as
    // it was.
    SaragonCalendar received;
    received.setData(record.dateReceived);
    Monetary total;
    total.setData(record.total);
    // The permission to sign comes from approvalMissing: any non-zero value gives 1, and 0 gives
    // 0.
    setData(STATUS[record.fileStatus], SIGN[record.signInfo.signStatus],
            record.signInfo.approvalMissing != 0 ? 1 : 0,
            ApiMapper::fieldText(record.fileId.fileNr), received, record.nrOfOrders,
            record.nrOfIncorrectOrders, total);
}

BESRFileInfo::BESRFileInfo() {
    srgTraceEnter("BESRFileInfo::BESRFileInfo()");
    srgTraceLeave("BESRFileInfo::BESRFileInfo()");
}

// Takes its arguments by value, then copies them into the members through setData.
BESRFileInfo::BESRFileInfo(RWCString name, int numberOfOrders, Monetary total,
                           SaragonCalendar dateFrom, SaragonCalendar dateTo,
                           RWCString recordType, RWCString fileName, RWCString date,
                           RWCString number, AccountNumber accountNumber) {
    srgTraceEnter("BESRFileInfo::BESRFileInfo(...)");
    setData(name, numberOfOrders, total, dateFrom, dateTo, recordType, fileName, date, number,
            accountNumber);
    srgTraceLeave("BESRFileInfo::BESRFileInfo(...)");
}

// Four neighbouring parameters are plain strings (record type, file name, date, number), so the
// compiler cannot notice if a caller swaps them.
void BESRFileInfo::setData(const RWCString& name, int numberOfOrders, const Monetary& total,
                           const SaragonCalendar& dateFrom, const SaragonCalendar& dateTo,
                           const RWCString& recordType, const RWCString& fileName,
                           const RWCString& date, const RWCString& number,
                           const AccountNumber& accountNumber) {
    srgTraceEnter("BESRFileInfo::setData");
    mName = name;
    mNumberOfOrders = numberOfOrders;
    mTotal = total;
    mDateFrom = dateFrom;
    mDateTo = dateTo;
    mRecordType = recordType;
    mFileName = fileName;
    mDate = date;
    mNumber = number;
    mAccountNumber = accountNumber;
    srgTraceLeave("BESRFileInfo::setData");
}

// The name, count, total and period come from the record itself, the last five arguments from its
// key. The key's date stays text, while the period's ends become calendar values.
void BESRFileInfo::setData(const FileTransferService_BESRFile& record) {
    RWCString name;
    ApiMapper::map(record.name, name);
    Monetary total;
    total.setData(record.total);
    SaragonCalendar from;
    from.setData(record.period.from);
    SaragonCalendar to;
    to.setData(record.period.to);
    AccountNumber account;
    account.setData(record.key.accountNr);
    // Overwrites the record type as well, so the "BESR" default does not survive this call.
    setData(name, record.nrOfOrders, total, from, to, ApiMapper::fieldText(record.key.recordType),
            ApiMapper::fieldText(record.key.fileName), ApiMapper::fieldText(record.key.date),
            ApiMapper::fieldText(record.key.number), account);
}

DTAFileInfoList::DTAFileInfoList() : SrgTypedList("mpDTAFileInfo") {
    srgTraceEnter("DTAFileInfoList::DTAFileInfoList");
    srgTraceLeave("DTAFileInfoList::DTAFileInfoList");
}

// Defaulted here rather than in the header, and without trace lines, unlike the constructor above.
DTAFileInfoList::DTAFileInfoList(const DTAFileInfoList& other) = default;
DTAFileInfoList& DTAFileInfoList::operator=(const DTAFileInfoList& other) = default;

// The base class is destroyed after this body, so anything traced while it is torn down appears
// after the leave line.
DTAFileInfoList::~DTAFileInfoList() {
    srgTraceEnter("DTAFileInfoList::~DTAFileInfoList");
    srgTraceLeave("DTAFileInfoList::~DTAFileInfoList");
}

BESRFileInfoList::BESRFileInfoList() : SrgTypedList("mpBESRFileInfo") {
    srgTraceEnter("BESRFileInfoList::BESRFileInfoList");
    srgTraceLeave("BESRFileInfoList::BESRFileInfoList");
}

// Copying and assigning this list leaves no trace lines either.
BESRFileInfoList::BESRFileInfoList(const BESRFileInfoList& other) = default;
BESRFileInfoList& BESRFileInfoList::operator=(const BESRFileInfoList& other) = default;

BESRFileInfoList::~BESRFileInfoList() {
    srgTraceEnter("BESRFileInfoList::~BESRFileInfoList");
    srgTraceLeave("BESRFileInfoList::~BESRFileInfoList");
}
