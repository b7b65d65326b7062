// Speed of the look-up list window over 100,000 articles: the load of the statement into the
// window, the first keystroke (which indexes the column's loaded values) and one keystroke's
// search among the loaded rows, each typed as the operator types it (the key pressed and released
// on the search box's editor, then what it left to paint painted, as the event loop does),
// compared with the floor: the same prefix
// looked up through an index on plain SQLite, the statement prepared once. The keystrokes and the
// floor alternate sample by sample; prints medians and ranges in wall and processor time, the
// ratios to the indexed look-up, and the machine's load.
#include "bench_planta.h"
#include "lookup/fuente_datos.h"
#include "lookup/lib_frm_cons3.h"
#include "lookup/lista_consulta.h"
#include "platform/ado/connection.h"
#include "platform/folders.h"
#include "platform/sqlite/sqlite_api.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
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
    w->show();
    QApplication::processEvents();
    return w;
}

// One key pressed and released on the description's search box's editor, then what the
// keystroke left to paint painted, as the event loop paints it after a key: the list has jumped
// to the first matching row and shows it (only the parts of the window the key changed).
void pulsar(lookup::Lib_FrmCons3& w, int key, const QString& texto)
{
    QWidget* editor = w.CmbSearch.at(1)->lineEdit();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, texto);
    QApplication::sendEvent(editor, &release);
    QApplication::processEvents();
}

// A keystroke after the first: the text's last character typed, or taken back with Backspace.
void tecla(lookup::Lib_FrmCons3& w, bool conUltima)
{
    if (conUltima)
        pulsar(w, Qt::Key_9, QStringLiteral("9")); // kTexto ends with it
    else
        pulsar(w, Qt::Key_Backspace, QString());
}

// The window with the text but its last character typed, key by key.
std::unique_ptr<lookup::Lib_FrmCons3> ventanaEscrita()
{
    auto w = ventanaCargada();
    const QString texto = QString::fromLatin1(kTexto).chopped(1);
    for (const QChar c : texto)
        pulsar(*w,
               c == u' '     ? Qt::Key_Space
               : c.isDigit() ? Qt::Key_0 + c.digitValue()
                             : Qt::Key_A + (c.toLower().unicode() - 'a'),
               QString(c));
    return w;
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
    auto w = ventanaEscrita();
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

// Median of a few timed runs, in milliseconds.
template <typename F> double mediana(F&& f, int veces)
{
    std::vector<double> tiempos;
    for (int i = 0; i < veces; ++i)
        tiempos.push_back(banco::msOf([&] { f(i); }));
    return banco::median(tiempos);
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

    const QString cargaAntes = banco::machineLoad();
    const double carga = mediana([](int) { benchmark::DoNotOptimize(ventanaCargada()); }, 3);
    const double lectura =
        mediana([](int) { benchmark::DoNotOptimize(lookup::fuenteDatos().abrir(kSql)); }, 3);
    ConsultaIndexada consulta;
    // The first keystroke after a load indexes the column (its letter "a", the text's first),
    // each on a window of its own; the next ones use the index. Each sample beside one indexed
    // look-up.
    constexpr int kPrimeras = 5, kTeclas = 31;
    std::vector<banco::Tiempo> primeras, pisoPrimeras, teclas, pisoTeclas;
    for (int i = 0; i < kPrimeras; ++i) {
        auto nueva = ventanaCargada();
        primeras.push_back(banco::medir([&] { pulsar(*nueva, Qt::Key_A, QStringLiteral("a")); }));
        pisoPrimeras.push_back(banco::medir([&] { benchmark::DoNotOptimize(consulta.correr()); }));
    }
    auto w = ventanaEscrita();
    for (int i = 0; i < kTeclas; ++i) {
        teclas.push_back(banco::medir([&] { tecla(*w, i % 2 == 0); }));
        QApplication::processEvents(); // what the keystroke left, not in the next sample
        pisoTeclas.push_back(banco::medir([&] { benchmark::DoNotOptimize(consulta.correr()); }));
    }
    const auto imprimir = [](const char* que, const std::vector<banco::Tiempo>& propio,
                             const std::vector<banco::Tiempo>& piso) {
        const auto pared = banco::ratioRange(propio, piso, false);
        const auto cpu = banco::ratioRange(propio, piso, true);
        std::printf("%s: %.3f ms (processor %.3f); indexed look-up of the same text on plain "
                    "SQLite %.3f ms (processor %.3f): ratio %.2f (%.2f-%.2f), processor %.2f "
                    "(%.2f-%.2f)\n",
                    que, banco::medianOf(propio, false), banco::medianOf(propio, true),
                    banco::medianOf(piso, false), banco::medianOf(piso, true),
                    banco::medianRatio(propio, piso, false), pared.first, pared.second,
                    banco::medianRatio(propio, piso, true), cpu.first, cpu.second);
    };
    std::printf("machine load (1, 5, 15 min) %s before, %s after\n", qPrintable(cargaAntes),
                qPrintable(banco::machineLoad()));
    std::printf("load of %d articles into the window: %.1f ms\n", kFilas, carga);
    std::printf("  of which reading the statement's rows from the database: %.1f ms\n", lectura);
    imprimir("the first keystroke after the load, which indexes the column, with the repaint "
             "(5 windows)",
             primeras, pisoPrimeras);
    imprimir("a keystroke after it, typed and taken back, with the repaint (31 samples)", teclas,
             pisoTeclas);
    lookup::setFuenteDatos(nullptr);
    return 0;
}
