// The group database: which tables go there for each configuration, and the connection of
// gDBGrupo to a point of sale or to the group database on real files.
#include "replicacion_fixture.h"

#include "replication/grupo.h"

namespace
{

using replication::Destino;

class GrupoTest : public replicaciontest::BaseReplicacion
{
};

struct CasoGrupo {
    const char* deshabilitado; // nullptr: no row
    const char* tablas;        // the auxiliary value of GRP_Tablas; nullptr: no row
    const char* checks;        // nullptr: no row
    const char* modo;          // the session's mode word
    const char* tabla;
    bool va;
};

TEST_F(GrupoTest, TablaReplicaGrupoFollowsTheConfiguration)
{
    const CasoGrupo casos[] = {
        // Group replication off: nothing goes, not even the tables that always go.
        {nullptr, "V_MA_ARTICULOS|", nullptr, "", "ma_contactos_cuentas", false},
        {"1", "V_MA_ARTICULOS|", nullptr, "", "V_MA_ARTICULOS", false},
        {"0", nullptr, nullptr, "", "V_MV_CPTEDOC", false},
        {"0", "", nullptr, "", "V_MA_ARTICULOS", false},
        // A listed table goes, with or without the first "|", in any case.
        {"0", "V_MA_ARTICULOS|", nullptr, "", "V_MA_ARTICULOS", true},
        {"0", "|V_MA_ARTICULOS|V_MA_PRECIOS|", nullptr, "", "v_ma_precios", true},
        {"0", "V_MA_ARTICULOS|", nullptr, "", "@ADMIN_V_MA_ARTICULOS", true},
        {"0", "V_MA_ARTICULOS|", nullptr, "", "V_MA_PRECIOS", false},
        // A name without a "|" after it is never matched.
        {"0", "|V_MA_PRECIOS", nullptr, "", "V_MA_PRECIOS", false},
        // Voucher and contact tables go whenever the list is not empty.
        {"0", "V_MA_ARTICULOS|", nullptr, "", "V_MV_CPTEDOC", true},
        {"0", "V_MA_ARTICULOS|", nullptr, "", "V_MV_STATUS", true},
        {"0", "V_MA_ARTICULOS|", nullptr, "", "MA_CONTACTOS_CUENTAS", true},
        {"0", "V_MA_ARTICULOS|", nullptr, "", "ma_cuentas_servicios", true},
        {"0", "V_MA_ARTICULOS|", nullptr, "", "MA_CONTACTOS", false},
        // The account tables obey GRP_CHECKS: position 1 for mode "1", position 3 otherwise.
        {"0", "MA_CUENTAS|", "1x0", "1", "MA_CUENTAS", true},
        {"0", "MA_CUENTAS|", "1x0", "S", "MA_CUENTAS", false},
        {"0", "MA_CUENTAS|", "0x1", "1", "MA_CUENTAS", false},
        {"0", "MA_CUENTASADIC|", "0x1", "", "MA_CUENTASADIC", true},
        {"0", "MA_CUENTAS|", "0", "", "MA_CUENTAS", true},
        {"0", "MA_CUENTAS|", nullptr, "1", "MA_CUENTAS", true},
        {"0", "VT_CLIENTES|", "000", "1", "VT_CLIENTES", true},
    };
    for (const CasoGrupo& c : casos) {
        ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION"));
        if (c.deshabilitado)
            configurar(replication::kGrpDeshabilitado, QString::fromUtf8(c.deshabilitado));
        if (c.tablas)
            configurar(replication::kGrpTablas, QStringLiteral("SI"), QString::fromUtf8(c.tablas));
        if (c.checks)
            configurar(replication::kGrpChecks, QString::fromUtf8(c.checks));
        core::sesion().gParametroAdicional = QString::fromUtf8(c.modo);
        EXPECT_EQ(replication::TablaReplicaGrupo(QString::fromUtf8(c.tabla)), c.va)
            << c.tabla << " / " << (c.tablas ? c.tablas : "-") << " / "
            << (c.checks ? c.checks : "-") << " / " << c.modo;
    }
}

TEST_F(GrupoTest, ConnectsToTheHostBeforeThePortAndClosesThePreviousTarget)
{
    core::DB_Dll& grupo = core::gDBGrupo();
    QString servidor = QStringLiteral("tpv1:1433"), base = QStringLiteral("ventas1"),
            usuario = QStringLiteral("sa");
    replication::ConectarBaseGrupo(servidor, base, usuario, QStringLiteral("secreto"),
                                   Destino::PuntoDeVenta);
    ASSERT_TRUE(grupo.gOpenFlag);
    EXPECT_EQ(grupo.gCnn.databaseFile(), archivoDestino("tpv1", "ventas1"));
    EXPECT_EQ(grupo.gUsuario, "sa");
    EXPECT_EQ(grupo.gUserPassWord, "secreto");
    EXPECT_EQ(servidor, "tpv1:1433");

    servidor = QStringLiteral("tpv2");
    base = QStringLiteral("ventas2");
    replication::ConectarBaseGrupo(servidor, base, usuario, QString(), Destino::PuntoDeVenta);
    ASSERT_TRUE(grupo.gOpenFlag);
    EXPECT_EQ(grupo.gCnn.databaseFile(), archivoDestino("tpv2", "ventas2"));
    // The main connection is untouched.
    EXPECT_EQ(core::gDB().gCnn.databaseFile(), testsupport::inProgramFolder("central.db"));
}

TEST_F(GrupoTest, BlanksAreFilledFromTheGroupKeysOnlyForTheGroupDatabase)
{
    configurar(replication::kGrpServer, QStringLiteral("casa:1433"));
    configurar(replication::kGrpBase, QStringLiteral("grupo"));
    configurar(replication::kGrpUser, QStringLiteral("gr"));
    core::DB_Dll& grupo = core::gDBGrupo();

    // A point of sale with blanks is not reached and takes nothing from the group keys.
    QString servidor, base, usuario;
    replication::ConectarBaseGrupo(servidor, base, usuario, QString(), Destino::PuntoDeVenta);
    EXPECT_FALSE(grupo.gOpenFlag);
    EXPECT_TRUE(servidor.isEmpty());
    EXPECT_TRUE(base.isEmpty());
    EXPECT_TRUE(usuario.isEmpty());

    replication::ConectarBaseGrupo(servidor, base, usuario, QStringLiteral("clave"),
                                   Destino::Grupo);
    EXPECT_EQ(servidor, "casa:1433");
    EXPECT_EQ(base, "grupo");
    EXPECT_EQ(usuario, "gr");
    ASSERT_TRUE(grupo.gOpenFlag);
    EXPECT_EQ(grupo.gCnn.databaseFile(), archivoDestino("casa", "grupo"));
    EXPECT_EQ(grupo.gUserPassWord, "clave");
}

TEST_F(GrupoTest, AMissingTargetIsTheDataLayersConnectionErrorAndNeverCreated)
{
    testsupport::dialogs().answer(ui::vbNo, "Desea Intentarlo Nuevamente");
    QString servidor = QStringLiteral("tpv1"), base = QStringLiteral("noexiste"),
            usuario = QStringLiteral("sa");
    replication::ConectarBaseGrupo(servidor, base, usuario, QString(), Destino::PuntoDeVenta);
    EXPECT_FALSE(core::gDBGrupo().gOpenFlag);
    EXPECT_FALSE(QFileInfo::exists(archivoDestino("tpv1", "noexiste")));
}

TEST_F(GrupoTest, HostsThatAreNoFolderNameAndAMissingRootAreNotTried)
{
    for (const char* host : {"..", ".", "tpv1\\x", ""}) {
        QString servidor = QString::fromUtf8(host), base = QStringLiteral("ventas1"),
                usuario = QStringLiteral("sa");
        replication::ConectarBaseGrupo(servidor, base, usuario, QString(), Destino::PuntoDeVenta);
        EXPECT_FALSE(core::gDBGrupo().gOpenFlag) << host;
    }
    platform::InstallSettings::setValue(replication::kAjusteCarpetaDestinos, QString());
    QString servidor = QStringLiteral("tpv1"), base = QStringLiteral("ventas1"),
            usuario = QStringLiteral("sa");
    replication::ConectarBaseGrupo(servidor, base, usuario, QString(), Destino::PuntoDeVenta);
    EXPECT_FALSE(core::gDBGrupo().gOpenFlag);
}

} // namespace
