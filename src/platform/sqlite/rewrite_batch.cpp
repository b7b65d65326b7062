// splitBatch: one SQL Server batch → its statements. Statements end at a semicolon, a GO line
// or the start of the next statement (batches are often written without semicolons); IF …
// ELSE and BEGIN … END nest their statements.
#include "platform/sqlite/rewrite.h"

#include <QSet>

namespace sqlite
{

namespace
{

// Cuts a flat run of tokens into a tree of statements by recursive descent. splitBatch starts a
// Splitter, whose list() skips separators and calls one() for each statement; one() calls itself
// through body() for the branches of an IF and list() again for BEGIN … END, and hands the rest to
// trigger(), plain() or sessionOption(). They all share the cursor `i`, and each leaves it on the
// first token it did not take, so a word that ends one statement is still there for its caller.
// The set of starting words decides both what may open a statement and what ends the one before
// it.
const QSet<QString>& statementStarts()
{
    static const QSet<QString> words = {
        "SELECT", "INSERT", "UPDATE",  "DELETE", "CREATE", "DROP",   "ALTER",    "DECLARE",
        "SET",    "EXEC",   "EXECUTE", "IF",     "BEGIN",  "COMMIT", "ROLLBACK", "TRUNCATE",
        "PRINT",  "WHILE",  "RETURN",  "SAVE",   "USE",    "GRANT"};
    return words;
}

// SET options that take one value instead of ON or OFF.
const QSet<QString>& sessionValueOptions()
{
    static const QSet<QString> words = {"DATEFORMAT",   "DATEFIRST",         "LANGUAGE",
                                        "LOCK_TIMEOUT", "DEADLOCK_PRIORITY", "ROWCOUNT",
                                        "TEXTSIZE"};
    return words;
}

// Holds a reference to the caller's tokens, which must outlive it, and one cursor that moves
// forward except where an IF looks ahead for its ELSE and finds none.
class Splitter
{
  public:
    explicit Splitter(const Tokens& tokens) : t(tokens) {}

    // With `block` set, the list must be closed by END, which is consumed here; without it, the
    // list runs to the last token and an END is an error. The loop comes to an end because one()
    // either takes at least one token or throws.
    QList<Statement> list(bool block)
    {
        QList<Statement> out;
        for (;;) {
            skipSeparators();
            if (i >= t.size()) {
                if (block)
                    throw TranslateError(QStringLiteral("BEGIN without END"));
                return out;
            }
            if (t[i].is("END")) {
                if (!block)
                    throw TranslateError(QStringLiteral("END without BEGIN"));
                ++i;
                return out;
            }
            out.append(one());
        }
    }

  private:
    const Tokens& t;
    int i = 0;

    // GO counts as a separator only when it is alone on its line, or followed there by just a
    // number ("GO 5"). Anywhere else it stays an ordinary word, such as an alias.
    bool isGo(int k) const
    {
        return t[k].is("GO") && t[k].lineBefore &&
               (k + 1 >= t.size() || t[k + 1].lineBefore ||
                (t[k + 1].kind == Token::Number && (k + 2 >= t.size() || t[k + 2].lineBefore)));
    }

    void skipSeparators()
    {
        while (i < t.size()) {
            // "GO 5" moves on by two tokens, so its number isn't taken for the start of a
            // statement; the batch is not repeated.
            if (t[i].isOp(";"))
                ++i;
            else if (isGo(i))
                i += (i + 1 < t.size() && t[i + 1].kind == Token::Number && !t[i + 1].lineBefore)
                         ? 2
                         : 1;
            else
                break;
        }
    }

    // Tells BEGIN TRAN, BEGIN TRANSACTION and BEGIN DISTRIBUTED from the BEGIN that opens a block.
    // An index past the end is allowed and gives false.
    bool isTransactionWord(int k) const
    {
        return k < t.size() &&
               (t[k].is("TRAN") || t[k].is("TRANSACTION") || t[k].is("DISTRIBUTED"));
    }

    Statement body()
    {
        skipSeparators();
        if (i >= t.size())
            throw TranslateError(QStringLiteral("IF or ELSE without a statement"));
        return one();
    }

    Statement one()
    {
        const Token& first = t[i];
        if (first.is("IF")) {
            Statement s;
            s.kind = Statement::If;
            ++i;
            // The condition has no closing word of its own, so it ends at the first statement word
            // outside parentheses. In "IF EXISTS (SELECT 1 FROM T) DELETE FROM T" the SELECT is at
            // depth 1 and stays in the condition; DELETE ends it.
            int depth = 0;
            while (i < t.size()) {
                const Token& k = t[i];
                if (k.isOp("("))
                    ++depth;
                else if (k.isOp(")"))
                    --depth;
                else if (depth == 0 && k.kind == Token::Word && k.key &&
                         statementStarts().contains(*k.key))
                    break;
                s.tokens.append(k);
                ++i;
            }
            if (s.tokens.isEmpty())
                throw TranslateError(QStringLiteral("IF without a condition"));
            s.then.append(body());
            // A semicolon may stand between the branch and its ELSE, so the look-ahead passes over
            // semicolons. With no ELSE behind them, the cursor goes back and the caller handles
            // them as separators. In nested IFs the innermost one looks first and so gets the
            // ELSE.
            int save = i;
            while (i < t.size() && t[i].isOp(";"))
                ++i;
            if (i < t.size() && t[i].is("ELSE")) {
                ++i;
                s.otherwise.append(body());
            } else {
                i = save;
            }
            return s;
        }
        // BEGIN TRAN must not open a block, since no END would follow it; it falls through to
        // plain().
        if (first.is("BEGIN") && !isTransactionWord(i + 1)) {
            ++i;
            Statement s;
            s.kind = Statement::Block;
            s.then = list(true);
            return s;
        }
        if (first.kind != Token::Word || !statementStarts().contains(first.upper()))
            throw TranslateError(
                QStringLiteral("unsupported statement starting with \"%1\"").arg(first.text));
        if (first.is("CREATE") && i + 1 < t.size() && t[i + 1].isWord("TRIGGER"))
            return trigger();
        return plain();
    }

    // SET option ON|OFF, SET option value, SET TRANSACTION ISOLATION LEVEL …: the statement
    // ends with its value, so a statement on the next line (with or without ";") stays a
    // statement of its own. A form cut short ends where the next statement starts, and the SET
    // rewrite refuses it.
    Statement sessionOption()
    {
        Statement s;
        s.tokens.append(t[i++]);
        auto take = [&] { s.tokens.append(t[i++]); };
        auto startsStatement = [&](int k) {
            return t[k].isOp(";") || isGo(k) ||
                   (t[k].kind == Token::Word && statementStarts().contains(t[k].upper()));
        };
        if (i >= t.size())
            return s;
        const QString option = t[i].upper();
        take();
        if (option == QLatin1String("TRANSACTION")) {
            // ISOLATION LEVEL READ UNCOMMITTED | READ COMMITTED | REPEATABLE READ | SNAPSHOT |
            // SERIALIZABLE
            while (i < t.size() && !startsStatement(i)) {
                const QString w = t[i].upper();
                take();
                if (w == QLatin1String("UNCOMMITTED") || w == QLatin1String("COMMITTED") ||
                    w == QLatin1String("SNAPSHOT") || w == QLatin1String("SERIALIZABLE") ||
                    (w == QLatin1String("READ") && s.tokens.size() > 1 &&
                     s.tokens[s.tokens.size() - 2].upper() == QLatin1String("REPEATABLE")))
                    break;
            }
            return s;
        }
        if (sessionValueOptions().contains(option)) {
            // A sign is a token of its own: "SET LOCK_TIMEOUT -1" needs both "-" and "1" to be
            // taken.
            if (i < t.size() && (t[i].isOp("-") || t[i].isOp("+")))
                take();
            if (i < t.size() && !startsStatement(i))
                take();
            return s;
        }
        // option[, option …] ON|OFF, or IDENTITY_INSERT table ON|OFF
        while (i < t.size() && !startsStatement(i)) {
            const QString w = t[i].upper();
            take();
            if (w == QLatin1String("ON") || w == QLatin1String("OFF"))
                break;
        }
        return s;
    }

    // CREATE TRIGGER is the only statement of its batch in SQL Server's dialect: its body, with
    // its own statements, runs to the batch's end (a GO line or the text's end).
    Statement trigger()
    {
        Statement s;
        while (i < t.size() && !isGo(i))
            s.tokens.append(t[i++]);
        return s;
    }

    Statement plain()
    {
        // "SET @x = …" goes on below, because its value is an expression of any length; every
        // other SET has a form that ends with its value.
        if (t[i].is("SET") && (i + 1 >= t.size() || t[i + 1].kind != Token::Variable))
            return sessionOption();
        Statement s;
        const QString kind = t[i].upper();
        // INSERT … SELECT and CREATE VIEW … AS SELECT may each take one SELECT as their own. The
        // flag is cleared by that SELECT, so the next one outside parentheses starts a new
        // statement unless a set operator such as UNION leads to it.
        bool selectAllowed =
            kind == "INSERT" || (kind == "CREATE" && i + 1 < t.size() && t[i + 1].is("VIEW"));
        // The same idea for UPDATE: its first SET belongs to it, and a second one starts another
        // statement.
        bool setAllowed = kind == "UPDATE";
        // Words and semicolons inside parentheses never end the statement, so subqueries need no
        // special case.
        int depth = 0, caseDepth = 0;
        s.tokens.append(t[i++]);
        for (; i < t.size(); ++i) {
            const Token& k = t[i];
            if (k.isOp("(")) {
                ++depth;
            } else if (k.isOp(")")) {
                if (--depth < 0)
                    throw TranslateError(
                        QStringLiteral("unbalanced parenthesis: \")\" without \"(\""));
            } else if (depth == 0) {
                if (k.isOp(";") || isGo(i))
                    break;
                if (k.kind == Token::Word && k.key) { // every word below is known
                    const QString& w = *k.key;
                    const Token& prev = t[i - 1];
                    if (w == "CASE") {
                        ++caseDepth;
                    } else if (w == "END") {
                        // With no CASE open, this END closes the surrounding BEGIN block, and is
                        // left in place for list() to consume.
                        if (caseDepth == 0)
                            break;
                        --caseDepth;
                    } else if (w == "ELSE") {
                        // With no CASE open, this ELSE belongs to an IF around the statement,
                        // which looks for it once the branch is done.
                        if (caseDepth == 0)
                            break;
                    } else if (w == "VALUES") {
                        // INSERT INTO T VALUES (1) has its rows already, so a SELECT after it is a
                        // statement of its own.
                        selectAllowed = false;
                    } else if (w == "SELECT") {
                        // SELECT after UNION, UNION ALL, EXCEPT or INTERSECT continues the same
                        // query; the empty branch goes on to append the token.
                        if (prev.is("UNION") || prev.is("ALL") || prev.is("EXCEPT") ||
                            prev.is("INTERSECT")) {
                        } else if (selectAllowed) {
                            selectAllowed = false;
                        } else {
                            break;
                        }
                    } else if (w == "SET") {
                        if (!setAllowed)
                            break;
                        setAllowed = false;
                    } else if (w == "INSERT" || w == "UPDATE" || w == "DELETE") {
                        // ON DELETE / ON UPDATE of a foreign key
                        if (!(prev.is("ON") && (kind == "CREATE" || kind == "ALTER")))
                            break;
                    } else if (w == "DROP") {
                        // ALTER TABLE T DROP COLUMN C holds its own DROP; after any other kind of
                        // statement the word starts a new one.
                        if (kind != "ALTER")
                            break;
                    } else if (statementStarts().contains(w)) {
                        break;
                    }
                }
            }
            s.tokens.append(k);
        }
        return s;
    }
};

} // namespace

QList<Statement> splitBatch(const Tokens& tokens)
{
    Splitter s(tokens);
    return s.list(false);
}

} // namespace sqlite
