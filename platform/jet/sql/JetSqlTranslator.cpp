/*
 * Translates Jet SQL into SQLite SQL: text is parsed into a syntax tree, a Printer turns the tree
 * back into text, and notes such as attached databases and hidden rowid columns collect in the
 * same TranslatedSql. Nested joins are first flattened into a chain, because updatable selects and
 * joined UPDATE or DELETE statements work through table rowids. Where literals may be bound,
 * translate first tries a form with the literals replaced by parameters, so that statements
 * differing in their values share one cached translation; otherwise the text is translated as
 * written. The caches depend on the column resolver, and a cache that reaches its limit is emptied
 * before the next insert. The generated SQL relies on jet_ functions and the JETTEXT collation
 * being registered on the connection.
 */
#include "JetSqlTranslator.h"

#include "JetError.h"
#include "JetSqlParser.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

using namespace jetsql;

namespace {

// A plain word that is no SQLite keyword stays as it is; any other name is put in double quotes
// with inner quotes doubled. So Amount stays Amount, while Order becomes "Order" and Net Price
// becomes "Net Price". The keyword check takes a length in bytes, hence the UTF-8 copy.
QString ident(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QByteArray utf8 = name.toUtf8();
    if (plain.match(name).hasMatch() && !sqlite3_keyword_check(utf8.constData(), utf8.size()))
        return name;
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// SQL escapes a single quote by doubling it: O'Brien becomes 'O''Brien'.
QString quoteString(const QString& value) {
    QString q = value;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

// #m/d/yyyy h:m:s AM#, #yyyy-mm-dd#, #h:m# -> 'YYYY-MM-DD HH:MM:SS'
QString dateLiteral(const QString& raw) {
    // Date and time are both optional. The back-reference \2 demands the same separator twice, so
    // 1/2-2020 does not match. Because both parts are optional, blank text matches too and has to
    // be rejected separately below.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(?:(\d{1,4})([/\-.])(\d{1,2})\2(\d{1,4}))?\s*(?:(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*([AaPp][Mm])?)?\s*$)"));
    const auto m = re.match(raw);
    auto bad = [&] { return JetError(3075, {QStringLiteral("in date"), u'#' + raw + u'#'}); };
    if (!m.hasMatch() || raw.trimmed().isEmpty())
        throw bad();
    // Day zero of Jet dates, kept when the literal has only a time: #14:30# becomes '1899-12-30
    // 14:30:00'.
    QDate date(1899, 12, 30);
    if (m.capturedLength(1)) {
        int a = m.captured(1).toInt(), b = m.captured(3).toInt(), c = m.captured(4).toInt();
        int y, mo, d;
        // Four leading digits mean the year comes first; with fewer, the order is month, day,
        // year.
        if (m.capturedLength(1) == 4) { // yyyy-mm-dd
            y = a, mo = b, d = c;
        } else { // m/d/yyyy
            mo = a, d = b, y = c;
            // Two-digit years split at 30: 29 becomes 2029 and 30 becomes 1930.
            if (m.capturedLength(4) <= 2)
                y += y < 30 ? 2000 : 1900;
        }
        date = QDate(y, mo, d);
    }
    int h = m.captured(5).toInt(), mi = m.captured(6).toInt(), s = m.captured(7).toInt();
    const QString ampm = m.captured(8).toUpper();
    if (!ampm.isEmpty()) {
        // With an AM or PM marker the hour must be on the 12-hour clock, so 13:00 PM is an error.
        // Below, 1:00 PM becomes 13 and 12:15 AM becomes 0:15.
        if (h > 12)
            throw bad();
        if (ampm == u"PM" && h < 12)
            h += 12;
        else if (ampm == u"AM" && h == 12)
            h = 0;
        // "0:0:0 PM" is noon, as Jet reads it
        else if (ampm == u"PM" && h == 0)
            h = 12;
    }
    const QTime time(h, mi, s);
    // The pattern checks digit counts, not ranges; a day such as 2/30 or an hour of 25 is caught
    // here. Missing time parts were read as 0 and pass.
    if (!date.isValid() || !time.isValid())
        throw bad();
    return u'\'' + date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
           time.toString(QStringLiteral("HH:mm:ss")) + u'\'';
}

// Expects the name in lower case already. The set decides whether a select list aggregates, which
// rules out hidden rowids in Printer::core.
bool isAggregateName(const QString& lower) {
    static const QSet<QString> names = {"count", "sum",  "min",   "max", "avg",
                                        "first", "last", "stdev", "var"};
    return names.contains(lower);
}

// Walks the operands but not a sub-query, whose aggregates belong to its own rows and do not group
// the outer select.
bool containsAggregate(const ExprP& e) {
    if (!e)
        return false;
    if (e->kind == Expr::Func && isAggregateName(e->text.toLower()))
        return true;
    for (const ExprP& a : e->args)
        if (containsAggregate(a))
            return true;
    return false;
}

// A sub-query counts as a column reference because it may refer to the surrounding tables. The
// joined UPDATE uses this to tell values it can print directly from those that must be read
// through the join.
bool hasColumnRef(const ExprP& e) {
    if (!e)
        return false;
    if (e->kind == Expr::Column || e->kind == Expr::Subquery || e->kind == Expr::Exists || e->sub)
        return true;
    for (const ExprP& a : e->args)
        if (hasColumnRef(a))
            return true;
    return false;
}

// Qualifiers an expression refers to (lower case); "" for an unqualified column.
void collectRefs(const ExprP& e, QSet<QString>& out) {
    if (!e)
        return;
    if (e->kind == Expr::Column)
        out.insert(e->qualifier.toLower());
    if (e->sub)
        out.insert(QString()); // a sub-query may refer to anything
    for (const ExprP& a : e->args)
        collectRefs(a, out);
}

// Decides by the operator alone: a comparison qualifies, an AND qualifies when at least one part
// does, and OR, IS NULL, a function or a missing condition do not. flatten asks this before it
// lifts a nested LEFT JOIN into the outer chain.
bool nullRejecting(const ExprP& e) {
    if (!e || e->kind != Expr::Binary)
        return false;
    if (e->text == u"AND")
        return std::any_of(e->args.begin(), e->args.end(), nullRejecting);
    static const QSet<QString> cmp = {"=", "<>", "<", ">", "<=", ">="};
    return cmp.contains(e->text);
}

// Gathers names in lower case to match collectRefs, so that refsWithin can compare the two sets
// directly.
void leafNames(const SourceP& s, QSet<QString>& out) {
    if (s->kind == Source::Join) {
        leafNames(s->left, out);
        leafNames(s->right, out);
    } else {
        out.insert(s->refName().toLower());
    }
}

// Lists the tables and sub-queries in the order they are written, whatever the join kind. from
// compares this with the flattened order to find out whether tables moved.
void leafOrder(const SourceP& s, QList<SourceP>& out) {
    if (s->kind == Source::Join) {
        leafOrder(s->left, out);
        leafOrder(s->right, out);
    } else {
        out.append(s);
    }
}

// One link of the chain. For the first link kind and on have no meaning, since there is nothing
// before it to join to; Printer::flat skips them.
struct FlatItem {
    SourceP src;
    Source::JoinKind kind = Source::Inner;
    ExprP on;
    bool group = false; // a nested join kept in parentheses (its tables have no rowid here)
};

struct Flat {
    QList<FlatItem> items;
    QList<ExprP> deferred; // inner join conditions that move to WHERE

    QSet<QString> names() const {
        QSet<QString> out;
        for (const FlatItem& i : items)
            leafNames(i.src, out);
        return out;
    }
};

// An unqualified column or a sub-query gives an empty name, which counts as outside because its
// table cannot be told from the tree. A missing condition has no references and passes.
bool refsWithin(const ExprP& e, const QSet<QString>& names) {
    QSet<QString> refs;
    collectRefs(e, refs);
    for (const QString& r : refs)
        if (r.isEmpty() || !names.contains(r))
            return false;
    return true;
}

// Turns Jet's nested joins into a left-deep chain (SQLite reaches the rowid of every table in
// a left-deep chain, not of tables inside a parenthesised join) and RIGHT JOIN into LEFT JOIN.
Flat flatten(const SourceP& s) {
    // A single table or sub-query is a chain of one, and the recursion ends here.
    if (s->kind != Source::Join)
        return Flat{{FlatItem{s, Source::Inner, nullptr, false}}, {}};
    // A RIGHT JOIN B keeps all rows of B, which is B LEFT JOIN A. Swapping the sides here leaves
    // just one outer join direction for the rest of the function.
    const bool right = s->join == Source::Right;
    const SourceP l = right ? s->right : s->left;
    const SourceP r = right ? s->left : s->right;
    const Source::JoinKind kind = right ? Source::Left : s->join;
    Flat fl = flatten(l);
    // The right side is a single source, so it goes to the end of the left chain, where its
    // condition can refer to the tables before it.
    if (r->kind != Source::Join) {
        fl.items.append({r, kind, s->on, false});
        return fl;
    }
    Flat fr = flatten(r);
    // A LEFT JOIN (B LEFT JOIN C ON c1) ON c2 can become A LEFT JOIN B ON c2 LEFT JOIN C ON c1.
    // Each inner link must itself be a LEFT JOIN, as an inner join further along the chain would
    // drop rows of A without a match. Deferred conditions also rule it out: in WHERE they would
    // filter those same rows.
    if (kind == Source::Left) {
        bool ok = fr.deferred.isEmpty();
        for (qsizetype i = 1; ok && i < fr.items.size(); ++i)
            ok = fr.items[i].kind == Source::Left && nullRejecting(fr.items[i].on);
        QSet<QString> avail = fl.names();
        leafNames(fr.items[0].src, avail);
        // c2 moves forward to the first nested table, so it may name nothing that joins the chain
        // later.
        if (ok && refsWithin(s->on, avail)) {
            fr.items[0].kind = Source::Left;
            fr.items[0].on = s->on;
            fl.items += fr.items;
            return fl;
        }
        // The nested join stays in parentheses and is printed from the original tree r, so the
        // flattened copy is dropped. Its tables are marked as a group, which keeps them out of
        // baseTables.
        fl.items.append({r, Source::Left, s->on, true});
        return fl;
    }
    // A INNER JOIN (B INNER JOIN C ON c1) ON c2 becomes B INNER JOIN C ON c1 INNER JOIN A ON c2.
    // Put last, A's condition may name both B and C. The tables now stand in another order than
    // written, which from reports as reordered.
    if (fl.items.size() == 1 && !fl.items[0].group) {
        // Inner joins commute: the nested chain goes first.
        fr.items.append({fl.items[0].src, Source::Inner, s->on, false});
        fr.deferred += fl.deferred;
        return fr;
    }
    // Both sides are chains here. The first table of the right chain is joined with the outer
    // condition if that condition names only tables present by then; otherwise it is joined
    // without one and the condition is deferred. For an inner join, testing the condition in WHERE
    // selects the same rows.
    QSet<QString> avail = fl.names();
    leafNames(fr.items[0].src, avail);
    FlatItem first = fr.items[0];
    first.kind = Source::Inner;
    if (refsWithin(s->on, avail)) {
        first.on = s->on;
    } else {
        first.on = nullptr;
        fl.deferred.append(s->on);
    }
    fl.items.append(first);
    // The links after the first keep their own conditions; these refer to tables of the right
    // chain, which follow in unchanged order.
    fl.items += fr.items.mid(1);
    fl.deferred += fr.deferred;
    return fl;
}

// Names the translator gives the literals it turns into parameters (":ql_n1" a whole number,
// ":ql_s2" a text, ":ql_d3" a date); printed as ?1, ?2, ?3.
const QString kLiteralParam = QStringLiteral(":ql_");

// The prefix takes four characters, the kind letter is at index 4 and at least one digit follows,
// hence a size above 5: ":ql_n1" has six.
bool isLiteralParam(const ExprP& e, char kind) {
    return e->kind == Expr::Param && e->text.size() > 5 && e->text.startsWith(kLiteralParam) &&
           e->text.at(4) == QLatin1Char(kind);
}

// Prints one syntax tree as SQLite text. While printing it also writes attachments, hidden rowids
// and the visible column count to the result, so the text and that result belong together. Both
// constructor references are kept, not copied, and must outlive the Printer.
class Printer {
public:
    Printer(TranslatedSql& out, const std::function<QStringList(const QString&)>& columnsOf,
            bool literalParams = false)
        : m_out(out), m_columnsOf(columnsOf), m_literalParams(literalParams) {}

    // ---- expressions
    QString expr(const ExprP& e) {
        switch (e->kind) {
        case Expr::Null:
            return QStringLiteral("NULL");
        case Expr::Bool:
            // True is -1 in Jet, and arithmetic on a Boolean depends on that sign.
            return e->boolValue ? QStringLiteral("-1") : QStringLiteral("0");
        case Expr::Number:
            return e->text;
        case Expr::String:
            return quoteString(e->text);
        case Expr::Date:
            return dateLiteral(e->text);
        case Expr::Param:
            // Drops the four-character prefix and the kind letter: ":ql_n12" becomes ?12. The
            // number ties the parameter to its literal's place in the Jet text, so swapping join
            // sides or printing a condition twice still binds the right value.
            if (m_literalParams && e->text.startsWith(kLiteralParam))
                return u'?' + e->text.mid(5);
            return e->text;
        case Expr::Column:
            return column(e);
        case Expr::Star:
            return e->qualifier.isEmpty() ? QStringLiteral("*") : ident(e->qualifier) + ".*";
        case Expr::Unary:
            if (e->text == u"NOT")
                return "NOT " + operand(e->args[0]);
            // A nested minus is bracketed by operand, giving -(-5); two adjacent minus signs would
            // start an SQL comment.
            return u'-' + operand(e->args[0]);
        case Expr::Binary:
            return binary(e);
        case Expr::Func:
            return function(e);
        case Expr::Between:
            return operand(e->args[0]) + (e->negated ? " NOT BETWEEN " : " BETWEEN ") +
                   operand(e->args[1]) + " AND " + operand(e->args[2]);
        // The first operand is the tested value and the list starts at index 1; with a sub-query
        // the list is not looked at.
        case Expr::In: {
            QString s = operand(e->args[0]) + (e->negated ? " NOT IN (" : " IN (");
            if (e->sub)
                return s + select(e->sub, false) + u')';
            QStringList items;
            for (qsizetype i = 1; i < e->args.size(); ++i)
                items << expr(e->args[i]);
            return s + items.join(", ") + u')';
        }
        case Expr::Like:
            return operand(e->args[0]) + (e->negated ? " NOT LIKE " : " LIKE ") +
                   operand(e->args[1]);
        case Expr::IsNull:
            return operand(e->args[0]) + (e->negated ? " IS NOT NULL" : " IS NULL");
        case Expr::Exists:
            return "EXISTS (" + select(e->sub, false) + u')';
        case Expr::Subquery:
            return u'(' + select(e->sub, false) + u')';
        }
        return {};
    }

    QString select(const SelectP& s, bool topLevel, bool hiddenRowids = false) {
        if (!s->unions.isEmpty()) {
            // The node carries both the first SELECT and the ORDER BY of the whole union. The copy
            // loses its unions and ordering so that the first branch prints alone; expressions
            // remain shared with the tree. Hidden rowids are not requested for a union, whose rows
            // do not stand for one table row.
            Select first = *s;
            first.unions.clear();
            first.orderBy.clear();
            QString sql = unionPart(std::make_shared<Select>(first));
            for (const auto& part : s->unions)
                sql += (part.all ? " UNION ALL " : " UNION ") + unionPart(part.select);
            if (!s->orderBy.isEmpty())
                sql += orderBy(s, /*compound=*/true);
            return sql;
        }
        return core(s, topLevel, hiddenRowids);
    }

    // A qualifier with dots is quoted part by part; quoted as a whole, it would become a single
    // name containing a dot.
    QString column(const ExprP& e) {
        QString name = ident(e->name);
        if (e->qualifier.isEmpty())
            return name;
        QStringList parts;
        for (const QString& q : e->qualifier.split(u'.'))
            parts << ident(q);
        return parts.join(u'.') + u'.' + name;
    }

    QString tableName(const SourceP& s) {
        if (s->inPath.isEmpty())
            return ident(s->table);
        return attach(s->inPath) + u'.' + ident(s->table);
    }

    // Gives each distinct path one schema name and reuses it on the next request: the first path
    // is jet_in1, the second jet_in2. Paths are compared exactly as written. The caller finds the
    // pairs in the result's attachments, which the generated SQL refers to by schema.
    QString attach(const QString& path) {
        for (const auto& a : m_out.attachments)
            if (a.path == path)
                return a.schema;
        const QString schema = QStringLiteral("jet_in%1").arg(m_out.attachments.size() + 1);
        m_out.attachments.append({schema, path});
        return schema;
    }

    QString source(const SourceP& s) {
        switch (s->kind) {
        case Source::Table:
            return tableName(s) + (s->alias.isEmpty() ? QString() : " AS " + ident(s->alias));
        case Source::Subquery:
            return u'(' + select(s->sub, false) + u')' +
                   (s->alias.isEmpty() ? QString() : " AS " + ident(s->alias));
        case Source::Join: {
            // Kept nested: RIGHT JOIN still becomes LEFT JOIN with the sides swapped.
            const bool right = s->join == Source::Right;
            const SourceP l = right ? s->right : s->left;
            const SourceP r = right ? s->left : s->right;
            const char* kw = s->join == Source::Inner ? " INNER JOIN " : " LEFT JOIN ";
            return u'(' + source(l) + kw + source(r) + (s->on ? " ON " + expr(s->on) : QString()) +
                   u')';
        }
        }
        return {};
    }

    // Prints the chain without parentheses, which keeps the rowids of its tables reachable. A link
    // without a condition becomes an INNER JOIN without ON, which SQLite treats as a cross
    // product.
    QString flat(const Flat& f) {
        QString sql;
        for (qsizetype i = 0; i < f.items.size(); ++i) {
            const FlatItem& it = f.items[i];
            if (i > 0)
                sql += it.kind == Source::Left ? " LEFT JOIN " : " INNER JOIN ";
            sql += source(it.src);
            if (i > 0 && it.on)
                sql += " ON " + expr(it.on);
        }
        return sql;
    }

    // Keeps the flattened chains beside their text, since baseTables returns pointers into flats.
    struct FromResult {
        QString sql;
        QList<Flat> flats;
        QList<ExprP> deferred;
        bool reordered = false;
    };

    FromResult from(const QList<SourceP>& sources) {
        FromResult r;
        QStringList parts;
        for (const SourceP& s : sources) {
            Flat f = flatten(s);
            QList<SourceP> original;
            leafOrder(s, original);
            QList<SourceP> now;
            // A kept group counts through its leaves, so both lists hold the same single tables
            // and the comparison sees order alone. It compares shared pointers, that is, the
            // identity of the tree nodes and not their names.
            for (const FlatItem& i : f.items)
                if (!i.group)
                    now.append(i.src);
                else
                    leafOrder(i.src, now);
            if (now != original)
                r.reordered = true;
            parts << flat(f);
            r.deferred += f.deferred;
            r.flats.append(f);
        }
        r.sql = parts.join(", ");
        return r;
    }

    // Joins the deferred join conditions and the statement's own condition with AND. A condition
    // standing alone needs no brackets; beside others, an OR without them would bind wrongly.
    // Returns empty text when there is nothing to test.
    QString where(const ExprP& w, const QList<ExprP>& deferred) {
        QStringList conds;
        for (const ExprP& d : deferred)
            conds << operand(d);
        if (w)
            conds << (deferred.isEmpty() ? expr(w) : operand(w));
        return conds.join(" AND ");
    }

    // The resolved ref name -> base table of every top-level table in the FROM.
    static QList<const FlatItem*> baseTables(const FromResult& f) {
        // The pointers refer to items inside f, so f must stay alive and unchanged while they are
        // used. Sub-queries and grouped joins are left out.
        QList<const FlatItem*> out;
        for (const Flat& fl : f.flats)
            for (const FlatItem& i : fl.items)
                if (!i.group && i.src->kind == Source::Table)
                    out.append(&i);
        return out;
    }

    QString core(const SelectP& s, bool topLevel, bool hiddenRowids) {
        QString sql = QStringLiteral("SELECT ");
        if (s->distinct)
            sql += QStringLiteral("DISTINCT ");
        // FROM is translated before the select list because the printing of '*' needs to know
        // whether flattening moved any tables.
        FromResult f;
        if (!s->from.isEmpty())
            f = from(s->from);
        QStringList items;
        // Unnamed computed columns are numbered from Expr1000, the names Jet gives them. Columns
        // and aliased items do not use up a number: a, b + 1, c * 2 gives a, Expr1000, Expr1001.
        int exprNumber = 1000;
        int visible = 0;
        bool countKnown = true;
        for (const SelectItem& item : s->items) {
            if (item.expr->kind == Expr::Star) {
                QList<SourceP> tables;
                for (const SourceP& src : s->from)
                    leafOrder(src, tables);
                if (item.expr->qualifier.isEmpty() && f.reordered && tables.size() > 1) {
                    // Jet lists the columns of '*' in the order the tables are written.
                    QStringList stars;
                    for (const SourceP& t : tables)
                        stars << ident(t->refName()) + ".*";
                    items << stars.join(", ");
                } else {
                    items << expr(item.expr);
                }
                // Counts the columns behind the star so that positions of the hidden rowids can be
                // given from the left. A sub-query, a missing resolver or an empty column list
                // makes the total unknown.
                int n = 0;
                for (const SourceP& t : tables) {
                    if (!item.expr->qualifier.isEmpty() &&
                        t->refName().compare(item.expr->qualifier, Qt::CaseInsensitive) != 0)
                        continue;
                    const QStringList cols = t->kind == Source::Table && m_columnsOf
                                                 ? m_columnsOf(t->table)
                                                 : QStringList();
                    if (cols.isEmpty())
                        countKnown = false;
                    n += int(cols.size());
                }
                visible += n;
                continue;
            }
            QString text = expr(item.expr);
            if (!item.alias.isEmpty())
                text += " AS " + ident(item.alias);
            else if (item.expr->kind != Expr::Column)
                text += QStringLiteral(" AS Expr%1").arg(exprNumber++);
            items << text;
            ++visible;
        }
        // Rowids make sense only where a result row comes from one row of each base table.
        // DISTINCT, grouping and aggregates merge rows, and SELECT INTO would store the rowids as
        // real columns.
        const bool updatable =
            hiddenRowids && topLevel && !s->distinct && s->groupBy.isEmpty() && !s->having &&
            s->intoTable.isEmpty() &&
            std::none_of(s->items.begin(), s->items.end(),
                         [](const SelectItem& i) { return containsAggregate(i.expr); });
        if (updatable) {
            const auto tables = baseTables(f);
            for (qsizetype i = 0; i < tables.size(); ++i) {
                const FlatItem* t = tables[i];
                // SQLite hides a table's own name once it has an alias, so the alias must be used
                // when there is one.
                const QString ref =
                    t->src->alias.isEmpty() ? tableName(t->src) : ident(t->src->alias);
                items << QStringLiteral("%1.rowid AS __rowid%2").arg(ref).arg(i);
                // The rowid columns follow the visible ones. With 5 visible columns and two tables
                // they are at 5 and 6; with an unknown count they are given from the end as -2 and
                // -1.
                m_out.hiddenRowids.append(
                    {t->src->table, countKnown ? visible + int(i) : int(i - tables.size())});
            }
            m_out.visibleColumns = countKnown ? visible : -1;
        }
        sql += items.join(", ");
        if (!s->from.isEmpty())
            sql += " FROM " + f.sql;
        if (s->where || !f.deferred.isEmpty())
            sql += " WHERE " + where(s->where, f.deferred);
        if (!s->groupBy.isEmpty()) {
            QStringList g;
            for (const ExprP& e : s->groupBy)
                g << sortKey(e, s);
            sql += " GROUP BY " + g.join(", ");
        }
        if (s->having)
            sql += " HAVING " + expr(s->having);
        if (!s->orderBy.isEmpty())
            sql += orderBy(s, false);
        // TOP becomes LIMIT, which SQLite expects after ORDER BY.
        if (!s->top.isEmpty()) {
            if (s->topPercent) {
                // The percentage needs the full row count, so the same SELECT is printed again as
                // a counted sub-query. Clearing top keeps that from repeating endlessly, and the
                // order does not matter for a count.
                Select counted = *s;
                counted.top.clear();
                counted.orderBy.clear();
                // Writes to the same result, so a path already attached by the outer select keeps
                // its schema name.
                Printer inner(m_out, m_columnsOf, m_literalParams);
                // Integer division after adding 99 rounds up: 10 percent of 25 rows is (250 + 99)
                // / 100 = 3. Passing both texts to one arg call replaces them in a single pass, so
                // a %1 inside the inner SQL stays untouched.
                sql +=
                    QStringLiteral(" LIMIT (SELECT (COUNT(*) * %1 + 99) / 100 FROM (%2))")
                        .arg(s->top, inner.core(std::make_shared<Select>(counted), false, false));
            } else {
                sql += " LIMIT " + s->top;
            }
        }
        return sql;
    }

    // SQLite does not accept ORDER BY or LIMIT on a branch before UNION; wrapping the branch in a
    // sub-query gives them a scope of their own.
    QString unionPart(const SelectP& s) {
        const QString sql = core(s, false, false);
        if (!s->top.isEmpty() || !s->orderBy.isEmpty())
            return "SELECT * FROM (" + sql + u')';
        return sql;
    }

    // Text order for computed keys and for aliases of computed columns; a plain column keeps
    // its declared collation (and its index).
    QString sortKey(const ExprP& e, const SelectP& s) {
        // A bare number is a position in the select list and must remain a literal. This is why
        // translateWithLiterals leaves values after ORDER BY and GROUP BY alone: a bound value
        // would be a constant, not a position.
        if (e->kind == Expr::Number)
            return e->text;
        if (e->kind == Expr::Column) {
            if (e->qualifier.isEmpty())
                for (const SelectItem& i : s->items)
                    if (i.alias.compare(e->name, Qt::CaseInsensitive) == 0 &&
                        i.expr->kind != Expr::Column)
                        return column(e) + " COLLATE JETTEXT";
            return column(e);
        }
        return operand(e) + " COLLATE JETTEXT";
    }

    QString orderBy(const SelectP& s, bool compound) {
        QStringList o;
        // ORDER BY on a union sees the result columns, not the tables of the branches, so the
        // qualifier of a column is dropped.
        for (const OrderItem& i : s->orderBy)
            o << (compound && i.expr->kind == Expr::Column ? ident(i.expr->name)
                                                           : sortKey(i.expr, s)) +
                     (i.desc ? " DESC" : "");
        return " ORDER BY " + o.join(", ");
    }

private:
    // The kinds whose text has an operator at its outer level. Functions, CASE ... END and
    // sub-queries delimit themselves.
    static bool compound(const ExprP& e) {
        switch (e->kind) {
        case Expr::Binary:
        case Expr::Unary:
        case Expr::Between:
        case Expr::In:
        case Expr::Like:
        case Expr::IsNull:
            return true;
        default:
            return false;
        }
    }

    // Brackets every operator expression used as an operand instead of comparing precedences,
    // which differ between Jet and SQLite.
    QString operand(const ExprP& e) {
        const QString s = expr(e);
        return compound(e) ? u'(' + s + u')' : s;
    }

    // Judges the form of the expression, not its value: number, Boolean and Null literals,
    // whole-number parameters and a minus before one of these. A column is not numeric here
    // because its type is unknown.
    bool isNumeric(const ExprP& e) const {
        return e->kind == Expr::Number || e->kind == Expr::Bool || e->kind == Expr::Null ||
               (m_literalParams && isLiteralParam(e, 'n')) ||
               (e->kind == Expr::Unary && e->text == u"-" && isNumeric(e->args[0]));
    }

    // The operands of a '&' chain, and of the chains in parentheses among them (concatenation
    // is associative). A list of its own: no recursion per operand.
    void concatParts(const ExprP& e, QStringList& out) {
        // Each entry holds a chain and the index of its next operand, so a & (b & c) & d comes out
        // as a, b, c, d. push_back may move the entries and leave chain and next dangling; the
        // index is therefore advanced before it and neither is used after it. The operand a lives
        // in the tree and is not affected.
        std::vector<std::pair<const Expr*, qsizetype>> todo{{e.get(), 0}};
        while (!todo.empty()) {
            auto& [chain, next] = todo.back();
            if (next == chain->args.size()) {
                todo.pop_back();
                continue;
            }
            const ExprP& a = chain->args[next++];
            if (a->kind == Expr::Binary && a->text == u"&")
                todo.push_back({a.get(), 0});
            else
                out << expr(a);
        }
    }

    // Parts of an associative operation (AND, OR, '&') as one flat run; a run longer than
    // SQLite reads in one piece (expressions at most 1000 deep, functions at most 127
    // arguments) is grouped, each group one operand of the next level.
    // The result is the top level's run, without open and close.
    static QString associative(QStringList parts, const QString& open, const QString& separator,
                               const QString& close) {
        // Each pass replaces runs of 64 by one group, until at most 64 parts remain. 5000 parts
        // become 79 groups and then 2, so nesting grows very slowly with length.
        constexpr qsizetype kGroup = 64;
        while (parts.size() > kGroup) {
            QStringList groups;
            for (qsizetype i = 0; i < parts.size(); i += kGroup) {
                const QStringList group = parts.mid(i, kGroup);
                // A part left over alone is passed up as it is; wrapping it would add a level for
                // nothing.
                groups << (group.size() == 1 ? group.first()
                                             : open + group.join(separator) + close);
            }
            parts = std::move(groups);
        }
        return parts.join(separator);
    }

    // f(f(f(a, b), c), d) for an operator that is not associative: a function of two operands
    // applied from left to right, built without recursion.
    QString leftFold(const QString& function, const QList<ExprP>& operands) {
        // All opening calls come first, then one closing bracket per further operand: a / b / c
        // gives jet_div(jet_div(a, b), c). There must be at least one operand. Commas separate
        // them, so they need no brackets.
        QString sql = function.repeated(operands.size() - 1) + expr(operands.first());
        for (qsizetype i = 1; i < operands.size(); ++i)
            sql += ", " + expr(operands[i]) + u')';
        return sql;
    }

    // Chooses the form by operator, which the tree holds in upper case. Operators that act
    // differently in SQLite go through jet_ functions; the comparisons at the end use exactly two
    // operands.
    QString binary(const ExprP& e) {
        const QString& op = e->text;
        const QList<ExprP>& operands = e->args;
        if (op == u"AND" || op == u"OR") {
            QStringList parts;
            for (const ExprP& a : operands)
                parts << operand(a);
            // AND and OR are associative also with Null; the groups' brackets change nothing.
            return associative(parts, QStringLiteral("("), u' ' + op + u' ', QStringLiteral(")"));
        }
        // Comparing with 0 first turns each operand into a truth value, so 2 XOR 1 is False as
        // both are non-zero. A Null operand makes XOR and EQV Null.
        if (op == u"XOR" || op == u"EQV" || op == u"IMP") {
            // ((a op b) op c): the left side is the chain so far, always bracketed.
            QString sql = operand(operands.first());
            for (qsizetype i = 1; i < operands.size(); ++i) {
                const QString right = operand(operands[i]);
                if (op == u"XOR")
                    sql = "(" + sql + " <> 0) <> (" + right + " <> 0)";
                else if (op == u"EQV")
                    sql = "(" + sql + " <> 0) = (" + right + " <> 0)";
                else
                    sql = "(" + sql + " = 0) OR (" + right + " <> 0)";
                // The last step stays without outer brackets, since operand adds them where
                // needed. a IMP b IMP c becomes (((a = 0) OR (b <> 0)) = 0) OR (c <> 0).
                if (i + 1 < operands.size())
                    sql = u'(' + sql + u')';
            }
            return sql;
        }
        if (op == u"&") {
            QStringList parts;
            concatParts(e, parts);
            return "jet_concat(" +
                   associative(parts, QStringLiteral("jet_concat("), QStringLiteral(", "),
                               QStringLiteral(")")) +
                   u')';
        }
        if (op == u"+" || op == u"-") {
            // Numbers alone add as SQLite adds them, in a run short enough for its parser.
            constexpr qsizetype kNumericRun = 64;
            // Anything but plain numbers, a column for instance, goes to jet_add or jet_sub, since
            // '+' may also join text or move a date: 1 + 2 stays as it is, x + 1 becomes
            // jet_add(x, 1).
            if (operands.size() <= kNumericRun &&
                std::all_of(operands.begin(), operands.end(),
                            [this](const ExprP& a) { return isNumeric(a); })) {
                QStringList parts;
                for (const ExprP& a : operands)
                    parts << operand(a);
                return parts.join(u' ' + op + u' ');
            }
            return sumChain(op == u"+" ? QStringLiteral("jet_add(") : QStringLiteral("jet_sub("),
                            operands);
        }
        if (op == u"*") {
            // SQLite's '*' reads from left to right as Jet's does.
            QStringList parts;
            for (const ExprP& a : operands)
                parts << operand(a);
            return parts.join(" * ");
        }
        if (op == u"/")
            return leftFold(QStringLiteral("jet_div("), operands);
        if (op == u"\\")
            return leftFold(QStringLiteral("jet_intdiv("), operands);
        if (op == u"MOD")
            return leftFold(QStringLiteral("jet_mod("), operands);
        if (op == u"^")
            return leftFold(QStringLiteral("jet_pow("), operands);
        // comparisons
        const ExprP& a = operands[0];
        const ExprP& b = operands[1];
        // True prints as -1, so a direct comparison would miss a stored 1. x = True and x <> False
        // both become x <> 0, while x = False and x <> True become x = 0.
        if ((op == u"=" || op == u"<>") && (a->kind == Expr::Bool || b->kind == Expr::Bool)) {
            // Any non-zero value counts as True.
            const ExprP& boolSide = a->kind == Expr::Bool ? a : b;
            const ExprP& other = a->kind == Expr::Bool ? b : a;
            const bool wantTrue = (op == u"=") == boolSide->boolValue;
            return operand(other) + (wantTrue ? " <> 0" : " = 0");
        }
        // With a column on either side, SQLite can use the column's declared collation, which an
        // explicit COLLATE would override. Without one, text would compare byte by byte, so
        // JETTEXT is named. Numbers need no collation.
        QString right = operand(b);
        if (a->kind != Expr::Column && b->kind != Expr::Column && !isNumeric(a) && !isNumeric(b))
            right += " COLLATE JETTEXT";
        return operand(a) + u' ' + op + u' ' + right;
    }

    // jet_add / jet_sub take any number of operands and apply them from left to right (a sum
    // is not associative: an overflow or a date depends on the order). SQLite allows 127
    // arguments: a longer chain continues in an outer call whose first operand is the
    // inner call.
    QString sumChain(const QString& function, const QList<ExprP>& operands) {
        // Builds from the inside out. After 100 operands the text so far becomes the first
        // argument of a new call, which then has room for 99 more: 250 operands give three calls
        // taking 100, 99 and 51 of them.
        constexpr qsizetype kArguments = 100;
        QString sql = function;
        qsizetype inCall = 0;
        for (qsizetype i = 0; i < operands.size(); ++i) {
            if (inCall == kArguments) {
                sql = function + sql + u')';
                inCall = 1;
            }
            if (inCall > 0)
                sql += ", ";
            sql += expr(operands[i]);
            ++inCall;
        }
        return sql + u')';
    }

    QString args(const ExprP& e, qsizetype from = 0) {
        QStringList list;
        for (qsizetype i = from; i < e->args.size(); ++i)
            list << expr(e->args[i]);
        return list.join(", ");
    }

    // Maps a Jet function to SQLite text and raises 3075 for a wrong argument count or 3085 for an
    // unknown name. Results must delimit themselves, because operand puts no brackets around
    // functions.
    QString function(const ExprP& e) {
        const QString name = e->text.toLower();
        const qsizetype n = e->args.size();
        auto arity = [&](qsizetype lo, qsizetype hi) {
            if (n < lo || n > hi)
                throw JetError(3075, {QStringLiteral("(wrong number of arguments)"), e->text});
        };
        // CASE evaluates just the branch it chooses, and a Null condition takes the ELSE branch.
        if (name == u"iif") {
            arity(3, 3);
            return "CASE WHEN " + expr(e->args[0]) + " THEN " + expr(e->args[1]) + " ELSE " +
                   expr(e->args[2]) + " END";
        }
        // Brings its own brackets, since IS NULL is an operator but the node is a function to
        // operand.
        if (name == u"isnull") {
            arity(1, 1);
            return u'(' + operand(e->args[0]) + " IS NULL)";
        }
        if (name == u"nz") {
            arity(1, 2);
            return (n == 2 ? "coalesce(" : "jet_nz(") + args(e) + u')';
        }
        if (name == u"count" || name == u"sum" || name == u"min" || name == u"max" ||
            name == u"avg") {
            arity(1, 1);
            return name + u'(' + args(e) + u')';
        }
        if (name == u"first" || name == u"last") {
            arity(1, 1);
            return "jet_" + name + u'(' + args(e) + u')';
        }
        // The accepted argument counts, both ends included. A new entry also needs an SQLite
        // function of the same name with the jet_ prefix, and hi must stay within SQLite's limit
        // of 127 arguments.
        struct Known {
            const char* name;
            int lo, hi;
        };
        static const Known known[] = {
            {"trim", 1, 1},     {"ltrim", 1, 1},   {"rtrim", 1, 1},     {"left", 2, 2},
            {"right", 2, 2},    {"mid", 2, 3},     {"instr", 2, 4},     {"len", 1, 1},
            {"ucase", 1, 1},    {"lcase", 1, 1},   {"format", 1, 2},    {"val", 1, 1},
            {"str", 1, 1},      {"cstr", 1, 1},    {"clng", 1, 1},      {"cint", 1, 1},
            {"cbyte", 1, 1},    {"cdbl", 1, 1},    {"csng", 1, 1},      {"ccur", 1, 1},
            {"cdate", 1, 1},    {"cvdate", 1, 1},  {"datevalue", 1, 1}, {"timevalue", 1, 1},
            {"year", 1, 1},     {"month", 1, 1},   {"day", 1, 1},       {"hour", 1, 1},
            {"minute", 1, 1},   {"second", 1, 1},  {"weekday", 1, 1},   {"date", 0, 0},
            {"now", 0, 0},      {"time", 0, 0},    {"dateadd", 3, 3},   {"datediff", 3, 5},
            {"datepart", 2, 4}, {"abs", 1, 1},     {"int", 1, 1},       {"fix", 1, 1},
            {"sgn", 1, 1},      {"round", 1, 2},   {"space", 1, 1},     {"string", 2, 2},
            {"strcomp", 2, 3},  {"replace", 3, 3}, {"chr", 1, 1},       {"asc", 1, 1},
            {"switch", 2, 64},  {"choose", 2, 64},
        };
        for (const Known& k : known) {
            if (name == QLatin1String(k.name)) {
                arity(k.lo, k.hi);
                return "jet_" + name + u'(' + args(e) + u')';
            }
        }
        throw JetError(3085, {e->text});
    }

    TranslatedSql& m_out;
    const std::function<QStringList(const QString&)>& m_columnsOf;
    bool m_literalParams = false;
};

// PAY_AMOUNT gives "pay". A name without an underscore, or starting with one, gives empty text and
// so no hint about its table.
QString columnPrefix(const QString& column) {
    const qsizetype u = column.indexOf(u'_');
    return u > 0 ? column.left(u).toLower() : QString();
}

// Records which table a column prefix was seen with: Payments.PAY_ID maps "pay" to "payments". If
// a prefix occurs with several tables, the last one visited wins. Sub-queries are not searched.
void collectQualified(const ExprP& e, QHash<QString, QString>& prefixToRef) {
    if (!e)
        return;
    if (e->kind == Expr::Column && !e->qualifier.isEmpty()) {
        const QString p = columnPrefix(e->name);
        if (!p.isEmpty())
            prefixToRef.insert(p, e->qualifier.toLower());
    }
    for (const ExprP& a : e->args)
        collectQualified(a, prefixToRef);
}

void collectJoinConditions(const SourceP& s, QHash<QString, QString>& prefixToRef) {
    if (s->kind != Source::Join)
        return;
    collectQualified(s->on, prefixToRef);
    collectJoinConditions(s->left, prefixToRef);
    collectJoinConditions(s->right, prefixToRef);
}

} // namespace

// Cached statements hold hidden rowid positions and UPDATE targets worked out with the previous
// resolver, so they must go. The criteria cache can stay: the text of an expression does not
// depend on the resolver.
void JetSqlTranslator::setColumnResolver(std::function<QStringList(const QString&)> columnsOf) {
    m_columnsOf = std::move(columnsOf);
    m_cache.clear();
    m_literalCache.clear();
    m_seenTexts.clear();
}

namespace {

// Where the literal token t of text ends (the tokenizer keeps only where it starts).
qsizetype literalEnd(const QString& text, const Token& t) {
    // Expects a token that tokenize accepted, and returns the position just after the literal, its
    // closing delimiter included.
    const qsizetype n = text.size();
    qsizetype i = t.pos;
    if (t.type == Token::Date)
        return text.indexOf(u'#', i + 1) + 1;
    if (t.type == Token::String) {
        const QChar quote = text.at(i);
        for (++i; i < n; ++i) {
            if (text.at(i) == quote) {
                // A doubled quote belongs to the value, so 'it''s' ends at its last quote and not
                // in the middle.
                if (i + 1 < n && text.at(i + 1) == quote) {
                    ++i;
                    continue;
                }
                return i + 1;
            }
        }
        return n;
    }
    // Scanning digits is enough for numbers, because translateWithLiterals replaces a number only
    // after wholeNumber has accepted it.
    while (i < n && text.at(i).isDigit())
        ++i;
    return i;
}

bool wholeNumber(const QString& digits) {
    // Up to 18 digits always fit a 64-bit integer, as SQLite reads such a literal.
    if (digits.isEmpty() || digits.size() > 18)
        return false;
    // isDigit also accepts digits of other scripts, which SQLite does not read as numbers; the
    // comparison with '9' excludes them.
    for (const QChar c : digits)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    return true;
}

} // namespace

// Returns false when the statement has to be translated as written, and true when out holds a
// shared translation plus this text's values. Errors in the statement are thrown in the wording of
// the original text.
bool JetSqlTranslator::translateWithLiterals(const QString& jetSql, const Options& options,
                                             TranslatedSql& out) {
    // The leading digit separates translations with hidden rowids from those without, as the SQL
    // differs for the same Jet text.
    const QString seenKey =
        (options.addHiddenRowids ? QStringLiteral("1") : QStringLiteral("0")) + jetSql;
    // A text seen before skips the tokenizer: its key finds the shared translation and its values
    // are stored beside it. The shared cache may have been emptied since; the lookup then fails
    // and the normal path rebuilds the entry.
    if (auto seen = m_seenTexts.constFind(seenKey); seen != m_seenTexts.constEnd()) {
        if (auto it = m_literalCache.constFind(seen->key);
            it != m_literalCache.constEnd() && it->usable) {
            out = it->translated;
            out.literals = seen->literals;
            return true;
        }
    }
    QList<Token> tokens;
    try {
        tokens = tokenize(jetSql);
    } catch (const JetError&) {
        return false; // the text as written reports the error
    }
    // The text with its literals replaced by parameter names is the key of the translation.
    QString key = options.addHiddenRowids ? QStringLiteral("1") : QStringLiteral("0");
    key.reserve(jetSql.size() + 16);
    // Points into tokens, so that list must stay unchanged until the values are read at the end.
    QList<const Token*> literals;
    qsizetype copied = 0;
    int depth = 0;
    int sortDepth = -1; // parenthesis depth of the ORDER BY / GROUP BY being read, -1 none
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
        // A statement with parameters of its own is left alone, as its names or numbers could
        // clash with the generated ?1, ?2.
        if (t.type == Token::Param)
            return false;
        if (t.isOp("(")) {
            ++depth;
        } else if (t.isOp(")")) {
            // Leaving the parentheses that contain the ORDER BY or GROUP BY ends it: in (SELECT a
            // FROM t ORDER BY 1) it starts at depth 1 and ends when the depth falls to 0.
            if (--depth < sortDepth)
                sortDepth = -1;
        } else if ((t.is("ORDER") || t.is("GROUP")) && i + 1 < tokens.size() &&
                   tokens.at(i + 1).is("BY")) {
            sortDepth = depth;
        } else if (depth == sortDepth && (t.is("HAVING") || t.is("UNION"))) {
            sortDepth = -1;
        }
        if (t.type != Token::String && t.type != Token::Number && t.type != Token::Date)
            continue;
        const Token* prev = i > 0 ? &tokens.at(i - 1) : nullptr;
        // These literals stay in the key, so each value gets its own translation. A number after
        // ORDER BY may be a column position, TOP is kept as text by the parser, and IN directly
        // before a literal names a database path. In a value list the token before the first
        // literal is "(", so list values are still replaced.
        if (sortDepth >= 0 || (t.type == Token::Number && !wholeNumber(t.text)) ||
            (prev && (prev->is("LIKE") || prev->is("IN") || prev->is("TOP"))))
            continue;
        const char kind = t.type == Token::Number ? 'n' : t.type == Token::String ? 's' : 'd';
        key += QStringView(jetSql).mid(copied, t.pos - copied);
        // The blank ends the parameter name, which could otherwise run into the text after the
        // literal. a = 5 AND b = 'x' becomes a = :ql_n1  AND b = :ql_s2 followed by a blank.
        key += kLiteralParam + QLatin1Char(kind) + QString::number(literals.size() + 1) +
               QLatin1Char(' ');
        copied = literalEnd(jetSql, t);
        literals.append(&t);
    }
    // SQLite binds at most 32766 parameters unless built for more; a text with more literals
    // (an archive run over that many orders) is translated as written.
    constexpr qsizetype kMaxBoundLiterals = 32766;
    if (literals.isEmpty() || literals.size() > kMaxBoundLiterals)
        return false;
    key += QStringView(jetSql).mid(copied);

    auto it = m_literalCache.constFind(key);
    if (it == m_literalCache.constEnd()) {
        // Errors are those of the text as written: translate it first.
        Options plain = options;
        plain.bindLiterals = false;
        translate(jetSql, plain);
        LiteralForm form;
        try {
            form.translated = translateText(key.mid(1), options, true);
            // SELECT INTO is stored as unusable, so later texts of the same shape go straight to
            // the plain translation.
            form.usable = form.translated.kind != TranslatedSql::Kind::Other;
        } catch (const JetError&) {
            form.usable = false;
        }
        // Emptying comes before the insert; done after it, the iterator used below would be
        // invalid.
        if (m_literalCache.size() >= kMaxCachedStatements)
            m_literalCache.clear();
        it = m_literalCache.insert(key, form);
    }
    if (!it->usable)
        return false;
    out = it->translated;
    out.literals.reserve(literals.size());
    // Values are listed in the order they were numbered: the first entry belongs to ?1. The cached
    // form is shared, so its own list is not filled.
    for (const Token* t : literals) {
        TranslatedSql::Literal value;
        if (t->type == Token::Number) {
            value.isInteger = true;
            value.integer = t->text.toLongLong();
        } else if (t->type == Token::Date) {
            // The shared translation holds just a parameter here and has never checked this date,
            // so #2/30/2020# is caught at this point. The quotes are cut off because a bound value
            // carries none.
            const QString quoted = dateLiteral(t->text); // raises 3075 as the text would
            value.text = quoted.mid(1, quoted.size() - 2);
        } else {
            value.text = t->text;
        }
        out.literals.append(value);
    }
    if (m_seenTexts.size() >= kMaxCachedStatements)
        m_seenTexts.clear();
    // Reached only when all values converted, so a text with a bad date is checked again each
    // time.
    m_seenTexts.insert(seenKey, {key, out.literals});
    return true;
}

// Tries the form with bound literals first, then falls back to a translation cached under the full
// text. bindLiterals is not part of that key because m_cache holds plain translations only.
TranslatedSql JetSqlTranslator::translate(const QString& jetSql, const Options& options) {
    if (options.bindLiterals) {
        TranslatedSql out;
        if (translateWithLiterals(jetSql, options, out))
            return out;
    }
    const QString key =
        (options.addHiddenRowids ? QStringLiteral("1") : QStringLiteral("0")) + jetSql;
    if (auto it = m_cache.constFind(key); it != m_cache.constEnd())
        return it.value();
    TranslatedSql out = translateText(jetSql, options, false);
    // Statements built with inline values (one per payment) would grow the cache without
    // bound; the program's fixed statements are few, so starting over is cheap.
    if (m_cache.size() >= kMaxCachedStatements)
        m_cache.clear();
    m_cache.insert(key, out);
    return out;
}

TranslatedSql JetSqlTranslator::translateText(const QString& jetSql, const Options& options,
                                              bool literalParams) {
    // Works without the caches and throws on invalid text before anything is stored. The Printer
    // fills out while printing, so attachments and rowids are complete once the text is.
    const Statement st = parseStatement(jetSql);
    TranslatedSql out;
    Printer p(out, m_columnsOf, literalParams);
    switch (st.kind) {
    case Statement::Select: {
        const SelectP& s = st.select;
        if (!s->intoTable.isEmpty()) {
            out.kind = TranslatedSql::Kind::Other;
            const QString target =
                (s->intoPath.isEmpty() ? QString() : p.attach(s->intoPath) + u'.') +
                ident(s->intoTable);
            out.sql = "CREATE TABLE " + target + " AS " + p.select(s, true);
            break;
        }
        out.kind = TranslatedSql::Kind::Select;
        // The one place that passes on the wish for hidden rowids; core still decides whether the
        // select is suitable.
        out.sql = p.select(s, true, options.addHiddenRowids);
        break;
    }
    case Statement::Insert: {
        out.kind = TranslatedSql::Kind::Insert;
        QString target = ident(st.table);
        if (!st.inPath.isEmpty())
            target = p.attach(st.inPath) + u'.' + target;
        QStringList cols;
        for (const QString& c : st.columns)
            cols << ident(c);
        // INSERT INTO t SELECT a, b AS c gets the column list (a, c). One item without a name,
        // such as '*' or an unnamed expression, drops the whole list, and SQLite then matches
        // columns by position.
        if (cols.isEmpty() && st.select && st.select->unions.isEmpty()) {
            // Jet appends by column name: the names of the select list.
            for (const SelectItem& i : st.select->items) {
                if (!i.alias.isEmpty())
                    cols << ident(i.alias);
                else if (i.expr->kind == Expr::Column)
                    cols << ident(i.expr->name);
                else {
                    cols.clear();
                    break;
                }
            }
        }
        out.sql = "INSERT INTO " + target;
        if (!cols.isEmpty())
            out.sql += " (" + cols.join(", ") + u')';
        if (st.select) {
            out.sql += u' ' + p.select(st.select, false);
        } else {
            QStringList rows;
            for (const auto& row : st.values) {
                QStringList v;
                for (const ExprP& e : row)
                    v << p.expr(e);
                rows << u'(' + v.join(", ") + u')';
            }
            out.sql += " VALUES " + rows.join(", ");
        }
        break;
    }
    case Statement::Update: {
        out.kind = TranslatedSql::Kind::Update;
        if (st.source->kind == Source::Table) {
            QStringList sets;
            // SQLite accepts only a bare column name on the left side of SET, so a qualifier is
            // dropped.
            for (const auto& [col, value] : st.sets)
                sets << ident(col->name) + " = " + p.expr(value);
            out.sql = "UPDATE " + p.source(st.source) + " SET " + sets.join(", ");
            if (st.where)
                out.sql += " WHERE " + p.expr(st.where);
            break;
        }
        if (st.source->kind != Source::Join)
            throw JetError(3144);
        // Which table the SET columns belong to: a qualifier, the column resolver, or the
        // prefix the join conditions show for that table ("PAY_" of Payments.PAY_...).
        QList<SourceP> leaves;
        leafOrder(st.source, leaves);
        // Join conditions and WHERE show which prefix belongs to which table: with Payments.PAY_ID
        // in the join, an unqualified PAY_DATE is looked for in payments.
        QHash<QString, QString> prefixToRef;
        collectJoinConditions(st.source, prefixToRef);
        collectQualified(st.where, prefixToRef);
        SourceP target;
        // Finds the table of each SET column by its qualifier or the resolver first, then by its
        // prefix, and finally falls back to the first table written. All columns must lead to the
        // same table.
        for (const auto& set : st.sets) {
            const ExprP& col = set.first;
            SourceP found;
            for (const SourceP& l : leaves) {
                if (!col->qualifier.isEmpty()) {
                    if (l->refName().compare(col->qualifier, Qt::CaseInsensitive) == 0)
                        found = l;
                } else if (m_columnsOf && l->kind == Source::Table) {
                    for (const QString& c : m_columnsOf(l->table))
                        if (c.compare(col->name, Qt::CaseInsensitive) == 0)
                            found = l;
                }
                if (found)
                    break;
            }
            if (!found && col->qualifier.isEmpty()) {
                const QString ref = prefixToRef.value(columnPrefix(col->name));
                for (const SourceP& l : leaves)
                    if (l->refName().toLower() == ref)
                        found = l;
            }
            if (!found)
                found = leaves.first();
            if (target && target != found)
                throw JetError(3144); // one statement changes one table here
            target = found;
        }
        if (target->kind != Source::Table)
            throw JetError(3073);
        // The FROM text is built once and used both for reading the values and for selecting the
        // rows. baseTables returns pointers into f, so f stays alive for the check below.
        Printer::FromResult f = p.from({st.source});
        bool reachable = false;
        for (const FlatItem* i : Printer::baseTables(f))
            reachable = reachable || i->src == target;
        // A target inside a parenthesised join has no rowid to select by, so the statement is
        // refused with 3073.
        if (!reachable)
            throw JetError(3073);
        const QString ref = target->alias.isEmpty() ? p.tableName(target) : ident(target->alias);
        QStringList sets;
        for (const auto& [col, value] : st.sets) {
            QString v;
            // A value without columns is the same for each row and needs no lookup through the
            // join.
            if (!hasColumnRef(value)) {
                v = p.expr(value);
            } else {
                // Reads the value from the join row whose target rowid equals that of the row
                // being updated. With a.x = b.y this gives x = (SELECT b.y FROM a INNER JOIN b ON
                // ... WHERE a.rowid = jet_target.rowid). The alias jet_target keeps the updated
                // row apart from the same table inside the sub-query.
                v = "(SELECT " + p.expr(value) + " FROM " + f.sql + " WHERE " +
                    p.where(nullptr, f.deferred + QList<ExprP>{}) +
                    (f.deferred.isEmpty() ? QString() : QStringLiteral(" AND ")) + ref +
                    ".rowid = jet_target.rowid)";
                v.replace(" WHERE  AND ", " WHERE ");
            }
            sets << ident(col->name) + " = " + v;
        }
        // SQLite's UPDATE cannot take the join as its target, so the join selects the rowids of
        // the rows to change. IN also removes duplicates when one row matches several times.
        QString inner = "SELECT " + ref + ".rowid FROM " + f.sql;
        if (st.where || !f.deferred.isEmpty())
            inner += " WHERE " + p.where(st.where, f.deferred);
        out.sql = "UPDATE " + p.tableName(target) + " AS jet_target SET " + sets.join(", ") +
                  " WHERE jet_target.rowid IN (" + inner + u')';
        break;
    }
    case Statement::Delete: {
        out.kind = TranslatedSql::Kind::Delete;
        if (st.source->kind == Source::Table) {
            out.sql = "DELETE FROM " + p.source(st.source);
            if (st.where)
                out.sql += " WHERE " + p.expr(st.where);
            break;
        }
        QList<SourceP> leaves;
        leafOrder(st.source, leaves);
        // In DELETE Orders.* FROM ... the qualifier names the table to delete from, compared by
        // alias where there is one. A join without a qualified target is ambiguous and ends in
        // 3128.
        SourceP target;
        for (const ExprP& t : st.deleteTargets)
            if (!t->qualifier.isEmpty())
                for (const SourceP& l : leaves)
                    if (l->refName().compare(t->qualifier, Qt::CaseInsensitive) == 0)
                        target = l;
        if (!target && leaves.size() == 1)
            target = leaves.first();
        if (!target || target->kind != Source::Table)
            throw JetError(3128);
        Printer::FromResult f = p.from({st.source});
        const QString ref = target->alias.isEmpty() ? p.tableName(target) : ident(target->alias);
        // The join finds the rowids, and the outer DELETE works on the bare table without its
        // alias, which exists only inside the sub-query.
        QString inner = "SELECT " + ref + ".rowid FROM " + f.sql;
        if (st.where || !f.deferred.isEmpty())
            inner += " WHERE " + p.where(st.where, f.deferred);
        out.sql = "DELETE FROM " + p.tableName(target) + " WHERE rowid IN (" + inner + u')';
        break;
    }
    }
    return out;
}

QString JetSqlTranslator::translateCriteria(const QString& jetCriteria) {
    if (auto it = m_criteriaCache.constFind(jetCriteria); it != m_criteriaCache.constEnd())
        return it.value();
    const ExprP e = parseCriteria(jetCriteria);
    // The Printer needs a result to write to; for a criterion just the returned text is used.
    TranslatedSql scratch;
    Printer p(scratch, m_columnsOf);
    QString sql;
    try {
        sql = p.expr(e);
    } catch (const JetError& err) {
        // Printing raises 3075 for a bad date or a wrong argument count, and a criterion reports
        // that as 3077. Errors from parseCriteria arise outside the try block and pass through
        // unchanged.
        if (err.Number == 3075)
            throw JetError(3077, {QStringLiteral("(missing operator)")});
        throw;
    }
    if (m_criteriaCache.size() >= kMaxCachedStatements)
        m_criteriaCache.clear(); // type-ahead makes a new criterion per keystroke
    m_criteriaCache.insert(jetCriteria, sql);
    return sql;
}
