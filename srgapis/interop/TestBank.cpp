// srg_testbank: the bank's services for the interoperability tests, built with omniORB from
// the library's IDL over a small bank held in memory. It registers its gateway entry as
// "SRG_MapperObject" in the name server given, then writes the entry's reference to the
// ready file. Its ESR file's octets are those of the file given.
//   srg_testbank NAMING-PORT READY-FILE ESR-FILE

#include "saragon.hh"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "saragon_servants.cc"
#pragma GCC diagnostic pop

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace {

// omniORB leaves numbers, enumerations and characters of its structures unset: every
// member the client reads is given here.
template <class C> void setChars(C* field, const char* text, std::size_t size) {
    // The zeros come first, so a shorter text ends in nulls and leaves no unset octets to be sent.
    // A text as long as the field keeps no null at its end: "0001" with size 4 fills it. The size
    // given must not be larger than the field.
    std::memset(field, 0, size);
    std::memcpy(field, text, std::min(size, std::strlen(text)));
}

// The way back from setChars: the size bounds the read, since a full field has no null. If none is
// found, find gives npos and the whole field is returned.
template <class C> std::string chars(const C* field, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(field), size);
    return text.substr(0, text.find('\0'));
}

Global::Date date(short day, short month, short year) {
    Global::Date d;
    d.day = day;
    d.month = month;
    d.year = year;
    return d;
}

// The value goes out unrounded and just the text is cut to two decimals: 93.3333 is sent as
// 93.3333 with the text "93.33". Clients that compare values must allow for that.
Global::Amount amount(double value) {
    Global::Amount a;
    a.value = value;
    a.decimalPlaces = 2;
    a.overflow = false;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    a.formatted = static_cast<const char*>(text); // a copy: a char* would be adopted
    return a;
}

// The formatted text is the amount's, without the currency: -3.25 in EUR reads "-3.25". The code
// field takes three letters and a null.
Global::Monetary money(double value, const char* currency) {
    Global::Monetary m;
    m.amount = amount(value);
    setChars(m.currency.code, currency, 4);
    m.currency.decimalPlaces = 2;
    m.formatted = m.amount.formatted;
    return m;
}

// Accounts differ here by the master number alone; the other parts are fixed or zeroed. "12345678"
// gives the text "762-12345678".
Global::AccountNr accountNr(const char* master) {
    Global::AccountNr a;
    setChars(a.clearingNr, "762", 7);
    setChars(a.masterAccNr, master, 9);
    setChars(a.suppl, "", 3);
    setChars(a.consecutiveNr, "", 5);
    setChars(a.checkPosition, "", 1);
    // The joined string is a temporary. c_str() gives a const char*, which the string member
    // copies before the temporary goes.
    a.formatted = (std::string("762-") + master).c_str();
    return a;
}

// The one customer of this bank. checkCustomer compares the master number "4711" with what the
// client sends, so the two must change together.
Global::CustomerID customerId() {
    Global::CustomerID c;
    setChars(c.clearingNr, "762", 7);
    setChars(c.masterCustomerNr, "4711", 9);
    c.formatted = "762.4711";
    return c;
}

// Currency codes take the same four octets as in money. The rate's text has two decimals, though
// its value is exact.
Global::CurrencyRate rate(const char* from, const char* to, double value) {
    Global::CurrencyRate r;
    setChars(r.fromCurrency, from, 4);
    setChars(r.toCurrency, to, 4);
    r.rate = amount(value);
    return r;
}

// The one name serves as short text and as each line of the long text, because the loop must leave
// no line of that array unset.
Global::Security security(const char* number, const char* name, const char* currency) {
    Global::Security s;
    setChars(s.securityNr, number, 10);
    s.shortText = name;
    for (auto& line : s.longText)
        line = name;
    setChars(s.currency.code, currency, 4);
    s.currency.decimalPlaces = 2;
    setChars(s.shortCode, "", 4);
    return s;
}

// ---- the bank's data -----------------------------------------------------------------------

struct Account {
    const char* master;
    const char* holder;
    const char* category;
    const char* currency;
    double balance;
    short type;
};

// The first row is the account that getAccountStatementList and getBESRFileList know. The calls
// that list accounts loop over exactly two rows and getCustomerList reports two, so a row added
// here needs those counts changed too.
const Account ACCOUNTS[] = {
    {"12345678", "Anna Muster", "Privatkonto", "CHF", 1250.50, 1},
    {"87654321", "Muster AG", "Kontokorrent", "EUR", -3.25, 2},
};

// What is kept of an upload: its number, its name and the count of its orders. The octets
// themselves are dropped once countOrders has read them.
struct Uploaded {
    std::string fileNr;
    std::string name;
    short orders = 0;
};

// The ESR file the bank serves, read at start from the file given.
std::string esrFile;

// A row of the paged search. The three texts go out as name1, name2 and name3, in this order.
struct Quote {
    std::string name;
    std::string symbol;
    std::string number;
};

// The state that calls change and later calls read back. omniORB may serve calls on several
// threads, so uploads, payments, the pending payment, the language and the messages are touched
// under the mutex. The quotes are filled in the constructor and just read afterwards, so they need
// no lock.
class Bank {
public:
    std::mutex mutex;
    std::vector<Uploaded> uploads;
    std::vector<PaymentHeader::Payment> payments;
    // True between a successful validateNewPayment and the next submitPayment; pendingPayment
    // means something only then. There is one slot for the whole bank, so a second validation
    // replaces the first.
    bool pending = false;
    PaymentHeader::Payment pendingPayment;
    // Counts from 1, because the payment put in by the constructor already has the id "P-0".
    int nextPayment = 1;
    std::vector<Quote> quotes;
    SessionService::LanguageCode language = SessionService::German;
    std::vector<std::string> messages;

    Bank() {
        // 250 securities for the paged search.
        for (int i = 0; i < 250; ++i) {
            // Seven digits and a null fit easily: the first number is "1200000", the last
            // "1200249".
            char number[16];
            std::snprintf(number, sizeof number, "%07d", 1200000 + i);
            quotes.push_back({"Security " + std::to_string(i), "S" + std::to_string(i), number});
        }
        // One payment is there from the start, so getPaymentList has an entry before a test
        // submits its own.
        payments.push_back(esrPayment("P-0", "210000000003139471430009017", 75.5));
    }

    // Builds a complete ESR payment. It needs no lock and must not call bank(), as the constructor
    // uses it while that object is still being made.
    static PaymentHeader::Payment esrPayment(const std::string& id, const char* reference,
                                             double value) {
        PaymentHeader::Payment p;
        p.paymentKey.paymentId.id = id.c_str();
        p.paymentKey.customerId = customerId();
        p.paymentKey.clientId = "";
        p.paymentStatus = Global::E3_1;
        PaymentHeader::EsrData esr;
        esr.referenceNr = reference;
        esr.postAccountNr = "01-39139-1";
        // data is a union: the setter stores the member and sets the discriminator with it, which
        // submitPayment later reads through _d().
        p.data.esr(esr);
        PaymentHeader::SingleData single;
        single.status = Global::E4_1;
        single.salary = false;
        // The category is a union as well, so its member is filled first and then put in whole.
        p.category.single(single);
        p.debitAccount = accountNr("12345678");
        p.transferredAmount = money(value, "CHF");
        p.executionDate = date(20, 12, 2026);
        p.notification = Global::E5_0;
        p.signInfo.signStatus = Global::E4_0;
        // Matches the state validateNewPayment gives new payments: approval is still missing.
        p.signInfo.approvalMissing = true;
        return p;
    }
};

// The bank is made at the first call. C++ runs the initialisation of a local static once, even if
// two threads come here together.
Bank& bank() {
    static Bank instance;
    return instance;
}

// The DTA orders of an uploaded file: records are segments of 128 characters (line ends
// ignored); a segment beginning "01" opens a record, whose type stands at offset 48. The
// total record (890) is no order.
short countOrders(const std::string& content) {
    // Line ends go first, so that the offsets hold whether or not the file breaks its lines.
    std::string flat;
    for (char c : content)
        if (c != '\r' && c != '\n')
            flat += c;
    short orders = 0;
    // Steps through whole segments; a shorter rest is not looked at. With 300 characters the
    // offsets 0 and 128 are read and the last 44 are left. For segments "01" with an ordinary
    // type, "02", and "01" with type 890, the count is 1: the second opens no record and the third
    // is the total.
    for (std::size_t at = 0; at + 128 <= flat.size(); at += 128)
        if (flat.compare(at, 2, "01") == 0 && flat.compare(at + 48, 3, "890") != 0)
            ++orders;
    return orders;
}

// Marked noreturn, so findUpload may end with this call although it has to return an index.
[[noreturn]] void fileError(long code, const char* text) {
    throw FileTransferService::FileTransferServiceException(code, text, "test bank");
}

// Answers the client's calls from constants and from bank(). Results passed as out parameters are
// made with new and handed over to the ORB, which frees them after sending. Parameters left
// without a name have no effect on the answer. A key the bank does not know mostly raises the
// exception of that service's own module, with a number and a text a test can check.
class Service : public SaragonService_SaragonService_0_0_i {
public:
    // ---- session
    void logout() override {}

    void getCustomerList(SessionService::CustomerList_out customers) override {
        customers = new SessionService::CustomerList;
        // The sequence starts empty, so its length must be set before an element is reached.
        customers->length(1);
        SessionService::Customer& c = (*customers)[0];
        c.contractNr.customerId = customerId();
        c.contractNr.contractType = Global::E5_1;
        setChars(c.contractNr.consecutiveNr, "0001", 4);
        c.selected = true;
        c.customerName = "Muster AG";
        c.clientType = SessionService::NormalClient;
        // These two counts agree with what getAccountList_1_1 and getCustodyAccountList return.
        c.nrOfAccounts = 2;
        c.nrOfCustodyAccounts = 1;
        c.nrOfAssets = 0;
        c.authorisation.signatureRight = Global::E4_1;
        c.authorisation.accessRight = Global::E5_1;
    }

    // Judges the length of the new password alone and stores nothing: "12345" raises error 4,
    // "123456" passes.
    void changePassword(const char*, const char* newPassword) override {
        if (std::strlen(newPassword) < 6)
            throw SessionService::SessionServiceException(4, "The new password is too short",
                                                          "test bank");
    }

    void setCustomers(const SessionService::CustomerSelection&) override {}

    // The bank has one language, not one per client: the last call decides.
    void setLanguage(SessionService::LanguageCode languageCode) override {
        std::lock_guard<std::mutex> lock(bank().mutex);
        bank().language = languageCode;
    }

    // Both arrays are read with the same index, so a code and its country must stand at the same
    // place, and the length must match them.
    void getCurrencyList(SessionService::CurrencyInfoList_out currencies) override {
        currencies = new SessionService::CurrencyInfoList;
        currencies->length(2);
        const char* codes[] = {"CHF", "EUR"};
        const char* countries[] = {"Schweiz", "Europaeische Union"};
        for (CORBA::ULong i = 0; i < 2; ++i) {
            setChars((*currencies)[i].currency.code, codes[i], 4);
            (*currencies)[i].currency.decimalPlaces = 2;
            (*currencies)[i].country = countries[i];
        }
    }

    void updateDisclaimer(CORBA::Boolean) override {}

    // Just the subject is kept. It is copied into a std::string, since the mail belongs to the ORB
    // and goes after the call.
    void messageToTheBank(const SessionService::MailMessage& mail) override {
        std::lock_guard<std::mutex> lock(bank().mutex);
        bank().messages.push_back(mail.subject.in());
    }

    // ---- accounts
    void getAccountList_1_1(AccountService::AccountList_1_1_out accounts) override {
        // Both rows of ACCOUNTS go out in their own order, the CHF account before the EUR one.
        accounts = new AccountService::AccountList_1_1;
        accounts->length(2);
        for (CORBA::ULong i = 0; i < 2; ++i) {
            const Account& from = ACCOUNTS[i];
            AccountService::Account_1_1& a = (*accounts)[i];
            a.accountNr = accountNr(from.master);
            setChars(a.customerMasterAccNr, "4711", 9);
            a.accountCategory = from.category;
            a.accountHolder = from.holder;
            // The same figure that getBalanceOverview_1_1 gives as the value date balance.
            a.prevDayBalance = money(from.balance, from.currency);
            setChars(a.currency.code, from.currency, 4);
            a.currency.decimalPlaces = 2;
            a.nextWorkingDay = date(15, 12, 2026);
            a.accountType = from.type;
            a.authorisationFlags = 0x3;
        }
    }

    void getBalanceOverview_1_1(AccountService::BalanceOverview_1_1_out overview,
                                AccountService::TotalsPerCurrency_out totals,
                                Global::Monetary_out grandTotal) override {
        overview = new AccountService::BalanceOverview_1_1;
        overview->length(2);
        totals = new AccountService::TotalsPerCurrency;
        totals->length(2);
        for (CORBA::ULong i = 0; i < 2; ++i) {
            const Account& from = ACCOUNTS[i];
            AccountService::BalanceOverviewItem_1_1& item = (*overview)[i];
            item.accountNr = accountNr(from.master);
            item.accountHolder = from.holder;
            // The current balance is set 100 above the value date balance, so a client that mixes
            // the two up shows it: 1250.50 becomes 1350.50, and -3.25 becomes 96.75. Each currency
            // has one account, so the totals per currency are copies of the items.
            item.currentBalance = money(from.balance + 100, from.currency);
            item.valueDateBalance = money(from.balance, from.currency);
            item.accountType = from.type;
            (*totals)[i].currentBalance = item.currentBalance;
            (*totals)[i].valueDateBalance = item.valueDateBalance;
        }
        // A fixed figure, not worked out from the rows: changing ACCOUNTS does not change it.
        grandTotal = new Global::Monetary(money(1442.41, "CHF"));
    }

    void getAccountStatementList(const Global::AccountNr& account, const Global::DateInterval&,
                                 const Global::Monetary&, const Global::Monetary&,
                                 AccountService::StatementOption, CORBA::Boolean withDetails,
                                 AccountService::Statement_out items) override {
        // Thrown before the result is made, so an unknown account leaves nothing behind. The
        // second row of ACCOUNTS is refused here too.
        if (chars(account.masterAccNr, 9) != ACCOUNTS[0].master)
            throw AccountService::AccountServiceException(20, "Unknown account", "test bank");
        items = new AccountService::Statement;
        items->length(2);
        // One debit and one credit. They are chosen so that the running balance ends at the
        // balance of ACCOUNTS[0].
        const double amounts[] = {-250.0, 1500.5};
        double balance = 0;
        for (CORBA::ULong i = 0; i < 2; ++i) {
            AccountService::StatementItem& item = (*items)[i];
            // Runs from 0 to -250.00 after the first item and to 1250.50 after the second.
            balance += amounts[i];
            item.balance = money(balance, "CHF");
            // The items are booked on the 10th and the 11th, so they come in order of date.
            item.bookingDate = date(static_cast<short>(10 + i), 12, 2026);
            item.valueDate = item.bookingDate;
            item.amount = money(amounts[i], "CHF");
            item.texts.standardText = i ? "Gutschrift" : "Zahlung";
            item.texts.text1 = i ? "Muster AG" : "Miete";
            item.texts.text2 = "";
            setChars(item.transactionNr, i ? "0000000000000000002" : "0000000000000000001", 19);
            // Without details the list is sent empty. With them it must have its one element
            // before details[0] is filled below.
            item.details.length(withDetails ? 1 : 0);
            if (withDetails) {
                item.details[0].text = "Detail";
                item.details[0].amount = item.amount;
                item.details[0].bookingLineType = Global::E3_1;
            }
        }
    }

    // ---- files
    void uploadFile(const Global::Char13 fileName, Global::Enum5,
                    const FileTransferService::FileText& content,
                    FileTransferService::UploadResult& result) override {
        // An octet sequence has no null at its end, so the length has to be given.
        const std::string text(reinterpret_cast<const char*>(content.get_buffer()),
                               content.length());
        // Counted before the lock is taken, since it works on the call's own copy. A file without
        // orders is refused here and never enters the list.
        const short orders = countOrders(text);
        if (orders == 0)
            fileError(31, "The file holds no DTA orders");
        std::lock_guard<std::mutex> lock(bank().mutex);
        Uploaded u;
        char number[16];
        std::snprintf(number, sizeof number, "F%07zu", bank().uploads.size() + 1);
        u.fileNr = number;
        // The name is kept for the record; initialFile and deleteFile find the file by the number
        // handed back in the result.
        u.name = chars(fileName, 13);
        u.orders = orders;
        bank().uploads.push_back(u);
        setChars(result.fileNr, number, 13);
        // Orders are counted, not checked, so every one counts as good: a file with three orders
        // reports 3, 0 and 0.
        result.numberOK = orders;
        result.numberChanged = 0;
        result.numberBad = 0;
    }

    void getDTAFileList(Global::Enum6, FileTransferService::DTAFileList_out files) override {
        // Held to the end of the call, so that the list cannot change between setting the length
        // and reading the entries.
        std::lock_guard<std::mutex> lock(bank().mutex);
        files = new FileTransferService::DTAFileList;
        files->length(static_cast<CORBA::ULong>(bank().uploads.size()));
        for (CORBA::ULong i = 0; i < files->length(); ++i) {
            FileTransferService::DTAFile& f = (*files)[i];
            setChars(f.fileId.clearingNr, "762", 7);
            setChars(f.fileId.customerNr, "4711", 9);
            // The number given out by uploadFile, which the client sends back to name this file.
            setChars(f.fileId.fileNr, bank().uploads[i].fileNr.c_str(), 13);
            f.fileStatus = Global::E6_1;
            f.signInfo.signStatus = Global::E4_0;
            f.signInfo.approvalMissing = true;
            f.dateReceived.date = date(14, 12, 2026);
            f.dateReceived.time.hour = 9;
            f.dateReceived.time.minute = 30;
            f.dateReceived.time.second = 0;
            f.nrOfOrders = bank().uploads[i].orders;
            f.nrOfIncorrectOrders = 0;
            // Stays zero however many orders there are, as countOrders reads no amounts.
            f.total = money(0, "CHF");
        }
    }

    // Changes nothing: the lookup is made for its exception, error 45, when the number is unknown.
    // The index it returns is not needed.
    void initialFile(const Global::Char13 fileName) override {
        std::lock_guard<std::mutex> lock(bank().mutex);
        findUpload(fileName);
    }

    void deleteFile(const Global::Char13 fileName) override {
        std::lock_guard<std::mutex> lock(bank().mutex);
        // The lookup and the erasing share one lock, so the index still fits. If the lookup
        // throws, nothing is erased and the guard frees the mutex.
        bank().uploads.erase(bank().uploads.begin() + findUpload(fileName));
    }

    // The index of the uploaded file of that number; the caller holds the lock.
    static std::size_t findUpload(const Global::Char13 fileName) {
        // Despite the parameter's name this is the file number, "F0000001" for the first upload,
        // and not the name it was sent under.
        const std::string number = chars(fileName, 13);
        for (std::size_t i = 0; i < bank().uploads.size(); ++i)
            if (bank().uploads[i].fileNr == number)
                return i;
        fileError(45, "Unknown DTA file");
    }

    void getWIZAL(FileTransferService::FileData_out data) override {
        static const char text[] = "WIZAL 762 4711\r\n";
        data = new FileTransferService::FileData;
        // sizeof counts the closing null, which must not be sent: 17 less 1 leaves the 16 octets
        // of the text with its line end.
        data->length(sizeof text - 1);
        std::memcpy(data->get_buffer(), text, sizeof text - 1);
    }

    void getBESRFileList(const FileTransferService::BESRFileSelection& selection,
                         FileTransferService::BESRFileList_out files) override {
        // Made before the account is looked at, because an unknown account is answered with an
        // empty list and not with an exception, and an out parameter must not be left null.
        files = new FileTransferService::BESRFileList;
        if (chars(selection.accountNr.masterAccNr, 9) != ACCOUNTS[0].master)
            return;
        files->length(1);
        FileTransferService::BESRFile& f = (*files)[0];
        f.name = "Gutschriften Dezember";
        f.nrOfOrders = 2;
        f.total = money(3500.0, "CHF");
        f.period.from = date(1, 12, 2026);
        f.period.to = date(13, 12, 2026);
        setChars(f.key.recordType, "BESR", 5);
        // downloadFile knows the file by this name, so the two must stay the same.
        setChars(f.key.fileName, "ESR00001", 9);
        setChars(f.key.date, "20261213", 9);
        setChars(f.key.number, "00000001", 9);
        f.key.accountNr = accountNr(ACCOUNTS[0].master);
    }

    void downloadFile(const FileTransferService::BESRFileKey& key,
                      FileTransferService::FileText_out content) override {
        // Of the whole key just the file name is compared; another date, number or account makes
        // no difference.
        if (chars(key.fileName, 9) != "ESR00001")
            fileError(44, "Unknown ESR file");
        content = new FileTransferService::FileText;
        // esrFile is filled in main before the ORB starts and not changed later, so it is read
        // without a lock. Its octets go out as they stand in the file.
        content->length(static_cast<CORBA::ULong>(esrFile.size()));
        std::memcpy(content->get_buffer(), esrFile.data(), esrFile.size());
    }

    // ---- payments
    void validateNewPayment(PaymentHeader::Payment& payment,
                            PaymentService::PaymentErrList_out errors) override {
        // Faults of the payment are returned in this list, not thrown. An empty list tells the
        // client that the payment was accepted.
        errors = new PaymentService::PaymentErrList;
        // Zero is refused as well as a negative amount; 0.01 passes.
        if (payment.transferredAmount.amount.value <= 0) {
            errors->length(1);
            (*errors)[0].errorField = Global::E19_5;
            (*errors)[0].errorType = Global::E10_1;
            (*errors)[0].errorMessage = "The amount must be above zero";
            // Leaves before the lock and the counter: a refused payment uses up no number, and a
            // payment validated earlier stays pending.
            return;
        }
        std::lock_guard<std::mutex> lock(bank().mutex);
        // The payment goes both ways, so the client sees the id given here, "P-1" for the first.
        // The number is used up even if the payment is never submitted.
        payment.paymentKey.paymentId.id = ("P-" + std::to_string(bank().nextPayment++)).c_str();
        payment.signInfo.signStatus = Global::E4_0;
        payment.signInfo.approvalMissing = true;
        // Copied after the id and the sign status are set, so that submitPayment stores the same
        // payment the client got back.
        bank().pendingPayment = payment;
        bank().pending = true;
    }

    // The second half of the pair: it takes no payment from the client but books the one that
    // validateNewPayment left pending.
    void submitPayment(PaymentHeader::SubmitData_out result) override {
        std::lock_guard<std::mutex> lock(bank().mutex);
        if (!bank().pending)
            throw PaymentService::PaymentServiceException(7, "No validated payment", "test bank");
        bank().payments.push_back(bank().pendingPayment);
        // Cleared so that a second submit without a new validation raises error 7 and does not
        // book the payment twice.
        bank().pending = false;
        // Points into the vector. It holds to the end of the call, as nothing is added while the
        // lock is kept.
        const PaymentHeader::Payment& done = bank().payments.back();
        result = new PaymentHeader::SubmitData;
        // The answer is a union whose form follows the kind of payment: account transfers have a
        // member of their own with an execution date, the others share the general one.
        if (done.data._d() == Global::E6_4) {
            PaymentHeader::AccTransferSubmitData transfer;
            transfer.paymentId = done.paymentKey.paymentId;
            transfer.signatureStatus = Global::E4_1;
            transfer.executionDate.date = done.executionDate;
            // The payment holds a date without a time, so the time is given as midnight and not
            // left unset.
            transfer.executionDate.time.hour = 0;
            transfer.executionDate.time.minute = 0;
            transfer.executionDate.time.second = 0;
            result->accTransfer(transfer);
        } else {
            PaymentHeader::GeneralSubmitData general;
            general.paymentId = done.paymentKey.paymentId;
            general.signatureStatus = Global::E4_1;
            result->general(general);
            // The general member serves several kinds, and its setter cannot know which one is
            // meant. The real kind is put in afterwards, since the discriminator may only be moved
            // between labels of the member already set.
            result->_d(done.data._d());
        }
    }

    void getPaymentList(const PaymentService::PaymentSelection&,
                        PaymentHeader::PaymentList_out payments) override {
        // The lock covers the copying too, so the length and the entries belong to the same state.
        // "P-0" comes first, then payments in the order they were submitted; one that is just
        // validated does not appear.
        std::lock_guard<std::mutex> lock(bank().mutex);
        payments = new PaymentHeader::PaymentList;
        payments->length(static_cast<CORBA::ULong>(bank().payments.size()));
        for (CORBA::ULong i = 0; i < payments->length(); ++i)
            (*payments)[i] = bank().payments[i];
    }

    // ---- custody accounts
    static CustodyAccountService::CustodyAccount custodyAccount() {
        CustodyAccountService::CustodyAccount c;
        setChars(c.custodyAccountNr.clearingNr, "762", 7);
        setChars(c.custodyAccountNr.masterAccNr, "55501", 9);
        setChars(c.custodyAccountNr.accountExtension, "01", 3);
        c.custodyAccountNr.formatted = "762-55501.01";
        c.customerId = customerId();
        c.customerName = "Muster AG";
        c.accountLabel = "Depot";
        return c;
    }

    void
    getCustodyAccountList(CustodyAccountService::CustodyAccountDetailList_out accounts) override {
        // The list has one entry, and its market value is the total that getPositions and
        // getValuation report as well.
        accounts = new CustodyAccountService::CustodyAccountDetailList;
        accounts->length(1);
        (*accounts)[0].custodyAccount = custodyAccount();
        (*accounts)[0].marketValue = money(24150.0, "CHF");
        (*accounts)[0].flag1 = true;
        (*accounts)[0].flag2 = false;
    }

    // Fills each member of a position from a number, a name, a nominal and a price; both
    // getPositions and getHoldingsBySecurity use it.
    static CustodyAccountService::Position position(const char* number, const char* name,
                                                    double nominal, double price) {
        CustodyAccountService::Position p;
        p.custodyAccount = custodyAccount();
        p.security = security(number, name, "CHF");
        p.note = CustodyAccountService::Note0;
        p.label = name;
        p.flag1 = false;
        p.isNumber = true;
        p.nominal = money(nominal, "CHF");
        setChars(p.countryTxt, "CH", 7);
        p.creationDate = date(1, 3, 2020);
        p.lastModificationDate = date(13, 12, 2026);
        p.price = money(price, "CHF");
        p.priceInPercent = false;
        // Nine tenths of the price, so each position shows a gain: 101.50 gives 91.35.
        p.purchasePrice = money(price * 0.9, "CHF");
        p.priceOfUnderlying = money(0, "CHF");
        // The nominal times the price: 100 at 101.50 make 10150, and 150 at 93.3333 make
        // 13999.995.
        p.marketValue = money(nominal * price, "CHF");
        // The same value in thousands: 10150 becomes 10.15.
        p.marketValue1000 = money(nominal * price / 1000, "CHF");
        // Security and account are both in CHF, so the rates are 1.
        p.marketCurrencyRate = rate("CHF", "CHF", 1);
        p.purchaseCurrencyRate = rate("CHF", "CHF", 1);
        p.amount1 = amount(0);
        p.pair.first = 0;
        p.pair.second = 0;
        p.amount2 = amount(0);
        // Zero dates and amounts stand in members the bank has no figure for; omniORB would
        // otherwise send whatever was in memory.
        p.date1 = date(0, 0, 0);
        p.lastDividend = money(3.0, "CHF");
        p.detailAmount = amount(0);
        p.detailDate1 = p.detailDate2 = p.detailDate3 = p.detailDate4 = date(0, 0, 0);
        // By reference, so that the elements of the array itself are set.
        for (auto& r : p.rates)
            r = amount(0);
        return p;
    }

    void getPositions(const Global::CustodyAccountNr& account,
                      CustodyAccountService::SecurityCriteriaType, const Global::Char10,
                      const Global::Char10, const Global::Char4,
                      CustodyAccountService::PositionsByCustodyAccount_out positions) override {
        // The search criteria have no name here and narrow nothing: a known account gets both
        // positions, another one error 30.
        if (chars(account.masterAccNr, 9) != "55501")
            throw CustodyAccountService::CustodyAccountServiceException(
                30, "Unknown custody account", "test bank");
        positions = new CustodyAccountService::PositionsByCustodyAccount;
        positions->custodyAccount = custodyAccount();
        positions->date = date(13, 12, 2026);
        positions->advisor = "Hans Berater";
        // The sum of the two positions below, 10150 and 13999.995, rounded to the centime. It is
        // written out, so a new nominal or price needs it changed here and in the other calls that
        // give it.
        positions->valueOfPositions = money(24150.0, "CHF");
        positions->positions.length(2);
        positions->positions[0] = position("1205604", "Nestle N", 100, 101.5);
        positions->positions[1] = position("3886335", "Novartis N", 150, 93.3333);
    }

    void getHoldingsBySecurity(const Global::Char10 securityNr, const Global::Amount&,
                               CORBA::Boolean, const Global::Char4,
                               CustodyAccountService::PositionsBySecurity_out holdings) override {
        const std::string number = chars(securityNr, 10);
        // Just the two securities that getPositions lists are known. The securities of the paged
        // search are a separate set, and their numbers raise error 31 here.
        if (number != "1205604" && number != "3886335")
            throw CustodyAccountService::CustodyAccountServiceException(31, "Unknown security",
                                                                        "test bank");
        // After the check above, a number that is not this one must be 3886335, so one flag is
        // enough for the choices below.
        const bool nestle = number == "1205604";
        holdings = new CustodyAccountService::PositionsBySecurity;
        holdings->security = security(number.c_str(), nestle ? "Nestle N" : "Novartis N", "CHF");
        holdings->valuationDate = date(13, 12, 2026);
        holdings->nrOfToffPositions = 0;
        holdings->totalToffPositions = money(0, "CHF");
        holdings->nrOfPositions = 1;
        holdings->positions.length(1);
        // The same nominal and price as in getPositions, so the views by account and by security
        // agree; keep them equal.
        holdings->positions[0] = nestle ? position("1205604", "Nestle N", 100, 101.5)
                                        : position("3886335", "Novartis N", 150, 93.3333);
        // With a single position the total is that position's own value.
        holdings->totalHoldings = holdings->positions[0].marketValue;
    }

    // The share is in per cent, so 100.0 means the whole portfolio.
    static CustodyAccountService::ValuationLine valuationLine(const char* text, double value,
                                                              double share) {
        CustodyAccountService::ValuationLine line;
        line.description = text;
        line.marketValue = money(value, "CHF");
        line.share = amount(share);
        return line;
    }

    void getValuation(const Global::CustodyAccountNr& account,
                      CustodyAccountService::ValuationType valuationType, const Global::Char4,
                      CustodyAccountService::ValuationReport_out report) override {
        if (chars(account.masterAccNr, 9) != "55501")
            throw CustodyAccountService::CustodyAccountServiceException(
                30, "Unknown custody account", "test bank");
        report = new CustodyAccountService::ValuationReport;
        report->valuationDate = date(13, 12, 2026);
        report->advisor = "Hans Berater";
        // Made before the switch because both report forms carry it. The two lines add up to the
        // total, 24150 and 100 per cent.
        CustodyAccountService::ValuationTable table;
        table.length(2);
        table[0] = valuationLine("Aktien Schweiz", 24150.0, 100.0);
        table[1] = valuationLine("Obligationen", 0.0, 0.0);
        // The kind asked for decides which member of the union is set, and the setter sets the
        // discriminator with it. The client finds the form by that, so it must match the kind it
        // asked for.
        switch (valuationType) {
        case CustodyAccountService::ValuationMarket: {
            CustodyAccountService::ValuationReportType1 market;
            CustodyAccountService::MarketValuation& m = market.marketValuation;
            // The total is the value without short positions plus the short value: 24150 and 0.
            m.valueWithoutShort = money(24150.0, "CHF");
            m.valueShort = money(0, "CHF");
            m.valueTotal = money(24150.0, "CHF");
            m.valuePreviousYear = money(22000.0, "CHF");
            m.valuePreviousQuarter = money(23500.0, "CHF");
            m.nrOfPositions = 2;
            m.nrOfShortPositions = 0;
            m.nrOfToffPositions = 0;
            m.nrOfPositionsWithoutEval = 0;
            market.table = table;
            report->data.marketReport(market);
            break;
        }
        // These three kinds have the same content but separate members in the union, so one report
        // is built and then stored under the kind asked for.
        case CustodyAccountService::ValuationGeneric1:
        case CustodyAccountService::ValuationGeneric2:
        case CustodyAccountService::ValuationGeneric3: {
            CustodyAccountService::ValuationGenericReport generic;
            generic.table1 = table;
            generic.table2.length(1);
            generic.table2[0] = valuationLine("CHF", 24150.0, 100.0);
            if (valuationType == CustodyAccountService::ValuationGeneric1)
                report->data.genericReport1(generic);
            else if (valuationType == CustodyAccountService::ValuationGeneric2)
                report->data.genericReport2(generic);
            else
                report->data.genericReport3(generic);
            break;
        }
        // A kind without a branch above is refused with error 32; the union is never sent without
        // a member.
        default:
            throw CustodyAccountService::CustodyAccountServiceException(
                32, "No valuation of that kind", "test bank");
        }
    }

    void getMovements(const Global::CustodyAccountNr& account, const Global::DateInterval&,
                      CustodyAccountService::SecurityCriteriaType, const Global::Char10,
                      const Global::Char10, const Global::Char4,
                      CustodyAccountService::MovementsByCustodyAccount_out movements) override {
        // The account is the one filter. The date interval and the search criteria are ignored, so
        // a known account gets the one purchase whatever period is asked for.
        if (chars(account.masterAccNr, 9) != "55501")
            throw CustodyAccountService::CustodyAccountServiceException(
                30, "Unknown custody account", "test bank");
        movements = new CustodyAccountService::MovementsByCustodyAccount;
        movements->valuationDate = date(13, 12, 2026);
        movements->custodyAccount = custodyAccount();
        movements->advisor = "Hans Berater";
        movements->movements.length(1);
        CustodyAccountService::Movement& m = movements->movements[0];
        m.transactionId = "M-1";
        m.note = CustodyAccountService::Note1;
        m.text1 = "Kauf";
        m.unityType = Global::E5_0;
        m.movementDate = date(2, 12, 2026);
        // The first security of getPositions, so the movement fits a position the client can also
        // see.
        m.security = security("1205604", "Nestle N", "CHF");
        m.label = "Nestle N";
        m.amount = money(10, "CHF");
        m.price = money(101.5, "CHF");
        m.priceInPercent = false;
        m.lastModified = date(2, 12, 2026);
        m.bookingText = "Kauf an der Boerse";
        // Two days after the movement itself, so the two dates can be told apart in a test.
        m.valueDate = date(4, 12, 2026);
        setChars(m.country, "CH", 7);
        m.priceOfUnderlying = money(0, "CHF");
        // One assignment serves the whole row, as each returns the member it has set.
        m.detailAmount1 = m.detailAmount2 = m.detailAmount3 = amount(0);
        m.detailDate1 = m.detailDate2 = m.detailDate3 = m.detailDate4 = m.detailDate5 =
            date(0, 0, 0);
        m.pair.first = 0;
        m.pair.second = 0;
        setChars(m.bookingCode, "KA", 3);
        setChars(m.genBusinessType, "01", 3);
    }

    // ---- asset reports
    static void checkCustomer(const Global::CustomerID& customer) {
        // The five asset calls run this first, so an unknown customer raises error 40 before a
        // result is made. The clearing number is not compared.
        if (chars(customer.masterCustomerNr, 9) != "4711")
            throw AssetReportService::AssetServiceException(40, "Unknown customer", "test bank");
    }

    void getAssetList(const Global::CustomerID& customer,
                      AssetReportService::AssetList_out assets) override {
        checkCustomer(customer);
        assets = new AssetReportService::AssetList;
        // Sets the room for both names; the length, the array and the loop must keep the same
        // count.
        assets->length(2);
        const char* names[] = {"Vermoegen Muster AG", "Vorsorge"};
        // Asset numbers count from 1, the index from 0. The reports do not look at the number they
        // are given, so both assets get the same figures.
        for (CORBA::ULong i = 0; i < 2; ++i) {
            (*assets)[i].assetNumber = static_cast<CORBA::UShort>(i + 1);
            (*assets)[i].assetDescription = names[i];
            setChars((*assets)[i].currency.code, "CHF", 4);
            (*assets)[i].currency.decimalPlaces = 2;
            (*assets)[i].trusteeReference = "";
        }
    }

    // Splits the value into a half, three tenths and a fifth, which add up to it again: 1000 gives
    // 500, 300 and 200.
    static AssetReportService::AssetBalanceItem balanceItem(const char* header, double value) {
        AssetReportService::AssetBalanceItem item;
        item.header = header;
        item.amount1 = money(value, "CHF");
        item.amount2 = money(value * 0.5, "CHF");
        item.amount3 = money(value * 0.3, "CHF");
        item.amount4 = money(value * 0.2, "CHF");
        item.amount5 = amount(100);
        item.amount6 = amount(0);
        return item;
    }

    // The table has one line with the same value as its total, so the sum holds for whatever value
    // is given.
    static AssetReportService::AssetTotalAndList assetTable(const char* title, double value) {
        AssetReportService::AssetTotalAndList table;
        table.total = balanceItem(title, value);
        table.lines.length(1);
        table.lines[0] = balanceItem("Konten", value);
        return table;
    }

    static AssetReportService::InvestmentOrCurrencyItem investmentItem(const char* header,
                                                                       double value) {
        AssetReportService::InvestmentOrCurrencyItem item;
        item.header = header;
        item.amounts.length(1);
        item.amounts[0].amount = money(value, "CHF");
        item.amounts[0].percent = amount(value / 25400.5 * 100);
        return item;
    }

    static AssetReportService::InvestmentOrCurrencyTotalAndList investmentTable() {
        AssetReportService::InvestmentOrCurrencyTotalAndList table;
        // One column, to match the single amount that investmentItem puts in a line.
        table.columnTitles.length(1);
        table.columnTitles[0].title1 = "Betrag";
        table.columnTitles[0].title2 = "Anteil";
        // The sum of the two lines below: 1250.50, the balance of the CHF account, and 24150.00,
        // the value of the custody account.
        table.total = investmentItem("Total", 25400.5);
        table.lines.length(2);
        table.lines[0] = investmentItem("Liquiditaet", 1250.5);
        table.lines[1] = investmentItem("Aktien", 24150.0);
        return table;
    }

    // Divides the value over two columns, four tenths and six tenths: 750 gives 300 and 450.
    static AssetReportService::IncomeItem incomeItem(const char* header, double value) {
        AssetReportService::IncomeItem item;
        item.header = header;
        item.amount1 = money(value, "CHF");
        item.amount2 = amount(value);
        item.amounts.length(2);
        item.amounts[0] = amount(value * 0.4);
        item.amounts[1] = amount(value * 0.6);
        return item;
    }

    static AssetReportService::IncomeTotalAndList incomeTable() {
        AssetReportService::IncomeTotalAndList table;
        // Two titles, because incomeItem gives two amounts; the counts must stay equal.
        table.currencyTitles.length(2);
        // As a const char* the text is copied. The char* form would take the literal over and free
        // it later.
        table.currencyTitles[0] = static_cast<const char*>("2026");
        table.currencyTitles[1] = static_cast<const char*>("2027");
        table.total = incomeItem("Total", 750.0);
        table.lines.length(1);
        table.lines[0] = incomeItem("Dividenden", 750.0);
        return table;
    }

    void getAssetAndLiabilitiesReport(
        const Global::CustomerID& customer, CORBA::UShort,
        AssetReportService::AssetAndLiabilitiesReport_out report) override {
        checkCustomer(customer);
        report = new AssetReportService::AssetAndLiabilitiesReport;
        report->reportDate = date(13, 12, 2026);
        setChars(report->currencyCode, "CHF", 4);
        report->table1 = assetTable("Vermoegen", 25400.5);
        report->table2 = assetTable("Verbindlichkeiten", 3.25);
        // The assets less the liabilities above: 25400.50 - 3.25 = 25397.25. It is written out, so
        // it must follow a change of either.
        report->table3 = assetTable("Netto", 25397.25);
    }

    void getInvestmentCategoriesReport(
        const Global::CustomerID& customer, CORBA::UShort,
        AssetReportService::InvestmentCategoriesReport_out report) override {
        checkCustomer(customer);
        report = new AssetReportService::InvestmentCategoriesReport;
        report->reportDate = date(13, 12, 2026);
        setChars(report->currencyCode, "CHF", 4);
        // The table comes complete with its total; just the date and the currency are added here.
        report->table = investmentTable();
    }

    void getCurrencyOverviewReport(const Global::CustomerID& customer, CORBA::UShort,
                                   AssetReportService::CurrencyOverviewReport_out report) override {
        checkCustomer(customer);
        report = new AssetReportService::CurrencyOverviewReport;
        report->reportDate = date(13, 12, 2026);
        setChars(report->currencyCode, "CHF", 4);
        // Both tables are the same here, so a test cannot tell from the figures whether a client
        // has swapped them.
        report->table1 = investmentTable();
        report->table2 = investmentTable();
    }

    void getIncomeAndCapitalMaturitiesReport(
        const Global::CustomerID& customer, CORBA::UShort,
        AssetReportService::IncomeAndCapitalMaturitiesReport_out report) override {
        checkCustomer(customer);
        report = new AssetReportService::IncomeAndCapitalMaturitiesReport;
        report->reportDate = date(13, 12, 2026);
        setChars(report->currencyCode, "CHF", 4);
        // Income and maturities carry the same figures too, a total of 750 over two years.
        report->table1 = incomeTable();
        report->table2 = incomeTable();
    }

    // ---- quotes
    void getQuotesSecurityInfo(const Quotes2Module::SecuritySearchCriteria&,
                               const Quotes2Module::ResultSetCriteria& window,
                               Quotes2Module::SecurityInfoList_out securities,
                               Quotes2Module::ResultSetInfo& info) override {
        // No lock is needed, since the quotes do not change once the bank is made. The search
        // criteria are ignored: all 250 securities match.
        const std::vector<Quote>& all = bank().quotes;
        // A negative start or count is taken as 0. Without that, a negative start would index
        // before the first quote.
        const long from = window.fromIndex < 0 ? 0 : window.fromIndex;
        const long count = window.maxCount < 0 ? 0 : window.maxCount;
        securities = new Quotes2Module::SecurityInfoList;
        const long size = static_cast<long>(all.size());
        // The end of the page, not beyond the last quote: from 200 with a count of 100 it is 250,
        // which gives 50 entries.
        const long end = std::min(size, from + count);
        // A start past the end gives an empty page: from 300 the difference is -50. Unsigned, that
        // would be a huge length, so it is raised to 0 first, and the loop below does not run.
        securities->length(static_cast<CORBA::ULong>(std::max(0L, end - from)));
        for (long i = from; i < end; ++i) {
            // i counts through the whole list, but the page starts at its own 0: quote 200 goes to
            // element 0 when the page starts there.
            Quotes2Module::SecurityInfo& s = (*securities)[static_cast<CORBA::ULong>(i - from)];
            s.names.name1 = all[static_cast<std::size_t>(i)].name.c_str();
            s.names.name2 = all[static_cast<std::size_t>(i)].symbol.c_str();
            s.names.name3 = all[static_cast<std::size_t>(i)].number.c_str();
            s.attributes.length(1);
            s.attributes[0].code = "CUR";
            s.attributes[0].text = "CHF";
        }
        // The count over the whole list, not of this page.
        info.value1 = static_cast<CORBA::Long>(size); // matches
        info.value2 = static_cast<CORBA::Long>(end);  // recall token: where the next page starts
    }
};

// The object the name server hands out. A client logs in here first and gets the reference of the
// Service as text, so the Service itself has no entry in the name server.
class Entry : public SrgFactory_SrgEntry_1_0_i {
public:
    explicit Entry(std::string service) : m_service(std::move(service)) {}

    // Takes no input: each login succeeds with the same user. The return value is the Service's
    // reference, which the client turns back into an object.
    char* javaLogin(SessionService::ClientInfo_out info,
                    QELWEB::NameValueList_out values) override {
        info = new SessionService::ClientInfo;
        info->formOfAddress = "Frau";
        info->name = "Anna Muster";
        info->address = "Bahnhofstrasse 1, 8001 Zuerich";
        info->language.code = SessionService::German;
        info->language.name = "Deutsch";
        info->clientType = SessionService::NormalClient;
        info->loginTime.date = date(14, 12, 2026);
        info->loginTime.time.hour = 9;
        info->loginTime.time.minute = 0;
        info->loginTime.time.second = 0;
        // The same counts of accounts, custody accounts and assets as in getCustomerList.
        info->nrOfAccounts = 2;
        info->nrOfCustodyAccounts = 1;
        info->nrOfContracts = 1;
        info->nrOfAssets = 0;
        info->infoFlag = false;
        info->infoText = "";
        // An empty list, since an out parameter must not be left null.
        values = new QELWEB::NameValueList;
        // The ORB frees the string it is given back, so it gets a copy and m_service stays whole
        // for the next login.
        return CORBA::string_dup(m_service.c_str());
    }

private:
    std::string m_service;
};

} // namespace

// The order matters: the ESR file is read before calls can come, the Service is activated before
// the Entry that carries its reference, and the ready file is written last. Returns 2 for wrong
// arguments or an unreadable ESR file, and 1 when CORBA fails.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: srg_testbank NAMING-PORT READY-FILE ESR-FILE\n";
        return 2;
    }
    {
        // Binary, so that line ends and other octets reach the client unchanged.
        std::ifstream in(argv[3], std::ios::binary);
        if (!in) {
            std::cerr << "srg_testbank: cannot read " << argv[3] << "\n";
            return 2;
        }
        esrFile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Tells the ORB where "NameService" is found; resolve_initial_references below uses it. The
    // address has no protocol before its colon, which in a corbaloc means IIOP.
    const std::string initRef =
        std::string("NameService=corbaloc::127.0.0.1:") + argv[1] + "/NameService";
    // IORs that name the loopback address; room for an upload of 4 MiB.
    std::vector<std::string> options = {
        argv[0],       "-ORBendPoint", "giop:tcp:127.0.0.1:", "-ORBgiopMaxMsgSize", "16777216",
        "-ORBInitRef", initRef};
    // ORB_init wants writable char pointers. They point into the strings of options, which
    // therefore must not be changed or go while the ORB reads them.
    std::vector<char*> orbArgv;
    for (std::string& o : options)
        orbArgv.push_back(o.data());
    orbArgv.push_back(nullptr);
    // Seven arguments; the closing null is not counted. A variable is needed because ORB_init
    // takes the count by reference and lowers it for options it has used.
    int orbArgc = static_cast<int>(options.size());
    try {
        CORBA::ORB_var orb = CORBA::ORB_init(orbArgc, orbArgv.data());
        CORBA::Object_var root = orb->resolve_initial_references("RootPOA");
        PortableServer::POA_var poa = PortableServer::POA::_narrow(root);

        Service* service = new Service;
        PortableServer::ObjectId_var serviceId = poa->activate_object(service);
        // Makes a reference from the id that the activation gave, so the text passed to Entry
        // leads to this very object.
        CORBA::Object_var serviceRef = poa->id_to_reference(serviceId);
        CORBA::String_var serviceText = orb->object_to_string(serviceRef);
        Entry* entry = new Entry(serviceText.in());
        PortableServer::ObjectId_var entryId = poa->activate_object(entry);
        CORBA::Object_var entryRef = poa->id_to_reference(entryId);
        PortableServer::POAManager_var manager = poa->the_POAManager();
        // A new POA manager holds requests back until it is activated. This comes before the entry
        // is published, so the first client is served at once.
        manager->activate();

        CORBA::Object_var namingObject = orb->resolve_initial_references("NameService");
        CosNaming::NamingContext_var naming = CosNaming::NamingContext::_narrow(namingObject);
        CosNaming::Name name;
        // A single step without a kind. Clients must look it up with the same id and an empty
        // kind.
        name.length(1);
        name[0].id = "SRG_MapperObject";
        name[0].kind = "";
        // rebind replaces an entry of that name, where bind would raise an exception; a bank
        // started again on the same name server can register.
        naming->rebind(name, entryRef);

        // Written whole under another name first, so the test never reads half of it.
        CORBA::String_var entryText = orb->object_to_string(entryRef);
        const std::string ready = argv[2];
        {
            // The block closes the stream, which writes out its buffer, before the file is
            // renamed.
            std::ofstream out(ready + ".part");
            out << entryText.in() << "\n";
        }
        std::rename((ready + ".part").c_str(), ready.c_str());
        // Blocks while calls are served. Nothing in the bank shuts the ORB down, so the program
        // runs until the test stops it.
        orb->run();
        orb->destroy();
    } catch (const CORBA::Exception& e) {
        // Goes to the log that BankServer keeps. The program then ends, which also ends the wait
        // for the ready file early.
        std::cerr << "srg_testbank: " << e._name() << "\n";
        return 1;
    }
    return 0;
}
