// The common routines: the server's date and its fall-backs, amounts, the existence checks of
// any table and of the chart of accounts, yes/no words, the file routines, the document opener
// and the percentage bar.
#include "esquema_fixture.h"

#include "core/datos/comunes.h"
#include "core/utilidades/archivos.h"
#include "core/utilidades/globales.h"
#include "core/utilidades/progreso.h"
#include "core/utilidades/sistema.h"
#include "support/connection_faults.h"

#include <QDir>
#include <QFile>

using namespace core;

namespace
{

// Runs the routines against the suite's database with two accounts and a working day loaded, under
// Argentine regional settings.
class Comunes : public esquematest::BaseSuite
{
  protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts below need its database; the tear-down
        // goes the other way round.
        BaseSuite::SetUp();
        lang::Regional::setForTests(lang::Regional::esAR());
        // The details of these rows matter: the second code is stored with three leading blanks
        // and has no optional code, its description holds an apostrophe, and the date is written
        // day first.
        ejecutar({
            "INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion) "
            "VALUES ('1.1.01', 'CAJA', 'Caja')",
            "INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion) "
            "VALUES ('   7', NULL, 'O''Neil')",
            "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) "
            "VALUES ('DATOS', 'FECHAOPERHASTA', '15/03/2024')",
        });
    }
    void TearDown() override
    {
        lang::Regional::setForTests(std::nullopt);
        BaseSuite::TearDown();
    }
};

TEST_F(Comunes, FechaServidorReadsTheServerToTheSecond)
{
    // The result has no milliseconds, so a reading at 10:00:00.900 gives 10:00:00.000, earlier
    // than the clock just read. The five seconds of margin absorb that.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-5);
    const QDateTime fecha = FechaServidor();
    EXPECT_GE(fecha, antes);
    EXPECT_EQ(fecha.time().msec(), 0);
    EXPECT_TRUE(vistos().isEmpty());
}

TEST_F(Comunes, FechaServidorFallsBackToTheWorkingDayOrTheClock)
{
    sesion().gUtilizarFechaDia = true;
    // The link drops; the open reconnects and reports, and the date is not read.
    ado::faults::injectLostLink(db().gCnn, 1);
    // The answer must be queued before the call, because the box appears while FechaServidor is
    // running.
    testsupport::dialogs().answer(ui::vbAbort, "Se perdió la conexión con la base de datos");
    // With the date unread and gUtilizarFechaDia on, the configured working day is returned, at
    // midnight.
    EXPECT_EQ(FechaServidor(), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));

    // 31 February is no date, so the working day cannot be used and the clock takes its place.
    ejecutar({"UPDATE TA_CONFIGURACION SET VALOR = '31/02/2024' WHERE CLAVE = 'FECHAOPERHASTA'"});
    ado::faults::injectLostLink(db().gCnn, 1);
    testsupport::dialogs().answer(ui::vbAbort, "Se perdió la conexión con la base de datos");
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-5);
    EXPECT_GE(FechaServidor(), antes);

    // The working day is valid again but the flag is off. Had it been used, 15/03/2024 would fall
    // well before antes, so passing shows that the flag is respected.
    ejecutar({"UPDATE TA_CONFIGURACION SET VALOR = '15/03/2024' WHERE CLAVE = 'FECHAOPERHASTA'"});
    sesion().gUtilizarFechaDia = false;
    ado::faults::injectLostLink(db().gCnn, 1);
    testsupport::dialogs().answer(ui::vbAbort, "Se perdió la conexión con la base de datos");
    EXPECT_GE(FechaServidor(), antes);
}

TEST(ComunesFmtMoneda, AmountsByDecimalsCode)
{
    lang::Regional::setForTests(lang::Regional::esAR());
    // The code picks the format: a positive number is the count of decimals, 0 takes the currency
    // digits, -2 gives a whole number and -3 returns the text as it came. Exact halves go to the
    // even digit: 1234,5 gives 1.234 but 1235,5 gives 1236, and 2,345 gives 2,34 but 2,355 gives
    // 2,36.
    struct Caso {
        const char* importe;
        int decimales;
        bool miles;
        const char* esperado;
    } casos[] = {
        {"1234,5", 2, true, "1.234,50"},
        {"1234,5", -2, true, "1.234"},
        {"1235,5", -2, false, "1236"},
        {"1234,5", -3, true, "1234,5"},
        {"2,345", 2, true, "2,34"},
        {"2,355", 2, true, "2,36"},
        {"1234567,891", 0, true, "1.234.567,89"}, // the currency digits
        {"0", 3, true, "0,000"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FmtMoneda(c.importe, c.decimales, c.miles).toString().toStdString(), c.esperado)
            << c.importe << " " << c.decimales;
    // -1: the configured decimals; 0, blank or missing means the currency digits.
    for (const char* configurado : {"0", "  ", ""}) {
        sesion().gCantidadDecimales = configurado;
        EXPECT_EQ(FmtMoneda("3", -1).toString(), "3,00");
    }
    sesion().gCantidadDecimales = "3";
    EXPECT_EQ(FmtMoneda("3", -1).toString(), "3,000");
    // The width goes in and comes back changed. 17 blanks and the 8 characters of the amount make
    // 25, the value that ancho holds afterwards.
    qint16 ancho = 30;
    EXPECT_EQ(FmtMoneda("1234,5", 2, true, ancho).toString(), QString(17, ' ') + "1.234,50");
    EXPECT_EQ(ancho, 25);
    // Set again because the call above changed it; with -3 neither the text nor the width is
    // touched.
    ancho = 30;
    EXPECT_EQ(FmtMoneda("1234,5", -3, true, ancho).toString(), "1234,5");
    EXPECT_EQ(ancho, 30);
    // This test has no fixture to clean up after it, so the session's decimals and the regional
    // settings are put back by hand.
    sesion().gCantidadDecimales.clear();
    lang::Regional::setForTests(std::nullopt);
}

TEST_F(Comunes, ExisteRegistroByCodeConditionAndRecordset)
{
    // The apostrophe has to be escaped on its way into the query, or the statement would break and
    // the row would not be found.
    EXPECT_TRUE(ExisteRegistro("MA_CUENTAS", "O'Neil", "Descripcion"));
    // The stored code is "   7", so the bare 7 matches only if the leading blanks are allowed for.
    EXPECT_TRUE(ExisteRegistro("MA_CUENTAS", "7", "Codigo"));
    EXPECT_FALSE(ExisteRegistro("MA_CUENTAS", "8", "Codigo"));
    // With the code and field blank, the condition alone decides.
    EXPECT_TRUE(ExisteRegistro("MA_CUENTAS", "", "", nullptr, 8, "Descripcion = 'Caja'"));
    EXPECT_TRUE(ExisteRegistro("MA_CUENTAS", "'1.1.01'", "Codigo", nullptr, 11));
    ado::Recordset rs;
    // Given a recordset, the routine leaves it open on the row found, so the caller can read the
    // other fields without a second query.
    EXPECT_TRUE(ExisteRegistro("MA_CUENTAS", "", "", &rs, 8, "Codigo = '1.1.01'", true));
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.Fields("Descripcion").Value().toString(), "Caja");
    EXPECT_TRUE(vistos().isEmpty());
}

TEST_F(Comunes, ExisteRegistroErrorBoxAndNoReconnect)
{
    testsupport::dialogs().answer(ui::vbAbort, "");
    // A table that does not exist yields false, the same result as a missing row; only the box
    // tells the two apart.
    EXPECT_FALSE(ExisteRegistro("NO_HAY", "1", "Codigo"));
    ASSERT_EQ(vistos().size(), 1);
    EXPECT_EQ(vistos()[0].title, "Aviso al Operador");
    EXPECT_EQ(vistos()[0].style, 18);
    // A lost link is not reopened here: the box shows it.
    ado::faults::injectLostLink(db().gCnn, 1);
    testsupport::dialogs().answer(ui::vbAbort, "Se perdió la conexión con la base de datos");
    // Code 7 is in the table, so false here comes from the lost link and not from the data.
    EXPECT_FALSE(ExisteRegistro("MA_CUENTAS", "7", "Codigo"));
}

TEST_F(Comunes, ExisteCuentaByCodeOrOptionalCode)
{
    // Both the code and the flag are written back. "CAJA" with the flag off matches no main code,
    // is then found as an optional code, and returns as 1.1.01 with the flag on. When nothing is
    // found, both keep what they had.
    struct Caso {
        const char* codigo;
        bool porOpcional;
        bool existe;
        const char* codigoDespues;
        bool porOpcionalDespues;
    } casos[] = {
        {"1.1.01", false, true, "1.1.01", false},
        {"CAJA", false, true, "1.1.01", true}, // only an optional code: told so
        {"CAJA", true, true, "1.1.01", true},
        {"1.1.01", true, true, "1.1.01", true}, // by its main code, left as it was
        {"9", false, false, "9", false},
        {"O'X", true, false, "O'X", true},
    };
    for (const Caso& c : casos) {
        // Local copies, since the call may rewrite both and the table's values are still needed
        // for the checks.
        QString codigo = c.codigo;
        bool porOpcional = c.porOpcional;
        ado::Recordset rs;
        EXPECT_EQ(ExisteCuenta(codigo, &rs, true, porOpcional), c.existe) << c.codigo;
        EXPECT_EQ(codigo.toStdString(), c.codigoDespues);
        EXPECT_EQ(porOpcional, c.porOpcionalDespues) << c.codigo;
        // The row is read only when one was found; otherwise there is no account to compare.
        if (c.existe) {
            EXPECT_EQ(rs.Fields("Descripcion").Value().toString(), "Caja");
        }
    }
}

TEST(ComunesTexto, YesNoWordsAndFormats)
{
    // Words that are not recognised give the default. Blanks are not trimmed, so " NO" is such a
    // word and returns true when the default is true. Empty text is false whatever the default.
    struct Caso {
        const char* texto;
        bool porDefecto;
        bool esperado;
    } casos[] = {
        {"si", false, true},   {"S", false, true},     {"-1", false, true}, {"x", false, false},
        {"no", true, false},   {"Falso", true, false}, {"x", true, true},   {" NO", true, true},
        {" SI", false, false}, {"", true, false},      {"", false, false},
    };
    for (const Caso& c : casos) {
        QString texto = c.texto;
        EXPECT_EQ(TextoABooleano(texto, c.porDefecto), c.esperado) << c.texto;
        // Empty text is rewritten to "0" in the caller's variable, in line with the false it
        // returns.
        if (QString(c.texto).isEmpty()) {
            EXPECT_EQ(texto, "0");
        }
    }
    EXPECT_EQ(FormatoFechaHora(), "dd/mm/yy hh:mm");
    EXPECT_EQ(FormatoFecha(), "dd/mm/yy");
    EXPECT_EQ(FormatoHora(), "hh:mm");
}

TEST(ComunesArchivos, ExistenceAndCopy)
{
    const QString carpeta = testsupport::programFolder();
    const QString origen = testsupport::inProgramFolder("con blanco.bin");
    // Multiplying by 7 and keeping the low byte runs through all 256 values, zero and line ends
    // included, so a copy that stopped at a null or translated text would show.
    QByteArray bytes(40000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    testsupport::writeBytes(origen, bytes);
    EXPECT_TRUE(ExisteArchivo(origen));
    EXPECT_TRUE(ExisteArchivo('"' + origen + '"'));
    // Unlike ExisteArchivo, this check takes the path literally, so the quotes become part of a
    // name that does not exist.
    EXPECT_FALSE(PuedeAbrirArchivo('"' + origen + '"'));
    EXPECT_FALSE(ExisteArchivo(carpeta));
    EXPECT_FALSE(ExisteArchivo(""));
    EXPECT_FALSE(ExisteArchivo(testsupport::inProgramFolder("no.bin")));

    const QString destino = testsupport::inProgramFolder("copia.bin");
    testsupport::writeBytes(destino, "antes, mas largo que nada");
    ASSERT_TRUE(CopiarArchivo(origen, destino));
    EXPECT_EQ(testsupport::readBytes(destino), bytes);
    // Same file named twice: left as it is.
    ASSERT_TRUE(CopiarArchivo(origen, carpeta + "/./con blanco.bin"));
    // Emptying the target before reading the source would have destroyed the file here, since both
    // paths lead to it.
    EXPECT_EQ(testsupport::readBytes(origen), bytes);
    // An empty source gives an empty target.
    const QString vacio = testsupport::inProgramFolder("vacio.bin");
    testsupport::writeBytes(vacio, "");
    // The target still holds 40000 bytes from the first copy, so an empty result proves that the
    // old content is cut off.
    ASSERT_TRUE(CopiarArchivo(vacio, destino));
    EXPECT_TRUE(testsupport::readBytes(destino).isEmpty());
    EXPECT_FALSE(CopiarArchivo(testsupport::inProgramFolder("no.bin"), destino));
    // A missing target folder makes the copy fail; it is not created.
    EXPECT_FALSE(CopiarArchivo(origen, carpeta + "/no_hay/copia.bin"));
}

TEST(ComunesArchivos, AbrirDocumentoQuotesPathsWithBlanks)
{
    QList<QUrl> abiertas;
    // The opener belongs to the shared gSistema and captures a local list by reference, so it has
    // to be removed before this test returns.
    gSistema().setAbridor([&](const QUrl& u) {
        abiertas << u;
        return true;
    });
    AbrirDocumento("/tmp/un archivo.pdf");
    AbrirDocumento("\"/tmp/otro archivo.pdf\"", true);
    gSistema().setAbridor(nullptr);
    ASSERT_EQ(abiertas.size(), 2);
    // The path given without quotes must lead to the same address as the quoted one, and the path
    // below, already quoted, must not be quoted twice.
    EXPECT_EQ(abiertas[0], Sistema::direccionDe("\"/tmp/un archivo.pdf\""));
    EXPECT_EQ(abiertas[1], Sistema::direccionDe("\"/tmp/otro archivo.pdf\""));
}

TEST(ComunesProgreso, CaptionAndBar)
{
    // At zero the number is left out and only the sign remains; other values are rounded to a
    // whole percentage, so 49.5 reads 50%.
    EXPECT_EQ(TextoProgreso(0, "Cargando"), "Cargando %");
    EXPECT_EQ(TextoProgreso(49.5, "Cargando"), "Cargando 50%");
    QImage caja(200, 20, QImage::Format_RGB32);
    // The colour keeps blue in its high byte: 0xFF0000 is painted as blue, where the usual RGB
    // reading would give red.
    DibujarProgreso(caja, 25, 0xFF0000, "X"); // blue
    // 25% of 200 pixels is 50, so column 2 lies inside the bar and column 60 beyond it, on the
    // white background.
    EXPECT_EQ(caja.pixelColor(2, 1), QColor(0, 0, 255));
    EXPECT_EQ(caja.pixelColor(60, 1), QColor(255, 255, 255));
}

} // namespace
