#pragma once

#include "FileInfo.h"

// A whole file in memory: a name and a text content.
class BESRFile {
public:
    BESRFile();
    explicit BESRFile(const RWCString& content);
    BESRFile(const RWCString& fileName, const RWCString& content);
    BESRFile(const BESRFile&) = default;
    BESRFile& operator=(const BESRFile&) = default;
    // A downloaded file of megabytes is handed over, not copied.
    BESRFile(BESRFile&&) = default;
    BESRFile& operator=(BESRFile&&) = default;
    ~BESRFile();

    RWCString getContent() const { return mContent; }
    RWCString getFileName() const { return mFileName; }
    // Reads the file as a text: CR LF arrives as LF and a Ctrl-Z ends the text (74000).
    void readFile(const RWCString& path);
    // Writes the content byte for byte (74001); a failed write leaves no partial file.
    void writeFile(const RWCString& path);

protected:
    RWCString mContent;
    RWCString mFileName;
};

// A DTA payment file with the notification asked for; the argument of an upload.
class PaymentFile : public BESRFile {
public:
    explicit PaymentFile(const RWCString& content);
    PaymentFile(const RWCString& fileName, const RWCString& content);
    PaymentFile(const RWCString& fileName, NotificationType type, const RWCString& content);
    PaymentFile(const PaymentFile&) = default;
    PaymentFile& operator=(const PaymentFile&) = default;
    ~PaymentFile();

    void readFile(const RWCString& path);
    int hasMultipleNotification() const { return mType == MULTIPLE_NOTIFICATION; }
    int hasMultipleWithTotalNotification() const {
        return mType == MULTIPLE_WITH_TOTAL_NOTIFICATION;
    }
    int hasSingleNotification() const { return mType == SINGLE_NOTIFICATION; }
    int hasSingleWithAvisNotification() const { return mType == SINGLE_WITH_AVIS_NOTIFICATION; }

private:
    // Not set: none of the four predicates answers 1, so an upload refuses it.
    NotificationType mType = static_cast<NotificationType>(-1);
};

class DTAFile : public BESRFile {
public:
    DTAFile() = default;
    explicit DTAFile(const RWCString& content) : BESRFile(content) {}
    DTAFile(const RWCString& fileName, const RWCString& content) : BESRFile(fileName, content) {}
    void setContent(const RWCString& content) { mContent = content; }
    void setFileName(const RWCString& fileName) { mFileName = fileName; }
};

// The server's answer to an upload.
class UploadReport {
public:
    UploadReport();
    UploadReport(const RWCString& fileName, int numberOK, int numberChanged, int numberBad);
    UploadReport(const UploadReport&) = default;
    UploadReport& operator=(const UploadReport& other);
    ~UploadReport();

    RWCString getFileName() const { return mFileName; }
    int getNumberOK() const { return mNumberOK; }
    int getNumberChanged() const { return mNumberChanged; }
    int getNumberBad() const { return mNumberBad; }

private:
    RWCString mFileName;
    int mNumberOK = 0;
    int mNumberBad = 0;
    int mNumberChanged = 0;
};
