// Catalogue codes found or created from a description: the next free code of the four-character
// catalogues through every prefix group, the family levels, colours and sizes, the sex letters,
// the cleaning of the description and the refused insert.
#include "articles/el_codigo.h"
#include "articulos_fixture.h"
#include "support/servidor_sql.h"

#include <sqlite3.h>

namespace
{

using namespace articulostest;
using articulos::ElCodigo;

class ElCodigoTest : public BaseArticulos
{
  protected:
    static void rubros(std::initializer_list<const char*> codigos)
    {
        for (const char* c : codigos)
            ejecutar(QStringLiteral("INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES "
                                    "('%1', 'r%1')")
                         .arg(QLatin1String(c)));
    }
    static QString nuevo(const char* tabla, const char* descripcion)
    {
        QString d = QString::fromUtf8(descripcion);
        return ElCodigo(QLatin1String(tabla), d);
    }
};

TEST_F(ElCodigoTest, AnExistingDescriptionGivesItsStoredCode)
{
    ejecutar(
        QStringLiteral("INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('7', 'CARNES')"));
    EXPECT_EQ(nuevo("V_TA_RUBROS", "carnes"),
              QStringLiteral("7   ")); // as the char column holds it
    EXPECT_EQ(cuenta(QStringLiteral("V_TA_RUBROS")), 1);
    EXPECT_EQ(nuevo("v_ta_otra", "x"), QString());
}

TEST_F(ElCodigoTest, NextFreeCodesThroughThePrefixGroups)
{
    struct Caso {
        std::initializer_list<const char*> existentes;
        const char* esperado;
    };
    const Caso casos[] = {
        {{}, "1000"},
        {{"1000", "1001", "1005"}, "1006"},
        {{"1999"}, "2000"},
        {{"  12"}, " 013"},
        {{"1999", "2999", "3999", "4999", "5999", "6999", "7999", "8999", "9999"}, "A001"},
        {{"A006"}, "1000"},
    };
    for (const auto& k : casos) {
        ejecutar(QStringLiteral("DELETE FROM V_TA_RUBROS"));
        rubros(k.existentes);
        EXPECT_EQ(
            articulos::NuevoCodigoTabla(QStringLiteral("v_ta_rubros"), QStringLiteral("IdRubro")),
            QLatin1String(k.esperado))
            << k.esperado;
    }
}

TEST_F(ElCodigoTest, ANewRubroIsStoredCleanedAndRightAligned)
{
    rubros({"  12"});
    QString d = QStringLiteral("JAMON 'SERRANO'");
    EXPECT_EQ(ElCodigo(QStringLiteral("v_ta_rubros"), d), QStringLiteral(" 013"));
    EXPECT_EQ(d, QStringLiteral("JAMON SERRANO"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Descripcion FROM V_TA_RUBROS WHERE IdRubro = ' 013'"))
                  .toString(),
              QStringLiteral("JAMON SERRANO"));
    QString u = QStringLiteral("1,5 KG");
    EXPECT_EQ(ElCodigo(QStringLiteral("v_ta_unidad"), u), QStringLiteral("1000"));
    EXPECT_EQ(u, QStringLiteral("15 KG"));
    EXPECT_EQ(nuevo("V_TA_TipoArticulo", "ACME"), QStringLiteral("1000"));
}

TEST_F(ElCodigoTest, FamiliesAreCreatedLevelByLevel)
{
    QString d = QStringLiteral("CARNES") + QChar(0xFF) + QStringLiteral(" VACUNO ");
    EXPECT_EQ(ElCodigo(QStringLiteral("v_ta_familias"), d), QStringLiteral("0101"));
    EXPECT_EQ(d, QStringLiteral("VACUNO"));
    EXPECT_EQ(cuenta(QStringLiteral("V_TA_FAMILIAS")), 2);
    // The second level found under any parent; a path of blanks gives nothing.
    ejecutar(QStringLiteral("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('0907', "
                            "'OVINO')"));
    QString otra = QStringLiteral("CARNES") + QChar(0xFF) + QStringLiteral("OVINO");
    EXPECT_EQ(ElCodigo(QStringLiteral("V_TA_FAMILIAS"), otra), QStringLiteral("0907"));
    QString vacia = QStringLiteral("  ") + QChar(0xFF);
    EXPECT_EQ(ElCodigo(QStringLiteral("v_ta_familias"), vacia), QString());
}

// A family's code begins with its parent's: a new family below an empty level has no parent to
// begin with, so the path is refused before anything is written. Families that exist are still
// found at their level, and empty levels below the last family are only skipped.
TEST_F(ElCodigoTest, ANewFamilyBelowAnEmptyLevelIsRefused)
{
    const QChar y(0xFF);
    ejecutar(QStringLiteral("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('01', "
                            "'CARNES')"));
    ejecutar(QStringLiteral("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('0101', "
                            "'VACUNO')"));
    struct Caso {
        QString ruta;
        const char* codigo;
        const char* aviso; // part of the message shown, or nullptr
        int filas;         // families afterwards
    };
    const Caso casos[] = {
        {y + QStringLiteral("CERDO"), "", "No se creó la familia \"CERDO\": el nivel 1", 2},
        {QStringLiteral("  ") + y + QStringLiteral(" CERDO "), "", "el nivel 1, sobre ella", 2},
        {QStringLiteral("AVES") + y + y + QStringLiteral("POLLO"), "",
         "No se creó la familia \"POLLO\": el nivel 2", 2},
        {y + QStringLiteral("VACUNO"), "0101", nullptr, 2},
        {QStringLiteral("CARNES") + y + y + QStringLiteral("VACUNO"), "", "el nivel 2", 2},
        {QStringLiteral("AVES") + y + QStringLiteral(" "), "02", nullptr, 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ruta.toStdString());
        if (c.aviso)
            testsupport::dialogs().answer(ui::vbOK, QString::fromUtf8(c.aviso));
        QString d = c.ruta;
        EXPECT_EQ(ElCodigo(QStringLiteral("v_ta_familias"), d), QLatin1String(c.codigo));
        EXPECT_EQ(d, lang::Trim(c.ruta.split(y).last()));
        EXPECT_EQ(cuenta(QStringLiteral("V_TA_FAMILIAS")), c.filas);
    }
    EXPECT_EQ(cuenta(QStringLiteral("V_TA_FAMILIAS WHERE IdFamilia LIKE '00%'")), 0);
}

TEST_F(ElCodigoTest, AHundredthFamilyIsRefused)
{
    ejecutar(QStringLiteral("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('99', "
                            "'ULTIMA')"));
    const int antes = cuenta(QStringLiteral("V_TA_FAMILIAS"));
    EXPECT_EQ(nuevo("v_ta_familias", "OTRA"), QString());
    EXPECT_EQ(cuenta(QStringLiteral("V_TA_FAMILIAS")), antes);
}

TEST_F(ElCodigoTest, ColoursAndSizesAreConfigurationRows)
{
    const QString uno = QString(24, QLatin1Char(' ')) + QLatin1Char('1');
    EXPECT_EQ(nuevo("Color", " ROJO "), uno);
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = "
                                   "'COLOR_ART_ROJO'"))
                  .toString(),
              QStringLiteral("ROJO"));
    EXPECT_EQ(nuevo("color", "ROJO"), uno);
    EXPECT_EQ(nuevo("Color", "AZUL"), QString(24, QLatin1Char(' ')) + QLatin1Char('2'));
    EXPECT_EQ(nuevo("Talle", "XL"), uno);
    const int antes = cuenta(QStringLiteral("TA_CONFIGURACION"));
    EXPECT_EQ(nuevo("Color", "   "), QString());
    EXPECT_EQ(cuenta(QStringLiteral("TA_CONFIGURACION")), antes);
}

TEST(ElCodigoSexo, LettersOfSexOrSide)
{
    const std::pair<const char*, const char*> casos[] = {
        {"masculino", "M"}, {"MEN", "M"}, {"", "F"},  {"Female", "F"},
        {"derecha", "D"},   {"I", "I"},   {"X", "U"}, {" M", "U"}};
    for (const auto& [d, letra] : casos) {
        QString desc = QString::fromLatin1(d);
        EXPECT_EQ(ElCodigo(QStringLiteral("Sexo"), desc), QLatin1String(letra)) << d;
    }
}

// The refused row is not there, so no code comes back: an article naming it would point to
// nothing, and the save stops on the empty code instead.
TEST_F(ElCodigoTest, ARefusedInsertShowsTheErrorOnceAndGivesNoCode)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(testsupport::inProgramFolder(QStringLiteral("suite.db")).toUtf8(), &db),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER no_unidad BEFORE INSERT ON V_TA_UNIDAD BEGIN "
                           "SELECT RAISE(ABORT, 'unidad rechazada'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    testsupport::dialogs().answer(ui::vbOK, "unidad rechazada");
    EXPECT_EQ(nuevo("v_ta_unidad", "CAJA"), QString());
}

} // namespace

// On the SQL Server path, each greatest code (a catalogue's, a family level's, a colour's) is
// read under a lock held to the creation's commit: another station that reads it meanwhile
// waits, so that two stations never create the same code.
TEST_F(ElCodigoTest, TheGreatestCodeIsLockedUntilTheCreationCommits)
{
    auto standin = testsupport::reabrirEnStandIn(QStringLiteral("suite"));
    ASSERT_TRUE(standin);
    const std::pair<const char*, const char*> casos[] = {
        {"V_TA_RUBROS", "EMBUTIDOS"}, {"V_TA_FAMILIAS", "CARNES"}, {"Color", "VERDE"}};
    for (const auto& [tabla, descripcion] : casos) {
        SCOPED_TRACE(tabla);
        std::optional<bool> espera;
        standin->afterNextBatch(QStringLiteral("SELECT MAX("), [&](const QString& lectura) {
            espera = testsupport::otraEstacionEspera(testsupport::programFolder(),
                                                     QStringLiteral("suite"), lectura);
        });
        EXPECT_FALSE(nuevo(tabla, descripcion).isEmpty());
        EXPECT_EQ(espera, std::optional<bool>(true));
    }
    core::reiniciarInstanciasDB(); // gDB's connection closes before the stand-in stops
}
