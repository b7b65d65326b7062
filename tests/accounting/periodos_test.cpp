// Fiscal years, periods and operative dates of the journal-entry object, on the fixture's
// years 2023 (closed) and 2024 (open, the configured period).
#include "asiento_fixture.h"

#include "support/support.h"

namespace asientotest
{
namespace
{

// Expected in two places: as the message handed back by ValidaEstadoPeriodoActual and as the text
// of the box EjercicioRango shows. The line break is a lone carriage return, so a newline in its
// place would fail both comparisons.
const QString kSinEjercicios = QStringLiteral(
    "No se han creado Ejercicios!!!\rPara crear un Ejercicio debe hacerlo desde la configuración "
    "del sistema");

// The current year is open only if the year before it is closed and it is itself neither closed
// nor cancelled. A Null flag blocks nothing, in either year. When both flags are set, the message
// names both operations instead of the first one found.
TEST_F(AsientoTest, StateOfTheCurrentFiscalYear)
{
    struct Case {
        const char* estado; // statement run on the fixture first
        bool abierto;
        const char* mensaje; // "previo": left as the caller had it
        QVariant cerrado;    // what lCierre receives
        const char* why;
    } cases[] = {
        {"", true, "previo", false, "previous year closed, current one open"},
        {"UPDATE MV_EJERCICIOS SET Cerrado = 0 WHERE PERIODO = 2023", false,
         "El Periodo anterior (2023) no tiene realizado el cierre", false, "previous year open"},
        {"UPDATE MV_EJERCICIOS SET Cerrado = NULL WHERE PERIODO = 2023", true, "previo", false,
         "a Null closing of the previous year does not hold the current one"},
        {"UPDATE MV_EJERCICIOS SET Cerrado = 1, Cancelacion = 1 WHERE PERIODO = 2024", false,
         "El Periodo tiene realizado el Cierre y la Cancelacion de saldos de cuentas de "
         "resultados",
         true, "closed and cancelled"},
        {"UPDATE MV_EJERCICIOS SET Cerrado = 1 WHERE PERIODO = 2024", false,
         "El Periodo tiene realizado el Cierre de libros contables ", true, "closed"},
        {"UPDATE MV_EJERCICIOS SET Cancelacion = 1 WHERE PERIODO = 2024", false,
         "El Periodo tiene realizada la Cancelacion de saldos de cuentas de resultados", false,
         "cancelled"},
        {"UPDATE MV_EJERCICIOS SET Cerrado = NULL WHERE PERIODO = 2024", true, "previo", QVariant(),
         "a Null closing is handed over as it is"},
    };
    // Both years go back to 2023 closed and 2024 open before each statement, because the updates
    // stay in the database and would otherwise add up from case to case.
    for (const Case& c : cases) {
        ejecutar("UPDATE MV_EJERCICIOS SET Cerrado = 1, Cancelacion = 0 WHERE PERIODO = 2023");
        ejecutar("UPDATE MV_EJERCICIOS SET Cerrado = 0, Cancelacion = 0 WHERE PERIODO = 2024");
        if (*c.estado)
            ejecutar(QString::fromUtf8(c.estado));
        // Starts with text so that a message left alone can be told from one that was emptied.
        QString mensaje = "previo";
        // Starts as non-null text that toBool() reads as true, so the cases expecting false or
        // Null pass only if the method wrote to it.
        QVariant cierre = "sin tocar";
        QVariant cancelacion;
        EXPECT_EQ(asiento().ValidaEstadoPeriodoActual(mensaje, &cierre, &cancelacion), c.abierto)
            << c.why;
        EXPECT_EQ(mensaje, c.mensaje) << c.why;
        // Null is compared by itself first, since toBool() on a Null gives false and would make it
        // look like an open year.
        EXPECT_EQ(cierre.isNull(), c.cerrado.isNull()) << c.why;
        if (!c.cerrado.isNull()) {
            EXPECT_EQ(cierre.toBool(), c.cerrado.toBool()) << c.why;
        }
    }
}

// The period passed as last argument is kept by the object: periodoActual() returns it afterwards
// and entry numbering follows it. 2030 has no row among the fiscal years, yet the check succeeds
// and leaves the message alone.
TEST_F(AsientoTest, AGivenPeriodBecomesTheCurrentOne)
{
    QString mensaje = "previo";
    EXPECT_TRUE(asiento().ValidaEstadoPeriodoActual(mensaje, nullptr, nullptr, nullptr, "2030"));
    EXPECT_EQ(mensaje, "previo");
    EXPECT_EQ(asiento().periodoActual(), 2030);
    QVariant mes = 3;
    EXPECT_EQ(asiento().UltimoNumeroAsiento(mes), 1); // numbers now count in period 2030
}

// With the table empty, the state check reports the lack of years through its own output flag, the
// last end date is invalid, and a new range is free because there is nothing to overlap.
TEST_F(AsientoTest, NoFiscalYearAtAll)
{
    ejecutar("DELETE FROM MV_EJERCICIOS");
    QString mensaje;
    QVariant noCreado = false;
    EXPECT_FALSE(asiento().ValidaEstadoPeriodoActual(mensaje, nullptr, nullptr, &noCreado));
    EXPECT_EQ(mensaje, kSinEjercicios);
    EXPECT_TRUE(noCreado.toBool());

    EXPECT_FALSE(asiento().FechaHastaUltimoPeriodo().isValid());
    EXPECT_TRUE(asiento().ValidaRangoFechaEjercicio("01/01/2025", "31/12/2025"));

    // The answer has to be queued before the call, as EjercicioRango reports the missing years in
    // a box rather than through its arguments.
    testsupport::dialogs().answer(ui::vbOK, kSinEjercicios);
    // Filled beforehand so that the empty results show that both dates were cleared.
    QString desde = "x", hasta = "y";
    asiento().EjercicioRango(desde, hasta);
    EXPECT_EQ(desde, "");
    EXPECT_EQ(hasta, "");
    EXPECT_EQ(testsupport::dialogs().shown().last().title, "");
}

// Without a year the configured period, 2024, is used; a year given as text works too, and text
// that is no number raises a conversion error.
TEST_F(AsientoTest, DatesOfAFiscalYear)
{
    QString desde, hasta;
    asiento().EjercicioRango(desde, hasta);
    EXPECT_EQ(desde + " " + hasta, "01/01/2024 31/12/2024");
    asiento().EjercicioRango(desde, hasta, QVariant("2023"));
    EXPECT_EQ(desde + " " + hasta, "01/01/2023 31/12/2023");
    EXPECT_EQ(errorDe([&] { asiento().EjercicioRango(desde, hasta, QVariant("abc")); }),
              accounting::kErrTipos);

    // The end of the latest year comes back as midnight at the start of 31/12/2024, not as the end
    // of that day.
    EXPECT_EQ(asiento().FechaHastaUltimoPeriodo(), QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
}

// The earlier year counts as closed when either flag is 1. A Null matters only if the other flag
// does not settle the answer: "NULL, 1" gives true, while "NULL, 0" raises the Null error. No
// argument and "-1" both stand for the current period, 2024, so the flags of 2023 decide.
TEST_F(AsientoTest, PreviousFiscalYearClosed)
{
    struct Case {
        const char* flags2023; // Cerrado, Cierre of 2023
        const char* ejercicio; // nullptr: not given
        qint32 error;
        bool cerrado;
    } cases[] = {
        {"1, 0", nullptr, 0, true},
        {"0, 1", "2024", 0, true},
        {"0, 0", "-1", 0, false},
        {"NULL, 1", "2024", 0, true},
        {"1, NULL", "2024", 0, true},
        {"NULL, 0", "2024", accounting::kErrNull, false},
        {"0, NULL", "2024", accounting::kErrNull, false},
        {"0, 0", "2023", 0, true}, // the oldest year has none before it
        {"1, 0", "", accounting::kErrTipos, false},
    };
    for (const Case& c : cases) {
        // The flags are put into the statement as SQL text, which lets a case write NULL as easily
        // as 0 or 1.
        ejecutar(QStringLiteral("UPDATE MV_EJERCICIOS SET Cerrado = %1, Cierre = %2 WHERE PERIODO "
                                "= 2023")
                     .arg(QString::fromUtf8(c.flags2023).split(", ")[0],
                          QString::fromUtf8(c.flags2023).split(", ")[1]));
        QString ejercicio = c.ejercicio ? QString::fromUtf8(c.ejercicio) : QString();
        // Stays false when the call raises an error, because the assignment is then never reached;
        // the error cases therefore expect false.
        bool cerrado = false;
        EXPECT_EQ(errorDe([&] {
                      cerrado =
                          asiento().EjercicioAnteriorCerrado(c.ejercicio ? &ejercicio : nullptr);
                  }),
                  c.error)
            << c.flags2023 << " " << (c.ejercicio ? c.ejercicio : "(none)");
        EXPECT_EQ(cerrado, c.cerrado) << c.flags2023 << " " << (c.ejercicio ? c.ejercicio : "");
    }
    // "-1" is replaced in the caller's own string by the period it stands for.
    QString actual = "-1";
    asiento().EjercicioAnteriorCerrado(&actual);
    EXPECT_EQ(actual, "2024");
}

// Two ranges clash if they share even one day, both ends included: 01/06/2022 to 01/01/2023 is
// refused for touching the first day of 2023, and ending on 31/12/2022 is accepted. The optional
// year is left out of the comparison so that a year can be edited without clashing with itself,
// but the other years still count.
TEST_F(AsientoTest, DatesOfANewFiscalYearStayClearOfTheOthers)
{
    struct Case {
        const char* desde;
        const char* hasta;
        std::optional<QVariant> periodo;
        bool libre;
        const char* why;
    } cases[] = {
        {"01/01/2025", "31/12/2025", {}, true, "after every year"},
        {"15/12/2024", "14/12/2025", {}, false, "starts inside 2024"},
        {"31/12/2024", "30/12/2025", {}, false, "starts on the last day of 2024"},
        {"01/06/2022", "01/01/2023", {}, false, "ends on the first day of 2023"},
        {"01/06/2022", "31/12/2022", {}, true, "ends the day before 2023"},
        {"01/01/2024", "31/12/2024", QVariant(2024), true, "the year being edited itself"},
        {"01/01/2024", "31/12/2024", QVariant("2024"), true, "the year given as text"},
        {"01/01/2024", "31/12/2024", QVariant(2023), false, "another year's dates"},
        {"01/01/2022", "31/12/2025", {}, false, "encloses both years"},
        {"01/06/2022", "30/06/2025", QVariant(2024), false, "encloses 2023 while editing 2024"},
        {"01/01/2024", "31/12/2025", QVariant(2024), true, "stretches the year being edited"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(asiento().ValidaRangoFechaEjercicio(c.desde, c.hasta, c.periodo), c.libre)
            << c.why;
    EXPECT_EQ(errorDe([&] { asiento().ValidaRangoFechaEjercicio("32/01/2025", "31/12/2025"); }),
              accounting::kErrTipos);
}

// An entry dated on the first or last day of the range counts as outside it; only the days
// strictly between are inside. The 30/12/2024 18:00 case shows that a time of day on the day
// before the end does not push an entry out.
TEST_F(AsientoTest, EntriesOutsideAPeriodCountBothBoundaryDays)
{
    struct Case {
        const char* fecha; // an entry of 2024 added to the fixture; nullptr: none
        bool fuera;
    } cases[] = {{nullptr, false},
                 {"01/01/2024", true},
                 {"31/12/2024", true},
                 {"02/01/2024", false},
                 {"30/12/2024 18:00", false}};
    for (const Case& c : cases) {
        // Removes only the entry added by the previous case, recognised by its Detalle, and keeps
        // the fixture's own entries.
        ejecutar("DELETE FROM MV_ASIENTOS WHERE Detalle = 'borde'");
        if (c.fecha)
            ejecutar(QStringLiteral("INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO, "
                                    "PERIODO, Fecha, Detalle) VALUES (1, 1, 2024, '%1', 'borde')")
                         .arg(QString::fromUtf8(c.fecha)));
        QString periodo = "2024";
        EXPECT_EQ(asiento().ExistenMovFueraPeriodo(periodo, "01/01/2024", "31/12/2024"), c.fuera)
            << (c.fecha ? c.fecha : "(none)");
    }
    QString periodo = "2023";
    EXPECT_FALSE(asiento().ExistenMovFueraPeriodo(periodo, "01/01/2023", "31/12/2023"));
    // Moving the start from 01/01 to 01/04 turns the answer, so this relies on the fixture holding
    // a 2023 entry dated in the first months of that year.
    EXPECT_TRUE(asiento().ExistenMovFueraPeriodo(periodo, "01/04/2023", "31/12/2023"));
}

// With no adjustment entry, all three outputs are cleared, whatever they held before.
TEST_F(AsientoTest, AdjustmentEntryOfTheCurrentPeriod)
{
    QString fecha = "x", periodo = "y";
    QVariant numero = 5;
    asiento().UltimoAjuste(fecha, periodo, numero);
    EXPECT_EQ(fecha, "");
    EXPECT_EQ(periodo, "");
    EXPECT_EQ(numero.toInt(), 0);

    ejecutar("INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO, PERIODO, Fecha, EsAjuste, "
             "Ajuste_Hasta) VALUES (99, 12, 2024, '31/12/2024', 1, '12/2024')");
    // The 2023 adjustment is inserted last, so a search that took the newest row without looking
    // at the period would return 98 instead of 99.
    ejecutar("INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO, PERIODO, Fecha, EsAjuste, "
             "Ajuste_Hasta) VALUES (98, 12, 2023, '31/12/2023', 1, '12/2023')");
    asiento().UltimoAjuste(fecha, periodo, numero);
    EXPECT_EQ(fecha, "31/12/2024");
    EXPECT_EQ(periodo, "12/2024");
    EXPECT_EQ(numero.toInt(), 99);
}

// The returned date is invalid in all these cases, accepted dates included, so the verdict is read
// from mensaje and error. The operative range is March 2024 with both ends allowed. 29/02/2024
// exists and is refused for its range, whereas 31/02/2024 is refused as no date at all.
TEST_F(AsientoTest, OperativeDates)
{
    struct Case {
        const char* campo;
        const char* mensaje; // "" : no error
    } cases[] = {
        {"31/03/2024", ""},
        {"01/03/2024", ""},
        {"01/04/2024", "La fecha ingresada No es una Fecha Operativa posible!"},
        {"29/02/2024", "La fecha ingresada No es una Fecha Operativa posible!"},
        {"", "Debe ingresar una fecha"},
        {"   ", "Debe ingresar una fecha"},
        {"abc", "La fecha ingresada no es correcta!!"},
        {"31/02/2024", "La fecha ingresada no es correcta!!"},
    };
    for (const Case& c : cases) {
        QString campo = c.campo;
        QString mensaje = "";
        bool error = false;
        EXPECT_FALSE(asiento().FechaValidada(campo, mensaje, error).isValid());
        EXPECT_EQ(mensaje, c.mensaje) << c.campo;
        EXPECT_EQ(error, *c.mensaje != 0) << c.campo;
    }
}

TEST_F(AsientoTest, OperativeDatesMissingFromTheConfigurationAreAConversionError)
{
    // Takes away the start of the operative range, so a well-formed date has nothing to be
    // compared with.
    ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'FECHAOPERDESDE'");
    QString campo = "15/03/2024", mensaje;
    bool error = false;
    EXPECT_EQ(errorDe([&] { asiento().FechaValidada(campo, mensaje, error); }),
              accounting::kErrTipos);
    // A caller that already holds an error is not asked about the configuration.
    error = true;
    EXPECT_EQ(errorDe([&] { asiento().FechaValidada(campo, mensaje, error); }), 0);
}

// February follows the leap year, and a month that is blank or above 12 gives 0 instead of an
// error.
TEST_F(AsientoTest, LastDayOfAMonth)
{
    const std::tuple<const char*, const char*, qint16> cases[] = {
        {"2", "2024", 29},  {"2", "2023", 28}, {"4", "2024", 30},
        {"12", "2024", 31}, {"13", "2024", 0}, {"", "2024", 0}};
    for (const auto& [mes, anio, dia] : cases) {
        QString m = mes, a = anio;
        EXPECT_EQ(asiento().UltimoDiaMes(m, a), dia) << mes << "/" << anio;
    }
}

} // namespace
} // namespace asientotest
