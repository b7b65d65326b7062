// The table look-ups: their statements by data-type code and condition, their answers on the
// embedded engine (trimming, Null, missing rows, recordsets left open), the error box, the
// lost-connection recovery, the Busca members with the article rule, and the schema checks.
#include "esquema_fixture.h"

#include "core/datos/consultas_tabla.h"
#include "platform/ui/exit_service.h"
#include "support/connection_faults.h"

using namespace core;

namespace
{

// One statement already built, beside the text it must equal. The comparison is exact, so doubled
// and trailing blanks in the expected text count.
struct CasoSentencia {
    QString obtenida;
    const char* esperada;
};

// The type code decides how the value is written. Code 8 gives a quoted literal with inner quotes
// doubled; 3, 4 and 5 give the number the text begins with, so " 1.5kg" becomes 1.5, "2,5" becomes
// 2 and "abc" becomes 0; 11 writes the text untouched, blanks included. Code 7 expects a date that
// brings its own delimiters, or bare text that sentenciaDatosTabla wraps in # when its last flag
// is on.
TEST(ConsultasTablaSentencias, ValuesAreWrittenByDataTypeCode)
{
    // In the existence statements here a condition stands in place of the value comparison, while
    // sentenciaDatosTabla joins it with AND. A "where" further inside the condition makes it
    // follow the table as it is; a condition that begins with WHERE still gets one in front,
    // giving WHERE WHERE.
    const CasoSentencia casos[] = {
        {sentenciaExisteEnTabla("T", " O'Neil ", "C", 8, ""),
         "SELECT TOP 1  * FROM T with(nolock)  WHERE LTRIM(RTRIM(C)) ='O''Neil'"},
        {sentenciaExisteEnTabla("T", " '01/02/2024' ", "F", 7, ""),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE F = '01/02/2024' "},
        {sentenciaExisteEnTabla("T", " 1.5kg", "N", "5", ""),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE N = 1.5"},
        {sentenciaExisteEnTabla("T", "abc", "N", 3, ""),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE N = 0"},
        {sentenciaExisteEnTabla("T", " x ", "N", 11, ""),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE N =  x "},
        {sentenciaExisteEnTabla("T", "", "C", 8, "a = 1 where b = 2"),
         "SELECT TOP 1 * FROM T with(nolock)  a = 1 where b = 2"},
        {sentenciaExisteEnTabla("T", "", "C", 8, "WHERE a = 1"),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE WHERE a = 1"},
        {sentenciaExisteEnTablaST("T", " 1 ", "C", 8, ""),
         "SELECT * FROM T with(nolock)   WHERE C =' 1 '"},
        {sentenciaExisteEnTablaST("T", "7", "N", 4, ""),
         "SELECT * FROM T with(nolock)   WHERE N = 7"},
        {sentenciaExisteEnTablaST("T", "", "C", 8, "a = 1"),
         "SELECT * FROM T with(nolock)   WHERE a = 1"},
        {sentenciaDatosTabla("T", " 1 ", "C", 8, " x = 1", true, false),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE LTRIM(RTRIM(C)) ='1'  AND  x = 1"},
        {sentenciaDatosTabla("T", " 1 ", "C", 8, "  ", false, false),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE C =' 1 ' "},
        {sentenciaDatosTabla("T", "'01/02/2024'", "F", 7, "", true, false),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE F = '01/02/2024' "},
        {sentenciaDatosTabla("T", "01/02/2024", "F", 7, "", true, true),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE F = #01/02/2024# "},
        {sentenciaDatosTabla("T", "2,5", "N", 5, "", true, false),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE N = 2"},
        {sentenciaExisteRegistro("T", "O'Neil", "C", 8, ""),
         "SELECT * FROM T  with(nolock)  WHERE LTRIM(RTRIM(C)) ='O''Neil'"},
        {sentenciaExisteRegistro("T", "x", "C", 8, "a = 1 WHERE b = 2"),
         "SELECT * FROM T with(nolock)   a = 1 WHERE b = 2"},
        {sentenciaBuscaMaximo("T", "C", nullptr), "SELECT MAX(C) AS MAYOR FROM T"},
        {[] {
             // The condition goes in by pointer, so it needs a named variable that lives through
             // the call; nullptr means no condition. The blanks around it are trimmed here,
             // whereas sentenciaBuscaUltimoCodigo keeps the leading one.
             QString c = "  a = 1 ";
             return sentenciaBuscaMaximo("T", "C", &c);
         }(),
         "SELECT MAX(C) AS MAYOR FROM T WHERE a = 1"},
        {sentenciaBuscaUltimoCodigo("T", "C", "   "), "SELECT MAX(C) AS MAYOR FROM T"},
        {sentenciaBuscaUltimoCodigo("T", "C", " a = 1"),
         "SELECT MAX(C) AS MAYOR FROM T WHERE  a = 1"},
        {sentenciaBuscaMinimo("T", "C", " a = 1 "),
         "SELECT MIN(C) AS MENOR FROM T  with(nolock)  WHERE a = 1"},
    };
    for (const CasoSentencia& c : casos)
        EXPECT_EQ(c.obtenida.toStdString(), c.esperada);
}

// Rows chosen to tell the rules apart: a code padded on the left, a description with a quote, a
// Null description, and the numbers 7 and 12, whose maximum would be 7 if they were compared as
// text.
class ConsultasTabla : public esquematest::BaseSuite
{
  protected:
    void SetUp() override
    {
        BaseSuite::SetUp();
        ejecutar({
            "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('   1', 'Caja')",
            "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('2', 'O''Neil')",
            "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('3', NULL)",
            "INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, USUARIO) VALUES (7, 'ana')",
            "INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, USUARIO) VALUES (12, 'ana')",
        });
    }
    // Queues an answer for the look-up's own question, whose text has no accent. The box of the
    // open's recovery is worded with "perdió", so the two are not interchangeable.
    static void responderPregunta(int respuesta)
    {
        testsupport::dialogs().answer(respuesta, "Se perdio la conexion");
    }
};

// The stored code is '   1'. ExisteEnTabla trims column and value, so "1" finds it;
// ExisteEnTablaST compares exactly and needs the three blanks.
TEST_F(ConsultasTabla, ExisteEnTablaTrimsBothSidesWhileTheVariantsDoNot)
{
    EXPECT_TRUE(db().ExisteEnTabla("MA_CUENTAS", "1"));
    EXPECT_TRUE(db().ExisteEnTabla("MA_CUENTAS", "O'Neil", "Descripcion"));
    EXPECT_FALSE(db().ExisteEnTabla("MA_CUENTAS", "4"));
    EXPECT_FALSE(db().ExisteEnTablaST("MA_CUENTAS", "1"));
    EXPECT_TRUE(db().ExisteEnTablaST("MA_CUENTAS", "   1"));
    // The final false turns trimming off, so "1" no longer matches '   1' and the result is the
    // empty text of a missing row.
    EXPECT_EQ(db().DatosTabla("MA_CUENTAS", "1", "Descripcion", "Codigo", 8, "", false).toString(),
              "");
    EXPECT_EQ(db().DatosTabla("MA_CUENTAS", "1", "Descripcion").toString(), "Caja");
    // With a condition given, the empty value is not compared with Codigo; the condition alone
    // finds the row.
    EXPECT_TRUE(db().ExisteEnTabla("MA_CUENTAS", "", "Codigo", nullptr, 8, "Descripcion = 'Caja'"));
    EXPECT_TRUE(db().ExisteEnTabla("V_MV_TROPA_EMPAQUE_CAB", "12", "IDPREPARACION", nullptr, 3));
    EXPECT_TRUE(vistos().isEmpty());
}

TEST_F(ConsultasTabla, RecordsetIsLeftOpenOnTheFirstRow)
{
    // The recordset arrives open on another table, so the look-up must be able to take over one in
    // use.
    ado::Recordset rs;
    rs.Open("SELECT * FROM TA_CONFIGURACION", &db().gCnn);
    EXPECT_TRUE(db().ExisteEnTabla("MA_CUENTAS", "2", "Codigo", &rs, 8, "", true));
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.Fields("Descripcion").Value().toString(), "O'Neil");
    EXPECT_EQ(rs.LockType(), ado::adLockReadOnly);
    // Without the read-only flag the recordset keeps its own types: updatable here.
    rs.Close();
    // Cursor and lock types can only be set while the recordset is closed, hence the Close before
    // them.
    rs.setCursorType(ado::adOpenDynamic);
    rs.setLockType(ado::adLockOptimistic);
    EXPECT_TRUE(db().ExisteEnTablaST("MA_CUENTAS", "2", "Codigo", &rs));
    rs.Fields("Descripcion").setValue("Otro");
    rs.Update();
    // A separate look-up reads the new text, which proves that Update reached the table and not
    // just the recordset.
    EXPECT_EQ(db().DatosTabla("MA_CUENTAS", "2", "Descripcion").toString(), "Otro");
    // A missing row also leaves the recordset open, so callers must go by the returned value and
    // not by State.
    EXPECT_FALSE(db().ExisteEnTabla("MA_CUENTAS", "9", "Codigo", &rs));
    EXPECT_EQ(rs.State(), ado::adStateOpen);
}

// The text becomes WHERE WHERE Codigo = '2', which the engine rejects. Abort ends the look-up with
// false after one box.
TEST_F(ConsultasTabla, ConditionStartingWithWhereFailsIntoTheOperatorBox)
{
    testsupport::dialogs().answer(ui::vbAbort, "");
    EXPECT_FALSE(db().ExisteEnTabla("MA_CUENTAS", "", "Codigo", nullptr, 8, "WHERE Codigo = '2'"));
    ASSERT_EQ(vistos().size(), 1);
    EXPECT_EQ(vistos()[0].title, "Aviso al Operador");
    EXPECT_EQ(vistos()[0].style, kBotonesError);
    // Ignore goes on with each next step (reading and closing the unopened recordset): false.
    for (int i = 0; i < 3; ++i)
        testsupport::dialogs().answer(ui::vbIgnore, "");
    EXPECT_FALSE(db().ExisteEnTablaST("NO_HAY", "1"));
}

TEST_F(ConsultasTabla, DatosTablaNullMissingTypeAndClosedCases)
{
    // A Null field and a missing row give the same empty text, so the caller cannot tell them
    // apart.
    EXPECT_EQ(db().DatosTabla("MA_CUENTAS", "3", "Descripcion"), QVariant(QString()));
    EXPECT_EQ(db().DatosTabla("MA_CUENTAS", "8", "Descripcion"), QVariant(QString()));
    // The type is passed by reference and rewritten: the quote code comes back as 8. That is why
    // it needs a variable of its own.
    QVariant tipo = "'";
    EXPECT_EQ(db().DatosTabla("MA_CUENTAS", "O'Neil", "Codigo", "Descripcion", tipo).toString(),
              "2");
    EXPECT_EQ(tipo, QVariant(8));
    EXPECT_EQ(
        db().DatosTabla("V_MV_TROPA_EMPAQUE_CAB", " 7 ", "USUARIO", "IDPREPARACION", 3).toString(),
        "ana");
    // An instance whose flag is off reads no value at all.
    db().gOpenFlag = false;
    // An invalid QVariant, unlike the valid empty text returned for Null, a missing row or an
    // aborted error.
    EXPECT_FALSE(db().DatosTabla("MA_CUENTAS", "2", "Descripcion").isValid());
}

// The result is the same empty text either way; the last argument only decides whether the
// operator sees a box.
TEST_F(ConsultasTabla, DatosTablaErrorBoxOrSilenceWithIgnoraError)
{
    EXPECT_EQ(db().DatosTabla("MA_CUENTAS", "2", "NoExiste", "Codigo", 8, "", true, true),
              QVariant(QString()));
    EXPECT_TRUE(vistos().isEmpty());
    testsupport::dialogs().answer(ui::vbAbort, "");
    EXPECT_EQ(db().DatosTabla("MA_CUENTAS", "2", "NoExiste"), QVariant(QString()));
    ASSERT_EQ(vistos().size(), 1);
    EXPECT_EQ(vistos()[0].title, "Aviso al Operador");
}

// Each look-up gets a lost link of its own, and both must recover without showing anything.
TEST_F(ConsultasTabla, LostLinkIsReopenedAndTheLookUpRunsAgain)
{
    ado::faults::injectLostLink(db().gCnn, 1);
    EXPECT_TRUE(db().ExisteEnTabla("MA_CUENTAS", "2"));
    ado::faults::injectLostLink(db().gCnn, 1);
    EXPECT_TRUE(db().ExisteEnTablaST("MA_CUENTAS", "2"));
    EXPECT_TRUE(vistos().isEmpty());
}

// The open's own recovery reconnects and reports; left there, the look-up's own rules reopen
// the connection and open the statement again.
TEST_F(ConsultasTabla, DatosTablaRecoversALinkTheOpenGaveUp)
{
    ado::faults::injectLostLink(db().gCnn, 1);
    testsupport::dialogs().answer(ui::vbAbort, "Se perdió la conexión con la base de datos");
    // Abort ends only the open's attempt. The look-up then reopens the link itself, so the value
    // still arrives after a single box.
    EXPECT_EQ(db().DatosTabla("MA_CUENTAS", "2", "Descripcion").toString(), "O'Neil");
    EXPECT_EQ(vistos().size(), 1);
}

// Two reconnects fail before the first question. Yes allows another, and its failure is enough to
// ask again, so three failed reopens lead to two questions. No returns false and marks the program
// as ending.
TEST_F(ConsultasTabla, ExistenceCheckAsksAfterTwoFailedReconnectsAndNoEndsTheProgram)
{
    ado::faults::injectLostLink(db().gCnn, 1);
    ado::faults::injectFailedReopens(db().gCnn, 3);
    responderPregunta(ui::vbYes); // after reconnects 1 and 2; the third fails too
    responderPregunta(ui::vbNo);
    EXPECT_FALSE(db().ExisteEnTabla("MA_CUENTAS", "2"));
    EXPECT_TRUE(ui::programEnding());
}

// Results come back as doubles even from a text column such as Codigo. With no rows the answer is
// 0, except for type code 7, which gives empty text.
TEST_F(ConsultasTabla, BuscaMaximoOnEmptyAndFilledTables)
{
    EXPECT_EQ(db().BuscaMaximo("V_MV_TROPA_EMPAQUE_CAB", "idpreparacion", 3), QVariant(12.0));
    ejecutar({"DELETE FROM V_MV_TROPA_EMPAQUE_CAB"});
    EXPECT_EQ(db().BuscaMaximo("V_MV_TROPA_EMPAQUE_CAB", "idpreparacion", 3), QVariant(0.0));
    EXPECT_EQ(db().BuscaMaximo("V_MV_TROPA_EMPAQUE_CAB", "FECHA_INICIO", 7), QVariant(QString()));
    EXPECT_EQ(db().BuscaUltimoCodigo("V_MA_ARTICULOS", "IDARTICULO", 8, "  "), QVariant(0.0));
    // The condition leaves out '   1', which would sort first because a blank precedes digits; of
    // '2' and '3' the minimum is 2.
    EXPECT_EQ(db().BuscaMinimo("MA_CUENTAS", "Codigo", QVariant(), "Codigo <> '   1'"),
              QVariant(2.0));
    // Here the failure reaches the caller as an exception, with no box, unlike the existence
    // checks and DatosTabla.
    EXPECT_THROW(db().BuscaMaximo("NO_HAY", "X"), ado::ComError);
}

// Codes are compared as text and a blank sorts before '0', so '00099' would beat the right-aligned
// 100. The added condition drops codes whose first character after the blanks is '0', which leaves
// 100.
TEST_F(ConsultasTabla, BuscaMaximoLeavesOutArticleCodesPaddedWithZeros)
{
    ejecutar({
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO) VALUES ('                      100')",
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO) VALUES ('00099')",
    });
    QString condicion;
    EXPECT_EQ(db().BuscaMaximo("v_ma_articulos", "idarticulo", QVariant(), &condicion),
              QVariant(100.0));
    // The caller's condition is changed through the pointer: the rule is appended, with "and" when
    // there was already text. A caller that reuses the variable carries the rule along.
    EXPECT_EQ(condicion, " substring(ltrim(idarticulo),1,1)<>'0'");
    condicion = "IDTIPO IS NULL";
    EXPECT_EQ(db().BuscaMaximo("V_MA_ARTICULOS", "IDARTICULO", 8, &condicion), QVariant(100.0));
    EXPECT_EQ(condicion, "IDTIPO IS NULL and substring(ltrim(idarticulo),1,1)<>'0'");
    // Only codes padded with zeros: nothing is left once they are left out.
    ejecutar({"DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO <> '00099'"});
    EXPECT_EQ(db().BuscaMaximo("V_MA_ARTICULOS", "IDARTICULO"), QVariant(0.0));
    // A maximum of another expression that still begins with "0": returned as it reads, once.
    ejecutar({"INSERT INTO V_MA_ARTICULOS (IDARTICULO) VALUES ('5')"});
    // '0' joined to '5' reads 05, which is returned as the number 5.
    EXPECT_EQ(db().BuscaMaximo("V_MA_ARTICULOS", "'0' + IDARTICULO"), QVariant(5.0));
}

// ---- Schema checks ----

TEST_F(ConsultasTabla, TableAndColumnChecksIgnoreCaseAndBlanks)
{
    EXPECT_TRUE(db().ExisteTablaDB("  ta_usuarios "));
    EXPECT_FALSE(db().ExisteTablaDB("TA_NADA"));
    EXPECT_TRUE(db().ExisteCampoDB("v_ma_articulos", " codigobarra "));
    EXPECT_FALSE(db().ExisteCampoDB("V_MA_ARTICULOS", "NOHAY"));
    // A missing table counts as a missing column, not as an error.
    EXPECT_FALSE(db().ExisteCampoDB("TA_NADA", "IDARTICULO"));
    // With this provider the check answers true even for a table and column that do not exist, so
    // true is then no proof that the column is there.
    gDB().gProveedor = "oraoledb.oracle.1";
    EXPECT_TRUE(db().ExisteCampoDB("TA_NADA", "NOHAY"));
}

// VerCampoDB returns true in all three calls, even when it adds nothing: the table is missing in
// the first, and the add flag is off in the second. Only ExisteCampoDB tells whether the column is
// there.
TEST_F(ConsultasTabla, VerCampoDBAddsAMissingColumnOnlyToAnExistingTable)
{
    EXPECT_TRUE(db().VerCampoDB("TA_NADA", "NUEVO", true, "varchar(10)", true));
    EXPECT_FALSE(db().ExisteTablaDB("TA_NADA"));
    EXPECT_TRUE(db().VerCampoDB("MA_CUENTAS", "NUEVO", false, "varchar(10)", true));
    EXPECT_FALSE(db().ExisteCampoDB("MA_CUENTAS", "NUEVO"));
    EXPECT_TRUE(db().VerCampoDB(" MA_CUENTAS ", "NUEVO", true, "varchar(10)", true));
    EXPECT_TRUE(db().ExisteCampoDB("MA_CUENTAS", "NUEVO"));
    // The column refuses Null, so it needs the default 5 for the rows already stored; the insert
    // below, which omits it, gets the same 5.
    db().AddField(" MA_CUENTAS", "CON_DEFECTO ", "int", false, 5);
    EXPECT_EQ(db().gCnn.Errors().Count(), 0);
    ejecutar({"INSERT INTO MA_CUENTAS (Codigo) VALUES ('X')"});
    EXPECT_EQ(valor(db(), "SELECT CON_DEFECTO FROM MA_CUENTAS WHERE Codigo = 'X'").toInt(), 5);
    EXPECT_TRUE(valor(db(), "SELECT NUEVO FROM MA_CUENTAS WHERE Codigo = 'X'").isNull());
    EXPECT_TRUE(vistos().isEmpty());
}

TEST_F(ConsultasTabla, SchemaCheckFailuresGoToTheMainInstancesBox)
{
    DB_Dll cerrada; // never opened: its schema cannot be read
    testsupport::dialogs().answer(ui::vbAbort, "");
    EXPECT_FALSE(cerrada.ExisteCampoDB("MA_CUENTAS", "Codigo"));
    // Retry reads the schema again and fails again, so this call shows two boxes. With the one
    // from ExisteCampoDB that makes three.
    testsupport::dialogs().answer(ui::vbRetry, "");
    testsupport::dialogs().answer(ui::vbIgnore, "");
    EXPECT_FALSE(cerrada.ExisteTablaDB("MA_CUENTAS"));
    ASSERT_EQ(vistos().size(), 3);
    for (const ui::DialogRecord& visto : vistos())
        EXPECT_TRUE(visto.title.contains("VerificaCampos")) << visto.title.toStdString();
    // A failing ALTER TABLE is left in the connection's errors, without a box.
    db().AddField("TA_NADA", "X", "int", true);
    EXPECT_GT(db().gCnn.Errors().Count(), 0);
    // Still three: the failed AddField showed nothing, so its caller has to look at Errors.
    EXPECT_EQ(vistos().size(), 3);
}

} // namespace
