#pragma once
// The database of the dispatch tests: the basic fixture with three generated ready payments,
// plus orders of every kind the window lists.
//   10  own DTA order for one bank, created (1), one sub-order 10 with payments 101-105
//       (10, 20, 30, 40 CHF and 50 EUR not in CHF), totals 5 / 100.
//   11  own DTA order, accepted (4), sub-order 11 with the written payment 111.
//   12  imported DTA order (8), created, sub-order 12 with the staged payment 121.
//   13  own DTA order for several banks (2), written (3), one sub-order 13 with payments on
//       the debit accounts 2 (ESR, bank transfer, foreign USD) and 3 (foreign EUR, cheque,
//       green slip).
//   14  own postal order, created, three sub-orders 14, 15, 16 with one payment each.
//   20  an order of the other client.

#include "JetDatabase.h"
#include "ListTestSupport.h"
#include "SqliteStatement.h"
#include "modGlobalHelpers.h"

#include <QDir>
#include <QStringList>

#include <sqlite3.h>

namespace dispatchtest {

inline const char* kOrders = R"(
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, ORD_BuildDate, ORD_TransmitDate,
  ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, ORD_FileName,
  ORD_OriginalFileName) VALUES
  (10, 1, 'Bank April', '2024-04-10 09:00:00', NULL, NULL, 5, 100, 1, 0, '', ''),
  (11, 1, 'Bank Maerz', '2024-03-10 09:00:00', '2024-03-10 09:05:00', '2024-03-11 08:00:00',
   1, 99, 4, 0, '/home/u/Data/dta0311.dta', ''),
  (12, 1, 'Import Lohn', '2024-04-11 09:00:00', NULL, NULL, 1, 12, 1, 8, '', 'lohn.dta'),
  (13, 1, 'Mehrere Banken', '2024-04-12 09:00:00', '2024-04-12 10:30:00', NULL, 6, 340, 3, 2,
   '/home/u/Data/dta0412.dta', ''),
  (14, 1, 'Post April', '2024-04-13 09:00:00', NULL, NULL, 3, 60, 1, 1, '', ''),
  (20, 2, 'Fremd', '2024-04-14 09:00:00', NULL, NULL, 1, 5, 1, 1, '', '');
INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, SOD_DueDate, SOD_CurrencyCode,
  SOD_TaxAccountNr, SOD_TotAmount, SOD_ReferenceId) VALUES
  (10, 10, 2, '2024-04-20 00:00:00', 'CHF', '', 0, NULL),
  (11, 11, 2, '2024-03-20 00:00:00', 'CHF', '', 0, NULL),
  (12, 12, 2, '2024-04-21 00:00:00', 'CHF', '', 0, NULL),
  (13, 13, 2, '2024-04-22 00:00:00', 'CHF', '', 0, NULL),
  (14, 14, 1, '2024-04-23 00:00:00', 'CHF', '80-12345-6', 0, 1),
  (15, 14, 1, '2024-04-24 00:00:00', 'CHF', '80-12345-6', 0, 2),
  (16, 14, 1, '2024-04-25 00:00:00', 'CHF', '80-12345-6', 0, 3),
  (20, 20, 4, '2024-04-25 00:00:00', 'CHF', '', 0, 1);
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, PAY_CountryCode,
  PAY_CurrencyCode, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC,
  PAY_AmountInCHF, PAY_HostId, PAY_UUID) VALUES
  (101, 2, 2, 10, 'CH', 'CHF', 7, 207, 4, '2024-04-20 00:00:00', 10, 0, -1, NULL, 'U101'),
  (102, 2, 2, 10, 'CH', 'CHF', 7, 207, 4, '2024-04-20 00:00:00', 20, 0, -1, NULL, 'U102'),
  (103, 2, 3, 10, 'CH', 'CHF', 7, 207, 4, '2024-04-20 00:00:00', 30, 0, -1, NULL, 'U103'),
  (104, 2, 2, 10, 'CH', 'CHF', 7, 207, 4, '2024-04-20 00:00:00', 40, 0, -1, NULL, 'U104'),
  (105, 2, 4, 10, 'DE', 'EUR', 4, 204, 4, '2024-04-20 00:00:00', 0, 50, 0, NULL, 'U105'),
  (111, 2, 2, 11, 'CH', 'CHF', 7, 207, 6, '2024-03-20 00:00:00', 99, 0, -1, 1, 'U111'),
  (121, 2, 2, 12, 'CH', 'CHF', 7, 207, 12, '2024-04-21 00:00:00', 12, 0, -1, NULL, 'U121'),
  (131, 2, 1, 13, 'CH', 'CHF', 2, 202, 6, '2024-04-22 00:00:00', 100, 0, -1, 1, 'U131'),
  (132, 2, 2, 13, 'CH', 'CHF', 7, 207, 6, '2024-04-22 00:00:00', 200, 0, -1, 2, 'U132'),
  (133, 2, 4, 13, 'US', 'USD', 4, 204, 6, '2024-04-22 00:00:00', 0, 50, 0, 3, 'U133'),
  (134, 3, 4, 13, 'DE', 'EUR', 4, 204, 6, '2024-04-18 00:00:00', 0, 70, 0, 4, 'U134'),
  (135, 3, 2, 13, 'CH', 'CHF', 5, 205, 6, '2024-04-18 00:00:00', 25, 0, -1, 5, 'U135'),
  (136, 3, 1, 13, 'CH', 'CHF', 1, 201, 6, '2024-04-18 00:00:00', 15, 0, -1, 6, 'U136'),
  (141, 1, 1, 14, 'CH', 'CHF', 3, 103, 4, '2024-04-23 00:00:00', 10, 0, -1, NULL, 'U141'),
  (142, 1, 1, 15, 'CH', 'CHF', 3, 103, 4, '2024-04-24 00:00:00', 20, 0, -1, NULL, 'U142'),
  (143, 1, 3, 16, 'CH', 'CHF', 3, 103, 4, '2024-04-25 00:00:00', 30, 0, -1, NULL, 'U143'),
  (201, 4, 5, 20, 'CH', 'CHF', 3, 103, 4, '2024-04-25 00:00:00', 5, 0, -1, NULL, 'U201');
)";

class DispatchFixture : public listtest::ListFixture {
public:
    DispatchFixture() : listtest::ListFixture(3) {
        for (const QString& statement : QString::fromUtf8(kOrders).split(u';', Qt::SkipEmptyParts))
            if (!statement.trimmed().isEmpty())
                execSql(db.Database()->handle(), statement);
        db.Execute(QStringLiteral("UPDATE UserDebitors SET USD_Name='Muster AG', "
                                  "USD_Address1='Bahnhofstrasse 1', USD_ZIP=8001, "
                                  "USD_City='Zürich';"));
        // The order files' folders, as the program's first start makes them in a home folder.
        QDir().mkpath(modGlobal::GetDTADirectory());
        QDir().mkpath(modGlobal::GetEZAGDirectory());
    }

    // The first column of every row, joined by ",".
    QString column(const QString& sql) {
        SqliteStatement st(db.Database()->handle(), sql);
        QStringList values;
        while (st.step()) {
            const unsigned char* text = sqlite3_column_text(st.get(), 0);
            values.append(text ? QString::fromUtf8(reinterpret_cast<const char*>(text))
                               : QStringLiteral("NULL"));
        }
        return values.join(u',');
    }
};

} // namespace dispatchtest
