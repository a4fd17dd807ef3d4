#pragma once
// The outside XRBLink component as the XRB connector calls it: a shared library that exports
// XRBLinkCreate, loaded from the connector's own folder. The connector relies on: Login and
// every other operation returning false with a readable ErrorDescription (which may hold
// "Official Message:" followed by the bank's own text); UploadDTA's true meaning that the bank
// took the file, whose bytes the connector read once and hands over with its name;
// LastStatus telling what became of a failed operation's request; DownloadESRFile storing the
// file as the folder followed by the record's file name. Texts are UTF-8. An empty list means
// "none". While an operation waits for the bank the component asks the abort check between reads,
// and ends the operation when it says so.

#include <functional>
#include <string>
#include <vector>

struct XRBAccountRecord {
    std::string Prefix;
    std::string AccountNr;
};

struct XRBESRFileRecord {
    std::string FileName;
    XRBAccountRecord Account;
};

struct XRBBalanceRecord {
    std::string Balance; // as the bank writes it, e.g. "1'234.56-"
    int Year = 0, Month = 0, Day = 0;
    XRBAccountRecord Account;
};

class IXRBLink {
public:
    virtual ~IXRBLink() = default;
    virtual bool Login(const std::string& contract, const std::string& password,
                       const std::string& scratchNumber, int language, int mode) = 0;
    virtual bool Logout() = 0;
    // path names the file to the bank; content is what is sent.
    virtual bool UploadDTA(const std::string& path, const std::string& content, int notification,
                           const std::string& reserved) = 0;
    virtual bool GetESRFiles(std::vector<XRBESRFileRecord>& files, int options) = 0;
    virtual bool DownloadESRFile(const XRBESRFileRecord& record, const std::string& folder,
                                 const std::string& reserved) = 0;
    virtual bool GetAccountTotals(std::vector<XRBBalanceRecord>& balances) = 0;
    virtual std::string ErrorDescription() const = 0;
    // The bank server's own answer to the last operation's request: its HTTP status; 0 when the
    // request left and no whole answer came (it may have reached the server); -1 when nothing
    // left for the server. A request answered 303 stays answered 303 whatever the page it points
    // to gives (the server took the request; that page only adds to the description).
    // LastLocation: the address a redirect in that answer named ("" when none).
    virtual int LastStatus() const = 0;
    virtual std::string LastLocation() const = 0;
    // Asked while an operation waits for the bank; true ends the operation as a failure that
    // says so. An empty check is never asked.
    virtual void SetAbortCheck(std::function<bool()> aborted) = 0;
};

// The component's class id; the exported "XRBLinkCreate" serves only the ids it knows (null
// for any other).
#define XRBLINK_CLASS_ID "{FEF2B49E-9858-11D4-BB5D-00B40080D29C}"
using XRBLinkCreateFunction = IXRBLink* (*)(const char* classId);
