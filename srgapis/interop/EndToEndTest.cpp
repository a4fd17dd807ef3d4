// The library end to end against an ORB it did not write: ServerApi logs in through the
// HTTP tunnel over TLS; a bridge does the gateway's part and forwards the GIOP requests to
// omniNames and to the omniORB test bank.

#include "AccountHandler.h"
#include "AccountValues.h"
#include "AssetReportHandler.h"
#include "CORBA_Exception.h"
#include "CiContext.h"
#include "CiCurrent.h"
#include "CustodyAccountHandler.h"
#include "FileInfo.h"
#include "FileListHandler.h"
#include "InteropServers.h"
#include "LocalFiles.h"
#include "PaymentOrderHandler.h"
#include "PeerSupport.h"
#include "QuotesHandler.h"
#include "ServerApi.h"
#include "SessionHandler.h"
#include "SrgException.h"
#include "SrgTestSupport.h"
#include "TestPki.h"
#include "TunnelBridge.h"
#include "saragon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The bridge is built with this user and password and checks logins against them. The one-time
// password goes to doLogin and srgcli, but the bridge is not told it.
const char USER[] = "anna";
const char PASSWORD[] = "T0p&secret";
const char OTP[] = "583920";

// A postal credit file as it comes from the bank: two credits and the total record, lines
// ended by CR LF, the whole ended by a Ctrl-Z.
const char ESR_FILE[] =
    "00201000372600000000000000000000000000123450000001000012412132412132412130000000000000"
    "00000000\r\n"
    "00201000372600000000000000000000000000123460000002500002412132412132412130000000000000"
    "00000000\r\n"
    "99901000372699999999999999999999999999000000000003500000000000000022412130000000000000"
    "00000000\r\n\x1a";

// Sets one value in the context of the current CiCurrent. The reference obtained from instance()
// is given back with remove_ref, so current must not be used after that call.
void setContextValue(const char* section, const char* name, const char* value) {
    CiCurrent* current = CiCurrent::instance();
    current->context()->qel_set_value(current, section, name, value);
    current->remove_ref();
}

// Takes over a result that a stub handed out through a pointer parameter. It is then deleted when
// the test returns, also when an ASSERT leaves the test early; a null pointer is fine.
template <class T> std::unique_ptr<T> owned(T* p) {
    return std::unique_ptr<T>(p);
}

// Fills a fixed character field, padding with zeros and cutting what does not fit. A text of N or
// more characters leaves no terminator: "762" fills a field of three completely, while in a longer
// field the rest stays zero.
template <std::size_t N> void fill(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(N, std::strlen(text)));
}

// An account number at clearing number 762; only the master number varies between the calls.
Global_AccountNr accountNr(const char* master) {
    Global_AccountNr a;
    fill(a.clearingNr, "762");
    fill(a.masterAccNr, master);
    // Assigning a char* to a CORBA string member hands over ownership, so it gets a duplicate and
    // not the literal itself.
    a.formatted = CORBA_string_dup("");
    return a;
}

// An amount in CHF with two decimal places. The statement calls below pass money(0) and money(1e9)
// as their pair of amounts.
Global_Monetary money(double value) {
    Global_Monetary m;
    m.amount.value = value;
    m.amount.decimalPlaces = 2;
    m.amount.formatted = CORBA_string_dup("");
    fill(m.currency.code, "CHF");
    m.currency.decimalPlaces = 2;
    m.formatted = CORBA_string_dup("");
    return m;
}

// A writable array, because the argument vector built in SetUp holds char* and a string literal
// does not convert to that.
char programName[] = "srginterop_tests";

// omniNames, the test bank and the bridge, then a ServerApi pointed at the bridge over TLS.
class EndToEnd : public ::testing::Test {
protected:
    // The working folder while a test runs; it also holds the ESR file the bank serves. TearDown
    // changes out of it before the members are destroyed.
    srgtest::TempDir dir;
    const srgtest::TestPki& pki = srgtest::TestPki::instance();
    std::unique_ptr<srginterop::NamingServer> naming;
    std::unique_ptr<srginterop::BankServer> bank;
    std::unique_ptr<TunnelBridge> bridge;
    std::unique_ptr<ServerApi> api;
    // Stays empty until SetUp gets past the check for omniNames, which is how TearDown knows
    // whether there is a folder to return to.
    std::string oldFolder;

    // Builds the chain from the far end to the near one, as each part needs the address of the one
    // before: the bank gets the port of omniNames, the bridge gets it too, and the ServerApi gets
    // the bridge's URL. A failed ASSERT or the skip ends SetUp, and googletest then leaves out the
    // test body.
    void SetUp() override {
        if (!srgtest::haveProgram("omniNames"))
            GTEST_SKIP() << "omniNames is not installed";
        // The API log goes to the current folder.
        char buffer[4096];
        oldFolder = ::getcwd(buffer, sizeof buffer) ? buffer : ".";
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
        srgtest::writeFile(dir.file("esr.v11"), ESR_FILE);
        naming = std::make_unique<srginterop::NamingServer>();
        ASSERT_TRUE(naming->ready()) << naming->log();
        bank = std::make_unique<srginterop::BankServer>(SRG_TESTBANK_PATH, naming->port(),
                                                        dir.file("esr.v11"));
        // Waiting for readiness matters because the login looks the bank up in omniNames, where
        // the bank must have registered itself by then. The server's log is printed if it did not
        // come up.
        ASSERT_TRUE(bank->ready()) << bank->log();
        // The bridge gets file paths for its certificate and key, and omniNames as the place to
        // forward to.
        bridge = std::make_unique<TunnelBridge>(pki.path("server.pem"), pki.path("server.key"),
                                                "127.0.0.1", naming->port(), USER, PASSWORD);
        int count = 1;
        char* arguments[] = {programName, nullptr};
        api = std::make_unique<ServerApi>(count, arguments, SessionHandler::GATEWAY);
        api->setNewServerAddress(bridge->url("localhost").c_str());
        // SubjectCN repeats the host name used in the bridge's URL, and CACert receives the text
        // of the certificate, not a path. These values are set before a test makes its first call.
        setContextValue("", "SuppressSystemCertDir", "yes");
        setContextValue("", "SubjectCN", "localhost");
        setContextValue("", "CACert", pki.text("ca.pem").c_str());
    }

    // Takes the chain down in the reverse order, the client first, so that no part outlives one it
    // talks to. googletest runs this after a skipped or failed SetUp as well; the pointers may
    // then be null, which reset() accepts.
    void TearDown() override {
        api.reset();
        bridge.reset();
        bank.reset();
        naming.reset();
        if (!oldFolder.empty()) {
            EXPECT_EQ(::chdir(oldFolder.c_str()), 0);
        }
    }

    // The operation names in the order the bridge forwarded them, which lets a test compare the
    // whole traffic with one list. A login the bridge refuses does not appear here.
    std::vector<std::string> forwarded() {
        std::vector<std::string> names;
        for (const TunnelBridge::Forwarded& f : bridge->forwarded())
            names.push_back(f.operation);
        return names;
    }

    // Hands out the service reference behind the session. It is meant for use after a login, and
    // the test that takes it releases it at its end.
    SaragonService_SaragonService_0_0* service() {
        return api->getSessionHandler()->getSrgService();
    }
};

TEST_F(EndToEnd, LoginAccountsBalancesAssetsUploadEsrDownloadLogout) {
    LoginInfo info = api->doLogin(USER, PASSWORD, OTP, DE, LoginInfo::APPLICATION_0);
    EXPECT_EQ(info.getClientInfo().getAddress().getName(), "Anna Muster");
    EXPECT_EQ(info.getClientInfo().getNrOfAccounts(), 2u);
    EXPECT_EQ(info.isDeprecated(), 0);
    // The entry came from omniNames, where the test bank registered it.
    std::vector<TunnelBridge::Forwarded> first = bridge->forwarded();
    // One login costs exactly two forwarded requests: the name lookup and the login itself. The
    // ports tell the servers apart, since only the first request goes to the port of omniNames.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].operation, "resolve_str");
    EXPECT_EQ(first[0].port, naming->port());
    EXPECT_EQ(first[1].operation, "javaLogin");
    EXPECT_NE(first[1].port, naming->port());

    // Accounts, balances and a statement through the account handler.
    AccountHandler* accountHandler = api->getAccountHandler();
    ASSERT_NE(accountHandler, nullptr);
    AccountList accounts;
    accountHandler->getAccountList(accounts);
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts.accountAt(0).getAccountHolder(), "Anna Muster");
    // 1250.5 and -3.25 are exact in binary, so comparing the doubles with EXPECT_EQ is sound.
    EXPECT_EQ(accounts.accountAt(0).getPrevDayBalance().getAmount().getValue(), 1250.5);
    EXPECT_EQ(accounts.accountAt(1).getPrevDayBalance().getAmount().getValue(), -3.25);
    EXPECT_EQ(accounts.accountAt(1).getPrevDayBalance().getCurrency().getCode(), "EUR");

    BalanceOverview balances;
    accountHandler->getBalanceOverview(balances);
    BalanceItemList balanceItems;
    balances.getBalanceItemList(balanceItems);
    ASSERT_EQ(balanceItems.size(), 2u);
    EXPECT_EQ(balanceItems.balanceItemAt(1).getAccountHolder(), "Muster AG");
    EXPECT_EQ(balanceItems.balanceItemAt(1).getCurrentBalance().getAmount().getValue(), 96.75);
    EXPECT_EQ(balanceItems.balanceItemAt(1).getAccountType(), 2);
    TotalsPerCurrencyList totals;
    balances.getTotalsPerCurrencyList(totals);
    EXPECT_EQ(totals.size(), 2u);
    // 1442.41 has no exact binary form, so this demands the very double nearest to it; a value
    // that was rounded differently on its way would fail.
    EXPECT_EQ(balances.getTotalInCHF().getAmount().getValue(), 1442.41);

    const AccountNumber anna = accounts.accountAt(0).getAccountNr();
    AccountStatementList statement;
    // The account number comes from the list fetched before, so the statement also shows that a
    // number received from the bank can be sent back to it.
    accountHandler->getAccountStatement(
        AccountStatementOptions(anna, SaragonCalendar(2026, 12, 1), SaragonCalendar(2026, 12, 14),
                                0, 1e9, AccountStatementOptions::ALL_TRANSACTIONS),
        statement);
    ASSERT_EQ(statement.size(), 2u);
    EXPECT_EQ(statement.accountStatementItemAt(0).getAmount().getAmount().getValue(), -250.0);
    // The balance after the last booking equals the previous-day balance checked above. The srgcli
    // test below prints the steps: -250.00, then 1500.50 more, gives 1250.50.
    EXPECT_EQ(statement.accountStatementItemAt(1).getBalance().getAmount().getValue(), 1250.5);
    EXPECT_EQ(statement.accountStatementItemAt(1).getStandardText(), "Gutschrift");

    // The customer's assets and a report of them through the asset report handler.
    AssetReportHandler* assetHandler = api->getAssetReportHandler();
    ASSERT_NE(assetHandler, nullptr);
    const CustomerID customer("762", "4711", "762.4711");
    AssetList assets;
    assetHandler->getAssetList(customer, assets);
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets.assetListItemAt(1).getAssetNumber(), 2);
    EXPECT_EQ(assets.assetListItemAt(1).getAssetDescription(), "Vorsorge");
    DoubleReport income;
    // This report consists of two tables; the second is the one looked into here.
    assetHandler->getIncomeAndCapitalMaturitiesReport(AssetReportOptions(customer, 1), income);
    AssetTable second;
    income.getSecondTable(second);
    AssetLineList lines;
    second.getAssetLineList(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.assetLineAt(0).getHeader(), "Dividenden");

    // The custody account and its positions through the custody account handler.
    CustodyAccountHandler* custodyHandler = api->getCustodyAccountHandler();
    ASSERT_NE(custodyHandler, nullptr);
    CustodyAccountDetailList custody;
    custodyHandler->getCustodyAccountList(custody);
    ASSERT_EQ(custody.size(), 1u);
    // The detail is kept because its account number is the key for the positions request that
    // follows.
    CustodyAccountDetail depot = custody.custodyAccountDetailAt(0);
    EXPECT_EQ(depot.getMarketValue().getAmount().getValue(), 24150.0);
    PositionsByCustodyAccount positions;
    custodyHandler->getPositions(
        CustodyAccountStatementOptions(depot.getAccountNumber(), "", "", "CHF",
                                       CustodyAccountStatementOptions::SELECTION_0),
        positions);
    EXPECT_EQ(positions.getAdvisor(), "Hans Berater");
    PositionList positionList;
    positions.getPositionList(positionList);
    ASSERT_EQ(positionList.size(), 2u);
    EXPECT_EQ(positionList.positionAt(1).getPositionInfo().getSecurity().getSecurityShortText(),
              "Novartis N");
    EXPECT_EQ(positionList.positionAt(0).getPositionValue().getMarketValue().getAmount().getValue(),
              10150.0);

    // 250 securities come in three pages of at most 100 through the quotes handler.
    QuotesHandler* quotesHandler = api->getQuotesHandler();
    ASSERT_NE(quotesHandler, nullptr);
    // The search object is not const for the handler: the handler moves its start index along
    // while it fetches the pages.
    QuotesSearchOptions search(SecurityInfo::INSTRUMENT_0, QuotesSearchOptions::MODE_0, "", "", "",
                               QuotesSearchOptions::ALL_YEARS, 0);
    SecurityInfoList found;
    quotesHandler->getSecurityInfoList(search, found);
    ASSERT_EQ(found.size(), 250u);
    // SecurityInfoAt returns an object the caller has to delete, unlike the other lists' accessors
    // used so far, which are used as values here.
    std::unique_ptr<SecurityInfo> firstFound(found.SecurityInfoAt(0));
    std::unique_ptr<SecurityInfo> lastFound(found.SecurityInfoAt(249));
    EXPECT_EQ(firstFound->getSecurityName(), "Security 0");
    EXPECT_EQ(lastFound->getSecurityName(), "Security 249");
    // The bank numbers its securities from 1200000, so the entry at index 249 has number 1200249.
    // Together with the first entry this shows that the pages were joined in order.
    EXPECT_EQ(lastFound->getSecurityNumber(), "1200249");
    // The pages start at 0, 100 and 200 and bring 100, 100 and 50 securities; the start of the
    // last one stays in the search. The same three requests appear as getQuotesSecurityInfo in the
    // expected list below.
    EXPECT_EQ(search.getFromIndex(), 200);

    // An order file written by Quillora goes up; the bank counts its eight orders.
    FileListHandler* files = api->getFileListHandler();
    ASSERT_NE(files, nullptr);
    PaymentFile order("writer_order.dta", SINGLE_NOTIFICATION, "");
    order.readFile(SRG_FUZZ_CORPUS "/import_dta/writer_order.dta");
    // The report counts the orders in the file and carries the name the bank gave it, which is the
    // name that deleteFile and initialFile need afterwards.
    UploadReport report = files->uploadDTAFile(order);
    EXPECT_EQ(report.getNumberOK(), 8);
    EXPECT_EQ(report.getNumberBad(), 0);
    DTAFileInfoList uploaded;
    files->getDTAFileList(uploaded, DTAFileInfoList::OPTION_0);
    ASSERT_EQ(uploaded.size(), 1u);
    EXPECT_EQ(uploaded.DTAFileInfoAt(0).getNumberOfOrders(), 8);
    // Taken back: the bank's list is empty again, and the file is unknown to it.
    files->deleteFile(report.getFileName());
    // The same list object is filled a second time, so a size of 0 also shows that the handler
    // drops the earlier entry.
    files->getDTAFileList(uploaded, DTAFileInfoList::OPTION_0);
    EXPECT_EQ(uploaded.size(), 0u);
    try {
        files->initialFile(report.getFileName());
        // ADD_FAILURE records the failure without throwing, so a call that wrongly succeeds is
        // reported and the test goes on.
        ADD_FAILURE() << "no exception";
    } catch (const SaragonException& e) {
        // The code and the message are the bank's own: initialFile is in the expected list below,
        // so the request was forwarded and the refusal came back as a SaragonException. The
        // session survives it, as the calls that follow show.
        EXPECT_EQ(e.getErrorCode(), 45);
        EXPECT_EQ(e.getMessage(), "Unknown DTA file");
    }

    // The ESR file comes down byte for byte and is written so.
    BESRFileInfoList esrFiles;
    files->getBESRFileList(esrFiles, AccountNumber("762", "12345678", "", "", '\0'), 0);
    ASSERT_EQ(esrFiles.size(), 1u);
    EXPECT_EQ(esrFiles.BESRFileInfoAt(0).getName(), "Gutschriften Dezember");
    BESRFile esr;
    files->downloadBESRFile(esrFiles.BESRFileInfoAt(0), esr);
    // Building the string from the literal stops at the first zero character. The file has none,
    // so the comparison covers it to the end, the closing Ctrl-Z included.
    EXPECT_EQ(esr.getContent(), std::string(ESR_FILE));
    esr.writeFile(dir.file("down.v11").c_str());
    // Reading the written file back shows that writeFile changes neither the CR LF line ends nor
    // the Ctrl-Z.
    EXPECT_EQ(srgtest::readFile(dir.file("down.v11")), std::string(ESR_FILE));

    // After the logout the login information counts as unauthorized again, the same state a
    // refused login leaves behind.
    api->getSessionHandler()->doLogout();
    EXPECT_EQ(api->getSessionHandler()->getLoginInfo().isUnAuthorized(), 1);
    // All 20 requests of the test in order. A handler that asked twice, looked the service up
    // again or sent an extra request would break the comparison, so a new call in the test needs
    // its entry here at the same place.
    const std::vector<std::string> expected = {"resolve_str",
                                               "javaLogin",
                                               "getAccountList_1_1",
                                               "getBalanceOverview_1_1",
                                               "getAccountStatementList",
                                               "getAssetList",
                                               "getIncomeAndCapitalMaturitiesReport",
                                               "getCustodyAccountList",
                                               "getPositions",
                                               "getQuotesSecurityInfo",
                                               "getQuotesSecurityInfo",
                                               "getQuotesSecurityInfo",
                                               "uploadFile",
                                               "getDTAFileList",
                                               "deleteFile",
                                               "getDTAFileList",
                                               "initialFile",
                                               "getBESRFileList",
                                               "downloadFile",
                                               "logout"};
    EXPECT_EQ(forwarded(), expected);
    EXPECT_EQ(bridge->refusals(), 0);
}

TEST_F(EndToEnd, AWrongPasswordIsRefusedByTheGateway) {
    try {
        api->doLogin(USER, "wrong", OTP, DE, LoginInfo::APPLICATION_0);
        ADD_FAILURE() << "no exception";
    } catch (const SaragonException& e) {
        EXPECT_EQ(e.getErrorCode(), 12);
        EXPECT_EQ(e.getMessage(), "Wrong user or password");
    }
    // The bridge answers the refusal itself: it counts one, and nothing was forwarded to omniNames
    // or to the bank.
    EXPECT_EQ(bridge->refusals(), 1);
    EXPECT_TRUE(bridge->forwarded().empty());
    EXPECT_EQ(api->getSessionHandler()->getLoginInfo().isUnAuthorized(), 1);
}

// The services the handlers call, through the generated stubs: the statement's details and
// errors, the valuations' union and movements.
TEST_F(EndToEnd, StatementDetailsValuationsAndMovementsThroughTheStubs) {
    api->doLogin(USER, PASSWORD, OTP, DE, LoginInfo::APPLICATION_0);
    SaragonService_SaragonService_0_0* srg = service();
    ASSERT_NE(srg, nullptr);

    Global_DateInterval period;
    // Day, month and year, in that order: 1 December to 14 December 2026.
    period.from = {1, 12, 2026};
    period.to = {14, 12, 2026};
    AccountService_Statement* items = nullptr;
    srg->getAccountStatementList(accountNr("12345678"), period, money(0), money(1e9),
                                 AccountService_AllBookings, 1, items);
    // Ownership is taken before the first ASSERT, because a failed ASSERT returns from the test at
    // once.
    auto i = owned(items);
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->length(), 2u);
    EXPECT_EQ((*items)[1].balance.amount.value, 1250.5);
    ASSERT_EQ((*items)[1].details.length(), 1u);
    EXPECT_STREQ((*items)[1].details[0].text.in(), "Detail");
    // i still owns the first list, so the pointer is cleared before it is passed to a call that is
    // expected to throw.
    items = nullptr;
    EXPECT_THROW(srg->getAccountStatementList(accountNr("99"), period, money(0), money(1e9),
                                              AccountService_AllBookings, 0, items),
                 AccountService_AccountServiceException);

    CustodyAccountService_CustodyAccountDetailList* custody = nullptr;
    srg->getCustodyAccountList(custody);
    auto c = owned(custody);
    ASSERT_NE(custody, nullptr);
    ASSERT_EQ(custody->length(), 1u);

    // The valuation's union by kind; a kind the bank has no report of is its error.
    for (std::uint32_t kind : {0u, 2u}) {
        // A fresh null pointer for each kind; v deletes the report at the end of the round.
        CustodyAccountService_ValuationReport* valuation = nullptr;
        srg->getValuation((*custody)[0].custodyAccount.custodyAccountNr, kind, "CHF", valuation);
        auto v = owned(valuation);
        ASSERT_NE(valuation, nullptr);
        // The discriminator is checked first because it decides which accessor may be used:
        // marketReport() for kind 0, genericReport2() for kind 2. Asking the union for a branch
        // that is not selected raises BAD_PARAM.
        EXPECT_EQ(valuation->data.discriminator, kind);
        if (kind == 0) {
            EXPECT_EQ(valuation->data.marketReport().marketValuation.valueTotal.amount.value,
                      24150.0);
            EXPECT_STREQ(valuation->data.marketReport().table[0].description.in(),
                         "Aktien Schweiz");
        } else {
            EXPECT_STREQ(valuation->data.genericReport2().table2[0].description.in(), "CHF");
        }
    }
    // Stays null, as the call is expected to throw; there is nothing to delete afterwards.
    CustodyAccountService_ValuationReport* none = nullptr;
    EXPECT_THROW(srg->getValuation((*custody)[0].custodyAccount.custodyAccountNr,
                                   CustodyAccountService_ValuationNone, "CHF", none),
                 CustodyAccountService_CustodyAccountServiceException);
    CustodyAccountService_MovementsByCustodyAccount* movements = nullptr;
    // The security bounds are fixed arrays of ten characters on the wire.
    const char noSecurity[10] = {};
    srg->getMovements((*custody)[0].custodyAccount.custodyAccountNr, period, 0, noSecurity,
                      noSecurity, "CHF", movements);
    auto m = owned(movements);
    ASSERT_NE(movements, nullptr);
    ASSERT_EQ(movements->movements.length(), 1u);
    // The booking code is a fixed array without a terminator, so the string is built from exactly
    // two characters.
    EXPECT_EQ(std::string(movements->movements[0].bookingCode, 2), "KA");
    EXPECT_EQ(movements->movements[0].price.amount.value, 101.5);

    // Gives back the reference from service() after the last call through it.
    SaragonService_SaragonService_0_0::_release(srg);
}

} // namespace

// A payment through the payment order handler: refused without an amount, then validated,
// submitted and found in the list; a second submission has nothing to submit.
TEST_F(EndToEnd, APaymentIsValidatedSubmittedAndListed) {
    // The fixture starts a new bank for each test, so the payment list begins with the bank's
    // single payment P-0, whatever other tests submitted.
    api->doLogin(USER, PASSWORD, OTP, DE, LoginInfo::APPLICATION_0);
    PaymentOrderHandler* payments = api->getPaymentOrderHandler();
    ASSERT_NE(payments, nullptr);
    PaymentOrderList before;
    payments->getPaymentList(PaymentListOptions(), before);
    ASSERT_EQ(before.size(), 1u);
    // paymentOrderAt hands over an object to delete. The payment fetched here serves as the
    // template for the new one, so that only the amount has to be changed.
    std::unique_ptr<GeneralPayment> payment(before.paymentOrderAt(0));
    ASSERT_NE(payment, nullptr);
    EXPECT_EQ(payment->getPaymentKey().getPaymentID(), "P-0");
    EXPECT_EQ(payment->getTransferredAmount().getAmount().getValue(), 75.5);

    // The getter's result is kept in a variable of its own, so changing it does not reach the
    // payment until setTransferredAmount puts it back.
    Monetary amount = payment->getTransferredAmount();
    amount.setAmount(Amount(0.0, 2));
    payment->setTransferredAmount(amount);
    PaymentErrorList errors;
    payments->validateNewPayment(*payment, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.paymentErrorAt(0).getErrorMessage(), "The amount must be above zero");

    amount.setAmount(Amount(99.9, 2));
    payment->setTransferredAmount(amount);
    // The same error list is passed again; its size of 0 shows that the handler removes the error
    // of the first attempt.
    payments->validateNewPayment(*payment, errors);
    EXPECT_EQ(errors.size(), 0u);
    // Validation writes into the payment object: the id read here is no longer that of the
    // template P-0.
    const RWCString id = payment->getPaymentKey().getPaymentID();
    EXPECT_NE(id, "P-0"); // the bank's number for the new payment
    NormalSubmitData submitted;
    // The call names no payment. It submits the one validated last, so validateNewPayment has to
    // come first; the argument only receives the result.
    payments->submitPayment(submitted);
    EXPECT_EQ(submitted.getPaymentID(), id);

    PaymentOrderList after;
    payments->getPaymentList(PaymentListOptions(), after);
    ASSERT_EQ(after.size(), 2u);
    std::unique_ptr<GeneralPayment> added(after.paymentOrderAt(1));
    EXPECT_EQ(added->getPaymentKey().getPaymentID(), id);
    EXPECT_EQ(added->getTransferredAmount().getAmount().getValue(), 99.9);

    try {
        // The first submission used up the validated payment, so the second has nothing left to
        // send and fails with the message checked below.
        payments->submitPayment(submitted);
        ADD_FAILURE() << "no exception";
    } catch (const SaragonException& e) {
        EXPECT_EQ(e.getErrorCode(), 7);
        EXPECT_EQ(e.getMessage(), "No validated payment");
    }
}

// The connection breaks after the bank carried out the submission, before its reply came:
// the call fails with the ORB's communication failure and is not sent again, so the payment
// exists once.
TEST_F(EndToEnd, APaymentWhoseReplyIsLostIsNotSubmittedTwice) {
    api->doLogin(USER, PASSWORD, OTP, DE, LoginInfo::APPLICATION_0);
    PaymentOrderHandler* payments = api->getPaymentOrderHandler();
    ASSERT_NE(payments, nullptr);
    PaymentOrderList before;
    payments->getPaymentList(PaymentListOptions(), before);
    ASSERT_EQ(before.size(), 1u);
    std::unique_ptr<GeneralPayment> payment(before.paymentOrderAt(0));
    Monetary amount = payment->getTransferredAmount();
    // 42.0 differs from the 75.5 of the bank's first payment, so the entry found in the list
    // afterwards is surely the new one.
    amount.setAmount(Amount(42.0, 2));
    payment->setTransferredAmount(amount);
    PaymentErrorList errors;
    payments->validateNewPayment(*payment, errors);
    ASSERT_EQ(errors.size(), 0u);

    // Set after the login, the listing and the validation, so that only the submission loses its
    // reply.
    bridge->dropReplyTo("submitPayment");
    NormalSubmitData submitted;
    try {
        payments->submitPayment(submitted);
        ADD_FAILURE() << "no exception";
    } catch (const SaragonException& e) {
        // The failure reaches the caller as a SaragonException whose ID is that of the CORBA
        // system exception behind it.
        EXPECT_EQ(e.getErrorCode(), 79999);
        EXPECT_EQ(e.getID(), "IDL:omg.org/CORBA/COMM_FAILURE:1.0");
        // The bank carried it out: the caller is told that it may have gone.
        EXPECT_EQ(e.getCompletion(), SaragonException::MAYBE_COMPLETED);
        EXPECT_EQ(e.getMessage(), PaymentOrderHandler::MAYBE_SUBMITTED);
    }

    // The session goes on over a new connection; the bank holds the payment once.
    PaymentOrderList after;
    payments->getPaymentList(PaymentListOptions(), after);
    // Two entries, the first payment and the new one: a submission carried out twice would make it
    // three.
    ASSERT_EQ(after.size(), 2u);
    std::unique_ptr<GeneralPayment> added(after.paymentOrderAt(1));
    EXPECT_EQ(added->getTransferredAmount().getAmount().getValue(), 42.0);
    // The names go into a variable because begin and end must belong to the same vector;
    // forwarded() builds a new one on each call.
    std::vector<std::string> names = forwarded();
    // The bridge counts requests, not replies, so the lost submission is in the list, and a
    // repeated one would be there twice.
    EXPECT_EQ(std::count(names.begin(), names.end(), "submitPayment"), 1);
    // The broken connection and at least one that was opened after it.
    EXPECT_GE(bridge->connections(), 2);
}

namespace {

// srgcli in a folder of its own, the secrets on standard input.
int runCli(const srgtest::TempDir& folder, const std::string& arguments, std::string& out,
           std::string& err) {
    // srgcli reads the password from the first line and the one-time password from the second.
    srgtest::writeFile(folder.file("input"), std::string(PASSWORD) + "\n" + OTP + "\n");
    // The command changes into the folder first, so input, out, err and the files named in the
    // arguments are relative to it. Folder and program are quoted for the shell; the arguments are
    // not, because the shell has to split them into words.
    const std::string command =
        "cd '" + folder.path() + "' && '" SRG_CLI_PATH "' " + arguments + " < input > out 2> err";
    // std::system waits for the command to end, so both output files are complete when they are
    // read. On POSIX the result is a wait status; the tests only ask whether it is 0.
    const int status = std::system(command.c_str());
    out = srgtest::readFile(folder.file("out"));
    err = srgtest::readFile(folder.file("err"));
    return status;
}

} // namespace

TEST_F(EndToEnd, SrgCliRunsTheGuidesExample) {
    srgtest::TempDir folder;
    // srgcli runs as a process of its own and shares none of the settings made in SetUp, so the CA
    // certificate is put into its folder and named by --ca.
    srgtest::writeFile(folder.file("ca.pem"), pki.text("ca.pem"));
    srgtest::writeFile(folder.file("ORDER.DTA"),
                       srgtest::readFile(SRG_FUZZ_CORPUS "/import_dta/writer_order.dta"));
    // Ends with a space so that each run can append its commands directly.
    const std::string options =
        "--gateway " + bridge->url("localhost") + " --ca ca.pem --user " + USER + " ";
    std::string out, err;
    int status = runCli(folder,
                        options + "--notification single login accounts upload ORDER.DTA "
                                  "esr-list 762-12345678 esr-download 762-12345678 0 credit.v11 "
                                  "logout",
                        out, err);
    EXPECT_EQ(status, 0) << err;
    // The whole output is compared. The 8 orders agree with the upload in the first test, and the
    // size of the download is computed from ESR_FILE so that it follows changes to that text.
    EXPECT_EQ(out, "Logged in: Anna Muster, 2 account(s)\n"
                   "762-12345678\tAnna Muster\tPrivatkonto\tCHF 1250.50\n"
                   "762-87654321\tMuster AG\tKontokorrent\tEUR -3.25\n"
                   "2 account(s)\n"
                   "Uploaded F0000001: 8 OK, 0 changed, 0 bad\n"
                   "0\tGutschriften Dezember\tESR00001\t2\tCHF 3500.00\n"
                   "1 ESR file(s)\n"
                   "Downloaded Gutschriften Dezember: " +
                       std::to_string(std::strlen(ESR_FILE)) +
                       " bytes to credit.v11\n"
                       "Logged out\n");
    EXPECT_EQ(srgtest::readFile(folder.file("credit.v11")), std::string(ESR_FILE));

    // Each run is a new process with a login of its own; only the servers and the folder carry
    // over.
    status = runCli(folder,
                    options + "login balances statement 762-12345678 2026-12-01 2026-12-14 logout",
                    out, err);
    EXPECT_EQ(status, 0) << err;
    // The dates go in as year-month-day and come out as day.month.year. The fourth column of the
    // bookings is the running balance: -250.00, then -250.00 + 1500.50 = 1250.50.
    EXPECT_EQ(out, "Logged in: Anna Muster, 2 account(s)\n"
                   "762-12345678\tAnna Muster\tCHF 1350.50\tCHF 1250.50\n"
                   "762-87654321\tMuster AG\tEUR 96.75\tEUR -3.25\n"
                   "2 account(s)\n"
                   "Total CHF\tCHF 1350.50\tCHF 1250.50\n"
                   "Total EUR\tEUR 96.75\tEUR -3.25\n"
                   "Total in CHF: CHF 1442.41\n"
                   "10.12.2026\t10.12.2026\tCHF -250.00\tCHF -250.00\tZahlung\tMiete\n"
                   "11.12.2026\t11.12.2026\tCHF 1500.50\tCHF 1250.50\tGutschrift\tMuster AG\n"
                   "2 booking(s)\n"
                   "Logged out\n");

    // The custody account with its positions, then all 250 securities of the search.
    status = runCli(folder, options + "login custody quotes Security logout", out, err);
    EXPECT_EQ(status, 0) << err;
    // The last line of this text is already the first security, so the comparison also shows that
    // the securities follow directly after the custody account.
    const std::string custody = "Logged in: Anna Muster, 2 account(s)\n"
                                "762-55501.01\tDepot\tCHF 24150.00\n"
                                "  1205604\tNestle N\tCHF 100.00\tCHF 10150.00\n"
                                "  3886335\tNovartis N\tCHF 150.00\tCHF 13999.99\n"
                                "1 custody account(s)\n"
                                "1200000\tSecurity 0\tS0\n";
    // The leading line break ties the number to the start of a line.
    const std::string end = "\n1200249\tSecurity 249\tS249\n250 security(ies)\nLogged out\n";
    EXPECT_EQ(out.substr(0, custody.size()), custody);
    // Without this check a shorter output would make the subtraction below wrap around, and substr
    // would throw std::out_of_range.
    ASSERT_GE(out.size(), end.size());
    EXPECT_EQ(out.substr(out.size() - end.size()), end);
    // The lines between head and end are only counted: five lines up to the custody total, 250
    // securities, then the security count and the logout, 257 in all.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 5 + 250 + 2);

    // The gateway refuses a wrong password; srgcli says why and fails.
    srgtest::writeFile(folder.file("secrets"), "wrong\n1\n");
    status = runCli(folder, options + "--secrets secrets login accounts logout", out, err);
    EXPECT_NE(status, 0);
    // Nothing reaches standard output, so the commands after the failed login did not run either.
    // The message and the code 12 are those that the wrong password gives through doLogin.
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "srgcli: Wrong user or password (12, not completed)\n");
}
