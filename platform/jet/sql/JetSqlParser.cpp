/*
 * Turns the text of a Jet SQL statement or of a bare criterion into a syntax tree, or throws a
 * JetError whose number tells which part went wrong. The text is first cut completely into tokens;
 * a recursive-descent parser then reads them through one shared position, with the statement
 * methods calling down into those for sources and expressions. Each clause sets the shared error
 * number before it reads on, so a low-level method can fail without knowing its caller. Nesting is
 * limited while parsing and the depth of the tree once it is finished. The tree nodes free their
 * children with a list instead of recursion, because a tree may be deep even before it is refused.
 */
#include "JetSqlParser.h"

#include "JetError.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace jetsql {

// Only a bare word can be a keyword: [Select] in brackets or 'FROM' in quotes has another token
// type and never matches.
bool Token::is(const char* keyword) const {
    return type == Ident && text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

namespace {

bool identStart(QChar c) {
    return c.isLetter() || c == u'_';
}
// '$' may follow but not start a word, so Left$ is one token; primary() removes the '$' from
// function names.
bool identPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Words that end an expression or a name list and are never aliases.
bool isReserved(const Token& t) {
    static const QSet<QString> words = {
        "SELECT",      "FROM",   "WHERE", "GROUP",   "ORDER", "BY",     "HAVING", "UNION",
        "INNER",       "LEFT",   "RIGHT", "OUTER",   "JOIN",  "ON",     "AS",     "SET",
        "VALUES",      "INTO",   "IN",    "AND",     "OR",    "NOT",    "XOR",    "EQV",
        "IMP",         "LIKE",   "IS",    "BETWEEN", "MOD",   "ASC",    "DESC",   "DISTINCT",
        "DISTINCTROW", "TOP",    "NULL",  "TRUE",    "FALSE", "EXISTS", "ALL",    "PERCENT",
        "INSERT",      "UPDATE", "DELETE"};
    // A bracketed word is never reserved, which lets [Order] name a table or column although ORDER
    // cannot.
    return t.type == Token::Ident && words.contains(t.text.toUpper());
}

} // namespace

// Cuts the whole text into tokens, each with the offset where it starts, so that errors can quote
// the text from there. Keywords come out as plain Ident tokens; the parser decides from the
// context what they mean. Text that fits no token throws here, before any parsing.
QList<Token> tokenize(const QString& s) {
    QList<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto syntax = [&](int pos) {
        return JetError(3075, {QStringLiteral("(missing operator)"), s.mid(pos).trimmed()});
    };
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = int(i);
        if (identStart(c)) {
            qsizetype j = i + 1;
            while (j < n && identPart(s.at(j)))
                ++j;
            t.type = Token::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'[') {
            // The first ']' closes the name, and there is no way to escape one inside it. The text
            // is kept without brackets: [Order Details] gives Order Details.
            const qsizetype j = s.indexOf(u']', i + 1);
            if (j < 0)
                throw JetError(3126, {s.mid(i)});
            t.type = Token::Bracket;
            t.text = s.mid(i + 1, j - i - 1);
            i = j + 1;
        } else if (c == u'\'' || c == u'"') {
            QString value;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n)
                    throw syntax(t.pos);
                if (s.at(j) == c) {
                    // A doubled quote stands for one quote of the same kind: 'it''s' gives it's.
                    // The other kind is an ordinary character, so "it's" needs no doubling.
                    if (j + 1 < n && s.at(j + 1) == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += s.at(j++);
            }
            t.type = Token::String;
            t.text = value;
            // j stands on the closing quote, hence one more to get past it.
            i = j + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s.at(i + 1).isDigit())) {
            qsizetype j = i;
            while (j < n && s.at(j).isDigit())
                ++j;
            if (j < n && s.at(j) == u'.') {
                ++j;
                while (j < n && s.at(j).isDigit())
                    ++j;
            }
            // An exponent counts only if a digit follows it. k looks ahead and j moves only on
            // success, so 1e5 is one number while 1e becomes the number 1 and the word e. A sign
            // before the number is not part of it; unary() handles that.
            if (j < n && (s.at(j) == u'e' || s.at(j) == u'E')) {
                qsizetype k = j + 1;
                if (k < n && (s.at(k) == u'+' || s.at(k) == u'-'))
                    ++k;
                if (k < n && s.at(k).isDigit()) {
                    while (k < n && s.at(k).isDigit())
                        ++k;
                    j = k;
                }
            }
            t.type = Token::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'#') {
            // The text between the two '#' is taken as it is; whether it is a valid date is not
            // checked here.
            const qsizetype j = s.indexOf(u'#', i + 1);
            if (j < 0)
                throw syntax(t.pos);
            t.type = Token::Date;
            t.text = s.mid(i + 1, j - i - 1);
            i = j + 1;
        } else if (c == u'?') {
            t.type = Token::Param;
            t.text = QStringLiteral("?");
            // A bare '?' gets its number later, in primary(); a named parameter keeps its colon as
            // part of its text.
            ++i;
        } else if (c == u':' && i + 1 < n && identStart(s.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && identPart(s.at(j)))
                ++j;
            t.type = Token::Param;
            t.text = s.mid(i, j - i);
            i = j;
        } else {
            static const char* twoChar[] = {"<>", "<=", ">=", "!=", nullptr};
            t.type = Token::Op;
            t.text = c;
            // Two-character operators win over their first character, so <= is not read as < and
            // =. A '!' that is not part of != stays a single operator, which primary() reads like
            // a dot between names.
            for (const char** op = twoChar; *op; ++op)
                if (s.mid(i, 2) == QLatin1String(*op))
                    t.text = QLatin1String(*op);
            static const QString single = QStringLiteral("(),.;*+-/\\&=<>^!");
            if (t.text.size() == 1 && !single.contains(c))
                throw syntax(t.pos);
            i += t.text.size();
        }
        out.append(t);
    }
    // The list is never empty: this closing token, left at its default type, is the Token::End the
    // parser looks for. peek() and next() stop at it, and its position makes an error at the end
    // of the text quote nothing.
    Token end;
    end.pos = int(n);
    out.append(end);
    return out;
}

// Frees the operands without recursion. The default way would use a stack frame for each level,
// and a long run of mixed operators such as a + b - c + d builds a tree as deep as it is long. A
// subquery in sub is still freed recursively, but in parsed trees kMaxNesting bounds how deep
// those go.
Expr::~Expr() {
    std::vector<ExprP> pending;
    // Only a node with no other owner is taken apart. One that is held elsewhere just loses this
    // reference and keeps its operands.
    auto take = [&](QList<ExprP>& list) {
        for (ExprP& a : list)
            if (a && a.use_count() == 1)
                pending.push_back(std::move(a));
        list.clear();
    };
    take(args);
    while (!pending.empty()) {
        const ExprP e = std::move(pending.back());
        pending.pop_back();
        take(e->args); // e then goes without operands
    }
}

// The same scheme for joins: a JOIN b JOIN c nests to the left, so a long FROM clause is a deep
// tree as well.
Source::~Source() {
    std::vector<SourceP> pending;
    auto take = [&](SourceP& s) {
        if (s && s.use_count() == 1)
            pending.push_back(std::move(s));
        s.reset();
    };
    take(left);
    take(right);
    while (!pending.empty()) {
        // Moved out before pop_back(), which would otherwise destroy the node, and with it the
        // whole subtree, in place.
        const SourceP s = std::move(pending.back());
        pending.pop_back();
        take(s->left);
        take(s->right);
    }
}

namespace {

// Every parenthesis, NOT, sign and subquery is one more level of recursion here and in
// whatever walks the tree; text nested deeper than any real statement is refused before the
// stack can run out. Long chains (a OR b OR ...) build deep trees without recursion, so the
// finished tree's depth is checked too; SQLite refuses expressions deeper than 1000 anyway.
constexpr int kMaxNesting = 200;
constexpr int kMaxTreeDepth = 1000;

// Jet's "too complex to be evaluated", with the limit that was passed.
[[noreturn]] void tooComplex(const QString& why) {
    throw JetError(3071, jetErrorText(3071) + QStringLiteral(" (") + why + u')');
}

// Depth of the deepest node: an operand, a subquery, a joined table or a union part is one
// level below what holds it. Walked with a list of its own, since the tree may be deep.
int treeDepth(const Statement* statement, const Expr* criterion) {
    struct Item {
        const Expr* expr = nullptr;
        const Select* select = nullptr;
        const Source* source = nullptr;
        int depth = 1;
    };
    std::vector<Item> todo;
    auto addExpr = [&](const ExprP& e, int depth) {
        if (e)
            todo.push_back({e.get(), nullptr, nullptr, depth});
    };
    auto addSelect = [&](const SelectP& s, int depth) {
        if (s)
            todo.push_back({nullptr, s.get(), nullptr, depth});
    };
    auto addSource = [&](const SourceP& s, int depth) {
        if (s)
            todo.push_back({nullptr, nullptr, s.get(), depth});
    };
    if (criterion)
        todo.push_back({criterion, nullptr, nullptr, 1});
    if (statement) {
        addSelect(statement->select, 1);
        addSource(statement->source, 1);
        addExpr(statement->where, 1);
        for (const auto& row : statement->values)
            for (const ExprP& e : row)
                addExpr(e, 1);
        for (const auto& [target, value] : statement->sets) {
            addExpr(target, 1);
            addExpr(value, 1);
        }
        for (const ExprP& e : statement->deleteTargets)
            addExpr(e, 1);
    }
    int deepest = 0;
    while (!todo.empty()) {
        // A copy, not a reference: the additions below may move the list's storage.
        const Item item = todo.back();
        todo.pop_back();
        deepest = std::max(deepest, item.depth);
        if (deepest > kMaxTreeDepth)
            return deepest; // enough to refuse; no need to see the rest
        // For SELECT a + b the select is at depth 1, the + at 2 and the two columns at 3. A run a
        // OR b OR c is only two levels, whatever its length.
        const int below = item.depth + 1;
        if (const Expr* e = item.expr) {
            for (const ExprP& a : e->args)
                addExpr(a, below);
            addSelect(e->sub, below);
        } else if (const Select* s = item.select) {
            for (const SelectItem& i : s->items)
                addExpr(i.expr, below);
            for (const SourceP& f : s->from)
                addSource(f, below);
            addExpr(s->where, below);
            for (const ExprP& g : s->groupBy)
                addExpr(g, below);
            addExpr(s->having, below);
            for (const OrderItem& o : s->orderBy)
                addExpr(o.expr, below);
            for (const Select::UnionPart& u : s->unions)
                addSelect(u.select, below);
        } else if (const Source* f = item.source) {
            addSelect(f->sub, below);
            addSource(f->left, below);
            addSource(f->right, below);
            addExpr(f->on, below);
        }
    }
    return deepest;
}

class Parser {
public:
    // All tokens are made here, so an unclosed quote or bracket throws from the constructor.
    Parser(const QString& text) : m_text(text), m_tokens(tokenize(text)) {}

    // Reads one complete statement, chosen by its first word; a leading parenthesis can only open
    // a SELECT. The depth is checked last, when the tree is complete.
    Statement statement() {
        Statement st;
        if (peek().is("SELECT")) {
            st.kind = Statement::Select;
            st.select = selectStatement();
        } else if (peek().is("INSERT")) {
            st = insertStatement();
        } else if (peek().is("UPDATE")) {
            st = updateStatement();
        } else if (peek().is("DELETE")) {
            st = deleteStatement();
        } else if (peek().isOp("(")) {
            st.kind = Statement::Select;
            st.select = selectStatement();
        } else {
            throw JetError(3129);
        }
        endOfStatement();
        if (treeDepth(&st, nullptr) > kMaxTreeDepth)
            tooDeepTree();
        return st;
    }

    // Reads a single expression that must use up the whole text; even a closing semicolon is
    // refused.
    ExprP criteria() {
        ExprP e = expression();
        if (peek().type != Token::End)
            throw JetError(3077, {QStringLiteral("(missing operator)")});
        if (treeDepth(nullptr, e.get()) > kMaxTreeDepth)
            tooDeepTree();
        return e;
    }

private:
    // One level of recursion for as long as it lives.
    class Nested {
    public:
        explicit Nested(Parser& parser) : m_parser(parser) {
            // The 201st level is refused. The count is taken back by hand before the throw,
            // because the destructor does not run for an object whose constructor failed.
            if (++m_parser.m_nesting > kMaxNesting) {
                --m_parser.m_nesting;
                tooComplex(QStringLiteral("nested more than %1 levels deep").arg(kMaxNesting));
            }
        }
        ~Nested() { --m_parser.m_nesting; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;

    private:
        Parser& m_parser;
    };

    [[noreturn]] void tooDeepTree() const {
        tooComplex(QStringLiteral("more than %1 operations deep").arg(kMaxTreeDepth));
    }

    // Looking past the end gives the End token, so callers can look ahead without checking bounds.
    // The reference stays valid while parsing, since the token list does not change.
    const Token& peek(int ahead = 0) const {
        const qsizetype i = std::min<qsizetype>(m_pos + ahead, m_tokens.size() - 1);
        return m_tokens.at(i);
    }
    // m_pos moves on even at the End token. That keeps the --m_pos with which callers undo a
    // failed read exact in every case.
    Token next() { return m_tokens.at(std::min<qsizetype>(m_pos++, m_tokens.size() - 1)); }
    bool acceptKeyword(const char* k) {
        if (peek().is(k)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool acceptOp(const char* op) {
        if (peek().isOp(op)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Throws the number the current clause has set. Only 3075 quotes text, from the current token
    // to the end, which is why callers step back onto the offending token first: WHERE b = = 1
    // quotes "= 1".
    [[noreturn]] void fail() const {
        throw JetError(m_error, m_error == 3075 ? QStringList{QStringLiteral("(missing operator)"),
                                                              m_text.mid(peek().pos).trimmed()}
                                                : QStringList{});
    }
    void expectKeyword(const char* k) {
        if (!acceptKeyword(k))
            fail();
    }
    void expectOp(const char* op) {
        if (!acceptOp(op))
            fail();
    }

    // One semicolon may close the statement, and text after it is error 3142. Without a semicolon,
    // leftover text fails with the number set last.
    void endOfStatement() {
        if (acceptOp(";")) {
            if (peek().type != Token::End)
                throw JetError(3142);
            return;
        }
        if (peek().type != Token::End)
            fail(); // text the statement cannot place
    }

    // Takes a bracketed name or an unreserved word and returns it without brackets.
    QString name() {
        const Token t = next();
        if (t.type == Token::Bracket || (t.type == Token::Ident && !isReserved(t)))
            return t.text;
        --m_pos;
        fail();
    }

    // Tells whether an alias follows without AS. Reserved words say no, so in FROM a LEFT JOIN b
    // the LEFT starts a join instead of naming a.
    bool atName() const {
        return peek().type == Token::Bracket ||
               (peek().type == Token::Ident && !isReserved(peek()));
    }

    // ---- SELECT
    SelectP selectStatement() {
        // A UNION part is read in the loop below and costs no nesting, while a SELECT inside
        // another one does.
        const Nested nested(*this);
        const int saved = m_error;
        SelectP s = selectCore();
        while (acceptKeyword("UNION")) {
            Select::UnionPart part;
            part.all = acceptKeyword("ALL");
            part.select = selectCore();
            s->unions.append(part);
        }
        // The last part has read an ORDER BY that sorts the whole union, so it moves up to the
        // first select. In SELECT a FROM t UNION SELECT a FROM u ORDER BY a, the select from t
        // ends up with both the union list and the order.
        if (!s->unions.isEmpty() && !s->unions.last().select->orderBy.isEmpty()) {
            s->orderBy = s->unions.last().select->orderBy;
            s->unions.last().select->orderBy.clear();
        }
        // Restored so that a mistake after a subquery is reported with the number of the clause
        // around it.
        m_error = saved;
        return s;
    }

    // Reads one SELECT up to its ORDER BY, or a whole parenthesised one, unions included. Its
    // clauses must come in the fixed order tested here; a clause out of place is left unread and
    // refused by whoever called.
    SelectP selectCore() {
        if (acceptOp("(")) {
            SelectP inner = selectStatement();
            expectOp(")");
            return inner;
        }
        m_error = 3141;
        expectKeyword("SELECT");
        auto s = std::make_shared<Select>();
        // The predicates may come in any order. ALL is the default and leaves no mark; TOP counts
        // only before a number, and otherwise goes on to expression(), which refuses it as a
        // reserved word.
        for (;;) {
            if (acceptKeyword("DISTINCTROW"))
                s->distinctRow = true;
            else if (acceptKeyword("DISTINCT"))
                s->distinct = true;
            else if (acceptKeyword("ALL"))
                continue;
            else if (peek().is("TOP") && peek(1).type == Token::Number) {
                next();
                s->top = next().text;
                s->topPercent = acceptKeyword("PERCENT");
            } else
                break;
        }
        m_error = 3075;
        do {
            SelectItem item;
            // Passing true lets this item be a bare '*'.
            item.expr = expression(true);
            // Without AS only a bracketed alias is taken: in SELECT a b FROM t the b stays unread
            // and the statement fails there.
            if (acceptKeyword("AS"))
                item.alias = name();
            else if (peek().type == Token::Bracket)
                item.alias = name();
            s->items.append(item);
        } while (acceptOp(","));
        if (acceptKeyword("INTO")) {
            s->intoTable = name();
            if (acceptKeyword("IN"))
                s->intoPath = stringLiteral();
        }
        if (acceptKeyword("FROM")) {
            m_error = 3131;
            do
                s->from.append(joinedSource());
            while (acceptOp(","));
        }
        // Set again even without a FROM, since the FROM branch leaves 3131 behind.
        m_error = 3075;
        if (acceptKeyword("WHERE"))
            s->where = expression();
        if (acceptKeyword("GROUP")) {
            expectKeyword("BY");
            do
                s->groupBy.append(expression());
            while (acceptOp(","));
        }
        if (acceptKeyword("HAVING"))
            s->having = expression();
        if (acceptKeyword("ORDER")) {
            m_error = 3138;
            expectKeyword("BY");
            m_error = 3075;
            do {
                OrderItem o;
                o.expr = expression();
                if (acceptKeyword("DESC"))
                    o.desc = true;
                else
                    acceptKeyword("ASC");
                s->orderBy.append(o);
            } while (acceptOp(","));
        }
        return s;
    }

    QString stringLiteral() {
        const Token t = next();
        if (t.type != Token::String) {
            --m_pos;
            fail();
        }
        return t.text;
    }

    // Joins are read left to right into a tree that grows to the left: a INNER JOIN b ON x LEFT
    // JOIN c ON y becomes Left(Inner(a, b), c). The right side is a simple source, so a join on
    // that side needs parentheses. A bare JOIN without INNER, LEFT or RIGHT is not taken as a
    // join.
    SourceP joinedSource() {
        SourceP left = simpleSource();
        for (;;) {
            Source::JoinKind kind;
            if (acceptKeyword("INNER"))
                kind = Source::Inner;
            else if (acceptKeyword("LEFT"))
                kind = Source::Left;
            else if (acceptKeyword("RIGHT"))
                kind = Source::Right;
            else
                break;
            if (kind != Source::Inner)
                acceptKeyword("OUTER");
            // A missing JOIN or ON is reported as 3135, a bad condition as 3075, and a bad
            // right-hand table with the number of the clause around the join.
            const int saved = m_error;
            m_error = 3135;
            expectKeyword("JOIN");
            m_error = saved;
            auto j = std::make_shared<Source>();
            j->kind = Source::Join;
            j->join = kind;
            j->left = left;
            j->right = simpleSource();
            m_error = 3135;
            expectKeyword("ON");
            m_error = 3075;
            j->on = expression();
            m_error = saved;
            left = j;
        }
        return left;
    }

    // Reads a table, or a parenthesised subquery or join, with its alias. For (a INNER JOIN b ON
    // x) AS j the alias belongs to the join node, and for (t) AS x it lands on the table itself.
    SourceP simpleSource() {
        if (acceptOp("(")) {
            const Nested nested(*this);
            SourceP inner;
            if (peek().is("SELECT")) {
                inner = std::make_shared<Source>();
                inner->kind = Source::Subquery;
                inner->sub = selectStatement();
            } else {
                inner = joinedSource();
            }
            expectOp(")");
            if (acceptKeyword("AS") || atName())
                inner->alias = name();
            return inner;
        }
        auto s = std::make_shared<Source>();
        s->table = name();
        if (acceptKeyword("IN"))
            s->inPath = stringLiteral();
        if (acceptKeyword("AS") || atName())
            s->alias = name();
        return s;
    }

    // ---- INSERT / UPDATE / DELETE
    Statement insertStatement() {
        m_error = 3134;
        Statement st;
        st.kind = Statement::Insert;
        expectKeyword("INSERT");
        expectKeyword("INTO");
        st.table = name();
        if (acceptKeyword("IN"))
            st.inPath = stringLiteral();
        if (acceptOp("(")) {
            do
                st.columns.append(name());
            while (acceptOp(","));
            expectOp(")");
        }
        // The path may stand before or after the column list; it is stored in the same place.
        if (acceptKeyword("IN"))
            st.inPath = stringLiteral();
        if (acceptKeyword("VALUES")) {
            expectOp("(");
            // One VALUES list is read and stored as the only row: VALUES (1, 2) gives values with
            // the single row 1, 2.
            QList<ExprP> row;
            m_error = 3075;
            do
                row.append(expression());
            while (acceptOp(","));
            m_error = 3134;
            expectOp(")");
            st.values.append(row);
        } else if (peek().is("SELECT") || peek().isOp("(")) {
            st.select = selectStatement();
        } else {
            fail();
        }
        return st;
    }

    Statement updateStatement() {
        m_error = 3144;
        Statement st;
        st.kind = Statement::Update;
        expectKeyword("UPDATE");
        st.source = joinedSource();
        m_error = 3144;
        expectKeyword("SET");
        do {
            // Read with primary() and not expression(), which would take the '=' as a comparison.
            // The value after it is a full expression, so SET a = b = 1 gives a the result of b =
            // 1.
            ExprP target = primary();
            if (target->kind != Expr::Column)
                fail();
            expectOp("=");
            m_error = 3075;
            st.sets.append({target, expression()});
            m_error = 3144;
        } while (acceptOp(","));
        m_error = 3075;
        if (acceptKeyword("WHERE"))
            st.where = expression();
        return st;
    }

    Statement deleteStatement() {
        m_error = 3128;
        Statement st;
        st.kind = Statement::Delete;
        expectKeyword("DELETE");
        if (!peek().is("FROM")) {
            do {
                // A bare '*' is handled here because primary() accepts it only in a select list.
                // It does read t.* itself, as a Star qualified with t.
                if (acceptOp("*")) {
                    auto star = std::make_shared<Expr>();
                    star->kind = Expr::Star;
                    st.deleteTargets.append(star);
                } else {
                    st.deleteTargets.append(primary());
                }
            } while (acceptOp(","));
        }
        expectKeyword("FROM");
        m_error = 3131;
        st.source = joinedSource();
        // FROM a, b, c becomes Cross(Cross(a, b), c), since a statement holds a single source tree
        // where a select holds a list.
        while (acceptOp(",")) {
            // FROM a, b: a join without condition; WHERE relates the tables.
            auto j = std::make_shared<Source>();
            j->kind = Source::Join;
            j->join = Source::Cross;
            j->left = st.source;
            j->right = joinedSource();
            st.source = j;
        }
        m_error = 3075;
        if (acceptKeyword("WHERE"))
            st.where = expression();
        return st;
    }

    // ---- expressions (lowest precedence first)
    ExprP binary(const QString& op, ExprP a, ExprP b) {
        auto e = std::make_shared<Expr>();
        e->kind = Expr::Binary;
        e->text = op;
        e->args = {a, b};
        return e;
    }

    // left op right for an operator that reads left to right: a run of the same operator
    // (a OR b OR c, a + b + c) is one node with all its operands, so that its length costs
    // no depth here, in whatever walks the tree or in SQLite.
    ExprP chain(const QString& op, ExprP left, ExprP right) {
        // Only the left operand is merged: a - b - c is one node with a, b, c, while a - (b - c)
        // keeps its inner node. Whoever reads the node must therefore apply the operator from left
        // to right. The node is extended in place, so it must not be in use elsewhere yet.
        if (left->kind == Expr::Binary && left->text == op) {
            left->args.append(std::move(right));
            return left;
        }
        return binary(op, std::move(left), std::move(right));
    }

    // Entry point for every full expression, including those in parentheses, function arguments
    // and lists. Each call counts as one nesting level.
    ExprP expression(bool selectItem = false) {
        const Nested nested(*this);
        // Set on each call, so an inner expression such as a function argument never inherits the
        // select item's right to a bare '*'.
        m_selectItem = selectItem;
        return logical(0);
    }

    ExprP logical(int level) {
        // From loosest to tightest. Each level reads its operands one level up, so a OR b AND c
        // reaches OR with b AND c already built as its right operand.
        static const char* ops[] = {"IMP", "EQV", "XOR", "OR", "AND"};
        if (level == 5)
            return notExpr();
        ExprP left = logical(level + 1);
        while (acceptKeyword(ops[level]))
            left = chain(QString::fromLatin1(ops[level]), left, logical(level + 1));
        return left;
    }

    ExprP notExpr() {
        // The operand is a whole comparison, so NOT a = b means NOT (a = b), yet NOT a AND b
        // negates only a.
        if (acceptKeyword("NOT")) {
            const Nested nested(*this);
            auto e = std::make_shared<Expr>();
            e->kind = Expr::Unary;
            e->text = QStringLiteral("NOT");
            e->args = {notExpr()};
            return e;
        }
        return comparison();
    }

    // Comparisons are read left to right and always nest: a < b < c is (a < b) < c. They use
    // binary() and not chain(), as a run of them is no single operation on all operands.
    ExprP comparison() {
        ExprP left = concat();
        for (;;) {
            const Token& t = peek();
            if (t.type == Token::Op &&
                (t.text == u"=" || t.text == u"<>" || t.text == u"<" || t.text == u">" ||
                 t.text == u"<=" || t.text == u">=" || t.text == u"!=")) {
                QString op = next().text;
                if (op == u"!=")
                    op = QStringLiteral("<>");
                left = binary(op, left, concat());
                continue;
            }
            bool negated = false;
            // NOT is taken only if LIKE, BETWEEN or IN follows; otherwise it stays unread and ends
            // the comparison.
            if (t.is("NOT") && (peek(1).is("LIKE") || peek(1).is("BETWEEN") || peek(1).is("IN"))) {
                next();
                negated = true;
            }
            auto e = std::make_shared<Expr>();
            e->negated = negated;
            if (acceptKeyword("LIKE")) {
                e->kind = Expr::Like;
                e->args = {left, concat()};
            } else if (acceptKeyword("BETWEEN")) {
                e->kind = Expr::Between;
                // The bounds stop below AND, so in x BETWEEN 1 AND 5 AND y = 2 the first AND
                // separates the bounds and the second is left to logical().
                ExprP lo = concat();
                expectKeyword("AND");
                e->args = {left, lo, concat()};
            } else if (acceptKeyword("IN")) {
                e->kind = Expr::In;
                expectOp("(");
                // The tested value is always the first operand. List values follow it; with a
                // subquery it is the only operand and the query is in sub.
                e->args = {left};
                if (peek().is("SELECT")) {
                    e->sub = selectStatement();
                } else {
                    do
                        e->args.append(expression());
                    while (acceptOp(","));
                }
                expectOp(")");
            } else if (!negated && acceptKeyword("IS")) {
                e->kind = Expr::IsNull;
                e->negated = acceptKeyword("NOT");
                expectKeyword("NULL");
                e->args = {left};
            } else {
                return left;
            }
            left = e;
        }
    }

    // '&' binds looser than '+', so 'n' & 1 + 2 joins 'n' with the sum.
    ExprP concat() {
        ExprP left = additive();
        while (acceptOp("&"))
            left = chain(QStringLiteral("&"), left, additive());
        return left;
    }

    // Changing the operator starts a new level: a + b - c + d gives +(-(+(a, b), c), d), three
    // operators deep. Such runs need no parser recursion, and treeDepth() is what limits them.
    ExprP additive() {
        ExprP left = modulo();
        for (;;) {
            if (acceptOp("+"))
                left = chain(QStringLiteral("+"), left, modulo());
            else if (acceptOp("-"))
                left = chain(QStringLiteral("-"), left, modulo());
            else
                return left;
        }
    }

    ExprP modulo() {
        ExprP left = intDiv();
        while (acceptKeyword("MOD"))
            left = chain(QStringLiteral("MOD"), left, intDiv());
        return left;
    }

    ExprP intDiv() {
        ExprP left = multiplicative();
        while (acceptOp("\\"))
            left = chain(QStringLiteral("\\"), left, multiplicative());
        return left;
    }

    ExprP multiplicative() {
        ExprP left = unary();
        for (;;) {
            if (peek().isOp("*") && !m_inStarContext)
                next(), left = chain(QStringLiteral("*"), left, unary());
            else if (acceptOp("/"))
                left = chain(QStringLiteral("/"), left, unary());
            else
                return left;
        }
    }

    // A sign binds looser than '^' and tighter than '*': -2 ^ 2 is -(2 ^ 2) = -4. A plus sign
    // leaves no node but still costs a nesting level, as it recurses too.
    ExprP unary() {
        if (acceptOp("-")) {
            const Nested nested(*this);
            auto e = std::make_shared<Expr>();
            e->kind = Expr::Unary;
            e->text = QStringLiteral("-");
            e->args = {unary()};
            return e;
        }
        if (acceptOp("+")) {
            const Nested nested(*this);
            return unary();
        }
        return power();
    }

    // Powers also run from left to right: 2 ^ 3 ^ 2 is one node with 2, 3, 2 and means (2 ^ 3) ^ 2
    // = 64.
    ExprP power() {
        ExprP left = primary();
        while (acceptOp("^"))
            left = chain(QStringLiteral("^"), left, primary());
        return left;
    }

    // Reads one operand: a literal, parameter, parenthesised expression, subquery, function call
    // or column. Parentheses leave no node of their own; the shape of the tree carries the
    // grouping.
    ExprP primary() {
        const bool selectItem = m_selectItem;
        // Cleared by the first operand, so '*' is allowed only at the start of a select item:
        // SELECT * passes, SELECT 1 + * does not.
        m_selectItem = false;
        auto e = std::make_shared<Expr>();
        const Token t = next();
        switch (t.type) {
        case Token::Number:
            e->kind = Expr::Number;
            e->text = t.text;
            return e;
        case Token::String:
            e->kind = Expr::String;
            e->text = t.text;
            return e;
        case Token::Date:
            e->kind = Expr::Date;
            e->text = t.text;
            return e;
        case Token::Param:
            e->kind = Expr::Param;
            // Positional parameters are numbered in the order of the Jet text: the printed
            // statement may repeat or reorder the places they stand in (joins flattened, the
            // FROM of a multi-table UPDATE written twice).
            e->text = t.text == u"?" ? QStringLiteral("?%1").arg(++m_positional) : t.text;
            return e;
        case Token::Op:
            if (t.text == u"(") {
                if (peek().is("SELECT")) {
                    e->kind = Expr::Subquery;
                    e->sub = selectStatement();
                    expectOp(")");
                    return e;
                }
                ExprP inner = expression();
                expectOp(")");
                return inner;
            }
            if (t.text == u"*" && selectItem) {
                e->kind = Expr::Star;
                return e;
            }
            break;
        case Token::Ident:
            if (t.is("NULL")) {
                e->kind = Expr::Null;
                return e;
            }
            if (t.is("TRUE") || t.is("FALSE")) {
                e->kind = Expr::Bool;
                e->boolValue = t.is("TRUE");
                return e;
            }
            if (t.is("EXISTS")) {
                expectOp("(");
                e->kind = Expr::Exists;
                e->sub = selectStatement();
                expectOp(")");
                return e;
            }
            // LEFT and RIGHT are reserved for joins, but before a parenthesis they are the text
            // functions. A bracketed name never gets here and is always a column.
            if (peek().isOp("(") && (!isReserved(t) || t.is("LEFT") || t.is("RIGHT"))) {
                next();
                e->kind = Expr::Func;
                e->text = t.text;
                if (e->text.endsWith(u'$'))
                    e->text.chop(1);
                // An empty argument list is valid. Otherwise each argument is an expression or a
                // bare '*', as in Count(*).
                if (!acceptOp(")")) {
                    if (peek().is("DISTINCT"))
                        throw JetError(3075,
                                       {QStringLiteral("(missing operator)"), callText(t.pos)});
                    do {
                        if (acceptOp("*")) {
                            auto star = std::make_shared<Expr>();
                            star->kind = Expr::Star;
                            e->args.append(star);
                        } else {
                            e->args.append(expression());
                        }
                    } while (acceptOp(","));
                    expectOp(")");
                }
                return e;
            }
            // Any other reserved word cannot be an operand; an unreserved one goes on as a column
            // name, just like a bracketed one.
            if (isReserved(t))
                break;
            [[fallthrough]];
        case Token::Bracket: {
            e->kind = Expr::Column;
            e->name = t.text;
            // Dot and '!' mean the same here. The last part is the name and those before it the
            // qualifier: a.b.c ends with qualifier a.b and name c, and t.* becomes a Star with
            // qualifier t.
            while (acceptOp(".") || acceptOp("!")) {
                if (acceptOp("*")) {
                    e->kind = Expr::Star;
                    e->qualifier = e->name;
                    e->name.clear();
                    return e;
                }
                e->qualifier = e->qualifier.isEmpty() ? e->name : e->qualifier + u'.' + e->name;
                e->name = name();
            }
            return e;
        }
        case Token::End:
            break;
        }
        // Every path that breaks out of the switch has read exactly one token, so one step back
        // makes it the current one again.
        --m_pos;
        fail();
    }

    // The text of a function call that starts at pos and whose '(' was just read, up to its
    // closing parenthesis (or the end), as Jet quotes it in a syntax error.
    QString callText(int pos) const {
        // Starts at 1 for the parenthesis already read: for Count(DISTINCT (a)) > 1 the depth goes
        // 1, 2, 1, 0, and the quote ends at the second ')'.
        int depth = 1;
        qsizetype i = m_pos;
        for (; i < m_tokens.size() - 1; ++i) {
            const Token& t = m_tokens.at(i);
            if (t.isOp("("))
                ++depth;
            else if (t.isOp(")") && --depth == 0)
                return m_text.mid(pos, t.pos + 1 - pos);
        }
        return m_text.mid(pos).trimmed();
    }

    QString m_text;
    QList<Token> m_tokens;
    qsizetype m_pos = 0;
    // Number of '?' read so far: a = ? AND b = :x AND c = ? yields ?1, :x and ?2.
    int m_positional = 0;
    // The number fail() throws. Code that reads a nested construct saves and restores it, so set
    // it again whenever a clause begins or goes on after an expression.
    int m_error = 3075;
    int m_nesting = 0;
    bool m_selectItem = false;
    bool m_inStarContext = false;
};

} // namespace

Statement parseStatement(const QString& text) {
    return Parser(text).statement();
}

ExprP parseCriteria(const QString& text) {
    // Covers the constructor too, so syntax errors from the tokenizer are also turned from 3075
    // into 3077. Other numbers, such as 3126 for an unclosed bracket or 3071 for too much nesting,
    // pass unchanged.
    try {
        return Parser(text).criteria();
    } catch (const JetError& e) {
        if (e.Number == 3075)
            throw JetError(3077, {QStringLiteral("(missing operator)")});
        throw;
    }
}

} // namespace jetsql
