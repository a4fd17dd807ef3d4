#pragma once
// Tokenizer and parser of the Jet SQL subset into a small syntax tree.

#include <QList>
#include <QString>
#include <memory>

namespace jetsql {

struct Token {
    enum Type { End, Ident, Bracket, String, Number, Date, Param, Op };
    Type type = End;
    QString text; // identifier, unquoted literal value, operator
    int pos = 0;
    bool is(const char* keyword) const; // identifier equal to keyword (case-insensitive)
    bool isOp(const char* op) const { return type == Op && text == QLatin1String(op); }
};

struct Select;
struct Expr;
struct Source;
using ExprP = std::shared_ptr<Expr>;
using SelectP = std::shared_ptr<Select>;
using SourceP = std::shared_ptr<Source>;

struct Expr {
    enum Kind {
        Null,
        Bool,
        Number,
        String,
        Date,
        Param,
        Column,
        Star,
        Unary,
        Binary,
        Func,
        Between,
        In,
        Like,
        IsNull,
        Exists,
        Subquery
    };
    Kind kind = Null;
    QString text;      // literal value, param ("?1", "?2"... or ":name"), operator (upper
                       // case), function name
    QString qualifier; // Column / Star
    QString name;      // Column
    bool boolValue = false;
    bool negated = false;
    // Operands. Binary: two or more, the operator applied from left to right
    // (a - b - c is one node with three operands).
    QList<ExprP> args;
    SelectP sub;

    Expr() = default;
    Expr(const Expr&) = default;
    Expr& operator=(const Expr&) = default;
    // Releases the operands without recursion: a chain of alternating operators
    // (a - b + c - ...) is as deep as it is long.
    ~Expr();
};

struct Source {
    enum Kind { Table, Subquery, Join };
    Kind kind = Table;
    QString table, alias, inPath;
    SelectP sub;
    enum JoinKind { Inner, Left, Right, Cross } join = Inner;
    SourceP left, right;
    ExprP on;
    QString refName() const { return alias.isEmpty() ? table : alias; }

    Source() = default;
    Source(const Source&) = default;
    Source& operator=(const Source&) = default;
    // Without recursion, as for expressions: FROM a, b, c, ... nests one join per table.
    ~Source();
};

struct SelectItem {
    ExprP expr;
    QString alias;
};

struct OrderItem {
    ExprP expr;
    bool desc = false;
};

struct Select {
    bool distinct = false, distinctRow = false;
    QString top; // number text
    bool topPercent = false;
    QList<SelectItem> items;
    QList<SourceP> from;
    ExprP where;
    QList<ExprP> groupBy;
    ExprP having;
    QList<OrderItem> orderBy;
    QString intoTable, intoPath; // SELECT ... INTO t [IN 'path']
    struct UnionPart {
        bool all = false;
        SelectP select;
    };
    QList<UnionPart> unions; // further SELECTs; orderBy of this node applies to the whole
};

struct Statement {
    enum Kind { Select, Insert, Update, Delete } kind = Select;
    SelectP select;             // Select, Insert ... SELECT
    QString table, inPath;      // Insert target
    QList<QString> columns;     // Insert column list
    QList<QList<ExprP>> values; // Insert VALUES
    SourceP source;             // Update / Delete source
    QList<std::pair<ExprP, ExprP>> sets;
    QList<ExprP> deleteTargets; // DELETE <targets> FROM
    ExprP where;
};

QList<Token> tokenize(const QString& text); // throws JetError
Statement parseStatement(const QString& text);
ExprP parseCriteria(const QString& text);

} // namespace jetsql
