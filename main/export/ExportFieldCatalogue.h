#pragma once
// The export fields: for each export field number the caption, the column it is read from,
// its dBase name and when it is offered. Saved field selections name fields by number only,
// so a number keeps its field. The catalogue also guards SQL: writers and queries name
// columns only through it, never through stored or typed text.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace ExportFieldCatalogue {

constexpr int PaymentFieldCount = 45;
constexpr int EsrFieldCount = 31;

// Export types as the wizard passes them.
constexpr int16_t ExportTypePayments = 0;
constexpr int16_t ExportTypeEsr = 1;

enum class Offer { Always, CurrentPaymentsOnly, SeveralClients, EsrUserField };

struct FieldDef {
    int number;
    int16_t captionId;         // 0 for the ESR user fields (caption from the account)
    const char* column;        // current payments, ESR credits
    const char* archiveColumn; // archived payments (bank fields 17 to 22 differ)
    const char* dbaseName;
    Offer offer;
};

// The rows of one catalogue, index 0 = field 1.
const QList<FieldDef>& PaymentFields();
const QList<FieldDef>& EsrFields();
int FieldCount(int16_t exportType);
// nullptr outside 1..FieldCount.
const FieldDef* Field(int16_t exportType, int number);

// The names of the three ESR user fields as the debit account's ESR settings give them
// (ESI_Field1Name to ESI_Field3Name; empty when missing).
using EsrUserFieldNames = std::array<QString, 3>;

// What decides whether a field is offered.
struct OfferContext {
    bool archived = false;
    long clientCount = 1;
    EsrUserFieldNames userFieldNames;
};
bool IsOffered(int16_t exportType, int number, const OfferContext& context);
// Caption in the current language; a user field's caption is its stored name.
QString Caption(int16_t exportType, int number, const OfferContext& context);

// Column and dBase name of ESR user field 1 to 3 from its stored name.
QString EsrUserFieldColumn(int userField, const QString& name);
QString EsrUserFieldDbaseName(int userField, const QString& name);

// The two name tables, index 0 unused, 1..N as the field numbers.
struct NameTables {
    QStringList fieldNames;
    QStringList dbaseNames;
};
NameTables InitPaymentExportFields(bool archived);
NameTables InitEsrExportFields(const EsrUserFieldNames& userFieldNames);

// A stored field selection ("28,29,1,": each number followed by a comma) read into numbers.
// Pieces that are no number of 1..count and repeated numbers are skipped; text after the last
// comma is ignored.
QList<int> ParseFieldList(const QString& text, int count);
QString FieldListText(const QList<int>& numbers);

} // namespace ExportFieldCatalogue
