/*
 * Turns the JSON text of a report layout into a ReportDefinition. load reads the file and passes
 * its bytes to fromJson, which takes the page settings itself and hands the bands to readRows,
 * which in turn calls readCell for the cells. The first error stops the reading and travels back
 * up as false with a reason. The result is built in a local object and copied to the caller's at
 * the very end, so a failed read leaves that one unchanged.
 */
#include "ReportDefinition.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A field that is missing or of the wrong type reads as 0, false or empty text, without an error.
// The error pointer is written unchecked, so callers must pass a valid one.
bool readCell(const QJsonObject& o, ReportCell& cell, QString* error) {
    cell.x = o.value(QLatin1String("x")).toDouble();
    cell.w = o.value(QLatin1String("w")).toDouble();
    cell.text = o.value(QLatin1String("text")).toString();
    cell.bold = o.value(QLatin1String("bold")).toBool();
    cell.italic = o.value(QLatin1String("italic")).toBool();
    cell.size = o.value(QLatin1String("size")).toDouble();
    // A missing alignment, or one that is not a string, counts as "left"; an unknown word is
    // refused below.
    const QString align = o.value(QLatin1String("align")).toString(QStringLiteral("left"));
    if (align == QLatin1String("left"))
        cell.align = Qt::AlignLeft;
    else if (align == QLatin1String("right"))
        cell.align = Qt::AlignRight;
    else if (align == QLatin1String("center"))
        cell.align = Qt::AlignHCenter;
    else {
        *error = QStringLiteral("unknown alignment \"%1\"").arg(align);
        return false;
    }
    // A cell without "w" has width 0 and fails here, while one without "x" starts at 0 and passes.
    if (cell.w <= 0 || cell.x < 0) {
        *error = QStringLiteral("cell \"%1\" needs x >= 0 and w > 0").arg(cell.text);
        return false;
    }
    return true;
}

bool readRows(const QJsonValue& v, QList<ReportRow>& rows, QString* error) {
    // An absent band is valid and leaves rows empty. An explicit null is not undefined, so it
    // falls through to the list check and is refused.
    if (v.isUndefined())
        return true;
    if (!v.isArray()) {
        *error = QStringLiteral("a band must be a list of rows");
        return false;
    }
    for (const QJsonValue& rv : v.toArray()) {
        // An entry that is not an object becomes an empty one, giving a row with default settings
        // and no cells.
        const QJsonObject o = rv.toObject();
        ReportRow row;
        row.bold = o.value(QLatin1String("bold")).toBool();
        row.size = o.value(QLatin1String("size")).toDouble();
        row.ruleAbove = o.value(QLatin1String("ruleAbove")).toBool();
        row.ruleBelow = o.value(QLatin1String("ruleBelow")).toBool();
        row.gapAfter = o.value(QLatin1String("gapAfter")).toDouble();
        row.skipIfEmpty = o.value(QLatin1String("skipIfEmpty")).toBool();
        row.perCurrency = o.value(QLatin1String("perCurrency")).toBool();
        for (const QJsonValue& cv : o.value(QLatin1String("cells")).toArray()) {
            ReportCell cell;
            if (!readCell(cv.toObject(), cell, error))
                return false;
            row.cells.append(cell);
        }
        rows.append(row);
    }
    return true;
}

} // namespace

bool ReportDefinition::fromJson(const QByteArray& json, ReportDefinition& out, QString* error) {
    QString dummy;
    QString& err = error ? *error : dummy;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // True for broken JSON and also for a valid array at the top level; parseError decides which
    // message fits.
    if (!doc.isObject()) {
        err = parseError.error != QJsonParseError::NoError
                  ? QStringLiteral("%1 at offset %2")
                        .arg(parseError.errorString())
                        .arg(parseError.offset)
                  : QStringLiteral("the layout is not a JSON object");
        return false;
    }
    const QJsonObject o = doc.object();
    ReportDefinition d;
    d.name = o.value(QLatin1String("name")).toString();
    const QString orientation =
        o.value(QLatin1String("orientation")).toString(QStringLiteral("portrait"));
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape")) {
        err = QStringLiteral("orientation must be portrait or landscape");
        return false;
    }
    d.landscape = orientation == QLatin1String("landscape");
    const QJsonArray margins = o.value(QLatin1String("margins")).toArray();
    // The order is left, top, right, bottom. With any other number of entries the defaults of 15,
    // 12, 12 and 12 stay.
    if (margins.size() == 4) {
        d.marginLeft = margins[0].toDouble();
        d.marginTop = margins[1].toDouble();
        d.marginRight = margins[2].toDouble();
        d.marginBottom = margins[3].toDouble();
    }
    const QJsonObject font = o.value(QLatin1String("font")).toObject();
    d.fontFamily = font.value(QLatin1String("family")).toString(d.fontFamily);
    d.fontSize = font.value(QLatin1String("size")).toDouble(d.fontSize);
    d.amount = o.value(QLatin1String("amount")).toString();
    d.currency = o.value(QLatin1String("currency")).toString();
    // The chain stops at the first band that fails, so err keeps that band's reason.
    if (!readRows(o.value(QLatin1String("pageHeader")), d.pageHeader, &err) ||
        !readRows(o.value(QLatin1String("columnHeader")), d.columnHeader, &err) ||
        !readRows(o.value(QLatin1String("detail")), d.detail, &err) ||
        !readRows(o.value(QLatin1String("reportFooter")), d.reportFooter, &err) ||
        !readRows(o.value(QLatin1String("pageFooter")), d.pageFooter, &err))
        return false;
    for (const QJsonValue& gv : o.value(QLatin1String("groups")).toArray()) {
        const QJsonObject go = gv.toObject();
        ReportGroup g;
        g.key = go.value(QLatin1String("key")).toString();
        if (g.key.isEmpty()) {
            err = QStringLiteral("a group needs a key");
            return false;
        }
        if (!readRows(go.value(QLatin1String("header")), g.header, &err) ||
            !readRows(go.value(QLatin1String("footer")), g.footer, &err))
            return false;
        d.groups.append(g);
    }
    // readRows accepts both a missing and an empty detail list, so the one required band is
    // checked here.
    if (d.detail.isEmpty()) {
        err = QStringLiteral("the layout has no detail band");
        return false;
    }
    out = d;
    return true;
}

bool ReportDefinition::load(const QString& path, ReportDefinition& out, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // Collected locally because error may be null and the message still needs the path in front,
    // as in "<path>: a group needs a key".
    QString err;
    if (!fromJson(file.readAll(), out, &err)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, err);
        return false;
    }
    return true;
}
