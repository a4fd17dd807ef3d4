/*
 * Splits SQL text into tokens and uses them to replace column names in an expression, to take a
 * SELECT apart, and to find a closing ORDER BY. Each public function tokenizes its own input and
 * shares no state with the others. The tokens hold offsets into the source text, so whatever is
 * not replaced can be copied from the original exactly as written. There is no grammar behind
 * this: decisions rest on neighbouring tokens and, in the functions that handle whole statements,
 * on a parenthesis depth.
 */
#include "CriteriaRewriter.h"

#include <QList>

namespace CriteriaRewriter {

namespace {
enum class Kind { Space, String, Identifier, Word, Number, Other };
// start and length index the tokenized string, so a token is only usable together with that same
// string. The name is filled for Identifier and Word and stays empty for the other kinds.
struct Token {
    Kind kind;
    int start;
    int length;
    QString name; // identifier text without quotes
};

bool isWordStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The tokens cover the input without gaps or overlap, whitespace included; rewrite() relies on
// this to reproduce untouched text. A quoted run that is never closed extends to the end of the
// input instead of failing.
QList<Token> tokenize(const QString& s) {
    QList<Token> tokens;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        const int start = i;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace())
                ++i;
            tokens.append({Kind::Space, start, i - start, {}});
        } else if (c == u'\'') {
            ++i;
            while (i < n) {
                if (s[i] == u'\'') {
                    // A doubled quote is an escaped quote, so 'it''s' stays one String token and
                    // its content is never taken for names.
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            tokens.append({Kind::String, start, i - start, {}});
        } else if (c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? u']' : c;
            QString name;
            ++i;
            while (i < n) {
                if (s[i] == close) {
                    // For double quotes and backticks a doubled closer adds one character to the
                    // name: "a""b" yields a"b. A bracketed name ends at the first closing bracket.
                    if (close != u']' && i + 1 < n && s[i + 1] == close) {
                        name += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += s[i++];
            }
            tokens.append({Kind::Identifier, start, i - start, name});
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(s[i]))
                ++i;
            tokens.append({Kind::Word, start, i - start, s.mid(start, i - start)});
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            // Letters are taken too, so 1e5 or 0x1F is one token; otherwise e5 would become a Word
            // and be offered to resolve as a column. In 1e-5 the sign splits the number into three
            // tokens, which are still copied unchanged.
            while (i < n && (s[i].isLetterOrNumber() || s[i] == u'.'))
                ++i;
            tokens.append({Kind::Number, start, i - start, {}});
        } else if ((c == u'?' || c == u':' || c == u'@') && i + 1 < n && isWordChar(s[i + 1])) {
            ++i;
            while (i < n && isWordChar(s[i]))
                ++i;
            tokens.append({Kind::Other, start, i - start, {}});
        } else {
            ++i;
            tokens.append({Kind::Other, start, 1, {}});
        }
    }
    return tokens;
}

// The search begins after i, so passing -1 finds the first token that is not whitespace.
int nextSignificant(const QList<Token>& t, int i) {
    for (++i; i < t.size(); ++i)
        if (t[i].kind != Kind::Space)
            return i;
    return -1;
}

int previousSignificant(const QList<Token>& t, int i) {
    for (--i; i >= 0; --i)
        if (t[i].kind != Kind::Space)
            return i;
    return -1;
}

bool isChar(const QString& s, const Token& t, QChar c) {
    return t.kind == Kind::Other && t.length == 1 && s[t.start] == c;
}
} // namespace

// Calls resolve(field, qualifier) for each candidate name and puts the result in its place. A null
// result keeps the source text, while an empty but non-null string removes the name. Keywords such
// as AND arrive as ordinary words, so resolve has to return null for them.
QString rewrite(const QString& expression,
                const std::function<QString(const QString&, const QString&)>& resolve) {
    const QList<Token> tokens = tokenize(expression);
    QString out;
    out.reserve(expression.size() + 16);
    for (int i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        const bool name = t.kind == Kind::Identifier || t.kind == Kind::Word;
        if (!name) {
            out += QStringView(expression).mid(t.start, t.length);
            continue;
        }
        const int prev = previousSignificant(tokens, i);
        // The word after COLLATE names a collation, not a column, and must not reach resolve.
        const bool afterCollate =
            prev >= 0 && tokens[prev].kind == Kind::Word &&
            tokens[prev].name.compare(QLatin1String("COLLATE"), Qt::CaseInsensitive) == 0;
        const int next = nextSignificant(tokens, i);
        const bool isFunction = next >= 0 && isChar(expression, tokens[next], u'(');
        // Only a bare word before a parenthesis counts as a function, which also covers IN (...).
        // A quoted name in that position is still resolved.
        if (afterCollate || (isFunction && t.kind == Kind::Word)) {
            out += QStringView(expression).mid(t.start, t.length);
            continue;
        }
        // qualifier.name
        if (next >= 0 && isChar(expression, tokens[next], u'.')) {
            const int field = nextSignificant(tokens, next);
            if (field >= 0 &&
                (tokens[field].kind == Kind::Identifier || tokens[field].kind == Kind::Word)) {
                const QString replacement = resolve(tokens[field].name, t.name);
                if (!replacement.isNull()) {
                    out += replacement;
                    // Jumps to the field token, so the loop does not resolve the second half of
                    // the pair again.
                    i = field;
                    continue;
                }
                const Token& last = tokens[field];
                // Copies from the qualifier to the end of the field in one piece, keeping any
                // spaces around the dot.
                out += QStringView(expression).mid(t.start, last.start + last.length - t.start);
                i = field;
                continue;
            }
        }
        const QString replacement = resolve(t.name, QString());
        out += replacement.isNull() ? expression.mid(t.start, t.length) : replacement;
    }
    return out;
}

// Returns one entry per select item, empty where the item is not a plain qualified column: SELECT
// a.x, b.y AS z, 1 FROM t gives "a", "b" and "". The whole list is empty if the text is not a
// SELECT, an item is missing, or a star occurs in any item, even in count(*).
QStringList selectQualifiers(const QString& sql) {
    const QList<Token> tokens = tokenize(sql);
    auto isWord = [&](const Token& t, const char* word) {
        return t.kind == Kind::Word &&
               t.name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    int i = nextSignificant(tokens, -1);
    if (i < 0 || !isWord(tokens[i], "SELECT"))
        return {};
    i = nextSignificant(tokens, i);
    if (i >= 0 && (isWord(tokens[i], "DISTINCT") || isWord(tokens[i], "ALL")))
        i = nextSignificant(tokens, i);
    QStringList result;
    QList<int> item; // significant tokens of the current item
    int depth = 0;
    auto finish = [&]() -> bool {
        auto isName = [&](int k) {
            return tokens[k].kind == Kind::Word || tokens[k].kind == Kind::Identifier;
        };
        if (item.isEmpty())
            return false;
        for (int k : item)
            if (isChar(sql, tokens[k], u'*'))
                return false;
        QString qualifier;
        const int n = int(item.size());
        // Three tokens are a.x and five are a.x AS z. An alias without AS makes four and leaves
        // the qualifier empty.
        if ((n == 3 || (n == 5 && isWord(tokens[item[3]], "AS"))) && isName(item[0]) &&
            isChar(sql, tokens[item[1]], u'.') && isName(item[2]))
            qualifier = tokens[item[0]].name;
        result.append(qualifier);
        item.clear();
        return true;
    };
    for (; i >= 0 && i < tokens.size(); i = nextSignificant(tokens, i)) {
        const Token& t = tokens[i];
        if (depth == 0 && isWord(t, "FROM"))
            break;
        if (isChar(sql, t, u'('))
            ++depth;
        else if (isChar(sql, t, u')'))
            --depth;
        // Commas inside parentheses separate function arguments, not items.
        if (depth == 0 && isChar(sql, t, u',')) {
            if (!finish())
                return {};
            continue;
        }
        item.append(i);
    }
    if (!finish())
        return {};
    return result;
}

// SELECT a, b FROM t gives the head "SELECT ", the items "a" and "b", and the tail "FROM t". Needs
// a FROM outside parentheses. The outputs may already be partly written when it returns false, so
// use them only on true.
bool splitSelect(const QString& sql, QString* head, QStringList* items, QString* tail) {
    const QList<Token> tokens = tokenize(sql);
    auto isWord = [&](int k, const char* word) {
        return k >= 0 && tokens[k].kind == Kind::Word &&
               tokens[k].name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    int i = nextSignificant(tokens, -1);
    if (!isWord(i, "SELECT"))
        return false;
    int next = nextSignificant(tokens, i);
    // DISTINCT or ALL belongs to the head, not to the first item.
    if (isWord(next, "DISTINCT") || isWord(next, "ALL"))
        i = next;
    const int listStart = i + 1 < tokens.size() ? tokens[i + 1].start : int(sql.size());
    *head = sql.left(listStart) + QLatin1Char(' ');
    items->clear();
    int depth = 0;
    int itemStart = listStart;
    int fromToken = -1;
    for (int k = i + 1; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (isChar(sql, t, u'('))
            ++depth;
        else if (isChar(sql, t, u')'))
            --depth;
        else if (depth == 0 && isChar(sql, t, u',')) {
            items->append(sql.mid(itemStart, t.start - itemStart).trimmed());
            itemStart = t.start + 1;
        } else if (depth == 0 && isWord(k, "FROM")) {
            fromToken = k;
            break;
        }
    }
    if (fromToken < 0)
        return false;
    items->append(sql.mid(itemStart, tokens[fromToken].start - itemStart).trimmed());
    *tail = sql.mid(tokens[fromToken].start);
    // ORDER BY 2: a position in the select list.
    depth = 0;
    bool inOrder = false;
    for (int k = fromToken; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (isChar(sql, t, u'('))
            ++depth;
        else if (isChar(sql, t, u')'))
            --depth;
        if (depth != 0 || t.kind == Kind::Space)
            continue;
        if (isWord(k, "ORDER")) {
            inOrder = true;
            continue;
        }
        // Ends the ORDER BY part, so that the 5 in LIMIT 10, 5 is not taken for a column position.
        if (inOrder && (isWord(k, "LIMIT") || isWord(k, "OFFSET")))
            inOrder = false;
        if (inOrder && t.kind == Kind::Number) {
            const int prev = previousSignificant(tokens, k);
            // A number right after BY or a comma refers to an item by position, which would point
            // elsewhere once the list changes, so the split is refused. In ORDER BY a + 2 the
            // number follows an operator and is accepted.
            if (isWord(prev, "BY") || isChar(sql, tokens[prev], u','))
                return false;
        }
    }
    return true;
}

bool endsInOrderBy(const QString& sql) {
    return orderByStart(sql) >= 0;
}

// Returns the offset of the last ORDER BY outside parentheses, 16 for SELECT a FROM t ORDER BY a.
// Gives -1 if there is none, if LIMIT, OFFSET or a semicolon appears at that level, or if the
// parentheses do not balance. An ORDER BY in a subquery or window clause is skipped because its
// depth is above zero.
int orderByStart(const QString& sql) {
    const QList<Token> tokens = tokenize(sql);
    auto isWord = [&](int k, const char* word) {
        return k >= 0 && tokens[k].kind == Kind::Word &&
               tokens[k].name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    int depth = 0;
    int start = -1;
    for (int k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (isChar(sql, t, u'('))
            ++depth;
        else if (isChar(sql, t, u')'))
            --depth;
        if (depth != 0 || t.kind == Kind::Space)
            continue;
        if (isWord(k, "ORDER") && isWord(nextSignificant(tokens, k), "BY"))
            start = t.start;
        else if (isWord(k, "LIMIT") || isWord(k, "OFFSET"))
            return -1;
        else if (isChar(sql, t, u';'))
            return -1;
    }
    return depth == 0 ? start : -1;
}

} // namespace CriteriaRewriter
