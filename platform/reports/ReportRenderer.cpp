/*
 * Turns data rows into A4 pages and paints them. layout() sorts the rows into groups and walks
 * them, placing bands at a cursor in millimetres and opening a new page when a band does not fit;
 * page headers and footers are filled in at the end, when the page count is known. Cell texts are
 * built by expand(), which gets field values through evaluate() and format(). The outcome is a
 * list of pages holding positioned texts and lines, which paintPage() scales to the target.
 * render() and renderImages() both start with layout(), which does its work once per renderer and
 * keeps the pages.
 */
#include "ReportRenderer.h"

#include "Currency.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kA4Width = 210.0;
constexpr double kA4Height = 297.0;
constexpr double kRuleWidth = 0.2; // mm

// Decides the condition of a "?:" expression. Blank text, "0", "false" in either case and numeric
// text equal to zero such as "0.00" are false; other text, even "no", is true. Numbers are true
// unless zero, so a stored -1 counts as yes.
bool truthy(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty() || s == QLatin1String("0") ||
            s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        bool isNumber = false;
        const double d = s.toDouble(&isNumber);
        return !isNumber || d != 0;
    }
    default:
        return v.toDouble() != 0;
    }
}

// Text of blanks counts as empty, but the number 0 does not.
bool isEmptyValue(const QVariant& v) {
    return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty();
}

// Exact amount of a stored value: REAL columns come back as double.
std::optional<Currency> toCurrency(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Infinity and NaN have no amount, so they end up as a blank cell or as 0 in a total.
        if (!std::isfinite(v.toDouble()))
            return std::nullopt;
        return Currency::fromDouble(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Currency::fromUnits(v.toLongLong());
    default:
        return Currency::parse(v.toString().trimmed());
    }
}

QString plainText(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // Whole numbers print without decimals: 12.0 gives "12". The bound keeps the cast to
        // qint64 in range. Other values are written with four decimals and lose their trailing
        // zeros, so 12.5 becomes "12.5000" and then "12.5".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    }
    return v.toString();
}

} // namespace

// A currency is listed at its first row even when the amount is 0, so it still gets its line in
// the totals. The sums are integers, so adding many rows brings no floating-point rounding.
void ReportRenderer::Totals::add(const QString& currency, qint64 raw) {
    if (!sums.contains(currency))
        currencies.append(currency);
    sums[currency] += raw;
}

ReportRenderer::ReportRenderer(const ReportDefinition& definition, const ReportData& data,
                               const QHash<QString, QString>& formulas,
                               const ReportOptions& options)
    : m_def(definition), m_data(data), m_formulas(formulas), m_options(options) {
    m_pageWidth = m_def.landscape ? kA4Height : kA4Width;
    m_pageHeight = m_def.landscape ? kA4Width : kA4Height;
}

QString ReportRenderer::resolveFamily(const QString& family) {
    const QString f = family.trimmed();
    // The Liberation fonts have the same character widths as the families they replace, so columns
    // sized for Arial keep fitting.
    if (f.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ||
        f.compare(QLatin1String("Helvetica"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (f.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0 ||
        f.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    if (f.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    return f;
}

// Converts points to millimetres (25.4 / 72) with a spacing factor on top: 10 points give 10 *
// 1.22 * 25.4 / 72 = 4.30 mm.
double ReportRenderer::lineHeight(double points) const {
    return points * 1.22 * 25.4 / 72.0;
}

QFont ReportRenderer::fontFor(const ReportRow& row, const ReportCell& cell) const {
    QFont font(resolveFamily(m_def.fontFamily));
    // The nearest size wins: cell, then row, then definition, with 0 meaning not set. Bold is
    // different: a cell cannot switch off the bold of its row.
    font.setPointSizeF(cell.size > 0 ? cell.size : row.size > 0 ? row.size : m_def.fontSize);
    font.setBold(cell.bold || row.bold);
    font.setItalic(cell.italic);
    return font;
}

// Tries the forms in a fixed order: condition, quoted literal, "=" formula, column name. The
// condition splits at the first "?" and the first ":" after it, and the chosen part is evaluated
// again. Conditions can therefore be chained after the colon, as in "a?b:c?d:e", but not nested
// between "?" and ":".
QVariant ReportRenderer::evaluate(const QString& expr, long row) const {
    const QString e = expr.trimmed();
    const qsizetype q = e.indexOf(u'?');
    if (q > 0) {
        const qsizetype colon = e.indexOf(u':', q + 1);
        if (colon > q) {
            const bool cond = truthy(evaluate(e.left(q), row));
            return evaluate(cond ? e.mid(q + 1, colon - q - 1) : e.mid(colon + 1), row);
        }
    }
    if (e.size() >= 2 && e.startsWith(u'\'') && e.endsWith(u'\''))
        return e.mid(1, e.size() - 2);
    if (e.startsWith(u'='))
        return m_formulas.value(e.mid(1).trimmed());
    // Literals and formulas are answered above and work without a row. The test must precede the
    // cast to size_t, which would turn -1 into a huge index.
    if (row < 0)
        return {};
    return m_data.value(size_t(row), m_data.indexOf(e));
}

QString ReportRenderer::format(const QVariant& v, const QString& fmt) const {
    if (fmt.isEmpty() || fmt == QLatin1String("text"))
        return plainText(v);
    if (fmt == QLatin1String("amount")) {
        // A value that yields no amount prints blank, not as 0.00.
        const auto c = toCurrency(v);
        return c ? c->format(2, m_options.decimal, m_options.group) : QString();
    }
    if (fmt == QLatin1String("date")) {
        if (isEmptyValue(v))
            return {};
        // Text may carry a time after the date, so its first ten characters are read: "2024-04-02
        // 00:00:00" gives 2 April 2024. An invalid date prints blank, and so does 30 December
        // 1899.
        QDate d;
        if (v.typeId() == QMetaType::QDateTime)
            d = v.toDateTime().date();
        else if (v.typeId() == QMetaType::QDate)
            d = v.toDate();
        else
            d = QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid() || d == QDate(1899, 12, 30))
            return {};
        return d.toString(m_options.dateFormat);
    }
    // Zero prints as "0" here, while "nz" below leaves it blank.
    if (fmt == QLatin1String("int"))
        return isEmptyValue(v) ? QString() : QString::number(qint64(std::llround(v.toDouble())));
    if (fmt == QLatin1String("nz")) { // a number, blank when zero (postal codes)
        const qint64 n = isEmptyValue(v) ? 0 : qint64(std::llround(v.toDouble()));
        return n == 0 ? QString() : QString::number(n);
    }
    if (fmt == QLatin1String("account")) {
        const QString text = plainText(v);
        return m_options.account ? m_options.account(text) : text;
    }
    if (fmt == QLatin1String("yesno"))
        return truthy(v) ? m_options.yes : m_options.no;
    return plainText(v);
}

// Reads the template once from left to right; inserted values go straight to the output and are
// not scanned again. The two flags react to field tokens, not to labels or "#" tokens. They are
// only ever set to true and false respectively, so the caller must start them at false and true.
QString ReportRenderer::expand(const QString& tmpl, const Context& ctx, bool* anyField,
                               bool* allEmpty) const {
    QString out;
    out.reserve(tmpl.size() + 16);
    const qsizetype n = tmpl.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = tmpl[i];
        // Doubled braces stand for one literal brace: "{{x}}" prints "{x}". This has to be tested
        // before a single brace is taken as the start of a token.
        if (c == u'{' && i + 1 < n && tmpl[i + 1] == u'{') {
            out += u'{';
            ++i;
            continue;
        }
        if (c == u'}' && i + 1 < n && tmpl[i + 1] == u'}') {
            out += u'}';
            ++i;
            continue;
        }
        if (c != u'{') {
            out += c;
            continue;
        }
        const qsizetype end = tmpl.indexOf(u'}', i + 1);
        // An opening brace without a closing one is printed as it stands, with the rest of the
        // template.
        if (end < 0) {
            out += tmpl.mid(i);
            break;
        }
        const QString token = tmpl.mid(i + 1, end - i - 1);
        i = end;
        if (token.startsWith(u'=')) {
            const QString label = m_formulas.value(token.mid(1).trimmed());
            out += label;
            // The colon is looked for in the template, right after the token, not in the label.
            // With "{=Payments}: {#count}" the output is "Zahlungen : 5"; an empty label or one
            // ending in a blank gets no extra space.
            if (m_options.spaceBeforeColon && end + 1 < n && tmpl[end + 1] == u':' &&
                !label.isEmpty() && !label.back().isSpace())
                out += u' ';
        } else if (token.startsWith(u'#')) {
            // Without totals "count" prints 0 and "sum" prints nothing. A name that matches none
            // of these also adds nothing.
            const QString name = token.mid(1);
            if (name == QLatin1String("page"))
                out += QString::number(ctx.page);
            else if (name == QLatin1String("pages"))
                out += QString::number(ctx.pages);
            else if (name == QLatin1String("count"))
                out += QString::number(ctx.totals ? ctx.totals->count : 0);
            else if (name == QLatin1String("currency"))
                out += ctx.currency;
            else if (name == QLatin1String("sum") && ctx.totals)
                out += Currency::fromRaw(ctx.totals->sums.value(ctx.currency))
                           .format(2, m_options.decimal, m_options.group);
            else if (name == QLatin1String("today"))
                out += m_options.today.toString(m_options.dateFormat);
        } else {
            const qsizetype bar = token.indexOf(u'|');
            const QString expr = bar < 0 ? token : token.left(bar);
            const QString fmt = bar < 0 ? QString() : token.mid(bar + 1).trimmed();
            const QString text = format(evaluate(expr, ctx.row), fmt);
            if (anyField)
                *anyField = true;
            if (allEmpty && !text.trimmed().isEmpty())
                *allEmpty = false;
            out += text;
        }
    }
    return out;
}

// Looks at field values alone, so a row "Note: {x}" is empty when x is blank, despite its label. A
// row without fields is not empty and therefore survives skipIfEmpty.
bool ReportRenderer::rowIsEmpty(const ReportRow& row, const Context& ctx) const {
    bool anyField = false;
    bool allEmpty = true;
    for (const ReportCell& cell : row.cells)
        expand(cell.text, ctx, &anyField, &allEmpty);
    return anyField && allEmpty;
}

// Gives the contexts in which a row is printed: none when it is skipped, the given one for a plain
// row, or one for each currency of the totals. A per-currency row in a band without totals
// therefore disappears.
QList<ReportRenderer::Context> ReportRenderer::expandRow(const ReportRow& row,
                                                         const Context& ctx) const {
    if (row.skipIfEmpty && rowIsEmpty(row, ctx))
        return {};
    if (!row.perCurrency)
        return {ctx};
    QList<Context> list;
    if (!ctx.totals)
        return list;
    // Sorted as a copy, so the totals keep their order of first appearance.
    QStringList currencies = ctx.totals->currencies;
    std::sort(currencies.begin(), currencies.end(), [](const QString& a, const QString& b) {
        // Swiss francs first, then the others by code.
        if ((a == QLatin1String("CHF")) != (b == QLatin1String("CHF")))
            return a == QLatin1String("CHF");
        return a < b;
    });
    for (const QString& cur : currencies) {
        Context c = ctx;
        c.currency = cur;
        list.append(c);
    }
    return list;
}

// The tallest cell sets the height, counted by the line breaks in its text. At 9 points one line
// is 3.87 mm, so a two-line value makes the row 7.75 mm high. Long lines add nothing, because
// paintPage() cuts them instead of wrapping. A row with empty cells keeps the height of one line.
double ReportRenderer::rowHeight(const ReportRow& row, const Context& ctx) const {
    double h = lineHeight(row.size > 0 ? row.size : m_def.fontSize);
    for (const ReportCell& cell : row.cells) {
        const double size = cell.size > 0 ? cell.size : row.size > 0 ? row.size : m_def.fontSize;
        const QString text = expand(cell.text, ctx);
        const double lines = double(text.count(u'\n') + 1);
        h = std::max(h, lines * lineHeight(size));
    }
    return h;
}

// Measures with the same expandRow() and rowHeight() that placing uses. Both must stay in step, or
// the page-break tests in layout() would no longer match the space taken.
double ReportRenderer::bandHeight(const QList<ReportRow>& rows, const Context& ctx) const {
    double h = 0;
    for (const ReportRow& row : rows)
        for (const Context& c : expandRow(row, ctx))
            h += rowHeight(row, c) + row.gapAfter;
    return h;
}

// Adds the row's texts and rules to the page without checking that it fits; that is the caller's
// task. Cell positions count from the left margin, and each cell gets the height of the whole row.
// The lower rule sits at the row's bottom edge, before gapAfter.
void ReportRenderer::placeRow(const ReportRow& row, const Context& ctx, double top,
                              Page& page) const {
    const double h = rowHeight(row, ctx);
    const double left = m_def.marginLeft;
    const double right = m_pageWidth - m_def.marginRight;
    if (row.ruleAbove)
        page.lines.append(QLineF(left, top, right, top));
    for (const ReportCell& cell : row.cells) {
        TextOp op;
        op.rect = QRectF(left + cell.x, top, cell.w, h);
        // Blanks around a cell's text come from empty parts ("{ZIP} {City}" without a ZIP).
        bool anyField = false;
        op.text = expand(cell.text, ctx, &anyField).trimmed();
        if (op.text.isEmpty())
            continue;
        op.labelOnly = !anyField;
        op.font = fontFor(row, cell);
        op.align = cell.align;
        page.texts.append(op);
    }
    if (row.ruleBelow)
        page.lines.append(QLineF(left, top + h, right, top + h));
}

// Breaks between rows, so a long band may spread over pages while a single row stays whole. A row
// higher than the page body is placed after one page change.
void ReportRenderer::placeRows(const QList<ReportRow>& rows, const Context& ctx) {
    for (const ReportRow& row : rows) {
        for (const Context& c : expandRow(row, ctx)) {
            const double h = rowHeight(row, c);
            // The small tolerance absorbs rounding, so a row that fits exactly is not pushed to
            // the next page.
            if (m_y + h > m_bodyBottom + 1e-6)
                newPage();
            placeRow(row, c, m_y, m_pages.last());
            m_y += h + row.gapAfter;
        }
    }
}

// Leaves room for the page header and places the column headings below it. The header's texts are
// placed at the end of layout(); the page count used here is provisional and serves for measuring
// only.
void ReportRenderer::newPage() {
    m_pages.append(Page());
    Context header;
    header.page = int(m_pages.size());
    header.pages = header.page;
    m_y = m_def.marginTop + bandHeight(m_def.pageHeader, header);
    for (const ReportRow& row : m_def.columnHeader) {
        const double h = rowHeight(row, header);
        placeRow(row, header, m_y, m_pages.last());
        m_y += h + row.gapAfter;
    }
}

QString ReportRenderer::groupKey(int level, long row) const {
    return plainText(evaluate(m_def.groups[level].key, row));
}

// Each row is counted, even when the definition has no amount. A value that cannot be read as an
// amount adds 0 but still registers its currency.
void ReportRenderer::addToTotals(Totals& t, long row) const {
    ++t.count;
    if (m_def.amount.isEmpty())
        return;
    const auto amount = toCurrency(evaluate(m_def.amount, row));
    const QString currency =
        m_def.currency.isEmpty() ? QString() : plainText(evaluate(m_def.currency, row)).trimmed();
    t.add(currency, amount ? amount->raw() : 0);
}

// Makes the pages in three steps: sort the row numbers by group keys, place the body from top to
// bottom, then add page headers and footers. The cursor m_y is always on the last page, so body
// rows must be placed in print order.
void ReportRenderer::layout() {
    if (m_laidOut)
        return;
    m_laidOut = true;
    m_pages.clear();
    const long n = long(m_data.rowCount());
    m_order.resize(size_t(n));
    for (long i = 0; i < n; ++i)
        m_order[size_t(i)] = i;
    const int levels = int(m_def.groups.size());
    if (levels > 0) {
        // The keys are worked out once per row, because evaluating expressions inside the sort
        // would repeat the work at each comparison.
        std::vector<QStringList> keys(static_cast<size_t>(n));
        for (long i = 0; i < n; ++i)
            for (int g = 0; g < levels; ++g)
                keys[size_t(i)].append(groupKey(g, i));
        // Compares the outermost level first. Rows with equal keys keep their order in the data,
        // which the stable sort guarantees. Keys are text, so "10" comes before "9".
        std::stable_sort(m_order.begin(), m_order.end(), [&](long a, long b) {
            for (int g = 0; g < levels; ++g) {
                const int c = keys[size_t(a)][g].compare(keys[size_t(b)][g], Qt::CaseInsensitive);
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
    }

    Context none;
    none.page = 1;
    none.pages = 1;
    // The footer's height is taken off once, so the body ends at the same height on all pages.
    m_bodyBottom = m_pageHeight - m_def.marginBottom - bandHeight(m_def.pageFooter, none);
    newPage();

    Totals grand;
    // Contexts point at these elements while footers are placed, so the vector is sized here and
    // must not grow later.
    std::vector<Totals> groupTotals(static_cast<size_t>(levels));
    QStringList openKeys;
    long previous = -1;
    // Closes from the innermost level outwards, so inner totals stand above those of the enclosing
    // group. Field values come from the previous row, the last one of the group that ends.
    auto closeGroups = [&](int fromLevel) {
        for (int g = levels - 1; g >= fromLevel; --g) {
            Context c;
            c.row = previous;
            c.totals = &groupTotals[size_t(g)];
            const double h = bandHeight(m_def.groups[g].footer, c);
            // A footer that does not fit moves as a whole to the next page, keeping its count and
            // totals together.
            if (m_y + h > m_bodyBottom + 1e-6)
                newPage();
            placeRows(m_def.groups[g].footer, c);
        }
    };

    for (long k = 0; k < n; ++k) {
        const long row = m_order[size_t(k)];
        // The value `levels` means that no group changed. Otherwise this is the outermost level
        // whose key differs, and the levels inside it restart too: going from (A, 1) to (B, 1)
        // gives 0 and reopens both, though the inner key is equal.
        int changed = levels;
        QStringList keys;
        for (int g = 0; g < levels; ++g)
            keys.append(groupKey(g, row));
        for (int g = 0; g < levels; ++g) {
            if (previous < 0 || keys[g].compare(openKeys[g], Qt::CaseInsensitive) != 0) {
                changed = g;
                break;
            }
        }
        // Must run before the totals are reset below, since the footers still print them.
        if (previous >= 0 && changed < levels)
            closeGroups(changed);
        Context c;
        c.row = row;
        double needed = bandHeight(m_def.detail, c);
        if (changed < levels) {
            for (int g = changed; g < levels; ++g) {
                groupTotals[size_t(g)] = Totals();
                needed += bandHeight(m_def.groups[g].header, c);
            }
            // A group header never stands alone at the foot of a page.
            if (m_y + needed > m_bodyBottom + 1e-6)
                newPage();
            for (int g = changed; g < levels; ++g)
                placeRows(m_def.groups[g].header, c);
        } else if (m_y + needed > m_bodyBottom + 1e-6) {
            newPage();
        }
        placeRows(m_def.detail, c);
        // Each row goes into the totals of its group at every level, so outer groups need not add
        // up the inner ones.
        for (int g = 0; g < levels; ++g)
            addToTotals(groupTotals[size_t(g)], row);
        addToTotals(grand, row);
        openKeys = keys;
        previous = row;
    }
    if (previous >= 0)
        closeGroups(0);
    // Without data there is no previous row: fields print blank and the count is 0, but the report
    // still has its page, headings and footer.
    Context footer;
    footer.row = previous;
    footer.totals = &grand;
    const double h = bandHeight(m_def.reportFooter, footer);
    if (m_y + h > m_bodyBottom + 1e-6)
        newPage();
    placeRows(m_def.reportFooter, footer);

    // Page header and footer last: they show the page count.
    const int pages = int(m_pages.size());
    for (int p = 0; p < pages; ++p) {
        Context c;
        c.page = p + 1;
        c.pages = pages;
        double y = m_def.marginTop;
        for (const ReportRow& row : m_def.pageHeader)
            for (const Context& rc : expandRow(row, c)) {
                placeRow(row, rc, y, m_pages[p]);
                y += rowHeight(row, rc) + row.gapAfter;
            }
        // The footer starts where the body ends, in the height reserved for it before the first
        // page.
        y = m_bodyBottom;
        for (const ReportRow& row : m_def.pageFooter)
            for (const Context& rc : expandRow(row, c)) {
                placeRow(row, rc, y, m_pages[p]);
                y += rowHeight(row, rc) + row.gapAfter;
            }
    }
}

int ReportRenderer::pageCount() {
    layout();
    return int(m_pages.size());
}

// Turns millimetres into device pixels. At 600 dpi one millimetre is 600 / 25.4 = 23.62 pixels,
// which makes a rule 4.72 pixels wide.
void ReportRenderer::paintPage(QPainter& p, const Page& page, double pxPerMm) const {
    QPen pen(Qt::black);
    pen.setWidthF(kRuleWidth * pxPerMm);
    p.setPen(pen);
    for (const QLineF& line : page.lines)
        p.drawLine(QLineF(line.p1() * pxPerMm, line.p2() * pxPerMm));
    // A report uses a handful of fonts: their metrics are made once per page.
    QHash<QString, QFontMetricsF> metrics;
    for (const TextOp& op : page.texts) {
        p.setFont(op.font);
        const QRectF rect(op.rect.topLeft() * pxPerMm, op.rect.size() * pxPerMm);
        const QString key = op.font.key();
        auto it = metrics.find(key);
        if (it == metrics.end())
            it = metrics.insert(key, QFontMetricsF(op.font, p.device()));
        QString text = op.text;
        // Elision works on a single line, so text with line breaks is split, each line is cut to
        // the cell's width with an ellipsis, and the lines are joined again.
        if (it->horizontalAdvance(text) > rect.width() || text.contains(u'\n')) {
            QStringList lines = text.split(u'\n');
            for (QString& line : lines) {
                const QString whole = line;
                line = it->elidedText(line, Qt::ElideRight, rect.width());
                if (op.labelOnly && line != whole)
                    m_cutLabels.append(whole);
            }
            text = lines.join(u'\n');
        }
        p.drawText(rect, int(op.align | Qt::AlignTop), text);
    }
}

ReportResult ReportRenderer::render(QPagedPaintDevice& device) {
    ReportResult result;
    layout();
    // Set before the painter begins, so that the first page already has the right size and
    // orientation. The margins are zero because the layout contains its own.
    device.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), m_def.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device)) {
        result.error = QStringLiteral("the output device cannot be opened");
        return result;
    }
    const double pxPerMm = device.logicalDpiX() / 25.4;
    for (int i = 0; i < m_pages.size(); ++i) {
        // The device begins with a page of its own, so a new one is asked for from the second page
        // on.
        if (i > 0 && !device.newPage()) {
            painter.end();
            result.error = QStringLiteral("the output device refused a new page");
            return result;
        }
        paintPage(painter, m_pages[i], pxPerMm);
    }
    // Ending the painter finishes the output and can still fail, so success is reported only after
    // it.
    if (!painter.end()) {
        result.error = QStringLiteral("the output could not be completed");
        return result;
    }
    result.ok = true;
    result.pages = int(m_pages.size());
    result.recordsPrinted = long(m_data.rowCount());
    return result;
}

QList<QImage> ReportRenderer::renderImages(double dpi) {
    layout();
    QList<QImage> images;
    const double pxPerMm = dpi / 25.4;
    for (const Page& page : m_pages) {
        QImage image(QSize(int(std::lround(m_pageWidth * pxPerMm)),
                           int(std::lround(m_pageHeight * pxPerMm))),
                     QImage::Format_RGB32);
        // Fonts are sized in points and take their pixel size from the image's resolution. It must
        // match the scale of the positions and be set before painting: 96 dpi gives 96 / 0.0254 =
        // 3780 dots per metre.
        const int dpm = int(std::lround(dpi / 0.0254));
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        // A new QImage holds undefined pixels until it is filled.
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        paintPage(p, page, pxPerMm);
        p.end();
        images.append(image);
    }
    return images;
}
