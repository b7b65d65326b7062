// The station model's writes meeting the database's failures, without a window and without any
// dialog service: a new box, the rewrite of a box, its deletion and the label run, each with the
// link lost for good, the database held by another station and a damaged table, come back with
// that failure as their outcome, nothing of them written; a box with the link lost at each step
// of its write is written whole or not at all, as it says; and a box whose row is not written as
// it was confirmed is refused.
#include "planta_modelo.h"

#include <QFile>
#include <QRegularExpression>
#include <sqlite3.h>
#include <tuple>

namespace
{

using core::Desenlace;
using estacion::Resultado;
using estaciontest::conexion;

enum class Escritura { Alta, Reescritura, Borrado, Corrida };
enum class Averia { EnlacePerdido, Ocupada, TablaDanada };

QString nombre(Escritura e)
{
    static const char* const kNombres[] = {"a new box", "the rewrite of a box",
                                           "the deletion of a box", "the label run"};
    return QString::fromLatin1(kNombres[int(e)]);
}

QString nombre(Averia a)
{
    static const char* const kNombres[] = {"the link lost for good", "the database busy",
                                           "a damaged table"};
    return QString::fromLatin1(kNombres[int(a)]);
}

class FallasDeLaBase : public estaciontest::PlantaModelo
{
  protected:
    void SetUp() override
    {
        PlantaModelo::SetUp();
        if (HasFatalFailure())
            return;
        abrir(5);
        ASSERT_TRUE(m.identificarPieza(estacion::leerCodigoPieza(QStringLiteral("D1"))).acepto());
    }

    // What a write may change, read by a connection of the test's own: the boxes (each with its
    // weight), order 5's header, the pieces' label list.
    static QString foto()
    {
        QStringList partes;
        for (const char* consulta :
             {"SELECT ID, KG, Bultos FROM V_MV_TROPA_EMPAQUE ORDER BY ID",
              "SELECT FECHA_FINALIZACION, CONTROLADOPOR FROM V_MV_TROPA_EMPAQUE_CAB WHERE "
              "IDPREPARACION = 5",
              "SELECT ID, Etiquetas FROM V_MV_TROPA_CUARTEODESP ORDER BY ID"})
            for (const QList<QVariant>& fila :
                 conexion().Execute(QString::fromLatin1(consulta)).rows)
                for (const QVariant& v : fila)
                    partes << lang::textOf(v);
        return partes.join(u'|');
    }

    // A box of the accepted piece written and chosen for the writes on a chosen box.
    void prepararEscritura(Escritura e)
    {
        if (e != Escritura::Reescritura && e != Escritura::Borrado)
            return;
        const Resultado r = caja(QStringLiteral("LOMO"), QStringLiteral("20"));
        ASSERT_TRUE(r.acepto()) << r.mensaje.toStdString();
        ASSERT_TRUE(m.elegirCaja(r.idCaja).acepto());
    }

    Resultado escribir(Escritura e)
    {
        switch (e) {
        case Escritura::Alta:
        case Escritura::Reescritura:
            return caja(QStringLiteral("LOMO"), QStringLiteral("25"));
        case Escritura::Borrado:
            return m.borrarCaja();
        case Escritura::Corrida:
            return m.corridaEtiquetas({5, QStringLiteral("1001"), QStringLiteral("1001")});
        }
        return {};
    }

    void romper(Averia a, Escritura e)
    {
        switch (a) {
        case Averia::EnlacePerdido:
            // Every operation meets it, and the connection cannot be opened again meanwhile.
            ado::faults::injectLostLink(conexion(), 100000);
            ado::faults::injectFailedReopens(conexion(), 100000);
            return;
        case Averia::Ocupada:
            otraEstacionTomaLaBase();
            return;
        case Averia::TablaDanada:
            danar(e == Escritura::Corrida ? "V_MV_TROPA_EMPAQUE_CAB" : "V_MV_TROPA_EMPAQUE");
            return;
        }
    }
    static void reparar()
    {
        ado::faults::injectLostLink(conexion(), 0);
        ado::faults::injectFailedReopens(conexion(), 0);
        otraEstacionSueltaLaBase();
    }

    // The table's first page overwritten in the database's file, and another connection writing,
    // so that this one reads the table's pages from the file again.
    static void danar(const char* tabla)
    {
        sqlite::Step volcar;
        volcar.sql = QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)");
        conexion().executeSteps({volcar});
        const int raiz =
            conexion()
                .Execute(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'")
                             .arg(QString::fromLatin1(tabla)))
                .rows.value(0)
                .value(0)
                .toInt();
        ASSERT_GT(raiz, 1);
        sqlite::Step tamano;
        tamano.sql = QStringLiteral("PRAGMA page_size");
        const int pagina = conexion().executeSteps({tamano}).rows.value(0).value(0).toInt();
        ASSERT_GT(pagina, 0);
        QFile archivo(conexion().databaseFile());
        ASSERT_TRUE(archivo.open(QIODevice::ReadWrite));
        ASSERT_TRUE(archivo.seek(qint64(raiz - 1) * pagina));
        ASSERT_EQ(archivo.write(QByteArray(pagina, '\xa5')), pagina);
        archivo.close();
        ado::Connection otra;
        otra.Open(conexion().ConnectionString());
        otra.Execute(QStringLiteral("INSERT INTO MV_TransmisionesCodigos (Codigo, zona, "
                                    "procesado) VALUES ('X', 'Z', 1)"));
    }
};

class CadaFalla : public FallasDeLaBase,
                  public testing::WithParamInterface<std::tuple<Escritura, Averia>>
{
};

// The write comes back with its failure: a lost link and a busy database as the questions the
// window asks, a damaged table as its cause naming the database's file. Nothing of it is written
// and no transaction stays open. Once the link is opened again, or the other station lets go, the
// same step taken again goes through.
TEST_P(CadaFalla, TheWriteComesBackWithItsFailureAndNothingOfItWritten)
{
    const auto [escritura, averia] = GetParam();
    prepararEscritura(escritura);
    if (HasFatalFailure())
        return;
    m.teclearKilos(estacion::leerKilos(QStringLiteral("25")));
    const QString antes = foto();
    romper(averia, escritura);
    if (HasFatalFailure())
        return;
    const Resultado r = escribir(escritura);
    reparar();

    EXPECT_FALSE(r.acepto());
    ASSERT_TRUE(r.falla) << r.mensaje.toStdString();
    EXPECT_TRUE(r.mensaje.isEmpty()) << r.mensaje.toStdString();
    EXPECT_FALSE(core::puertoDatos().enTransaccion());
    const Desenlace esperado = averia == Averia::EnlacePerdido ? Desenlace::EnlacePerdido
                               : averia == Averia::Ocupada     ? Desenlace::Ocupada
                                                               : Desenlace::Danada;
    EXPECT_EQ(r.falla->desenlace, esperado);
    EXPECT_EQ(r.preguntaPorLaBase(), averia != Averia::TablaDanada);
    EXPECT_FALSE(r.falla->rutina.isEmpty());
    if (averia == Averia::TablaDanada) {
        // The damaged file is not read again in this process: its cause is all there is to see.
        EXPECT_EQ(r.falla->archivo, conexion().databaseFile());
        EXPECT_TRUE(core::textoDe(*r.falla).contains(QStringLiteral("está dañada")))
            << core::textoDe(*r.falla).toStdString();
        return;
    }
    if (averia == Averia::EnlacePerdido) {
        ASSERT_TRUE(m.reconectar().acepto());
    }
    EXPECT_EQ(foto(), antes);
    const Resultado otraVez = escribir(escritura);
    EXPECT_TRUE(otraVez.acepto()) << otraVez.mensaje.toStdString();
    EXPECT_NE(foto(), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Escrituras, CadaFalla,
    testing::Combine(testing::Values(Escritura::Alta, Escritura::Reescritura, Escritura::Borrado,
                                     Escritura::Corrida),
                     testing::Values(Averia::EnlacePerdido, Averia::Ocupada, Averia::TablaDanada)),
    [](const testing::TestParamInfo<std::tuple<Escritura, Averia>>& caso) {
        QString n = nombre(std::get<0>(caso.param)) + u' ' + nombre(std::get<1>(caso.param));
        n.replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("_"));
        return n.toStdString();
    });

// The link lost at each step of a new box's write: the box is in the table exactly when the write
// says it was written (with its weight, listed by the model), and a write that says it was not
// written comes back with the lost link; no two boxes share a number.
TEST_F(FallasDeLaBase, ALinkLostAtEachStepOfABoxsWriteWritesItWholeOrNotAtAll)
{
    int antes = 0;
    Resultado r;
    const int posiciones = ado::faults::sweepLostLink(
        conexion(),
        [&] {
            antes = cajas();
            m.teclearKilos(estacion::leerKilos(QStringLiteral("25")));
        },
        [&] {
            r = m.confirmar({QStringLiteral("LOMO"), estacion::leerPiezas(QStringLiteral("1")),
                             false, false, estacion::leerPedido(QStringLiteral("5"))});
        },
        [&](int) {
            if (r.acepto()) {
                EXPECT_EQ(cajas(), antes + 1);
                EXPECT_DOUBLE_EQ(filaCaja(r.idCaja)["KG"].toDouble(), 25);
                EXPECT_NE(m.caja(r.idCaja), nullptr);
            } else {
                EXPECT_EQ(cajas(), antes);
                ASSERT_TRUE(r.falla) << r.mensaje.toStdString();
                EXPECT_EQ(r.falla->desenlace, Desenlace::EnlacePerdido);
                EXPECT_EQ(r.falla->rutina, QStringLiteral("CmdAgregar_Click"));
            }
            EXPECT_EQ(valor("SELECT COUNT(*) - COUNT(DISTINCT SECUENCIA) FROM V_MV_TROPA_EMPAQUE "
                            "WHERE IDPREPARACION = 5")
                          .toInt(),
                      0);
        });
    EXPECT_GE(posiciones, 6);
}

// A box whose row, as read back in its own write, is not the box the operator confirmed (a
// trigger changes its weight as it is written) is refused and nothing of it is kept; the broken
// rule is written to DMERR.LOG with where it stands. A debug or sanitized build stops there.
TEST_F(FallasDeLaBase, ABoxNotWrittenAsConfirmedIsRefusedAndNothingOfItKept)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(conexion().databaseFile().toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER otro_peso AFTER INSERT ON V_MV_TROPA_EMPAQUE BEGIN "
                           "UPDATE V_MV_TROPA_EMPAQUE SET KG = KG + 1 WHERE ID = NEW.ID; END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
#ifdef NDEBUG
    const Resultado r = caja(QStringLiteral("LOMO"), QStringLiteral("25"));
    EXPECT_FALSE(r.acepto());
    EXPECT_TRUE(r.mensaje.contains(QStringLiteral("no concuerda"))) << r.mensaje.toStdString();
    EXPECT_EQ(cajas(), 0);
    EXPECT_TRUE(m.cajas().isEmpty());
    EXPECT_FALSE(enTransaccion());
    const QString log = QString::fromLatin1(
        testsupport::readBytes(testsupport::inProgramFolder(QStringLiteral("DMERR.LOG"))));
    EXPECT_TRUE(log.contains(QStringLiteral("No se cumple una condici")) &&
                log.contains(QStringLiteral("repositorio_cajas.cpp")))
        << log.toStdString();
#else
    EXPECT_DEATH(caja(QStringLiteral("LOMO"), QStringLiteral("25")), "Invariant broken");
#endif
}

} // namespace
