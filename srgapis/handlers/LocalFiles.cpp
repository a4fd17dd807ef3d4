/*
 * Keeps whole files in memory and moves them to and from the disk: reading normalises the text,
 * writing goes through bc_replace_file. The payment file adds a notification type and reuses the
 * reading of its base, and the upload report is a plain value with the server's counts. Failures
 * to open, read or write leave as a SaragonException with 74000 or 74001.
 */
#include "LocalFiles.h"

#include "ApiLogger.h"
#include "BcReplaceFile.h"

#include <cstdio>

BESRFile::BESRFile() {
    srgTraceEnter("BESRFile::BESRFile()");
    srgTraceLeave("BESRFile::BESRFile()");
}

BESRFile::BESRFile(const RWCString& content) : mContent(content) {
    srgTraceEnter("BESRFile::BESRFile(RWCString)");
    srgTraceLeave("BESRFile::BESRFile(RWCString)");
}

BESRFile::BESRFile(const RWCString& fileName, const RWCString& content)
    : mContent(content), mFileName(fileName) {
    srgTraceEnter("BESRFile::BESRFile(RWCString, RWCString)");
    srgTraceLeave("BESRFile::BESRFile(RWCString, RWCString)");
}

BESRFile::~BESRFile() {
    srgTraceEnter("BESRFile::~BESRFile");
    srgTraceLeave("BESRFile::~BESRFile");
}

// Replaces the content and leaves mFileName alone. The content is emptied first and set only after
// a complete read, so after a 74000 the object holds no text rather than half of one.
void BESRFile::readFile(const RWCString& path) {
    srgTraceEnter("BESRFile::readFile");
    mContent = RWCString();
    // Binary read with the text-mode rules done here, the same on every platform.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw SaragonException(74000, RWCString("Can't find file!"), SRG_POS);
    RWCString text;
    char piece[1023];
    // Lives outside the loop over the pieces, so a CR that ends one piece and an LF that opens the
    // next still become one LF.
    bool pendingCr = false;
    bool ended = false;
    std::size_t got;
    while (!ended && (got = std::fread(piece, 1, sizeof piece - 1, file)) > 0) {
        for (std::size_t i = 0; i < got; ++i) {
            const char c = piece[i];
            // The Ctrl-Z and everything behind it are dropped. The break leaves only the inner
            // loop; ended stops the outer one.
            if (c == '\x1A') {
                ended = true;
                break;
            }
            // A CR is held back until the next character is known. CR LF gives LF, a CR before a
            // letter is kept, and CR CR LF gives CR LF.
            if (pendingCr && c != '\n')
                text += '\r';
            pendingCr = c == '\r';
            if (!pendingCr)
                text += c;
        }
    }
    // A CR at the very end, or just before the Ctrl-Z, has no LF to join and is kept.
    if (pendingCr)
        text += '\r';
    // fread returns 0 both at the end of the file and on an error, so ferror has to decide, and it
    // must be asked before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        throw SaragonException(74000, RWCString("Can't read file!"), SRG_POS);
    mContent = text;
    srgTraceLeave("BESRFile::readFile");
}

void BESRFile::writeFile(const RWCString& path) {
    srgTraceEnter("BESRFile::writeFile");
    // Written beside the file and renamed over it once on the disk: a failed write leaves
    // the file that was there, and no short file passes for the downloaded one.
    int error = 0;
    BcReplaceResult result = bc_replace_file(
        path.c_str(),
        [this](std::FILE* out) {
            // A short count reports failure to bc_replace_file; an empty content writes 0 of 0
            // characters and counts as written.
            return std::fwrite(mContent.data(), 1, mContent.size(), out) == mContent.size();
        },
        error);
    if (result == BcReplaceResult::CANNOT_CREATE)
        throw SaragonException(74001, RWCString("Can't open file!"), SRG_POS);
    if (result == BcReplaceResult::CANNOT_WRITE)
        throw SaragonException(74001, RWCString("Can't write file!"), SRG_POS);
    srgTraceLeave("BESRFile::writeFile");
}

PaymentFile::PaymentFile(const RWCString& content) : BESRFile(content) {
    srgTraceEnter("PaymentFile::PaymentFile(RWCString)");
    srgTraceLeave("PaymentFile::PaymentFile(RWCString)");
}

PaymentFile::PaymentFile(const RWCString& fileName, const RWCString& content)
    : BESRFile(fileName, content) {
    srgTraceEnter("PaymentFile::PaymentFile(RWCString, RWCString)");
    srgTraceLeave("PaymentFile::PaymentFile(RWCString, RWCString)");
}

// The only constructor that sets mType; a file built by the other two is refused by uploadDTAFile
// with 74002.
PaymentFile::PaymentFile(const RWCString& fileName, NotificationType type,
                         const RWCString& content)
    : BESRFile(fileName, content), mType(type) {
    srgTraceEnter("PaymentFile::PaymentFile(RWCString, NotificationType, RWCString)");
    srgTraceLeave("PaymentFile::PaymentFile(RWCString, NotificationType, RWCString)");
}

PaymentFile::~PaymentFile() {
    srgTraceEnter("PaymentFile::~PaymentFile");
    srgTraceLeave("PaymentFile::~PaymentFile");
}

// Hides the reading of the base, which is not virtual. The name and the notification type stay as
// they were.
void PaymentFile::readFile(const RWCString& path) {
    srgTraceEnter("PaymentFile::readFile");
    BESRFile::readFile(path);
    srgTraceLeave("PaymentFile::readFile");
}

UploadReport::UploadReport() {
    srgTraceEnter("UploadReport::UploadReport(void)");
    srgTraceLeave("UploadReport::UploadReport(void)");
}

// The changed count comes before the bad one here, but after it in the class. The initialisers go
// by name, so each value reaches its own member.
UploadReport::UploadReport(const RWCString& fileName, int numberOK, int numberChanged,
                           int numberBad)
    : mFileName(fileName), mNumberOK(numberOK), mNumberBad(numberBad),
      mNumberChanged(numberChanged) {
    srgTraceEnter("UploadReport::UploadReport(...)");
    srgTraceLeave("UploadReport::UploadReport(...)");
}

// A new member must be added here by hand, while the defaulted copy constructor picks it up by
// itself.
UploadReport& UploadReport::operator=(const UploadReport& other) {
    srgTraceEnter("UploadReport::operator=");
    mFileName = other.mFileName;
    mNumberOK = other.mNumberOK;
    mNumberBad = other.mNumberBad;
    mNumberChanged = other.mNumberChanged;
    srgTraceLeave("UploadReport::operator=");
    return *this;
}

UploadReport::~UploadReport() {
    srgTraceEnter("UploadReport::~UploadReport()");
    srgTraceLeave("UploadReport::~UploadReport()");
}
