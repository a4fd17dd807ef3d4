/*
 * Turns payments into an order: one row in Orders, its rows in SubOrders, and the payments pointed
 * at those. CreateOrderFromPayments and CreateOrderFromImport both gather what they know and hand
 * it to createOrder, which asks the user only when there is a selection and then writes everything
 * in one transaction. The payments recordset is a shared cursor: the helpers move it, so none of
 * them may rely on where another left it. The current order type is shared too and has to be set
 * before the default file is asked for. The postal sub-orders are searched or added first, and the
 * payments are moved to them afterwards in groups.
 */
#include "MCreateOrder.h"

#include "AppError.h"
#include "CBankEntries.h"
#include "COrvexa.h"
#include "FCreateOrder.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MQLGlobal.h"
#include "MSQL.h"
#include "clsDatabase.h"
#include "clsMousePointer.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modGlobalPayments.h"
#include "modResourceString.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>

namespace MCreateOrder {

namespace {

// Shared by the whole program and kept between orders: createOrder sets it from the kind of
// payments, and GetDefaultOrderFile reads it instead of taking a parameter.
int16_t g_currentOrderType = DialogBankOrder;

using modResourceString::GetResText;

// Runs fn on every selected payment (on every row from the first without a selection), with
// the recordset positioned on it. fn returns false to stop.
void forEachPayment(const Recordset& rds, const Selection* sel, const std::function<bool()>& fn) {
    // Nothing is visited without a recordset, so callers get the values they started with, such as
    // kind 0 or a total of zero.
    if (!rds)
        return;
    // A null selection and an empty one differ: null means every row, an empty list means no row
    // at all.
    if (sel) {
        for (const QByteArray& bookmark : *sel) {
            rds->SetBookmark(bookmark);
            if (!fn())
                return;
        }
        return;
    }
    // Both flags at once mean that there are no rows, and so no first row to move to.
    if (rds->IsBOF() && rds->IsEOF())
        return;
    rds->MoveFirst();
    // After a full walk the recordset stands past its last row; when fn stops the walk it stays on
    // the row that stopped it. Callers that need a row afterwards must position it again.
    while (!rds->IsEOF()) {
        if (!fn())
            return;
        rds->MoveNext();
    }
}

// Positions the recordset on the first selected payment; false when there is none.
bool moveToFirst(const Recordset& rds, const Selection* sel) {
    if (!rds)
        return false;
    if (sel) {
        if (sel->isEmpty())
            return false;
        rds->SetBookmark(sel->first());
        return true;
    }
    if (rds->IsBOF() && rds->IsEOF())
        return false;
    rds->MoveFirst();
    return true;
}

// Reads from the row the recordset stands on, so the caller has to position it first.
QString text(const Recordset& rds, const char* column) {
    return rds->Value(QString::fromLatin1(column)).toString();
}

// Looks for the two error types that carry a number before falling back to what(). A JetError with
// the description "No record" and the number 3021 becomes "No record (3021)".
QString describe(const std::exception& e) {
    if (auto* jet = dynamic_cast<const JetError*>(&e))
        return QStringLiteral("%1 (%2)").arg(jet->Description).arg(jet->Number);
    if (auto* app = dynamic_cast<const AppError*>(&e))
        return QStringLiteral("%1 (%2)").arg(app->Description).arg(app->Number);
    return QString::fromStdString(e.what());
}

// The order could not be written; nothing of it is left.
void reportFailure(const QString& detail) {
    // replace fills the placeholder in a single pass, so percent signs inside the error text stay
    // as they are.
    MQLGlobal::ShowMessage(GetResText(1430),
                           GetResText(21300).replace(QStringLiteral("%1"), detail),
                           MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
}

bool isSeparator(QChar c) {
    return c == u'/' || c == u'\\';
}

} // namespace

int16_t CurrentOrderType() {
    return g_currentOrderType;
}

void SetCurrentOrderType(int16_t vintType) {
    g_currentOrderType = vintType;
}

// Adds a slash only where one is needed: "C:/Data" and "a.dta" give "C:/Data/a.dta", while
// "C:/Data/" gets no second one. An empty directory returns the bare name, since a leading slash
// would point to the root.
QString JoinPath(const QString& vstrDirectory, const QString& vstrFilename) {
    if (vstrDirectory.isEmpty() || isSeparator(vstrDirectory.back()))
        return vstrDirectory + vstrFilename;
    return vstrDirectory + u'/' + vstrFilename;
}

// Builds a file name from the first eight permitted characters; those skipped do not count towards
// the eight. "Miete März 2024" with ".dta" gives "MieteMär.dta". When no character is left the
// result is empty, without the extension, so a caller never gets a name made of an extension
// alone.
QString MakeFileName(const QString& vstrText, const QString& vstrExtension) {
    static const QString punctuation = QStringLiteral("$%'-_@{}~!#()");
    auto allowed = [](QChar c) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            return true;
        if (punctuation.contains(c))
            return true;
        // The accented Latin-1 letters. The gaps are deliberate steps in the ranges: 0xD0, 0xD7,
        // 0xD8, 0xDE and 0xF0, 0xF7, 0xF8, 0xFE are dropped, just as spaces, dots and path
        // separators are by the tests above.
        return (u >= 0xC0 && u <= 0xCF) || (u >= 0xD1 && u <= 0xD6) || (u >= 0xD9 && u <= 0xDD) ||
               u == 0xDF || (u >= 0xE0 && u <= 0xEF) || (u >= 0xF1 && u <= 0xF6) ||
               (u >= 0xF9 && u <= 0xFD) || u == 0xFF;
    };
    QString kept;
    for (QChar c : vstrText) {
        if (!allowed(c))
            continue;
        kept += c;
        if (kept.size() == 8)
            break;
    }
    return kept.isEmpty() ? QString() : kept + vstrExtension;
}

// Depends on the current order type, which must be set before the call. A diskette order gets the
// same file name whatever its description; the other types derive theirs from it, so "24031501"
// becomes "24031501.dta", or "24031501.ezag" for a postal order.
void GetDefaultOrderFile(const QString& vstrDescription, QString& rstrDirectory,
                         QString& rstrFilename) {
    if (g_currentOrderType == DialogPostalOrder) {
        rstrDirectory = modGlobal::GetEZAGDirectory();
        rstrFilename = MakeFileName(vstrDescription, QStringLiteral(".ezag"));
        return;
    }
    rstrDirectory = modGlobal::GetDTADirectory();
    rstrFilename = g_currentOrderType == DialogDisketteOrder
                       ? QStringLiteral("dtalsv.dta")
                       : MakeFileName(vstrDescription, QStringLiteral(".dta"));
}

void GetNextOrderDescription(QString& rstrDescription) {
    GetNextOrderDescription(rstrDescription, QDate::currentDate());
}

// Proposes the day's next free name, the date followed by a two-digit counter. If the highest name
// of 15 March 2024 is "24031507", the result is "24031508"; the first of a day ends in 01. When
// the database cannot be read, or the day's counter has reached 99, the caller's text is left
// unchanged.
void GetNextOrderDescription(QString& rstrDescription, const QDate& vdatToday) {
    clsDatabase* db = modGlobal::Database();
    if (!db)
        return;
    const QString prefix = vdatToday.toString(QStringLiteral("yyMMdd"));
    const QString client = QString::number(modGlobal::CurrentClientId());
    // Archived orders count as well, so that their names are not given out again. In Jet's Like
    // each # stands for one digit, which keeps out names the user typed in another form. The union
    // yields one row per table, each with that table's maximum for the client.
    const QString sql =
        QStringLiteral("SELECT Max(ORD_Description) AS MaxValue_Description FROM Orders WHERE "
                       "(ORD_Description Like '%1##') AND ORD_ClientId=%2 UNION ALL SELECT "
                       "Max(ORD_Description) AS MaxValue_Description FROM Archive WHERE "
                       "(ORD_Description Like '%1##') AND CLI_Id=%2;")
            .arg(prefix, client);
    std::shared_ptr<JetRecordset> rs;
    if (!db->OpenRecordset(rs, sql, 4))
        return;
    QString highest = QStringLiteral("00");
    try {
        while (!rs->IsEOF()) {
            // Cuts off the six characters of the date. What remains is two digits, so comparing as
            // text gives the same order as comparing as numbers. A table without a match must not
            // replace the maximum, hence the test for empty.
            const QString number = rs->Value(0).toString().mid(6);
            if (!number.isEmpty() && number > highest)
                highest = number;
            rs->MoveNext();
        }
    } catch (const std::exception&) {
        return;
    }
    const int value = highest.toInt();
    // Padding to two digits keeps the names sortable and matched by the ## pattern: 7 becomes
    // "08". A three-digit counter would no longer be found by the query, so 99 is the end.
    if (value < 99)
        rstrDescription = prefix + QStringLiteral("%1").arg(value + 1, 2, 10, QLatin1Char('0'));
}

// Returns 1 when every payment has a subtype of 200 or more, 2 when every one is below 200, and 0
// for a mixture or for no payments. createOrder makes a bank or diskette order of 1, a postal
// order of 2, and refuses a selection of kind 0.
int16_t GetSelectionKind(const Recordset& rdsPayments, const Selection* vSelection) {
    int16_t kind = 0;
    bool first = true;
    forEachPayment(rdsPayments, vSelection, [&] {
        const int16_t own =
            rdsPayments->Value(QStringLiteral("PAY_SubType")).toLong() < 200 ? 2 : 1;
        if (first) {
            kind = own;
            first = false;
            return true;
        }
        // One payment of the other kind settles the result, so the rest need not be read.
        if (own != kind) {
            kind = 0;
            return false;
        }
        return true;
    });
    return kind;
}

// Gives the bank's name and address when all payments share a clearing number, one fixed text when
// they do not, and another when the first payment has no bank. createOrder compares the result
// with these same resource texts to choose the order type, so they serve as codes and must not be
// altered here alone. No payments give an empty string.
QString GetCommonBankName(const Recordset& rdsPayments, const Selection* vSelection) {
    if (!moveToFirst(rdsPayments, vSelection))
        return QString();
    if (rdsPayments->Value(QStringLiteral("USD_BankId")).isNull())
        return GetResText(1385);
    // Banks are told apart by clearing number, not by name: two branches with the same name still
    // count as several.
    const QString clearing = text(rdsPayments, "BNK_ClearingNr");
    bool several = false;
    QString name;
    forEachPayment(rdsPayments, vSelection, [&] {
        if (text(rdsPayments, "BNK_ClearingNr") != clearing) {
            several = true;
            return false;
        }
        name = text(rdsPayments, "BNK_Name") + u' ' + text(rdsPayments, "BNK_Address1");
        return true;
    });
    return several ? GetResText(1067) : name;
}

// Finds the institute whose plug-in may take part in the dialog. The distinct bank names are
// offered to the host, the one it picks is looked up among the bank entries, and the institute is
// returned only if that entry has connection type 2. Every other outcome is an empty string, with
// which the dialog is still shown.
QString GetSelectionInstitute(const Recordset& rdsPayments, const Selection* vSelection) {
    COrvexa* host = modGlobal::Orvexa();
    if (!host || !moveToFirst(rdsPayments, vSelection) ||
        rdsPayments->Value(QStringLiteral("USD_BankId")).isNull())
        return QString();
    try {
        QStringList keys;
        QStringList names;
        forEachPayment(rdsPayments, vSelection, [&] {
            const QString name = text(rdsPayments, "BNK_Name");
            // names and keys grow together, so one index fits both: the host searches by the bare
            // name, the bank entries by name and address.
            if (!names.contains(name)) {
                names << name;
                keys << (name + u' ' + text(rdsPayments, "BNK_Address1")).trimmed();
            }
            return true;
        });
        // The host counts from 1, so index 1 means names.at(0). The range test keeps a result of
        // 0, or one past the list, from reaching at().
        const int32_t index = host->SearchIndexInstitutes(names);
        if (index < 1 || index > names.size())
            return QString();
        CBankEntries entries;
        entries.Initialize();
        const std::shared_ptr<clsBankEntry> entry = entries.Search(keys.at(index - 1));
        if (!entry || entry->ConnectionType() != 2)
            return QString();
        return host->SearchInstitute(names.at(index - 1));
    } catch (const std::exception&) {
        // A failed lookup must not stop the order from being created, so it counts as no
        // institute.
        return QString();
    }
}

// Compares each payment's contract with that of the first and stops at the first difference.
// createOrder uses it to refuse a postal order whose payments belong to more than one contract.
bool HasMixedContracts(const Recordset& rdsPayments, const Selection* vSelection) {
    if (!moveToFirst(rdsPayments, vSelection))
        return false;
    const QString contract = text(rdsPayments, "USD_ContractId");
    bool mixed = false;
    forEachPayment(rdsPayments, vSelection, [&] {
        mixed = text(rdsPayments, "USD_ContractId") != contract;
        return !mixed;
    });
    return mixed;
}

// Adds only the payments flagged as having an amount in CHF: a flagged 100.00 and an unflagged
// 50.00 give 100.00. The recordset is left where the walk ended, not where it was before.
Currency SumSelectedCHF(const Recordset& rdsPayments, const Selection* vSelection) {
    Currency total;
    forEachPayment(rdsPayments, vSelection, [&] {
        if (rdsPayments->Value(QStringLiteral("PAY_AmountInCHF")).toBool())
            total += rdsPayments->Value(QStringLiteral("PAY_AmountCHF")).toCurrency();
        return true;
    });
    return total;
}

// The walk ends past the last row, so the recordset is put back on the first one for the caller,
// provided there is one.
Currency SumAllCHF(const Recordset& rdsPayments) {
    const Currency total = SumSelectedCHF(rdsPayments, nullptr);
    if (rdsPayments && !(rdsPayments->IsBOF() && rdsPayments->IsEOF()))
        rdsPayments->MoveFirst();
    return total;
}

namespace {

// The sub-orders found so far, by the criteria that found them. While an order is filled rows
// are only added behind the others, so the first row a criteria finds stays the same and the
// search need not run again.
using SubOrderCache = QHash<QString, int32_t>;

// What a payment contributes to finding or adding its postal sub-order.
struct PostalKey {
    // The key of the payment, or its row number when it comes from an import. The other fields are
    // filled only for postal orders and stay empty otherwise.
    int64_t paymentId = 0;
    Variant dueDate;
    QString currency;
    Variant debitor;
    Variant accountNr;
};

// True when the two payments' criteria for their sub-order are the same text.
bool sameSubOrder(const PostalKey& a, const PostalKey& b) {
    // Debitors are compared as numbers because the criteria write them that way. The account
    // number is left out since the criteria do not contain it: payments that differ only there
    // share a sub-order, which carries the account number of the payment that added it. Comparing
    // the types first keeps a missing date away from the date comparison.
    if (a.currency != b.currency || a.debitor.toLong() != b.debitor.toLong() ||
        a.dueDate.type() != b.dueDate.type())
        return false;
    // A date counts to the second, as its literal shows it.
    if (a.dueDate.type() == VarType::Date) {
        const QDateTime x = a.dueDate.toDate(), y = b.dueDate.toDate();
        return x.date() == y.date() && x.time().hour() == y.time().hour() &&
               x.time().minute() == y.time().minute() && x.time().second() == y.time().second();
    }
    return a.dueDate == b.dueDate;
}

// kept (with a cache) tells whether the sub-order was found and kept in the cache: a new
// one is not, and the next search for the same criteria must run.
int32_t postSubOrder(const PostalKey& p, const Recordset& rdsSubOrders, int32_t vlngOrderId,
                     SubOrderCache* cache, bool* kept = nullptr) {
    // Cleared before anything else, so each way out that does not set it, failure included, makes
    // the caller search again.
    if (kept)
        *kept = false;
    // The same text is the search condition and the cache key, so a cache hit means exactly what a
    // search would have meant.
    const QString criteria =
        QStringLiteral("SOD_OrderId=%1 AND SOD_DueDate=%2 AND %3 AND SOD_DebitorId=%4")
            .arg(vlngOrderId)
            .arg(MSQL::SqlDate(p.dueDate),
                 modCheck::SqlEquals(QStringLiteral("SOD_CurrencyCode"), p.currency))
            .arg(p.debitor.toLong());
    if (cache) {
        const auto known = cache->constFind(criteria);
        if (known != cache->constEnd()) {
            if (kept)
                *kept = true;
            return *known;
        }
    }
    // With no rows there is nothing to search, and the first payment of a new order goes straight
    // on to adding its sub-order.
    if (!(rdsSubOrders->IsBOF() && rdsSubOrders->IsEOF())) {
        rdsSubOrders->FindFirst(criteria);
        if (!rdsSubOrders->NoMatch()) {
            const int32_t id = int32_t(rdsSubOrders->Value(QStringLiteral("SOD_Id")).toLong());
            if (cache) {
                cache->insert(criteria, id);
                if (kept)
                    *kept = true;
            }
            return id;
        }
    }
    try {
        rdsSubOrders->AddNew();
        rdsSubOrders->SetValue(QStringLiteral("SOD_OrderId"), Variant(vlngOrderId));
        rdsSubOrders->SetValue(QStringLiteral("SOD_ReferenceId"), Variant(Variant::Null));
        rdsSubOrders->SetValue(QStringLiteral("SOD_DueDate"), p.dueDate);
        rdsSubOrders->SetValue(QStringLiteral("SOD_CurrencyCode"), Variant(p.currency));
        rdsSubOrders->SetValue(QStringLiteral("SOD_DebitorId"), p.debitor);
        rdsSubOrders->SetValue(QStringLiteral("SOD_TaxAccountNr"), p.accountNr);
        rdsSubOrders->SetValue(QStringLiteral("SOD_TotAmount"), Variant(Currency()));
        // Read between AddNew and Update: DAO assigns the counter on AddNew, and after Update the
        // new row is not the current one, so reading later would give another row's number.
        const int32_t id = int32_t(rdsSubOrders->Value(QStringLiteral("SOD_Id")).toLong());
        rdsSubOrders->Update();
        // Not kept: whether the new row meets its own criteria (a missing due date does not)
        // is for the next search to tell.
        return id;
    } catch (const std::exception&) {
        // An edit left open would still be pending at the next AddNew. The 0 returned is no valid
        // sub-order, and assignKeys takes anything below 1 as failure.
        if (rdsSubOrders->EditMode() != 0)
            rdsSubOrders->CancelUpdate();
        return 0;
    }
}

PostalKey postalKey(const Recordset& rdsPayments) {
    PostalKey p;
    p.dueDate = rdsPayments->Value(QStringLiteral("PAY_DueDate"));
    p.currency = text(rdsPayments, "PAY_CurrencyCode");
    p.debitor = rdsPayments->Value(QStringLiteral("USD_DebitorId"));
    p.accountNr = rdsPayments->Value(QStringLiteral("USD_AccountNr"));
    return p;
}

// Payments per statement when many move together; sizes are powers of two so that few
// statement texts are prepared.
constexpr qsizetype MaxPaymentsPerStatement = 256;

// Sets the values of setClause on the payments of ids, many per statement. Every payment must
// really move: a statement that fails or misses a row fails the whole.
bool movePayments(clsDatabase* db, const QList<int64_t>& ids, const QString& setClause) {
    // Duplicates have to go before the rows are counted. With the ids 5, 5 and 7 the statement
    // would change two rows while three were expected, and a correct move would be taken for a
    // failed one. The first occurrence keeps its place.
    QList<int64_t> distinct;
    distinct.reserve(ids.size());
    QSet<int64_t> seen;
    for (int64_t id : ids)
        if (!seen.contains(id)) {
            seen.insert(id);
            distinct.append(id);
        }
    qsizetype from = 0;
    while (from < distinct.size()) {
        qsizetype n = MaxPaymentsPerStatement;
        // Halves the size until it fits what is left, so 300 payments go out as 256, 32, 8 and 4.
        // At least one payment remains inside the loop, so the size never reaches 0.
        while (n > distinct.size() - from)
            n /= 2;
        QString list;
        list.reserve(n * 8);
        for (qsizetype i = from; i < from + n; ++i) {
            if (i > from)
                list += u',';
            list += QString::number(distinct.at(i));
        }
        const QString sql =
            QStringLiteral("UPDATE Payments SET %1 WHERE PAY_Id IN (%2);").arg(setClause, list);
        if (!db->Execute(sql, Variant(128)))
            return false;
        // A payment that no longer exists is simply not matched and raises no error; only the
        // count shows it. Statements already run are not undone here, so the caller needs a
        // transaction around the call, as createOrder has.
        if (db->Database()->RecordsAffected() != long(n))
            return false;
        from += n;
    }
    return true;
}

} // namespace

// Finds or adds the sub-order for the payment the recordset stands on. It handles a single payment
// and therefore searches without a cache; 0 means that the sub-order could not be added.
int32_t GetPostSubOrder(const Recordset& rdsPayments, const Recordset& rdsSubOrders,
                        int32_t vlngOrderId) {
    return postSubOrder(postalKey(rdsPayments), rdsSubOrders, vlngOrderId, nullptr);
}

namespace {

// Puts payments into a sub-order (0: into none); false when one cannot be put there.
using Mover = std::function<bool(const QList<int64_t>& ids, int32_t subOrder)>;

// Puts the payments read into the order (or takes them out): the postal sub-orders found or
// added in the payments' order (which numbers them), then the payments moved together, by
// into when given (the payments are not written yet), else in the database.
bool assignKeys(clsDatabase* db, QList<PostalKey> keys, const Recordset& rdsSubOrders,
                int32_t vlngOrderId, int16_t vintState, int32_t vlngOrderType,
                const QDateTime& vdatDueDate, const Mover* into = nullptr) {
    // An invalid date means that every payment keeps its own due date.
    const bool withDueDate = vdatDueDate.isValid();
    // The sub-order comes last so that move only has to append its number. With state 2, no due
    // date and sub-order 17 the clause reads "PAY_State=2, PAY_SubOrderId=17"; sub-order 0 is
    // written as NULL.
    const QString set =
        QStringLiteral("PAY_State=%1").arg(vintState) +
        (withDueDate ? QStringLiteral(", PAY_DueDate=") + MSQL::SqlDate(Variant(vdatDueDate))
                     : QString()) +
        QStringLiteral(", PAY_SubOrderId=");
    auto move = [&](const QList<int64_t>& ids, int32_t subOrder) {
        // The mover receives the ids and the sub-order only; the state and the due date in the
        // clause are not passed to it.
        if (into)
            return (*into)(ids, subOrder);
        return movePayments(db, ids,
                            set + (subOrder ? QString::number(subOrder) : QStringLiteral("NULL")));
    };
    auto ids = [&keys] {
        QList<int64_t> all;
        all.reserve(keys.size());
        for (const PostalKey& p : keys)
            all.append(p.paymentId);
        return all;
    };

    // The imported flag is masked out, so an imported postal order gets its sub-orders the same
    // way as one put together by the user.
    if ((vlngOrderType & ~OrderTypeImported) == OrderTypeEZAG) {
        // Order 0 takes the payments out of their order, and no sub-order has to be found for
        // that.
        if (vlngOrderId == 0)
            return move(ids(), 0);
        if (!rdsSubOrders)
            return false;
        SubOrderCache cache;
        // A QHash has no dependable order, so this list keeps the groups in sequence when the
        // payments are moved.
        QList<int32_t> order; // sub-orders in the order they were first used
        QHash<int32_t, QList<int64_t>> members;
        // Payments in a row often share their sub-order: the criteria are not built again.
        const PostalKey* previous = nullptr;
        bool previousKept = false;
        int32_t previousSubOrder = 0;
        for (PostalKey& p : keys) {
            // Has to happen before the search: the due date is part of the criteria, so with one
            // common date payments that differed only in their dates fall into the same sub-order.
            if (withDueDate)
                p.dueDate = Variant(vdatDueDate);
            int32_t subOrder = previousSubOrder;
            // previousKept is tested first because previous is still null for the first payment.
            // In a run of equal payments the first adds the sub-order, the second finds it and has
            // it cached, and from the third on the search is skipped. The pointer stays valid
            // because keys does not grow or shrink inside the loop.
            if (!previousKept || !sameSubOrder(*previous, p)) {
                subOrder = postSubOrder(p, rdsSubOrders, vlngOrderId, &cache, &previousKept);
                previous = &p;
                previousSubOrder = subOrder;
            }
            // No payment has been moved at this point, since the moves begin only after every
            // payment has its sub-order.
            if (subOrder < 1)
                return false;
            auto it = members.find(subOrder);
            if (it == members.end()) {
                order.append(subOrder);
                it = members.insert(subOrder, {});
            }
            it->append(p.paymentId);
        }
        for (int32_t subOrder : order)
            if (!move(members.value(subOrder), subOrder))
                return false;
        return true;
    }

    // Other orders keep all their payments in a single sub-order, without due date or currency. It
    // stays 0 when payments are taken out, which move turns into NULL.
    int32_t subOrder = 0;
    if (vlngOrderId != 0) {
        if (!rdsSubOrders)
            return false;
        // An order just created has no sub-order yet, so one is added; for an existing order its
        // own is looked up, and not finding it is a failure.
        if (rdsSubOrders->IsBOF() && rdsSubOrders->IsEOF()) {
            rdsSubOrders->AddNew();
            rdsSubOrders->SetValue(QStringLiteral("SOD_OrderId"), Variant(vlngOrderId));
            subOrder = int32_t(rdsSubOrders->Value(QStringLiteral("SOD_Id")).toLong());
            rdsSubOrders->Update();
        } else {
            rdsSubOrders->FindFirst(QStringLiteral("SOD_OrderId=%1").arg(vlngOrderId));
            if (rdsSubOrders->NoMatch())
                return false;
            subOrder = int32_t(rdsSubOrders->Value(QStringLiteral("SOD_Id")).toLong());
        }
    }
    return move(ids(), subOrder);
}

// Decides whether the due date, currency, debitor and account of each payment have to be read at
// all.
bool isPostal(int32_t vlngOrderType) {
    return (vlngOrderType & ~OrderTypeImported) == OrderTypeEZAG;
}

} // namespace

// Order 0 takes the payments out of their order. All payments are read before the first one is
// written, so the updates cannot disturb the walk through the recordset. Without a selection the
// walk begins at the current row, so a caller who wants every payment must move to the first row
// beforehand.
bool AssignPaymentsToOrder(const Recordset& rdsPayments, const Selection* vSelection,
                           const Recordset& rdsSubOrders, int32_t vlngOrderId, int16_t vintState,
                           int32_t vlngOrderType, const QDateTime& vdatDueDate) {
    clsDatabase* db = modGlobal::Database();
    if (!db || !rdsPayments)
        return false;
    // Bank orders and removals need nothing but the payment's id, which spares four column reads
    // per row.
    const bool withKeys = vlngOrderId != 0 && isPostal(vlngOrderType);
    QList<PostalKey> keys;
    auto read = [&] {
        PostalKey p = withKeys ? postalKey(rdsPayments) : PostalKey();
        p.paymentId = rdsPayments->Value(QStringLiteral("PAY_Id")).toLong();
        keys.append(std::move(p));
    };
    // Rows from the current one on when there is no selection.
    if (vSelection) {
        for (const QByteArray& bookmark : *vSelection) {
            rdsPayments->SetBookmark(bookmark);
            read();
        }
    } else {
        for (; !rdsPayments->IsEOF(); rdsPayments->MoveNext())
            read();
    }
    return assignKeys(db, std::move(keys), rdsSubOrders, vlngOrderId, vintState, vlngOrderType,
                      vdatDueDate);
}

namespace {

// An order of every row reads each payment once: its kind, its amount and what finding its
// sub-order needs.
struct EveryPayment {
    QList<PostalKey> keys;
    Currency total;
    // The kind of the first payment, by the same limit of 200 as in GetSelectionKind. It speaks
    // for the whole lot only while mixed is false.
    int16_t kind = 0;
    bool mixed = false;

    void add(PostalKey&& p, const Variant& subType, const Variant& inCHF, const Variant& amount) {
        const int16_t own = subType.toLong() < 200 ? 2 : 1;
        // An empty list marks the first payment, which is why the key may be appended only at the
        // end of this method.
        if (keys.isEmpty())
            kind = own;
        else if (own != kind)
            mixed = true;
        if (inCHF.toBool())
            total += amount.toCurrency();
        keys.append(std::move(p));
    }
};

// Either vSelection or every must be given, because without a selection the payments are taken
// from every. rdsPayments may be null only together with every, and into stands in for the
// database update when the payments are not stored yet. Returns the new order's id, or 0.
int32_t createOrder(const Recordset& rdsPayments, const Selection* vSelection, EveryPayment* every,
                    const QString& vstrDescription, bool& rblnTransmitNow, bool vblnDisketteMode,
                    int32_t& rlngOptions, const QString& vstrOriginalFileName,
                    int32_t vlngOrderType, QWidget* vfrmParent, const Mover* into = nullptr);

} // namespace

// Returns the id of the new order, or 0 when there is none: no database, nothing selected, the
// user cancelled or writing failed. With a selection the user is asked for name, file and options;
// without one the order is created from the defaults. rblnTransmitNow is set only when the order
// was written.
int32_t CreateOrderFromPayments(const Recordset& rdsPayments, const Selection* vSelection,
                                bool& rblnTransmitNow, bool vblnDisketteMode, int32_t& rlngOptions,
                                const QString& vstrOriginalFileName, int32_t vlngOrderType,
                                QWidget* vfrmParent) {
    clsDatabase* db = modGlobal::Database();
    if (!db || !rdsPayments)
        return 0;
    // Stopped here because an empty selection is not the same as none, which would stand for every
    // row.
    if (vSelection && vSelection->isEmpty())
        return 0;

    QString description;
    GetNextOrderDescription(description);
    // Without a selection (often thousands of payments) every row is read once here.
    EveryPayment every;
    if (!vSelection) {
        const bool withKeys = isPostal(vlngOrderType);
        forEachPayment(rdsPayments, nullptr, [&] {
            PostalKey p = withKeys ? postalKey(rdsPayments) : PostalKey();
            p.paymentId = rdsPayments->Value(QStringLiteral("PAY_Id")).toLong();
            every.add(std::move(p), rdsPayments->Value(QStringLiteral("PAY_SubType")),
                      rdsPayments->Value(QStringLiteral("PAY_AmountInCHF")),
                      rdsPayments->Value(QStringLiteral("PAY_AmountCHF")));
            return true;
        });
    }
    return createOrder(rdsPayments, vSelection, vSelection ? nullptr : &every, description,
                       rblnTransmitNow, vblnDisketteMode, rlngOptions, vstrOriginalFileName,
                       vlngOrderType, vfrmParent);
}

// Creates the order for payments that are not in the database yet. Row numbers take the place of
// payment ids, and instead of updating payments the mover notes which sub-order each row belongs
// to, so that the caller can store the payments with it.
int32_t CreateOrderFromImport(const QList<ImportedPayment>& vPayments,
                              const QString& vstrOriginalFileName, int32_t vlngOrderType,
                              QHash<int64_t, int32_t>& rSubOrders) {
    if (!modGlobal::Database() || vPayments.isEmpty())
        return 0;
    QString description;
    GetNextOrderDescription(description);
    const bool withKeys = isPostal(vlngOrderType);
    EveryPayment every;
    every.keys.reserve(vPayments.size());
    for (const ImportedPayment& payment : vPayments) {
        PostalKey p;
        // Row numbers must be unique within the import, as the result is a map with the row as its
        // key.
        p.paymentId = payment.row;
        if (withKeys) {
            p.dueDate = payment.dueDate;
            p.currency = payment.currency;
            p.debitor = payment.debitor;
            p.accountNr = payment.accountNr;
        }
        every.add(std::move(p), payment.subType, payment.amountInCHF, payment.amountCHF);
    }
    // Collected separately and handed over only after the commit, so a failed import leaves the
    // caller's map as it was.
    QHash<int64_t, int32_t> placed;
    const Mover into = [&placed](const QList<int64_t>& ids, int32_t subOrder) {
        for (int64_t id : ids)
            placed.insert(id, subOrder);
        return true;
    };
    // Options of 0 mean no common due date and no immediate transmission; the flag is needed only
    // to satisfy the call.
    bool transmitNow = false;
    int32_t options = 0;
    const int32_t orderId =
        createOrder(nullptr, nullptr, &every, description, transmitNow, false, options,
                    vstrOriginalFileName, vlngOrderType, nullptr, &into);
    if (orderId)
        rSubOrders.insert(placed);
    return orderId;
}

namespace {

int32_t createOrder(const Recordset& rdsPayments, const Selection* vSelection, EveryPayment* every,
                    const QString& vstrDescription, bool& rblnTransmitNow, bool vblnDisketteMode,
                    int32_t& rlngOptions, const QString& vstrOriginalFileName,
                    int32_t vlngOrderType, QWidget* vfrmParent, const Mover* into) {
    clsDatabase* db = modGlobal::Database();
    QString description = vstrDescription;
    int16_t kind = 0;
    if (vSelection)
        kind = GetSelectionKind(rdsPayments, vSelection);
    else
        kind = every->mixed ? int16_t(0) : every->kind;
    QString fileName;
    QDateTime dueDate;
    QString componentKey;

    // Without a selection nothing is asked. The order type is set first because
    // GetDefaultOrderFile reads it for the directory and the extension.
    if (!vSelection) {
        if (kind == 1)
            g_currentOrderType = DialogBankOrder;
        else if (kind == 2)
            g_currentOrderType = DialogPostalOrder;
        QString directory;
        QString file;
        GetDefaultOrderFile(description, directory, file);
        fileName = JoinPath(directory, file);
    } else {
        const QString title = QStringLiteral("QUILLORA");
        switch (kind) {
        case 1:
            if (!vblnDisketteMode) {
                // With a single bank its institute can be looked up for the dialog. Payments for
                // several banks need the user's consent, and any answer but Yes ends here with
                // nothing written.
                if (GetCommonBankName(rdsPayments, vSelection) != GetResText(1067)) {
                    componentKey = GetSelectionInstitute(rdsPayments, vSelection);
                } else if (MQLGlobal::ShowMessage(GetResText(1395), GetResText(1579),
                                                  MQLGlobal::vbQuestion,
                                                  MQLGlobal::vbYesNo) != MQLGlobal::vbYes) {
                    return 0;
                }
                g_currentOrderType = DialogBankOrder;
            } else {
                QString sender;
                QString order;
                // A diskette order needs both identifications, so it is refused before the dialog
                // opens, not after the user has filled it in.
                MTransmitOrder::GetDTAIdentifications(sender, order);
                if (sender.isEmpty() || order.isEmpty()) {
                    MQLGlobal::ShowMessage(title, GetResText(1665), MQLGlobal::vbInformation,
                                           MQLGlobal::vbOKOnly);
                    return 0;
                }
                g_currentOrderType = DialogDisketteOrder;
            }
            break;
        case 2:
            if (vblnDisketteMode) {
                MQLGlobal::ShowMessage(title, GetResText(1714), MQLGlobal::vbInformation,
                                       MQLGlobal::vbOKOnly);
                return 0;
            }
            if (HasMixedContracts(rdsPayments, vSelection)) {
                MQLGlobal::ShowMessage(GetResText(1430), GetResText(1580), MQLGlobal::vbExclamation,
                                       MQLGlobal::vbOKOnly);
                return 0;
            }
            g_currentOrderType = DialogPostalOrder;
            break;
        default:
            MQLGlobal::ShowMessage(GetResText(1430), GetResText(1590), MQLGlobal::vbExclamation,
                                   MQLGlobal::vbOKOnly);
            return 0;
        }

        FCreateOrder dialog(vfrmParent);
        dialog.setDialogMode(0);
        dialog.setOrderType(g_currentOrderType);
        // Set before the dialog is shown, because Execute takes the options as input as well as
        // returning them.
        if (vblnDisketteMode)
            rlngOptions |= OptionDiskette;
        const QList<modGlobal::CurrencyTotalsEntry> totals =
            modGlobal::CurrencyTotals(rdsPayments, QStringLiteral("USD_BankId"), *vSelection);
        // Anything but 1 means cancelled. No transaction is open yet, so there is nothing to undo.
        if (dialog.Execute(totals, int16_t(vSelection->size()), description, fileName, dueDate,
                           rlngOptions, componentKey) != 1)
            return 0;
    }
    // The date counts only if the option is set and the date is valid. Without a selection no
    // dialog fills dueDate, so the payments then keep their own dates.
    const bool withDueDate = (rlngOptions & OptionDueDate) != 0 && dueDate.isValid();

    clsMousePointer::Instance().Hourglass();
    // The destructor resets the pointer on every way out below, the early returns included.
    struct Restore {
        ~Restore() { clsMousePointer::Instance().Default(); }
    } restore;

    // Begun only after all questions are answered, so the database is not held while a dialog is
    // open.
    if (!db->BeginTrans()) {
        reportFailure(db->LastErrorDescription());
        return 0;
    }
    int32_t orderId = 0;
    QString failure;
    try {
        std::shared_ptr<JetRecordset> orders;
        // The condition is there to match no order, as 0 stands for "no order" throughout; the
        // recordset serves only to add a row, without loading existing ones.
        if (!db->OpenRecordset(orders,
                               QStringLiteral("SELECT ORD_Id, ORD_ClientId, ORD_Description, "
                                              "ORD_BuildDate, ORD_TotPayments, ORD_TotAmountCHF, "
                                              "ORD_State, ORD_Type, ORD_Filename, "
                                              "ORD_OriginalFileName FROM Orders WHERE ORD_Id=0;"),
                               2))
            throw AppError(db->LastError(), db->LastErrorDescription());
        orders->AddNew();
        // Taken before Update, while the new row is being edited, because the sub-orders and the
        // payments need this number.
        orderId = int32_t(orders->Value(QStringLiteral("ORD_Id")).toLong());
        orders->SetValue(QStringLiteral("ORD_ClientId"),
                         Variant(int64_t(modGlobal::CurrentClientId())));
        orders->SetValue(QStringLiteral("ORD_Description"), Variant(description));
        orders->SetValue(QStringLiteral("ORD_BuildDate"),
                         Variant(Variant::naive(QDate::currentDate())));
        int32_t orderType = 0;
        long count = 0;
        Currency total;
        if (!vSelection) {
            count = long(every->keys.size());
            // An import has no recordset. Otherwise the earlier pass left it past the end, so it
            // goes back to the first row.
            if (rdsPayments)
                rdsPayments->MoveFirst();
            total = every->total;
            orderType = vlngOrderType;
        } else {
            count = vSelection->size();
            total = SumSelectedCHF(rdsPayments, vSelection);
            const QString bank = GetCommonBankName(rdsPayments, vSelection);
            // The type follows from the text GetCommonBankName returned: no bank makes a postal
            // order, several banks a DTA order over clearings, and a single bank a plain DTA
            // order.
            orderType = bank == GetResText(1385)   ? OrderTypeEZAG
                        : bank == GetResText(1067) ? OrderTypeDTAClearings
                                                   : OrderTypeDTA;
        }
        orders->SetValue(QStringLiteral("ORD_TotPayments"), Variant(int64_t(count)));
        // The amount as the lists show it: two decimals.
        orders->SetValue(QStringLiteral("ORD_TotAmountCHF"), Variant(total.rounded(2)));
        orders->SetValue(QStringLiteral("ORD_State"), Variant::integer(OrderStateCreated));
        orders->SetValue(QStringLiteral("ORD_Type"), Variant::integer(int16_t(orderType)));
        orders->SetValue(QStringLiteral("ORD_FileName"), Variant(fileName));
        orders->SetValue(QStringLiteral("ORD_OriginalFileName"), Variant(vstrOriginalFileName));
        orders->Update();

        std::shared_ptr<JetRecordset> subOrders;
        // Restricted to the new order, so it starts empty and searches can only meet sub-orders
        // added during this call.
        if (!db->OpenRecordset(subOrders,
                               QStringLiteral("SELECT SOD_Id, SOD_OrderId, SOD_ReferenceId, "
                                              "SOD_DueDate, SOD_CurrencyCode, SOD_DebitorId, "
                                              "SOD_TaxAccountNr, SOD_TotAmount FROM SubOrders "
                                              "WHERE SOD_OrderId=%1;")
                                   .arg(orderId),
                               2))
            throw AppError(db->LastError(), db->LastErrorDescription());
        const QDateTime newDueDate = withDueDate ? dueDate : QDateTime();
        // The keys are moved out of every and are gone afterwards; their count and total were
        // taken further up for that reason.
        const bool assigned =
            vSelection ? AssignPaymentsToOrder(rdsPayments, vSelection, subOrders, orderId,
                                               PaymentStateInOrder, orderType, newDueDate)
                       : assignKeys(db, std::move(every->keys), subOrders, orderId,
                                    PaymentStateInOrder, orderType, newDueDate, into);
        // An unsuccessful assignment does not always come with a database error, for instance when
        // a payment was not matched, so a general text stands in. From here on an empty failure
        // text means success.
        if (!assigned)
            failure = db->LastErrorDescription().isEmpty() ? GetResText(21301)
                                                           : db->LastErrorDescription();
    } catch (const std::exception& e) {
        failure = describe(e);
    }
    // Commits only if nothing failed before; a commit that fails is handled like any other
    // failure.
    if (failure.isEmpty() && !db->CommitTrans())
        failure = db->LastErrorDescription();
    if (!failure.isEmpty()) {
        // A pending edit is dropped before the rollback. The message comes last, so the
        // transaction does not stay open until the user has answered it.
        if (rdsPayments && rdsPayments->EditMode() != 0)
            rdsPayments->CancelUpdate();
        db->Rollback();
        reportFailure(failure);
        return 0;
    }
    // Reached only after a successful commit, so the caller is not told to transmit an order that
    // does not exist.
    rblnTransmitNow = (rlngOptions & OptionTransmitNow) != 0;
    return orderId;
}

} // namespace

} // namespace MCreateOrder

namespace MTransmitOrder {

// Both texts are cleared first, so no database, a failed query or a client without a row all give
// two empty strings. createOrder refuses a diskette order if either one is empty.
void GetDTAIdentifications(QString& rstrSenderId, QString& rstrOrderId) {
    rstrSenderId.clear();
    rstrOrderId.clear();
    clsDatabase* db = modGlobal::Database();
    if (!db)
        return;
    std::shared_ptr<JetRecordset> rs;
    if (!db->OpenRecordset(rs,
                           QStringLiteral("SELECT DTA_SenderIdentification, "
                                          "DTA_OrderIdentification FROM Telekurs WHERE "
                                          "DTA_ClientId=%1;")
                               .arg(modGlobal::CurrentClientId()),
                           4))
        return;
    if (!rs->IsEOF()) {
        // Read by position, so the order of the columns in the SELECT must stay as it is. Only the
        // first row is used.
        rstrSenderId = rs->Value(0).toString();
        rstrOrderId = rs->Value(1).toString();
    }
    rs->Close();
}

} // namespace MTransmitOrder
