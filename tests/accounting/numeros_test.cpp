// Creation of the journal-entry object and its entry numbers: the next number per month,
// period and register type, and the display forms of entry numbers.
#include "asiento_fixture.h"

#include "core/datos/db_dll.h"
#include "support/support.h"

#include <QCoreApplication>

using accounting::Lbc_Asiento;

namespace asientotest
{
namespace
{

TEST_F(AsientoTest, CreationReadsTheConfiguredPeriod)
{
    EXPECT_EQ(asiento().periodoActual(), 2024);
}

TEST_F(AsientoTest, CreationReportsAMissingOrNonNumericPeriod)
{
    struct Case {
        const char* valor; // nullptr: the key is missing
        qint32 error;
    } cases[] = {{nullptr, accounting::kErrTipos},
                 {"abc", accounting::kErrTipos},
                 {"", accounting::kErrTipos},
                 {"70000", accounting::kErrDesbordamiento},
                 {" 2025 ", 0}};
    for (const Case& c : cases) {
        ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'PERIODO'");
        if (c.valor)
            ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES "
                                    "('DATOS', 'PERIODO', '%1')")
                         .arg(QString::fromUtf8(c.valor)));
        const Lbc_Asiento::Creacion creado = Lbc_Asiento::Crear();
        EXPECT_EQ(creado.error.number, c.error) << (c.valor ? c.valor : "(missing)");
        EXPECT_EQ(bool(creado), c.error == 0);
    }
}

TEST_F(AsientoTest, NextEntryNumberPerMonthPeriodAndRegisterType)
{
    struct Case {
        QVariant mes;
        std::optional<QVariant> tipo;
        std::optional<QVariant> periodo;
        qint32 siguiente;
        const char* why;
    } cases[] = {
        {3, QVariant("V"), QVariant(2024), 42, "other register types do not count"},
        {3, QVariant(" v "), QVariant("2024"), 42, "register type trimmed, case ignored"},
        {3, {}, {}, 10, "general journal: empty and ÿRS lines of the current period"},
        {3, QVariant("  "), {}, 10, "a blank register type is the general journal"},
        {3, {}, QVariant("2023"), 51, "another period"},
        {3, {}, QVariant("02023abc"), 51, "the period is read as its leading number"},
        {4, {}, {}, 4, "another month"},
        {5, {}, {}, 1, "no entry yet"},
        {3, QVariant("X"), {}, 1, "no entry of that register type"},
        {QVariant("3"), QVariant("C"), {}, 61, "the month given as text"},
    };
    for (const Case& c : cases) {
        QVariant mes = c.mes;
        EXPECT_EQ(asiento().UltimoNumeroAsiento(mes, c.tipo, c.periodo), c.siguiente) << c.why;
    }
}

TEST_F(AsientoTest, NextEntryNumberReadsTheRealTableForAConfidentialUser)
{
    // The restricted view shows an ordinary user nothing of the journal.
    ejecutar("DROP VIEW SS_MV_ASIENTOS");
    ejecutar("CREATE VIEW SS_MV_ASIENTOS AS SELECT * FROM MV_ASIENTOS WHERE 1 = 0");
    usuarioConfidencial();
    ado::Recordset visto;
    core::gDB().AbrirRecordset(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE PERIODO = 2024"),
                               visto);
    ASSERT_TRUE(visto.BOF()) << "the user reads the journal through the restricted view";
    QVariant mes = 3;
    EXPECT_EQ(asiento().UltimoNumeroAsiento(mes, QVariant("V")), 42);
    EXPECT_EQ(asiento().UltimoNumeroAsiento(mes), 10);
}

TEST_F(AsientoTest, NextEntryNumberQuotesTheRegisterType)
{
    ejecutar("INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO, PERIODO, TIPO_REG) "
             "VALUES (8, 3, 2024, 'A''B')");
    QVariant mes = 3;
    EXPECT_EQ(asiento().UltimoNumeroAsiento(mes, QVariant("A'B")), 9);
    EXPECT_EQ(asiento().UltimoNumeroAsiento(mes, QVariant("x' OR '1'='1")), 1);
}

TEST_F(AsientoTest, NextEntryNumberAbortedAfterAFailureGivesZero)
{
    // A Null month cannot be written into the statement: Retry fails again, Abort leaves.
    testsupport::dialogs()
        .answer(ui::vbRetry, "Un valor vacío (Null)")
        .answer(ui::vbAbort, "Un valor vacío (Null)");
    QVariant mes;
    EXPECT_EQ(asiento().UltimoNumeroAsiento(mes, QVariant("V")), 0);
    ASSERT_EQ(testsupport::dialogs().shown().size(), 2);
    EXPECT_TRUE(testsupport::dialogs().shown()[0].title.contains("UltimoNumeroAsiento"));
}

TEST_F(AsientoTest, NoNextEntryNumberAfterTheLargestTheColumnHolds)
{
    // The next number would not fit the column: the overflow is reported, never a number
    // below the last.
    ejecutar("INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO, PERIODO, TIPO_REG) "
             "VALUES (2147483647, 7, 2024, 'V')");
    testsupport::dialogs().answer(ui::vbAbort, "Desbordamiento");
    QVariant mes = 7;
    EXPECT_EQ(asiento().UltimoNumeroAsiento(mes, QVariant("V")), 0);
    ASSERT_EQ(testsupport::dialogs().shown().size(), 1);
    EXPECT_TRUE(testsupport::dialogs().shown()[0].title.contains("UltimoNumeroAsiento"));
}

// Another station's entry of the month written between the read of the last number and its
// check, by a caller that holds no lock (no transaction): the number that entry took is not
// given again. The product logs the broken invariant and gives no number; asked again, the next
// free one. A debug build stops where the invariant breaks, so the case runs in the product's.
TEST_F(AsientoTest, ANumberAnotherStationTookMeanwhileIsNotGivenAgain)
{
    Lbc_Asiento& numerador = asiento();
    // Run as the number's read lets the window's pending events run, after it has read.
    const auto otraEstacionToma42 = [this] {
        QMetaObject::invokeMethod(
            qApp,
            [this] {
                ejecutar("INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO, PERIODO, "
                         "TIPO_REG) VALUES (42, 3, 2024, 'V')");
            },
            Qt::QueuedConnection);
    };
    QVariant mes = 3;
#ifndef NDEBUG
    // A debug or sanitized build stops where the invariant breaks.
    EXPECT_DEATH(
        {
            otraEstacionToma42();
            numerador.UltimoNumeroAsiento(mes, QVariant("V"));
        },
        "Invariant broken");
#else
    otraEstacionToma42();
    EXPECT_EQ(numerador.UltimoNumeroAsiento(mes, QVariant("V")), 0);
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());
    const QString log = QString::fromUtf8(
        testsupport::readBytes(testsupport::inProgramFolder(QStringLiteral("DMERR.LOG"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Invariante"))) << log.toStdString();
    EXPECT_EQ(numerador.UltimoNumeroAsiento(mes, QVariant("V")), 43);
#endif
}

TEST_F(AsientoTest, DisplayFormOfAnEntryNumber)
{
    const QDateTime marzo(QDate(2024, 3, 15), QTime(0, 0));
    const QDateTime diciembre(QDate(2024, 12, 1), QTime(0, 0));
    EXPECT_EQ(asiento().FormatDisplayNroAsiento(12, marzo), "03-0000012");
    EXPECT_EQ(asiento().FormatDisplayNroAsiento("12", marzo), "03-0000012");
    EXPECT_EQ(asiento().FormatDisplayNroAsiento(12345678, diciembre), "12-12345678");

    struct Case {
        QVariant numero;
        qint32 error;
    } fallas[] = {{QVariant(), accounting::kErrNull}, {QVariant("abc"), accounting::kErrTipos}};
    for (const Case& c : fallas)
        EXPECT_EQ(errorDe([&] { asiento().FormatDisplayNroAsiento(c.numero, marzo); }), c.error)
            << c.numero.toString().toStdString();
}

TEST_F(AsientoTest, NumberPartOfADisplayedNumber)
{
    const std::pair<const char*, const char*> cases[] = {
        {"03-0000012", "12"}, {"0312", "312"}, {"03-", "0"}, {"03-12-5", "12"}, {"", "0"}};
    for (const auto& [texto, numero] : cases)
        EXPECT_EQ(asiento().FormatNroAsiento(texto), numero) << texto;
}

TEST_F(AsientoTest, TypedNumberBroughtToDisplayForm)
{
    const std::pair<const char*, const char*> cases[] = {
        {"03-12", "03-0000012"}, {"0312", "03-0000012"},
        {"3-12", "31-0000002"},  {"12", "12"},
        {" 3-1", " 3-1"},        {"03-12-5", "03-0000125"},
        {"03-", "03-"},          {"1112345678", "11-12345678"}};
    for (const auto& [typed, shown] : cases)
        EXPECT_EQ(asiento().FMTNroAsiento(typed), shown) << typed;
}

TEST_F(AsientoTest, SeparatorTakenOutOfAFormattedNumber)
{
    struct Case {
        QString asiento;
        std::optional<QVariant> tipo;
        std::optional<QVariant> separador;
        QVariant resultado;
    } cases[] = {
        {"03-0000012", {}, {}, QString("312")},
        {"12-0000003", QVariant(8), {}, QString("123")},
        {"03-0000012", QVariant(3), {}, qint32(312)},
        {"03-0000012", QVariant(2), {}, qint32(312)},
        {"03-0000012", QVariant(5), {}, QString("312")},
        {"03/0000012", {}, QVariant("/"), QString("312")},
        {"0000012", {}, {}, QString("0000012")},
        {"", {}, {}, QString("")},
    };
    for (Case& c : cases) {
        const QVariant r = asiento().EliminaCarNroAsiento(c.asiento, c.tipo, c.separador);
        EXPECT_EQ(r.typeId(), c.resultado.typeId()) << c.asiento.toStdString();
        EXPECT_EQ(r, c.resultado) << c.asiento.toStdString();
    }
}

TEST_F(AsientoTest, SeparatorTakenOutOfAnEmptyTextAsANumberIsAConversionError)
{
    for (int tipo : {2, 3}) {
        QString vacio;
        EXPECT_EQ(errorDe([&] { asiento().EliminaCarNroAsiento(vacio, QVariant(tipo)); }),
                  accounting::kErrTipos)
            << tipo;
    }
}

} // namespace
} // namespace asientotest
