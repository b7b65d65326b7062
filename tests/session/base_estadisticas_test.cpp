// The statistics database on the embedded engine: created on first open with its own
// configuration table, the "TimeOut" key read into the session (and written when missing or
// unusable), and the twins CfgDM and GrabaCfgDM on its rows.
#include "core/datos/configuracion.h"
#include "platform/install_settings.h"
#include "sesion_db_fixture.h"
#include "session/inicio/base_estadisticas.h"

#include <QFileInfo>

namespace
{

class BaseEstadisticasTest : public sesiontest::BaseSuite
{
  protected:
    static QList<QList<QVariant>> filasEstadisticas(const QString& sql)
    {
        return core::gDBEstadisticas().gCnn.Execute(sql).rows;
    }
};

TEST_F(BaseEstadisticasTest, OpensTheSecondDatabaseAndReadsTheTimeOut)
{
    abrirPrincipal();
    session::AbrirBaseEstadisticas();
    core::DB_Dll& est = core::gDBEstadisticas();
    ASSERT_TRUE(est.gOpenFlag);
    EXPECT_TRUE(QFileInfo::exists(testsupport::inProgramFolder("DM_ESTADISTICAS.db")));
    EXPECT_EQ(est.gUsuario, "KV_RECUENTOPLAZ"); // the setting's default
    EXPECT_EQ(core::sesion().gTimeOut, 90);
    // The missing key was written for the administrator to set.
    auto filas = filasEstadisticas("SELECT GRUPO, CLAVE, VALOR FROM TA_CONFIGURACION");
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0][0].toString(), "BaseDeDatos");
    EXPECT_EQ(filas[0][1].toString(), "TIMEOUT");
    EXPECT_EQ(filas[0][2].toString(), "0");

    struct Caso {
        const char* valor;
        qint16 esperado;
        const char* guardado;
    };
    for (const Caso& c : {Caso{"120", 120, "120"}, Caso{"abc", 90, "0"}, Caso{"99999", 90, "99999"},
                          Caso{" 45 s", 45, " 45 s"}}) {
        filasEstadisticas(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1'")
                              .arg(QString::fromUtf8(c.valor)));
        session::AbrirBaseEstadisticas(); // reopens
        ASSERT_TRUE(est.gOpenFlag);
        EXPECT_EQ(core::sesion().gTimeOut, c.esperado) << c.valor;
        EXPECT_EQ(filasEstadisticas("SELECT VALOR FROM TA_CONFIGURACION")[0][0].toString(),
                  c.guardado);
    }
}

TEST_F(BaseEstadisticasTest, UnreachableDatabaseLeavesTheDefaultSilently)
{
    core::gDB().gServidor = QStringLiteral("sqlite:") + testsupport::inProgramFolder("no/hay");
    session::AbrirBaseEstadisticas();
    EXPECT_FALSE(core::gDBEstadisticas().gOpenFlag);
    EXPECT_EQ(core::sesion().gTimeOut, 90);
}

TEST_F(BaseEstadisticasTest, LoginComesFromTheInstallationSettings)
{
    platform::InstallSettings::setValue("StatisticsLogin", "estad");
    platform::InstallSettings::setValue("StatisticsPassword", "otra");
    abrirPrincipal();
    session::AbrirBaseEstadisticas();
    EXPECT_EQ(core::gDBEstadisticas().gUsuario, "estad");
    EXPECT_EQ(core::gDBEstadisticas().gUserPassWord, "otra");
}

TEST_F(BaseEstadisticasTest, CfgDMAndGrabaCfgDMMatchByKeyAlone)
{
    abrirPrincipal();
    session::AbrirBaseEstadisticas();
    ASSERT_TRUE(core::gDBEstadisticas().gOpenFlag);
    QString aux = QStringLiteral("viejo");
    EXPECT_EQ(core::CfgDM("NoExiste", aux), " ");
    EXPECT_EQ(aux, "");
    EXPECT_EQ(core::CfgDM("theme"), "1");

    core::GrabaCfgDM(" Servidor ", " srv ", " aux ", true, "Replica", false);
    auto filas =
        filasEstadisticas("SELECT GRUPO, VALOR, valoraux, PoliticaNegocio FROM TA_CONFIGURACION "
                          "WHERE CLAVE = 'SERVIDOR'");
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0][0].toString(), "Replica");
    EXPECT_EQ(filas[0][1].toString(), " srv "); // the value untrimmed, the auxiliary trimmed
    EXPECT_EQ(filas[0][2].toString(), "aux");
    EXPECT_EQ(filas[0][3].toInt(), 1);

    // Found whatever its group; an update moves it into the group given and keeps valoraux.
    EXPECT_EQ(core::CfgDM("servidor", aux), " srv ");
    EXPECT_EQ(aux, "aux");
    core::GrabaCfgDM("SERVIDOR", "otro", QString(), false, "DATOS");
    filas = filasEstadisticas("SELECT GRUPO, VALOR, valoraux FROM TA_CONFIGURACION "
                              "WHERE CLAVE = 'SERVIDOR'");
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0][0].toString(), "DATOS");
    EXPECT_EQ(filas[0][1].toString(), "otro");
    EXPECT_EQ(filas[0][2].toString(), "aux");
}

TEST_F(BaseEstadisticasTest, CfgDMOnAClosedConnectionGoesToTheErrorBox)
{
    // Retry repeats the failing step; Abort then ends with an empty text.
    // The open's own box first, then the reading step's, labelled "CfgDM".
    testsupport::dialogs()
        .answer(ui::vbIgnore, "(3709)")
        .answer(ui::vbRetry, "(3704)")
        .answer(ui::vbAbort, "(3704)");
    EXPECT_EQ(core::CfgDM("TimeOut"), "");
    const auto& vistos = testsupport::dialogs().shown();
    ASSERT_EQ(vistos.size(), 3);
    EXPECT_TRUE(vistos[1].title.contains("CfgDM"));
    EXPECT_TRUE(vistos[2].title.contains("CfgDM"));
}

} // namespace
