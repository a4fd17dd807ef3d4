/*
 * Builds fully populated payments and turns payments and their parts into plain text, so that
 * tests can compare them as strings. A test creates a Common, passes it to full() with the
 * arguments special to one payment class, and gets the payment back through its base class.
 * describe() goes the other way: it reads a payment through its getters and uses the text()
 * overloads and lines() for the parts. Nothing is shared between calls.
 */
#pragma once

// Payments with every field set, and a text of all their fields, shared by the payment tests.

#include "PaymentKinds.h"
#include "saragon.h"

#include <memory>
#include <sstream>
#include <string>

namespace paysupport {

// Numbers are not padded, so an expected text must read "2026-12-29 9:15:0" and not "09:15:00".
inline std::string text(const SaragonCalendar& c, bool withTime) {
    std::ostringstream s;
    s << c.getYear() << '-' << c.getMonth() << '-' << c.getDay();
    if (withTime)
        s << ' ' << c.getHour() << ':' << c.getMinute() << ':' << c.getSecond();
    return s.str();
}

// Uses the stream's default number format without trailing zeros: chf(1250.5) gives "1250.5 CHF".
inline std::string text(const Monetary& m) {
    std::ostringstream s;
    s << m.getAmount().getValue() << ' ' << m.getCurrency().getCode();
    return s.str();
}

// An unset check position is a zero character, which would embed a NUL in the string, so '_'
// stands in for it. The debit account in Common reads "762/10203040/01/0007/3".
inline std::string text(const AccountNumber& a) {
    return a.getClearingNr() + "/" + a.getMasterAccNr() + "/" + a.getSuppl() + "/" +
           a.getConsecutiveNr() + "/" +
           std::string(1, a.getCheckPosition() ? a.getCheckPosition() : '_');
}

inline std::string text(const CurrencyRate& r) {
    std::ostringstream s;
    s << r.getFromCurrencyCode() << '>' << r.getToCurrencyCode() << '=' << r.getValue().getValue();
    return s.str();
}

// The brackets keep empty lines visible: "Danke" followed by an empty line gives "[Danke][]". l
// must point to at least n strings.
inline std::string lines(const RWCString* l, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "[" + l[i] + "]";
    return s;
}

// Every field a payment of any class holds, in one text.
inline std::string describe(const GeneralPayment& p) {
    std::ostringstream s;
    // One buffer serves all the line getters, so each result has to be written out before the next
    // getter overwrites it.
    RWCString l[4];
    s << "type=" << p.getPaymentType() << " maySign=" << p.maySign()
      << " id=" << p.getPaymentKey().getPaymentID() << " client=" << p.getPaymentKey().getClientID()
      << " customer=" << p.getPaymentKey().getCustomerID().getClearingNr() << "/"
      << p.getPaymentKey().getCustomerID().getMasterCustomerNr()
      << " status=" << p.getPaymentStatus() << " sign=" << p.getSignStatus()
      << " notification=" << p.getNotification()
      << " executed=" << text(p.getExecutionDate(), false);
    p.getBeneficiary(l);
    s << " beneficiary=" << lines(l, 4);
    p.getPayee(l);
    s << " payee=" << lines(l, 4) << " amount=" << text(p.getTransferredAmount())
      << " booking=" << p.getBookingText() << " debit=" << text(p.getDebitAccount())
      << " state=" << p.getPaymentState();
    // These are independent checks and not an else chain, because a payment can match several: an
    // ESRPaymentStanding adds both its reference number and its standing order fields.
    if (auto d = dynamic_cast<const GeneralPaymentWithDetails*>(&p)) {
        d->getMessage(l);
        s << " account=" << d->getBeneficiaryAccountNr() << " message=" << lines(l, 4);
    }
    if (auto a = dynamic_cast<const AccountTransferPayment*>(&p)) {
        a->getMessage(l);
        s << " valuation=" << text(a->getValuationDate(), true)
          << " to=" << text(a->getBeneficiaryAccountNr()) << " payee=" << text(a->getPayeeAmount())
          << " isDebit=" << a->isDebit() << " conversion=" << a->getConversion()
          << " rates=" << text(a->getCurrencyRate1()) << "," << text(a->getCurrencyRate2())
          << " message=" << lines(l, 4);
    }
    if (auto e = dynamic_cast<const ESRPayment*>(&p))
        s << " reference=" << e->getReferenceNr() << " post=" << e->getPostAccountNr();
    if (auto f = dynamic_cast<const ForeignPayment*>(&p)) {
        f->getInstructionsForXRB(l);
        s << " fees=" << f->getFees() << " option=" << f->getInstructionOption()
          << " swift=" << f->getSWIFTCode() << " xrb=" << lines(l, 4);
        f->getInstructionsForPayeeBank(l);
        // Two lines are printed here instead of four, so the last two buffer entries do not reach
        // the text.
        s << " payeeBank=" << lines(l, 2);
    }
    if (auto t = dynamic_cast<const PTTPayment*>(&p))
        s << " post=" << t->getPostAccountNr() << " clearing=" << t->getClearingNr();
    if (auto b = dynamic_cast<const SwissBankPayment*>(&p))
        s << " clearing=" << b->getClearingNr();
    if (auto g = dynamic_cast<const SinglePayment*>(&p))
        s << " single=" << g->getSinglePaymentStatus() << " salary=" << g->isSalary();
    if (auto o = dynamic_cast<const StandingOrder*>(&p))
        s << " standing=" << o->getStandingOrderStatus() << " every=" << o->getPeriodicity()
          << " first=" << text(o->getFirstExecutionDate(), false)
          << " last=" << text(o->getLastExecutionDate(), false) << " day=" << o->getExecutionDay();
    return s.str();
}

inline Monetary chf(double value) {
    Monetary m{Amount(value), Currency("CHF", 2)};
    return m;
}

// The arguments every payment class's full constructor starts with, none of them a default.
struct Common {
    PaymentKey key{"P-000417", CustomerID("762", "12345678", "762-12345678"), "client-7"};
    SaragonCalendar executed{2026, 12, 18};
    RWCString beneficiary[4] = {"Muster AG", "Bahnhofstrasse 1", "8001 Zuerich", "CH"};
    // The empty last line here and the empty third line of message check that blank lines keep
    // their place.
    RWCString payee[4] = {"Quillora GmbH", "Seeweg 3", "3000 Bern", ""};
    Monetary amount = chf(1250.5);
    AccountNumber debit{"762", "10203040", "01", "0007", '3'};
    RWCString message[4] = {"Rechnung 2026-117", "Kunde 4711", "", "Danke"};
};

template <class Payment, class... Extra>
std::unique_ptr<GeneralPayment> full(const Common& c, Extra&&... extra) {
    // The common arguments come first and extra follows the debit account, in the order the
    // class's constructor expects. For a SwissBankPaymentSingle that is the account number, the
    // message, the clearing number, the single status and a final number.
    return std::make_unique<Payment>(1, c.key, GeneralPayment::IN_PROCESS, PARTIALLY_SIGNED,
                                     SINGLE_WITH_AVIS_NOTIFICATION, c.executed, c.beneficiary,
                                     c.payee, c.amount, RWCString("Miete Dezember"), c.debit,
                                     std::forward<Extra>(extra)...);
}

} // namespace paysupport
