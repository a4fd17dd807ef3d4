#pragma once
// One column of a list grid as the window builds it: name, caption, the field it shows, its
// design width and visibility, its sort tag and how its cells are written.

#include "CGridViewProperties.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class JetRecordset;

struct ListColumn {
    QString name;    // the column's name ("PAY_DueDate"); windows look columns up by it
    QString caption; // header text
    QString field;   // recordset field shown; empty for a column filled by format alone
    int widthTwips = 1500;
    bool visible = true;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The tag: a descriptor, a plain sort text, or nothing (the column cannot be sorted).
    std::shared_ptr<CGridViewProperties> properties;
    QString sortText;
    // Cell text from the recordset positioned on the row; the default writes the field's
    // value (dates in the short-date form, amounts as "#,###,###,##0.00").
    std::function<QString(JetRecordset& row)> format;

    bool hasTag() const { return properties != nullptr || !sortText.isEmpty(); }
    // The sort expression of the tag ("" for none).
    QString tagSort() const { return properties ? properties->Sort() : sortText; }

    // A column sorted by its own field.
    static ListColumn sorted(const QString& field, const QString& caption, int widthTwips,
                             const QString& sort = QString()) {
        ListColumn c;
        c.name = field;
        c.caption = caption;
        c.field = field;
        c.widthTwips = widthTwips;
        c.properties = std::make_shared<CGridViewProperties>();
        c.properties->SetFieldName(field);
        c.properties->SetSort(sort.isEmpty() ? field : sort);
        return c;
    }
};
