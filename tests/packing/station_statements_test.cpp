// The statements one "Confirma Pesada" sends, counted: on the embedded engine as SQLite runs
// them (its trace of every statement begun, a trigger's own statements left out), and on the SQL
// Server path as the TDS stand-in receives them. A box is one transaction: its checks' reads,
// the number under the lock with the time, the session context, the row with its identity read
// back for the grid, the commit. The counts are held at the fewest reached, so that a statement
// added to the box's write shows here.
#include "packing/station/box_grid_columns.h"
#include "platform/grid/flex_grid.h"
#include "platform/grid/ole_color.h"
#include "platform/sqlite/tsql_functions.h"
#include "station_grid_fixture.h"
#include "support/enlace_perdido.h"
#include "support/servidor_sql.h"
#include "support/tds_standin.h"

#include <QPushButton>
#include <QRegularExpression>
#include <cstdio>
#include <sqlite3.h>

namespace
{

// Every statement SQLite begins on a handle while it lives.
class Traza
{
  public:
    explicit Traza(sqlite3* db) : db_(db)
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &Traza::anotar, this);
    }
    ~Traza() { detener(); }
    Traza(const Traza&) = delete;
    Traza& operator=(const Traza&) = delete;

    const QStringList& sentencias() const { return sentencias_; }
    void clear() { sentencias_.clear(); }
    // Stops noting, before the handle is closed (a lost link's reconnection closes it).
    void detener()
    {
        if (db_)
            sqlite3_trace_v2(db_, 0, nullptr, nullptr);
        db_ = nullptr;
    }

  private:
    static int anotar(unsigned, void* contexto, void* sentencia, void* texto)
    {
        const char* sql = static_cast<const char*>(texto);
        // A trigger's statements come as comments "-- TRIGGER name": part of the row's write.
        if (qstrncmp(sql, "--", 2) != 0)
            static_cast<Traza*>(contexto)->sentencias_
                << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(sentencia)));
        return 0;
    }

    sqlite3* db_;
    QStringList sentencias_;
};

class SentenciasDeCaja : public estaciontest::Empaque
{
  protected:
    // The piece accepted, product and pieces given, and one box confirmed first: the station's
    // statements prepared and its settings read, as at every box after the first.
    void listos()
    {
        identificar(QStringLiteral("D1"));
        ASSERT_TRUE(w->modelo().pieza().has_value());
        campo(frmEmpaque2024::kCategoria)->setText(QStringLiteral("1001"));
        campo(frmEmpaque2024::kPiezas)->setText(QStringLiteral("2"));
        confirmar();
    }
    void confirmar()
    {
        campo(frmEmpaque2024::kKilos)->setText(QStringLiteral("25,4"));
        w->CmdAgregar->click();
    }
    // A write by another connection to the station's database, as another station's.
    static void escribirDesdeOtra(const QByteArray& sentencia)
    {
        sqlite3* otra = nullptr;
        ASSERT_EQ(sqlite3_open(core::gDB().gCnn.databaseFile().toUtf8().constData(), &otra),
                  SQLITE_OK);
        ASSERT_EQ(tsql::registerFunctions(otra), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(otra, sentencia.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(otra);
    }
    static void imprimir(const char* donde, const QStringList& sentencias)
    {
        std::printf("%s: %d statements a box\n  %s\n", donde, int(sentencias.size()),
                    qPrintable(sentencias.join(QStringLiteral("\n  "))));
    }

    // The station again on its database through the TDS stand-in, listos() done; nothing
    // when the stand-in cannot listen.
    std::unique_ptr<testsupport::TdsStandIn> enStandIn()
    {
        auto standin = ventanaEnStandIn();
        if (standin)
            listos();
        return standin;
    }
    // The window and the connection go before the stand-in.
    void dejarStandIn()
    {
        w.reset();
        core::reiniciarInstanciasDB();
    }

    // What a box sends as the engine receives it: noted from `empezar`, up to `cortar` when
    // that is called (as the link is lost, before the connection lets go of anything); `total`
    // of them with no fault set.
    struct Registro {
        std::function<void()> empezar;
        std::function<void()> cortar;
        std::function<QStringList()> enviadas;
        qsizetype total = 0;
        // The boxes the database holds, read apart from the station's connection.
        std::function<int()> enLaBase;
        int posiciones = 4; // the fewest operations the write is swept over
    };
    // The boxes of the station's database file, on a handle of the test's own.
    static int cajasEnElArchivo(const QString& archivo)
    {
        sqlite3* otra = nullptr;
        int n = -1;
        if (sqlite3_open_v2(archivo.toUtf8().constData(), &otra, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(otra, "SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE", -1, &s,
                                   nullptr) == SQLITE_OK &&
                sqlite3_step(s) == SQLITE_ROW)
                n = sqlite3_column_int(s, 0);
            sqlite3_finalize(s);
        }
        sqlite3_close(otra);
        return n;
    }
    // The box written with the link lost before each of its operations in turn, each run
    // compared with the same box written just before it with no fault set.
    void barrerCaja(const Registro& registro)
    {
        QStringList sinFallas;
        bool perdido = false;
        QList<qsizetype> cortes; // the statements sent before each run's lost link
        const int posiciones = testsupport::barrerEnlacePerdido(
            core::gDB().gCnn,
            {[&] {
                 // After a reconnection the station reads again what it keeps: one box first.
                 confirmar();
                 registro.empezar();
                 confirmar();
                 registro.cortar();
                 sinFallas = registro.enviadas();
                 ASSERT_EQ(sinFallas.size(), registro.total);
                 perdido = false;
                 registro.empezar();
             },
             [&] { confirmar(); },
             [&](const testsupport::Corte&) {
                 const QStringList enviadas = registro.enviadas();
                 // Whole or nothing, and the station holds what the database holds: a box
                 // it reports written is there, one it reports not written is not.
                 EXPECT_EQ(registro.enLaBase(), int(w->modelo().cajas().size()));
                 if (!perdido) {
                     EXPECT_EQ(enviadas, sinFallas);
                     return;
                 }
                 ASSERT_LT(enviadas.size(), sinFallas.size());
                 EXPECT_EQ(enviadas, sinFallas.mid(0, enviadas.size()));
                 cortes.append(enviadas.size());
             },
             [&] {
                 perdido = true;
                 registro.cortar();
             }},
            {testsupport::Respuesta::Reintentar});
        EXPECT_GE(posiciones, registro.posiciones);
        // Each position cut the write later than the one before, from its first statement on.
        ASSERT_FALSE(cortes.isEmpty());
        EXPECT_EQ(cortes.first(), 0);
        for (qsizetype i = 1; i < cortes.size(); ++i)
            EXPECT_GT(cortes[i], cortes[i - 1]) << "position " << i;
    }
};

} // namespace

// On the embedded engine: one transaction, taken with the write lock at its BEGIN, holding the
// schema's version asked once, the checks' reads (the product, the order's header), the number
// with the time, the session context, the row, the row read back, and its COMMIT: 9. No read
// has a transaction of its own, nothing is read after the commit, and neither the boning type
// configured nor the order's boxes are read again while nothing else wrote to the database.
TEST_F(SentenciasDeCaja, ABoxSendsTheFewestStatementsOnTheEmbeddedEngine)
{
    listos();
    ASSERT_EQ(cajas(), 1);
    QStringList s;
    {
        Traza traza(core::gDB().gCnn.sqliteHandle());
        confirmar();
        s = traza.sentencias();
    }
    ASSERT_EQ(cajas(), 2);
    imprimir("embedded engine", s);
    EXPECT_EQ(s.size(), 9);
    EXPECT_EQ(s.value(0), QStringLiteral("BEGIN IMMEDIATE"));
    EXPECT_EQ(s.value(s.size() - 1), QStringLiteral("COMMIT"));
    EXPECT_EQ(s.filter(QStringLiteral("schema_version")).size(), 1);
    EXPECT_EQ(s.filter(QStringLiteral("BEGIN")).size(), 1);
    EXPECT_EQ(s.filter(QStringLiteral("V_MA_ARTICULOS")).size(), 1);
    EXPECT_EQ(s.filter(QStringLiteral("TA_CONFIGURACION")).size(), 0);
}

// A link lost at each step of a box's write: up to the failure the box sends the statements the
// same box sends with no fault set, in their order (a fault changes nothing of the road before
// it is met), on the embedded engine and through the stand-in (where the box is one batch and
// its commit); after each, the box is in the database whole or not at all, as the station says.
TEST_F(SentenciasDeCaja, ALinkLostAtEachStepSendsTheStatementsOfTheWriteWithoutFaults)
{
    listos();
    std::unique_ptr<Traza> traza;
    const QString archivo = core::gDB().gCnn.databaseFile();
    barrerCaja({[&] { traza = std::make_unique<Traza>(core::gDB().gCnn.sqliteHandle()); },
                [&] { traza->detener(); }, [&] { return traza->sentencias(); }, 9,
                [&] { return cajasEnElArchivo(archivo); }});
    traza.reset();
}

TEST_F(SentenciasDeCaja, ALinkLostAtEachStepSendsTheBatchesOfTheWriteWithoutFaults)
{
    const auto standin = enStandIn();
    ASSERT_TRUE(standin);
    qsizetype hasta = -1;
    barrerCaja({[&] {
                    standin->clear();
                    hasta = -1;
                },
                [&] { hasta = standin->batches().size(); },
                [&] {
                    // The change number a box's batch reads from moves on with every box.
                    static const QRegularExpression cambio(QStringLiteral("CAMBIO > \\d+"));
                    QStringList lotes = standin->batches().mid(0, hasta);
                    for (QString& lote : lotes)
                        lote.replace(cambio, QStringLiteral("CAMBIO > n"));
                    return lotes;
                },
                2,
                [&] {
                    return standin
                        ->rows(QStringLiteral("SELECT COUNT(*) FROM "
                                              "V_MV_TROPA_EMPAQUE"))
                        .toInt();
                },
                2});
    dejarStandIn();
}

// Another connection's write since the order's boxes were read: the next box reads only the
// boxes changed since (one indexed read, under its lock, where the species check needs them)
// with the boning type in the same statement, one statement more than a box with nothing
// written since; never the order whole. The grid shows the box that connection rewrote as it
// is now. The box after it reads nothing more.
TEST_F(SentenciasDeCaja, AfterAnotherConnectionWroteABoxReadsOnlyTheChangedBoxes)
{
    listos();
    confirmar();
    ASSERT_EQ(cajas(), 2);
    const platform::FlexGrid& g = *w->MSFlexGrid5;
    const qint32 primera = g.RowData(grilla_cajas::kPrimeraFila);
    ASSERT_NE(primera, 0);
    escribirDesdeOtra(
        QByteArrayLiteral("UPDATE V_MV_TROPA_EMPAQUE SET KG = 33, Bultos = 3 WHERE ID = ") +
        QByteArray::number(primera));
    Traza traza(core::gDB().gCnn.sqliteHandle());
    confirmar();
    const QStringList trasOtra = traza.sentencias();
    traza.clear();
    confirmar();
    const QStringList sinLeer = traza.sentencias();
    ASSERT_EQ(cajas(), 4);
    imprimir("after another connection's write", trasOtra);
    EXPECT_EQ(trasOtra.size(), 10);
    EXPECT_EQ(trasOtra.value(0), QStringLiteral("BEGIN IMMEDIATE"));
    EXPECT_EQ(trasOtra.filter(QStringLiteral("V_MV_TROPA_EMPAQUE_CAMBIOS")).size(), 1);
    EXPECT_EQ(trasOtra.filter(QStringLiteral("TA_CONFIGURACION")).size(), 1);
    EXPECT_EQ(trasOtra.filter(QStringLiteral("TA_CONFIGURACION"))
                  .filter(QStringLiteral("V_MV_TROPA_EMPAQUE_CAMBIOS"))
                  .size(),
              1);
    EXPECT_EQ(trasOtra.filter(QStringLiteral("ORDER BY SECUENCIA")).size(), 0);
    EXPECT_EQ(g.RowData(grilla_cajas::kPrimeraFila), primera);
    EXPECT_EQ(g.TextMatrix(grilla_cajas::kPrimeraFila, grilla_cajas::kKg), "33");
    EXPECT_EQ(g.TextMatrix(grilla_cajas::kPrimeraFila, grilla_cajas::kBultos), "3");
    EXPECT_EQ(sinLeer.size(), 9);
}

// The first box after the order is opened ("Cargar") costs what any box costs: the order's
// boxes were read once, at the opening, outside any write transaction, and are not read again.
// A box that follows a piece's scan (whose mark is a write) sends the same statements whether
// the order was just opened or not.
TEST_F(SentenciasDeCaja, TheFirstBoxAfterTheOrderIsOpenedCostsWhatAnyBoxCosts)
{
    listos();
    confirmar();
    ASSERT_EQ(cajas(), 2);
    // The piece scanned, its product typed with Enter (which checks it) and its pieces given.
    const auto trasEscanear = [&] {
        identificar(QStringLiteral("D1"));
        QLineEdit* producto = campo(frmEmpaque2024::kCategoria);
        producto->setFocus();
        producto->setText(QStringLiteral("1001"));
        QTest::keyClick(producto, Qt::Key_Return);
        campo(frmEmpaque2024::kPiezas)->setText(QStringLiteral("2"));
        Traza traza(core::gDB().gCnn.sqliteHandle());
        confirmar();
        return traza.sentencias();
    };
    const QStringList cualquiera = trasEscanear();
    ASSERT_EQ(cajas(), 3);

    Traza traza(core::gDB().gCnn.sqliteHandle());
    w->CmdIniciar->click();
    const QStringList alAbrir = traza.sentencias();
    traza.detener();
    ASSERT_TRUE(w->modelo().pedido().has_value());
    EXPECT_EQ(w->modelo().cajas().size(), 3);
    EXPECT_EQ(alAbrir.filter(QStringLiteral("ORDER BY SECUENCIA")).size(), 1);
    EXPECT_EQ(alAbrir.filter(QStringLiteral("BEGIN IMMEDIATE")).size(), 0);
    const QStringList primera = trasEscanear();
    ASSERT_EQ(cajas(), 4);
    imprimir("first box after the order is opened", primera);
    EXPECT_EQ(primera.join(u'\n').toStdString(), cualquiera.join(u'\n').toStdString());
    // The box's nine, and the changes since the piece's mark moved the data version (none).
    EXPECT_EQ(primera.size(), 10);
    EXPECT_EQ(primera.filter(QStringLiteral("V_MV_TROPA_EMPAQUE_CAMBIOS")).size(), 1);
    EXPECT_EQ(primera.value(0), QStringLiteral("BEGIN IMMEDIATE"));
    EXPECT_EQ(primera.filter(QStringLiteral("ORDER BY SECUENCIA")).size(), 0);
    EXPECT_EQ(w->MSFlexGrid5->Rows(), grilla_cajas::kPrimeraFila + 4 + 1);
}

// Another connection appends a box, rewrites one and deletes one while the station holds the
// order: at its next box the model and the grid show each box as the database holds it, read
// from the changes alone (the order is never read whole); the deleted box leaves the grid.
TEST_F(SentenciasDeCaja, BoxesAnotherConnectionAppendsRewritesAndDeletesShowAsTheDatabaseHoldsThem)
{
    listos();
    confirmar();
    confirmar();
    ASSERT_EQ(cajas(), 3);
    const platform::FlexGrid& g = *w->MSFlexGrid5;
    const qint32 borrada = g.RowData(grilla_cajas::kPrimeraFila);
    const qint32 reescrita = g.RowData(grilla_cajas::kPrimeraFila + 1);
    const qint32 intacta = g.RowData(grilla_cajas::kPrimeraFila + 2);
    escribirDesdeOtra(QByteArrayLiteral(
        "INSERT INTO V_MV_TROPA_EMPAQUE (IDPREPARACION, SECUENCIA, KG, Bultos, IDARTICULO, "
        "IDTROPA, IDPLANILLA) VALUES (15, 4, 41.5, 4, '                     1001', 321, 7)"));
    escribirDesdeOtra(
        QByteArrayLiteral("UPDATE V_MV_TROPA_EMPAQUE SET KG = 33, OBSERVACIONES = 'otra' "
                          "WHERE ID = ") +
        QByteArray::number(reescrita));
    escribirDesdeOtra(QByteArrayLiteral("DELETE FROM V_MV_TROPA_EMPAQUE WHERE ID = ") +
                      QByteArray::number(borrada));
    // A box of another order changes nothing here.
    escribirDesdeOtra(QByteArrayLiteral("INSERT INTO V_MV_TROPA_EMPAQUE (IDPREPARACION, "
                                        "SECUENCIA, KG, IDARTICULO) VALUES (16, 1, 5, 'NOV')"));
    Traza traza(core::gDB().gCnn.sqliteHandle());
    confirmar();
    const QStringList s = traza.sentencias();
    traza.detener();
    EXPECT_EQ(s.filter(QStringLiteral("ORDER BY SECUENCIA")).size(), 0);
    EXPECT_EQ(s.filter(QStringLiteral("V_MV_TROPA_EMPAQUE_CAMBIOS")).size(), 1);

    // The model's boxes are the database's, in their order, with their values.
    QStringList enBase;
    for (const auto& fila : core::gDB()
                                .gCnn
                                .Execute(QStringLiteral("SELECT ID, KG, OBSERVACIONES FROM "
                                                        "V_MV_TROPA_EMPAQUE WHERE IDPREPARACION "
                                                        "= 15 ORDER BY SECUENCIA"))
                                .rows)
        enBase << lang::textOf(fila.value(0)) + u'|' + lang::textOf(fila.value(1)) + u'|' +
                      estacion::textoEnGrilla(fila.value(2));
    QStringList enModelo;
    for (const estacion::Caja& c : w->modelo().cajas())
        enModelo << QString::number(c.id) + u'|' + lang::textOf(c.kg) + u'|' +
                        estacion::textoEnGrilla(c.observaciones);
    EXPECT_EQ(enModelo, enBase);

    // The grid: the deleted box gone, the rewritten one as it is now, the untouched one as it
    // was, then the other connection's box and this station's new one.
    ASSERT_EQ(g.Rows(), grilla_cajas::kPrimeraFila + 4 + 1);
    for (int r = grilla_cajas::kPrimeraFila; r < g.Rows(); ++r)
        EXPECT_NE(g.RowData(r), borrada) << r;
    EXPECT_EQ(g.RowData(grilla_cajas::kPrimeraFila), reescrita);
    EXPECT_EQ(g.TextMatrix(grilla_cajas::kPrimeraFila, grilla_cajas::kKg), "33");
    EXPECT_EQ(g.TextMatrix(grilla_cajas::kPrimeraFila, grilla_cajas::kObservaciones), "otra");
    EXPECT_EQ(g.RowData(grilla_cajas::kPrimeraFila + 1), intacta);
    EXPECT_EQ(g.TextMatrix(grilla_cajas::kPrimeraFila + 1, grilla_cajas::kKg), "25,4");
    EXPECT_EQ(g.TextMatrix(grilla_cajas::kPrimeraFila + 2, grilla_cajas::kSec), "4");
    EXPECT_EQ(g.TextMatrix(grilla_cajas::kPrimeraFila + 2, grilla_cajas::kKg), "41,5");
    EXPECT_EQ(g.TextMatrix(grilla_cajas::kPrimeraFila + 2, grilla_cajas::kArticulo),
              "1001 - Bife angosto sin hueso");
    EXPECT_EQ(g.TextMatrix(grilla_cajas::kPrimeraFila + 3, grilla_cajas::kSec), "5");
    EXPECT_EQ(g.RowData(grilla_cajas::kPrimeraFila + 3), w->modelo().cajas().constLast().id);
}

// The box confirmed just after another connection's box is highlighted in its row like any other
// box, and the row highlighted before goes back to white; the other connection's row is never
// highlighted.
TEST_F(SentenciasDeCaja, ABoxAfterAnotherConnectionsBoxIsHighlightedInItsRow)
{
    listos();
    ASSERT_EQ(cajas(), 1);
    platform::FlexGrid& g = *w->MSFlexGrid5;
    const auto fondo = [&](int fila) {
        QList<quint32> colores;
        for (int c = 0; c < g.Cols(); ++c) {
            g.setRow(fila);
            g.setCol(c);
            colores << g.CellBackColor();
        }
        // One colour for the whole row, or 1 when its cells disagree.
        return colores.count(colores.first()) == colores.size() ? colores.first() : 1u;
    };
    constexpr quint32 kAmarillo = platform::RGB(255, 255, 0);
    constexpr quint32 kBlanco = platform::RGB(255, 255, 255);
    const int primera = grilla_cajas::kPrimeraFila;
    ASSERT_EQ(fondo(primera), kAmarillo);
    escribirDesdeOtra(QByteArrayLiteral(
        "INSERT INTO V_MV_TROPA_EMPAQUE (IDPREPARACION, SECUENCIA, KG, Bultos, IDARTICULO, "
        "IDTROPA, IDPLANILLA) VALUES (15, 2, 41.5, 4, '                     1001', 321, 7)"));
    confirmar();
    ASSERT_EQ(cajas(), 3);
    ASSERT_EQ(g.Rows(), primera + 3 + 1);
    EXPECT_EQ(g.RowData(primera + 2), w->modelo().cajas().constLast().id);
    EXPECT_EQ(fondo(primera), kBlanco);
    EXPECT_NE(fondo(primera + 1), kAmarillo);
    EXPECT_EQ(fondo(primera + 2), kAmarillo);
    // The next box, with nothing written by others, moves the highlight on.
    confirmar();
    EXPECT_EQ(fondo(primera + 2), kBlanco);
    EXPECT_EQ(fondo(primera + 3), kAmarillo);
}

// The boning type is not read at every box, yet a change another station made to it is seen at
// the next box, read as the configuration is: the product no longer of the type is refused
// (a Null value is "", a missing row one blank), and of it again is accepted.
TEST_F(SentenciasDeCaja, ABoxSeesTheBoningTypeAnotherStationChanged)
{
    listos();
    confirmar();
    ASSERT_EQ(cajas(), 2);
    const struct {
        const char* cambio;
        const char* tipo; // as the refusal names it
    } casos[] = {
        {"UPDATE TA_CONFIGURACION SET VALOR = '2' WHERE CLAVE = 'TipoDesposte'", "2"},
        {"UPDATE TA_CONFIGURACION SET VALOR = NULL WHERE CLAVE = 'TipoDesposte'", ""},
        {"DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TipoDesposte'", " "},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.cambio);
        escribirDesdeOtra(caso.cambio);
        testsupport::dialogs().answer(
            ui::vbOK, QStringLiteral("VALORES NO PERMITIDOS (VERIFIQUE LA CATEGORIA SEA ") +
                          QString::fromLatin1(caso.tipo) + QStringLiteral(" Y RUBRO B"));
        confirmar();
        EXPECT_EQ(cajas(), 2);
    }
    escribirDesdeOtra("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                      "'TipoDesposte', '1')");
    confirmar();
    EXPECT_EQ(cajas(), 3);
}

// Through the stand-in: the whole transaction in one batch (the number under its lock, the
// session context, the row and, read back beside it, what the checks read: the product, the
// order's header, the boning type and, as a server tells no data version, the boxes changed
// since), and its commit: 2 requests, no schema version asked.
TEST_F(SentenciasDeCaja, ABoxSendsTheFewestBatchesThroughTheStandIn)
{
    const auto standin = enStandIn();
    ASSERT_TRUE(standin);
    standin->clear();
    confirmar();
    const QStringList lotes = standin->batches();
    imprimir("stand-in", lotes);
    EXPECT_EQ(standin->requests().size(), lotes.size());
    EXPECT_EQ(lotes.size(), 2);
    EXPECT_TRUE(lotes.value(0).startsWith(QStringLiteral("BEGIN TRANSACTION\r\n")));
    EXPECT_EQ(lotes.value(1), QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(lotes.filter(QStringLiteral("TA_CONFIGURACION")).size(), 1);
    EXPECT_EQ(lotes.filter(QStringLiteral("V_MV_TROPA_EMPAQUE_CAMBIOS")).size(), 1);
    EXPECT_EQ(lotes.filter(QStringLiteral("V_MA_ARTICULOS")).size(), 1);
    EXPECT_EQ(standin->rows(QStringLiteral("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE")), "2");
    dejarStandIn();
}
