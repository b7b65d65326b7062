// The sub-journal report table: the signed-in user's rows refilled from the entries of one
// register type in a date range, debit and credit lines side by side, with the progress
// window's cancel question and the undo of the whole run after Abort, on the SQL Server path
// too.
#include "asiento_fixture.h"

#include "core/datos/db_dll.h"
#include "platform/ui/dialogs.h"
#include "session/display/dll_display.h"
#include "support/enlace_perdido.h"
#include "support/servidor_sql.h"
#include "support/support.h"

#include <QTimer>
#include <sqlite3.h>

namespace asientotest
{
namespace
{

// Entries of sub-journal VEN in 2024: 3-1 has three debit lines and one credit line (one
// account unknown), 3-2 one debit and two credit lines, 4-1 one of each; 5-1 lies outside the
// range and COM is another sub-journal. Old rows of this user and of another one.
const char* const kDiario = R"sql(
INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO, PERIODO, TIPO_REG, Fecha, Cuenta, [DEBE-HABER], Importe, Detalle, TC, SUCURSAL, NUMERO, LETRA, CabImporte)
VALUES (1, 3, 2024, ' VEN', '05/03/2024', '1.1.01', 'D', 100, 'Venta uno', 'FC', '0001', '00000010', 'A', 175)
INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO, PERIODO, TIPO_REG, Fecha, Cuenta, [DEBE-HABER], Importe, Detalle, TC, SUCURSAL, NUMERO, LETRA, CabImporte)
VALUES (1, 3, 2024, 'VEN', '05/03/2024', '9.9.99', 'D', 25, 'Venta uno', 'FC', '0001', '00000010', 'A', 175)
INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO, PERIODO, TIPO_REG, Fecha, Cuenta, [DEBE-HABER], Importe, Detalle, TC, SUCURSAL, NUMERO, LETRA, CabImporte)
VALUES (1, 3, 2024, 'VEN', '05/03/2024', '1.1.02', 'D', 50, 'Venta uno', 'FC', '0001', '00000010', 'A', 175)
INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO, PERIODO, TIPO_REG, Fecha, Cuenta, [DEBE-HABER], Importe, Detalle, TC, SUCURSAL, NUMERO, LETRA, CabImporte)
VALUES (1, 3, 2024, 'VEN', '05/03/2024', '1.2.01', 'H', 175, 'Venta uno', 'FC', '0001', '00000010', 'A', 175)
INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO, PERIODO, TIPO_REG, Fecha, Cuenta, [DEBE-HABER], Importe, Detalle)
VALUES (2, 3, 2024, 'VEN', '06/03/2024', '1.1.01', 'D', 80, 'Venta dos')
INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO, PERIODO, TIPO_REG, Fecha, Cuenta, [DEBE-HABER], Importe, Detalle)
VALUES (2, 3, 2024, 'VEN', '06/03/2024', '1.2.01', 'H', 50, 'Venta dos')
INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO, PERIODO, TIPO_REG, Fecha, Cuenta, [DEBE-HABER], Importe, Detalle)
VALUES (2, 3, 2024, 'VEN', '06/03/2024', '1.1.02', 'H', 30, 'Venta dos')
INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO, PERIODO, TIPO_REG, Fecha, Cuenta, [DEBE-HABER], Importe)
VALUES (1, 4, 2024, 'VEN', '02/04/2024', '1.1.01', 'D', 60)
INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO, PERIODO, TIPO_REG, Fecha, Cuenta, [DEBE-HABER], Importe)
VALUES (1, 4, 2024, 'VEN', '02/05/2024', '1.2.01', 'H', 60)
INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO, PERIODO, TIPO_REG, Fecha, Cuenta, [DEBE-HABER], Importe)
VALUES (1, 5, 2024, 'VEN', '02/05/2024', '1.1.01', 'D', 11)
INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO, PERIODO, TIPO_REG, Fecha, Cuenta, [DEBE-HABER], Importe)
VALUES (3, 3, 2024, 'COM', '05/03/2024', '1.1.01', 'D', 13)
INSERT INTO AUX_SUBDIARIOS (Usuario, Concepto) VALUES ('contador', 'viejo')
INSERT INTO AUX_SUBDIARIOS (Usuario, Concepto) VALUES ('otro', 'ajeno')
)sql";

class ReporteTest : public AsientoTest
{
  protected:
    void SetUp() override
    {
        AsientoTest::SetUp();
        ejecutar(QString::fromUtf8(kDiario));
    }

    // The rows of a query on the test's own connection, fields joined by "|", rows by ";".
    QString filas(const QString& sql)
    {
        ado::Recordset rs;
        rs.Open(sql, &cn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        QStringList out;
        for (; !rs.EOF_(); rs.MoveNext()) {
            QStringList campos;
            for (int i = 0; i < rs.Fields().Count(); ++i) {
                const QVariant v = rs.Fields(i).Value();
                campos << (v.isNull() || !v.isValid() ? QStringLiteral("NULL") : v.toString());
            }
            out << campos.join('|');
        }
        return out.join(';');
    }

    void generar(QString desde = "01/03/2024")
    {
        asiento().GeneraAuxiliarSubdiarios(desde, "30/04/2024", " ven ");
    }

    // Per entry of the report: the sums of each side, as the journal holds them.
    QString sumasDelReporte()
    {
        return filas("SELECT Mes_Operativo, [numero asiento], SUM(importe_D), SUM(importe_H) FROM "
                     "AUX_SUBDIARIOS WHERE Usuario = 'contador' GROUP BY Mes_Operativo, "
                     "[numero asiento] ORDER BY Mes_Operativo, [numero asiento]");
    }
    QString sumasDelDiario(const QString& entradas)
    {
        return filas("SELECT MES_OPERATIVO, [NUMERO ASIENTO], SUM(CASE WHEN [DEBE-HABER] = 'D' "
                     "THEN Importe END), SUM(CASE WHEN [DEBE-HABER] = 'H' THEN Importe END) FROM "
                     "MV_ASIENTOS WHERE RTRIM(LTRIM(TIPO_REG)) = 'VEN' AND PERIODO = 2024 AND " +
                     entradas +
                     " GROUP BY MES_OPERATIVO, [NUMERO ASIENTO] ORDER BY MES_OPERATIVO, "
                     "[NUMERO ASIENTO]");
    }

    QString ajenas()
    {
        return filas("SELECT Usuario, Concepto FROM AUX_SUBDIARIOS WHERE Usuario <> 'contador'");
    }
};

TEST_F(ReporteTest, RowsMatchTheJournalSums)
{
    generar();
    EXPECT_EQ(sumasDelReporte(), sumasDelDiario("MES_OPERATIVO IN (3, 4)"));
    EXPECT_EQ(filas("SELECT COUNT(*) FROM AUX_SUBDIARIOS WHERE Usuario = 'contador'"), "6");
    EXPECT_EQ(ajenas(), "otro|ajeno");
    EXPECT_EQ(filas("SELECT COUNT(*) FROM AUX_SUBDIARIOS WHERE Concepto = 'viejo'"), "0");
    EXPECT_EQ(core::gDB().gCnn.Errors().Count(), 0);
}

TEST_F(ReporteTest, LayoutOfThreeDebitLinesAndOneCredit)
{
    generar();
    EXPECT_EQ(filas("SELECT Periodo, Mes_Operativo, [numero asiento], CONVERT(varchar(10), fecha, "
                    "103), TC, Sucursal, Numero, Letra, CabImporte, cuenta_D, descripcion_D, "
                    "importe_D, cuenta_H, descripcion_H, importe_H, Concepto FROM AUX_SUBDIARIOS "
                    "WHERE Usuario = 'contador' AND Mes_Operativo = 3 AND [numero asiento] = 1 "
                    "ORDER BY IdAux"),
              "2024|3|1|05/03/2024|FC|0001|00000010|A|175|1.1.01|Caja|100|1.2.01|Rodados|175|"
              "Venta uno;"
              "2024|3|1|05/03/2024|FC|0001|00000010|A|175|1.1.02|Banco|50|NULL|NULL|NULL|Venta uno;"
              "2024|3|1|05/03/2024|FC|0001|00000010|A|175|9.9.99||25|NULL|NULL|NULL|Venta uno");
    // Led by the credit side: two rows, the first one carrying the debit line; the date stays
    // a date.
    EXPECT_EQ(filas("SELECT CONVERT(varchar(10), fecha, 103), cuenta_H, importe_H, cuenta_D, "
                    "importe_D, TC FROM AUX_SUBDIARIOS WHERE Usuario = 'contador' AND "
                    "Mes_Operativo = 3 AND [numero asiento] = 2 ORDER BY IdAux"),
              "06/03/2024|1.1.02|30|1.1.01|80|;06/03/2024|1.2.01|50|NULL|NULL|");
}

TEST_F(ReporteTest, NoEntriesAndTheBlankStartDate)
{
    QString desde = "  ";
    asiento().GeneraAuxiliarSubdiarios(desde, "31/12/2023", "VEN");
    EXPECT_EQ(desde, "01/01/1990");
    EXPECT_EQ(filas("SELECT COUNT(*) FROM AUX_SUBDIARIOS WHERE Usuario = 'contador'"), "0");
    EXPECT_EQ(ajenas(), "otro|ajeno");
    EXPECT_EQ(gDisplay().ventana(), nullptr);
}

// Presses the progress window's cancel button as soon as the window is there, that is while the
// first entry is shown (the data layer lets events run before, too); the loop reads it at the
// next entry.
void cancelarEnLaPrimeraEntrada()
{
    auto* vigia = new QTimer;
    vigia->setInterval(0);
    QObject::connect(vigia, &QTimer::timeout, [vigia] {
        if (!gDisplay().ventana())
            return;
        gDisplay().ventana()->CmdDisplayCancelar_Click();
        vigia->stop();
        vigia->deleteLater();
    });
    vigia->start();
}

TEST_F(ReporteTest, CancelQuestion)
{
    struct Case {
        int respuesta;
        const char* entradas; // the entries whose rows are in the table afterwards
    } cases[] = {
        {ui::vbYes, "MES_OPERATIVO = 3 AND [NUMERO ASIENTO] = 1"},
        {ui::vbNo, "MES_OPERATIVO IN (3, 4)"},
    };
    for (const Case& c : cases) {
        cancelarEnLaPrimeraEntrada();
        testsupport::dialogs().answer(c.respuesta, "¿Realmente desea abortar el proceso?");
        generar();
        EXPECT_EQ(sumasDelReporte(), sumasDelDiario(c.entradas)) << c.respuesta;
        EXPECT_EQ(ajenas(), "otro|ajeno");
        EXPECT_EQ(gDisplay().ventana(), nullptr) << "the window is closed at the end";
    }
}

TEST_F(ReporteTest, AbortRestoresTheUsersOldRows)
{
    ejecutar("ALTER TABLE AUX_SUBDIARIOS DROP COLUMN Concepto");
    testsupport::dialogs().answer(ui::vbAbort, "");
    generar();
    EXPECT_EQ(filas("SELECT Usuario FROM AUX_SUBDIARIOS ORDER BY Usuario"), "contador;otro");
    EXPECT_EQ(gDisplay().ventana(), nullptr);
}

// Wherever the link is lost and however the boxes are answered, the user's rows are either the
// old ones or the whole new report, never a mix; a run that kept the old rows said so.
TEST_F(ReporteTest, ALinkLostAnywhereLeavesTheOldRowsOrTheWholeReport)
{
    const QString nuevas = sumasDelDiario("MES_OPERATIVO IN (3, 4)");
    const int posiciones = testsupport::barrerEnlacePerdido(
        core::gDB().gCnn,
        {[&] {
             ejecutar("DELETE FROM AUX_SUBDIARIOS WHERE Usuario = 'contador'");
             ejecutar("INSERT INTO AUX_SUBDIARIOS (Usuario, Concepto) VALUES ('contador', "
                      "'viejo')");
         },
         [&] { generar(); },
         [&](const testsupport::Corte& corte) {
             EXPECT_EQ(ajenas(), "otro|ajeno");
             const QString propias =
                 filas("SELECT COUNT(*) FROM AUX_SUBDIARIOS WHERE Usuario = 'contador' AND "
                       "(Concepto IS NULL OR Concepto <> 'viejo')");
             if (filas("SELECT COUNT(*) FROM AUX_SUBDIARIOS WHERE Concepto = 'viejo'") == "1") {
                 EXPECT_EQ(propias, "0"); // the old row alone
                 EXPECT_GT(corte.cajas, 0) << "a run that wrote nothing says so";
             } else {
                 EXPECT_EQ(propias, "6");
                 EXPECT_EQ(sumasDelReporte(), nuevas);
             }
             EXPECT_EQ(gDisplay().ventana(), nullptr);
         }});
    EXPECT_GT(posiciones, 20);
}

// A row that fails is retried or left out by itself; the rows after it on its side are written.
TEST_F(ReporteTest, RetryAndIgnoreActOnTheFailingRow)
{
    // The database refuses the row of entry 3-1's second debit line (account 1.1.02).
    sqlite3* archivo = nullptr;
    ASSERT_EQ(
        sqlite3_open(testsupport::inProgramFolder("contable.db").toUtf8().constData(), &archivo),
        SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(archivo,
                           "CREATE TRIGGER rechazo BEFORE INSERT ON AUX_SUBDIARIOS WHEN "
                           "NEW.cuenta_D = '1.1.02' BEGIN SELECT RAISE(ABORT, 'cuenta "
                           "rechazada'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(archivo);

    testsupport::dialogs().answer(ui::vbRetry, "cuenta rechazada");
    testsupport::dialogs().answer(ui::vbIgnore, "cuenta rechazada");
    generar();
    EXPECT_EQ(testsupport::dialogs().shown().size(), 2);
    EXPECT_EQ(filas("SELECT cuenta_D, importe_D, cuenta_H FROM AUX_SUBDIARIOS WHERE Usuario = "
                    "'contador' AND Mes_Operativo = 3 AND [numero asiento] = 1 ORDER BY IdAux"),
              "1.1.01|100|1.2.01;9.9.99|25|NULL");
    EXPECT_EQ(filas("SELECT COUNT(*) FROM AUX_SUBDIARIOS WHERE Usuario = 'contador'"), "5");
}

} // namespace
// On the SQL Server path a run ended by Abort is rolled back through the connection, and so is
// the next one: its transaction begins on the server again, and the user's old rows stay.
TEST_F(ReporteTest, OnAServerEachAbortedRunLeavesTheOldRows)
{
    auto standin = testsupport::reabrirEnStandIn(QStringLiteral("contable"));
    ASSERT_TRUE(standin);
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        standin->failNextBatch(QStringLiteral("INSERT INTO [AUX_SUBDIARIOS]"), ado::kConstraint);
        testsupport::dialogs().answer(ui::vbAbort, "");
        generar();
        EXPECT_EQ(filas("SELECT Usuario, Concepto FROM AUX_SUBDIARIOS ORDER BY Usuario"),
                  "contador|viejo;otro|ajeno");
        EXPECT_EQ(core::gDB().gCnn.transactionCount(), 0);
    }
    // A run that ends well replaces them.
    generar();
    EXPECT_EQ(sumasDelReporte(), sumasDelDiario("MES_OPERATIVO IN (3, 4)"));
    core::reiniciarInstanciasDB(); // gDB's connection closes before the stand-in stops
}

} // namespace asientotest
