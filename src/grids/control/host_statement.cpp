// Reading the host's statement and ORDER BY texts at their top level.
#include "grids/control/host_statement.h"

#include "platform/sqlite/keyword_finder.h"

namespace grids
{

namespace
{

using sqlite::Token;
using sqlite::Tokens;

bool isNameToken(const Token& t)
{
    // Keywords are refused, so that a word such as END closing an expression is not taken for an
    // alias.
    return t.kind == Token::Name || (t.kind == Token::Word && !t.keyword);
}

// The pieces of `tokens` between their commas at depth 0, each with the text it spans in `text`
// (up to `end` for the last one), trimmed.
struct Piece {
    Tokens tokens;
    QString text;
};

// Commas inside parentheses do not split: "ISNULL(a, 0), b" gives two pieces. Empty pieces are
// dropped, so each piece returned has at least one token, and orderTerms relies on that when it
// takes the last one.
QList<Piece> piecesOf(const QString& text, const Tokens& tokens, int end)
{
    QList<Piece> pieces;
    int depth = 0;
    Piece current;
    int start = -1;
    auto close = [&](int at) {
        if (start >= 0) {
            // The text is cut from the source and not rebuilt from the tokens, so the host's
            // spacing and quoting survive. Token positions must therefore refer to this same text.
            current.text = text.mid(start, at - start).trimmed();
            pieces.append(current);
        }
        current = Piece();
        start = -1;
    };
    for (const Token& t : tokens) {
        if (t.isOp("("))
            ++depth;
        else if (t.isOp(")"))
            --depth;
        if (depth == 0 && t.isOp(",")) {
            close(t.position);
            continue;
        }
        if (start < 0)
            start = t.position;
        current.tokens.append(t);
    }
    close(end);
    return pieces;
}

// The tokens of the statement's top level from index `from` up to (not including) the first
// top-level word of `stops`.
int topLevelStop(const Tokens& tokens, int from, std::initializer_list<const char*> stops)
{
    // The depth is counted from the starting index, which must lie outside any parentheses. In
    // "SELECT (SELECT x FROM u) FROM t" the inner FROM is at depth 1 and the second one is found.
    // Without a match the result is the token count, which callers test as "not found".
    int depth = 0;
    for (int i = from; i < tokens.size(); ++i) {
        if (tokens[i].isOp("("))
            ++depth;
        else if (tokens[i].isOp(")"))
            --depth;
        else if (depth == 0)
            for (const char* s : stops)
                if (tokens[i].isWord(s))
                    return i;
    }
    return int(tokens.size());
}

} // namespace

QString bareName(const QString& name)
{
    QString n = name.trimmed();
    // Brackets are removed as a pair; a name with just one of them is left as it is.
    if (n.startsWith(u'[') && n.endsWith(u']'))
        n = n.mid(1, n.size() - 2);
    return n;
}

QList<HostItem> selectItems(const QString& sql)
{
    const Tokens tokens = sqlite::tokenizeOrEmpty(sql);
    int i = 0;
    while (i < tokens.size() && !tokens[i].isWord("SELECT"))
        ++i;
    if (i == tokens.size())
        return {};
    ++i;
    if (i < tokens.size() && (tokens[i].isWord("DISTINCT") || tokens[i].isWord("ALL")))
        ++i;
    // Steps over TOP n, TOP (n) and PERCENT, so that the count does not become part of the first
    // item. The increment after the inner loop passes either the closing parenthesis or the bare
    // number.
    if (i < tokens.size() && tokens[i].isWord("TOP")) {
        ++i;
        if (i < tokens.size() && tokens[i].isOp("(")) {
            while (i < tokens.size() && !tokens[i].isOp(")"))
                ++i;
        }
        ++i;
        if (i < tokens.size() && tokens[i].isWord("PERCENT"))
            ++i;
    }
    const int from = topLevelStop(tokens, i, {"FROM", "INTO"});
    // The last item's text ends where FROM or INTO begins, or at the end of the statement when
    // neither is there.
    const int end = from < tokens.size() ? tokens[from].position : int(sql.size());
    QList<HostItem> items;
    for (const Piece& p : piecesOf(sql, tokens.mid(i, from - i), end)) {
        HostItem item;
        const Tokens& t = p.tokens;
        const qsizetype m = t.size();
        // A final "*" counts when it is alone or follows a point; COUNT(*) ends in a parenthesis
        // and is no star.
        item.star = m > 0 && t.last().isOp("*") && (m == 1 || t[m - 2].isOp("."));
        item.expression = p.text;
        // With AS, "a + b AS total" gives the expression "a + b" and the alias total. In CAST(x AS
        // int) the last token is the parenthesis, so its AS is not mistaken for an alias.
        if (m >= 3 && t[m - 2].isWord("AS") && isNameToken(t[m - 1])) {
            item.alias = t[m - 1].text;
            // Without AS, the last name is an alias when the token before it can end an
            // expression: "COUNT(*) n" has the alias n, while in "t.a" and "a + b" a point or an
            // operator stands before the name, so it belongs to the expression.
            item.expression = sql.mid(t[0].position, t[m - 2].position - t[0].position).trimmed();
        } else if (m >= 2 && isNameToken(t[m - 1]) &&
                   (t[m - 2].kind == Token::Name || t[m - 2].kind == Token::Number ||
                    t[m - 2].kind == Token::Text || t[m - 2].isOp(")") || t[m - 2].isWord("END") ||
                    (t[m - 2].kind == Token::Word && !t[m - 2].keyword))) {
            item.alias = t[m - 1].text;
            item.expression = sql.mid(t[0].position, t[m - 1].position - t[0].position).trimmed();
        }
        items.append(item);
    }
    return items;
}

bool readsOnePlainTable(const QString& sql)
{
    const Tokens tokens = sqlite::tokenizeOrEmpty(sql);
    const int from = topLevelStop(tokens, 0, {"FROM"});
    if (from >= tokens.size())
        return false;
    // The words that may follow the table list mark its end; the index must land exactly there
    // after the name and hints are consumed.
    const int end = topLevelStop(
        tokens, from + 1,
        {"WHERE", "ORDER", "GROUP", "HAVING", "UNION", "EXCEPT", "INTERSECT", "OPTION", "FOR"});
    // owner.table or table, then optionally WITH (hints) or (hints).
    int i = from + 1;
    if (i >= end || !isNameToken(tokens[i]))
        return false;
    ++i;
    while (i + 1 < end && tokens[i].isOp(".") && isNameToken(tokens[i + 1]))
        i += 2;
    if (i < end && tokens[i].isWord("WITH"))
        ++i;
    if (i < end && tokens[i].isOp("(")) {
        while (i < end && !tokens[i].isOp(")"))
            ++i;
        ++i;
    }
    // Any token left over is an alias, a comma or a join and gives false: "FROM dbo.T WITH
    // (NOLOCK) WHERE" ends at WHERE, "FROM T c WHERE" stops at c. An unclosed hint steps past the
    // end and is refused too.
    return i == end;
}

QList<OrderTerm> orderTerms(const QString& orderBy)
{
    const sqlite::KeywordMatch order =
        sqlite::findTopLevelKeyword(orderBy, QStringLiteral("ORDER BY"));
    // Without the words ORDER BY the whole text is read as items. Tokens and items are both taken
    // from this start, so their positions match.
    const int start = order.found() ? order.end : 0;
    const Tokens tokens = sqlite::tokenizeOrEmpty(orderBy.mid(start));
    const QString items = orderBy.mid(start);
    QList<OrderTerm> terms;
    for (const Piece& p : piecesOf(items, tokens, int(items.size()))) {
        OrderTerm term;
        term.expression = p.text;
        const Token& last = p.tokens.last();
        // A direction needs something before it, so a single word is kept as the expression.
        if (p.tokens.size() > 1 && (last.isWord("ASC") || last.isWord("DESC"))) {
            term.direction = last.text;
            term.expression =
                items.mid(p.tokens.first().position, last.position - p.tokens.first().position)
                    .trimmed();
        }
        // The number must be the whole item apart from its direction: "2 Desc" is a position, "2 +
        // a" is not.
        term.position = p.tokens.size() == 1 + (term.direction.isEmpty() ? 0 : 1) &&
                        p.tokens.first().kind == Token::Number;
        terms.append(term);
    }
    return terms;
}

QString orderText(const QList<OrderTerm>& terms)
{
    QStringList items;
    for (const OrderTerm& t : terms)
        items.append(t.direction.isEmpty() ? t.expression
                                           : t.expression + QLatin1Char(' ') + t.direction);
    // An empty list still yields the words without any item, so callers need at least one term.
    // "Order by a Desc,2" read by orderTerms comes back as " Order by a Desc, 2 ".
    return QStringLiteral(" Order by ") + items.join(QStringLiteral(", ")) + QLatin1Char(' ');
}

} // namespace grids
