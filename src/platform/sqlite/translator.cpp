// The SQL Server → SQLite translator: tokenizes a batch, splits it into statements and turns
// each into steps (SQLite statements, transaction steps, IF branches) through the rewrites.
#include "platform/sqlite/batch.h"
#include "platform/sqlite/page_plan.h"
#include "platform/sqlite/parameters.h"
#include "platform/sqlite/rewrite.h"

#include <QSet>

namespace sqlite
{

namespace
{

QList<Step> statementSteps(const Statement& s, Context& cx);

Step sqlStep(const QString& sql)
{
    Step st;
    st.sql = sql;
    return st;
}

// A statement run for its effect alone (an assignment): an IfExists step with no branches, so
// the connection evaluates it and keeps no rows of it as the batch's result.
Step effectStep(const QString& sql)
{
    Step st;
    st.kind = Step::IfExists;
    st.sql = sql;
    return st;
}

Nodes prepared(Tokens tokens, Context& cx)
{
    expandInformationSchema(tokens);
    stripOwnerPrefixes(tokens);
    if (dropLockingHints(tokens))
        cx.updlock = true;
    return buildTree(tokens);
}

QString quotedText(const QString& t)
{
    return tokenSql(Node::text(t).tok);
}

// DECLARE @a int [= value] [, @b varchar(10) …]: each variable starts as its value or NULL.
QList<Step> declareSteps(const Nodes& nodes, Context& cx)
{
    QStringList sets;
    for (Nodes part : splitCommas(nodes.mid(1))) {
        if (part.isEmpty() || part[0].tok.kind != Token::Variable)
            throw TranslateError(QStringLiteral("DECLARE without a @variable"));
        const QString name = part[0].tok.text.mid(1).toLower();
        int eq = -1;
        for (int k = 1; k < part.size(); ++k)
            if (part[k].isOp("=")) {
                eq = k;
                break;
            }
        int typeEnd = eq < 0 ? part.size() : eq;
        int typeStart = part.size() > 1 && part[1].is("AS") ? 2 : 1;
        QString type = render(part.mid(typeStart, typeEnd - typeStart)).toLower().remove(u' ');
        if (type.isEmpty())
            throw TranslateError(QStringLiteral("DECLARE @%1 without a type").arg(name));
        if (type == QLatin1String("table") || type.startsWith(QLatin1String("table(")) ||
            type == QLatin1String("cursor"))
            throw TranslateError(QStringLiteral("DECLARE @%1 %2 is not supported").arg(name, type));
        cx.variableTypes.insert(name, type);
        QString value = QStringLiteral("NULL");
        if (eq >= 0) {
            Nodes v = part.mid(eq + 1);
            topToLimit(v);
            rewriteExpressions(v, cx, nullptr);
            value = QStringLiteral("tsql_convert(%1, %2)").arg(quotedText(type), render(v));
        }
        sets.append(QStringLiteral("tsql_var_set(%1, %2)").arg(quotedText(name), value));
    }
    return {effectStep(QStringLiteral("SELECT ") + sets.join(QStringLiteral(", ")))};
}

// A session option that has no meaning here (SET NOCOUNT ON, SET DATEFORMAT dmy …): no step.
// Its whole text must be one of the forms SQL Server reads, so nothing that follows it is
// ever taken for part of it and dropped.
QList<Step> sessionOptionSteps(const Nodes& nodes)
{
    static const QSet<QString> switches = {"NOCOUNT",
                                           "ANSI_NULLS",
                                           "QUOTED_IDENTIFIER",
                                           "ANSI_WARNINGS",
                                           "ARITHABORT",
                                           "XACT_ABORT",
                                           "ANSI_PADDING",
                                           "CONCAT_NULL_YIELDS_NULL",
                                           "ANSI_NULL_DFLT_ON",
                                           "IMPLICIT_TRANSACTIONS",
                                           "NUMERIC_ROUNDABORT",
                                           "ANSI_DEFAULTS"};
    static const QSet<QString> valued = {"DATEFORMAT", "DATEFIRST", "LANGUAGE", "LOCK_TIMEOUT",
                                         "DEADLOCK_PRIORITY"};
    static const QSet<QString> levels = {"READ UNCOMMITTED", "READ COMMITTED", "REPEATABLE READ",
                                         "SNAPSHOT", "SERIALIZABLE"};
    const QString option = nodes.size() > 1 ? nodes[1].tok.upper() : QString();
    auto words = [&](int from) {
        QStringList w;
        for (int k = from; k < nodes.size(); ++k)
            w << (nodes[k].kind == Node::Leaf ? nodes[k].tok.upper() : render(nodes.mid(k, 1)));
        return w.join(u' ');
    };
    auto onOff = [&](int k) {
        return k == nodes.size() - 1 && (nodes[k].is("ON") || nodes[k].tok.upper() == "OFF");
    };
    bool whole = false;
    if (option == QLatin1String("TRANSACTION")) {
        whole = nodes.size() > 4 && nodes[2].tok.upper() == QLatin1String("ISOLATION") &&
                nodes[3].tok.upper() == QLatin1String("LEVEL") && levels.contains(words(4));
    } else if (valued.contains(option)) {
        int k = 2;
        if (k < nodes.size() && (nodes[k].isOp("-") || nodes[k].isOp("+")))
            ++k;
        whole = k == nodes.size() - 1 && nodes[k].kind == Node::Leaf &&
                nodes[k].tok.kind != Token::Operator;
    } else if (option == QLatin1String("IDENTITY_INSERT")) {
        int k = 2;
        if (k < nodes.size() && nodes[k].isName()) {
            qualifiedName(nodes, k, "SET IDENTITY_INSERT");
            whole = onOff(k);
        }
    } else if (switches.contains(option)) {
        int k = 1;
        while (k + 1 < nodes.size() && nodes[k + 1].isOp(",") && k + 2 < nodes.size() &&
               switches.contains(nodes[k + 2].tok.upper()))
            k += 2;
        whole = onOff(k + 1);
    } else {
        throw TranslateError(QStringLiteral("unsupported SET %1").arg(render(nodes.mid(1, 1))));
    }
    if (!whole)
        throw TranslateError(QStringLiteral("SET %1 is not a whole session option: \"%2\"")
                                 .arg(render(nodes.mid(1, 1)), render(nodes)));
    return {};
}

// SET @x = value, or a session option that has no meaning here (SET NOCOUNT ON …).
QList<Step> setSteps(const Nodes& nodes, Context& cx)
{
    if (nodes.size() >= 3 && nodes[1].tok.kind == Token::Variable && nodes[2].isOp("=")) {
        const QString name = nodes[1].tok.text.mid(1).toLower();
        Nodes v = nodes.mid(3);
        topToLimit(v);
        rewriteExpressions(v, cx, nullptr);
        QString value = render(v);
        QString type = cx.variableTypes.value(name);
        if (!type.isEmpty())
            value = QStringLiteral("tsql_convert(%1, %2)").arg(quotedText(type), value);
        return {
            effectStep(QStringLiteral("SELECT tsql_var_set(%1, %2)").arg(quotedText(name), value))};
    }
    return sessionOptionSteps(nodes);
}

// EXEC sp_set_session_context 'key', 'value' (or @key = …, @value = …): the only procedure
// the system calls.
QList<Step> execSteps(const Nodes& nodes, Context& cx)
{
    int i = 1;
    if (i + 1 < nodes.size() && nodes[i].tok.kind == Token::Variable && nodes[i + 1].isOp("="))
        throw TranslateError(QStringLiteral("EXEC with a return value is not supported"));
    QString procedure;
    while (i < nodes.size() && (nodes[i].isName() || nodes[i].isOp("."))) {
        if (nodes[i].isName())
            procedure = nodes[i].tok.text;
        ++i;
    }
    if (procedure.compare(QLatin1String("sp_set_session_context"), Qt::CaseInsensitive) != 0)
        throw TranslateError(QStringLiteral("unsupported procedure %1")
                                 .arg(procedure.isEmpty() ? render(nodes.mid(1, 1)) : procedure));
    QString key, value;
    int position = 0;
    for (Nodes arg : splitCommas(nodes.mid(i))) {
        QString param;
        if (arg.size() > 2 && arg[0].tok.kind == Token::Variable && arg[1].isOp("=")) {
            param = arg[0].tok.text.toLower();
            arg = arg.mid(2);
        } else {
            param = position == 0   ? QStringLiteral("@key")
                    : position == 1 ? QStringLiteral("@value")
                                    : QStringLiteral("@read_only");
        }
        ++position;
        rewriteExpressions(arg, cx, nullptr);
        if (param == QLatin1String("@key"))
            key = render(arg);
        else if (param == QLatin1String("@value"))
            value = render(arg);
    }
    if (key.isEmpty())
        throw TranslateError(QStringLiteral("sp_set_session_context without a key"));
    if (value.isEmpty())
        value = QStringLiteral("NULL");
    return {effectStep(QStringLiteral("SELECT tsql_set_session_context(%1, %2)").arg(key, value))};
}

QList<Step> transactionStep(Step::Kind kind)
{
    Step st;
    st.kind = kind;
    return {st};
}

QList<Step> plainSteps(const Statement& s, Context& cx);

// A name at tokens[k] (a word or a [name]), k moved past it; empty when there is none.
QString triggerName(const Tokens& tokens, int& k)
{
    if (k >= tokens.size() || (tokens[k].kind != Token::Word && tokens[k].kind != Token::Name) ||
        tokens[k].keyword)
        return {};
    return tokens[k++].text;
}

// The rows of SQL Server's pseudo-table `inserted` or `deleted` for one row of a SQLite
// trigger: its NEW or OLD values under the table's column names, or no row at all where the
// event has none (an insert has no deleted row).
Tokens pseudoTable(const QList<QPair<QString, QString>>& columns, const char* fila)
{
    QStringList list;
    for (const auto& column : columns) {
        const QString name = QLatin1Char('[') + column.first + QLatin1Char(']');
        list << (fila ? QLatin1String(fila) + QLatin1Char('.') + name : QStringLiteral("NULL")) +
                    QStringLiteral(" AS ") + name;
    }
    return tokenize(QStringLiteral("(SELECT ") + list.join(QStringLiteral(", ")) +
                    (fila ? QStringLiteral(")") : QStringLiteral(" WHERE 1 = 0)")));
}

// CREATE TRIGGER name ON table AFTER|FOR INSERT, UPDATE, DELETE AS [BEGIN] statements [END]:
// SQL Server runs the body once per statement over the pseudo-tables `inserted` and `deleted`;
// SQLite runs a trigger once per row, so each event becomes a trigger of its own
// (name_INSERT, …) whose body reads the row's NEW and OLD values as those pseudo-tables. The
// body's statements are translated as any other; each must become one SQLite statement.
QList<Step> createTrigger(Tokens tokens, Context& cx)
{
    stripOwnerPrefixes(tokens);
    int k = 2;
    const QString name = triggerName(tokens, k);
    if (name.isEmpty() || k >= tokens.size() || !tokens[k].is("ON"))
        throw TranslateError(QStringLiteral("CREATE TRIGGER without a name or ON"));
    ++k;
    const QString table = triggerName(tokens, k);
    if (table.isEmpty() || k >= tokens.size() ||
        !(tokens[k].isWord("AFTER") || tokens[k].is("FOR")))
        throw TranslateError(
            QStringLiteral("CREATE TRIGGER %1: only AFTER (FOR) triggers are supported").arg(name));
    QStringList events;
    for (++k; k < tokens.size() && !tokens[k].is("AS"); ++k) {
        if (tokens[k].isOp(","))
            continue;
        if (!(tokens[k].is("INSERT") || tokens[k].is("UPDATE") || tokens[k].is("DELETE")))
            throw TranslateError(QStringLiteral("CREATE TRIGGER %1: unsupported event \"%2\"")
                                     .arg(name, tokens[k].text));
        events << tokens[k].upper();
    }
    if (events.isEmpty() || k >= tokens.size())
        throw TranslateError(QStringLiteral("CREATE TRIGGER %1 without events or AS").arg(name));
    QList<Statement> body = splitBatch(tokens.mid(k + 1));
    if (body.size() == 1 && body.first().kind == Statement::Block)
        body = body.first().then;
    const QList<QPair<QString, QString>> columns = cx.columnsOf(table);
    if (columns.isEmpty())
        throw TranslateError(
            QStringLiteral("CREATE TRIGGER %1 on an unknown table %2").arg(name, table));
    const Tokens nuevas = pseudoTable(columns, "NEW");
    const Tokens viejas = pseudoTable(columns, "OLD");
    const Tokens ninguna = pseudoTable(columns, nullptr);
    QList<Step> steps;
    for (const QString& event : events) {
        QStringList sql;
        for (const Statement& st : body) {
            if (st.kind != Statement::Plain)
                throw TranslateError(
                    QStringLiteral("CREATE TRIGGER %1: only plain statements in its body")
                        .arg(name));
            // SET NOCOUNT ON and the like mean nothing in a SQLite trigger.
            if (st.tokens.first().is("SET"))
                continue;
            Statement row;
            for (const Token& tok : st.tokens) {
                const bool inserted = tok.isWord("inserted");
                if (inserted || tok.isWord("deleted")) {
                    const bool has = inserted ? event != QLatin1String("DELETE")
                                              : event != QLatin1String("INSERT");
                    row.tokens += has ? (inserted ? nuevas : viejas) : ninguna;
                } else {
                    row.tokens.append(tok);
                }
            }
            for (const Step& step : plainSteps(row, cx)) {
                if (step.kind != Step::Sql)
                    throw TranslateError(
                        QStringLiteral("CREATE TRIGGER %1: a statement of its body is not one "
                                       "SQLite statement")
                            .arg(name));
                sql << step.sql;
            }
        }
        if (sql.isEmpty())
            throw TranslateError(QStringLiteral("CREATE TRIGGER %1 without statements").arg(name));
        steps.append(sqlStep(QStringLiteral("CREATE TRIGGER \"%1_%2\" AFTER %2 ON \"%3\" FOR "
                                            "EACH ROW BEGIN %4; END")
                                 .arg(name, event, table, sql.join(QStringLiteral("; ")))));
    }
    return steps;
}

QList<Step> plainSteps(const Statement& s, Context& cx)
{
    const QString kind = s.tokens.first().upper();
    if (kind == "CREATE" && s.tokens.size() > 1 && s.tokens[1].isWord("TRIGGER"))
        return createTrigger(s.tokens, cx);
    if (kind == "BEGIN" || kind == "COMMIT" || kind == "ROLLBACK") {
        // BEGIN [DISTRIBUTED] TRAN[SACTION] [name], COMMIT / ROLLBACK [TRAN[SACTION] | WORK]
        // [name]: nothing more, or it would be dropped with the words of the transaction.
        int k = 1;
        if (k < s.tokens.size() && s.tokens[k].is("DISTRIBUTED"))
            ++k;
        if (k < s.tokens.size() && (s.tokens[k].is("TRAN") || s.tokens[k].is("TRANSACTION") ||
                                    s.tokens[k].upper() == QLatin1String("WORK")))
            ++k;
        if (k < s.tokens.size() &&
            (s.tokens[k].kind == Token::Word || s.tokens[k].kind == Token::Name ||
             s.tokens[k].kind == Token::Variable))
            ++k;
        if (k < s.tokens.size())
            throw TranslateError(QStringLiteral("%1 followed by \"%2\"")
                                     .arg(kind, render(buildTree(s.tokens.mid(k)))));
        return transactionStep(kind == "BEGIN"    ? Step::Begin
                               : kind == "COMMIT" ? Step::Commit
                                                  : Step::Rollback);
    }
    Nodes nodes = prepared(s.tokens, cx);
    QStringList sql;
    if (kind == "SELECT") {
        offsetFetchToLimit(nodes);
        if (std::optional<Step> page = gridPageStep(nodes, cx))
            return {*page};
        sql = selectStatement(std::move(nodes), cx);
    } else if (kind == "INSERT")
        sql = insertStatement(std::move(nodes), cx);
    else if (kind == "UPDATE")
        sql = updateStatement(std::move(nodes), cx);
    else if (kind == "DELETE")
        sql = deleteStatement(std::move(nodes), cx);
    else if (kind == "CREATE" && nodes.size() > 1 && nodes[1].is("TABLE"))
        sql = createTable(std::move(nodes), cx);
    else if (kind == "CREATE")
        sql = createOther(std::move(nodes), cx);
    else if (kind == "ALTER") {
        // SQLite checks existing rows of ADD COLUMN … CHECK with a query of its own and then
        // reports a result column; run for its effect, the step gives the batch no rows.
        QList<Step> steps;
        for (const QString& q : alterTable(std::move(nodes), cx))
            steps.append(effectStep(q));
        return steps;
    } else if (kind == "DROP")
        sql = dropStatement(std::move(nodes), cx);
    else if (kind == "TRUNCATE" && nodes.size() > 2 && nodes[1].is("TABLE"))
        sql = deleteStatement(Nodes{nodes[0]} + nodes.mid(2), cx);
    else if (kind == "DECLARE")
        return declareSteps(nodes, cx);
    else if (kind == "SET")
        return setSteps(nodes, cx);
    else if (kind == "EXEC" || kind == "EXECUTE")
        return execSteps(nodes, cx);
    else
        throw TranslateError(QStringLiteral("unsupported statement %1").arg(s.tokens.first().text));
    QList<Step> steps;
    for (const QString& q : sql)
        steps.append(sqlStep(q));
    return steps;
}

// IF [NOT] EXISTS (…) / IF condition: one step that asks, with both branches.
QList<Step> ifSteps(const Statement& s, Context& cx)
{
    Nodes cond = prepared(s.tokens, cx);
    topToLimit(cond);
    rewriteExpressions(cond, cx, nullptr);
    Step st;
    st.kind = Step::IfExists;
    bool existsOnly = (cond.size() == 2 && cond[0].is("EXISTS")) ||
                      (cond.size() == 3 && cond[0].is("NOT") && cond[1].is("EXISTS"));
    st.sql = existsOnly ? QStringLiteral("SELECT ") + render(cond)
                        : QStringLiteral("SELECT CASE WHEN ") + render(cond) +
                              QStringLiteral(" THEN 1 ELSE 0 END");
    for (const Statement& t : s.then)
        st.then += statementSteps(t, cx);
    for (const Statement& o : s.otherwise)
        st.otherwise += statementSteps(o, cx);
    return {st};
}

QList<Step> statementSteps(const Statement& s, Context& cx)
{
    QList<Step> steps;
    switch (s.kind) {
    case Statement::If:
        steps = ifSteps(s, cx);
        break;
    case Statement::Block:
        for (const Statement& t : s.then)
            steps += statementSteps(t, cx);
        return steps;
    case Statement::Plain:
        steps = plainSteps(s, cx);
        break;
    }
    if (!steps.isEmpty())
        steps.first().startsStatement = true;
    return steps;
}

void markImmediate(QList<Step>& steps)
{
    for (Step& st : steps) {
        if (st.kind == Step::Begin)
            st.immediate = true;
        markImmediate(st.then);
        markImmediate(st.otherwise);
    }
}

} // namespace

namespace
{

Translation translateTokens(const QString* tsql, const Tokens* tokens, const ColumnLookup& columns,
                            QList<ValueSlot>* valueSlots)
{
    Translation out;
    Context cx;
    cx.lookup = columns;
    cx.valueSlots = valueSlots;
    try {
        for (const Statement& s : splitBatch(tokens ? *tokens : tokenize(*tsql)))
            out.steps += statementSteps(s, cx);
        if (cx.updlock)
            markImmediate(out.steps);
        out.updlock = cx.updlock;
    } catch (const TranslateError& e) {
        out.steps.clear();
        out.error = e.text();
        out.native = e.native();
    }
    return out;
}

} // namespace

Translation translate(const QString& tsql, const ColumnLookup& columns)
{
    return translateTokens(&tsql, nullptr, columns, nullptr);
}

Translation translate(const Tokens& tokens, const ColumnLookup& columns,
                      QList<ValueSlot>& valueSlots)
{
    return translateTokens(nullptr, &tokens, columns, &valueSlots);
}

} // namespace sqlite
