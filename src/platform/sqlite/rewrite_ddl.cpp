// Statement rewrites of the schema: CREATE TABLE and ALTER TABLE ADD (IDENTITY keys, the TSQL
// collation on every text column, the size checks SQL Server makes for (n) text columns),
// CREATE VIEW / INDEX and DROP.
#include "platform/sqlite/rewrite.h"

#include <QRegularExpression>
#include <algorithm>

namespace sqlite
{

namespace
{

// Turns the node trees of CREATE, ALTER and DROP statements into SQLite text. For tables,
// readColumn gathers each definition into a ColumnDef and columnSql writes it out; between the
// two, createTable can still join a table-level key to the identity column, which must carry the
// primary key itself. Index keys and view queries go through the shared expression rewrites
// instead. Changes to tables are noted in the Context, so that later statements of the batch see
// the new columns. A column clause that is not recognised throws instead of being passed on.
Node quoted(const QString& name)
{
    return nameNode(name, true);
}

// Index after a trailing storage clause (ON [PRIMARY], TEXTIMAGE_ON x, WITH (…)) or a
// CLUSTERED / NONCLUSTERED word, which SQLite has no use for.
int skipStorage(const Nodes& n, int i)
{
    // The clauses may come in any order and number, so the loop runs until none matches. When
    // there is nothing to skip, `i` comes back unchanged, which lets callers compare the result
    // with the end or look for a group there.
    for (;;) {
        if (i < n.size() &&
            (n[i].is("CLUSTERED") || n[i].is("NONCLUSTERED") || n[i].is("ASC") || n[i].is("DESC")))
            ++i;
        else if (i + 1 < n.size() && (n[i].is("ON") || n[i].is("TEXTIMAGE_ON")) &&
                 n[i + 1].isName())
            i += 2;
        else if (i + 1 < n.size() && n[i].is("WITH") && n[i + 1].kind == Node::Group)
            i += 2;
        else
            return i;
    }
}

// Used for the column lists of PRIMARY KEY, UNIQUE and FOREIGN KEY: "A ASC, B DESC" becomes "A,
// B". The commas stay as nodes, so a list of one column has size 1, which createTable relies on.
Nodes columnsWithoutOrder(const Nodes& group)
{
    Nodes out;
    for (const Node& n : group)
        if (!n.is("ASC") && !n.is("DESC"))
            out.append(n);
    return out;
}

// What readColumn learned of one column. The key and the identity are kept apart from `attributes`
// because columnSql has to put them at fixed places in the text, and createTable may fill in
// `primaryName` before that.
struct ColumnDef {
    QString name;
    QString declared; // as SQL Server declares it: varchar(20), int, datetime
    bool identity = false;
    qint64 seed = 1; // IDENTITY(seed, 1): the first value given
    bool primaryKey = false;
    QString primaryName; // CONSTRAINT name of the key, kept for the duplicate key's message
    Nodes attributes;    // SQLite column constraints, in order
    bool hasCollation = false;
    bool notNull = false;
    bool hasDefault = false;
    bool withValues = false; // ALTER TABLE … ADD … DEFAULT x WITH VALUES
};

// The n of a char, varchar, nchar or nvarchar, or 0 when there is no number: "varchar(20)" gives
// 20, "varchar(max)" and "int" give 0. The pattern allows no blanks, which readColumn has removed
// by then.
int textSize(const QString& declared)
{
    static const QRegularExpression sized(QStringLiteral(R"(^n?(var)?char\((\d+)\)$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = sized.match(declared);
    return m.hasMatch() ? m.captured(2).toInt() : 0;
}

// Takes the nodes by value, so the definition they come from is left as it was. There is no outer
// scope, since a DEFAULT or CHECK is not part of a surrounding query.
Nodes expressionNodes(Nodes e, Context& cx)
{
    topToLimit(e);
    rewriteExpressions(e, cx, nullptr);
    return e;
}

// The first value of IDENTITY(seed, increment). The embedded engine's rowid counts up by one from
// one or more: any other identity is refused rather than numbered otherwise than declared.
qint64 identitySeed(const QString& column, const Node& arguments)
{
    const QList<Nodes> parts = splitCommas(arguments.kids);
    bool seedRead = false, incrementRead = false;
    // Blanks are removed because a sign and its digits are separate nodes: "- 5" would not read as
    // a number. A missing part gives an empty text, which fails to read and ends in the first
    // error below.
    const qint64 seed = render(parts.value(0)).remove(u' ').toLongLong(&seedRead);
    const qint64 increment = render(parts.value(1)).remove(u' ').toLongLong(&incrementRead);
    if (parts.size() != 2 || !seedRead || !incrementRead)
        throw TranslateError(
            QStringLiteral("column %1: IDENTITY%2 is not IDENTITY(seed, increment)")
                .arg(column, render({arguments})));
    if (increment != 1 || seed < 1)
        throw TranslateError(QStringLiteral("column %1: IDENTITY(%2, %3) is not supported; only an "
                                            "identity that starts at 1 or above and counts up by 1")
                                 .arg(column)
                                 .arg(seed)
                                 .arg(increment));
    return seed;
}

// Reads the name, the type and then the clauses in whatever order they come. Each branch moves `i`
// past what it used and the last one throws, so the loop can't stand still.
ColumnDef readColumn(const Nodes& def, Context& cx)
{
    ColumnDef c;
    if (def.isEmpty() || !def[0].isName())
        throw TranslateError(
            QStringLiteral("a column definition without a name (%1)").arg(render(def)));
    c.name = def[0].tok.text;
    int i = 1;
    if (i >= def.size() || !def[i].isName())
        throw TranslateError(QStringLiteral("column %1 without a type").arg(c.name));
    c.declared = def[i].tok.text.toLower();
    if (c.declared == QLatin1String("integer")) // "INTEGER" alone marks the identity
        c.declared = QStringLiteral("int");
    ++i;
    if (i < def.size() && def[i].kind == Node::Group) {
        // "Decimal (10, 2)" is stored as "decimal(10,2)", the blank-free lower-case form that
        // textSize and the removal of "(max)" in columnSql expect.
        c.declared += render({def[i]}).toLower().remove(u' ');
        ++i;
    }
    while (i < def.size()) {
        const Node& n = def[i];
        if (n.is("IDENTITY")) {
            c.identity = true;
            ++i;
            // The arguments are optional: plain IDENTITY keeps the default seed of 1.
            if (i < def.size() && def[i].kind == Node::Group)
                c.seed = identitySeed(c.name, def[i++]);
        } else if (n.is("NOT") && i + 1 < def.size() && def[i + 1].is("NULL")) {
            c.attributes += {Node::word(QStringLiteral("NOT")), Node::word(QStringLiteral("NULL"))};
            c.notNull = true;
            i += 2;
        } else if (n.is("NULL")) {
            c.attributes.append(Node::word(QStringLiteral("NULL")));
            ++i;
        } else if (n.is("CONSTRAINT") && i + 3 < def.size() && def[i + 2].is("PRIMARY") &&
                   def[i + 3].is("KEY")) {
            c.primaryName = def[i + 1].tok.text;
            i += 2;
        } else if (n.is("CONSTRAINT") && i + 1 < def.size()) {
            // The name is written at once and the clause it names is appended by the next round,
            // so the two stay side by side in the attributes.
            c.attributes += {Node::word(QStringLiteral("CONSTRAINT")), quoted(def[i + 1].tok.text)};
            i += 2;
        } else if (n.is("DEFAULT") && i + 1 < def.size()) {
            // A default is one node, such as a number or a group in parentheses, or two: a minus
            // with its number, or a function name with its arguments.
            Nodes value{def[i + 1]};
            i += 2;
            if (value[0].isOp("-") && i < def.size()) // DEFAULT -1
                value.append(def[i++]);
            else if (value[0].isName() && i < def.size() && def[i].kind == Node::Group)
                value.append(def[i++]); // DEFAULT getdate()
            fitValueToColumn(value, c.declared, nullptr, false);
            c.hasDefault = true;
            c.attributes.append(Node::word(QStringLiteral("DEFAULT")));
            // The parentheses are needed because SQLite accepts an expression such as a function
            // call as a default only inside them.
            c.attributes.append(Node::group(expressionNodes(value, cx)));
        } else if (n.is("PRIMARY") && i + 1 < def.size() && def[i + 1].is("KEY")) {
            // Only a flag is set here: for an identity the key has to stand between INTEGER and
            // AUTOINCREMENT, so columnSql decides where it goes.
            c.primaryKey = true;
            i = skipStorage(def, i + 2);
        } else if (n.is("UNIQUE")) {
            c.attributes.append(Node::word(QStringLiteral("UNIQUE")));
            i = skipStorage(def, i + 1);
        } else if (n.is("CHECK") && i + 1 < def.size() && def[i + 1].kind == Node::Group) {
            c.attributes += {Node::word(QStringLiteral("CHECK")),
                             Node::group(expressionNodes(def[i + 1].kids, cx))};
            i += 2;
        } else if (n.is("REFERENCES")) {
            int k = i + 1;
            QString table = qualifiedName(def, k, "REFERENCES");
            c.attributes += {Node::word(QStringLiteral("REFERENCES")), quoted(table)};
            // Copies the referenced columns and actions such as ON DELETE CASCADE up to a word
            // that can open another clause. ON DELETE SET NULL stops at NULL, but the NULL branch
            // then appends that word right after SET, so the text comes out whole.
            while (k < def.size() && !def[k].is("CONSTRAINT") && !def[k].is("NOT") &&
                   !def[k].is("NULL") && !def[k].is("DEFAULT"))
                c.attributes.append(def[k++]);
            i = k;
        } else if (n.is("WITH") && i + 1 < def.size() && def[i + 1].is("VALUES")) {
            c.withValues = true;
            i += 2;
        } else if (n.is("COLLATE") && i + 1 < def.size()) {
            Nodes collate{def[i], def[i + 1]};
            // The collation named in the definition goes through the shared rewrite, and the flag
            // below keeps columnSql from adding a second COLLATE.
            rewriteExpressions(collate, cx, nullptr);
            c.attributes += collate;
            c.hasCollation = true;
            i += 2;
        } else {
            throw TranslateError(
                QStringLiteral("column %1: unsupported \"%2\"").arg(c.name, render(def.mid(i, 1))));
        }
    }
    return c;
}

// SQLite's text of one column. The identity becomes the rowid alias; text columns get our
// collation and, when sized, the check that stands for SQL Server's truncation error.
Nodes columnSql(const ColumnDef& c)
{
    Nodes out{quoted(c.name)};
    // Built once for both uses below, with the CONSTRAINT name in front when there is one.
    const Nodes key =
        (c.primaryName.isEmpty()
             ? Nodes{}
             : Nodes{Node::word(QStringLiteral("CONSTRAINT")), quoted(c.primaryName)}) +
        Nodes{Node::word(QStringLiteral("PRIMARY")), Node::word(QStringLiteral("KEY"))};
    // SQLite allows AUTOINCREMENT only on INTEGER PRIMARY KEY, so an identity gets the key even
    // when none was declared, and returns before its declared type and attributes are written. "ID
    // int IDENTITY CONSTRAINT PK_T PRIMARY KEY" becomes "ID" INTEGER CONSTRAINT "PK_T" PRIMARY KEY
    // AUTOINCREMENT.
    if (c.identity) {
        out += Nodes{Node::word(QStringLiteral("INTEGER"))} + key;
        out.append(Node::word(QStringLiteral("AUTOINCREMENT")));
        return out;
    }
    // SQLite's type names take numbers only: (MAX) leaves the type unsized.
    out.append(Node::word(QString(c.declared).remove(QStringLiteral("(max)"))));
    if (c.primaryKey)
        out += key;
    out += c.attributes;
    if (typeClass(c.declared) == TypeClass::Text) {
        if (!c.hasCollation)
            out += {Node::word(QStringLiteral("COLLATE")), Node::word(QStringLiteral("TSQL"))};
        // varchar(20) on NAME adds a check that length(NAME) <= 20, under the constraint name
        // tsql_size_NAME. A NULL passes, since a CHECK fails only when its result is false. An
        // unsized text or (max) gives 0 and gets no check.
        if (int n = textSize(c.declared); n > 0) {
            Nodes check{Node::word(QStringLiteral("length")), Node::group({quoted(c.name)}),
                        Node::op(QStringLiteral("<=")), Node::word(QString::number(n))};
            // A column name with a blank or a dash ([DEBE-HABER]) makes a name to be quoted.
            const QString nombre = QStringLiteral("tsql_size_") + c.name;
            static const QRegularExpression simple(QStringLiteral("^[A-Za-z0-9_]+$"));
            out += {Node::word(QStringLiteral("CONSTRAINT")),
                    simple.match(nombre).hasMatch() ? Node::word(nombre) : quoted(nombre),
                    Node::word(QStringLiteral("CHECK")), Node::group(check)};
        }
    }
    return out;
}

// The identity is recorded in the Context as "INTEGER", the type it has in SQLite's own schema. A
// column declared integer was turned into "int" by readColumn, so the two can be told apart.
QString declaredForLookup(const ColumnDef& c)
{
    return c.identity ? QStringLiteral("INTEGER") : c.declared;
}

} // namespace

QStringList createTable(Nodes nodes, Context& cx)
{
    int i = 2;
    const QString table = qualifiedName(nodes, i, "CREATE TABLE");
    if (i >= nodes.size() || nodes[i].kind != Node::Group)
        throw TranslateError(QStringLiteral("CREATE TABLE %1 without its columns").arg(table));
    // Only storage clauses may follow the column list; if skipStorage stops before the end, the
    // statement is refused, quoting the part it stopped at.
    if (skipStorage(nodes, i + 1) != nodes.size())
        throw TranslateError(QStringLiteral("CREATE TABLE %1: unsupported \"%2\"")
                                 .arg(table, render(nodes.mid(skipStorage(nodes, i + 1)))));
    QList<ColumnDef> columns;
    QList<Nodes> tableConstraints;
    Nodes primaryKey; // column list of a table-level key
    QString primaryName;
    // Sorts the comma-separated parts into columns and table constraints. Nothing is written yet,
    // because a key may be declared before or after the column it names.
    for (const Nodes& def : splitCommas(nodes[i].kids)) {
        int k = 0;
        QString constraintName;
        if (!def.isEmpty() && def[0].is("CONSTRAINT") && def.size() > 1) {
            constraintName = def[1].tok.text;
            k = 2;
        }
        if (k < def.size() && def[k].is("PRIMARY") && k + 1 < def.size() && def[k + 1].is("KEY")) {
            int g = skipStorage(def, k + 2);
            if (g >= def.size() || def[g].kind != Node::Group)
                throw TranslateError(
                    QStringLiteral("PRIMARY KEY of %1 without columns").arg(table));
            // Held back until all columns are read: whether it stays a key, becomes UNIQUE or
            // merges into a column depends on the identity.
            primaryKey = columnsWithoutOrder(def[g].kids);
            primaryName = constraintName;
        } else if (k < def.size() &&
                   (def[k].is("UNIQUE") || def[k].is("FOREIGN") || def[k].is("CHECK"))) {
            Nodes c;
            if (!constraintName.isEmpty())
                c += {Node::word(QStringLiteral("CONSTRAINT")), quoted(constraintName)};
            for (int g = k; g < def.size(); ++g) {
                if (def[g].is("CLUSTERED") || def[g].is("NONCLUSTERED"))
                    continue;
                Node n = def[g];
                // The group after CHECK is an expression and is rewritten as one; the groups of
                // UNIQUE and FOREIGN KEY are column lists and only lose ASC and DESC.
                if (n.kind == Node::Group && def[k].is("CHECK"))
                    n.kids = expressionNodes(n.kids, cx);
                else if (n.kind == Node::Group)
                    n.kids = columnsWithoutOrder(n.kids);
                c.append(n);
            }
            tableConstraints.append(c);
        } else if (k > 0) {
            // A CONSTRAINT name was read, but what follows is none of the kinds handled above.
            throw TranslateError(QStringLiteral("CREATE TABLE %1: unsupported constraint %2")
                                     .arg(table, constraintName));
        } else {
            columns.append(readColumn(def, cx));
        }
    }
    // The identity is the rowid alias; a key on other columns stays as a UNIQUE constraint.
    int identities = 0;
    for (ColumnDef& c : columns)
        if (c.identity)
            ++identities;
    // Each identity is written with a PRIMARY KEY of its own, and SQLite accepts only one per
    // table.
    if (identities > 1)
        throw TranslateError(QStringLiteral("table %1 has more than one IDENTITY").arg(table));
    Nodes body;
    QList<QPair<QString, QString>> declared;
    for (ColumnDef& c : columns) {
        if (!body.isEmpty())
            body.append(Node::op(QStringLiteral(",")));
        // "ID int IDENTITY, CONSTRAINT PK_T PRIMARY KEY (ID)" names the column that columnSql
        // makes the key anyway. Clearing the list prevents a second PRIMARY KEY, and the name PK_T
        // moves to the column unless it has one of its own. Names are compared without regard to
        // case.
        if (c.identity && primaryKey.size() == 1 &&
            primaryKey[0].tok.text.compare(c.name, Qt::CaseInsensitive) == 0) {
            primaryKey.clear();
            if (c.primaryName.isEmpty())
                c.primaryName = primaryName;
        }
        body += columnSql(c);
        declared.append({c.name, declaredForLookup(c)});
    }
    if (!primaryKey.isEmpty()) {
        Nodes c;
        if (!primaryName.isEmpty())
            c += {Node::word(QStringLiteral("CONSTRAINT")), quoted(primaryName)};
        // The identity column already holds the table's one PRIMARY KEY, so a key that names other
        // columns is enforced as UNIQUE.
        if (identities)
            c.append(Node::word(QStringLiteral("UNIQUE")));
        else
            c += {Node::word(QStringLiteral("PRIMARY")), Node::word(QStringLiteral("KEY"))};
        c.append(Node::group(primaryKey));
        tableConstraints.prepend(c);
    }
    // SQLite wants table constraints after all the columns, wherever they stood in the original
    // text.
    for (const Nodes& c : tableConstraints) {
        body.append(Node::op(QStringLiteral(",")));
        body += c;
    }
    // Later statements of the batch look up this table's column types here, before the table has
    // been created in the database.
    cx.setColumns(table, declared);
    cx.changesTables = true;
    Nodes out{Node::word(QStringLiteral("CREATE")), Node::word(QStringLiteral("TABLE")),
              quoted(table), Node::group(body)};
    QStringList statements{render(out)};
    // An identity seeded above 1: the rowid's sequence starts just below the seed (a row of an
    // earlier table of that name that a rollback put back is replaced).
    for (const ColumnDef& c : columns) {
        if (!c.identity || c.seed == 1)
            continue;
        const QString name = render({Node::text(table)});
        // AUTOINCREMENT gives at least seq + 1, so IDENTITY(1000, 1) stores 999 and the first row
        // gets 1000. These run after the CREATE, which makes sqlite_sequence if it was not there
        // yet. The DELETE comes first because that table does not keep names unique: a second row
        // for the same name could remain.
        statements << QStringLiteral("DELETE FROM sqlite_sequence WHERE name = %1").arg(name)
                   << QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (%1, %2)")
                          .arg(name)
                          .arg(c.seed - 1);
    }
    return statements;
}

QStringList alterTable(Nodes nodes, Context& cx)
{
    int i = 2;
    if (nodes.size() < 2 || !nodes[1].is("TABLE"))
        throw TranslateError(QStringLiteral("unsupported ALTER %1").arg(render(nodes.mid(1, 1))));
    const QString table = qualifiedName(nodes, i, "ALTER TABLE");
    QStringList out;
    const QString head = QStringLiteral("ALTER TABLE ") + render({quoted(table)});
    cx.changesTables = true;
    if (i < nodes.size() && nodes[i].is("ADD")) {
        // One ADD may list several columns, but SQLite's ADD COLUMN takes a single one, so each
        // definition becomes an ALTER TABLE of its own.
        for (const Nodes& def : splitCommas(nodes.mid(i + 1))) {
            if (!def.isEmpty() && (def[0].is("CONSTRAINT") || def[0].is("PRIMARY") ||
                                   def[0].is("FOREIGN") || def[0].is("UNIQUE")))
                throw TranslateError(QStringLiteral("ALTER TABLE %1 ADD of a table constraint "
                                                    "is not supported")
                                         .arg(table));
            ColumnDef c = readColumn(def, cx);
            // SQLite can't add a PRIMARY KEY column to an existing table, and an identity would be
            // written as one.
            if (c.identity || c.primaryKey)
                throw TranslateError(
                    QStringLiteral("ALTER TABLE %1 ADD of an IDENTITY or key column").arg(table));
            out.append(head + QStringLiteral(" ADD COLUMN ") + render(columnSql(c)));
            // SQL Server fills the rows already there with the default only for a NOT NULL
            // column or WITH VALUES; SQLite gives them all the default.
            if (c.hasDefault && !c.notNull && !c.withValues)
                out.append(QStringLiteral("UPDATE ") + render({quoted(table)}) +
                           QStringLiteral(" SET ") + render({quoted(c.name)}) +
                           QStringLiteral(" = NULL"));
            // A copy is extended and stored again, since columnsOf gives a const reference. With
            // "ADD A int, B int" the second round starts from a list that already holds A.
            auto cols = cx.columnsOf(table);
            cols.append({c.name, declaredForLookup(c)});
            cx.setColumns(table, cols);
        }
        return out;
    }
    if (i + 2 < nodes.size() && nodes[i].is("DROP") && nodes[i + 1].is("COLUMN")) {
        // SQLite drops one column per statement, so "DROP COLUMN A, B" gives two. The table's
        // columns are then forgotten rather than edited.
        for (const Nodes& c : splitCommas(nodes.mid(i + 2)))
            out.append(head + QStringLiteral(" DROP COLUMN ") + render(c));
        cx.forget(table);
        return out;
    }
    throw TranslateError(
        QStringLiteral("unsupported ALTER TABLE %1 %2").arg(table, render(nodes.mid(i, 2))));
}

// The key list of an index. Columns stay as they are (their own collation orders them); an
// expression (the embedded engine's own schema indexes LTRIM(RTRIM(IDARTICULO))) is written as
// SQLite says it and ordered by the TSQL collation, so that the comparisons the translator gives
// that collation (LTRIM(RTRIM(x)) = 'y' COLLATE TSQL) can use the index.
Node indexKeys(const Node& group, Context& cx)
{
    QList<Nodes> keys = splitCommas(group.kids);
    for (Nodes& key : keys) {
        Nodes order;
        // The direction is set aside so that COLLATE can go before it: "LTRIM(X) DESC" becomes
        // "LTRIM(X) COLLATE TSQL DESC", the order SQLite's grammar asks for.
        while (!key.isEmpty() && (key.last().is("ASC") || key.last().is("DESC")))
            order.prepend(key.takeLast());
        const bool column = key.size() == 1 && key[0].isName();
        // Checked on the key as written, before the rewrite; a key that names its own collation
        // doesn't get TSQL added as well.
        const bool collated =
            std::any_of(key.cbegin(), key.cend(), [](const Node& n) { return n.is("COLLATE"); });
        if (!column) {
            rewriteExpressions(key, cx, nullptr);
            if (!collated)
                key += {Node::word(QStringLiteral("COLLATE")), Node::word(QStringLiteral("TSQL"))};
        }
        key += order;
    }
    return Node::group(joinCommas(keys));
}

QStringList createOther(Nodes nodes, Context& cx)
{
    int i = 1;
    if (i < nodes.size() && nodes[i].is("VIEW")) {
        ++i;
        QString view = qualifiedName(nodes, i, "CREATE VIEW");
        if (i < nodes.size() && nodes[i].kind == Node::Group)
            throw TranslateError(QStringLiteral("CREATE VIEW %1 with a column list is not "
                                                "supported")
                                     .arg(view));
        if (i >= nodes.size() || !nodes[i].is("AS"))
            throw TranslateError(QStringLiteral("CREATE VIEW %1 without AS").arg(view));
        Nodes query = nodes.mid(i + 1);
        // The view's query is translated once, here, and stored in SQLite's form, so reading the
        // view needs no further rewriting of its body.
        topToLimit(query);
        rewriteExpressions(query, cx, nullptr);
        // Columns remembered under this name from earlier in the batch may not be those of the new
        // view.
        cx.forget(view);
        return {QStringLiteral("CREATE VIEW ") + render({quoted(view)}) + QStringLiteral(" AS ") +
                render(query)};
    }
    bool unique = false;
    // UNIQUE and the clustering words are accepted in any order; only UNIQUE has a meaning in
    // SQLite and is written out.
    while (i < nodes.size() &&
           (nodes[i].is("UNIQUE") || nodes[i].is("CLUSTERED") || nodes[i].is("NONCLUSTERED"))) {
        unique = unique || nodes[i].is("UNIQUE");
        ++i;
    }
    if (i < nodes.size() && nodes[i].is("INDEX")) {
        ++i;
        QString index = qualifiedName(nodes, i, "CREATE INDEX");
        if (i >= nodes.size() || !nodes[i].is("ON"))
            throw TranslateError(QStringLiteral("CREATE INDEX %1 without ON").arg(index));
        ++i;
        // The name helper moves `i` past the table, so the node at `i` must now be the group of
        // keys.
        QString table = qualifiedName(nodes, i, "CREATE INDEX");
        if (i >= nodes.size() || nodes[i].kind != Node::Group)
            throw TranslateError(QStringLiteral("CREATE INDEX %1 without columns").arg(index));
        Nodes out{Node::word(QStringLiteral("CREATE"))};
        if (unique)
            out.append(Node::word(QStringLiteral("UNIQUE")));
        out += {Node::word(QStringLiteral("INDEX")), quoted(index),
                Node::word(QStringLiteral("ON")), quoted(table), indexKeys(nodes[i], cx)};
        return {render(out)};
    }
    throw TranslateError(
        QStringLiteral("unsupported statement CREATE %1").arg(render(nodes.mid(1, 1))));
}

QStringList dropStatement(Nodes nodes, Context& cx)
{
    // The size test covers the reading of nodes[1] here and makes sure something follows the kind
    // of object; the same node is written back in the result below.
    if (nodes.size() < 3 || !(nodes[1].is("TABLE") || nodes[1].is("VIEW") || nodes[1].is("INDEX")))
        throw TranslateError(QStringLiteral("unsupported DROP %1").arg(render(nodes.mid(1, 1))));
    int i = 2;
    bool ifExists = false;
    if (i + 1 < nodes.size() && nodes[i].is("IF") && nodes[i + 1].is("EXISTS")) {
        ifExists = true;
        i += 2;
    }
    QString name = qualifiedName(nodes, i, "DROP");
    // The name must be the last thing in the statement: "DROP TABLE A, B" stops at the comma and
    // is refused, rather than dropping A alone.
    if (i != nodes.size())
        throw TranslateError(
            QStringLiteral("DROP %1: unsupported \"%2\"").arg(name, render(nodes.mid(i))));
    // A later statement of the batch must not find the columns of the dropped object, for instance
    // when a table of the same name is created again.
    cx.forget(name);
    cx.changesTables = true;
    return {QStringLiteral("DROP ") + nodes[1].tok.upper() +
            (ifExists ? QStringLiteral(" IF EXISTS ") : QStringLiteral(" ")) +
            render({quoted(name)})};
}

} // namespace sqlite
