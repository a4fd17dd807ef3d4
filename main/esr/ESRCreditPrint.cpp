/*
 * Supplies the ESR credits report with its formulas and completes its rows. SetReportVars fills
 * numbered slots with labels, heading values and sub-field names; CopyRecordExtended walks the
 * print rows and replaces codes by the same texts the list shows, taken from ESRCreditColumns.
 */
#include "ESRCreditPrint.h"

#include "ESRCreditColumns.h"
#include "PrintTableRows.h"
#include "ReportFormulas.h"
#include "modResourceString.h"

using modResourceString::GetResText;

namespace ESRCreditPrint {

void SetReportVars(ReportFormulas& rFormulas, const Heading& vHeading,
                   const ESRSubFields& vFields) {
    ReportFormulas& f = rFormulas;
    const struct {
        const char* name;
        int16_t id;
    } labels[] = {{"Title", 1104},       {"lblAccountNr", 1091},    {"lblESRNr", 1096},
                  {"ESRType", 1097},     {"TransactionType", 1107}, {"RefNr", 1101},
                  {"BookingText", 1093}, {"lblAmount", 1092},       {"lblDueDate", 1095},
                  {"lblCosts", 1094},    {"lblREJ", 1102},          {"Total", 1105}};
    // Slots are numbered in the order of the calls: the labels take 0 to 11, BankPost 12, and
    // FileDate ends at 24. Inserting a formula moves all slots after it.
    int slot = 0;
    for (const auto& l : labels)
        f.Set(slot++, QString::fromLatin1(l.name), GetResText(l.id));
    f.Set(slot++, QStringLiteral("BankPost"), vHeading.bankPost);
    f.Set(slot++, QStringLiteral("ESRNr"), vHeading.esrNumber);
    f.Set(slot++, QStringLiteral("AccountNr"), vHeading.accountNr);
    f.Set(slot++, QStringLiteral("lblFileDate"), GetResText(1098));
    f.Set(slot++, QStringLiteral("Payments"), GetResText(1100));
    f.Set(slot++, QStringLiteral("TaxedPayments"), GetResText(1103));
    f.Set(slot++, QStringLiteral("lblESRPlusCosts"), GetResText(1099));
    f.Set(slot++, QStringLiteral("TotalCosts"), GetResText(1106));
    f.Set(slot++, QStringLiteral("ESRPlusCode"), QStringLiteral("AC"));
    // A field without a name still takes its slot with an empty text, so FileDate keeps its place.
    for (int n = 0; n < 3; ++n)
        f.Set(slot++, QStringLiteral("lblUser%1").arg(n + 1), vFields.field[n].name);
    f.Set(slot++, QStringLiteral("FileDate"), vHeading.fileDate);
}

void CopyRecordExtended(PrintTableRows& rdsDest, const ESRSubFields& vFields) {
    for (rdsDest.MoveFirst(); !rdsDest.IsEOF(); rdsDest.MoveNext()) {
        const QString type = rdsDest.Value(QStringLiteral("ESR_TransactionType")).toString();
        if (type == QLatin1String("AC")) {
            // Null instead of an amount keeps the fee row out of the total; its costs are left as
            // they are.
            rdsDest.SetValue(QStringLiteral("ESR_Amount"), Variant(Variant::Null));
            rdsDest.SetValue(QStringLiteral("ESR_ESRType"), GetResText(1099));
        } else {
            const QString receipt = ESRCreditColumns::ReceiptTypeText(type);
            // A code without a text leaves the value the row already has.
            if (!receipt.isEmpty())
                rdsDest.SetValue(QStringLiteral("ESR_ESRType"), receipt);
            const QString kind = ESRCreditColumns::TransactionKindText(type);
            if (!kind.isEmpty())
                rdsDest.SetValue(QStringLiteral("ESR_TrnType"), kind);
            const QString reference = rdsDest.Value(QStringLiteral("ESR_ReferenceNr")).toString();
            // Undefined sub-fields are skipped, so their columns are not overwritten with an empty
            // text.
            for (int n = 0; n < 3; ++n)
                if (vFields.field[n].defined())
                    rdsDest.SetValue(QStringLiteral("ESR_Field%1").arg(n + 1),
                                     vFields.field[n].Value(reference));
        }
        // Called for each row, fee or credit, before moving on, as both branches have set values.
        rdsDest.Update();
    }
}

} // namespace ESRCreditPrint
