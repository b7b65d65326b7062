// libFuzzer target of the SQL Server → SQLite translator: any text must come back as a batch of
// steps or as an error that names the problem, and must never crash, hang or read freed memory.
// The column look-up knows two tables, so the rewrites that depend on declared types run too.
// Run: translator_fuzz CORPUS_DIR src/platform/sqlite/fuzz/seeds
#include "platform/sqlite/batch.h"
#include "platform/sqlite/translator_columns.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

QList<QPair<QString, QString>> columns(const QString& table)
{
    if (table.compare(QLatin1String("Piezas"), Qt::CaseInsensitive) == 0)
        return {{"IdPieza", "int"},    {"Codigo", "char(6)"},      {"Tropa", "varchar(10)"},
                {"Fecha", "datetime"}, {"Kilos", "decimal(18,2)"}, {"Nota", "varchar(20)"},
                {"Importe", "money"}};
    if (table.compare(QLatin1String("Tropas"), Qt::CaseInsensitive) == 0)
        return {{"Tropa", "varchar(10)"}, {"Productor", "varchar(30)"}};
    return {};
}

void checkSteps(const QList<sqlite::Step>& steps, int depth)
{
    require(depth < 64, "steps nested too deep");
    for (const sqlite::Step& s : steps) {
        require(s.kind != sqlite::Step::Sql || !s.sql.trimmed().isEmpty(), "empty statement");
        require(s.kind != sqlite::Step::IfExists || !s.sql.isEmpty(), "IF without a condition");
        checkSteps(s.then, depth + 1);
        checkSteps(s.otherwise, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096) // statements are short; long inputs only slow the search down
        return 0;
    const QString tsql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const sqlite::Translation t = sqlite::translate(tsql, columns);
    if (t.error.isEmpty())
        checkSteps(t.steps, 0);
    // With its INSERT values taken out and bound: the same steps, one value for each.
    sqlite::TranslationCache cache(columns, 0);
    const sqlite::Translation bound = cache.translate(tsql, true);
    require(bound.error == t.error, "binding values changed the translation's error");
    if (bound.error.isEmpty()) {
        checkSteps(bound.steps, 0);
        require(bound.steps.size() == t.steps.size(), "binding values changed the steps");
    }
    return 0;
}
