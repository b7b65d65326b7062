// The database access object's statements and recordsets on the embedded engine: outcomes read
// from the error list as callers read them, the restricted views, and the recovery of a lost
// connection through the fault hook (reconnect counts, the operator's question and its answers,
// a transaction never finished half-written).
#include "db_dll_fixture.h"

#include "platform/ui/exit_service.h"
#include "support/connection_faults.h"

#include <QFile>

using namespace core;
using dbdlltest::BaseDatos;

namespace
{

class Sentencias : public BaseDatos
{
  protected:
    QString pregunta() const
    {
        return textoConexionPerdida(QStringLiteral("planta"), dbdlltest::servidorEmbebido());
    }
    // The operator's answer to the lost-connection question.
    void responderPregunta(int respuesta)
    {
        testsupport::dialogs().answer(respuesta, QStringLiteral("Se perdio la conexion"));
    }
    int preguntas() const
    {
        int n = 0;
        for (const ui::DialogRecord& r : vistos())
            n += r.title == kTituloConexionPerdida ? 1 : 0;
        return n;
    }
};

TEST(DB_DllTextos, LostConnectionQuestion)
{
    EXPECT_EQ(textoConexionPerdida("PLANTA", "SRV1"),
              "\r\n\r\n\r\nSe perdio la conexion con la base de datos PLANTA\r\n Servidor SRV1"
              "\r\n\r\nElija SI para reintentar conectarse\r\nElija NO para cerrar la aplicacion"
              "\r\n\r\n\r\n");
}

TEST_F(Sentencias, StatementErrorIsReadFromTheMainConnection)
{
    DB_Dll& db = abrirPrincipal();
    qint32 afectadas = 0;
    db.EjecutaConsultaSQL("INSERT INTO ARTICULOS (CODIGO, NOMBRE) VALUES ('1', 'Uno')", &afectadas);
    EXPECT_EQ(afectadas, 1);
    EXPECT_EQ(gDB().gCnn.Errors().Count(), 0);

    db.EjecutaConsultaSQL("INSERT INTO ARTICULOS (CODIGO, NOMBRE) VALUES ('1', 'Otro')");
    ASSERT_EQ(gDB().gCnn.Errors().Count(), 1);
    EXPECT_EQ(gDB().gCnn.Errors().Item(0).NativeError, ado::kDuplicateKey);

    // Truncation keeps its error too: the write did not happen.
    db.EjecutaConsultaSQL("UPDATE ARTICULOS SET NOMBRE = 'demasiado largo' WHERE CODIGO = '1'");
    ASSERT_EQ(gDB().gCnn.Errors().Count(), 1);
    EXPECT_EQ(gDB().gCnn.Errors().Item(0).NativeError, ado::kTruncation);
    EXPECT_EQ(valor(db, "SELECT NOMBRE FROM ARTICULOS").toString(), "Uno");
    EXPECT_TRUE(vistos().isEmpty());
}

TEST_F(Sentencias, StatementRowsReachAGivenRecordset)
{
    DB_Dll& db = abrirPrincipal();
    ado::Recordset rs;
    db.EjecutaConsultaSQL("SELECT NOMBRE FROM TA_USUARIOS ORDER BY NOMBRE", nullptr, &rs);
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Fields("nombre").Value().toString(), "ana");
}

TEST_F(Sentencias, RecordsetOpensOnAGivenConnection)
{
    DB_Dll& db = abrirPrincipal();
    dbdlltest::crearBase(QStringLiteral("segunda"));
    DB_Dll& otra = gDB2();
    preparar(otra, QStringLiteral("segunda"));
    otra.OpenServerADODB();
    otra.gCnn.Execute("INSERT INTO ARTICULOS (CODIGO) VALUES ('5')");
    ado::Recordset rs;
    db.AbrirRecordset("SELECT CODIGO FROM ARTICULOS", rs, &otra.gCnn);
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.Fields("CODIGO").Value().toString(), "5");
    EXPECT_EQ(rs.ActiveConnection(), &otra.gCnn);
}

TEST_F(Sentencias, InstancesAreProgramWideAndStartEmpty)
{
    DB_Dll& principal = abrirPrincipal();
    EXPECT_EQ(&principal, &gDB());
    EXPECT_NE(&gDB(), &gDB2());
    EXPECT_NE(&gDBRemota(), &gDBEstadisticas());
    EXPECT_EQ(gDB2().gCnn.State(), ado::adStateClosed);
    EXPECT_FALSE(gDB2().gOpenFlag);
    reiniciarInstanciasDB();
    EXPECT_EQ(gDB().gCnn.State(), ado::adStateClosed);
    EXPECT_TRUE(gDB().gDBName.isEmpty());
}

// The two look-ups the administrator check reads.
TEST_F(Sentencias, TableCheckAndLookUpOfTheAdministratorCheck)
{
    DB_Dll& db = abrirPrincipal();
    EXPECT_TRUE(db.ExisteTablaDB("  ta_usuarios "));
    EXPECT_TRUE(db.ExisteTablaDB("SS_MA_CUENTAS")); // a view counts
    EXPECT_FALSE(db.ExisteTablaDB("TA_NADA"));

    db.gCnn.Execute("INSERT INTO MA_CUENTAS (CODIGO, NOMBRE) VALUES ('   2', 'O''Neil')");
    EXPECT_EQ(db.DatosTabla("MA_CUENTAS", "2", "NOMBRE").toString(), "O'Neil");
    EXPECT_EQ(db.DatosTabla("MA_CUENTAS", "2", "NOMBRE", "Codigo", 8, QString(), false).toString(),
              "");
    EXPECT_EQ(db.DatosTabla("MA_CUENTAS", "O'Neil", "CODIGO", "NOMBRE", "'").toString(), "   2");
    EXPECT_EQ(
        db.DatosTabla("MA_CUENTAS", "9", "NOMBRE", "Codigo", 8, "NOMBRE <> 'Reservada'").toString(),
        "");
    db.gOpenFlag = false;
    EXPECT_FALSE(db.DatosTabla("MA_CUENTAS", "1", "NOMBRE").isValid());
    EXPECT_TRUE(vistos().isEmpty());
}

TEST_F(Sentencias, StatementOnAClosedConnectionIsListedAsFailed)
{
    DB_Dll& db = gDB();
    db.EjecutaConsultaSQL("DELETE FROM ARTICULOS");
    ASSERT_EQ(db.gCnn.Errors().Count(), 1);
    EXPECT_EQ(db.gCnn.Errors().Item(0).Number, ado::adErrInvalidConnection);
    EXPECT_TRUE(vistos().isEmpty());
}

TEST_F(Sentencias, PreparedStatementComesBackToTheCaller)
{
    DB_Dll& db = abrirPrincipal();
    db.gEsAdmin = false;
    QString sentencia = "UPDATE @Admin_MA_CUENTAS SET NOMBRE = 'Caja 1' WHERE CODIGO = '1'";
    db.EjecutaConsultaSQL(sentencia);
    EXPECT_EQ(sentencia, "UPDATE MA_CUENTAS SET NOMBRE = 'Caja 1' WHERE CODIGO = '1'");
    EXPECT_EQ(valor(db, "SELECT NOMBRE FROM MA_CUENTAS WHERE CODIGO = '1'").toString(), "Caja 1");

    // A plain update of a protected table reaches the real table even for a non-administrator.
    sentencia = "UPDATE MA_CUENTAS SET NOMBRE = 'Oculta' WHERE CODIGO = '9'";
    db.EjecutaConsultaSQL(sentencia);
    EXPECT_EQ(db.gCnn.Errors().Count(), 0);
    EXPECT_EQ(valor(db, "SELECT NOMBRE FROM MA_CUENTAS WHERE CODIGO = '9'").toString(), "Oculta");
}

TEST_F(Sentencias, RecordsetOfANonAdministratorReadsTheRestrictedView)
{
    DB_Dll& db = abrirPrincipal();
    ado::Recordset rs;
    db.gEsAdmin = false;
    QString sentencia = "SELECT CODIGO FROM MA_CUENTAS ORDER BY CODIGO";
    db.AbrirRecordset(sentencia, rs);
    EXPECT_EQ(sentencia, "SELECT CODIGO FROM SS_MA_CUENTAS ORDER BY CODIGO");
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 1);

    db.gEsAdmin = true;
    sentencia = "SELECT CODIGO FROM MA_CUENTAS ORDER BY CODIGO";
    db.AbrirRecordset(sentencia, rs); // closed first, opened again
    EXPECT_EQ(sentencia, "SELECT CODIGO FROM MA_CUENTAS ORDER BY CODIGO");
    EXPECT_EQ(rs.RecordCount(), 2);
    db.CierraRecordset(rs);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    db.CierraRecordset(rs); // already closed: nothing
    EXPECT_TRUE(vistos().isEmpty());
}

TEST_F(Sentencias, RecordsetFailureGoesToTheErrorBox)
{
    DB_Dll& db = abrirPrincipal();
    ado::Recordset rs;
    testsupport::dialogs().answer(ui::vbIgnore, "Ha ocurrido el Siguiente Error (-2147217865)");
    db.AbrirRecordset("SELECT * FROM NO_EXISTE", rs);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    ASSERT_EQ(vistos().size(), 1);
    EXPECT_TRUE(vistos()[0].title.endsWith(" - AbrirRecordset Aviso al operador!!! - 5 "));
    EXPECT_EQ(vistos()[0].style, kBotonesError);
    const QString log =
        QString::fromLatin1(testsupport::readBytes(testsupport::inProgramFolder("DMERR.LOG")));
    EXPECT_TRUE(log.contains(" Rutina: - AbrirRecordset Mensaje Ha ocurrido el Siguiente Error"));
    EXPECT_TRUE(log.contains("Respondió : Ignorar\r\n"));
    // What the engine said, on the line after: never in the box.
    EXPECT_TRUE(log.contains("Texto original: Invalid object name 'NO_EXISTE'."));
}

TEST_F(Sentencias, PendingEditIsCancelledWhenClosing)
{
    DB_Dll& db = abrirPrincipal();
    ado::Recordset rs;
    db.AbrirRecordset("SELECT * FROM ARTICULOS", rs, nullptr, ado::adOpenDynamic,
                      ado::adLockOptimistic);
    rs.AddNew();
    rs.Fields("CODIGO").setValue(QStringLiteral("7"));
    db.CierraRecordset(rs);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    EXPECT_EQ(filas(db, "ARTICULOS"), 0);
    EXPECT_TRUE(vistos().isEmpty());
}

// ---- Lost connection ----

TEST_F(Sentencias, LostLinkRestoredAtOnceRunsTheStatementAgain)
{
    DB_Dll& db = abrirPrincipal();
    ado::faults::injectLostLink(db.gCnn, 1);
    db.EjecutaConsultaSQL("INSERT INTO ARTICULOS (CODIGO) VALUES ('1')");
    EXPECT_EQ(db.gCnn.Errors().Count(), 0);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(filas(db, "ARTICULOS"), 1);
    EXPECT_TRUE(vistos().isEmpty());
}

// Four reconnects before the first question; each Yes makes one more and asks again while it
// fails; once the link is back the statement runs.
TEST_F(Sentencias, LinkThatStaysDownAsksAfterFourReconnects)
{
    DB_Dll& db = abrirPrincipal();
    ado::faults::injectLostLink(db.gCnn, 1);
    ado::faults::injectFailedReopens(db.gCnn, 5);
    responderPregunta(ui::vbYes); // after reconnects 1-4
    responderPregunta(ui::vbYes); // after reconnect 5; the sixth succeeds
    db.EjecutaConsultaSQL("INSERT INTO ARTICULOS (CODIGO) VALUES ('1')");
    EXPECT_EQ(preguntas(), 2);
    EXPECT_EQ(vistos()[0].prompt, pregunta());
    EXPECT_EQ(vistos()[0].style, ui::vbYesNo + ui::vbCritical);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.Errors().Count(), 0);
    EXPECT_EQ(filas(db, "ARTICULOS"), 1);
    EXPECT_FALSE(ui::programEnding());
}

TEST_F(Sentencias, NoToTheQuestionEndsTheProgram)
{
    DB_Dll& db = abrirPrincipal();
    ado::faults::injectLostLink(db.gCnn, 1);
    ado::faults::injectFailedReopens(db.gCnn, 4);
    responderPregunta(ui::vbNo);
    db.EjecutaConsultaSQL("INSERT INTO ARTICULOS (CODIGO) VALUES ('1')");
    EXPECT_TRUE(ui::programEnding());
    EXPECT_FALSE(db.gOpenFlag);
    ASSERT_GT(db.gCnn.Errors().Count(), 0);
    EXPECT_EQ(db.gCnn.Errors().Item(0).NativeError, ado::kLostLink);

    // The program is ending: a caller's next statement is not recovered nor asked about again.
    db.EjecutaConsultaSQL("INSERT INTO ARTICULOS (CODIGO) VALUES ('2')");
    EXPECT_EQ(preguntas(), 1);
    EXPECT_EQ(db.gCnn.Errors().Item(0).Number, ado::adErrInvalidConnection);
}

// A link lost on every run although each reconnect succeeds: three reconnects, then the
// statement is given up and its error stays listed.
TEST_F(Sentencias, ThreeRestoredLinksThenTheStatementIsGivenUp)
{
    DB_Dll& db = abrirPrincipal();
    ado::faults::injectLostLink(db.gCnn, 3);
    db.EjecutaConsultaSQL("INSERT INTO ARTICULOS (CODIGO) VALUES ('1')");
    ASSERT_EQ(db.gCnn.Errors().Count(), 1);
    EXPECT_EQ(db.gCnn.Errors().Item(0).NativeError, ado::kLostLink);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(filas(db, "ARTICULOS"), 0);
    EXPECT_TRUE(vistos().isEmpty());
}

// Inside a transaction a lost link reconnects but never runs the statement again in
// autocommit: the error stays, the transaction has ended, and the caller's roll-back leaves
// nothing written.
TEST_F(Sentencias, LostLinkInsideATransactionLeavesNothingHalfWritten)
{
    DB_Dll& db = abrirPrincipal();
    db.EjecutaConsultaSQL("BEGIN TRANSACTION");
    db.EjecutaConsultaSQL("INSERT INTO ARTICULOS (CODIGO) VALUES ('1')");
    ASSERT_TRUE(db.gCnn.isInTransaction());
    ado::faults::injectLostLink(db.gCnn, 1);
    db.EjecutaConsultaSQL("INSERT INTO ARTICULOS (CODIGO) VALUES ('2')");
    ASSERT_EQ(gDB().gCnn.Errors().Count(), 1);
    EXPECT_EQ(gDB().gCnn.Errors().Item(0).NativeError, ado::kLostLink);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_FALSE(db.gCnn.isInTransaction());

    db.EjecutaConsultaSQL("ROLLBACK TRANSACTION");
    EXPECT_EQ(filas(db, "ARTICULOS"), 0);
    EXPECT_TRUE(vistos().isEmpty());

    // The same through the connection's own transaction calls, with the link down a while.
    db.gCnn.BeginTrans();
    db.EjecutaConsultaSQL("INSERT INTO ARTICULOS (CODIGO) VALUES ('3')");
    ado::faults::injectLostLink(db.gCnn, 1);
    ado::faults::injectFailedReopens(db.gCnn, 4);
    responderPregunta(ui::vbYes);
    db.EjecutaConsultaSQL("INSERT INTO ARTICULOS (CODIGO) VALUES ('4')");
    EXPECT_EQ(preguntas(), 1);
    EXPECT_EQ(db.gCnn.Errors().Item(0).NativeError, ado::kLostLink);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_FALSE(db.gCnn.isInTransaction());
    EXPECT_EQ(filas(db, "ARTICULOS"), 0);
}

// The transaction words are never run again: their failure is left for the caller.
TEST_F(Sentencias, TransactionWordsAreNotRetried)
{
    DB_Dll& db = abrirPrincipal();
    ado::faults::injectLostLink(db.gCnn, 1);
    db.EjecutaConsultaSQL("BEGIN TRANSACTION");
    ASSERT_EQ(db.gCnn.Errors().Count(), 1);
    EXPECT_EQ(db.gCnn.Errors().Item(0).NativeError, ado::kLostLink);
    EXPECT_FALSE(db.gCnn.isInTransaction());
    EXPECT_TRUE(vistos().isEmpty());
}

// A lost link that the first reconnect restores still shows the error box; Retry opens the
// statement on the restored connection.
TEST_F(Sentencias, RecordsetLinkRestoredShowsTheBoxThenRetryOpens)
{
    DB_Dll& db = abrirPrincipal();
    db.gCnn.Execute("INSERT INTO ARTICULOS (CODIGO) VALUES ('1')");
    ado::faults::injectLostLink(db.gCnn, 1);
    testsupport::dialogs().answer(
        ui::vbRetry, "Ha ocurrido el Siguiente Error (-2147467259) Se perdió la conexión");
    ado::Recordset rs;
    db.AbrirRecordset("SELECT * FROM ARTICULOS", rs);
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(vistos().size(), 1);

    // Ignore goes on without the recordset; the lost link stays listed.
    ado::faults::injectLostLink(db.gCnn, 1);
    testsupport::dialogs().answer(ui::vbIgnore, "Se perdió la conexión");
    db.AbrirRecordset("SELECT * FROM ARTICULOS", rs);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    EXPECT_TRUE(db.gOpenFlag);
    ASSERT_EQ(db.gCnn.Errors().Count(), 1);
    EXPECT_EQ(db.gCnn.Errors().Item(0).NativeError, ado::kLostLink);
}

// Two reconnects before the question; Yes reconnects once more.
TEST_F(Sentencias, RecordsetLinkDownAsksAfterTwoReconnects)
{
    DB_Dll& db = abrirPrincipal();
    ado::faults::injectLostLink(db.gCnn, 1);
    ado::faults::injectFailedReopens(db.gCnn, 3);
    responderPregunta(ui::vbYes); // after reconnects 1-2
    responderPregunta(ui::vbYes); // after reconnect 3; the fourth succeeds
    ado::Recordset rs;
    db.AbrirRecordset("SELECT * FROM ARTICULOS", rs);
    EXPECT_EQ(preguntas(), 2);
    EXPECT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_TRUE(db.gOpenFlag);

    ado::faults::injectLostLink(db.gCnn, 1);
    ado::faults::injectFailedReopens(db.gCnn, 2);
    responderPregunta(ui::vbNo);
    db.AbrirRecordset("SELECT * FROM ARTICULOS", rs);
    EXPECT_TRUE(ui::programEnding());
    EXPECT_EQ(rs.State(), ado::adStateClosed);
}

// Each instance tests its own list and reconnects with its own login; the question names the
// main database and server.
TEST_F(Sentencias, EachInstanceRecoversItsOwnConnection)
{
    DB_Dll& otra = abrirSegunda();
    ASSERT_TRUE(otra.gOpenFlag);

    ado::faults::injectLostLink(otra.gCnn, 1);
    ado::faults::injectFailedReopens(otra.gCnn, 4);
    responderPregunta(ui::vbYes);
    otra.EjecutaConsultaSQL("INSERT INTO ARTICULOS (CODIGO) VALUES ('5')");
    EXPECT_EQ(vistos().last().prompt, pregunta()); // "planta", not "segunda"
    EXPECT_EQ(otra.gCnn.Errors().Count(), 0);
    EXPECT_EQ(filas(otra, "ARTICULOS"), 1);
    EXPECT_EQ(filas(gDB(), "ARTICULOS"), 0);
    EXPECT_EQ(gDB().gCnn.Errors().Count(), 0);
}

// The twin without reconnection: expected kinds of failure stay quiet, others are shown.
TEST_F(Sentencias, StatementWithoutReconnectionShowsOnlyUnexpectedFailures)
{
    DB_Dll& db = abrirPrincipal();
    QString sentencia = "DELETE FROM NO_EXISTE";
    db.EjecutaConsultaRSQL(sentencia);
    EXPECT_EQ(db.gCnn.Errors().Count(), 1);
    EXPECT_TRUE(vistos().isEmpty());

    ado::faults::injectLostLink(db.gCnn, 1);
    sentencia = "INSERT INTO ARTICULOS (CODIGO) VALUES ('1')";
    db.EjecutaConsultaRSQL(sentencia);
    EXPECT_EQ(db.gCnn.Errors().Item(0).NativeError, ado::kLostLink);
    EXPECT_EQ(filas(db, "ARTICULOS"), 0);
    EXPECT_TRUE(vistos().isEmpty());

    db.gCnn.Close();
    testsupport::dialogs().answer(ui::vbOK);
    sentencia = "DELETE FROM ARTICULOS";
    db.EjecutaConsultaRSQL(sentencia);
    ASSERT_EQ(vistos().size(), 1);
    EXPECT_EQ(vistos()[0].title, "Aviso al operador!!!");
    EXPECT_EQ(vistos()[0].style, ui::vbOKOnly + ui::vbCritical);
}

} // namespace
