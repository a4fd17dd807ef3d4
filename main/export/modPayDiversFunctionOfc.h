#pragma once
// The OFC statement file of payments and its two address helpers: one statement per run of
// payments of one debit account, one outflow per payment. Windows-1252, CR LF, one element
// per line.

#include "ExportWriter.h"

#include <QString>

namespace modPayDiversFunction {

// Four digits from 1000 to 9999.
bool IsSwissZipCode(const QString& vstrText);
// "CH-8000 Zürich" into 8000, Zürich and CH; see the table in the tests.
void SplitCountryZipCity(const QString& vstrText, QString& rstrZip, QString& rstrCity,
                         QString& rstrCountry);
// Writes the rows (the selection's bookmarks in their order, or the records from the first).
// Complete or not at all: after a cancel or a failure no file of this run is left and an
// older file under the name is unchanged. Fewer rows than the count is a failure.
ExportResult WriteOFCFile(const QString& vstrFileName, ExportRows& rrows, ExportProgress& rprogress,
                          bool vblnArchived, QString& rstrError);

} // namespace modPayDiversFunction

class ExportOfcWriter : public ExportWriter {
public:
    ExportResult Write(const QString& fileName, ExportRows& rows, ExportFieldReader& fields,
                       const ExportOptions& options, ExportProgress& progress,
                       QString& errorText) override {
        (void)fields;
        return modPayDiversFunction::WriteOFCFile(fileName, rows, progress, options.archived,
                                                  errorText);
    }
};
