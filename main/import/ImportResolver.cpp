/*
 * Turns one imported payment record into the id of its creditor, adding the creditor and its bank
 * when the tables do not hold them yet. GetCreditorId picks a path by payment type; the path
 * builds a search from the record, tries firstCreditor, and goes on to the bank and addCreditor
 * only when that finds nothing. A creditor or bank already stored is kept, and only its empty bank
 * codes are filled, through CompleteBankIds and bankWith. Searches, completions, column widths and
 * beneficiary rows are remembered in member maps across the records of one import, so BeginImport
 * has to run before the first record. GetCreditorId also sets m_payType, on which the splitting of
 * ZIP and city depends, so it has to come before the helpers that read a location.
 */
#include "ImportResolver.h"

#include "AppError.h"
#include "DbResources.h"
#include "FileText.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "JetTableInfo.h"
#include "JetValue.h"
#include "SharedRows.h"
#include "SqliteStatement.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modGlobal.h"

#include <sqlite3.h>

namespace {

QString resolverQuoted(const QString& text) {
    return u'\'' + modCheck::QuoteSql(text) + u'\'';
}

QString resolverNum(int64_t value) {
    return QString::number(value);
}

// A bank's BIC column holds a BIC or nothing: a clearing number or other digits a file or an
// answer names the bank by never take its place.
bool storableBIC(const QString& text) {
    return modCheck::IsBIC(text);
}

// Ends in WHERE, so a condition has to follow directly; the two endings below begin with AND and
// can only stand after one. They keep Swiss and foreign banks apart and leave out banks marked
// invalid, so a code held by an invalid bank counts as not found.
const QString kBanks = QStringLiteral("SELECT * FROM Banks WHERE ");
const QString kValidForeign = QStringLiteral(" AND BNK_Foreign AND NOT BNK_Invalid");
const QString kValidDomestic = QStringLiteral(" AND NOT BNK_Foreign AND NOT BNK_Invalid");

} // namespace

void ImportResolver::BeginImport() {
    // Rows found or added by an import that was rolled back are gone.
    m_found.clear();
    // Cleared together with m_found: firstCreditor takes the creditor from one map and its bank
    // from the other under the same key, so an entry left in only one would pair a creditor with
    // the wrong bank.
    m_foundBank.clear();
    m_completed.clear();
    m_beneficiaries.clear();
    m_creditorColumns.clear();
    // A search that found nothing before may find a row now, so misses are forgotten along with
    // the hits.
    m_missing.clear();
}

// Answers without asking anyone: true lets the import go on, and the emptied string says that no
// postal account was given.
bool ImportResolver::AskDTAConversion(const QString&, QString& rstrPostalAccount) {
    rstrPostalAccount.clear();
    return true;
}

// Answers every country question with Switzerland, whatever the question holds.
bool ImportResolver::AskCountry(const CountryQuestion&, QString& rstrCountryCode) {
    rstrCountryCode = QStringLiteral("CH");
    return true;
}

// False means that no bank was named. GetCreditorIdDomestic then returns 0 and adds neither a bank
// nor a creditor.
bool ImportResolver::AskBank(BankQuestion&) {
    return false;
}

// Locations ------------------------------------------------------------------------------------

int16_t ImportResolver::GetEXTZIP(QString& rstrLocation, bool vblnSADRule) {
    // Returns 0 for "no ZIP" and leaves it to SplitEXTLocation to cut the city off. With the SAD
    // rule "800000 Bern" gives "8000" plus "00" without its zeros, so 8000; "800012 Bern" keeps
    // six characters and gives 0.
    QString candidate;
    if (vblnSADRule) {
        // Postal records write the ZIP with six digits, the last two "00".
        candidate = rstrLocation.left(4) + modCheck::TrimTrailingChar(rstrLocation.mid(4, 2), u'0');
    } else {
        // The caller's string itself is trimmed here. The ZIP is what stands before the first
        // blank, so "8000 Bern" gives 8000, while "8000" alone, "80331 X" and "CH-8000 Bern" give
        // 0.
        rstrLocation = rstrLocation.trimmed();
        const qsizetype blank = rstrLocation.indexOf(u' ');
        if (blank < 0)
            return 0;
        candidate = rstrLocation.left(blank).trimmed();
    }
    // Four digits, read by the one parser of numeric fields.
    const std::optional<int64_t> zip =
        candidate.size() == 4 ? FileText::DigitsValue(candidate.toLatin1()) : std::nullopt;
    // A number such as 0123 has four digits but is below 1000 and counts as no ZIP. The upper
    // bound also keeps the value within int16_t.
    return (zip && *zip >= 1000 && *zip <= 9999) ? int16_t(*zip) : int16_t(0);
}

bool ImportResolver::SplitEXTLocation(QString& rstrLocation, int16_t& rnZIP, QString& rstrCity,
                                      bool vblnSADRule) {
    rnZIP = GetEXTZIP(rstrLocation, vblnSADRule);
    // Four characters are cut off, then any zeros left in front. "800000 Bern" becomes "00 Bern",
    // then " Bern", then "Bern"; for "8000 Bern" there are no zeros to drop and the same line
    // serves both rules.
    if (rnZIP) {
        // The city without the blank that followed the six-digit ZIP's zeros.
        rstrCity =
            modCheck::TrimLeadingChar(rstrLocation.trimmed().mid(4).trimmed(), u'0').trimmed();
        return true;
    }
    // Without a ZIP the whole text stays in the city, so "80331 X" is stored with ZIP 0 and loses
    // nothing.
    rstrCity = rstrLocation.trimmed();
    return false;
}

// Reads the payment type GetCreditorId stored last, not one taken from the record. Foreign
// payments (type 4) of the SAD layouts use the ordinary "ZIP blank city" reading, as their places
// need not have Swiss ZIPs.
bool ImportResolver::sadRule(const ImportRecord& record) const {
    const bool sad =
        record.Layout() == ImportLayout::LayoutSAD || record.Layout() == ImportLayout::LayoutSAD128;
    return sad && m_payType != 4;
}

// Queries --------------------------------------------------------------------------------------

ImportResolver::Rs ImportResolver::open(const QString& sql, long type) {
    // A failed open leaves as an exception carrying the database's own error, so callers can use
    // the returned recordset without testing it.
    Rs rs;
    if (!m_db.OpenRecordset(rs, sql, type))
        throw AppError(int(m_db.LastError()), m_db.LastErrorDescription());
    return rs;
}

// The SQL text itself is the name under which the result is remembered, so equal searches have to
// be built with equal text. With keep the remembered results are passed over, since the caller
// needs the open recordset and not just the id.
int32_t ImportResolver::firstId(const QString& sql, const char* idColumn, Rs* keep, long type) {
    if (!keep) {
        const auto known = m_found.constFind(sql);
        if (known != m_found.constEnd())
            return *known;
        if (m_missing.contains(sql))
            return 0;
    }
    Rs rs = open(sql, type);
    const int32_t id = rs->IsEOF() ? 0 : int32_t(rs->Value(QString::fromLatin1(idColumn)).toLong());
    // A miss is remembered only when the caller did not keep the recordset: one that keeps it may
    // add the missing row through it straight away, and a remembered miss would then be out of
    // date.
    if (id)
        m_found.insert(sql, id);
    else if (!keep)
        m_missing.insert(sql);
    // A kept recordset stays open, even when it is empty, and the caller has to close it.
    if (keep)
        *keep = rs;
    else
        rs->Close();
    return id;
}

// The placeholders are numbered and match the order of the values. A caller that extends the
// condition has to go on with ?3 and append its value last, as GetCreditorIdDomestic does.
ImportResolver::Search ImportResolver::byPostAccount(const QString& account, bool foreign) const {
    const int64_t client = modGlobal::CurrentClientId();
    // A postal account names its holder only where no bank account stands beside it: there it
    // is the postal account of the holder's bank (as older imports stored it).
    return {foreign ? QStringLiteral("CRE_ClientId=?1 AND CRE_PostAccountNr=?2 AND CRE_Foreign<>0")
                    : QStringLiteral("CRE_ClientId=?1 AND CRE_PostAccountNr=?2 AND CRE_Foreign=0 "
                                     "AND (CRE_BankAccountNr IS NULL OR CRE_BankAccountNr='')"),
            {Variant(client), Variant(account)}};
}

// Swiss and foreign creditors are searched apart, so the same digits used as an account in both do
// not bring up the other one.
ImportResolver::Search ImportResolver::byBankAccount(const QString& account, bool foreign) const {
    const int64_t client = modGlobal::CurrentClientId();
    return {foreign ? QStringLiteral("CRE_ClientId=?1 AND CRE_BankAccountNr=?2 AND CRE_Foreign<>0")
                    : QStringLiteral("CRE_ClientId=?1 AND CRE_BankAccountNr=?2 AND CRE_Foreign=0"),
            {Variant(client), Variant(account)}};
}

// Gathers what byAddress searches by and addCreditor stores. Both have to work from the same
// values, or a creditor just added would not be found for the next payment.
ImportResolver::Beneficiary ImportResolver::beneficiary(const ImportRecord& record) const {
    Beneficiary who;
    // A copy, because SplitEXTLocation takes the location by reference and may trim it.
    QString location = record.GetCreditorLocation();
    SplitEXTLocation(location, who.zip, who.city, sadRule(record));
    // Searched and kept as it is stored: a beneficiary without a name is added once, not per
    // payment.
    who.name = record.GetCreditorName();
    if (who.name.isEmpty())
        who.name = QStringLiteral("?");
    who.address1 = record.GetCreditorAddress1();
    who.address2 = record.GetCreditorAddress2();
    return who;
}

// Neither the accounts nor CRE_Foreign take part, so a creditor of this client with the same name
// and address is found whatever account it holds. An SQL comparison with NULL is not true, so a
// row with NULL in one of these columns is not found.
ImportResolver::Search ImportResolver::byAddress(const Beneficiary& who) const {
    const int64_t client = modGlobal::CurrentClientId();
    return {QStringLiteral("CRE_ClientId=?1 AND CRE_Name=?2 AND CRE_Address1=?3 AND "
                           "CRE_Address2=?4 AND CRE_ZIP=?5 AND CRE_City=?6"),
            {Variant(client), Variant(who.name), Variant(who.address1), Variant(who.address2),
             Variant(int64_t(who.zip)), Variant(who.city)}};
}

QString ImportResolver::Search::key() const {
    // The condition and each value with its length in front: two different searches never
    // have the same name, whatever their values hold. A statement's text never starts so.
    QString name;
    name.reserve(where.size() + 16 * values.size());
    name += u'#';
    name += where;
    // The length keeps neighbouring values from running together: "12" and "3" give 2:12 and 1:3,
    // while "1" and "23" give 1:1 and 2:23. The "#" in front keeps these names apart from the
    // SELECT texts that firstId puts in the same map.
    for (const Variant& value : values) {
        const QString text = value.toString();
        name += u'\x1f';
        name += QString::number(text.size());
        name += u':';
        name += text;
    }
    return name;
}

// Returns the id of the first matching creditor, or 0, and through bankId its bank. Unlike firstId
// it does not remember a miss, because its callers add the creditor next and the same search has
// to find it for a later payment.
int32_t ImportResolver::firstCreditor(const Search& search, int32_t* bankId) {
    const QString key = search.key();
    if (const auto known = m_found.constFind(key); known != m_found.constEnd()) {
        if (bankId)
            *bankId = m_foundBank.value(key);
        return *known;
    }
    JetDatabase& database = *m_db.Database();
    // Only the condition is part of the statement's text and the values are bound, so one prepared
    // statement serves all searches of the same form.
    SqliteStatement& st = database.cachedStatement(
        QStringLiteral("SELECT CRE_Id, CRE_BankId FROM Creditors WHERE ") + search.where,
        JetFailure::Context::Other);
    for (int i = 0; i < search.values.size(); ++i)
        st.bind(i + 1, search.values[i]);
    int32_t id = 0, bank = 0;
    // Only the first row is read, and no order is asked for: among several matching creditors the
    // database decides which comes first. The choice then stays the same for the import, as it is
    // remembered below.
    if (st.step()) {
        id = int32_t(sqlite3_column_int64(st.get(), 0));
        // SQLite gives 0 for a NULL column, so 0 means that the creditor has no bank.
        bank = int32_t(sqlite3_column_int64(st.get(), 1));
    }
    // The statement is kept for reuse; without the reset it would stay in the middle of its result
    // and hold its read open.
    st.reset();
    if (id) {
        m_found.insert(key, id);
        m_foundBank.insert(key, bank);
    }
    if (bankId)
        *bankId = bank;
    return id;
}

// Rows -----------------------------------------------------------------------------------------

void ImportResolver::FillBankRow(const ImportRecord& record, JetRecordset& rs, bool vblnForeign) {
    // Sets only what describes the bank. Its clearing number, BIC and postal account, as well as
    // AddNew and Update, are the caller's part.
    const QString name = record.GetBankName();
    rs.SetValue(QStringLiteral("BNK_Name"), name.isEmpty() ? QStringLiteral("?") : name);
    rs.SetValue(QStringLiteral("BNK_Address1"), record.GetBankAddress1());
    rs.SetValue(QStringLiteral("BNK_Address2"), record.GetBankAddress2());
    QString location = record.GetBankLocation();
    int16_t zip = 0;
    QString city;
    SplitEXTLocation(location, zip, city, sadRule(record));
    rs.SetValue(QStringLiteral("BNK_ZIP"), Variant::integer(zip));
    rs.SetValue(QStringLiteral("BNK_City"), city);
    // A new bank has to count as valid, or the searches that end in kValidForeign or
    // kValidDomestic would pass over it.
    rs.SetValue(QStringLiteral("BNK_Invalid"), Variant(false));
    rs.SetValue(QStringLiteral("BNK_Foreign"), Variant(vblnForeign));
}

void ImportResolver::FillCreditorRow(const ImportRecord& record, JetRecordset& rs,
                                     bool vblnForeign) {
    // The "?" for a missing name and the split location have to stay as beneficiary() builds them,
    // since byAddress compares exactly these columns. The bank and the accounts are not set here.
    const QString name = record.GetCreditorName();
    rs.SetValue(QStringLiteral("CRE_Name"), name.isEmpty() ? QStringLiteral("?") : name);
    rs.SetValue(QStringLiteral("CRE_Address1"), record.GetCreditorAddress1());
    rs.SetValue(QStringLiteral("CRE_Address2"), record.GetCreditorAddress2());
    QString location = record.GetCreditorLocation();
    int16_t zip = 0;
    QString city;
    SplitEXTLocation(location, zip, city, sadRule(record));
    rs.SetValue(QStringLiteral("CRE_ZIP"), Variant::integer(zip));
    rs.SetValue(QStringLiteral("CRE_City"), city);
    rs.SetValue(QStringLiteral("CRE_Foreign"), Variant(vblnForeign));
    rs.SetValue(QStringLiteral("CRE_ClientId"), Variant(int64_t(modGlobal::CurrentClientId())));
}

int32_t ImportResolver::addCreditor(const ImportRecord& record, int32_t bankId,
                                    const QString& postAccount, const QString& bankAccount,
                                    bool foreign) {
    return addCreditor(beneficiary(record), bankId, postAccount, bankAccount, foreign);
}

int32_t ImportResolver::addCreditor(const Beneficiary& who, int32_t bankId,
                                    const QString& postAccount, const QString& bankAccount,
                                    bool foreign) {
    // One prepared INSERT, each value fitted to its column as a recordset fits it.
    static const char* const columns[] = {
        "CRE_ClientId", "CRE_BankId",   "CRE_PostAccountNr", "CRE_BankAccountNr", "CRE_Name",
        "CRE_Address1", "CRE_Address2", "CRE_ZIP",           "CRE_City",          "CRE_Foreign"};
    // The values stand in the order of the names above and of the placeholders in the INSERT; the
    // three lists have to change together. A bank id of 0 is stored as NULL, which firstCreditor
    // reads back as 0.
    const Variant values[] = {Variant(int64_t(modGlobal::CurrentClientId())),
                              bankId ? Variant(int64_t(bankId)) : Variant(Variant::Null),
                              Variant(postAccount),
                              Variant(bankAccount),
                              Variant(who.name),
                              Variant(who.address1),
                              Variant(who.address2),
                              Variant::integer(who.zip),
                              Variant(who.city),
                              Variant(foreign)};
    JetDatabase& database = *m_db.Database();
    // The columns' types and widths are looked up once per import.
    if (m_creditorColumns.empty()) {
        const JetTableInfo& info = database.tableInfo(QStringLiteral("Creditors"));
        // Built aside and moved into the member only when complete. A column that is not found
        // throws before that, so m_creditorColumns stays empty and is not used half filled.
        std::vector<ColumnFit> fits;
        for (const char* name : columns) {
            const QString column = QString::fromLatin1(name);
            const JetColumnInfo* c = nullptr;
            for (const JetColumnInfo& candidate : info.columns)
                if (candidate.name.compare(column, Qt::CaseInsensitive) == 0)
                    c = &candidate;
            if (!c)
                throw JetError(3265, QStringList{column});
            fits.push_back({c->fieldType, c->size});
        }
        m_creditorColumns = std::move(fits);
    }
    database.prepareForWrite();
    SqliteStatement& insert = database.cachedStatement(
        QStringLiteral("INSERT INTO Creditors (CRE_ClientId, CRE_BankId, CRE_PostAccountNr, "
                       "CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, "
                       "CRE_City, CRE_Foreign) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
        JetFailure::Context::Insert);
    for (int i = 0; i < int(std::size(columns)); ++i) {
        const ColumnFit& c = m_creditorColumns[size_t(i)];
        insert.bind(i + 1, JetValue::fit(values[i], c.fieldType, c.size), c.fieldType);
    }
    insert.step();
    insert.reset();
    // SQLite keeps this number for the connection as a whole, so it has to be read before anything
    // else is inserted there.
    return int32_t(sqlite3_last_insert_rowid(database.handle()));
}

// Adds to a bank the codes the record knows and the bank lacks; a code already there is not
// replaced. The id returned can be that of another bank, when bankWith could not change this one,
// so callers have to go on with the result.
int32_t ImportResolver::CompleteBankIds(const ImportRecord& record, int32_t vlngBankId,
                                        int32_t vlngCreditorId) {
    // The key holds everything the record contributes to the completion: layout, kind of
    // identification, number and BIC. A "-" stands for no number and so differs from an empty one.
    const std::optional<QString> known = record.GetBankClearingNr();
    const QString key = QString::number(vlngBankId) + u'|' + QString::number(int(record.Layout())) +
                        u'|' + (record.IsBankBySWIFT() ? u'S' : u'C') + u'|' +
                        (known ? *known : QStringLiteral("-")) + u'|' + record.GetBankSWIFT();
    // The same completion again changes nothing: the boxes it fills are no longer empty.
    if (const auto done = m_completed.constFind(key); done != m_completed.constEnd())
        return *done;
    Rs rs = open(kBanks + QStringLiteral("BNK_Id=") + resolverNum(vlngBankId));
    // A creditor's bank that is gone has nothing to complete.
    if (rs->IsEOF()) {
        rs->Close();
        return vlngBankId;
    }
    const auto empty = [&rs](const char* column) {
        return rs->Value(QString::fromLatin1(column)).toString().isEmpty();
    };
    const std::optional<QString> identification = record.GetBankClearingNr();
    const bool bySwift = record.IsBankBySWIFT();
    QString clearing, swift;
    // A DTA record has the clearing number and the BIC in separate fields, and both can be added
    // at once. The other layouts have one identification, and IsBankBySWIFT says which of the two
    // columns it belongs to; one that claims to be a BIC but is none is added nowhere.
    if (record.Layout() == ImportLayout::LayoutDTA) {
        if (identification && !identification->isEmpty() && empty("BNK_ClearingNr"))
            clearing = *identification;
        const QString code = record.GetBankSWIFT();
        if (bySwift && storableBIC(code) && empty("BNK_SWIFT"))
            swift = code;
    } else if (identification && !identification->isEmpty()) {
        if (!bySwift && empty("BNK_ClearingNr"))
            clearing = *identification;
        if (bySwift && storableBIC(*identification) && empty("BNK_SWIFT"))
            swift = *identification;
    }
    const int32_t bankId = bankWith(*rs, vlngBankId, clearing, swift, vlngCreditorId);
    rs->Close();
    m_completed.insert(key, bankId);
    return bankId;
}

int32_t ImportResolver::bankWith(JetRecordset& rrsBank, int32_t vlngBankId, const QString& clearing,
                                 const QString& swift, int32_t vlngCreditorId) {
    // With nothing to add no row is read or saved, and the bank keeps its id.
    if (clearing.isEmpty() && swift.isEmpty())
        return vlngBankId;
    // The whole row with what is added: the row itself while no one else uses it, else a bank
    // holding all of it, else a new one.
    SharedRows::Values values;
    // Every column except the id is carried over, because the values have to describe the complete
    // bank: they may end up in another row.
    for (int i = 0; i < rrsBank.FieldCount(); ++i) {
        const QString column = rrsBank.Fields(i).Name();
        if (column.compare(QStringLiteral("BNK_Id"), Qt::CaseInsensitive) == 0)
            continue;
        Variant value = rrsBank.Value(i);
        if (!clearing.isEmpty() &&
            column.compare(QStringLiteral("BNK_ClearingNr"), Qt::CaseInsensitive) == 0)
            value = Variant(clearing);
        if (!swift.isEmpty() &&
            column.compare(QStringLiteral("BNK_SWIFT"), Qt::CaseInsensitive) == 0)
            value = Variant(swift);
        values.append({column, value});
    }
    // Narrows the banks that could be reused to those already holding the added code. The clearing
    // number goes first when both are added; the BIC is then still among the values.
    const QString same = !clearing.isEmpty()
                             ? QStringLiteral("BNK_ClearingNr=") + resolverQuoted(clearing)
                             : QStringLiteral("BNK_SWIFT=") + resolverQuoted(swift);
    // The recordset needs both the bank itself, which may be changed in place, and the candidates
    // that could take its place.
    Rs banks = open(kBanks + QStringLiteral("BNK_Id=") + resolverNum(vlngBankId) +
                    QStringLiteral(" OR ") + same);
    const int32_t id =
        int32_t(SharedRows::SaveBank(*banks, same, vlngBankId, values, vlngCreditorId, 0, false));
    banks->Close();
    // Called even when the id stays the same, since the row behind it may have been changed.
    banksChanged();
    return id;
}

// The creditor found by the search with the bank it is to have: the creditor itself when it
// has it, or while no payment or template uses it; else a creditor holding all of it, else a
// copy. The search then finds that one for the rest of the import.
int32_t ImportResolver::creditorAtBank(const Search& search, int32_t vlngCreditorId,
                                       int32_t vlngBankId) {
    Rs rs =
        open(QStringLiteral("SELECT * FROM Creditors WHERE CRE_Id=") + resolverNum(vlngCreditorId));
    if (rs->IsEOF()) {
        rs->Close();
        return vlngCreditorId;
    }
    SharedRows::Values values;
    // Only creditors already at the new bank can stand in for this one.
    QString same = QStringLiteral("CRE_BankId=") + resolverNum(vlngBankId);
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const QString column = rs->Fields(i).Name();
        if (column.compare(QStringLiteral("CRE_Id"), Qt::CaseInsensitive) == 0)
            continue;
        // compare gives 0 for equal names, so every column other than CRE_BankId keeps its value
        // and that one gets the new bank.
        values.append({column, column.compare(QStringLiteral("CRE_BankId"), Qt::CaseInsensitive)
                                   ? rs->Value(i)
                                   : Variant(int64_t(vlngBankId))});
    }
    rs->Close();
    Rs creditors = open(QStringLiteral("SELECT * FROM Creditors WHERE CRE_Id=") +
                        resolverNum(vlngCreditorId) + QStringLiteral(" OR ") + same);
    SharedRows::Target target;
    target.idColumn = QStringLiteral("CRE_Id");
    target.reuse = same;
    target.editable = QStringLiteral("CRE_Id=") + resolverNum(vlngCreditorId);
    target.shownId = vlngCreditorId;
    target.usedElsewhere = [](long id) { return SharedRows::CreditorUsedElsewhere(id, 0, false); };
    const int32_t id = int32_t(SharedRows::Save(*creditors, target, values));
    creditors->Close();
    // Overwrites what firstCreditor remembered for this search. Creditor and bank are replaced as
    // a pair, so the next payment to the same account starts from the new bank and does not move
    // the creditor again.
    m_found.insert(search.key(), id);
    m_foundBank.insert(search.key(), vlngBankId);
    return id;
}

// Creditors by payment kind --------------------------------------------------------------------

int32_t ImportResolver::GetCreditorId(const ImportRecord& record, Payment& payment) {
    // Has to be stored before the branches run: they split ZIP and city, and sadRule reads the
    // type from here. A payment type not listed below gives 0, for no creditor.
    m_payType = payment.payType;
    switch (payment.payType) {
    case 2:
        return GetCreditorIdESR(record, payment);
    case 1:
    case 6:
    case 7:
        return GetCreditorIdDomestic(record);
    case 3:
        return GetCreditorIdPostOrder(record, false);
    case 4:
        return GetCreditorIdForeign(record);
    case 5:
        return GetCreditorIdPostOrder(record, true);
    default:
        return 0;
    }
}

int32_t ImportResolver::GetCreditorIdESR(const ImportRecord& record, Payment& payment) {
    // The participant number is searched and stored as the creditor's postal account, and no bank
    // is involved. Beneficiary lines are looked up only for a creditor that was already there; one
    // just added has no remembered rows.
    const QString participant = record.GetESRParticipantNr();
    if (const int32_t id = firstCreditor(byPostAccount(participant, false))) {
        MatchBeneficiary(id, payment);
        return id;
    }
    return addCreditor(record, 0, participant, QString(), false);
}

int32_t ImportResolver::GetCreditorIdPostOrder(const ImportRecord& record, bool vblnCheque) {
    const Beneficiary who = beneficiary(record);
    if (const int32_t id = firstCreditor(byAddress(who)))
        return id;
    // The account of a cheque payment (type 5) is stored only with a new creditor. One found by
    // name and address is returned as it is, whatever account it has.
    return addCreditor(who, 0, QString(),
                       vblnCheque ? record.GetCreditorBankAccountNr(false) : QString(), false);
}

int32_t ImportResolver::GetCreditorIdForeign(const ImportRecord& record) {
    const int16_t subType = record.SubType();
    if (subType == 143) {
        // A foreign postal account longer than the column of a Swiss one is kept as the
        // creditor's bank account instead of being cut.
        const QString account = record.GetPostAccountNr().trimmed();
        const bool fits = account.size() <= 11;
        // An empty account would match other creditors without one, so the search is left out and
        // the creditor is added. Otherwise the length decides both where to search and where to
        // store: 11 characters go to the postal account, 12 to the bank account.
        if (!account.isEmpty())
            if (const int32_t id = firstCreditor(fits ? byPostAccount(account, true)
                                                      : byBankAccount(account, true)))
                return id;
        return addCreditor(record, 0, fits ? account : QString(), fits ? QString() : account, true);
    }
    // These sub-types are handled without an account or a bank, so name and address are all there
    // is to recognise the creditor by.
    if (subType != 141 && subType != 144 && subType != 241 && subType != 244) {
        const Beneficiary who = beneficiary(record);
        if (const int32_t id = firstCreditor(byAddress(who)))
            return id;
        return addCreditor(who, 0, QString(), QString(), true);
    }

    const QString bankAccount = record.GetCreditorBankAccountNr(false);
    // Without a bank account the name and address take over, as searching for an empty account
    // would find any foreign creditor without one.
    const Search search =
        bankAccount.isEmpty() ? byAddress(beneficiary(record)) : byBankAccount(bankAccount, true);
    int32_t creditorBank = 0;
    if (const int32_t creditorId = firstCreditor(search, &creditorBank)) {
        // A creditor without a bank is returned unchanged. Where completing the bank led to a
        // different row, the creditor has to follow it, or it would stay at the bank that lacks
        // the code.
        if (creditorBank) {
            const int32_t bankId = CompleteBankIds(record, creditorBank, creditorId);
            if (bankId != creditorBank)
                return creditorAtBank(search, creditorId, bankId);
        }
        return creditorId;
    }

    // An empty identification names no bank: it would match any bank without one.
    std::optional<QString> identification = record.GetBankClearingNr();
    if (identification && identification->isEmpty())
        identification.reset();
    const bool bySwift = record.IsBankBySWIFT();
    const ImportLayout::Layout layout = record.Layout();
    const bool bankNamed = !record.GetBankName().isEmpty() || !record.GetBankAddress1().isEmpty() ||
                           !record.GetBankAddress2().isEmpty() ||
                           !record.GetBankLocation().trimmed().isEmpty();
    // A bank named by a code alone is added with it: the payment's file names the bank by it.
    const bool coded = identification || (bySwift && layout == ImportLayout::LayoutDTA &&
                                          storableBIC(record.GetBankSWIFT()));
    QString sql;
    // From the surest mark to the weakest: the identification, then the BIC of a DTA record, then
    // name and full address. Only an EZAG record that names its bank by BIC has the BIC in the
    // identification; elsewhere that is searched as a clearing number.
    if (identification) {
        sql = kBanks +
              (bySwift && layout == ImportLayout::LayoutEZAG ? QStringLiteral("BNK_SWIFT=")
                                                             : QStringLiteral("BNK_ClearingNr=")) +
              resolverQuoted(*identification) + kValidForeign;
    } else if (bySwift && layout == ImportLayout::LayoutDTA) {
        sql = kBanks + QStringLiteral("BNK_SWIFT=") + resolverQuoted(record.GetBankSWIFT()) +
              kValidForeign;
    } else if (!bankNamed) {
        // Neither a code nor a name: a search would find any bank without them, such as one
        // added for its code alone.
        sql.clear();
    } else {
        QString location = record.GetBankLocation();
        int16_t zip = 0;
        QString city;
        SplitEXTLocation(location, zip, city, sadRule(record));
        sql = kBanks + QStringLiteral("BNK_Name=") + resolverQuoted(record.GetBankName()) +
              QStringLiteral(" AND BNK_Address1=") + resolverQuoted(record.GetBankAddress1()) +
              QStringLiteral(" AND BNK_Address2=") + resolverQuoted(record.GetBankAddress2()) +
              QStringLiteral(" AND BNK_ZIP=") + resolverNum(zip) +
              QStringLiteral(" AND BNK_City=") + resolverQuoted(city) + kValidForeign;
    }
    int32_t bankId = sql.isEmpty() ? 0 : firstId(sql, "BNK_Id");
    if (bankId) {
        // The bank may have been found by one code while the record also has the other: a DTA bank
        // found by its clearing number can get its BIC here. No creditor is passed, as there is
        // none yet.
        bankId = CompleteBankIds(record, bankId);
    } else if (!record.GetBankName().isEmpty() || coded) {
        // No bank has id 0, so this opens an empty recordset that serves only to add a row.
        Rs rs = open(QStringLiteral("SELECT * FROM Banks WHERE BNK_Id=0"));
        rs->AddNew();
        rs->SetValue(QStringLiteral("BNK_ClearingNr"),
                     identification ? Variant(*identification) : Variant(Variant::Null));
        rs->SetValue(QStringLiteral("BNK_PostAccountNr"), Variant(Variant::Null));
        // For EZAG the identification written above is a BIC, so it is taken out of the clearing
        // number again and stored as BNK_SWIFT if it really is one. The other layouts keep their
        // clearing number and get the BIC beside it.
        if (bySwift) {
            if (layout == ImportLayout::LayoutEZAG) {
                rs->SetValue(QStringLiteral("BNK_ClearingNr"), Variant(Variant::Null));
                if (identification && storableBIC(*identification))
                    rs->SetValue(QStringLiteral("BNK_SWIFT"), *identification);
            } else if (storableBIC(record.GetBankSWIFT())) {
                rs->SetValue(QStringLiteral("BNK_SWIFT"), record.GetBankSWIFT());
            }
        }
        FillBankRow(record, *rs, true);
        // A bank known by its code alone has no name, rather than a "?" the files would carry.
        if (record.GetBankName().isEmpty())
            rs->SetValue(QStringLiteral("BNK_Name"), QString());
        // The id is read before Update, while the new row is still the one being edited.
        bankId = int32_t(rs->Value(QStringLiteral("BNK_Id")).toLong());
        rs->Update();
        rs->Close();
        banksChanged();
    }
    return addCreditor(record, bankId, QString(), bankAccount, true);
}

int32_t ImportResolver::GetCreditorIdDomestic(const ImportRecord& record) {
    const int16_t subType = record.SubType();
    // The sub-type decides what identifies the payee: 111 and 211 a postal account, 113 and 213 a
    // bank account at a bank named by its postal account, and 112, 212 and 172 a bank account at a
    // bank named by a code.
    const bool byPostal = subType == 111 || subType == 211;
    const QString postAccount = record.GetPostAccountNr();
    const QString bankAccount = record.GetCreditorBankAccountNr(false);
    // An empty account names nobody: it would find any creditor without one.
    const QString account = byPostal ? postAccount : bankAccount;
    const bool viaBankPostAccount = subType == 113 || subType == 213;
    if (!account.isEmpty()) {
        Search search = byPostal ? byPostAccount(account, false) : byBankAccount(account, false);
        // Paid through the bank's postal account, the payment takes that account from the
        // creditor's bank: a creditor at a bank without it would make an order the writers
        // refuse, one at another postal account would send the money another way.
        if (viaBankPostAccount) {
            // The two values of byBankAccount take ?1 and ?2, so this one is ?3. As condition and
            // values are both part of the key, the result is remembered apart from a plain search
            // for the same account.
            search.where += QStringLiteral(
                " AND CRE_BankId IN (SELECT BNK_Id FROM Banks WHERE BNK_PostAccountNr=?3)");
            search.values.append(Variant(postAccount));
        }
        if (const int32_t id = firstCreditor(search))
            return id;
    }
    if (byPostal)
        return addCreditor(record, 0, postAccount, QString(), false);

    int32_t bankId = 0;
    if (viaBankPostAccount) {
        // The bank is named by its postal account; no question is needed.
        const QString sql = kBanks + QStringLiteral("BNK_PostAccountNr=") +
                            resolverQuoted(postAccount) + kValidDomestic;
        bankId = firstId(sql, "BNK_Id");
        if (!bankId) {
            Rs rs = open(QStringLiteral("SELECT * FROM Banks WHERE BNK_Id=0"));
            rs->AddNew();
            rs->SetValue(QStringLiteral("BNK_ClearingNr"), Variant(Variant::Null));
            rs->SetValue(QStringLiteral("BNK_PostAccountNr"), postAccount);
            FillBankRow(record, *rs, false);
            bankId = int32_t(rs->Value(QStringLiteral("BNK_Id")).toLong());
            rs->Update();
            rs->Close();
            banksChanged();
        }
        // The postal account is the bank's, not the beneficiary's.
        return addCreditor(record, bankId, QString(), bankAccount, false);
    }

    const std::optional<QString> identification = record.GetBankClearingNr();
    QString candidate = identification.value_or(QString());
    QString swift;
    const auto byClearing = [this](const QString& clearing) {
        return firstId(kBanks + QStringLiteral("BNK_ClearingNr=") + resolverQuoted(clearing) +
                           kValidDomestic,
                       "BNK_Id");
    };
    // How the code is read depends on the sub-type: 112 may need zeros added, 212 is searched as
    // it stands, and 172 is a BIC. Any other sub-type that gets this far returns 0 and adds
    // nothing.
    if (subType == 112) {
        // Postal records cut the trailing zeros of a clearing number: "235" is tried as 235,
        // 2350 and 23500. A number read whole is the bank's.
        if (!record.ClearingNrMayLackZeros()) {
            if (!candidate.isEmpty())
                bankId = byClearing(candidate);
        } else if (!candidate.isEmpty() && candidate.size() <= 5) {
            const QString base = candidate;
            QString master;
            // Fills up to five digits: "235" is tried with 0, 1 and 2 zeros, "8390" with 0 and 1.
            // The first number found among the banks ends the loop; if none is, candidate is left
            // at "23500", unless a number from the clearing master replaces it below.
            for (int n = 0; n <= 5 - base.size(); ++n) {
                candidate = base + QString(n, u'0');
                if ((bankId = byClearing(candidate)))
                    break;
                if (master.isEmpty() && DbResources::isMasterClearingNr(candidate))
                    master = candidate;
            }
            // None in the bank list: the clearing master has at most one number of the stem,
            // the bank's; with none there, the longest is offered.
            if (!bankId && !master.isEmpty())
                candidate = master;
        }
    } else if (subType == 212) {
        if (!candidate.isEmpty())
            bankId = byClearing(candidate);
    } else if (subType == 172) {
        swift = candidate;
        if (!swift.isEmpty())
            bankId = firstId(kBanks + QStringLiteral("BNK_SWIFT=") + resolverQuoted(swift) +
                                 kValidDomestic,
                             "BNK_Id");
    } else {
        return 0;
    }

    if (!bankId) {
        // The values read from the record are put forward as a proposal. AskBank takes the
        // question by reference, and what stands in it afterwards is what gets searched and
        // stored.
        BankQuestion q{candidate,
                       record.GetBankName(),
                       record.GetBankAddress1(),
                       record.GetBankAddress2(),
                       record.GetBankLocation(),
                       swift,
                       bankAccount,
                       record.GetCreditorName(),
                       record.GetCreditorAddress1(),
                       record.GetCreditorAddress2(),
                       record.GetCreditorLocation()};
        // Nothing is added when the user does not name the bank. The dialog's bank list may
        // have changed the banks.
        const bool named = AskBank(q);
        banksChanged();
        if (!named)
            return 0;
        Rs rs;
        // Searched again with the number from the answer, which can differ from the one tried
        // above and can belong to a bank already stored. The recordset is kept open because the
        // branches below complete that bank or add a new one through it.
        bankId = firstId(kBanks + QStringLiteral("BNK_ClearingNr=") + resolverQuoted(q.clearingNr) +
                             kValidDomestic,
                         "BNK_Id", &rs, 2);
        if (bankId) {
            // The BIC from the answer only fills an empty column; one already stored stays. The id
            // may change here too, as bankWith can return another bank.
            if (storableBIC(q.swift) && rs->Value(QStringLiteral("BNK_SWIFT")).toString().isEmpty())
                bankId = bankWith(*rs, bankId, QString(), q.swift, 0);
        } else {
            rs->AddNew();
            rs->SetValue(QStringLiteral("BNK_ClearingNr"), q.clearingNr);
            rs->SetValue(QStringLiteral("BNK_PostAccountNr"), Variant(Variant::Null));
            if (storableBIC(q.swift))
                rs->SetValue(QStringLiteral("BNK_SWIFT"), q.swift);
            rs->SetValue(QStringLiteral("BNK_Name"), q.name);
            rs->SetValue(QStringLiteral("BNK_Address1"), q.address1);
            rs->SetValue(QStringLiteral("BNK_Address2"), q.address2);
            // The user typed the location: the postal records' six-digit rule is not theirs.
            int16_t zip = 0;
            QString city;
            SplitEXTLocation(q.location, zip, city, false);
            rs->SetValue(QStringLiteral("BNK_ZIP"), Variant::integer(zip));
            rs->SetValue(QStringLiteral("BNK_City"), city);
            rs->SetValue(QStringLiteral("BNK_Invalid"), Variant(false));
            rs->SetValue(QStringLiteral("BNK_Foreign"), Variant(false));
            bankId = int32_t(rs->Value(QStringLiteral("BNK_Id")).toLong());
            rs->Update();
        }
        rs->Close();
        banksChanged();
    }
    // The postal account is stored beside the bank account here. byPostAccount passes over Swiss
    // creditors that have a bank account, so this one will not be taken for the holder of that
    // postal account.
    return addCreditor(record, bankId, postAccount, bankAccount, false);
}

// Beneficiary lines ----------------------------------------------------------------------------

void ImportResolver::MatchBeneficiary(int32_t vlngCreditorId, Payment& payment) {
    // Finds the remembered row whose reference shares the longest beginning with the payment's, at
    // least five digits, and copies its two lines. With fewer digits, or without such a row, the
    // payment stays as it was.
    const QString reference = modCheck::DigitsOnly(payment.referenceNr);
    if (reference.size() < 5)
        return;
    auto known = m_beneficiaries.find(vlngCreditorId);
    if (known == m_beneficiaries.end()) {
        // In the order the rows were remembered.
        Rs rs = open(QStringLiteral("SELECT * FROM Beneficiaries WHERE BEN_CreditorId=") +
                         resolverNum(vlngCreditorId) + QStringLiteral(" ORDER BY rowid"),
                     8);
        // Read once per creditor and kept even when empty, so further payments to the same
        // creditor need no query.
        QList<BeneficiaryRow> read;
        for (; !rs->IsEOF(); rs->MoveNext())
            read.append({rs->Value(QStringLiteral("BEN_ReferenceNr")).toString(),
                         rs->Value(QStringLiteral("BEN_Beneficiary1")).toString(),
                         rs->Value(QStringLiteral("BEN_Beneficiary2")).toString()});
        rs->Close();
        known = m_beneficiaries.insert(vlngCreditorId, read);
    }
    const QList<BeneficiaryRow>& rows = *known;
    const BeneficiaryRow* chosen = nullptr;
    // With rows 1234500 and 1234567, the reference 1234599 matches the first row at five digits
    // and none at six, so the first is chosen; 1234567 goes on to the second row at six and keeps
    // it at seven. Stopping at the first length without a match is enough, since a row that
    // differs there differs at every greater length. Among equal rows the earliest wins.
    for (qsizetype n = 5; n <= reference.size(); ++n) {
        const QString head = reference.left(n);
        const BeneficiaryRow* match = nullptr;
        for (const BeneficiaryRow& row : rows)
            if (row.reference.left(n) == head) {
                match = &row;
                break;
            }
        if (!match)
            break;
        chosen = match;
    }
    if (!chosen)
        return;
    payment.beneficiaryFound = true;
    payment.beneficiary1 = chosen->line1;
    payment.beneficiary2 = chosen->line2;
}
