// Speed of the look-up list window over 100,000 articles: the load of the statement into the
// window, the first keystroke (which indexes the column's loaded values) and one keystroke's
// search among the loaded rows, compared with the floor: the same prefix looked up through an
// index on plain SQLite, the statement prepared once. Prints the times and the ratio of the
// keystroke to the indexed look-up.
#include "lookup/fuente_datos.h"
#include "lookup/lib_frm_cons3.h"
#include "lookup/lista_consulta.h"
#include "platform/ado/connection.h"
#include "platform/folders.h"
#include "platform/sqlite/sqlite_api.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

namespace
{

constexpr int kFilas = 100000;
const QString kSql = QStringLiteral(
    "SELECT IDARTICULO, DESCRIPCION, PRECIO1, PUNTOPEDIDO, Stock FROM V_MA_ARTICULOS");
// The typed text matches the last row only: the search walks every row before it.
const char* kTexto = "articulo 099999";

struct Base {
    QTemporaryDir carpeta;
    QString archivo;
    ado::Connection cn;

    Base()
    {
        platform::setProgramFolder(carpeta.path());
        archivo = carpeta.filePath(QStringLiteral("bench.db"));
        sqlite3* db = nullptr;
        sqlite3_open(archivo.toUtf8().constData(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE V_MA_ARTICULOS (IDARTICULO varchar(25), DESCRIPCION "
                     "varchar(60), PRECIO1 money, PUNTOPEDIDO money, Stock money);"
                     "CREATE TABLE TA_CONFIGURACION (GRUPO varchar(20), CLAVE varchar(60), VALOR "
                     "varchar(255), valoraux varchar(255));BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO V_MA_ARTICULOS VALUES (?, ?, ?, ?, ?)", -1, &st,
                           nullptr);
        for (int i = 0; i < kFilas; ++i) {
            const QByteArray codigo = QByteArray::number(i).rightJustified(25, ' ');
            const QByteArray descripcion =
                "ARTICULO " + QByteArray::number(i).rightJustified(6, '0');
            sqlite3_bind_text(st, 1, codigo.constData(), int(codigo.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, descripcion.constData(), int(descripcion.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 3, i * 1.25);
            sqlite3_bind_int(st, 4, i % 7);
            sqlite3_bind_int(st, 5, i % 11);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db,
                     "CREATE INDEX IX_BENCH_DESCRIPCION ON V_MA_ARTICULOS (DESCRIPCION COLLATE "
                     "NOCASE);COMMIT;",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database=bench;")
                    .arg(carpeta.path()));
        lookup::setFuenteDatos(std::make_unique<lookup::FuenteAdo>(cn));
    }
};

Base& base()
{
    static Base b;
    return b;
}

std::unique_ptr<lookup::Lib_FrmCons3> ventanaCargada()
{
    base();
    auto w = std::make_unique<lookup::Lib_FrmCons3>();
    w->Sql = kSql;
    w->Form_Load();
    return w;
}

// One keystroke in the description's search box: the text changes and the list jumps to the
// first matching row.
void tecla(lookup::Lib_FrmCons3& w, bool conUltima)
{
    const QString texto = QString::fromLatin1(kTexto);
    w.CmbSearch.at(1)->setEditText(conUltima ? texto : texto.chopped(1));
}

// The same search as an indexed look-up on plain SQLite: the first description at or after the
// typed text that starts with it, without regard to case.
struct ConsultaIndexada {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    ConsultaIndexada()
    {
        sqlite3_open(base().archivo.toUtf8().constData(), &db);
        sqlite3_prepare_v2(db,
                           "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION >= ?1 COLLATE "
                           "NOCASE AND DESCRIPCION < ?2 COLLATE NOCASE ORDER BY DESCRIPCION "
                           "COLLATE NOCASE LIMIT 1",
                           -1, &st, nullptr);
    }
    ~ConsultaIndexada()
    {
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    int correr()
    {
        const QByteArray desde(kTexto);
        QByteArray hasta = desde;
        hasta.back() = char(hasta.back() + 1);
        sqlite3_bind_text(st, 1, desde.constData(), int(desde.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, hasta.constData(), int(hasta.size()), SQLITE_TRANSIENT);
        int filas = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            ++filas;
        sqlite3_reset(st);
        return filas;
    }
};

void BM_CargarVentana(benchmark::State& state)
{
    base();
    for (auto _ : state) {
        auto w = ventanaCargada();
        benchmark::DoNotOptimize(w->ListView1->filas());
    }
    state.counters["rows"] = kFilas;
}
BENCHMARK(BM_CargarVentana)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_TeclaBusqueda(benchmark::State& state)
{
    auto w = ventanaCargada();
    bool ultima = false;
    for (auto _ : state) {
        ultima = !ultima;
        tecla(*w, ultima);
        benchmark::DoNotOptimize(w->SelectedItem());
    }
}
BENCHMARK(BM_TeclaBusqueda)->Unit(benchmark::kMillisecond);

void BM_ConsultaIndexadaSqlite(benchmark::State& state)
{
    ConsultaIndexada consulta;
    for (auto _ : state)
        benchmark::DoNotOptimize(consulta.correr());
}
BENCHMARK(BM_ConsultaIndexadaSqlite)->Unit(benchmark::kMillisecond);

// Median of a few timed runs, in milliseconds; `propio`: each run gives its own time.
template <typename F> double mediana(F&& f, int veces = 15, bool propio = false)
{
    std::vector<double> tiempos;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        if constexpr (std::is_same_v<decltype(f(i)), double>) {
            const double ms = f(i);
            tiempos.push_back(propio ? ms : double(reloj.nsecsElapsed()) / 1e6);
        } else {
            f(i);
            tiempos.push_back(double(reloj.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(tiempos.begin(), tiempos.end());
    return tiempos[tiempos.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The ratio, measured the same way for both.
    const double carga = mediana([](int) { benchmark::DoNotOptimize(ventanaCargada()); }, 3);
    const double lectura =
        mediana([](int) { benchmark::DoNotOptimize(lookup::fuenteDatos().abrir(kSql)); }, 3);
    // The first keystroke after a load indexes the column; the next ones use the index.
    const double primeraMs = mediana(
        [](int) {
            auto nueva = ventanaCargada();
            QElapsedTimer reloj;
            reloj.start();
            tecla(*nueva, true);
            return double(reloj.nsecsElapsed()) / 1e6;
        },
        3, true);
    auto w = ventanaCargada();
    const double teclaMs = mediana([&](int i) { tecla(*w, i % 2 == 0); });
    ConsultaIndexada consulta;
    const double indiceMs = mediana([&](int) { benchmark::DoNotOptimize(consulta.correr()); });
    std::printf("load of %d articles into the window: %.1f ms\n", kFilas, carga);
    std::printf("  of which reading the statement's rows from the database: %.1f ms\n", lectura);
    std::printf("the first keystroke after the load, which indexes the column: %.3f ms\n",
                primeraMs);
    std::printf("one keystroke's search over them: %.3f ms\n", teclaMs);
    std::printf("indexed look-up of the same text on plain SQLite: %.3f ms\n", indiceMs);
    std::printf("keystroke search / indexed look-up: %.2f\n", teclaMs / indiceMs);
    lookup::setFuenteDatos(nullptr);
    return 0;
}
