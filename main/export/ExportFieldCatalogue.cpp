/*
 * Holds the two fixed tables of fields an export can contain, one for payments and one for ESR
 * credits, and answers from them which fields are offered, with which captions and column names. A
 * field is known by its number, counted from 1 within its table; Field turns it into a row, and
 * IsOffered and Caption start from that row. The name tables use the same numbers as indexes, with
 * an empty entry at 0. A selection of fields travels as text such as "3,1,12,", written by
 * FieldListText and read back in the same order by ParseFieldList.
 */
#include "ExportFieldCatalogue.h"

#include "modCheck.h"
#include "modResourceString.h"

#include <QSet>

namespace ExportFieldCatalogue {

namespace {

using O = Offer;

// A row's number must equal its place in the list, since Field finds it by index; a row inserted
// in the middle shifts the numbers that selections and other code use, such as the 17 that
// ExportDatabaseWriter tests. The two column names differ only in rows 17 to 22, the bank's
// fields. The dBase names keep to 10 characters, the most a descriptor holds.
const QList<FieldDef> kPayments = {
    {1, 1186, "USD_AccountNr", "USD_AccountNr", "DEB_Accnt", O::Always},
    {2, 1190, "USD_Description1", "USD_Description1", "DEB_Descr1", O::Always},
    {3, 1191, "USD_Name", "USD_Name", "DEB_Name", O::Always},
    {4, 1187, "USD_Address1", "USD_Address1", "DEB_Addr1", O::Always},
    {5, 1188, "USD_Address2", "USD_Address2", "DEB_Addr2", O::Always},
    {6, 1194, "USD_ZIP", "USD_ZIP", "DEB_ZIP", O::Always},
    {7, 1189, "USD_City", "USD_City", "DEB_City", O::Always},
    {8, 1192, "USD_Saldo", "USD_Saldo", "DEB_Saldo", O::CurrentPaymentsOnly},
    {9, 1193, "USD_SaldoDateTime", "USD_SaldoDateTime", "DEB_SldDat", O::CurrentPaymentsOnly},
    {10, 1184, "CRE_PostAccountNr", "CRE_PostAccountNr", "CRE_PstAct", O::Always},
    {11, 1181, "CRE_BankAccountNr", "CRE_BankAccountNr", "CRE_BnkAct", O::Always},
    {12, 1183, "CRE_Name", "CRE_Name", "CRE_Name", O::Always},
    {13, 1179, "CRE_Address1", "CRE_Address1", "CRE_Addr1", O::Always},
    {14, 1180, "CRE_Address2", "CRE_Address2", "CRE_Addr2", O::Always},
    {15, 1185, "CRE_ZIP", "CRE_ZIP", "CRE_ZIP", O::Always},
    {16, 1182, "CRE_City", "CRE_City", "CRE_City", O::Always},
    {17, 1173, "BNK_ClearingNr", "BNKCRE_ClearingNr", "BNK_PAcCNr", O::Always},
    {18, 1174, "BNK_Name", "BNKCRE_Name", "BNK_Name", O::Always},
    {19, 1170, "BNK_Address1", "BNKCRE_Address1", "BNK_Addr1", O::Always},
    {20, 1171, "BNK_Address2", "BNKCRE_Address2", "BNK_Addr2", O::Always},
    {21, 1175, "BNK_ZIP", "BNKCRE_ZIP", "BNK_ZIP", O::Always},
    {22, 1172, "BNK_City", "BNKCRE_City", "BNK_City", O::Always},
    {23, 1207, "PAY_CurrencyCodeRecipient", "PAY_CurrencyCodeRecipient", "PAY_CurRcp", O::Always},
    {24, 1205, "CTY_Name", "CTY_Name", "CTY_Name", O::Always},
    {25, 1206, "PAY_CurrencyCode", "PAY_CurrencyCode", "PAY_CurCod", O::Always},
    {26, 1176, "BOK_Text", "BOK_Text", "BOK_Text", O::Always},
    {27, 1215, "SCT_Text", "SCT_Text", "SCT_Text", O::Always},
    {28, 1208, "PAY_DueDate", "PAY_DueDate", "PAY_DueDat", O::Always},
    {29, 1196, "PAY_AmountCHF", "PAY_AmountCHF", "PAY_AmtCHF", O::Always},
    {30, 1197, "PAY_AmountFC", "PAY_AmountFC", "PAY_AmntFC", O::Always},
    {31, 1213, "PAY_ReferenceNr", "PAY_ReferenceNr", "PAY_RefNr", O::Always},
    {32, 1200, "PAY_Communication1", "PAY_Communication1", "PAY_Comm1", O::Always},
    {33, 1201, "PAY_Communication2", "PAY_Communication2", "PAY_Comm2", O::Always},
    {34, 1202, "PAY_Communication3", "PAY_Communication3", "PAY_Comm3", O::Always},
    {35, 1203, "PAY_Communication4", "PAY_Communication4", "PAY_Comm4", O::Always},
    {36, 1204, "PAY_Communication5", "PAY_Communication5", "PAY_Comm5", O::Always},
    {37, 1209, "PAY_Instruction1", "PAY_Instruction1", "PAY_Instr1", O::Always},
    {38, 1210, "PAY_Instruction2", "PAY_Instruction2", "PAY_Instr2", O::Always},
    {39, 1211, "PAY_Instruction3", "PAY_Instruction3", "PAY_Instr3", O::Always},
    {40, 1212, "PAY_Instruction4", "PAY_Instruction4", "PAY_Instr4", O::Always},
    {41, 1198, "PAY_Beneficiary1", "PAY_Beneficiary1", "PAY_Benef1", O::Always},
    {42, 1199, "PAY_Beneficiary2", "PAY_Beneficiary2", "PAY_Benef2", O::Always},
    {43, 1214, "PAY_Salary", "PAY_Salary", "PAY_Salary", O::Always},
    {44, 1178, "CLI_Name", "CLI_Name", "CLI_Name", O::SeveralClients},
    {45, 1177, "CLI_Description", "CLI_Description", "CLI_Desc", O::SeveralClients},
};

// Rows 27 to 29 must stay at these numbers, because IsOffered, Caption and InitEsrExportFields
// compute the user field from them. Their caption id is 0 since Caption returns the user's own
// name instead, and InitEsrExportFields builds their column names rather than reading them here.
const QList<FieldDef> kEsr = {
    {1, 1226, "USD_AccountNr", "USD_AccountNr", "DEB_Accnt", O::Always},
    {2, 1230, "USD_Description1", "USD_Description1", "DEB_Descr1", O::Always},
    {3, 1231, "USD_Name", "USD_Name", "DEB_Name", O::Always},
    {4, 1227, "USD_Address1", "USD_Address1", "DEB_Addr1", O::Always},
    {5, 1228, "USD_Address2", "USD_Address2", "DEB_Addr2", O::Always},
    {6, 1232, "USD_ZIP", "USD_ZIP", "DEB_ZIP", O::Always},
    {7, 1229, "USD_City", "USD_City", "DEB_City", O::Always},
    {8, 1221, "BNK_ClearingNr", "BNK_ClearingNr", "BNK_ClNr", O::Always},
    {9, 1222, "BNK_Name", "BNK_Name", "BNK_Name", O::Always},
    {10, 1218, "BNK_Address1", "BNK_Address1", "BNK_Addr1", O::Always},
    {11, 1219, "BNK_Address2", "BNK_Address2", "BNK_Addr2", O::Always},
    {12, 1223, "BNK_ZIP", "BNK_ZIP", "BNK_ZIP", O::Always},
    {13, 1220, "BNK_City", "BNK_City", "BNK_City", O::Always},
    {14, 1233, "ESI_ESRNr", "ESI_ESRNr", "ESI_ESRNr", O::Always},
    {15, 1239, "ESR_FileDate", "ESR_FileDate", "ESR_FilDat", O::Always},
    {16, 1243, "ESR_TransactionType", "ESR_TransactionType", "ESR_TrxTyp", O::Always},
    {17, 1241, "ESR_ReferenceNr", "ESR_ReferenceNr", "ESR_RefNr", O::Always},
    {18, 1234, "ESR_Amount", "ESR_Amount", "ESR_Amount", O::Always},
    {19, 1244, "ESR_TransmitDate", "ESR_TransmitDate", "ESR_TrxDat", O::Always},
    {20, 1236, "ESR_ConfirmDate", "ESR_ConfirmDate", "ESR_ConDat", O::Always},
    {21, 1238, "ESR_DueDate", "ESR_DueDate", "ESR_DueDat", O::Always},
    {22, 1237, "ESR_CostAmount", "ESR_CostAmount", "ESR_CstAmt", O::Always},
    {23, 1235, "ESR_Comment", "ESR_Comment", "ESR_Comnt", O::Always},
    {24, 1242, "ESR_RejectCode", "ESR_RejectCode", "ESR_REJ", O::Always},
    {25, 1245, "ESR_TransmitReference", "ESR_TransmitReference", "ESR_TrxRef", O::Always},
    {26, 1240, "ESR_MicrofilmNr", "ESR_MicrofilmNr", "ESR_MicrNr", O::Always},
    {27, 0, "ESR_UserField1", "ESR_UserField1", "ESR_UsrFd1", O::EsrUserField},
    {28, 0, "ESR_UserField2", "ESR_UserField2", "ESR_UsrFd2", O::EsrUserField},
    {29, 0, "ESR_UserField3", "ESR_UserField3", "ESR_UsrFd3", O::EsrUserField},
    {30, 1225, "CLI_Name", "CLI_Name", "CLI_Name", O::SeveralClients},
    {31, 1224, "CLI_Description", "CLI_Description", "CLI_Desc", O::SeveralClients},
};

} // namespace

const QList<FieldDef>& PaymentFields() {
    return kPayments;
}

const QList<FieldDef>& EsrFields() {
    return kEsr;
}

// The counts are constants kept apart from the tables, so a row added to a table needs its
// constant changed too. A type other than payments counts as ESR, as it does in Field.
int FieldCount(int16_t exportType) {
    return exportType == ExportTypePayments ? PaymentFieldCount : EsrFieldCount;
}

// The result points into a table that lives as long as the program, so the caller must not delete
// it. Numbers outside the table, 0 included, give null, which callers have to check.
const FieldDef* Field(int16_t exportType, int number) {
    const QList<FieldDef>& table = exportType == ExportTypePayments ? kPayments : kEsr;
    if (number < 1 || number > table.size())
        return nullptr;
    return &table[number - 1];
}

bool IsOffered(int16_t exportType, int number, const OfferContext& context) {
    const FieldDef* f = Field(exportType, number);
    if (!f)
        return false;
    switch (f->offer) {
    case Offer::Always:
        return true;
    case Offer::CurrentPaymentsOnly:
        return !context.archived;
    case Offer::SeveralClients:
        // With a single client, or none, the client's name and description are not offered.
        return context.clientCount > 1;
    case Offer::EsrUserField:
        // Number 27 is the first user field, at index 0. A user field without a name is not
        // offered.
        return !context.userFieldNames[number - 27].isEmpty();
    }
    return false;
}

QString Caption(int16_t exportType, int number, const OfferContext& context) {
    const FieldDef* f = Field(exportType, number);
    if (!f)
        return QString();
    // Has to come before the resource lookup, as these rows have no caption id. An unnamed user
    // field gives an empty caption.
    if (f->offer == Offer::EsrUserField)
        return context.userFieldNames[number - 27];
    return modResourceString::GetResText(f->captionId);
}

// userField counts from 1, unlike the index into the names. When stripping leaves nothing, the
// number serves instead: 2 gives "ESR_UserField2". Two user fields may end up with the same name
// here; the database and dBase writers make repeated names unique.
QString EsrUserFieldColumn(int userField, const QString& name) {
    const QString stripped = modCheck::StripSpecialChars(name);
    if (stripped.isEmpty())
        return QStringLiteral("ESR_UserField%1").arg(userField);
    return QStringLiteral("ESR_") + stripped;
}

QString EsrUserFieldDbaseName(int userField, const QString& name) {
    const QString stripped = modCheck::StripSpecialChars(name);
    if (stripped.isEmpty())
        return QStringLiteral("ESR_UsrFd%1").arg(userField);
    // The prefix takes four of the 10 characters, so the last six of a longer name are kept:
    // "InvoiceNumber" becomes "ESR_Number".
    return QStringLiteral("ESR_") + (stripped.size() <= 6 ? stripped : stripped.right(6));
}

NameTables InitPaymentExportFields(bool archived) {
    NameTables t;
    // The empty entry at 0 lets the field number serve directly as the index.
    t.fieldNames.append(QString());
    t.dbaseNames.append(QString());
    for (const FieldDef& f : kPayments) {
        t.fieldNames.append(QString::fromLatin1(archived ? f.archiveColumn : f.column));
        t.dbaseNames.append(QString::fromLatin1(f.dbaseName));
    }
    return t;
}

NameTables InitEsrExportFields(const EsrUserFieldNames& userFieldNames) {
    NameTables t;
    t.fieldNames.append(QString());
    t.dbaseNames.append(QString());
    for (const FieldDef& f : kEsr) {
        if (f.offer == Offer::EsrUserField) {
            // Number 28 is user field 2, whose name is at index 1.
            const int user = f.number - 26;
            t.fieldNames.append(EsrUserFieldColumn(user, userFieldNames[user - 1]));
            t.dbaseNames.append(EsrUserFieldDbaseName(user, userFieldNames[user - 1]));
        } else {
            t.fieldNames.append(QString::fromLatin1(f.column));
            t.dbaseNames.append(QString::fromLatin1(f.dbaseName));
        }
    }
    return t;
}

// A number counts only when a comma follows it, and the order of the text is kept. With a count of
// 45, "3,x,3,99, 1,7" gives 3 and 1: x is no number, the second 3 is a repeat, 99 is out of range
// and 7 has no comma.
QList<int> ParseFieldList(const QString& text, int count) {
    QList<int> numbers;
    QSet<int> seen;
    qsizetype start = 0;
    for (qsizetype comma = text.indexOf(u','); comma >= 0;
         start = comma + 1, comma = text.indexOf(u',', start)) {
        bool ok = false;
        const int n = QStringView(text).mid(start, comma - start).trimmed().toInt(&ok);
        // Bad entries are skipped without an error, so the rest of the selection survives. The
        // loop's own step still moves start past the comma.
        if (!ok || n < 1 || n > count || seen.contains(n))
            continue;
        seen.insert(n);
        numbers.append(n);
    }
    return numbers;
}

// The comma after the last number is needed, or ParseFieldList would drop that number. An empty
// list gives an empty text, which reads back as an empty list.
QString FieldListText(const QList<int>& numbers) {
    QString text;
    for (int n : numbers)
        text += QString::number(n) + u',';
    return text;
}

} // namespace ExportFieldCatalogue
