#pragma once
// The exported fields of one run, resolved against the export records once: for each place of
// the chosen field list its kind, width, column and dBase name, and its value on the record
// that is current. Column names come only from the field catalogue.

#include "ExportFieldCatalogue.h"
#include "Variant.h"

#include <QList>
#include <QString>

#include <stdexcept>

class JetRecordset;

// The kinds the writers know (the DAO type of the supplying column).
enum class ExportFieldKind { Other, Text, Integer, Currency, Boolean, Date };

// Raised when the export records lack a column the chosen fields need.
class ExportFieldError : public std::runtime_error {
public:
    explicit ExportFieldError(const QString& text)
        : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

class ExportFieldReader {
public:
    // fieldNumbers: the selected list in export order. Throws ExportFieldError.
    ExportFieldReader(JetRecordset& records, int16_t exportType, bool archived,
                      const QList<int>& fieldNumbers,
                      const ExportFieldCatalogue::NameTables& names);

    int Count() const { return int(m_places.size()); }
    int16_t ExportType() const { return m_type; }
    int FieldNumber(int place) const { return m_places[place].number; }
    ExportFieldKind Kind(int place) const { return m_places[place].kind; }
    // Width of a text field (the larger of two columns where a field reads one of two).
    int Width(int place) const { return m_places[place].width; }
    QString ColumnName(int place) const { return m_places[place].columnName; }
    QString DbaseName(int place) const { return m_places[place].dbaseName; }

    // The value of the place on the current record.
    const Variant& Value(int place);
    // Text of a text field (empty for Null); an ESR user field as cut from the reference.
    QString Text(int place);

private:
    struct Place {
        int number = 0;
        ExportFieldKind kind = ExportFieldKind::Other;
        int width = 0;
        QString columnName;
        QString dbaseName;
        int column = -1;
        int alternative = -1; // fields 17 and 23: the other column
        int chooser = -1;     // field 23: PAY_SubType
        int userStart = -1;   // ESR user fields: start and length columns
        int userLength = -1;
    };
    int columnOf(const QString& name) const;
    int columnFor(Place& p);

    JetRecordset& m_rs;
    int16_t m_type;
    QList<Place> m_places;
};

// Kind of a DAO field type.
ExportFieldKind ExportKindOfDaoType(int daoType);
