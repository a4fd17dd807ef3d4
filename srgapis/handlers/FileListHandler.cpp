/*
 * Turns calls on payment and account files into requests to the service behind mService, and its
 * replies into client objects. Each service call runs as a lambda inside SRG_HANDLER_CALL, so a
 * failure in it leaves the way the FILES catch list says. A call first builds its fixed-size
 * fields and sequences from the arguments, then asks the server, then takes ownership of a
 * returned sequence and converts it. A caller's output object is changed only after the server has
 * answered. The leave trace inside a lambda is written only when the call has come that far
 * without an exception.
 */
#include "FileListHandler.h"

#include "ApiLogger.h"
#include "ApiMapper.h"
#include "HandlerFrame.h"
#include "saragon.h"

#include <cstring>
#include <memory>

namespace {

// Selects the catch list whose clause in srgRaiseCaught rethrows a FileTooLongException as it is;
// uploadDTAFile counts on that to report an oversized file.
constexpr HandlerCatchList FILES = HandlerCatchList::FileList;
using FileError = FileTransferService_FileTransferServiceException;

} // namespace

FileListHandler::FileListHandler(SaragonService_SaragonService_0_0* const service)
    : mService(service) {
    srgTraceEnter("FileListHandler::FileListHandler");
    srgTraceLeave("FileListHandler::FileListHandler");
}

FileListHandler::~FileListHandler() {
    srgTraceEnter("FileListHandler::~FileListHandler");
    srgTraceLeave("FileListHandler::~FileListHandler");
}

// Fills all 13 octets: at most 12 characters of the text, cut at its first NUL, then zeros. "ABC"
// gives 3 letters and 10 zeros, a name of 15 characters loses its last 3 without an error, and an
// empty text gives 13 zeros.
void FileListHandler::RWCString2DTAFileName(const RWCString& text, char (&name)[13]) {
    srgTraceEnter("FileListHandler::RWCString2DTAFileName");
    std::size_t n = 0;
    // An RWCString can hold a NUL within its length, so the scan ends at the NUL or at size(),
    // whichever comes first.
    while (n < text.size() && text[n] != '\0')
        ++n;
    // Keeps the last octet for the NUL that the memset puts there, so the field is terminated even
    // for a name of full length.
    if (n > 12)
        n = 12;
    // All 13 octets go on the wire: none after the name may carry what the stack held.
    std::memset(name, 0, sizeof name);
    std::memcpy(name, text.data(), n);
    srgTraceLeave("FileListHandler::RWCString2DTAFileName");
}

// Length and notification type are checked before the call, so a refused file never reaches the
// server. The report lives outside the lambda and is filled after the server's answer; on a
// failure the exception leaves and no report is returned.
UploadReport FileListHandler::uploadDTAFile(const PaymentFile& file) {
    UploadReport report;
    SRG_HANDLER_CALL(FileError, FILES, [&] {
        srgTraceEnter("FileListHandler::uploadDTAFile");
        char name[13];
        RWCString2DTAFileName(file.getFileName(), name);
        const RWCString content = file.getContent();
        // Counts to the first NUL, so characters behind a NUL within the content are not sent.
        const std::size_t length = std::strlen(content.c_str());
        // The limit itself is refused: 4194303 characters pass, 4194304 do not. The bound also
        // keeps the cast to 32 bits below free of loss.
        if (length >= static_cast<std::size_t>(MAX_UPLOAD))
            throw FileTooLongException(RWCString("File to upload is too long for saragon"));
        // The server's numbers do not follow the order of the tests: single is 0, single with avis
        // 1, multiple 2, multiple with total 3. A PaymentFile built without a type answers 0 to
        // all four and ends in 74002.
        Global_Enum5 notification;
        if (file.hasSingleNotification())
            notification = 0;
        else if (file.hasMultipleNotification())
            notification = 2;
        else if (file.hasMultipleWithTotalNotification())
            notification = 3;
        else if (file.hasSingleWithAvisNotification())
            notification = 1;
        else
            throw SaragonException(74002, RWCString("Invalid notification type"), SRG_POS);
        FileTransferService_FileText data;
        data.length(static_cast<std::uint32_t>(length));
        // An empty sequence has no element 0 whose address could be taken, so it is sent without a
        // copy.
        if (length)
            std::memcpy(&data[0], content.data(), length);
        FileTransferService_UploadResult result;
        srgTrace("call to Server: uploadDTAFile");
        mService->uploadFile(name, notification, data, result);
        srgTrace("call to Server: uploadDTAFile successful");
        srgTraceLeave("FileListHandler::uploadDTAFile");
        report = UploadReport(ApiMapper::fieldText(result.fileNr), result.numberOK,
                              result.numberChanged, result.numberBad);
    });
    return report;
}

// Replaces the entries of list with the server's answer. The old ones are dropped only after the
// call has succeeded; a null or empty reply then leaves the list empty.
void FileListHandler::getDTAFileList(DTAFileInfoList& list, DTAFileInfoList::DTAOption option) {
    SRG_HANDLER_CALL(FileError, FILES, [&] {
        srgTraceEnter("FileListHandler::getDTAFileList");
        // Checked as a number because a cast can put any value into the enum. 0 to 4 go to the
        // server unchanged, while -1 or 5 raise 74003 before the call.
        if (static_cast<int>(option) < 0 || static_cast<int>(option) > 4)
            throw SaragonException(
                74003, RWCString("Invalid DTAFileInfoList::DTAOption encountered!"), SRG_POS);
        FileTransferService_DTAFileList* raw = nullptr;
        srgTrace("call to Server: getDTAFileList");
        mService->getDTAFileList(static_cast<Global_Enum6>(option), raw);
        // Owns the reply from here on, so it is freed even when the conversion of an entry throws.
        std::unique_ptr<FileTransferService_DTAFileList> reply(raw);
        srgTrace("call to Server: getDTAFileList successful");
        list.removeDTAFileInfos();
        for (std::uint32_t i = 0; reply && i < reply->length(); ++i) {
            DTAFileInfo info;
            info.setData((*reply)[i]);
            list.addDTAFileInfo(info);
        }
        reply.reset();
        srgTraceLeave("FileListHandler::getDTAFileList");
    });
}

// The server gets the name in its 13-octet form, so a longer name addresses the file by its first
// 12 characters.
void FileListHandler::initialFile(const RWCString& fileName) {
    SRG_HANDLER_CALL(FileError, FILES, [&] {
        srgTraceEnter("FileListHandler::initialFile");
        char name[13];
        RWCString2DTAFileName(fileName, name);
        srgTrace("call to Server: initialFile");
        mService->initialFile(name);
        srgTrace("call to Server: initialFile successful");
        srgTraceLeave("FileListHandler::initialFile");
    });
}

// Uses the same name rule as initialFile: two names that agree in their first 12 characters mean
// the same file here.
void FileListHandler::deleteFile(const RWCString& fileName) {
    SRG_HANDLER_CALL(FileError, FILES, [&] {
        srgTraceEnter("FileListHandler::deleteFile");
        char name[13];
        RWCString2DTAFileName(fileName, name);
        srgTrace("call to Server: deleteFile");
        mService->deleteFile(name);
        srgTrace("call to Server: deleteFile successful");
        srgTraceLeave("FileListHandler::deleteFile");
    });
}

void FileListHandler::getBESRFileList(BESRFileInfoList& list, const AccountNumber& account,
                                      SrgBoolean selection) {
    SRG_HANDLER_CALL(FileError, FILES, [&] {
        srgTraceEnter("FileListHandler::getBESRFileList");
        FileTransferService_BESRFileSelection request;
        // Reduces the flag to 0 or 1, so a selection of 5 is sent as 1.
        request.kind = selection != 0 ? 1 : 0;
        account.toCorbaStructure(request.accountNr);
        FileTransferService_BESRFileList* raw = nullptr;
        srgTrace("call to Server: getBESRFileList");
        mService->getBESRFileList(request, raw);
        std::unique_ptr<FileTransferService_BESRFileList> reply(raw);
        srgTrace("call to Server: getBESRFileList successful");
        list.clearList();
        for (std::uint32_t i = 0; reply && i < reply->length(); ++i) {
            BESRFileInfo info;
            info.setData((*reply)[i]);
            list.addBESRFileInfo(info);
        }
        reply.reset();
        srgTraceLeave("FileListHandler::getBESRFileList");
    });
}

// The entry supplies the key the server finds the file by. The result is assigned as the last
// step, so a failed download leaves the caller's file as it was.
void FileListHandler::downloadBESRFile(const BESRFileInfo& info, BESRFile& file) {
    SRG_HANDLER_CALL(FileError, FILES, [&] {
        srgTraceEnter("FileListHandler::downloadBESRFile");
        FileTransferService_BESRFileKey key;
        ApiMapper::map(info.getFileName(), key.fileName, 8);
        ApiMapper::map(info.getRecordType(), key.recordType, 4);
        ApiMapper::map(info.getDate(), key.date, 8);
        ApiMapper::map(info.getNumber(), key.number, 8);
        info.getAccountNumber().toCorbaStructure(key.accountNr);
        FileTransferService_FileText* raw = nullptr;
        srgTrace("call to Server: downloadFile");
        mService->downloadFile(key, raw);
        std::unique_ptr<FileTransferService_FileText> reply(raw);
        // A null reply counts as length 0 and data then points to a literal, so the dump, the scan
        // and the copy need no null test of their own.
        const std::uint32_t length = reply ? reply->length() : 0;
        ApiLogger* log = ApiLogger::Instance();
        log->writeToLog(ApiLogger::TRACE, RWCString("length: "), static_cast<int>(length));
        std::size_t n = 0;
        const char* data = length ? &(*reply)[0] : "";
        log->writeDump(ApiLogger::TRACE, data, static_cast<int>(length));
        // The content ends at the first NUL, while the dump above gets the full length: for the
        // octets A, B, NUL, C the dump is handed 4 and the content keeps 2.
        while (n < length && data[n] != '\0')
            ++n;
        const RWCString content(data, n);
        // A whole file is not copied into an entry that is not written.
        if (ApiLogger::isWritten(ApiLogger::TRACE))
            log->writeToLog(ApiLogger::TRACE, RWCString("Received File: {") + content + "}");
        reply.reset();
        srgTraceLeave("FileListHandler::downloadBESRFile");
        // The name given to the file comes from getName, not from the getFileName that went into
        // the key.
        file = BESRFile(info.getName(), content);
    });
}

void FileListHandler::downloadWiZal(DTAFile& file) {
    SRG_HANDLER_CALL(FileError, FILES, [&] {
        srgTraceEnter("FileListHandler::downloadWiZal");
        srgTrace("call to Server: downloadWiZal");
        FileTransferService_FileData* raw = nullptr;
        mService->getWIZAL(raw);
        std::unique_ptr<FileTransferService_FileData> reply(raw);
        srgTrace("call to Server: downloadWiZal successful");
        // Octets, not text: every one is kept, NULs included.
        const std::uint32_t length = reply ? reply->length() : 0;
        const char* data = length ? reinterpret_cast<const char*>(&(*reply)[0]) : "";
        // The explicit length carries NULs into the content, where a plain C string would end at
        // the first. A null or empty reply sets an empty content.
        file.setContent(RWCString(data, length));
        reply.reset();
        srgTraceLeave("FileListHandler::downloadWiZal");
    });
}
