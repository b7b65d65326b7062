// The translator's cost beside the engine's: a box-insert batch and an order read, each
// translated and run on an embedded database, against the same statements already written for
// SQLite. Prints translate-only statements per second (cold, and with the translation cache the
// connection keeps) and the translator's share of translate + execute (it should stay under
// 10%).
#include "platform/ado/connection.h"
#include "platform/sqlite/batch.h"
#include "platform/sqlite/translator_columns.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>

namespace
{

const char* const kSchema = R"sql(
CREATE TABLE dbo.V_MA_ARTICULOS (
    IdArticulo varchar(15) NOT NULL, Descripcion varchar(100) NULL, Kilos decimal(18, 3) NULL,
    CONSTRAINT PK_V_MA_ARTICULOS PRIMARY KEY CLUSTERED (IdArticulo))
CREATE TABLE dbo.V_MV_TROPA_EMPAQUE (
    IdCaja int IDENTITY(1,1) NOT NULL, IDPREPARACION int NOT NULL, IdArticulo varchar(15) NOT NULL,
    Tropa varchar(10) NULL, Kilos decimal(18, 2) NULL, Piezas int NULL, Fecha datetime NULL,
    Usuario varchar(50) NULL, CONSTRAINT PK_V_MV_TROPA_EMPAQUE PRIMARY KEY CLUSTERED (IdCaja))
CREATE INDEX IX_EMPAQUE_PREPARACION ON dbo.V_MV_TROPA_EMPAQUE (IDPREPARACION)
)sql";

const char* const kBoxInsert = R"sql(EXEC sp_set_session_context 'usuario_logueado', 'ANA'
BEGIN TRANSACTION
INSERT INTO V_MV_TROPA_EMPAQUE (IDPREPARACION, IdArticulo, Tropa, Kilos, Piezas, Fecha, Usuario)
VALUES (12, '1001', '345', 18.5, 2, '16/12/2026 10:11:12', 'ANA')
SELECT SCOPE_IDENTITY()
COMMIT TRANSACTION)sql";

const char* const kOrderRead =
    "SELECT TOP 200 e.IdCaja, e.IdArticulo, a.Descripcion, e.Kilos, e.Piezas, "
    "CONVERT(varchar(10), e.Fecha, 103) AS Fecha, ISNULL(e.Tropa, '') + '-' + e.Usuario AS "
    "Quien FROM V_MV_TROPA_EMPAQUE e with(nolock) INNER JOIN V_MA_ARTICULOS a with(nolock) ON "
    "a.IdArticulo = e.IdArticulo WHERE e.IDPREPARACION = 12 AND e.Fecha >= '01/12/2026' ORDER BY "
    "e.IdCaja DESC";

struct Fixture {
    QTemporaryDir dir;
    ado::Connection cn;
    sqlite::ColumnCache cache{[this](const QString& table) { return connectionColumns(table); }};
    sqlite::TranslationCache translations{
        [this](const QString& table) { return connectionColumns(table); }};

    Fixture()
    {
        cn.setCreateDatabase(true);
        cn.Open(
            QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database=bench;").arg(dir.path()));
        cn.Execute(kSchema);
        cn.Execute("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, Kilos) VALUES ('1001', "
                   "'Bife ancho', 18)");
        for (int i = 0; i < 300; ++i)
            cn.Execute(kBoxInsert);
    }

    // What the connection hands the translator today: a PRAGMA per table and batch.
    QList<QPair<QString, QString>> connectionColumns(const QString& table)
    {
        QList<QPair<QString, QString>> columns;
        for (const ado::Column& c : cn.columnsOf(table))
            columns.append({c.name, c.declaredType});
        return columns;
    }

    sqlite::ColumnLookup lookup(bool cached)
    {
        if (cached)
            return cache.lookup();
        return [this](const QString& table) { return connectionColumns(table); };
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

std::map<std::string, double>& shares()
{
    static std::map<std::string, double> s;
    return s;
}

// How a batch is translated: columns asked of the database per batch, columns kept between
// batches, or the whole translation kept by its text (what the connection does).
enum class Mode { Cold, ColumnsCached, TranslationCached };

const char* modeName(Mode m)
{
    switch (m) {
    case Mode::Cold:
        return "cold, columns asked per batch";
    case Mode::ColumnsCached:
        return "cold, columns cached between batches";
    case Mode::TranslationCached:
        return "translation cached by its text";
    }
    return "";
}

sqlite::Translation translateBy(Fixture& f, const char* tsql, Mode mode)
{
    const QString text = QString::fromUtf8(tsql);
    if (mode == Mode::TranslationCached)
        return f.translations.translate(text);
    return sqlite::translate(text, f.lookup(mode == Mode::ColumnsCached));
}

// Each iteration translates the batch and runs the steps; the two parts are timed apart.
void translateAndRun(benchmark::State& state, const std::string& name, const char* tsql,
                     Mode mode)
{
    Fixture& f = fixture();
    using Clock = std::chrono::steady_clock;
    Clock::duration translating{}, running{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        sqlite::Translation t = translateBy(f, tsql, mode);
        auto t1 = Clock::now();
        ado::QueryResult r = f.cn.executeSteps(t.steps);
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(r);
        translating += t1 - t0;
        running += t2 - t1;
    }
    const double share = double(translating.count()) / double((translating + running).count() + 1);
    state.counters["translator_share"] = share;
    shares()[name + " (" + modeName(mode) + ")"] = share;
}

// The same statements already written for SQLite: the engine's part alone.
void runOnly(benchmark::State& state, const char* tsql)
{
    Fixture& f = fixture();
    sqlite::Translation t = sqlite::translate(QString::fromUtf8(tsql), f.lookup(false));
    for (auto _ : state)
        benchmark::DoNotOptimize(f.cn.executeSteps(t.steps));
}

std::map<std::string, double>& rates()
{
    static std::map<std::string, double> r;
    return r;
}

// Translation alone, `statements` SQL Server statements a batch.
void translateOnly(benchmark::State& state, const std::string& name, const char* tsql,
                   int statements, Mode mode)
{
    Fixture& f = fixture();
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(translateBy(f, tsql, mode));
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetItemsProcessed(state.iterations() * statements);
    rates()[name + " (" + modeName(mode) + ")"] =
        seconds > 0 ? double(state.iterations()) * statements / seconds : 0;
}

BENCHMARK_CAPTURE(translateAndRun, box_insert, "box insert", kBoxInsert, Mode::Cold);
BENCHMARK_CAPTURE(translateAndRun, box_insert_columns_cached, "box insert", kBoxInsert,
                  Mode::ColumnsCached);
BENCHMARK_CAPTURE(translateAndRun, box_insert_translation_cached, "box insert", kBoxInsert,
                  Mode::TranslationCached);
BENCHMARK_CAPTURE(runOnly, box_insert_sqlite_only, kBoxInsert);
BENCHMARK_CAPTURE(translateOnly, box_insert, "box insert", kBoxInsert, 5, Mode::Cold);
BENCHMARK_CAPTURE(translateOnly, box_insert_columns_cached, "box insert", kBoxInsert, 5,
                  Mode::ColumnsCached);
BENCHMARK_CAPTURE(translateOnly, box_insert_translation_cached, "box insert", kBoxInsert, 5,
                  Mode::TranslationCached);
BENCHMARK_CAPTURE(translateAndRun, order_read, "order read", kOrderRead, Mode::Cold);
BENCHMARK_CAPTURE(translateAndRun, order_read_columns_cached, "order read", kOrderRead,
                  Mode::ColumnsCached);
BENCHMARK_CAPTURE(translateAndRun, order_read_translation_cached, "order read", kOrderRead,
                  Mode::TranslationCached);
BENCHMARK_CAPTURE(runOnly, order_read_sqlite_only, kOrderRead);
BENCHMARK_CAPTURE(translateOnly, order_read, "order read", kOrderRead, 1, Mode::Cold);
BENCHMARK_CAPTURE(translateOnly, order_read_columns_cached, "order read", kOrderRead, 1,
                  Mode::ColumnsCached);
BENCHMARK_CAPTURE(translateOnly, order_read_translation_cached, "order read", kOrderRead, 1,
                  Mode::TranslationCached);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, rate] : rates())
        std::printf("translate only, %s: %.0f statements/s (%.2f us a statement)\n", name.c_str(),
                    rate, rate > 0 ? 1e6 / rate : 0.0);
    for (const auto& [name, share] : shares())
        std::printf("translator share of %s: %.1f%% (%s)\n", name.c_str(), share * 100.0,
                    share < 0.10 ? "under 10%" : "OVER 10%");
    return 0;
}
