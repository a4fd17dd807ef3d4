#pragma once
// Lays a report definition out on A4 pages over its rows and paints the pages with QPainter:
// page header, column headings repeated on every page, groups with their header and footer
// (count and totals per currency), detail rows kept whole on a page, report footer, and a page
// footer that knows the page count. Formula values and field values are put into the cell
// texts once; nothing in a value is read as a template.

#include "ReportData.h"
#include "ReportDefinition.h"

#include <QDate>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;
class QPagedPaintDevice;

struct ReportResult {
    bool ok = false;
    long recordsPrinted = 0;
    int pages = 0;
    QString error; // why it failed, for the log; the caller shows its own message
    // A file that could not be written: its name and the system's error number.
    QString file;
    int fileError = 0;
};

struct ReportOptions {
    QChar decimal = u'.';
    QChar group = u'\'';
    QString dateFormat = QStringLiteral("dd.MM.yyyy");
    QString yes = QStringLiteral("x");
    QString no;
    QDate today = QDate::currentDate();
    // French typography: a label followed by ':' in a layout gets a space before it.
    bool spaceBeforeColon = false;
    // The "account" format: how an account number is printed (an IBAN in groups of four);
    // without it the number prints as stored.
    std::function<QString(const QString&)> account;
};

class ReportRenderer {
public:
    ReportRenderer(const ReportDefinition& definition, const ReportData& data,
                   const QHash<QString, QString>& formulas, const ReportOptions& options = {});

    // Paints every page on the device (a QPdfWriter or a QPrinter); the device's page layout
    // is set to A4 in the definition's orientation first.
    ReportResult render(QPagedPaintDevice& device);
    // The pages as images at the given resolution (white background).
    QList<QImage> renderImages(double dpi);

    // Laid-out pages; valid after layout().
    int pageCount();
    // Texts made of labels only (no field) that did not fit their cell when painted and were
    // cut: a layout too narrow for a language.
    QStringList cutLabels() const { return m_cutLabels; }
    long recordCount() const { return long(m_data.rowCount()); }

    // "Arial" -> "Liberation Sans", "Courier New" -> "Liberation Mono", "Times New Roman" ->
    // "Liberation Serif"; other names as given.
    static QString resolveFamily(const QString& family);

private:
    struct TextOp {
        QRectF rect; // mm from the page's top-left corner
        QString text;
        QFont font;
        Qt::Alignment align;
        bool labelOnly = false;
    };
    struct Page {
        QList<TextOp> texts;
        QList<QLineF> lines;
    };
    struct Totals {
        long count = 0;
        QStringList currencies; // in order of first appearance, sorted on output
        QHash<QString, qint64> sums;
        void add(const QString& currency, qint64 raw);
    };
    struct Context {
        long row = -1; // data row for field values; -1 none
        const Totals* totals = nullptr;
        QString currency; // of a per-currency row
        int page = 0;
        int pages = 0;
    };

    void layout();
    void newPage();
    double rowHeight(const ReportRow& row, const Context& ctx) const;
    double bandHeight(const QList<ReportRow>& rows, const Context& ctx) const;
    void placeRows(const QList<ReportRow>& rows, const Context& ctx);
    void placeRow(const ReportRow& row, const Context& ctx, double top, Page& page) const;
    QList<Context> expandRow(const ReportRow& row, const Context& ctx) const;
    bool rowIsEmpty(const ReportRow& row, const Context& ctx) const;
    QString expand(const QString& tmpl, const Context& ctx, bool* anyField = nullptr,
                   bool* allEmpty = nullptr) const;
    QVariant evaluate(const QString& expr, long row) const;
    QString format(const QVariant& v, const QString& fmt) const;
    QFont fontFor(const ReportRow& row, const ReportCell& cell) const;
    double lineHeight(double points) const;
    void paintPage(QPainter& p, const Page& page, double pxPerMm) const;
    QString groupKey(int level, long row) const;
    void addToTotals(Totals& t, long row) const;

    ReportDefinition m_def;
    const ReportData& m_data;
    QHash<QString, QString> m_formulas;
    ReportOptions m_options;

    mutable QStringList m_cutLabels;
    bool m_laidOut = false;
    QList<Page> m_pages;
    double m_y = 0;
    double m_pageWidth = 0, m_pageHeight = 0; // mm
    double m_bodyBottom = 0;
    std::vector<long> m_order; // data rows in print order (stable grouping)
};
