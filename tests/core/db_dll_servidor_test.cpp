// The data layer on the SQL Server path, through FreeTDS's driver to the tests' TDS stand-in:
// the station's box confirmation sent as the station sends it, one round trip per statement and
// its number read under a lock; a deadlock victim in the middle of the box's transaction, which
// is run again from its BEGIN or leaves nothing written; the statement lists run as one script;
// the main session's options seen by their effect.
#include "core/datos/db_dll.h"
#include "core/sentencias/guarda_transaccion.h"
#include "core/sentencias/lista_sentencias.h"
#include "core/sesion.h"
#include "support/servidor_sql.h"
#include "support/support.h"

#include <gtest/gtest.h>

using core::DB_Dll;
using core::gDB;

namespace
{

const QString kBegin = QStringLiteral("BEGIN TRANSACTION");
const QString kNumero =
    QStringLiteral("Select max(secuencia) as secuencia, getDate() as fecha from "
                   "V_MV_TROPA_EMPAQUE WITH (UPDLOCK, HOLDLOCK) where IDPREPARACION = 1 ");
const QString kContexto = QStringLiteral("EXEC sp_set_session_context 'usuario_logueado', 'ana'");
const QString kCommit = QStringLiteral("COMMIT TRANSACTION");

// The new box's row and its identity in one batch, as the station writes it.
QString alta(int secuencia)
{
    return QStringLiteral(" INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA,IDTROPA,ORDEN,KG,idArticulo,"
                          "SECUENCIA, FechaElaboracion, FechaAlta, ClaveRomaneo, idpreparacion, "
                          "Bultos, congelado, alvacio)  VALUES (7,321,0,25.4,'                     "
                          "1001',%1,'16/12/2026','16/12/2026 08:30:00',55,1,1,0,0) SELECT * FROM "
                          "V_MV_TROPA_EMPAQUE WHERE ID = SCOPE_IDENTITY()")
        .arg(secuencia);
}

// The box confirmation's transaction as the station runs it on gDB: each statement's outcome
// read before the next is sent, a rollback and nothing more on the first error. The new box's
// identity, or 0 when it was not written.
int confirmarCaja()
{
    DB_Dll& db = gDB();
    core::GuardaTransaccion transaccion(db);
    const auto fallo = [&] { return db.gCnn.Errors().Count() > 0; };
    db.EjecutaConsultaSQL(QString(kBegin));
    if (fallo())
        return 0;
    ado::Recordset maximo;
    db.EjecutaConsultaSQL(QString(kNumero), nullptr, &maximo);
    if (fallo())
        return 0;
    const int secuencia = maximo.EOF_() || maximo.Fields(0).Value().isNull()
                              ? 1
                              : maximo.Fields(0).Value().toInt() + 1;
    db.EjecutaConsultaSQL(QString(kContexto));
    if (fallo())
        return 0;
    ado::Recordset fila;
    db.EjecutaConsultaSQL(alta(secuencia), nullptr, &fila);
    if (fallo() || fila.EOF_()) {
        transaccion.deshacer();
        return 0;
    }
    const int id = fila.Fields(QStringLiteral("ID")).Value().toInt();
    transaccion.confirmar();
    return fallo() ? 0 : id;
}

class DatosServidor : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        core::reiniciarInstanciasDB();
        core::reiniciarSesion();
        planta = std::make_unique<testsupport::PlantaServidor>();
    }
    void TearDown() override
    {
        planta.reset();
        core::reiniciarSesion();
    }
    QStringList enviados() const { return planta->standin().batches(); }

    std::unique_ptr<testsupport::PlantaServidor> planta;
};

} // namespace

// Five statements, five round trips: the box number read under its lock in the transaction, the
// row and its identity in one batch; no statement asks the transaction count.
TEST_F(DatosServidor, ABoxConfirmationIsOneRoundTripPerStatement)
{
    EXPECT_GT(confirmarCaja(), 0);
    EXPECT_EQ(enviados(), QStringList({kBegin, kNumero, kContexto, alta(1), kCommit}));
    EXPECT_EQ(planta->standin().requests().size(), 5);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    const int segunda = confirmarCaja();
    EXPECT_GT(segunda, 0);
    EXPECT_EQ(planta->filas("SELECT SECUENCIA, KG, IDPREPARACION FROM V_MV_TROPA_EMPAQUE ORDER "
                            "BY SECUENCIA"),
              "1|25.4|1;2|25.4|1");
    EXPECT_EQ(
        planta->filas(
            QStringLiteral("SELECT SECUENCIA FROM V_MV_TROPA_EMPAQUE WHERE ID = %1").arg(segunda)),
        "2");
    EXPECT_EQ(planta->standin().requests().size(), 10);
}

// A deadlock victim when the box is written: the server rolled the transaction back. Run as one
// whole transaction, Reintentar runs it again from its BEGIN (the number read again), and one
// box is written; Cancelar leaves nothing written. Never is the failed statement sent again
// alone, outside its transaction.
TEST_F(DatosServidor, ADeadlockVictimRunsTheWholeTransactionAgainOrWritesNothing)
{
    planta->standin().failNextBatch(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE"));
    testsupport::dialogs().answer(ui::vbRetry, core::textoBaseOcupada());
    int id = 0;
    EXPECT_TRUE(core::EscribirEnTransaccion(gDB(), [&] { return (id = confirmarCaja()) > 0; }));
    EXPECT_EQ(enviados(), QStringList({kBegin, kNumero, kContexto, alta(1), kBegin, kNumero,
                                       kContexto, alta(1), kCommit}));
    EXPECT_EQ(planta->filas("SELECT ID, SECUENCIA FROM V_MV_TROPA_EMPAQUE"),
              QStringLiteral("%1|1").arg(id));

    planta->standin().clear();
    planta->standin().failNextBatch(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE"));
    testsupport::dialogs().answer(ui::vbCancel, core::textoBaseOcupada());
    EXPECT_FALSE(core::EscribirEnTransaccion(gDB(), [&] { return confirmarCaja() > 0; }));
    EXPECT_EQ(enviados(), QStringList({kBegin, kNumero, kContexto, alta(2)}));
    EXPECT_EQ(planta->filas("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE"), "1");
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);

    // A writer not run as a whole transaction reads the failure and writes nothing either.
    planta->standin().clear();
    planta->standin().failNextBatch(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE"));
    EXPECT_EQ(confirmarCaja(), 0);
    EXPECT_EQ(gDB().gCnn.Errors().Item(0).NativeError, ado::kDeadlockVictim);
    EXPECT_EQ(enviados(), QStringList({kBegin, kNumero, kContexto, alta(2)}));
    EXPECT_EQ(planta->filas("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE"), "1");
}

// A statement list is one script, its own transaction: a deadlock victim sends it again whole
// when the operator waits, and reports the failure, written nowhere, when he does not.
TEST_F(DatosServidor, AStatementListIsSentAgainWholeAfterADeadlock)
{
    const QStringList lista = {
        QStringLiteral("INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   8', 'OCHO')"),
        QStringLiteral("INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   9', 'NUEVE')")};
    bool error = false;
    qint32 nativo = -1;
    QString script, texto;
    planta->standin().failNextBatch(QStringLiteral("NUEVE"));
    testsupport::dialogs().answer(ui::vbRetry, core::textoBaseOcupada());
    core::GActualizarDatoScript(lista, error, nativo, false, false, script, texto, true);
    EXPECT_FALSE(error);
    EXPECT_EQ(nativo, 0);
    EXPECT_EQ(enviados(), QStringList({script, script, kCommit}));
    EXPECT_EQ(planta->filas("SELECT COUNT(*) FROM V_TA_Cajas WHERE IDCAJAS IN ('   8', '   9')"),
              "2");

    planta->ejecutar("DELETE FROM V_TA_Cajas");
    planta->standin().failNextBatch(QStringLiteral("NUEVE"));
    testsupport::dialogs().answer(ui::vbCancel, core::textoBaseOcupada());
    core::GActualizarDatoScript(lista, error, nativo, false, false, script, texto, true);
    EXPECT_TRUE(error);
    EXPECT_EQ(nativo, ado::kDeadlockVictim);
    EXPECT_EQ(planta->filas("SELECT COUNT(*) FROM V_TA_Cajas"), "0");
    EXPECT_EQ(planta->filas("SELECT Error FROM AUX_ERR"), "1205");
}

// The main connection's session: its reads never wait for another station's uncommitted writes
// (READ UNCOMMITTED), where another connection of the program waits for them; and the date texts
// of both are read day first (SET DATEFORMAT dmy), where a server's session reads the month
// first. Each read here gives up at once rather than wait (a lock time-out of 0).
TEST_F(DatosServidor, TheMainSessionReadsWithoutWaitingAndEverySessionReadsDatesDayFirst)
{
    testsupport::TdsStandIn& standin = planta->standin();
    DB_Dll segunda; // a connection of the program other than the main one
    segunda.gServidor = standin.server();
    segunda.gDBName = QStringLiteral("PLANTA");
    segunda.gUsuario = QStringLiteral("sa");
    segunda.gUserPassWord = QStringLiteral("clave");
    segunda.OpenServerADODB(false, 3, QString(), true, false);
    ASSERT_TRUE(segunda.gOpenFlag);

    const QString leer = QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION");
    const auto espera = [&](DB_Dll& db) {
        const core::SinPreguntarOcupada sinPreguntar(
            db, core::SinPreguntarOcupada::Espera::LaDeSiempre);
        db.gCnn.Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
        try {
            db.gCnn.Execute(leer);
        } catch (const ado::ComError& e) {
            return e.error().NativeError == ado::kLockTimeout;
        }
        return false;
    };
    ado::Connection otra;
    otra.Open(testsupport::textoPlanta(standin.server()) + QStringLiteral("UId=sa;Pwd=x;"));
    otra.BeginTrans();
    otra.Execute("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'X', 'Y')");
    EXPECT_FALSE(espera(gDB()));
    EXPECT_TRUE(espera(segunda));
    otra.RollbackTrans();
    EXPECT_FALSE(espera(segunda));

    const QString fecha = QStringLiteral("SELECT CAST('13/12/2024' AS datetime) AS F");
    for (DB_Dll* db : {&gDB(), &segunda}) {
        const ado::QueryResult r = db->gCnn.Execute(fecha);
        EXPECT_EQ(r.rows.value(0).value(0).toString(), "2024-12-13 00:00:00");
    }
    try {
        otra.Execute(fecha);
        ADD_FAILURE() << "a session without the program's date order read the 13th month";
    } catch (const ado::ComError& e) {
        EXPECT_EQ(e.error().NativeError, 242);
    }
}
