/*
 * Describes files exchanged with the server: uploaded DTA files with their processing and
 * signature state, and BESR files with the key that identifies them. Each kind has an element
 * class that can read one server record, and a typed list that stores such elements. The lists
 * have no setData of their own, so the code that receives a sequence converts each record and adds
 * it. Access is by copy, as the getters return values.
 */
#pragma once

#include <cstdint>

#include "AccountValues.h"
#include "MoneyValues.h"
#include "SaragonCalendar.h"
#include "SrgList.h"

class FileTransferService_DTAFile;
class FileTransferService_BESRFile;

// Signature state of a payment or of an uploaded file.
enum SignStatusType : std::uint32_t { FULLY_SIGNED = 0, PARTIALLY_SIGNED = 1, USER_ENTERED = 2, NOT_SIGNED = 3 };
// Notification asked for with a payment or a payment file.
enum NotificationType : std::uint32_t {
    // Values are written out, so reordering the names does not change them.
    MULTIPLE_NOTIFICATION = 0,
    MULTIPLE_WITH_TOTAL_NOTIFICATION = 1,
    SINGLE_NOTIFICATION = 2,
    SINGLE_WITH_AVIS_NOTIFICATION = 3
};

// Processing and signature state of one uploaded DTA file.
class DTAFileInfo : public SrgListElem {
public:
    // These numbers differ from the server's file status codes. A server code must go through
    // setData(record), not a cast: code 0 means DELETED there but would read as ALL_ORDERS_OK
    // here.
    enum FileStatusType : std::uint32_t {
        ALL_ORDERS_OK = 0,
        CONTAINS_BAD_ORDERS = 1,
        DELETED = 2,
        FILE_NOT_OK = 3,
        TRANSFER_DONE = 4
    };

    DTAFileInfo();
    DTAFileInfo(FileStatusType fileStatus, SignStatusType signStatus, SrgBoolean maySign,
                const RWCString& name, const SaragonCalendar& dateReceived, int numberOfOrders,
                int numberOfIncorOrders, const Monetary& total);
    DTAFileInfo(const DTAFileInfo&) = default;
    DTAFileInfo& operator=(const DTAFileInfo&) = default;
    ~DTAFileInfo() override;

    // Stores the values unchecked; only the overload for server records tests its codes.
    void setData(FileStatusType fileStatus, SignStatusType signStatus, SrgBoolean maySign,
                 const RWCString& name, const SaragonCalendar& dateReceived, int numberOfOrders,
                 int numberOfIncorOrders, const Monetary& total);
    // One record of the server's DTA file list; 74004/74005 for unknown status codes.
    void setData(const FileTransferService_DTAFile& record);

    // At most one of the three signature tests is true. With NOT_SIGNED all three give 0; the
    // record overload does not produce that state, but a caller can pass it in.
    int isFullySigned() const { return mSignStatus == FULLY_SIGNED; }
    int isPartiallySigned() const { return mSignStatus == PARTIALLY_SIGNED; }
    int isFromUserEntered() const { return mSignStatus == USER_ENTERED; }
    // The five file status tests compare one member with different values, so no two of them are
    // true together.
    int areAllOrdersOK() const { return mFileStatus == ALL_ORDERS_OK; }
    int fileContainsBadOrders() const { return mFileStatus == CONTAINS_BAD_ORDERS; }
    int isDeleted() const { return mFileStatus == DELETED; }
    int isFileNotOk() const { return mFileStatus == FILE_NOT_OK; }
    int isTransferDone() const { return mFileStatus == TRANSFER_DONE; }
    // For a server record this says that an approval is still missing, and it is independent of
    // the signature status.
    SrgBoolean maySign() const { return mMaySign; }
    RWCString getName() const { return mName; }
    SaragonCalendar getDateReceived() const { return mDateReceived; }
    Monetary getTotal() const { return mTotal; }
    int getNumberOfOrders() const { return mNumberOfOrders; }
    int getNumberOfIncorOrders() const { return mNumberOfIncorOrders; }

    // Gives list code a new object of the right class; its receiver becomes responsible for
    // deleting it.
    SrgListElem* clone() const override { return new DTAFileInfo(*this); }

private:
    // A new object claims no success: until setData runs, it is partially signed, not OK and may
    // not be signed.
    SignStatusType mSignStatus = PARTIALLY_SIGNED;
    FileStatusType mFileStatus = FILE_NOT_OK;
    SrgBoolean mMaySign = 0;
    RWCString mName;
    SaragonCalendar mDateReceived;
    int mNumberOfOrders = 0;
    // Stored as delivered, with no check against mNumberOfOrders.
    int mNumberOfIncorOrders = 0;
    Monetary mTotal;
};

// One ESR credit file the server holds for download; the last five fields are its key.
class BESRFileInfo : public SrgListElem {
public:
    // Leaves everything empty or 0 apart from the record type.
    BESRFileInfo();
    BESRFileInfo(RWCString name, int numberOfOrders, Monetary total, SaragonCalendar dateFrom,
                 SaragonCalendar dateTo, RWCString recordType, RWCString fileName, RWCString date,
                 RWCString number, AccountNumber accountNumber);
    BESRFileInfo(const BESRFileInfo&) = default;
    BESRFileInfo& operator=(const BESRFileInfo&) = default;
    // Writes no trace lines, in contrast to the DTAFileInfo destructor.
    ~BESRFileInfo() override = default;

    void setData(const RWCString& name, int numberOfOrders, const Monetary& total,
                 const SaragonCalendar& dateFrom, const SaragonCalendar& dateTo,
                 const RWCString& recordType, const RWCString& fileName, const RWCString& date,
                 const RWCString& number, const AccountNumber& accountNumber);
    // No status codes are involved, so this overload has no range check like the one for DTA
    // records.
    void setData(const FileTransferService_BESRFile& record);

    RWCString getName() const { return mName; }
    int getNumberOfOrders() const { return mNumberOfOrders; }
    Monetary getTotal() const { return mTotal; }
    SaragonCalendar getDateFrom() const { return mDateFrom; }
    SaragonCalendar getDateTo() const { return mDateTo; }
    RWCString getRecordType() const { return mRecordType; }
    RWCString getFileName() const { return mFileName; }
    // Text from the file's key, unlike getDateFrom and getDateTo, which return calendar values for
    // the period covered.
    RWCString getDate() const { return mDate; }
    RWCString getNumber() const { return mNumber; }
    AccountNumber getAccountNumber() const { return mAccountNumber; }

    SrgListElem* clone() const override { return new BESRFileInfo(*this); }

private:
    RWCString mName;
    int mNumberOfOrders = 0;
    Monetary mTotal;
    SaragonCalendar mDateFrom;
    SaragonCalendar mDateTo;
    // Lasts only in a default-built object: the other constructor and both setData overloads
    // replace it, even with an empty text.
    RWCString mRecordType = "BESR";
    RWCString mFileName;
    RWCString mDate;
    RWCString mNumber;
    AccountNumber mAccountNumber;
};

// The uploaded DTA files. Elements are copied in and out, so an altered copy must be stored again
// with setDTAFileInfoAt.
class DTAFileInfoList : public SrgTypedList<DTAFileInfo> {
public:
    // Which uploaded files the server lists; the server gives the values their meaning.
    enum DTAOption : std::uint32_t { OPTION_0 = 0, OPTION_1 = 1, OPTION_2 = 2, OPTION_3 = 3, OPTION_4 = 4 };

    DTAFileInfoList();
    DTAFileInfoList(const DTAFileInfoList& other);
    DTAFileInfoList& operator=(const DTAFileInfoList& other);
    ~DTAFileInfoList() override;

    DTAFileInfo firstDTAFileInfo() const { return copyFirst(); }
    DTAFileInfo lastDTAFileInfo() const { return copyLast(); }
    // Needs a non-const list, unlike the first and last getters.
    DTAFileInfo DTAFileInfoAt(int i) { return copyAt(i); }
    void setDTAFileInfoAt(const DTAFileInfo& info, int i) { setCopyAt(info, i); }
    void addDTAFileInfo(const DTAFileInfo& info) { addCopy(info); }
    // Goes to insertCopyAt, whereas the method of the same form in BESRFileInfoList goes to
    // setCopyAt; code moved between the two lists behaves differently.
    void insertDTAFileInfoAt(const DTAFileInfo& info, int i) { insertCopyAt(info, i); }
    void removeDTAFileInfoAt(int i) { deleteAt(i); }
    void removeDTAFileInfos() { clearList(); }
};

// The BESR files on offer. There is no wrapper for emptying it; clearList from the base class does
// that.
class BESRFileInfoList : public SrgTypedList<BESRFileInfo> {
public:
    BESRFileInfoList();
    BESRFileInfoList(const BESRFileInfoList& other);
    BESRFileInfoList& operator=(const BESRFileInfoList& other);
    ~BESRFileInfoList() override;

    BESRFileInfo firstBESRFileInfo() const { return copyFirst(); }
    BESRFileInfo lastBESRFileInfo() const { return copyLast(); }
    BESRFileInfo BESRFileInfoAt(int i) const { return copyAt(i); }
    void setBESRFileInfoAt(const BESRFileInfo& info, int i) { setCopyAt(info, i); }
    // The way to make the list longer, since insertBESRFileInfoAt does not add an element.
    void addBESRFileInfo(const BESRFileInfo& info) { addCopy(info); }
    // Replaces the element at i, like setBESRFileInfoAt; callers rely on it.
    void insertBESRFileInfoAt(const BESRFileInfo& info, int i) { setCopyAt(info, i); }
    // Later elements may be reached under a different index afterwards, so do not keep indexes
    // across a removal.
    void removeBESRFileInfoAt(int i) { deleteAt(i); }
};
