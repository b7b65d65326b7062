// The translator's statement rewrites: the batch splitter, the token tree they work on, and
// one named function per rewrite. Each takes tokens or a tree of nodes and gives SQLite's form;
// each throws TranslateError (tokenizer.h) naming the problem for what it cannot express.
#pragma once

#include "platform/sqlite/batch.h"
#include "platform/sqlite/parameters.h"
#include "platform/sqlite/tokenizer.h"
#include "platform/sqlite/tsql_dates.h"

#include <QHash>

namespace sqlite
{

// A token, a parenthesised group (its contents in `kids`) or a CASE … END run (its inner nodes
// in `kids`, without CASE and END).
struct Node {
    enum Kind { Leaf, Group, Case };
    Kind kind = Leaf;
    Token tok;
    QList<Node> kids;

    bool is(const char* word) const { return kind == Leaf && tok.is(word); }
    bool isOp(const char* op) const { return kind == Leaf && tok.isOp(op); }
    bool isName() const
    {
        return kind == Leaf && (tok.kind == Token::Word || tok.kind == Token::Name);
    }
    static Node word(const QString& w);
    static Node text(const QString& t);
    static Node op(const QString& o);
    static Node group(const QList<Node>& kids);
};
using Nodes = QList<Node>;

// function(args…) as the two nodes a call is made of.
Nodes callNodes(const QString& function, const Nodes& args);

// Tokens → tree (parentheses and CASE … END nested); throws on unbalanced parentheses.
Nodes buildTree(const Tokens& tokens);
// Tree → SQLite text.
QString render(const Nodes& nodes);
// Splits a level at top-level commas.
QList<Nodes> splitCommas(const Nodes& level);
Nodes joinCommas(const QList<Nodes>& parts);
// The runs of a level between its `boundary` nodes that hold a `holds` node after their first,
// as [from, to) pairs, last first: rewriting one leaves the indexes of those before it valid.
QList<QPair<int, int>> runsHolding(const Nodes& level, bool (*boundary)(const Node&),
                                   bool (*holds)(const Node&));
// A possibly qualified name at `i` (db.dbo.T, a.col): its last part; moves `i` past it.
// Throws naming `what` when there is no name.
QString qualifiedName(const Nodes& nodes, int& i, const char* what);
// A name node; double-quoted when `quote` is set or when SQLite would read a reserved word.
Node nameNode(const QString& name, bool quote = false);
// The select list of the SELECT at `select` in `level`, after DISTINCT or ALL and TOP n [PERCENT]
// [WITH TIES]: the index of its first node and the index after its last (FROM, INTO or the clause
// that follows it, or the level's end).
std::pair<int, int> selectListOf(const Nodes& level, int select);
// An item of a select list without its alias ("expr AS a", "expr a", "a = expr"); `alias`, when
// given, receives the alias ("" when none).
Nodes withoutAlias(const Nodes& item, QString* alias = nullptr);

// One statement of a batch as the splitter found it. `If` holds its condition in `tokens` and
// its branches; `Block` is BEGIN … END.
struct Statement {
    enum Kind { Plain, If, Block };
    Kind kind = Plain;
    Tokens tokens;
    QList<Statement> then;
    QList<Statement> otherwise;
};

// Splits a batch at semicolons, GO lines and the starts of statements (never inside quotes or
// parentheses), and nests IF … ELSE and BEGIN … END.
QList<Statement> splitBatch(const Tokens& tokens);

// Flat token rewrites, run before the tree is built.
// dbo.T → T, db..T → T, db.dbo.T → T, dbo.T.col → T.col.
void stripOwnerPrefixes(Tokens& tokens);
// INFORMATION_SCHEMA.TABLES / .COLUMNS → a query in brackets over SQLite's catalogue with the
// same column names (TABLE_NAME, COLUMN_NAME, DATA_TYPE, IS_NULLABLE …).
void expandInformationSchema(Tokens& tokens);
// Drops WITH (NOLOCK), WITH (UPDLOCK, HOLDLOCK), (nolock) …; true when UPDLOCK was among them.
bool dropLockingHints(Tokens& tokens);

// Tree rewrites.
// TOP n / TOP (n) / TOP 100 PERCENT → LIMIT n at the end of the same SELECT, at every level.
void topToLimit(Nodes& level);

// What the expression rewrites need to know of the database and of the batch.
struct Context {
    ColumnLookup lookup;
    QHash<QString, QList<QPair<QString, QString>>> tables; // upper-case table → columns
    QHash<QString, QString> variableTypes;                 // lower-case variable → declared type
    bool updlock = false;
    bool changesTables = false; // a statement of the batch writes (invalidates `tables`)
    QList<ValueSlot>* valueSlots = nullptr; // the values taken out of the batch, if any

    QHash<QString, QList<QPair<QString, QString>>> byText; // the same, by the name as written

    const QList<QPair<QString, QString>>& columnsOf(const QString& table);
    // A table this batch creates or changes: its columns from now on (forget: unknown again).
    void setColumns(const QString& table, const QList<QPair<QString, QString>>& columns);
    void forget(const QString& table);
    // Declared type of `column` in `table` as declared, or "" when unknown.
    QString columnType(const QString& table, const QString& column);

    // The batch's inserts so far, for SCOPE_IDENTITY(): the table of the last one into a table
    // with an identity, and whether an insert into another table came after it.
    QString identityTable;
    bool insertAfterIdentity = false;
    void noteInsert(const QString& table);
    // SCOPE_IDENTITY() at this point of the batch: NULL before an insert with an identity, the
    // connection's last rowid right after one, else that table's last identity given.
    QString scopeIdentity() const;
};

// Tables in view at one level of a query: alias (upper case) → table name.
struct Scope {
    QList<QPair<QString, QString>> tables;
    // A query in brackets in the FROM list, by its alias: the tables its own FROM reads and the
    // columns its select list passes on by name ("*" passes every column of those tables).
    struct Derived {
        QString alias;
        std::shared_ptr<const Scope> inner;
        QStringList columns;
    };
    QList<Derived> derived;
    const Scope* outer = nullptr;
    QString typeOf(Context& cx, const QString& qualifier, const QString& column) const;
};
Scope scopeOf(const Nodes& level, const Scope* outer);

// "+", "-", "*", "/" or "%".
bool isArithmetic(const Node& n);
// One operand of an arithmetic operator: a literal, @variable, (group), CASE, column (q.col) or
// call (name(args)). Index past the operand starting at `k`, or `k` when there is none.
int operandEnd(const Nodes& level, int k);

// Decimal and money arithmetic at one level: "a op b" whose operands are numbers, one of them
// decimal or money as far as the translator knows, becomes tsql_arith('op', a, b, scale) with
// the scale of SQL Server's answer (rewrite_decimal.cpp).
void rewriteDecimalArithmetic(Nodes& level, Context& cx, const Scope& scope);
// The type SQL Server gives an arithmetic expression of numbers ("decimal(8,6)", "money",
// "int"); "" when it is not known.
QString arithmeticType(const Nodes& e, Context& cx, const Scope& scope);

// Functions, @variables, "+", CONVERT/CAST, COLLATE, and the date and number literals that meet
// columns, over a whole expression tree.
void rewriteExpressions(Nodes& level, Context& cx, const Scope* outer);
// One value meeting a column of `declaredType`: date texts become ISO text, char(n) texts are
// blank-padded, a number or expression written into a decimal, numeric or money column is
// rounded to the column's scale (unless `rounded` is false: a column's DEFAULT stays constant). A
// value taken out of the batch (a Parameter) has its slot in `valueSlots` told how, to be done when
// it is bound.
void fitValueToColumn(Nodes& value, const QString& declaredType,
                      QList<ValueSlot>* valueSlots = nullptr, bool rounded = true);

// Date texts as SQL Server reads them ('dd/mm/yyyy', 'dd/mm/yy', each with 'hh:mm[:ss]',
// 'yyyymmdd [hh:mm:ss]', ISO) → "yyyy-mm-dd hh:mm:ss", as a column of that keeping holds it (a
// datetime's milliseconds in three-hundredths of a second); empty when the text is no date.
QString isoDate(const QString& text, tsql::DateKeeping keeping = tsql::DateKeeping::Ticks);

enum class TypeClass { Unknown, Text, Date, Number };
TypeClass typeClass(const QString& declaredType);

// Statements: each gives the SQLite statements that stand for one SQL Server statement.
QStringList insertStatement(Nodes nodes, Context& cx);
QStringList updateStatement(Nodes nodes, Context& cx);
QStringList deleteStatement(Nodes nodes, Context& cx);
QStringList selectStatement(Nodes nodes, Context& cx);
QStringList createTable(Nodes nodes, Context& cx);
QStringList alterTable(Nodes nodes, Context& cx);
QStringList createOther(Nodes nodes, Context& cx); // CREATE VIEW / INDEX
QStringList dropStatement(Nodes nodes, Context& cx);

} // namespace sqlite
