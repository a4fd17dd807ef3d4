#pragma once

#include "ServiceReference.h"
#include "FileInfo.h"
#include "LocalFiles.h"

class SaragonService_SaragonService_0_0;

// The file transfer side of the server: DTA uploads and their state, ESR and WIZAL downloads.
class FileListHandler {
public:
    // Uploads carry fewer characters than this.
    static const int MAX_UPLOAD = 4194304;

    explicit FileListHandler(SaragonService_SaragonService_0_0* const service);
    // Copies hold their own reference, so each releases only what it duplicated.
    FileListHandler(const FileListHandler& other) = default;
    FileListHandler& operator=(const FileListHandler& other) = default;
    virtual ~FileListHandler();

    UploadReport uploadDTAFile(const PaymentFile& file);
    void getDTAFileList(DTAFileInfoList& list, DTAFileInfoList::DTAOption option);
    void initialFile(const RWCString& name);
    void deleteFile(const RWCString& name);
    void getBESRFileList(BESRFileInfoList& list, const AccountNumber& account,
                         SrgBoolean selection);
    void downloadBESRFile(const BESRFileInfo& info, BESRFile& file);
    // Sets only the content; the file keeps its name.
    void downloadWiZal(DTAFile& file);

protected:
    // The server's name field: at most 12 characters and a NUL.
    static void RWCString2DTAFileName(const RWCString& text, char (&name)[13]);

private:
    ServiceReference mService;
};
