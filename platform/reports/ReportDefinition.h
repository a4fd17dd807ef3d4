#pragma once
// A report layout read from a JSON file: page set-up, bands of rows, rows of cells. A cell's
// text is a template: "{=Name}" a formula, "{FIELD}" or "{FIELD|format}" a column of the row
// ("cond?a:b" picks a or b by the truth of cond; 'text' is a literal, =Name a formula), "{#page}",
// "{#pages}",
// "{#count}", "{#currency}", "{#sum}", "{#today}" values of the renderer; "{{" is a brace.
// Positions and sizes are millimetres inside the page margins.

#include <QByteArray>
#include <QList>
#include <QString>

struct ReportCell {
    double x = 0;
    double w = 0;
    QString text;
    Qt::Alignment align = Qt::AlignLeft;
    bool bold = false;
    bool italic = false;
    double size = 0; // points; 0 takes the row's or the report's size
};

struct ReportRow {
    QList<ReportCell> cells;
    bool bold = false;
    double size = 0;
    bool ruleAbove = false;
    bool ruleBelow = false;
    double gapAfter = 0;
    // Left out when every column it names is empty (optional lines of a detail band).
    bool skipIfEmpty = false;
    // Repeated once per currency of the group or report (totals).
    bool perCurrency = false;
};

struct ReportGroup {
    QString key; // expression whose value starts a new group
    QList<ReportRow> header;
    QList<ReportRow> footer;
};

struct ReportDefinition {
    QString name;
    bool landscape = false;
    double marginLeft = 15, marginTop = 12, marginRight = 12, marginBottom = 12;
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 9;
    // Expressions of a row's amount and its currency, for {#sum} and per-currency rows.
    QString amount;
    QString currency;
    QList<ReportRow> pageHeader;
    QList<ReportRow> columnHeader;
    QList<ReportGroup> groups;
    QList<ReportRow> detail;
    QList<ReportRow> reportFooter;
    QList<ReportRow> pageFooter;

    // False with the reason when the text is not a valid layout.
    static bool fromJson(const QByteArray& json, ReportDefinition& out, QString* error);
    static bool load(const QString& path, ReportDefinition& out, QString* error);
};
