// The remote connection: a reachable and an unreachable point of sale with their V_TA_TPV
// marks, the refused port, and the statistics database's configured remote sets with their
// defaults, on real database files.
#include "replicacion_fixture.h"

#include "core/datos/comunes.h"
#include "replication/conexion_remota.h"
#include "session/inicio/base_estadisticas.h"

namespace
{

using replication::ConexionBaseRemota;

// Runs ConexionBaseRemota against real files with one point of sale registered in V_TA_TPV. Each
// test calls the function, then reads the row back to see what the call wrote, so a test first
// sets CONECTADO to the value the call must not leave, or must not touch.
class ConexionRemotaTest : public replicaciontest::BaseReplicacion
{
  protected:
    void SetUp() override
    {
        BaseReplicacion::SetUp();
        agregarPuntoDeVenta({"   1", "Sucursal Norte", "tpv1", "ventas1"});
    }

    // CONECTADO, ULTIMA_DETECCION and the pending marks of point of sale "   1".
    static QList<QVariant> estado()
    {
        // The column order matters: tests read CONECTADO at 0 and ULTIMA_DETECCION at 1, and
        // marcas() takes the rest. Without a row, value(0) is an empty list, which would read as 0
        // and Null.
        return filas("SELECT CONECTADO, ULTIMA_DETECCION, PEND_CLIENTES, PEND_PROVEEDORES, "
                     "PEND_TABLAS, PEND_ARTICULOS, PEND_PRECIOS FROM V_TA_TPV "
                     "WHERE CODIGO = '   1'")
            .value(0);
    }
    static QString marcas()
    {
        // Skips the first two columns and joins the pending marks in the SELECT's order, so
        // "1,1,0,0,0" means clients and suppliers are pending.
        QStringList m;
        for (const QVariant& v : estado().mid(2))
            m << v.toString();
        return m.join(u',');
    }
};

TEST_F(ConexionRemotaTest, AReachablePointOfSaleIsMarkedConnected)
{
    // Starting from 0 proves that the 1 read below was written by the call.
    ejecutar("UPDATE V_TA_TPV SET CONECTADO = 0");
    // The code is written right-aligned in four.
    EXPECT_TRUE(ConexionBaseRemota("tpv1", " ventas1 ", "sa", "secreto", "1", ""));
    core::DB_Dll& remota = core::gDBRemota();
    ASSERT_TRUE(remota.gOpenFlag);
    // The base was passed as " ventas1 ", so the blanks around it must not reach the file name.
    EXPECT_EQ(remota.gCnn.databaseFile(), archivoDestino("tpv1", "ventas1"));
    EXPECT_EQ(remota.gCnn.CommandTimeout(), 360);
    EXPECT_EQ(remota.gUsuario, "sa");
    EXPECT_EQ(estado().value(0).toInt(), 1);
    // A successful connection leaves the detection time Null; only the failed attempt in the next
    // test fills it.
    EXPECT_TRUE(estado().value(1).isNull());
    EXPECT_EQ(marcas(), "0,0,0,0,0");
}

TEST_F(ConexionRemotaTest, AnUnreachablePointOfSaleRecordsTheAttemptWithoutPendingMarks)
{
    ejecutar("UPDATE V_TA_TPV SET CONECTADO = 1");
    // One second of slack on each side, so a time stored without fractions still fits:
    // 10:00:05.700 stored as 10:00:05 is before the call but not before 10:00:04.700.
    const QDateTime antes = core::FechaServidor().addSecs(-1);
    EXPECT_FALSE(ConexionBaseRemota("tpv1", "noexiste", "sa", "secreto", "   1", ""));
    EXPECT_FALSE(core::gDBRemota().gOpenFlag);
    // A failed attempt must not leave a new, empty database behind, or the next attempt would
    // succeed.
    EXPECT_FALSE(QFileInfo::exists(archivoDestino("tpv1", "noexiste")));
    EXPECT_EQ(estado().value(0).toInt(), 0);
    const QDateTime detectada = filas("SELECT ULTIMA_DETECCION FROM V_TA_TPV")[0][0].toDateTime();
    ASSERT_TRUE(detectada.isValid())
        << filas("SELECT ULTIMA_DETECCION FROM V_TA_TPV")[0][0].toString().toStdString();
    EXPECT_GE(detectada, antes);
    EXPECT_LE(detectada, core::FechaServidor().addSecs(1));
    EXPECT_EQ(marcas(), "0,0,0,0,0");
}

TEST_F(ConexionRemotaTest, TheRunningProgramChoosesThePendingMarks)
{
    struct Caso {
        QString ajuste;
        const char* marcas; // clientes, proveedores, tablas, articulos, precios
    };
    // A list of programs can set more than one mark: the clients' list also marks suppliers, and
    // the articles' list also marks prices.
    const Caso casos[] = {
        {replication::kAjusteProgramasClientes, "1,1,0,0,0"},
        {replication::kAjusteProgramasTablas, "0,0,1,0,0"},
        {replication::kAjusteProgramasArticulos, "0,0,0,1,1"},
    };
    for (const Caso& c : casos) {
        // All cases share one row, so marks left by the previous case would show up in the next
        // one's result.
        ejecutar("UPDATE V_TA_TPV SET PEND_CLIENTES = 0, PEND_PROVEEDORES = 0, PEND_TABLAS = 0, "
                 "PEND_ARTICULOS = 0, PEND_PRECIOS = 0");
        // Only the setting under test names the running program. Its entry is second in the list,
        // after a blank, in capitals and with the extension, such as "otro.exe; PRUEBA.EXE" for a
        // process called "prueba", so the match must cope with all of these.
        for (const QString& a :
             {replication::kAjusteProgramasClientes, replication::kAjusteProgramasTablas,
              replication::kAjusteProgramasArticulos})
            platform::InstallSettings::setValue(
                a, a == c.ajuste ? QStringLiteral("otro.exe; ") + core::nombreProceso().toUpper() +
                                       QStringLiteral(".EXE")
                                 : QStringLiteral("otro.exe"));
        EXPECT_FALSE(ConexionBaseRemota("tpv1", "noexiste", "sa", "", "1", ""));
        EXPECT_EQ(marcas(), c.marcas) << c.ajuste.toStdString();
    }
}

TEST_F(ConexionRemotaTest, Port3306AndAnEmptyCodeLeaveThePointOfSaleRowAlone)
{
    ejecutar("UPDATE V_TA_TPV SET CONECTADO = 1");
    // The same server and base connect in the first test, so the port alone causes the refusal,
    // even with blanks around it.
    EXPECT_FALSE(ConexionBaseRemota("tpv1", "ventas1", "sa", "", "1", " 3306 "));
    EXPECT_FALSE(core::gDBRemota().gOpenFlag);

    // With code "1" this failure would set CONECTADO to 0 and record the time. The two checks
    // below cover both calls.
    EXPECT_FALSE(ConexionBaseRemota("tpv1", "noexiste", "sa", "", "", ""));
    EXPECT_EQ(estado().value(0).toInt(), 1);
    EXPECT_TRUE(estado().value(1).isNull());

    // The opposite start value, because a successful call with a code would write 1. A code of one
    // blank counts as empty.
    ejecutar("UPDATE V_TA_TPV SET CONECTADO = 0");
    EXPECT_TRUE(ConexionBaseRemota("tpv1", "ventas1", "sa", "", " ", ""));
    EXPECT_EQ(estado().value(0).toInt(), 0);
}

TEST_F(ConexionRemotaTest, AServerTextConnectsToTheHostBetweenItsLeadingPartAndItsPort)
{
    // Both the part up to "/" and the port from ":" are dropped, leaving "tpv2" as the host.
    EXPECT_TRUE(ConexionBaseRemota("central/tpv2:1433", "ventas2", "sa", "", "", ""));
    EXPECT_EQ(core::gDBRemota().gCnn.databaseFile(), archivoDestino("tpv2", "ventas2"));
    // Each call closes the previous connection first.
    EXPECT_TRUE(ConexionBaseRemota("tpv1", "ventas1", "sa", "", "", ""));
    EXPECT_EQ(core::gDBRemota().gCnn.databaseFile(), archivoDestino("tpv1", "ventas1"));
}

// Adds the open statistics database, where the configured remote sets are stored, to the
// registered point of sale.
class ConjuntosRemotosTest : public ConexionRemotaTest
{
  protected:
    void SetUp() override
    {
        ConexionRemotaTest::SetUp();
        session::AbrirBaseEstadisticas();
        ASSERT_TRUE(core::gDBEstadisticas().gOpenFlag);
    }
    static QString cfgDM(const char* clave) { return core::CfgDM(QString::fromUtf8(clave)); }
    static void grabar(const char* clave, const char* valor)
    {
        core::GrabaCfgDM(QString::fromUtf8(clave), QString::fromUtf8(valor));
    }
};

TEST_F(ConjuntosRemotosTest, TheSecondSetIsTriedWhenTheFirstCannotBeReached)
{
    // The first set uses the plain keys and the second the same keys ending in "1". Only the
    // second names a database that exists.
    grabar("grServer", "nohay");
    grabar("grdbname", "ventas1");
    grabar("grServer1", "x/tpv2:1433");
    grabar("grdbname1", "ventas2");
    grabar("gruser1", "remoto");
    grabar("grpass1", "clave2");
    ejecutar("UPDATE V_TA_TPV SET CONECTADO = 1");

    // An empty server selects the configured sets, and the base given with it is not used.
    EXPECT_TRUE(ConexionBaseRemota("", "ignorada", "", "", "1", ""));
    core::DB_Dll& remota = core::gDBRemota();
    EXPECT_EQ(remota.gCnn.databaseFile(), archivoDestino("tpv2", "ventas2"));
    EXPECT_EQ(remota.gCnn.CommandTimeout(), 360);
    const core::Sesion& s = core::sesion();
    // The session keeps the server text as configured, not the host taken from it, and the values
    // of the set that connected.
    EXPECT_EQ(s.gRemotoServidor, "x/tpv2:1433");
    EXPECT_EQ(s.gRemotoBase, "ventas2");
    EXPECT_EQ(s.gRemotoUsuario, "remoto");
    EXPECT_EQ(s.gRemotoPassword, "clave2");
    // No V_TA_TPV row is written on this path.
    EXPECT_EQ(estado().value(0).toInt(), 1);
}

TEST_F(ConjuntosRemotosTest, BothSetsUnreachableAnswerFalseAndWriteNothing)
{
    // The sets fail in different ways: the first has an unknown server, the second a known server
    // without that database.
    grabar("grServer", "nohay");
    grabar("grServer1", "tpv1");
    grabar("grdbname1", "noexiste");
    EXPECT_FALSE(ConexionBaseRemota("", "", "", "", "1", ""));
    EXPECT_FALSE(core::gDBRemota().gOpenFlag);
    EXPECT_TRUE(estado().value(1).isNull());
    // The session's remote values are filled only after a connection, so a failure leaves them
    // empty.
    EXPECT_TRUE(core::sesion().gRemotoServidor.isEmpty());
}

TEST_F(ConjuntosRemotosTest, EmptyKeysTakeTheirDefaultsAndStoreThem)
{
    // No server set anywhere: nothing is built in, so the first set is not tried.
    ASSERT_TRUE(QDir(raiz()).mkpath("central"));
    // The database exists before the first call, so that call fails for lack of a server and not
    // for lack of a file.
    crearBase(QStringLiteral("sqlite:") + QDir(raiz()).filePath("central"), "GANADERIASUR");
    EXPECT_FALSE(ConexionBaseRemota("", "", "", "", "", ""));
    // The key is stored as one blank, which still counts as empty: the next call replaces it with
    // the installation setting.
    EXPECT_EQ(cfgDM("grServer"), " ");

    platform::InstallSettings::setValue(replication::kAjusteServidorRemoto, "central");
    EXPECT_TRUE(ConexionBaseRemota("", "", "", "", "", ""));
    EXPECT_EQ(core::gDBRemota().gCnn.databaseFile(), archivoDestino("central", "GANADERIASUR"));
    EXPECT_EQ(cfgDM("grServer"), "central");
    EXPECT_EQ(cfgDM("grdbname"), "GANADERIASUR");
    EXPECT_EQ(core::sesion().gRemotoBase, "GANADERIASUR");
    // Reads the stored key itself. The search is in lower case and the key comes back in capitals;
    // one row shows that storing " " and then "central" updated the same key instead of adding
    // another.
    const auto clave = core::gDBEstadisticas()
                           .gCnn
                           .Execute("SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE = "
                                    "'grserver'")
                           .rows;
    ASSERT_EQ(clave.size(), 1);
    EXPECT_EQ(clave[0][0].toString(), "GRSERVER");
}

} // namespace
