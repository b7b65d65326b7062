// The configuration table: Cfg's results for present, Null, missing and "THEME" keys, its
// closed-database and failure paths, GrabaDfg's update, add, delete and group rules, and the
// same reads answered from one read of the whole table.
#include "esquema_fixture.h"

#include "core/datos/configuracion.h"
#include "support/enlace_perdido.h"

#include <sqlite3.h>

using namespace core;

namespace
{

class Configuracion : public esquematest::BaseSuite
{
  protected:
    void SetUp() override
    {
        BaseSuite::SetUp();
        ejecutar({
            "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, valoraux) "
            "VALUES ('DATOS', 'DIGITOS_CAPITULO', ' 2 ', 'aux')",
            "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, valoraux) "
            "VALUES ('DATOS', 'NULO', NULL, NULL)",
            "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', '1', 'uno')",
            "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('OTRO', 'CLAVE', 'otro')",
            "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'O''NEIL', 'q')",
        });
    }

    // The stored row of a key: "GRUPO|CLAVE|VALOR|valoraux|PoliticaNegocio", "" when none.
    static QString fila(const QString& clave)
    {
        const ado::QueryResult r = db().gCnn.Execute(
            "SELECT GRUPO, CLAVE, VALOR, valoraux, PoliticaNegocio FROM TA_CONFIGURACION "
            "WHERE CLAVE = '" +
            clave + "'");
        if (r.rows.isEmpty())
            return QString();
        QStringList partes;
        for (const QVariant& v : r.rows.first())
            partes << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        return partes.join('|');
    }
};

// How many statements reading the configuration table SQLite begins on gDB's handle while one
// lives.
class LecturasDeConfiguracion
{
  public:
    LecturasDeConfiguracion() : db_(core::gDB().gCnn.sqliteHandle())
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &LecturasDeConfiguracion::anotar, this);
    }
    ~LecturasDeConfiguracion() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    LecturasDeConfiguracion(const LecturasDeConfiguracion&) = delete;
    LecturasDeConfiguracion& operator=(const LecturasDeConfiguracion&) = delete;
    int cuantas() const { return n_; }

  private:
    static int anotar(unsigned, void* contexto, void* sentencia, void*)
    {
        const QString sql =
            QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(sentencia))).toUpper();
        if (sql.startsWith(QStringLiteral("SELECT")) &&
            sql.contains(QStringLiteral("CONFIGURACION")))
            ++static_cast<LecturasDeConfiguracion*>(contexto)->n_;
        return 0;
    }

    sqlite3* db_;
    int n_ = 0;
};

TEST_F(Configuracion, CfgReadsValueAndAuxiliaryUntrimmed)
{
    QString aux = "previo";
    EXPECT_EQ(Cfg("Digitos_Capitulo", aux), " 2 ");
    EXPECT_EQ(aux, "aux");
    // Before configuration loading the table name defaults and then stays.
    EXPECT_EQ(sesion().gTablaConfig, "TA_CONFIGURACION");
}

TEST_F(Configuracion, KeysMatchIgnoringCaseAndTrailingBlanksButNotLeadingOnes)
{
    struct Caso {
        const char* clave;
        const char* esperado;
    } casos[] = {
        {"digitos_capitulo", " 2 "},
        {"DIGITOS_CAPITULO   ", " 2 "},
        {"  digitos_capitulo", " 2 "}, // the key is trimmed before it is written
        {"1", "uno"},
        {"o'neil", "q"}, // a quote stays inside the literal
        {"NOEXISTE", " "},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Cfg(c.clave), QString::fromUtf8(c.esperado)) << c.clave;
    // A right-aligned key is a different key: "   1" is not "1".
    ejecutar({"INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', '   7', 'x')"});
    EXPECT_EQ(Cfg("7"), " ");
    QString aux;
    EXPECT_EQ(Cfg("   1", aux), "uno"); // the caller's key is trimmed
}

TEST_F(Configuracion, MissingNullAndThemeKeys)
{
    QString aux = "previo";
    EXPECT_EQ(Cfg("NOEXISTE", aux), " ");
    EXPECT_EQ(aux, "");
    aux = "previo";
    EXPECT_EQ(Cfg("NULO", aux), "");
    EXPECT_EQ(aux, "");
    EXPECT_EQ(Cfg("theme"), "1");
    ejecutar(
        {"INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'THEME', '  ')"});
    EXPECT_EQ(Cfg("THEME"), "1");
    ejecutar({"UPDATE TA_CONFIGURACION SET VALOR = '3' WHERE CLAVE = 'THEME'"});
    EXPECT_EQ(Cfg("Theme"), "3");
}

TEST_F(Configuracion, GroupsOtherThanDatosJoinTheCondition)
{
    QString aux;
    EXPECT_EQ(Cfg("CLAVE", aux, "otro"), "otro");
    EXPECT_EQ(Cfg("CLAVE", aux, "TERCERO"), " ");
    // DATOS (any case) matches the key alone, whatever group holds it.
    EXPECT_EQ(Cfg("CLAVE", aux, "datos"), "otro");
}

TEST_F(Configuracion, CfgOnAClosedDatabaseReadsNothing)
{
    db().gOpenFlag = false;
    QString aux = "previo";
    EXPECT_EQ(Cfg("DIGITOS_CAPITULO", aux), "");
    EXPECT_EQ(aux, "previo");
    EXPECT_EQ(sesion().gTablaConfig, ""); // not even the default name is set
}

TEST_F(Configuracion, FailedOpenIgnoredShowsABoxPerReadingStepAndGivesEmptyText)
{
    sesion().gTablaConfig = "NO_HAY_TABLA";
    testsupport::dialogs().answer(ui::vbIgnore, "NO_HAY_TABLA"); // the open's own box
    testsupport::dialogs().answer(ui::vbIgnore, "");             // reading the value
    testsupport::dialogs().answer(ui::vbIgnore, "");             // reading the auxiliary
    QString aux = "previo";
    EXPECT_EQ(Cfg("DIGITOS_CAPITULO", aux), ""); // empty, not the blank of a missing key
    EXPECT_EQ(aux, "previo");
    ASSERT_EQ(vistos().size(), 3);
    EXPECT_TRUE(vistos()[1].title.contains("Cfg")) << vistos()[1].title.toStdString();
}

TEST_F(Configuracion, FailedOpenAbortedOrRetriedReturnsEmptyAtOnce)
{
    sesion().gTablaConfig = "NO_HAY_TABLA";
    for (int respuesta : {ui::vbAbort, ui::vbRetry}) {
        testsupport::dialogs().answer(ui::vbAbort, "NO_HAY_TABLA");
        testsupport::dialogs().answer(respuesta, "");
        EXPECT_EQ(Cfg("THEME"), "");
    }
}

TEST_F(Configuracion, GrabaDfgAddsTrimmedCapitalKeyThenUpdatesIt)
{
    sesion().gTablaConfig = "ta_configuracion";
    GrabaDfg("  copias_etiqueta ", "  3 ");
    EXPECT_EQ(fila("COPIAS_ETIQUETA"), "DATOS|COPIAS_ETIQUETA|3|<null>|0");
    GrabaDfg("copias_etiqueta", 4, "  a ", true);
    EXPECT_EQ(fila("COPIAS_ETIQUETA"), "DATOS|COPIAS_ETIQUETA|4|a|1");
    // An empty auxiliary keeps the stored one; the trim flag off keeps the blanks.
    GrabaDfg(" COPIAS_ETIQUETA", " 5 ", "", false, "DATOS", false);
    EXPECT_EQ(fila("COPIAS_ETIQUETA"), "DATOS|COPIAS_ETIQUETA| 5 |a|0");
    EXPECT_EQ(filas(db(), "TA_CONFIGURACION WHERE CLAVE = 'COPIAS_ETIQUETA'"), 1);
    EXPECT_EQ(Cfg("Copias_Etiqueta"), " 5 ");
    EXPECT_TRUE(vistos().isEmpty());
}

TEST_F(Configuracion, GrabaDfgDeleteFlagRemovesOnlyAnExistingRow)
{
    sesion().gTablaConfig = "ta_configuracion";
    const int antes = filas(db(), "TA_CONFIGURACION");
    GrabaDfg("NOEXISTE", "x", "", false, "DATOS", true, true);
    EXPECT_EQ(filas(db(), "TA_CONFIGURACION"), antes);
    GrabaDfg("digitos_capitulo", "", "", false, "DATOS", true, true);
    EXPECT_EQ(fila("DIGITOS_CAPITULO"), "");
    EXPECT_EQ(filas(db(), "TA_CONFIGURACION"), antes - 1);
}

TEST_F(Configuracion, GrabaDfgOtherGroupMatchesGroupToo)
{
    sesion().gTablaConfig = "ta_configuracion";
    GrabaDfg("clave", "nuevo", "", false, "TERCERO");
    EXPECT_EQ(filas(db(), "TA_CONFIGURACION WHERE CLAVE = 'CLAVE'"), 2);
    QString aux;
    EXPECT_EQ(Cfg("CLAVE", aux, "TERCERO"), "nuevo");
    EXPECT_EQ(Cfg("CLAVE", aux, "OTRO"), "otro");
    GrabaDfg("clave", "cambiado", "", false, "OTRO");
    EXPECT_EQ(Cfg("CLAVE", aux, "OTRO"), "cambiado");
    EXPECT_EQ(Cfg("CLAVE", aux, "TERCERO"), "nuevo");
}

// GrabaDfg with the link lost anywhere, for an added, an updated and a deleted key: the key has
// one row holding the new value or the old one, and the result says which.
TEST_F(Configuracion, GrabaDfgWithTheLinkLostAnywhereSaysWhetherTheRowWasWritten)
{
    sesion().gTablaConfig = "ta_configuracion";
    struct Caso {
        const char* nombre;
        const char* clave;
        const char* previo; // the row before, "" when none
        const char* nuevo;  // the row after a write, "" when deleted
        bool borrar;
    };
    const Caso casos[] = {
        {"added", "COPIAS", "", "DATOS|COPIAS|3|<null>|0", false},
        {"updated", "DIGITOS_CAPITULO", "DATOS|DIGITOS_CAPITULO| 2 |aux|0",
         "DATOS|DIGITOS_CAPITULO|3|aux|0", false},
        {"deleted", "DIGITOS_CAPITULO", "DATOS|DIGITOS_CAPITULO| 2 |aux|0", "", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        bool escrita = false;
        const int posiciones = testsupport::barrerEnlacePerdido(
            db().gCnn,
            {[&] {
                 ejecutar({"DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('COPIAS', "
                           "'DIGITOS_CAPITULO')",
                           "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, valoraux) "
                           "VALUES ('DATOS', 'DIGITOS_CAPITULO', ' 2 ', 'aux')"});
             },
             [&] {
                 escrita = GrabaDfg(QString::fromLatin1(c.clave), "3", "", false, "DATOS", true,
                                    c.borrar);
             },
             [&](const testsupport::Corte&) {
                 EXPECT_EQ(fila(QString::fromLatin1(c.clave)),
                           QString::fromLatin1(escrita ? c.nuevo : c.previo));
                 EXPECT_LE(filas(db(), QStringLiteral("TA_CONFIGURACION WHERE CLAVE = '%1'")
                                           .arg(QLatin1String(c.clave))),
                           1);
             }});
        EXPECT_GE(posiciones, 2);
    }
}

// Inside a ConfiguracionDeUnaLectura every read answers as its own statement does, from one
// statement: case, trailing and leading blanks, quotes, Null, a missing key, "THEME", groups.
// A key that several rows hold is read by its own statement, which decides between them.
TEST_F(Configuracion, ReadOnceAnswersEveryKeyAsItsOwnStatement)
{
    ejecutar({
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', '   7', 'x')",
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'Año', 'ñ')",
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'DOBLE', 'd1')",
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('OTRO', 'DOBLE', 'd2')",
    });
    const struct {
        const char* clave;
        const char* grupo;
    } lecturas[] = {
        {"digitos_capitulo", "DATOS"},
        {"DIGITOS_CAPITULO   ", "datos"},
        {"  Digitos_Capitulo", ""},
        {"1", "DATOS"},
        {"   1", "DATOS"},
        {"7", "DATOS"},
        {"   7", "DATOS"},
        {"o'neil", "DATOS"},
        {"NULO", "DATOS"},
        {"NOEXISTE", "DATOS"},
        {"theme", "DATOS"},
        {"AÑO", "DATOS"},
        {"ano", "DATOS"},
        {"CLAVE", "otro "},
        {"CLAVE", "TERCERO"},
        {"CLAVE", "DATOS"},
        {"DOBLE", "OTRO"},
        {"DOBLE", "DATOS"},
    };
    // Each read as its own statement gives it, then the same reads in one scope.
    QStringList esperado;
    for (const auto& l : lecturas) {
        QString aux = "previo";
        esperado << Cfg(QString::fromUtf8(l.clave), aux, QString::fromUtf8(l.grupo)) + "|" + aux;
    }
    LecturasDeConfiguracion lecturasHechas;
    {
        const ConfiguracionDeUnaLectura unaLectura;
        for (int i = 0; i < int(std::size(lecturas)); ++i) {
            QString aux = "previo";
            EXPECT_EQ(Cfg(QString::fromUtf8(lecturas[i].clave), aux,
                          QString::fromUtf8(lecturas[i].grupo)) +
                          "|" + aux,
                      esperado[i])
                << lecturas[i].clave << " / " << lecturas[i].grupo;
        }
        EXPECT_EQ(CfgLeida("Digitos_capitulo"), std::optional<QString>(" 2 "));
    }
    // The table once, and the key of two rows asked without its group by its own statement.
    EXPECT_EQ(lecturasHechas.cuantas(), 2);
    EXPECT_TRUE(vistos().isEmpty());
}

// The start names the table TA_CONFIGURACION, then ta_configuracion: on the embedded engine the
// same table, read once for both spellings.
TEST_F(Configuracion, ReadOnceTakesTheTableNamedInEitherCaseAsOneRead)
{
    LecturasDeConfiguracion lecturasHechas;
    const ConfiguracionDeUnaLectura unaLectura;
    EXPECT_EQ(Cfg("Digitos_Capitulo"), " 2 ");
    sesion().gTablaConfig = "ta_configuracion";
    EXPECT_EQ(Cfg("DIGITOS_CAPITULO"), " 2 ");
    EXPECT_EQ(lecturasHechas.cuantas(), 1);
}

// What GrabaDfg writes inside the scope is what the next read gives; a failed read of the whole
// table leaves each key to its own statement, which shows its failure as before (three boxes).
TEST_F(Configuracion, ReadOnceSeesWritesAndFallsBackWhenTheTableCannotBeRead)
{
    {
        const ConfiguracionDeUnaLectura unaLectura;
        EXPECT_EQ(Cfg("COPIAS"), " ");
        EXPECT_TRUE(GrabaDfg("copias", "4"));
        EXPECT_EQ(Cfg("Copias"), "4");
        GrabaDfg("copias", "", "", false, "DATOS", true, true);
        EXPECT_EQ(Cfg("Copias"), " ");
    }
    sesion().gTablaConfig = "NO_HAY_TABLA";
    testsupport::dialogs().answer(ui::vbIgnore, "NO_HAY_TABLA");
    testsupport::dialogs().answer(ui::vbIgnore, "");
    testsupport::dialogs().answer(ui::vbIgnore, "");
    const ConfiguracionDeUnaLectura unaLectura;
    QString aux = "previo";
    EXPECT_EQ(Cfg("DIGITOS_CAPITULO", aux), "");
    EXPECT_EQ(aux, "previo");
    EXPECT_EQ(vistos().size(), 3);
}

} // namespace
