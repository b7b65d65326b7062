// A busy database as the data layer meets it: another process holding the write lock of the same
// file, the operator's question after the short wait (Reintentar / Cancelar), never a lost link
// nor a reconnect; SQL Server's lock time-out and deadlock victim reaching the same question; each
// instance reading its own connection's errors for a lost link; the statements a new session runs.
#include "db_dll_fixture.h"

#include "platform/install_settings.h"
#include "support/connection_faults.h"

#include <QDir>
#include <QProcess>
#include <memory>

using namespace core;
using dbdlltest::BaseDatos;

namespace
{

// A second process on the same database file: it takes the write lock and keeps it until it is
// told to commit.
class OtroPuesto
{
  public:
    explicit OtroPuesto(const QString& archivo)
    {
        proceso_.setProgram(QStringLiteral("python3"));
        proceso_.setArguments(
            {QStringLiteral("-c"),
             QStringLiteral("import sqlite3, sys\n"
                            "c = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=30)\n"
                            "c.execute('BEGIN IMMEDIATE')\n"
                            "print('held', flush=True)\n"
                            "sys.stdin.readline()\n"
                            "c.execute('COMMIT')\n"),
             archivo});
        proceso_.start();
        EXPECT_TRUE(proceso_.waitForStarted(30000));
        while (!proceso_.canReadLine() && proceso_.waitForReadyRead(30000)) {
        }
        EXPECT_EQ(proceso_.readLine().trimmed(), "held") << proceso_.readAllStandardError().data();
    }
    ~OtroPuesto() { soltar(); }

    // Commits and ends: the lock is free once this returns.
    void soltar()
    {
        if (proceso_.state() == QProcess::NotRunning)
            return;
        proceso_.write("\n");
        proceso_.closeWriteChannel();
        EXPECT_TRUE(proceso_.waitForFinished(30000));
    }

  private:
    QProcess proceso_;
};

// The operator's dialogs as a test plays them: each prompt recorded, and the answer given
// after running what the other station does meanwhile.
class Operador : public ui::DialogService
{
  public:
    std::function<void()> mientras;
    int respuesta = ui::vbRetry;
    QList<ui::DialogRecord> vistos;

    int msgBox(const QString& prompt, int style, const QString& title) override
    {
        vistos.append({ui::DialogRecord::Message, prompt, title, style, ui::buttonsOf(style)});
        if (mientras)
            mientras();
        return respuesta;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseFile(const ui::FileRequest&) override { return std::nullopt; }
    std::optional<QDate> chooseDate(const QString&, const QDate&) override { return std::nullopt; }
};

class Ocupada : public BaseDatos
{
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        platform::InstallSettings::setValue(QString::fromLatin1(ado::kBusyWaitSetting), "1");
    }
    static QString archivo(const QString& base = QStringLiteral("planta"))
    {
        return QDir(testsupport::programFolder()).filePath(base + ".db");
    }
    static void esperarOcupada(int respuesta)
    {
        testsupport::dialogs().answer(respuesta, QStringLiteral("ocupada con el trabajo"));
    }
    static void revisarPregunta(const ui::DialogRecord& r)
    {
        EXPECT_EQ(r.prompt, textoBaseOcupada());
        EXPECT_TRUE(
            r.prompt.startsWith("La base de datos está ocupada con el trabajo de otro puesto."));
        EXPECT_EQ(r.title, "Base de datos ocupada");
        EXPECT_EQ(r.style, ui::vbRetryCancel + ui::vbExclamation);
    }
};

// Another process holds the write lock: past the short wait the operator is asked; Cancelar
// leaves the statement failed as busy, with the connection open and no reconnect nor
// lost-connection question; nothing was written.
TEST_F(Ocupada, AnotherProcessHoldingTheLockIsABusyDatabaseNotALostLink)
{
    DB_Dll& db = abrirPrincipal();
    OtroPuesto otro(archivo());
    esperarOcupada(ui::vbCancel);
    db.EjecutaConsultaSQL("INSERT INTO ARTICULOS (CODIGO) VALUES ('7')");
    ASSERT_EQ(vistos().size(), 1);
    revisarPregunta(vistos()[0]);
    ASSERT_EQ(db.gCnn.Errors().Count(), 1);
    EXPECT_EQ(db.gCnn.Errors().Item(0).NativeError, ado::kLockTimeout);
    EXPECT_FALSE(db.gCnn.Errors().Item(0).Description.contains("network"));
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), ado::adStateOpen);
    otro.soltar();
    EXPECT_EQ(filas(db, "ARTICULOS"), 0);
}

// Reintentar waits again; when the other station has finished meanwhile the statement runs.
TEST_F(Ocupada, RetryWaitsAgainAndTheStatementRunsOnceTheLockIsFree)
{
    DB_Dll& db = abrirPrincipal();
    OtroPuesto otro(archivo());
    auto operador = std::make_unique<Operador>();
    Operador* visto = operador.get();
    operador->mientras = [&] { otro.soltar(); };
    auto anterior = ui::setDialogService(std::move(operador));
    db.EjecutaConsultaSQL("INSERT INTO ARTICULOS (CODIGO) VALUES ('7')");
    const QList<ui::DialogRecord> vistosOperador = visto->vistos;
    ui::setDialogService(std::move(anterior));
    ASSERT_EQ(vistosOperador.size(), 1);
    revisarPregunta(vistosOperador[0]);
    EXPECT_EQ(db.gCnn.Errors().Count(), 0);
    EXPECT_EQ(filas(db, "ARTICULOS"), 1);
}

// SQL Server's lock time-out and deadlock victim reach the same question; a look-up or a
// recordset the operator gave up on shows no further error box.
TEST_F(Ocupada, LockTimeOutAndDeadlockVictimReachTheSameQuestion)
{
    DB_Dll& db = abrirPrincipal();
    ado::faults::injectStatementErrors(db.gCnn, {ado::kLockTimeout});
    esperarOcupada(ui::vbRetry);
    db.EjecutaConsultaSQL("INSERT INTO ARTICULOS (CODIGO) VALUES ('7')");
    EXPECT_EQ(db.gCnn.Errors().Count(), 0);
    EXPECT_EQ(filas(db, "ARTICULOS"), 1);

    ado::faults::injectStatementErrors(db.gCnn, {ado::kDeadlockVictim});
    esperarOcupada(ui::vbCancel);
    EXPECT_EQ(db.DatosTabla("ARTICULOS", "7", "CODIGO"), QVariant(QString()));

    ado::faults::injectStatementErrors(db.gCnn, {ado::kLockTimeout});
    esperarOcupada(ui::vbCancel);
    ado::Recordset rs;
    db.AbrirRecordset("SELECT * FROM ARTICULOS", rs);
    EXPECT_EQ(rs.State(), ado::adStateClosed);

    ASSERT_EQ(vistos().size(), 3);
    for (const ui::DialogRecord& r : vistos())
        revisarPregunta(r);
}

// Each instance tests its own connection's errors for a lost link: the second database's lost
// link is reopened there, with no further box, while the main connection's list is empty.
TEST_F(Ocupada, EachInstanceReadsItsOwnConnectionsErrorsForALostLink)
{
    DB_Dll& otra = abrirSegunda();
    ASSERT_TRUE(otra.gOpenFlag);
    otra.gCnn.Execute("INSERT INTO ARTICULOS (CODIGO, NOMBRE) VALUES ('5', 'Cinco')");

    ado::faults::injectLostLink(otra.gCnn, 1);
    EXPECT_TRUE(otra.ExisteEnTabla("ARTICULOS", "5"));
    EXPECT_TRUE(vistos().isEmpty());
    // The open's own recovery reports once; the look-up's rules then reopen this instance's
    // connection and read again.
    ado::faults::injectLostLink(otra.gCnn, 1);
    testsupport::dialogs().answer(ui::vbAbort, "Se perdió la conexión con la base de datos");
    EXPECT_EQ(otra.DatosTabla("ARTICULOS", "5", "NOMBRE").toString(), "Cinco");
    EXPECT_EQ(vistos().size(), 1);
    EXPECT_EQ(gDB().gCnn.Errors().Count(), 0);
}

// The statements a new session runs: on SQL Server the date order, and on the main connection
// reads without shared locks; nothing on the embedded engine, which still runs them all.
TEST_F(Ocupada, SessionStatementsByEngineAndConnection)
{
    const QString fechas = QStringLiteral("SET DATEFORMAT dmy");
    const QString sinBloqueos = QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
    EXPECT_EQ(sentenciasAlConectar(ado::Engine::SqlServer, true),
              QStringList({fechas, sinBloqueos}));
    EXPECT_EQ(sentenciasAlConectar(ado::Engine::SqlServer, false), QStringList({fechas}));
    EXPECT_TRUE(sentenciasAlConectar(ado::Engine::Embedded, true).isEmpty());
    EXPECT_TRUE(sentenciasAlConectar(ado::Engine::Oracle, true).isEmpty());

    DB_Dll& db = abrirPrincipal();
    for (const QString& sentencia : {fechas, sinBloqueos})
        EXPECT_NO_THROW(db.gCnn.Execute(sentencia)) << sentencia.toStdString();
}

} // namespace
