// The list window over the data layer's database objects: gDB for the look-up and the shortage
// row, gDB2 when the window is asked to load through the second database.
#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "lookup/fuente_datos.h"
#include "lookup/lib_frm_cons3.h"
#include "lookup/lista_consulta.h"
#include "support/support.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace lookup;

namespace
{

class FuentesDB : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        core::reiniciarInstanciasDB();
        core::sesion().gUsuarioSesion = QStringLiteral("ana");
        crear("planta", "('A1', 'LOMO', 10), ('A2', 'ASADO', 8)");
        crear("otra", "('B1', 'VACIO', 5)");
        abrir(core::gDB(), "planta");
        abrir(core::gDB2(), "otra");
        instalarFuentesDB();
    }
    void TearDown() override
    {
        setFuenteDatos(nullptr);
        setFuenteDatos2(nullptr);
        core::reiniciarInstanciasDB();
        core::reiniciarSesion();
    }

    static void crear(const char* base, const char* articulos)
    {
        ado::Connection cn;
        cn.setCreateDatabase(true);
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database=%2;UId=sa;Pwd=x;")
                    .arg(testsupport::programFolder(), QString::fromLatin1(base)));
        for (const QString& ddl :
             {QStringLiteral("CREATE TABLE TA_USUARIOS (NOMBRE varchar(50) NOT NULL PRIMARY KEY, "
                             "Administrador varchar(5) NULL)"),
              QStringLiteral("INSERT INTO TA_USUARIOS VALUES ('ana', '1')"),
              QStringLiteral("CREATE TABLE TA_CONFIGURACION (GRUPO varchar(20), CLAVE "
                             "varchar(60), VALOR varchar(255), valoraux varchar(255))"),
              QStringLiteral("CREATE TABLE V_MA_ARTICULOS (IDARTICULO varchar(25), DESCRIPCION "
                             "varchar(60), PRECIO1 money)"),
              QStringLiteral("CREATE TABLE V_MV_FALTANTES (FechaHora datetime, IdArticulo "
                             "varchar(25), Descripcion varchar(60), Usuario varchar(30))"),
              QStringLiteral("INSERT INTO V_MA_ARTICULOS VALUES ") +
                  QString::fromLatin1(articulos)})
            cn.Execute(ddl);
    }

    static void abrir(core::DB_Dll& db, const char* base)
    {
        db.gServidor = QStringLiteral("sqlite:") + testsupport::programFolder();
        db.gDBName = QString::fromLatin1(base);
        db.gUsuario = QStringLiteral("sa");
        db.gUserPassWord = QStringLiteral("clave");
        db.OpenServerADODB();
        ASSERT_TRUE(db.gOpenFlag);
    }
};

TEST_F(FuentesDB, TheWindowReadsThroughGdbAndThroughGdb2WhenAsked)
{
    Lib_FrmCons3 w;
    w.Sql = "SELECT IDARTICULO, DESCRIPCION, PRECIO1 FROM V_MA_ARTICULOS";
    w.Form_Load();
    ASSERT_EQ(w.ListView1->filas(), 2);
    // The money column is known as such through the recordset: right-aligned in 12.
    EXPECT_EQ(w.ListView1->texto(0, 2), "          10");
    EXPECT_EQ(w.Tabla, "V_MA_ARTICULOS");

    Lib_FrmCons3 segunda;
    segunda.UsarUDBC = true;
    segunda.Sql = "SELECT IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS";
    segunda.Form_Load();
    ASSERT_EQ(segunda.ListView1->filas(), 1);
    EXPECT_EQ(segunda.ListView1->texto(0, 1), "VACIO");
    segunda.Form_Unload();
    EXPECT_FALSE(segunda.UsarUDBC);
}

TEST_F(FuentesDB, TheShortageRowCarriesTheDatabaseLogin)
{
    Lib_FrmCons3 w;
    w.Sql = "SELECT IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS";
    w.Form_Load();
    w.ListView1->seleccionar(1);
    testsupport::dialogs().answer(ui::vbYes, "Desea informar el articulo A2 ASADO");
    EXPECT_TRUE(w.Form_KeyDown(Qt::Key_F12));
    const ado::QueryResult r =
        core::gDB().gCnn.Execute("SELECT IdArticulo, Usuario FROM V_MV_FALTANTES");
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][0].toString(), QString(23, u' ') + "A2");
    EXPECT_EQ(r.rows[0][1].toString(), "sa");
}

// The look-up area reads its options through Cfg: the configuration of the main database,
// nothing without an open connection, and a failure reaches Cfg's error box instead of reading
// as a missing key.
TEST_F(FuentesDB, OptionsAreReadThroughCfg)
{
    core::gDB().gCnn.Execute("INSERT INTO TA_CONFIGURACION VALUES ('DATOS', "
                             "'MostrarStockenConsultas', 'SI', ' 80 ')");
    EXPECT_EQ(fuenteDatos().cfg("mostrarstockenconsultas"), "SI");
    EXPECT_EQ(fuenteDatos().cfgAux("MostrarStockenConsultas"), "80");
    EXPECT_EQ(fuenteDatos().cfg("NoEsta"), " ");
    EXPECT_EQ(fuenteDatos2().cfg("MostrarStockenConsultas"), "SI");

    core::gDB().gCnn.Execute("DROP TABLE TA_CONFIGURACION");
    testsupport::dialogs().answer(ui::vbAbort, "TA_CONFIGURACION"); // the open's own box
    testsupport::dialogs().answer(ui::vbAbort);
    EXPECT_EQ(fuenteDatos().cfg("MostrarStockenConsultas"), "");
    ASSERT_EQ(testsupport::dialogs().shown().size(), 2);
    EXPECT_TRUE(testsupport::dialogs().shown()[1].title.contains("Cfg"));

    core::gDB().gOpenFlag = false;
    EXPECT_EQ(fuenteDatos().cfg("MostrarStockenConsultas"), "");
}

} // namespace
