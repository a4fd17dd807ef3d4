// srgcli: the bank API library from the command line. Runs its commands in one session:
//   srgcli [options] login accounts logout
//   srgcli [options] login upload ORDER.DTA esr-list 762-123456 esr-download 762-123456 0 out.v11
//   srgcli [options] login balances statement 762-123456 2026-11-01 2026-11-30 logout
//   srgcli [options] login custody quotes Nestle logout
//   srgcli [options] login payments logout
// Secrets never come from the command line: the password and the one-time password are the
// first two lines of the --secrets file, or of standard input.

#include "AccountHandler.h"
#include "AccountValues.h"
#include "BcContext.h"
#include "BcTracer.h"
#include "CiContext.h"
#include "CiCurrent.h"
#include "CustodyAccountHandler.h"
#include "FileListHandler.h"
#include "PaymentOrderHandler.h"
#include "QuotesHandler.h"
#include "ServerApi.h"
#include "SrgException.h"
#include "saragon.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// What parse() reads from the command line and main() then works through. Options may stand
// before, between or after the commands, since main() starts only when the whole line is parsed: a
// --language behind login still counts for that login.
struct Options {
    // In the text fields an empty string means that the option was not given. For gateway, caFile,
    // proxy and traceFile, main() then skips the matching setup step.
    std::string gateway;
    std::string caFile;
    std::string proxy;
    // Required: main() shows the usage and ends with 2 when this is empty.
    std::string user;
    // Empty means that the two secrets are read from standard input.
    std::string secretsFile;
    std::string traceFile;
    Language language = DE;
    // Holds for the whole run. Every upload command gets this one value, and a repeated
    // --notification replaces the earlier one.
    NotificationType notification = MULTIPLE_WITH_TOTAL_NOTIFICATION;
    // Each command with its arguments.
    std::vector<std::vector<std::string>> commands;
};

// Goes to standard error, so that standard output carries just the results of commands. A new
// command needs a line here, a branch in parse() and a branch in main().
void usage() {
    std::cerr << "usage: srgcli [--gateway URL] [--ca FILE] [--proxy URL] --user ID\n"
                 "              [--secrets FILE] [--language de|fr|it|en] [--trace FILE]\n"
                 "              [--notification single|avis|multiple|total] COMMAND...\n"
                 "commands: login, accounts, logout, upload FILE, esr-list ACCOUNT,\n"
                 "          esr-download ACCOUNT INDEX FILE (ACCOUNT as CLEARING-NUMBER;\n"
                 "          INDEX counts the files esr-list shows from 0), balances,\n"
                 "          statement ACCOUNT [FROM TO] (dates as YYYY-MM-DD; without them\n"
                 "          the last movements), payments\n"
                 "The password and the one-time password are read, one a line, from the\n"
                 "secrets file or from standard input.\n";
    std::cerr << "custody lists the custody accounts with their positions; quotes TEXT\n"
                 "searches the securities whose names match TEXT.\n";
}

// A date as YYYY-MM-DD that exists in the calendar.
bool parseDate(const std::string& text, SaragonCalendar& date) {
    unsigned year = 0, month = 0, day = 0;
    char end = 0;
    // The length and the two dashes are fixed first, because sscanf alone would also take shorter
    // numbers. The trailing %c catches leftovers: "2026-11-1x" has the right shape but gives four
    // conversions instead of three and is refused.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
        std::sscanf(text.c_str(), "%4u-%2u-%2u%c", &year, &month, &day, &end) != 3)
        return false;
    // February stands with 29 days here; the test below takes the 29th away again in years that
    // are not leap years.
    static const unsigned DAYS[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // So 2028 and 2000 are leap years, while 2026 and 2100 are not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month is tested before DAYS[month - 1] is read, and the order of the || terms matters:
    // month 0 or 13 would index outside the table.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > DAYS[month - 1] ||
        (month == 2 && day == 29 && !leap))
        return false;
    // Reached only by a valid date, so a refused text leaves the caller's date as it was.
    date = SaragonCalendar(year, month, day);
    return true;
}

// Tests the shape alone, not the digits. "2026-13-01" passes here and is then refused by
// parseDate(), so a mistyped date gives a message about dates instead of being taken for an
// unknown command.
bool looksLikeDate(const char* text) {
    return std::strlen(text) == 10 && text[4] == '-' && text[7] == '-';
}

// "statement ACCOUNT [FROM TO]": the dates are taken when the next word is one.
bool parseStatement(int argc, char** argv, int& i, Options& o) {
    if (i + 1 >= argc) {
        std::cerr << "srgcli: statement needs an account\n";
        return false;
    }
    std::vector<std::string> command{"statement", argv[++i]};
    // The dates are optional, so a next word of another shape stays unread: in "statement
    // 762-123456 logout" the word logout becomes the next command.
    if (i + 1 < argc && looksLikeDate(argv[i + 1])) {
        SaragonCalendar from, to;
        // Both dates must be there and exist in the calendar. The i + 2 test comes first, because
        // argv[i + 2] is otherwise no argument to parse. The order of FROM and TO is not compared.
        if (i + 2 >= argc || !parseDate(argv[i + 1], from) || !parseDate(argv[i + 2], to)) {
            std::cerr << "srgcli: statement needs FROM and TO as dates YYYY-MM-DD\n";
            return false;
        }
        // The texts are stored, not the parsed dates, because a command is a list of strings;
        // statement() parses them again.
        command.push_back(argv[++i]);
        command.push_back(argv[++i]);
    }
    o.commands.push_back(command);
    return true;
}

// Turns the words into options and a queue of commands without carrying anything out, so that a
// mistake in the last word stops the run before the first command. Returns false on the first bad
// word, and main() then prints the usage.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next word as the value of the current one. It moves the loop's own i, which it
        // holds by reference, so the loop does not read that word again. It returns false at the
        // end of the line, and takes the word as it is, even one that begins with "--".
        auto value = [&](std::string& target) {
            if (i + 1 >= argc)
                return false;
            target = argv[++i];
            return true;
        };
        if (a == "--gateway") {
            if (!value(o.gateway))
                return false;
        } else if (a == "--ca") {
            if (!value(o.caFile))
                return false;
        } else if (a == "--proxy") {
            if (!value(o.proxy))
                return false;
        } else if (a == "--user") {
            if (!value(o.user))
                return false;
        } else if (a == "--secrets") {
            if (!value(o.secretsFile))
                return false;
        } else if (a == "--trace") {
            if (!value(o.traceFile))
                return false;
        } else if (a == "--language") {
            std::string l;
            if (!value(l))
                return false;
            // An unknown language is refused instead of falling back to the default.
            if (l == "de")
                o.language = DE;
            else if (l == "fr")
                o.language = FR;
            else if (l == "it")
                o.language = IT;
            else if (l == "en")
                o.language = EN;
            else
                return false;
        } else if (a == "--notification") {
            std::string n;
            if (!value(n))
                return false;
            if (n == "single")
                o.notification = SINGLE_NOTIFICATION;
            else if (n == "avis")
                o.notification = SINGLE_WITH_AVIS_NOTIFICATION;
            else if (n == "multiple")
                o.notification = MULTIPLE_NOTIFICATION;
            else if (n == "total")
                o.notification = MULTIPLE_WITH_TOTAL_NOTIFICATION;
            else
                return false;
        } else if (a == "statement") {
            // i is passed by reference, because the number of words taken depends on whether dates
            // follow.
            if (!parseStatement(argc, argv, i, o))
                return false;
        } else if (a == "login" || a == "accounts" || a == "logout" || a == "balances" ||
                   a == "upload" || a == "esr-list" || a == "esr-download" || a == "payments") {
            // The number of words that belong to the command. "esr-download 762-123456 0 out.v11"
            // takes three and is stored as four words, so main() finds the account in words[1],
            // the index in words[2] and the target file in words[3].
            const int count = a == "upload" || a == "esr-list" ? 1 : a == "esr-download" ? 3 : 0;
            std::vector<std::string> command{a};
            for (int k = 0; k < count; ++k) {
                std::string argument;
                if (!value(argument)) {
                    std::cerr << "srgcli: " << a << " needs " << count << " argument(s)\n";
                    return false;
                }
                command.push_back(argument);
            }
            o.commands.push_back(command);
        } else if (a == "custody" || a == "quotes") {
            std::vector<std::string> command{a};
            if (a == "quotes") {
                std::string text;
                if (!value(text)) {
                    std::cerr << "srgcli: quotes needs 1 argument(s)\n";
                    return false;
                }
                command.push_back(text);
            }
            o.commands.push_back(command);
        } else {
            std::cerr << "srgcli: unknown argument " << a << "\n";
            return false;
        }
    }
    // Options without any command count as an error too, so the usage is shown.
    return !o.commands.empty();
}

// Sets one configuration value in the current ORB context. The reference obtained with instance()
// is given back with remove_ref() after the last use of current.
void setValue(const char* section, const char* name, const char* value) {
    CiCurrent* current = CiCurrent::instance();
    current->context()->qel_set_value(current, section, name, value);
    current->remove_ref();
}

// The ORB's trace into a file (secrets are masked by the tracer's users).
void startTrace(const std::string& path) {
    // Static, because configure() is given its address: the context must outlive this function for
    // as long as the tracer may look at it.
    static BcContext config;
    config.set_value("srgcli", "LogFile", path.c_str());
    config.set_value("srgcli", "FlushLogByClose", "yes");
    config.set_value("srgcli", "ThresholdBase", "5");
    for (const char* group : {"http", "http-up", "http-down", "prox", "ssl", "CiTransportConfig"})
        config.set_value("srgcli", group, "4");
    // Comes last, when the values are in the context. The name "srgcli" must be the same as in the
    // set_value() calls above.
    BcTracer::global()->configure(&config, "srgcli");
}

// Currency code, a blank and the amount. The text that Monetary itself supplies comes first; when
// that is empty, the number is printed with the amount's own decimal places, so 12.5 in CHF with
// two places gives "CHF 12.50".
std::string money(const Monetary& m) {
    std::string text = m.toString();
    if (text.empty()) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", m.getAmount().getDecimalPlaces(),
                      m.getAmount().getValue());
        text = buffer;
    }
    return m.getCurrency().getCode() + " " + text;
}

// One tab-separated line per account, then the count. An empty list prints just "0 account(s)".
// Failures do not come back as a return value; main() catches exceptions.
int listAccounts(AccountHandler& handler) {
    AccountList accounts;
    handler.getAccountList(accounts);
    for (unsigned i = 0; i < accounts.size(); ++i) {
        Account a = accounts.accountAt(static_cast<int>(i));
        std::cout << a.getFormattedString() << "\t" << a.getAccountHolder() << "\t"
                  << a.getAccountCategory() << "\t" << money(a.getPrevDayBalance()) << "\n";
    }
    std::cout << accounts.size() << " account(s)\n";
    return 0;
}

// "CLEARING-NUMBER", as 762-123456.
bool parseAccount(const std::string& text, AccountNumber& account) {
    // The first dash divides the text: 762-123456 has it at position 3 and gives "762" and
    // "123456". A missing dash, or nothing before or after it, is refused, and account then keeps
    // its old value. Digits are not checked here.
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == text.size())
        return false;
    account = AccountNumber(text.substr(0, dash), text.substr(dash + 1), "", "", '\0');
    return true;
}

// The base name of a path: the name the file is known by on the server.
std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // "orders/may/ORDER.DTA" gives "ORDER.DTA". A path without a slash is returned whole; the
    // separate case is needed because npos is no position to count from.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file is known to the server by its base name, while the full path is used for reading it.
// The content must be read before uploadDTAFile(), which gets the PaymentFile. The counts from the
// report are printed and do not change the result 0.
int upload(FileListHandler& files, const std::string& path, NotificationType notification) {
    PaymentFile file(baseName(path).c_str(), notification, "");
    file.readFile(path.c_str());
    UploadReport report = files.uploadDTAFile(file);
    std::cout << "Uploaded " << report.getFileName() << ": " << report.getNumberOK() << " OK, "
              << report.getNumberChanged() << " changed, " << report.getNumberBad() << " bad\n";
    return 0;
}

// Shared by esr-list and esr-download, so both see the files as the same request returns them.
// Returns 0 with the list filled, or 2 for an account that cannot be parsed; in that case the
// server is not asked and main() ends with that 2.
int esrList(FileListHandler& files, const std::string& accountText, BESRFileInfoList& list) {
    AccountNumber account;
    if (!parseAccount(accountText, account)) {
        std::cerr << "srgcli: account " << accountText << " is not CLEARING-NUMBER\n";
        return 2;
    }
    files.getBESRFileList(list, account, 0);
    return 0;
}

// What the list shows of a payment's class.
const char* paymentKind(int typeCode) {
    switch (typeCode) {
    case 3:
    case 4:
        return "transfer";
    case 6:
    case 7:
        return "ESR";
    case 9:
    case 10:
        return "foreign";
    case 12:
    case 13:
        return "postal";
    case 15:
    case 16:
        return "bank";
    default:
        return "payment";
    }
}

const char* signature(SignStatusType status) {
    switch (status) {
    case FULLY_SIGNED:
        return "signed";
    case PARTIALLY_SIGNED:
        return "partly signed";
    case NOT_SIGNED:
        return "not signed";
    // Any status other than the three above is shown as "entered".
    default:
        return "entered";
    }
}

// Day.month.year, as the bank prints it.
std::string dayText(const SaragonCalendar& date) {
    // Room for the ten characters of a date such as 01.11.2026 and the closing NUL; snprintf()
    // would cut a longer text instead of writing past the end.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02u.%02u.%04u", date.getDay(), date.getMonth(),
                  date.getYear());
    return buffer;
}

int balances(AccountHandler& accounts) {
    // One request fills the overview. The items, the totals per currency and the total in CHF
    // below are all read from it, so they belong to the same reply.
    BalanceOverview overview;
    accounts.getBalanceOverview(overview);
    BalanceItemList items;
    overview.getBalanceItemList(items);
    for (unsigned i = 0; i < items.size(); ++i) {
        BalanceItem item = items.balanceItemAt(static_cast<int>(i));
        std::cout << item.getAccountNumber().getSaragonString() << "\t" << item.getAccountHolder()
                  << "\t" << money(item.getCurrentBalance()) << "\t"
                  << money(item.getValueDateBalance()) << "\n";
    }
    std::cout << items.size() << " account(s)\n";
    TotalsPerCurrencyList totals;
    overview.getTotalsPerCurrencyList(totals);
    for (unsigned i = 0; i < totals.size(); ++i) {
        TotalsPerCurrencyItem total = totals.totalsPerCurrencyItemAt(static_cast<int>(i));
        std::cout << "Total " << total.getCurrentBalance().getCurrency().getCode() << "\t"
                  << money(total.getCurrentBalance()) << "\t" << money(total.getValueDateBalance())
                  << "\n";
    }
    std::cout << "Total in CHF: " << money(overview.getTotalInCHF()) << "\n";
    return 0;
}

// Expects words as parseStatement() built them: the command, the account and either no dates or
// two. Returns 2 for a malformed account before anything is asked of the server, else 0.
int statement(AccountHandler& accounts, const std::vector<std::string>& words) {
    AccountNumber account;
    if (!parseAccount(words[1], account)) {
        std::cerr << "srgcli: account " << words[1] << " is not CLEARING-NUMBER\n";
        return 2;
    }
    AccountStatementList list;
    if (words.size() == 4) {
        SaragonCalendar from, to;
        // The results need no test, because parseStatement() lets a command through only when both
        // dates parse.
        parseDate(words[2], from);
        parseDate(words[3], to);
        accounts.getAccountStatement(
            AccountStatementOptions(account, from, to, 0.0, 0.0,
                                    AccountStatementOptions::ALL_TRANSACTIONS),
            list);
    } else {
        accounts.getLastMovements(account, list);
    }
    for (unsigned i = 0; i < list.size(); ++i) {
        AccountStatementItem item = list.accountStatementItemAt(static_cast<int>(i));
        std::cout << dayText(item.getBookingDate()) << "\t" << dayText(item.getValueDate()) << "\t"
                  << money(item.getAmount()) << "\t" << money(item.getBalance()) << "\t"
                  << item.getStandardText();
        // Empty texts are left out together with their tab, so the number of columns varies from
        // booking to booking.
        for (const RWCString& text : {item.getText1(), item.getText2()})
            if (!text.empty())
                std::cout << "\t" << text;
        std::cout << "\n";
        // The details follow their booking on lines of their own, which begin with a tab to set
        // them apart. They do not count in the number of bookings.
        AccountStatementDetailList details;
        item.getDetailList(details);
        for (unsigned k = 0; k < details.size(); ++k) {
            AccountStatementDetail detail = details.accountStatementDetailAt(static_cast<int>(k));
            std::cout << "\t" << detail.getText() << "\t" << money(detail.getAmount()) << "\n";
        }
    }
    std::cout << list.size() << " booking(s)\n";
    return 0;
}

// Each custody account, then its positions indented below it.
int custody(CustodyAccountHandler& handler) {
    CustodyAccountDetailList accounts;
    handler.getCustodyAccountList(accounts);
    for (unsigned i = 0; i < accounts.size(); ++i) {
        CustodyAccountDetail account = accounts.custodyAccountDetailAt(static_cast<int>(i));
        CustodyAccountNumber number = account.getAccountNumber();
        std::string shown = number.getFormattedCustodyAccountNumber();
        // Without a ready-formatted number, one is put together from clearing number, master
        // account number and extension, joined by dashes.
        if (shown.empty())
            shown = number.getClearingNr() + "-" + number.getMasterAccNr() + "-" +
                    number.getAccountExtension();
        std::cout << shown << "\t" << account.getAccountLabel() << "\t"
                  << money(account.getMarketValue()) << "\n";
        // The positions are asked for account by account, so three custody accounts cost four
        // requests: one for the list and three for positions. An account is printed before its
        // request, so it is already shown if that request throws.
        PositionsByCustodyAccount report;
        handler.getPositions(CustodyAccountStatementOptions(
                                 number, "", "", "", CustodyAccountStatementOptions::SELECTION_0),
                             report);
        PositionList positions;
        report.getPositionList(positions);
        for (unsigned k = 0; k < positions.size(); ++k) {
            Position position = positions.positionAt(static_cast<int>(k));
            PositionInfo info = position.getPositionInfo();
            std::cout << "  " << info.getSecurity().getSecurityNr() << "\t"
                      << info.getSecurity().getSecurityShortText() << "\t"
                      << money(info.getHoldings()) << "\t"
                      << money(position.getPositionValue().getMarketValue()) << "\n";
        }
    }
    std::cout << accounts.size() << " custody account(s)\n";
    return 0;
}

int quotes(QuotesHandler& handler, const std::string& text) {
    QuotesSearchOptions options(SecurityInfo::INSTRUMENT_0, QuotesSearchOptions::MODE_1, text, "",
                                "", QuotesSearchOptions::ALL_YEARS, 0);
    SecurityInfoList list;
    handler.getSecurityInfoList(options, list);
    for (unsigned i = 0; i < list.size(); ++i) {
        // SecurityInfoAt() gives a plain pointer that is deleted here, so the unique_ptr frees it
        // at the end of each round, also when printing throws.
        std::unique_ptr<SecurityInfo> info(list.SecurityInfoAt(static_cast<int>(i)));
        std::cout << info->getSecurityNumber() << "\t" << info->getSecurityName() << "\t"
                  << info->getSecuritySymbol() << "\n";
    }
    std::cout << list.size() << " security(ies)\n";
    return 0;
}

// One line per payment order: index, kind, single or standing, id, execution date, amount,
// signature and the beneficiary's first line.
int listPayments(PaymentOrderHandler& payments) {
    PaymentOrderList list;
    payments.getPaymentList(PaymentListOptions(), list);
    for (unsigned i = 0; i < list.size(); ++i) {
        // The pointer from paymentOrderAt() is owned here. It points to the base class, as the
        // list mixes kinds of payment.
        std::unique_ptr<GeneralPayment> p(list.paymentOrderAt(static_cast<int>(i)));
        // getBeneficiary() gets the array without its size, so the four elements must stay; of
        // these just the first is printed.
        RWCString beneficiary[4];
        p->getBeneficiary(beneficiary);
        // Whether an order is standing is told by the object's class, not by its type code. The
        // pointer form of dynamic_cast gives null for other classes instead of throwing.
        const bool standing = dynamic_cast<const StandingOrder*>(p.get()) != nullptr;
        std::cout << i << "\t" << paymentKind(p->getPaymentType()) << "\t"
                  << (standing ? "standing" : "single") << "\t" << p->getPaymentKey().getPaymentID()
                  << "\t" << dayText(p->getExecutionDate()) << "\t"
                  << money(p->getTransferredAmount()) << "\t" << signature(p->getSignStatus())
                  << "\t" << beneficiary[0] << "\n";
    }
    std::cout << list.size() << " payment(s)\n";
    return 0;
}

} // namespace

// Ends with 0 when all commands ran, with 2 for a wrong command line, an unreadable secrets file,
// a malformed account or a wrong ESR index, and with 1 for an exception.
int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o) || o.user.empty()) {
        usage();
        return 2;
    }
    std::string password, oneTimePassword;
    {
        // The stream lives just in this block, so the secrets file is closed before the session
        // begins.
        std::ifstream file;
        std::istream* in = &std::cin;
        if (!o.secretsFile.empty()) {
            file.open(o.secretsFile);
            if (!file) {
                std::cerr << "srgcli: cannot read " << o.secretsFile << "\n";
                return 2;
            }
            in = &file;
        }
        // Read once, before any command, whether or not a login is among them. A missing line
        // leaves its string empty. Each login in the same run uses these same two values.
        std::getline(*in, password);
        std::getline(*in, oneTimePassword);
        // Files with CR LF line ends leave a '\r' behind, since getline() removes just the '\n'.
        // Without this step it would be sent as part of the secret.
        for (std::string* s : {&password, &oneTimePassword})
            if (!s->empty() && s->back() == '\r')
                s->pop_back();
    }
    if (!o.traceFile.empty())
        startTrace(o.traceFile);

    try {
        int count = 1;
        // The ORB gets the program name alone, with the closing null that argument arrays have, so
        // it does not see the options of srgcli. The array and count are locals of the try block,
        // declared before api and therefore destroyed after it.
        char* orbArguments[] = {argv[0], nullptr};
        ServerApi api(count, orbArguments, SessionHandler::GATEWAY);
        // The gateway's certificate is checked against the host the address names.
        if (!o.gateway.empty())
            api.setNewServerAddress(o.gateway.c_str());
        // Both values are set together, and without --ca neither is touched. This happens before
        // the first command, as do the address and the proxy.
        if (!o.caFile.empty()) {
            setValue("", "CACertFile", o.caFile.c_str());
            setValue("", "SuppressSystemCertDir", "yes");
        }
        if (!o.proxy.empty())
            api.setNewProxy(SessionHandler::WEB_PROXY, o.proxy.c_str());
        SessionHandler* session = api.getSessionHandler();
        // Runs the commands in the order typed, within one ServerApi and so one session. The chain
        // below has no final else, because parse() stores known words only: a command added there
        // but not here would be passed over without a message.
        for (const std::vector<std::string>& words : o.commands) {
            const std::string& command = words[0];
            if (command == "login") {
                LoginInfo info = api.doLogin(o.user, password, oneTimePassword, o.language,
                                             LoginInfo::APPLICATION_0);
                ClientInfo client = info.getClientInfo();
                std::cout << "Logged in" << (info.isDeprecated() ? " (deprecated)" : "") << ": "
                          << client.getAddress().getName() << ", " << client.getNrOfAccounts()
                          << " account(s)\n";
            } else if (command == "accounts") {
                listAccounts(*api.getAccountHandler());
            } else if (command == "upload") {
                upload(*api.getFileListHandler(), words[1], o.notification);
            } else if (command == "esr-list") {
                BESRFileInfoList list;
                // A result other than 0 ends the whole run with that code, so the commands behind
                // this one are not carried out, a logout among them.
                if (int rc = esrList(*api.getFileListHandler(), words[1], list))
                    return rc;
                for (unsigned i = 0; i < list.size(); ++i) {
                    BESRFileInfo info = list.BESRFileInfoAt(static_cast<int>(i));
                    std::cout << i << "\t" << info.getName() << "\t" << info.getFileName() << "\t"
                              << info.getNumberOfOrders() << "\t" << money(info.getTotal()) << "\n";
                }
                std::cout << list.size() << " ESR file(s)\n";
            } else if (command == "esr-download") {
                // The list is fetched anew, so the index counts in the list as it stands now, not
                // in one that an earlier esr-list printed.
                BESRFileInfoList list;
                if (int rc = esrList(*api.getFileListHandler(), words[1], list))
                    return rc;
                char* end = nullptr;
                const long index = std::strtol(words[2].c_str(), &end, 10);
                // The index must be a whole number within the list: with three files 0 to 2 pass
                // and 3 does not. "2x" leaves end at the x. An empty word needs its own test,
                // since end then also points at a NUL. A number too large for long comes back as
                // its largest value and fails the size test.
                if (*end != '\0' || words[2].empty() || index < 0 ||
                    index >= static_cast<long>(list.size())) {
                    std::cerr << "srgcli: there is no ESR file " << words[2] << "\n";
                    return 2;
                }
                BESRFile file;
                api.getFileListHandler()->downloadBESRFile(
                    list.BESRFileInfoAt(static_cast<int>(index)), file);
                file.writeFile(words[3].c_str());
                std::cout << "Downloaded " << file.getFileName() << ": " << file.getContent().size()
                          << " bytes to " << words[3] << "\n";
            } else if (command == "balances") {
                balances(*api.getAccountHandler());
            } else if (command == "statement") {
                if (int rc = statement(*api.getAccountHandler(), words))
                    return rc;
            } else if (command == "custody") {
                custody(*api.getCustodyAccountHandler());
            } else if (command == "quotes") {
                quotes(*api.getQuotesHandler(), words[1]);
            } else if (command == "payments") {
                listPayments(*api.getPaymentOrderHandler());
            } else if (command == "logout") {
                session->doLogout();
                std::cout << "Logged out\n";
            }
        }
    } catch (const SaragonException& e) {
        // By the time one of these handlers runs, api has been destroyed by leaving the try block.
        // The commands after the failed one are not carried out.
        std::cerr << "srgcli: " << e.getMessage() << " (" << e.getErrorCode() << ", "
                  << e.getCompletionText() << ")\n";
        return 1;
    } catch (const SrgException& e) {
        std::cerr << "srgcli: " << e.getMessage() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "srgcli: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
