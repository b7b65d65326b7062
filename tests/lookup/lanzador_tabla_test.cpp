// The launcher of the suite's programs, started for real on a small script that writes the
// arguments it received, and the table-driven look-up's columns and answers.
#include "core/sesion.h"
#include "lookup/consultar_tabla.h"
#include "lookup/lib_cls_cons3.h"
#include "lookup/lib_frm_cons3.h"
#include "lookup/lista_consulta.h"
#include "lookup/menu_exes.h"
#include "lookup_fixture.h"
#include "support/support.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace lookup;
using lookuptest::alMostrarse;

namespace
{

class Lanzador : public lookuptest::PlantaDb
{
  protected:
    void SetUp() override
    {
        PlantaDb::SetUp();
        core::sesion().gUsuarioSesion = QStringLiteral("ANA");
        core::sesion().gPasswordSesion = QStringLiteral("clave de ana");
        core::sesion().gCaja = QStringLiteral("3");
    }
    void TearDown() override
    {
        core::reiniciarSesion();
        PlantaDb::TearDown();
    }

    // A program of the program folder that writes its arguments, one a line, to `salida`.
    static void programa(const QString& nombre, const QString& salida)
    {
        const QString ruta = testsupport::inProgramFolder(nombre);
        testsupport::writeBytes(ruta, QStringLiteral("#!/bin/sh\n"
                                                     "for a in \"$@\"; do printf '%s\\n' \"$a\"; "
                                                     "done > \"%1.tmp\" && mv \"%1.tmp\" \"%1\"\n")
                                          .arg(testsupport::inProgramFolder(salida))
                                          .toUtf8());
        QFile::setPermissions(ruta, QFile::permissions(ruta) | QFile::ExeOwner);
    }

    // The arguments the program received, joined with blanks as one command line.
    static QString recibido(const QString& salida)
    {
        const QString ruta = testsupport::inProgramFolder(salida);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(ruta); }, 10000));
        QStringList lineas = QString::fromUtf8(testsupport::readBytes(ruta)).split(u'\n');
        lineas.removeLast();
        return lineas.join(u' ');
    }

    QString cola(const QString& parametro, const QString& password = QStringLiteral("~ ~"))
    {
        return QStringLiteral("; @server=sqlite:%1; @dbname=planta; @usuario=ANA; @Password=%3; "
                              "@ParametroAdicional=%2; torv@ ; @UsuarioLogeado = ANA; @Caja=3;")
            .arg(testsupport::programFolder(), parametro, password);
    }
};

TEST_F(Lanzador, StartsTheProgramWithTheConnectionAndSignInPairs)
{
    programa("ABMTablas", "tablas.txt");
    QString parametro = "modo cliente";
    qint64 tarea = 0;
    MenuExes("SHELL:ABMTablas", parametro, tarea);
    EXPECT_NE(tarea, 0);
    EXPECT_EQ(parametro, "cliente");
    EXPECT_EQ(recibido("tablas.txt"), cola("cliente"));

    // The bare file name and a full path start the same program; an empty parameter still
    // writes its key.
    QFile::remove(testsupport::inProgramFolder("tablas.txt"));
    parametro = "";
    MenuExes("ABMTablas", parametro, tarea);
    EXPECT_EQ(recibido("tablas.txt"), cola(""));
    QFile::remove(testsupport::inProgramFolder("tablas.txt"));
    MenuExes("SHELL:" + testsupport::inProgramFolder("ABMTablas"), parametro, tarea);
    EXPECT_EQ(recibido("tablas.txt"), cola(""));
}

// The sign-in goes over as the marker, and only for a session that holds a password (or the
// marker): a session without one hands over nothing, so the started program asks for the
// sign-in. The password itself never reaches the command line.
TEST_F(Lanzador, TheSignInGoesOverAsTheMarkerOnlyWhenTheSessionHasOne)
{
    programa("ABMTablas", "tablas.txt");
    const std::pair<const char*, const char*> casos[] = {
        {"clave de ana", "~ ~"},
        {"~ ~", "~ ~"},
        {"", ""},
    };
    for (const auto& [sesion, pasado] : casos) {
        SCOPED_TRACE(sesion);
        QFile::remove(testsupport::inProgramFolder("tablas.txt"));
        core::sesion().gPasswordSesion = QString::fromUtf8(sesion);
        QString parametro = "x";
        qint64 tarea = 0;
        MenuExes("ABMTablas", parametro, tarea);
        const QString recibida = recibido("tablas.txt");
        EXPECT_EQ(recibida, cola("x", QString::fromUtf8(pasado)));
        EXPECT_FALSE(recibida.contains("clave"));
    }
}

TEST_F(Lanzador, TheListWindowsButtonsStartTheTablesPrograms)
{
    programa("ABMTablas", "tablas.txt");
    programa("ConfigConsultas", "mascaras.txt");
    Lib_FrmCons3 w;
    w.Sql = "SELECT IdUnidad, Descripcion FROM V_TA_Unidad";
    w.Form_Load();
    QTest::mouseClick(w.CmdNuevo, Qt::LeftButton);
    EXPECT_EQ(recibido("tablas.txt"), cola("V_TA_Unidad"));
    QTest::mouseClick(w.CmdConfigurar, Qt::LeftButton);
    EXPECT_EQ(recibido("mascaras.txt"), cola("*V_TA_Unidad"));
}

TEST_F(Lanzador, AValueHoldingASemicolonStartsNothing)
{
    programa("ABMTablas", "tablas.txt");
    core::sesion().gCaja = "3; @usuario=OTRO";
    QString parametro = "x";
    qint64 tarea = 0;
    testsupport::dialogs().answer(ui::vbOK, "El valor de @Caja contiene \";\"");
    MenuExes("SHELL:ABMTablas", parametro, tarea);
    EXPECT_EQ(tarea, 0);
    EXPECT_FALSE(QFile::exists(testsupport::inProgramFolder("tablas.txt")));
}

TEST_F(Lanzador, AMissingProgramIsReportedAndThenNotImplemented)
{
    QString parametro;
    qint64 tarea = 0;
    testsupport::dialogs().answer(ui::vbIgnore, "No se encuentra el programa");
    testsupport::dialogs().answer(ui::vbOK, "Opcion no Implementada!");
    MenuExes("SHELL:NoExiste.exe", parametro, tarea);
    EXPECT_EQ(tarea, 0);
    // Any other answer than Retry or Ignore leaves at once.
    testsupport::dialogs().answer(ui::vbAbort, "No se encuentra el programa");
    MenuExes("SHELL:NoExiste.exe", parametro, tarea);
}

TEST(ColumnasTabla, KnownTablesGiveTheirDescriptionCodeAndItemColumns)
{
    struct Caso {
        const char* tabla;
        const char* renombrada;
        const char* descripcion;
        const char* codigo;
        const char* item;
    } casos[] = {
        {"v_ta_rubros", "v_ta_rubros", "DESCRIPCION", "IDrubro", ""},
        {"V_TA_Cajas", "V_TA_Cajas", "DESCRIPCION", "IDCajas", ""},
        {"V_TA_Tecnicos", "V_TA_Tecnicos", "NOMBRE", "IDTecnico", ""},
        {"V_TA_CPRA_VTA", "V_TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", ""},
        {"P_TA_Areas", "P_TA_Areas", "Descripcion", "IDAreas", ""},
        {"P_TA_Grupos", "P_TA_Grupos", "Descripcion", "IDGrupo", ""},
        {"P_MA_Empresas", "P_MA_Empresas", "NombreEmpresa", "IDEmpresa", ""},
        {"P_TA_Funciones", "P_TA_Funciones", "DESCRIPCION", "IDFunciones", ""},
        {"TA_TipoArticulo", "TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
        {"TA_Rubros", "TA_Rubros", "DESCRIPCION", "IDRubro", ""},
        {"TA_COMPROBANTES", "VT_TA_Cpte", "Descripcion", "Codigo", ""},
        {"v_ta_cpte", "VT_TA_Cpte", "Descripcion", "Codigo", ""},
        {"ta_codigospostales", "ta_codigospostales", "LOCALIDAD", "cp", "LOCALIDAD"},
        {"TA_OTRA", "TA_OTRA", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
        {"V_MA_ARTICULOS", "V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
        {"MA_CLIENTES", "MA_CLIENTES", "Razon_Social", "Codigo", "Codigo_sucursal"},
        {"ma_proveedores", "ma_proveedores", "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_VEHICULOS", "MA_VEHICULOS", "PATENTE,TIPO_VEHICULO,MODELO,TIPO", "PATENTE", "MODELO"},
        {"MA_OTRA", "MA_OTRA", "Descripcion", "Codigo", "Descripcion"},
        {"[MA_CAMPOS]", "[MA_CAMPOS]", "nombre", "Codigo", "nombre"},
        {"MV_PROYECTOS", "MV_PROYECTOS", "ASUNTO", "ID", "ASUNTO"},
    };
    for (const Caso& c : casos) {
        QString tabla = c.tabla;
        const std::optional<ColumnasTabla> r = columnasTabla(tabla);
        ASSERT_TRUE(r) << c.tabla;
        EXPECT_EQ(tabla, c.renombrada);
        EXPECT_EQ(r->descripcion, c.descripcion) << c.tabla;
        EXPECT_EQ(r->codigo, c.codigo) << c.tabla;
        EXPECT_EQ(r->item, c.item) << c.tabla;
    }
    for (const char* desconocida : {"[MA_OTRA]", "MV_OTRA", "OTRA"}) {
        QString tabla = desconocida;
        EXPECT_FALSE(columnasTabla(tabla)) << desconocida;
    }
}

class TablaSinMascaras : public lookuptest::PlantaDb
{
};

TEST_F(TablaSinMascaras, ChosenCodeComesBackAndItemKeepsItsColumnName)
{
    QString tabla = "v_ta_unidad", campo = "x", codigo = "x", item = "x";
    alMostrarse([](Lib_FrmCons3& w) {
        EXPECT_EQ(w.Sql, "select DESCRIPCION,IDunidad from v_ta_unidad  ");
        QTest::keyClicks(w.CmbSearch.at(0), "Uni");
        QTest::keyClick(w.ListView1, Qt::Key_Return);
    });
    ConsultarTabla(tabla, campo, codigo, item, -1, "");
    EXPECT_EQ(campo, "DESCRIPCION");
    EXPECT_EQ(codigo, "UN");
    EXPECT_EQ(item, "");

    alMostrarse([](Lib_FrmCons3& w) { QTest::keyClick(w.ListView1, Qt::Key_Escape); });
    ConsultarTabla(tabla, campo, codigo, item, -1, "");
    EXPECT_EQ(codigo, "");

    // Not allowed without masks: nothing shows and the arguments hold the column names.
    tabla = "V_MA_ARTICULOS";
    ConsultarTabla(tabla, campo, codigo, item, 0, "");
    EXPECT_EQ((QStringList{campo, codigo, item}),
              (QStringList{"DESCRIPCION", "IDARTICULO", "DESCRIPCION"}));
}

TEST_F(TablaSinMascaras, WithTheMaskFileTheCodeAndItemComeBackOrBothEmpty)
{
    testsupport::writeBytes(testsupport::inProgramFolder("consultas.dmx"), "");
    QString tabla = "vt_clientes", campo, codigo, item;
    alMostrarse([](Lib_FrmCons3& w) {
        QTest::keyClicks(w.CmbSearch.at(0), "CARNES");
        QTest::keyClick(w.ListView1, Qt::Key_Return);
    });
    ConsultarTabla(tabla, campo, codigo, item, 0, "");
    EXPECT_EQ(codigo, "C2");
    EXPECT_EQ(item, "");
    EXPECT_TRUE(gConsultas().CmpsDevueltos->isEmpty());

    tabla = "MA_DESTINATARIOS";
    cn.Execute("CREATE TABLE MA_DESTINATARIOS (CODIGO varchar(4), NOMBRE varchar(30))");
    cn.Execute("INSERT INTO MA_DESTINATARIOS VALUES ('D1', 'PUERTO')");
    alMostrarse([](Lib_FrmCons3& w) { QTest::keyClick(w.ListView1, Qt::Key_Escape); });
    item = "previo";
    ConsultarTabla(tabla, campo, codigo, item, 0, "");
    EXPECT_EQ(codigo, "");
    EXPECT_EQ(item, "");
}

} // namespace
