/*
 * Supplies the label texts of the payment and order reports and fills the computed columns of
 * their print rows. The label methods each hand a fixed list of formula names and text numbers to
 * writeLabels, which fetches the texts and stores them by position. The record methods come into
 * play once the staging table has rows: they walk it from the first row to the end and turn stored
 * numbers into text through StateText and TypeText. The payment version first collects signatures
 * in one query, then looks them up row by row. The class has no fields, so nothing carries over
 * between calls.
 */
#include "clsPrintGlobal.h"

#include "JetError.h"
#include "MLog.h"
#include "PrintTableRows.h"
#include "SqliteStatement.h"
#include "modResourceString.h"

#include <QHash>

#include <sqlite3.h>

using namespace modResourceString;

namespace {

// A number of 0 marks the label whose text depends on the account kind; writeLabels then asks
// accountTypeNumber for it.
struct Label {
    const char* name;
    int16_t number;
};

// All has no case of its own and takes the default branch. For example, Bank gives 1392 for orders
// and 1387 for payments.
int16_t accountTypeNumber(PrintAccountKind kind, bool orders) {
    switch (kind) {
    case PrintAccountKind::Post:
        return orders ? 1393 : 1388;
    case PrintAccountKind::Bank:
        return orders ? 1392 : 1387;
    default:
        return orders ? 1391 : 1386;
    }
}

void writeLabels(ReportFormulas& formulas, const QList<Label>& labels, PrintAccountKind kind,
                 bool orders) {
    // The index is the position in the list, so inserting or moving an entry renumbers the
    // formulas after it.
    int index = 0;
    for (const Label& l : labels) {
        const int16_t number = l.number ? l.number : accountTypeNumber(kind, orders);
        formulas.Set(index++, QString::fromLatin1(l.name), GetResText(number));
    }
}

struct Signature {
    QString name;
    int right;
};

} // namespace

void clsPrintGlobal::PAY_SetReportVars(ReportFormulas& formulas, PrintAccountKind kind) const {
    writeLabels(formulas,
                {{"Title", 1154},         {"AccountType", 0},     {"CREBank", 1140},
                 {"Communication", 1139}, {"Instructions", 1146}, {"Reference", 1148},
                 {"And", 1150},           {"Bank", 1136},         {"Debitor", 1142},
                 {"Total", 1155},         {"Payments", 1147},     {"Type", 1156},
                 {"State", 1153},         {"ErrorCode", 1145},    {"Field1", 1137},
                 {"BookingText", 1138},   {"SortCriteria", 1152}, {"EditedBy", 1144},
                 {"Released1", 1149},     {"Signature1", 1151},   {"CREBeneficiary", 1141},
                 {"DueDate", 1143}},
                kind, false);
}

void clsPrintGlobal::PAY_SetReportVarsShort(ReportFormulas& formulas, PrintAccountKind kind) const {
    // AccountType stands fifth and so becomes formula 4; with kind Post and orders false its 0
    // turns into text 1388.
    writeLabels(formulas,
                {{"Title", 1162},
                 {"Field1", 1159},
                 {"Field2", 1164},
                 {"Field3", 1157},
                 {"AccountType", 0},
                 {"Bank", 1158},
                 {"Debitor", 1160},
                 {"Total", 1163},
                 {"Payments", 1161}},
                kind, false);
}

void clsPrintGlobal::ORD_SetReportVars(ReportFormulas& formulas, PrintAccountKind kind) const {
    writeLabels(formulas,
                {{"Title", 1255},
                 {"Field1", 1248},
                 {"Field2", 1257},
                 {"Field3", 1247},
                 {"AccountType", 0},
                 {"Total", 1256},
                 {"Payments", 1254},
                 {"Order", 1250},
                 {"OrderDate", 1252},
                 {"OrderPayments", 1253},
                 {"OrderAmount", 1251},
                 {"DebitAccount", 1249}},
                kind, true);
}

QString clsPrintGlobal::StateText(long state) {
    // The text numbers do not follow the order of the states, so they cannot be computed from the
    // state: 3 gives 1359, but 4 gives 1358.
    static const QHash<long, int16_t> numbers{{1, 1355}, {2, 1357}, {3, 1359}, {4, 1358},
                                              {5, 1356}, {6, 1353}, {7, 1354}, {8, 1360}};
    // A state outside 1 to 8 yields 0, which becomes an empty string; callers take that as a sign
    // to leave the column alone.
    const int16_t n = numbers.value(state, 0);
    return n ? GetResText(n) : QString();
}

QString clsPrintGlobal::TypeText(long kind) {
    static const QHash<long, int16_t> numbers{{1, 1367}, {2, 1369}, {3, 1371}, {4, 1364},
                                              {5, 1365}, {6, 1368}, {7, 1366}, {8, 1370}};
    const int16_t n = numbers.value(kind, 0);
    return n ? GetResText(n) : QString();
}

QString clsPrintGlobal::SignerName(const QString& firstName, const QString& name) {
    // The empty test must come first, because at(0) needs at least one character. Everything below
    // '!' is the blank or a control character.
    if (firstName.isEmpty() || firstName.at(0).unicode() < u'!')
        return name;
    return firstName.left(1).toUpper() + QLatin1Char('.') + name;
}

void clsPrintGlobal::PAY_CopyRecordExtended(PrintTableRows& rdsDest, sqlite3* db) const {
    const bool detailed =
        rdsDest.Table().compare(QLatin1String("PyEdPAYd"), Qt::CaseInsensitive) == 0;
    // The first three signatures of each printed payment, oldest first, keyed by payment.
    QHash<qint64, QList<Signature>> signatures;
    // Stays false for the short list and after a failed query, and the signer columns are then not
    // touched at all.
    bool signaturesRead = false;
    if (detailed) {
        try {
            // The inner join drops a signature whose user no longer exists. The rowid settles the
            // order of signatures with equal time stamps, so the same one counts as the first on
            // every print.
            SqliteStatement st(
                db, QStringLiteral(
                        "SELECT SIG_PaymentId, USR_Name, USR_FirstName, SIG_AuthorisationRight "
                        "FROM main.Signatures INNER JOIN main.Users ON SIG_UserId = USR_Id "
                        "WHERE SIG_PaymentId IN (SELECT PAY_Id FROM print.\"%1\") "
                        "ORDER BY SIG_PaymentId, SIG_TimeStamp, Signatures.rowid")
                        .arg(rdsDest.Table()));
            while (st.step()) {
                // The lookup creates an empty list at a payment's first signature. Once three are
                // stored, the later ones are read but skipped.
                QList<Signature>& list = signatures[sqlite3_column_int64(st.get(), 0)];
                if (list.size() >= 3)
                    continue;
                const auto text = [&](int i) {
                    const unsigned char* t = sqlite3_column_text(st.get(), i);
                    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
                };
                // Column 2 is the first name and column 1 the surname, the reverse of their order
                // in the query.
                list.append({SignerName(text(2), text(1)), sqlite3_column_int(st.get(), 3)});
            }
            // Set only after the last row was read, so a query that breaks off halfway leaves no
            // partly filled signers on the print.
            signaturesRead = true;
        } catch (const JetError& e) {
            // State, kind and bank texts need no signatures: they are still filled.
            MLog::WriteLog(QStringLiteral("Error in OpenRecordset(dsUsers). Error #") +
                           QString::number(e.Number));
        }
    }

    const QString post = GetResText(1385);
    for (rdsDest.MoveFirst(); !rdsDest.IsEOF(); rdsDest.MoveNext()) {
        const Variant state = rdsDest.Value(QStringLiteral("PAY_State"));
        const Variant kind = rdsDest.Value(QStringLiteral("PAY_Type"));
        // A null or unknown state leaves PAY_StateText as it was; the type below is handled the
        // same way.
        if (!state.isNull()) {
            const QString t = StateText(long(state.toLong()));
            if (!t.isEmpty())
                rdsDest.SetValue(QStringLiteral("PAY_StateText"), t);
        }
        if (!kind.isNull()) {
            const QString t = TypeText(long(kind.toLong()));
            if (!t.isEmpty())
                rdsDest.SetValue(QStringLiteral("PAY_TypeText"), t);
        }
        if (signaturesRead) {
            const Variant id = rdsDest.Value(QStringLiteral("PAY_Id"));
            const QList<Signature> list =
                id.isNull() ? QList<Signature>() : signatures.value(id.toLong());
            int entryRight = 0;
            // The position in time decides the column. With a first signer of right 1 and a second
            // of right 2, the first goes to SIG_Entered, the second to SIG_Released1, and
            // SIG_Signature1 ends up true.
            for (int j = 0; j < list.size(); ++j) {
                const Signature& s = list[j];
                rdsDest.SetValue(QStringLiteral("SIG_Signature1"), Variant(false));
                if (j == 0) {
                    rdsDest.SetValue(QStringLiteral("SIG_Entered"), s.name);
                    // A right above 1 lets the person who entered the payment count as its first
                    // release too.
                    if (s.right > 1)
                        rdsDest.SetValue(QStringLiteral("SIG_Released1"), s.name);
                    if (s.right == 2)
                        rdsDest.SetValue(QStringLiteral("SIG_Signature1"), Variant(true));
                    // Kept for the next pass, where it decides whether the second signer is the
                    // first or the second release.
                    entryRight = s.right;
                } else if (j == 1) {
                    if (entryRight == 1) {
                        rdsDest.SetValue(QStringLiteral("SIG_Released1"), s.name);
                        if (s.right == 2)
                            rdsDest.SetValue(QStringLiteral("SIG_Signature1"), Variant(true));
                    } else {
                        rdsDest.SetValue(QStringLiteral("SIG_Released2"), s.name);
                    }
                } else {
                    rdsDest.SetValue(QStringLiteral("SIG_Released2"), s.name);
                }
            }
        }
        // A row without a bank id belongs to a postal account; other rows keep the bank name they
        // have.
        if (rdsDest.Value(QStringLiteral("USD_BankId")).isNull())
            rdsDest.SetValue(QStringLiteral("BNK_Name"), post);
        rdsDest.Update();
    }
}

void clsPrintGlobal::ORD_CopyRecordExtended(PrintTableRows& rdsDest) const {
    for (rdsDest.MoveFirst(); !rdsDest.IsEOF(); rdsDest.MoveNext()) {
        const Variant kind = rdsDest.Value(QStringLiteral("PAY_Type"));
        const QString t = kind.isNull() ? QString() : TypeText(long(kind.toLong()));
        // Update is called only for rows that received a text, unlike in the payment version,
        // which updates each row.
        if (!t.isEmpty()) {
            rdsDest.SetValue(QStringLiteral("PAY_TypeText"), t);
            rdsDest.Update();
        }
    }
}
