// The generated classes and stubs against an independent ORB built from the same IDL: what
// omniORB marshals our _get must read and the other way round, and an omniORB server answers
// our stubs. Round trips through our own code alone would let symmetric faults pass.

#include "saragon.hh"

#include <omniORB4/callHandle.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "saragon_servants.cc"
#pragma GCC diagnostic pop

#include "CORBA_BridgeFactory_1_0.h"
#include "CiCDR.h"
#include "OrbSupport.h"
#include "OrbTestSupport.h"
#include "saragon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>

namespace {

using orbtest::Bytes;

// ---- one omniORB in the process, serving on loopback ----------------------------------------

struct OmniServer {
    CORBA::ORB_var orb;
    PortableServer::POA_var poa;
    // ORB_init takes argc by reference and may strip the options it understands from argv, so both
    // are local variables here. The argument strings are writable static arrays because argv holds
    // char*, not const char*.
    OmniServer() {
        static char program[] = "srgidl_interop_tests";
        static char endPoint[] = "-ORBendPoint";
        // Nothing follows the last colon, so the system picks a free port. The address is
        // therefore known only from the object references, which is why the tests pass stringified
        // references around and no fixed host and port.
        static char address[] = "giop:tcp:127.0.0.1:";
        static char maxSize[] = "-ORBgiopMaxMsgSize";
        // 16777216 is 16 * 1024 * 1024, so omniORB accepts GIOP messages of up to 16 MiB.
        static char size[] = "16777216";
        char* argv[] = {program, endPoint, address, maxSize, size, nullptr};
        int argc = 5;
        orb = CORBA::ORB_init(argc, argv);
        CORBA::Object_var root = orb->resolve_initial_references("RootPOA");
        poa = PortableServer::POA::_narrow(root);
        PortableServer::POAManager_var manager = poa->the_POAManager();
        // A new POA manager holds requests back. Without this call the first stub call would wait
        // for an answer instead of reaching a servant.
        manager->activate();
    }
    // Registers the servant under an id chosen by the POA and returns its reference as an IOR
    // string. The root POA allows one id per servant, so the same servant must not be activated
    // twice without deactivation in between. The servant stays the caller's and has to be
    // deactivated before it is destroyed. The text is copied into the std::string before
    // String_var frees the ORB's buffer.
    std::string activate(PortableServer::ServantBase* servant) {
        PortableServer::ObjectId_var id = poa->activate_object(servant);
        CORBA::Object_var object = poa->id_to_reference(id);
        CORBA::String_var text = orb->object_to_string(object);
        return text.in();
    }
};

// The static is built on first use and then shared, so the tests in this process use a single
// omniORB however they are ordered or filtered. The CDR tests call this too, though they contact
// no servant.
OmniServer& omniServer() {
    static OmniServer server;
    return server;
}

// The client sends operation texts with their tags ("name!tag"), which the server's own
// dispatcher knows by name only: the servants cut the tag before dispatching.
void cutTag(omniCallHandle& handle) {
    // The name is shortened in place, because the dispatcher reads the same buffer from the handle
    // afterwards: "logout!x" becomes "logout". A name without '!' is left as it is. The cast
    // relies on the name lying in writable memory, as it does for a request read from the network.
    char* operation = const_cast<char*>(handle.operation_name());
    if (char* bang = std::strchr(operation, '!'))
        *bang = '\0';
}

// omniORB's characters are unsigned.
template <class C> void setChars(C* field, const char* text, std::size_t size) {
    // Zeros first, then the text, so that "762" in a field of 7 ends in four NULs. A text as long
    // as the field, such as "0001" in 4, leaves no terminator. The text must not be longer than
    // size, since the copy goes by strlen alone.
    std::memset(field, 0, size);
    std::memcpy(field, text, std::strlen(text));
}

// Takes the whole field with its padding, because fixed character arrays need not end in a NUL.
// Expected values therefore spell out the padding: "USD" in a field of 4 has to be compared with
// std::string("USD\0", 4).
template <class C> std::string chars(const C* field, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(field), size);
}

// What the servants received, for the test to check.
struct Received {
    // omniORB runs the servants on its own threads while the test reads from the main one. Both
    // sides take this mutex around the fields below.
    std::mutex mutex;
    std::string uploadName;
    std::string uploadContent;
    // The starting values here and below differ from what the test sends (99 against 4, -1 against
    // 200, 0 against 65535), so a call that never arrived cannot pass for a correct one.
    std::uint32_t uploadNotification = 99;
    std::string paymentReference;
    std::string paymentDebitMaster;
    double paymentAmount = 0;
    std::string securityNr;
    std::string quotesPattern;
    std::int32_t quotesFrom = -1;
    std::uint16_t reportKind = 0;
    std::string valuationCurrency;
    std::uint32_t valuationType = 99;
};

// Overrides the operations the test calls and fills their results with recognisable values. Where
// the arguments matter, it records them in Received. An operation without an override here, such
// as logout, keeps the behaviour of the base class and ends in NO_IMPLEMENT at the caller.
class ServiceServant : public SaragonService_SaragonService_0_0_i {
public:
    explicit ServiceServant(Received& received) : m_received(received) {}

    // Runs for each incoming request, before the skeleton compares the operation name with the
    // names it knows. Without the cut a tagged name would match none of them and the caller would
    // get a system exception instead of a result.
    CORBA::Boolean _dispatch(omniCallHandle& handle) override {
        cutTag(handle);
        return POA_SaragonService::SaragonService_0_0::_dispatch(handle);
    }

    // The list is a variable-length out parameter: the servant allocates it with new and the
    // skeleton deletes it after marshalling. The same holds for the other _out parameters of lists
    // and reports in this class.
    void getCustomerList(SessionService::CustomerList_out customers) override {
        customers = new SessionService::CustomerList;
        customers->length(1);
        SessionService::Customer& c = (*customers)[0];
        setChars(c.contractNr.customerId.clearingNr, "762", 7);
        setChars(c.contractNr.customerId.masterCustomerNr, "4711", 9);
        c.contractNr.customerId.formatted = "762.4711";
        // On the wire an enumeration is its ordinal as an unsigned long. The test therefore
        // expects the plain number 3 for this value, and 2 and 4 for the two rights further down.
        c.contractNr.contractType = Global::E5_3;
        setChars(c.contractNr.consecutiveNr, "0001", 4);
        c.selected = true;
        c.customerName = "Muster AG";
        c.clientType = SessionService::Trustee;
        c.nrOfAccounts = 3;
        c.nrOfCustodyAccounts = 2;
        c.nrOfAssets = 1;
        c.authorisation.signatureRight = Global::E4_2;
        c.authorisation.accessRight = Global::E5_4;
    }

    // Throws before anything is assigned to the out parameter. The three members travel in a user
    // exception reply, and the test checks that its own list pointer is still null afterwards.
    void getAccountList(AccountService::AccountList_out) override {
        throw AccountService::AccountServiceException(12, "cust text", "internal text");
    }

    // Two accounts with different values, so that the second one comes out right only if the first
    // was read to its exact end. The balances 1250.5 and -3.25 are exact in binary, so the test
    // can compare them for equality.
    void getAccountList_1_1(AccountService::AccountList_1_1_out accounts) override {
        accounts = new AccountService::AccountList_1_1;
        accounts->length(2);
        for (CORBA::ULong i = 0; i < 2; ++i) {
            AccountService::Account_1_1& a = (*accounts)[i];
            setChars(a.accountNr.clearingNr, "762", 7);
            setChars(a.accountNr.masterAccNr, i ? "87654321" : "12345678", 9);
            setChars(a.accountNr.suppl, "01", 3);
            setChars(a.accountNr.consecutiveNr, "00003", 5);
            setChars(a.accountNr.checkPosition, "9", 1);
            a.accountNr.formatted = "762-12345678";
            setChars(a.customerMasterAccNr, "4711", 9);
            a.accountCategory = "Privat";
            a.accountHolder = i ? "Beat" : "Anna";
            a.prevDayBalance.amount.value = i ? -3.25 : 1250.5;
            a.prevDayBalance.amount.decimalPlaces = 2;
            a.prevDayBalance.amount.overflow = false;
            a.prevDayBalance.amount.formatted = "1'250.50";
            setChars(a.prevDayBalance.currency.code, "CHF", 4);
            a.prevDayBalance.currency.decimalPlaces = 2;
            setChars(a.currency.code, "EUR", 4);
            a.nextWorkingDay.day = 15;
            a.nextWorkingDay.month = 3;
            a.nextWorkingDay.year = 2001;
            a.accountType = 158;
            // 0x40042 has bits above the lowest sixteen, so a field read with half its width would
            // show up as 0x42.
            a.authorisationFlags = 0x40042;
        }
    }

    void getQuotesSecurityInfo(const Quotes2Module::SecuritySearchCriteria& criteria,
                               const Quotes2Module::ResultSetCriteria& window,
                               Quotes2Module::SecurityInfoList_out securities,
                               Quotes2Module::ResultSetInfo& info) override {
        {
            // The lock covers just the recording and ends with the inner block, before the results
            // are built. The other recording servants follow the same pattern.
            std::lock_guard<std::mutex> lock(m_received.mutex);
            m_received.quotesPattern = std::string(window.pattern.in()) + "/" + criteria.text4.in();
            m_received.quotesFrom = window.fromIndex;
        }
        securities = new Quotes2Module::SecurityInfoList;
        securities->length(1);
        (*securities)[0].names.name1 = "Nestle";
        (*securities)[0].attributes.length(2);
        (*securities)[0].attributes[1].code = "CUR";
        (*securities)[0].attributes[1].text = "CHF";
        // ResultSetInfo has a fixed size, so it comes as a reference to storage the skeleton
        // already holds, and its members are set directly with no allocation.
        info.value1 = 250;
        info.value2 = 78;
    }

    void validateNewPayment(PaymentHeader::Payment& payment,
                            PaymentService::PaymentErrList_out errors) override {
        {
            // The payment is an inout argument: its incoming values have to be saved here, before
            // the code below replaces the same union branch with the answer.
            std::lock_guard<std::mutex> lock(m_received.mutex);
            m_received.paymentReference = payment.data.esr().referenceNr.in();
            m_received.paymentDebitMaster = chars(payment.debitAccount.masterAccNr, 9);
            m_received.paymentAmount = payment.transferredAmount.amount.value;
        }
        PaymentHeader::EsrData esr;
        esr.referenceNr = "999";
        esr.postAccountNr = "01-9-9";
        // Setting a branch copies the structure into the union and switches the discriminator, so
        // esr must be complete before this call. The same goes for standing below, which replaces
        // the single order the client sent.
        payment.data.esr(esr);
        PaymentHeader::StandingData standing;
        standing.status = Global::E4_3;
        standing.periodicity = Global::E6_5;
        standing.firstExecutionDate.day = 1;
        standing.firstExecutionDate.month = 5;
        standing.firstExecutionDate.year = 2001;
        standing.lastExecutionDate = standing.firstExecutionDate;
        standing.executionDay = 28;
        payment.category.standing(standing);
        errors = new PaymentService::PaymentErrList;
        errors->length(1);
        (*errors)[0].errorField = Global::E19_18;
        (*errors)[0].errorType = Global::E10_9;
        (*errors)[0].errorMessage = "reference wrong";
    }

    // A fixed character array arrives as a plain pointer without its length. The size 10 has to be
    // repeated in the call to chars and must match the IDL type.
    void getEmissionDetails(const Global::Char10 securityNr,
                            FinancialInfoService::EmissionDetails_out details) override {
        {
            std::lock_guard<std::mutex> lock(m_received.mutex);
            m_received.securityNr = chars(securityNr, 10);
        }
        details = new FinancialInfoService::EmissionDetails;
        details->text1 = "Anleihe";
        details->value1 = -7;
        // 0.1 has no exact binary form, yet the test compares for equality. That holds because the
        // eight octets of the double are carried over unchanged and not converted through text.
        details->amount.amount.value = 0.1;
        // 70000 is above 65535, so it survives only as a 32-bit number.
        details->value2 = 70000;
        details->date3.year = 2030;
    }

    // The mode selects the branch of the inner union: E5_1 answers with a text, any other value
    // with a period. The test calls once with 1 and once with 0 to cover both.
    void submitOrder(Global::Enum5 mode, StockExchangeService::SubmitResult_out result) override {
        result = new StockExchangeService::SubmitResult;
        StockExchangeService::OrderValidity validity;
        if (mode == Global::E5_1) {
            validity.text("until revoked");
        } else {
            StockExchangeService::TextPeriod period;
            period.text = "period";
            period.from.year = 2001;
            period.to.year = 2002;
            validity.period(period);
            // Several labels share the period branch, and setting the branch picks one of them. _d
            // may only move to another label of the branch that is already active, so it has to
            // come after period(). The client must then see 7 and still find the period.
            validity._d(Global::E12_7);
        }
        result->validity(validity);
    }

    // The content is taken by buffer and length, not as a C string, because the test sends a NUL
    // in the middle of it. The result has a fixed size and is filled in place.
    void uploadFile(const Global::Char13 fileName, Global::Enum5 notification,
                    const FileTransferService::FileText& content,
                    FileTransferService::UploadResult& result) override {
        {
            std::lock_guard<std::mutex> lock(m_received.mutex);
            m_received.uploadName = chars(fileName, 13);
            m_received.uploadContent = chars(content.get_buffer(), content.length());
            m_received.uploadNotification = notification;
        }
        // "F000000000042" has exactly 13 characters, so the field carries no terminator and the
        // client must not read it as a C string.
        setChars(result.fileNr, "F000000000042", 13);
        result.numberOK = 3;
        result.numberChanged = 2;
        result.numberBad = 1;
    }

    // The answer takes the market report branch whatever valuation type is asked for. The type is
    // recorded so that the test can check how the enumeration argument arrived, and the custody
    // account is ignored.
    void getValuation(const Global::CustodyAccountNr&,
                      CustodyAccountService::ValuationType valuationType,
                      const Global::Char4 currencyCode,
                      CustodyAccountService::ValuationReport_out report) override {
        {
            std::lock_guard<std::mutex> lock(m_received.mutex);
            m_received.valuationCurrency = chars(currencyCode, 4);
            m_received.valuationType = valuationType;
        }
        report = new CustodyAccountService::ValuationReport;
        report->valuationDate.year = 2001;
        report->advisor = "Berater";
        CustodyAccountService::ValuationReportType1 market;
        market.marketValuation.valueTotal.amount.value = 1e6;
        market.marketValuation.nrOfPositionsWithoutEval = 4;
        market.table.length(1);
        market.table[0].description = "Aktien Schweiz";
        market.table[0].share.value = 62.5;
        report->data.marketReport(market);
    }

    // The kind is an unsigned short, and the test sends 65535, its largest value. Had it been
    // treated as signed on the way, it would have turned into -1.
    void getIncomeAndCapitalMaturitiesReport(
        const Global::CustomerID&, CORBA::UShort reportKind,
        AssetReportService::IncomeAndCapitalMaturitiesReport_out report) override {
        {
            std::lock_guard<std::mutex> lock(m_received.mutex);
            m_received.reportKind = reportKind;
        }
        report = new AssetReportService::IncomeAndCapitalMaturitiesReport;
        setChars(report->currencyCode, "CHF", 4);
        report->table2.currencyTitles.length(2);
        // string_dup returns a char*, which the sequence element takes over and later frees. Title
        // 0 keeps its default, so the client has to step over it to find "2002" at index 1.
        report->table2.currencyTitles[1] = CORBA::string_dup("2002");
        report->table2.total.amounts.length(3);
        report->table2.total.amounts[2].value = 42.25;
    }

private:
    // Not owned. The test declares its Received before this servant, so it outlives the servant.
    Received& m_received;
};

// Stands in as the entry point: javaLogin returns the stringified reference of the service
// servant, which the client then uses for the remaining calls. The service must be activated
// first, because its reference is a constructor argument here.
class EntryServant : public SrgFactory_SrgEntry_1_0_i {
public:
    explicit EntryServant(std::string service) : m_service(std::move(service)) {}

    CORBA::Boolean _dispatch(omniCallHandle& handle) override {
        cutTag(handle);
        return POA_SrgFactory::SrgEntry_1_0::_dispatch(handle);
    }

    char* javaLogin(SessionService::ClientInfo_out info,
                    QELWEB::NameValueList_out values) override {
        info = new SessionService::ClientInfo;
        info->formOfAddress = "Frau";
        info->name = "Anna Muster";
        info->address = "Bern";
        info->language.code = SessionService::French;
        info->language.name = "Francais";
        info->clientType = SessionService::BankClient;
        info->loginTime.date.year = 2001;
        info->loginTime.time.hour = 23;
        info->nrOfContracts = 7;
        info->infoFlag = true;
        info->infoText = "deprecated";
        values = new QELWEB::NameValueList;
        values->length(1);
        (*values)[0].name = "SESSION";
        (*values)[0].value = "42";
        // The skeleton frees the returned string with CORBA::string_free after sending it. It
        // therefore needs a copy from string_dup and not a pointer into m_service.
        return CORBA::string_dup(m_service.c_str());
    }

private:
    std::string m_service;
};

// Our reference to an object of the omniORB server, made from its IIOP profile.
CORBA_Object_1_0* ourReference(orbsupport::OrbSession& session, const std::string& text) {
    CiIOR* ior = CiIOR::fix(new CiIOR(text.c_str()));
    ior->decode_body(nullptr);
    CiProperties* properties = ior->decode_obj_props();
    CiObject* object = session.impl()->_create_obj_from_ior(session.current, ior, properties);
    properties->remove_ref();
    CiIOR::release(ior);
    CORBA_Object_1_0* reference = CORBA_BridgeFactory_1_0::instance()->wrap_object(object);
    // The local hold on the object is given up after wrap_object, since the object must still
    // exist while it is being wrapped. The caller owns the returned reference and gives it back
    // with CORBA_release.
    object->remove_ref();
    return reference;
}

// Copies the characters without padding or terminator, unlike setChars. The rest of the field
// keeps what the structure's constructor put there: the test expects "12345678" in a field of 9 to
// arrive followed by a NUL. The text must fit the field.
void fill(char* field, const char* text) {
    std::memcpy(field, text, std::strlen(text));
}

} // namespace

// Drives one client session through the whole path. The two servants are activated, the entry
// hands out the service reference, and stub calls then go over the loopback connection. Replies
// are checked right after each call, while the arguments the servants recorded are checked
// together at the end. References and activations are undone last.
TEST(OmniInterop, AnOmniOrbServerAnswersOurStubsForEveryInterface) {
    OmniServer& omni = omniServer();
    Received received;
    ServiceServant service(received);
    // The service goes first, because the entry servant needs its reference text.
    std::string serviceIor = omni.activate(&service);
    EntryServant entry(serviceIor);
    std::string entryIor = omni.activate(&entry);

    orbsupport::OrbSession session;
    CORBA_Object_1_0* entryRef = ourReference(session, entryIor);
    // Narrowing gives null if the object is not of this interface, so it is checked before use. It
    // yields a reference of its own: both entryRef and gateway are released at the end.
    SrgFactory_SrgEntry_1_0* gateway = SrgFactory_SrgEntry_1_0::_narrow(entryRef);
    ASSERT_NE(gateway, nullptr);

    // The gateway entry.
    SessionService_ClientInfo* info = nullptr;
    QELWEB_NameValueList* values = nullptr;
    CORBA_String_mgr_1_0 text(gateway->javaLogin(info, values));
    ASSERT_TRUE(info && values);
    EXPECT_EQ(std::string(text.in()), serviceIor);
    EXPECT_STREQ(info->name.in(), "Anna Muster");
    EXPECT_EQ(info->language.code, SessionService_French);
    EXPECT_EQ(info->clientType, SessionService_BankClient);
    EXPECT_EQ(info->loginTime.time.hour, 23);
    EXPECT_EQ(info->nrOfContracts, 7);
    // Booleans are numbers in our classes, so true from omniORB has to arrive as exactly 1.
    EXPECT_EQ(info->infoFlag, 1);
    EXPECT_STREQ(info->infoText.in(), "deprecated");
    EXPECT_STREQ((*values)[0].value.in(), "42");
    // Results returned through pointer parameters belong to the caller, who deletes them once they
    // are checked.
    delete info;
    delete values;

    // Uses the text that came back from javaLogin and not the local serviceIor, so the service is
    // reached the way a real client would find it.
    CORBA_Object_1_0* serviceRef = ourReference(session, text.in());
    SaragonService_SaragonService_0_0* srg = SaragonService_SaragonService_0_0::_narrow(serviceRef);
    ASSERT_NE(srg, nullptr);

    // SessionService: a structure with nested structures, enums and booleans.
    SessionService_CustomerList* customers = nullptr;
    srg->getCustomerList(customers);
    ASSERT_NE(customers, nullptr);
    ASSERT_EQ(customers->length(), 1u);
    const SessionService_Customer& customer = (*customers)[0];
    EXPECT_STREQ(customer.contractNr.customerId.formatted.in(), "762.4711");
    EXPECT_EQ(customer.contractNr.contractType, 3u);
    EXPECT_EQ(std::string(customer.contractNr.consecutiveNr, 4), "0001");
    EXPECT_EQ(customer.selected, 1);
    EXPECT_EQ(customer.clientType, SessionService_Trustee);
    EXPECT_EQ(customer.nrOfCustodyAccounts, 2);
    EXPECT_EQ(customer.authorisation.signatureRight, 2u);
    EXPECT_EQ(customer.authorisation.accessRight, 4u);
    delete customers;

    // AccountService: doubles after strings, aligned to 8 from the reply's start.
    AccountService_AccountList_1_1* accounts = nullptr;
    srg->getAccountList_1_1(accounts);
    ASSERT_NE(accounts, nullptr);
    ASSERT_EQ(accounts->length(), 2u);
    EXPECT_EQ((*accounts)[0].prevDayBalance.amount.value, 1250.5);
    EXPECT_EQ((*accounts)[1].prevDayBalance.amount.value, -3.25);
    EXPECT_STREQ((*accounts)[1].accountHolder.in(), "Beat");
    // The length 9 is given because the expected text contains its padding NUL. Built from the
    // literal alone, the string would stop at 8 characters and differ from the field.
    EXPECT_EQ(std::string((*accounts)[1].accountNr.masterAccNr, 9), std::string("87654321\0", 9));
    EXPECT_EQ((*accounts)[1].accountType, 158);
    EXPECT_EQ((*accounts)[1].authorisationFlags, 0x40042);
    EXPECT_EQ(std::string((*accounts)[1].currency.code, 4), std::string("EUR\0", 4));
    delete accounts;

    // Quotes2Module: two structures in, a sequence and a fixed structure out.
    Quotes2Module_SecuritySearchCriteria criteria;
    criteria.instrumentType = 1;
    // CDR has no form for a null string, so texts that do not matter here are set to empty ones.
    // An empty string travels as the length 1 followed by its NUL.
    criteria.text1 = CORBA_string_dup("");
    criteria.text2 = CORBA_string_dup("");
    criteria.text3 = CORBA_string_dup("");
    criteria.text4 = CORBA_string_dup("NESN");
    Quotes2Module_ResultSetCriteria window;
    window.maxCount = 100;
    window.fromIndex = 200;
    window.pattern = CORBA_string_dup("NES*");
    Quotes2Module_SecurityInfoList* securities = nullptr;
    Quotes2Module_ResultSetInfo resultInfo;
    srg->getQuotesSecurityInfo(criteria, window, securities, resultInfo);
    ASSERT_NE(securities, nullptr);
    EXPECT_STREQ((*securities)[0].names.name1.in(), "Nestle");
    EXPECT_STREQ((*securities)[0].attributes[1].text.in(), "CHF");
    EXPECT_EQ(resultInfo.value1, 250);
    EXPECT_EQ(resultInfo.value2, 78);
    delete securities;

    // PaymentService: an inout payment with both unions and an error list.
    PaymentHeader_Payment payment;
    payment.paymentKey.paymentId.id = CORBA_string_dup("P-1");
    payment.paymentKey.customerId.formatted = CORBA_string_dup("");
    payment.paymentKey.clientId = CORBA_string_dup("client");
    PaymentHeader_EsrData esr;
    esr.referenceNr = CORBA_string_dup("123");
    esr.postAccountNr = CORBA_string_dup("01-1-1");
    payment.data.esr(esr);
    PaymentHeader_SingleData single;
    single.status = 1;
    // The payment leaves with a single order and comes back with a standing one. The stub has to
    // replace the branch in the caller's own structure, not just update members of the old branch.
    payment.category.single(single);
    fill(payment.debitAccount.masterAccNr, "12345678");
    payment.debitAccount.formatted = CORBA_string_dup("");
    // An array of strings has a fixed size and no count on the wire, so all its elements are sent
    // and each needs a string, even an empty one.
    for (auto& line : payment.textLines1)
        line = CORBA_string_dup("");
    payment.transferredAmount.amount.value = 12.5;
    payment.transferredAmount.amount.formatted = CORBA_string_dup("");
    payment.transferredAmount.formatted = CORBA_string_dup("");
    payment.bookingText = CORBA_string_dup("booking");
    for (auto& line : payment.textLines2)
        line = CORBA_string_dup("");
    PaymentService_PaymentErrList* errors = nullptr;
    srg->validateNewPayment(payment, errors);
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ((*errors)[0].errorField, 18u);
    EXPECT_EQ((*errors)[0].errorType, 9u);
    EXPECT_STREQ((*errors)[0].errorMessage.in(), "reference wrong");
    EXPECT_STREQ(payment.data.esr().referenceNr.in(), "999");
    // 1 is the label of the standing branch. It is checked before standing() is read, because a
    // union's members are meaningful just for the active label.
    EXPECT_EQ(payment.category.discriminator, 1u);
    EXPECT_EQ(payment.category.standing().periodicity, 5u);
    EXPECT_EQ(payment.category.standing().executionDay, 28);
    delete errors;

    // FinancialInfoService: a char[10] in.
    FinancialInfoService_EmissionDetails* details = nullptr;
    // The literal holds exactly 10 characters before its NUL. Ten octets are sent, and the
    // terminator is not one of them.
    srg->getEmissionDetails("CH00012345", details);
    ASSERT_NE(details, nullptr);
    EXPECT_STREQ(details->text1.in(), "Anleihe");
    EXPECT_EQ(details->value1, -7);
    EXPECT_EQ(details->amount.amount.value, 0.1);
    EXPECT_EQ(details->value2, 70000);
    EXPECT_EQ(details->date3.year, 2030);
    delete details;

    // StockExchangeService: a union inside a union, with a string branch and a shared label.
    StockExchangeService_SubmitResult* submitted = nullptr;
    srg->submitOrder(1, submitted);
    ASSERT_NE(submitted, nullptr);
    EXPECT_STREQ(submitted->validity().text(), "until revoked");
    delete submitted;
    srg->submitOrder(0, submitted);
    ASSERT_NE(submitted, nullptr);
    // The servant moved the label to 7 after setting the period. Our reader must both map this
    // label to the period branch and keep the number it read, not put back another label of that
    // branch.
    EXPECT_EQ(submitted->validity().discriminator, 7u);
    EXPECT_EQ(submitted->validity().period().to.year, 2002);
    delete submitted;

    // FileTransferService: a file name, an enum and the file's characters.
    FileTransferService_FileText content;
    content.length(6);
    // Six octets with a line end and a NUL among them. The length set above decides how much is
    // sent, so the 'z' after the NUL has to arrive as well.
    std::memcpy(content.get_buffer(), "01\r\n\0z", 6);
    FileTransferService_UploadResult upload;
    // The parameter is 13 characters wide and the name has 11. The written \0 and the literal's
    // own terminator make up the other two, so the stub does not read past the literal.
    srg->uploadFile("PAY0001.DTA\0", 4, content, upload);
    EXPECT_EQ(std::string(upload.fileNr, 13), "F000000000042");
    EXPECT_EQ(upload.numberOK, 3);
    EXPECT_EQ(upload.numberBad, 1);

    // CustodyAccountService: the valuation report union.
    Global_CustodyAccountNr custody;
    custody.formatted = CORBA_string_dup("");
    CustodyAccountService_ValuationReport* report = nullptr;
    // "USD" with its terminator fills the four characters of the currency parameter exactly.
    srg->getValuation(custody, CustodyAccountService_ValuationGeneric3, "USD", report);
    ASSERT_NE(report, nullptr);
    EXPECT_STREQ(report->advisor.in(), "Berater");
    EXPECT_EQ(report->data.marketReport().marketValuation.valueTotal.amount.value, 1e6);
    EXPECT_EQ(report->data.marketReport().marketValuation.nrOfPositionsWithoutEval, 4);
    EXPECT_STREQ(report->data.marketReport().table[0].description.in(), "Aktien Schweiz");
    EXPECT_EQ(report->data.marketReport().table[0].share.value, 62.5);
    delete report;

    // AssetReportService: string sequences and amount sequences.
    Global_CustomerID customerId;
    customerId.formatted = CORBA_string_dup("");
    AssetReportService_IncomeAndCapitalMaturitiesReport* income = nullptr;
    srg->getIncomeAndCapitalMaturitiesReport(customerId, 65535, income);
    ASSERT_NE(income, nullptr);
    EXPECT_STREQ(income->table2.currencyTitles[1], "2002");
    EXPECT_EQ(income->table2.total.amounts[2].value, 42.25);
    delete income;

    // A user exception thrown by omniORB's servant reaches our caller with its members.
    AccountService_AccountList* plain = nullptr;
    try {
        // The next line is reached only if the call returns normally, which counts as a failure.
        // An exception of another type would pass the catch below and fail the test too, so the
        // reply has to be turned into exactly this class.
        srg->getAccountList(plain);
        ADD_FAILURE() << "no exception";
    } catch (const AccountService_AccountServiceException& e) {
        EXPECT_EQ(e.errorCode, 12);
        EXPECT_STREQ(e.errorText.in(), "cust text");
        EXPECT_STREQ(e.errorDetail.in(), "internal text");
    }
    EXPECT_EQ(plain, nullptr);

    // An operation the servant leaves alone: omniORB's NO_IMPLEMENT.
    EXPECT_THROW(srg->logout(), CORBA_NO_IMPLEMENT);

    // What the server received from our stubs.
    std::lock_guard<std::mutex> lock(received.mutex);
    // The calls above have returned, and a servant records its arguments before it replies, so the
    // values are complete by now.
    EXPECT_EQ(received.quotesPattern, "NES*/NESN");
    EXPECT_EQ(received.quotesFrom, 200);
    EXPECT_EQ(received.paymentReference, "123");
    EXPECT_EQ(received.paymentDebitMaster, std::string("12345678\0", 9));
    EXPECT_EQ(received.paymentAmount, 12.5);
    EXPECT_EQ(received.securityNr, "CH00012345");
    // The expected name lists both padding NULs, 11 + 2 = 13 characters.
    EXPECT_EQ(received.uploadName, std::string("PAY0001.DTA\0\0", 13));
    EXPECT_EQ(received.uploadContent, std::string("01\r\n\0z", 6));
    EXPECT_EQ(received.uploadNotification, 4u);
    EXPECT_EQ(received.valuationType, 3u);
    EXPECT_EQ(received.valuationCurrency, std::string("USD\0", 4));
    EXPECT_EQ(received.reportKind, 65535);

    SaragonService_SaragonService_0_0::_release(srg);
    CORBA_release(serviceRef);
    SrgFactory_SrgEntry_1_0::_release(gateway);
    CORBA_release(entryRef);
    // The servants live on this function's stack, so they must leave the POA before it ends.
    // servant_to_id finds the id given at activation, which works as long as the servant is still
    // active.
    PortableServer::ObjectId_var serviceId = omni.poa->servant_to_id(&service);
    omni.poa->deactivate_object(serviceId);
    PortableServer::ObjectId_var entryId = omni.poa->servant_to_id(&entry);
    omni.poa->deactivate_object(entryId);
}

// ---- the encodings of single values -----------------------------------------------------

namespace {

// Marshals one value by itself, with no GIOP header before it, so alignment counts from the
// value's first octet. The numbers are in the host's byte order, the stream's default. The octets
// are copied out because the stream's buffer goes away with the stream.
template <class OmniT> Bytes omniBytes(const OmniT& value) {
    cdrMemoryStream stream;
    value >>= stream;
    const auto* data = static_cast<const unsigned char*>(stream.bufPtr());
    return Bytes(data, data + stream.bufSize());
}

// Decodes a value with our _get and checks that nothing remains. A reader that skips a trailing
// field would otherwise go unnoticed if the test did not look at that field. The check is an
// EXPECT because ASSERT macros return without a value and so do not compile in this function.
template <class OurT> OurT ourRead(const Bytes& bytes) {
    auto msg = orbtest::message(bytes);
    CiCDR cdr(msg.get());
    OurT value;
    value._get(cdr);
    EXPECT_EQ(msg->remaining(), 0u) << "octets left over";
    return value;
}

// The counterpart of omniBytes: our _put writes into an empty message, and the content comes back
// as plain octets for omniRead.
template <class OurT> Bytes ourBytes(const OurT& value) {
    auto msg = orbtest::message();
    CiCDR cdr(msg.get());
    value._put(cdr);
    return orbtest::content(*msg);
}

// The stream wants a non-const buffer and reads from it directly. The copy is therefore declared
// before the stream and outlives it.
template <class OmniT> void omniRead(const Bytes& bytes, OmniT& value) {
    Bytes copy = bytes;
    cdrMemoryStream stream(copy.data(), copy.size());
    value <<= stream;
    // Asks whether one more octet could be read. False means the value used up the input
    // completely, the same check as remaining() == 0 in ourRead.
    EXPECT_EQ(stream.checkInputOverrun(1, 1), false) << "octets left over";
}

} // namespace

TEST(OmniCdr, WhatOmniOrbMarshalsOurGetReads) {
    omniServer(); // omniORB's streams need its ORB for their character sets
    // A payment with an account transfer (doubles, a time, currency rates) and a standing
    // order.
    PaymentHeader::Payment payment;
    payment.paymentKey.paymentId.id = "P-7";
    payment.paymentKey.clientId = "c";
    payment.paymentStatus = Global::E3_2;
    PaymentHeader::AccountTransferData transfer;
    transfer.executionTime.hour = 9;
    setChars(transfer.beneficiaryAccountNr.masterAccNr, "55555555", 9);
    transfer.payeeAmount.amount.value = 99.95;
    transfer.debit = true;
    transfer.conversion = Global::E11_10;
    transfer.currencyRate2.rate.value = 1.5;
    setChars(transfer.currencyRate2.toCurrency, "USD", 4);
    transfer.messageLines[3] = "line 4";
    // The union takes a copy, so changes to transfer after this line would not be sent.
    payment.data.accountTransfer(transfer);
    // omniORB leaves numbers and enumerations of its structures unset: every one is given.
    PaymentHeader::StandingData standing;
    standing.status = Global::E4_0;
    standing.periodicity = Global::E6_4;
    standing.executionDay = 31;
    payment.category.standing(standing);
    payment.notification = Global::E5_4;
    payment.textLines2[0] = "first";
    payment.signInfo.signStatus = Global::E4_3;
    payment.signInfo.approvalMissing = true;
    // The whole payment is read in one pass, so a field read with the wrong size or alignment also
    // shifts those behind it. That is why the checks are spread over the structure and not kept to
    // the unions.
    PaymentHeader_Payment ours = ourRead<PaymentHeader_Payment>(omniBytes(payment));
    EXPECT_STREQ(ours.paymentKey.paymentId.id.in(), "P-7");
    EXPECT_EQ(ours.paymentStatus, 2u);
    EXPECT_EQ(ours.data.accountTransfer().executionTime.hour, 9);
    EXPECT_EQ(std::string(ours.data.accountTransfer().beneficiaryAccountNr.masterAccNr, 8),
              "55555555");
    EXPECT_EQ(ours.data.accountTransfer().payeeAmount.amount.value, 99.95);
    EXPECT_EQ(ours.data.accountTransfer().debit, 1);
    EXPECT_EQ(ours.data.accountTransfer().conversion, 10u);
    EXPECT_EQ(ours.data.accountTransfer().currencyRate2.rate.value, 1.5);
    EXPECT_STREQ(ours.data.accountTransfer().messageLines[3].in(), "line 4");
    EXPECT_EQ(ours.category.standing().periodicity, 4u);
    EXPECT_EQ(ours.category.standing().executionDay, 31);
    EXPECT_EQ(ours.notification, 4u);
    EXPECT_STREQ(ours.textLines2[0].in(), "first");
    EXPECT_EQ(ours.signInfo.signStatus, 3u);
    EXPECT_EQ(ours.signInfo.approvalMissing, 1);

    // A statement item whose details follow its 19 transaction characters.
    AccountService::StatementItem item;
    // The count of the sequence behind these characters is aligned to 4. Starting from offset 0,
    // 19 characters need one octet of padding to reach 20, and a reader that skips this step gets
    // a wrong count.
    setChars(item.transactionNr, "0123456789012345678", 19);
    item.details.length(2);
    item.details[1].text = "detail";
    item.details[1].amount.amount.value = -1.25;
    item.details[0].bookingLineType = Global::E3_0;
    item.details[1].bookingLineType = Global::E3_2;
    AccountService_StatementItem ourItem = ourRead<AccountService_StatementItem>(omniBytes(item));
    EXPECT_EQ(std::string(ourItem.transactionNr, 19), "0123456789012345678");
    EXPECT_STREQ(ourItem.details[1].text.in(), "detail");
    EXPECT_EQ(ourItem.details[1].amount.amount.value, -1.25);
    EXPECT_EQ(ourItem.details[1].bookingLineType, 2u);

    // The customer selection and a client information of the newest version.
    SessionService::CustomerSelection selection;
    selection.allCustomers(true);
    EXPECT_EQ(ourRead<SessionService_CustomerSelection>(omniBytes(selection)).allCustomers(), 1);
    SessionService::ClientInfo_1_2 info;
    info.language.code = SessionService::Italian;
    info.clientType = SessionService::NormalClient;
    info.furtherCount = 5;
    info.lockStatus = Global::E3_2;
    // 123456 does not fit into 16 bits, so this checks the full width of the counter.
    info.totalCalls = 123456;
    info.indexOfTAN = 17;
    info.extFlag = true;
    info.extPair.second = -2;
    SessionService_ClientInfo_1_2 ourInfo = ourRead<SessionService_ClientInfo_1_2>(omniBytes(info));
    EXPECT_EQ(ourInfo.furtherCount, 5);
    EXPECT_EQ(ourInfo.lockStatus, 2u);
    EXPECT_EQ(ourInfo.totalCalls, 123456);
    EXPECT_EQ(ourInfo.indexOfTAN, 17);
    EXPECT_EQ(ourInfo.extFlag, 1);
    EXPECT_EQ(ourInfo.extPair.second, -2);

    // Country codes: a sequence of fixed arrays; file octets with a NUL inside.
    StockExchangeService::CountryCodeList codes;
    codes.length(2);
    // Fixed character arrays follow one another without lengths or padding. After the count in
    // octets 0 to 3, element 0 takes 4 to 10 and element 1 takes 11 to 17. Reading "DE00002" back
    // shows that the step of 7 is right.
    setChars(codes[1], "DE00002", 7);
    EXPECT_EQ(std::string(ourRead<StockExchangeService_CountryCodeList>(omniBytes(codes))[1], 7),
              "DE00002");
    FileTransferService::FileData data;
    data.length(3);
    data[0] = 1;
    data[1] = 0;
    // Next to the zero, which must not end the data, 0xFF shows that octets stay unsigned: read as
    // a signed character it would be -1 and not 255.
    data[2] = 0xFF;
    FileTransferService_FileData ourData = ourRead<FileTransferService_FileData>(omniBytes(data));
    ASSERT_EQ(ourData.length(), 3u);
    EXPECT_EQ(ourData[2], 0xFF);
}

// The opposite direction: our structures are filled, written by _put and read by omniORB's own
// unmarshalling. Our enumerations are set as plain numbers here and must come out as the matching
// named values, for example fees 3 as E4_3.
TEST(OmniCdr, WhatOurPutMarshalsOmniOrbReads) {
    omniServer();
    PaymentHeader_Payment payment;
    payment.paymentKey.paymentId.id = CORBA_string_dup("P-8");
    payment.paymentKey.customerId.formatted = CORBA_string_dup("");
    payment.paymentKey.clientId = CORBA_string_dup("");
    PaymentHeader_ForeignData foreign;
    foreign.accountNr = CORBA_string_dup("DE89370400440532013000");
    for (auto& line : foreign.addressLines)
        line = CORBA_string_dup("");
    fill(foreign.swiftCode, "COBADEFFXXX");
    foreign.fees = 3;
    for (auto& line : foreign.instructionLines1)
        line = CORBA_string_dup("");
    foreign.instructionLines2[0] = CORBA_string_dup("i1");
    foreign.instructionLines2[1] = CORBA_string_dup("i2");
    foreign.instructionOption = 4;
    payment.data.foreign(foreign);
    // Label 2 has no member, so the discriminator is all that is sent for this union. omniORB must
    // read E3_2 and go straight on with the next field.
    payment.category._set_empty(2);
    payment.debitAccount.formatted = CORBA_string_dup("");
    for (auto& line : payment.textLines1)
        line = CORBA_string_dup("t");
    payment.transferredAmount.amount.value = 1234.5;
    payment.transferredAmount.amount.formatted = CORBA_string_dup("");
    payment.transferredAmount.formatted = CORBA_string_dup("");
    payment.executionDate = {31, 12, 2001};
    payment.bookingText = CORBA_string_dup("b");
    for (auto& line : payment.textLines2)
        line = CORBA_string_dup("");
    payment.signInfo.approvalMissing = 1;
    PaymentHeader::Payment omni;
    omniRead(ourBytes(payment), omni);
    EXPECT_STREQ(omni.paymentKey.paymentId.id.in(), "P-8");
    // This is an ASSERT because foreign() may be used only while its label is active. With a wrong
    // discriminator the test stops here instead of reading another branch.
    ASSERT_EQ(omni.data._d(), Global::E6_3);
    EXPECT_STREQ(omni.data.foreign().accountNr.in(), "DE89370400440532013000");
    EXPECT_EQ(chars(omni.data.foreign().swiftCode, 11), "COBADEFFXXX");
    EXPECT_EQ(omni.data.foreign().fees, Global::E4_3);
    EXPECT_STREQ(omni.data.foreign().instructionLines2[1].in(), "i2");
    EXPECT_EQ(omni.data.foreign().instructionOption, Global::E5_4);
    EXPECT_EQ(omni.category._d(), Global::E3_2);
    EXPECT_STREQ(omni.textLines1[3].in(), "t");
    EXPECT_EQ(omni.transferredAmount.amount.value, 1234.5);
    EXPECT_EQ(omni.executionDate.year, 2001);
    EXPECT_TRUE(omni.signInfo.approvalMissing);

    // The selection union with contracts, and the mail message's long text.
    SessionService_TBContractNrList contracts;
    contracts.length(2);
    for (std::uint32_t i = 0; i < 2; ++i)
        contracts[i].customerId.formatted = CORBA_string_dup("");
    // Set on the second contract, so omniORB reaches it only after reading the first one, empty
    // text included, to its right end.
    contracts[1].contractType = 4;
    fill(contracts[1].consecutiveNr, "0009");
    SessionService_CustomerSelection selection;
    selection.contracts(contracts);
    SessionService::CustomerSelection omniSelection;
    omniRead(ourBytes(selection), omniSelection);
    ASSERT_EQ(omniSelection._d(), Global::E3_0);
    ASSERT_EQ(omniSelection.contracts().length(), 2u);
    EXPECT_EQ(omniSelection.contracts()[1].contractType, Global::E5_4);
    EXPECT_EQ(chars(omniSelection.contracts()[1].consecutiveNr, 4), "0009");

    SessionService_MailMessage mail;
    // With its NUL the text takes 5001 octets, and the length before it must say 5001. Comparing
    // the full string shows that nothing is cut or repeated on the way.
    std::string longText(5000, 'm');
    mail.subject = CORBA_string_dup("s");
    mail.receiver = CORBA_string_dup("r");
    mail.message = CORBA_string_dup(longText.c_str());
    mail.mailAddress = CORBA_string_dup("a@b.ch");
    mail.phone = CORBA_string_dup("");
    SessionService::MailMessage omniMail;
    omniRead(ourBytes(mail), omniMail);
    EXPECT_EQ(std::string(omniMail.message.in()), longText);
    EXPECT_STREQ(omniMail.mailAddress.in(), "a@b.ch");

    // Order entry: doubles after a char array and an enum of 34 values.
    StockExchangeService_OrderEntry entry;
    // 33 is the highest of the 34 values, which count from 0.
    entry.orderType = 33;
    entry.accountNr.formatted = CORBA_string_dup("");
    entry.amount1.formatted = CORBA_string_dup("");
    // The amounts are copied after the text of the first one is set, so both copies have a valid
    // empty string too. The value of the third is changed after its copy, as the assignment would
    // otherwise overwrite it.
    entry.amount2 = entry.amount1;
    entry.amount3 = entry.amount1;
    entry.amount3.value = -0.5;
    entry.count = -3;
    entry.text = CORBA_string_dup("limit");
    entry.date3.day = 9;
    StockExchangeService::OrderEntry omniEntry;
    omniRead(ourBytes(entry), omniEntry);
    EXPECT_EQ(omniEntry.orderType, Global::E34_33);
    EXPECT_EQ(omniEntry.amount3.value, -0.5);
    EXPECT_EQ(omniEntry.count, -3);
    EXPECT_STREQ(omniEntry.text.in(), "limit");
    EXPECT_EQ(omniEntry.date3.day, 9);

    // Our exception body is what omniORB reads as the members of the same exception (its
    // own padding octets are left as they happen to be, so octets are not compared).
    Global_TechnicalException technical;
    // The members alone are exchanged here. In a GIOP reply the exception's repository id comes
    // before them, but it is not part of what _put writes or of what omniORB reads at this point.
    technical.errorCode = -5;
    technical.errorText = CORBA_string_dup("text");
    technical.errorDetail = CORBA_string_dup("detail");
    Global::TechnicalException omniTechnical;
    omniRead(ourBytes(technical), omniTechnical);
    EXPECT_EQ(omniTechnical.errorCode, -5);
    EXPECT_STREQ(omniTechnical.errorText.in(), "text");
    EXPECT_STREQ(omniTechnical.errorDetail.in(), "detail");
}
