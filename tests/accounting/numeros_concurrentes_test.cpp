// Journal-entry numbers taken by writers: on the SQL Server path the number is read in the
// writer's transaction under a lock held to its commit (the batches sent say so), and two
// processes writing 300 entries each on one database never share a number.
#include "accounting/lbc_asiento.h"
#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/sentencias/guarda_transaccion.h"
#include "core/sesion.h"
#include "platform/folders.h"
#include "support/escritores_concurrentes.h"
#include "support/servidor_sql.h"
#include "support/support.h"

#include <QDir>
#include <gtest/gtest.h>

namespace
{

const char* const kPlanta = R"sql(
INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Administrador) VALUES ('ana', 'CONT', 1)
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'PERIODO', '2024')
INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO, PERIODO, TIPO_REG, Fecha, Cuenta)
VALUES (41, 3, 2024, 'V', '10/03/2024', '1.1.01')
)sql";

// A host's journal entry of two lines, numbered in its own transaction: the number taken after
// BEGIN, the lines written with it, then COMMIT. The number, or 0 when nothing was written.
qint32 escribirAsiento(accounting::Lbc_Asiento& asiento, const QString& detalle)
{
    core::DB_Dll& db = core::gDB();
    qint32 numero = 0;
    const bool escrito = core::EscribirEnTransaccion(db, [&] {
        core::GuardaTransaccion guarda(db);
        numero = 0;
        db.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION"));
        if (db.gCnn.Errors().Count() > 0)
            return false;
        QVariant mes = 3;
        numero = asiento.UltimoNumeroAsiento(mes, QVariant(QStringLiteral("V")));
        if (numero <= 0 || !guarda.vigente())
            return false;
        for (const char* lado : {"Debe", "Haber"}) {
            db.EjecutaConsultaSQL(
                QStringLiteral("INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO, PERIODO, "
                               "TIPO_REG, Fecha, Cuenta, %1, Detalle) VALUES (%2, 3, 2024, 'V', "
                               "'10/03/2024', '1.1.01', 100, '%3')")
                    .arg(QLatin1String(lado))
                    .arg(numero)
                    .arg(detalle));
            if (db.gCnn.Errors().Count() > 0)
                return false;
        }
        guarda.confirmar();
        return db.gCnn.Errors().Count() == 0;
    });
    return escrito ? numero : 0;
}

} // namespace

// One process of the concurrent test: 300 entries; prints how many could not be written.
STATION_WORKER(asientos)
{
    std::unique_ptr<accounting::Lbc_Asiento> asiento;
    return testsupport::escribirEnPlanta(args, 300, [&](int puesto, int i) {
        if (!asiento)
            asiento = std::move(accounting::Lbc_Asiento::Crear().asiento);
        return asiento &&
               escribirAsiento(*asiento, QStringLiteral("p%1-%2").arg(puesto).arg(i)) != 0;
    });
}

namespace
{

class NumerosAsiento : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        core::reiniciarInstanciasDB();
        core::reiniciarSesion();
    }
    void TearDown() override
    {
        core::reiniciarInstanciasDB();
        core::reiniciarSesion();
    }
};

} // namespace

// Through the stand-in: BEGIN, the number read and checked free under its lock, the two lines,
// COMMIT, one round trip each; the lines carry the number after the highest of the month.
TEST_F(NumerosAsiento, AnEntryTakesItsNumberInItsTransactionUnderALock)
{
    testsupport::PlantaServidor planta(QString::fromUtf8(kPlanta));
    auto creado = accounting::Lbc_Asiento::Crear();
    ASSERT_TRUE(creado);
    planta.standin().clear();
    std::optional<bool> espera; // another station's read of the same number waited
    planta.standin().afterNextBatch(QStringLiteral("WITH (UPDLOCK"), [&](const QString& lectura) {
        espera = testsupport::otraEstacionEspera(testsupport::programFolder(),
                                                 QStringLiteral("PLANTA"), lectura);
    });
    EXPECT_EQ(escribirAsiento(*creado.asiento, QStringLiteral("uno")), 42);
    EXPECT_EQ(espera, std::optional<bool>(true));
    const QStringList enviados = planta.standin().batches();
    ASSERT_EQ(enviados.size(), 6);
    EXPECT_EQ(enviados[0], "BEGIN TRANSACTION");
    EXPECT_TRUE(enviados[1].startsWith("SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM "
                                       "MV_ASIENTOS WITH (UPDLOCK, HOLDLOCK) WHERE"))
        << enviados[1].toStdString();
    // The number checked free under the same lock.
    EXPECT_TRUE(enviados[2].startsWith("SELECT COUNT(*) AS [TOMADOS] FROM MV_ASIENTOS WITH "
                                       "(UPDLOCK, HOLDLOCK) WHERE"))
        << enviados[2].toStdString();
    EXPECT_TRUE(enviados[2].endsWith("AND [NUMERO ASIENTO] >= 42")) << enviados[2].toStdString();
    EXPECT_TRUE(enviados[3].startsWith("INSERT INTO MV_ASIENTOS"));
    EXPECT_TRUE(enviados[4].startsWith("INSERT INTO MV_ASIENTOS"));
    EXPECT_EQ(enviados[5], "COMMIT TRANSACTION");
    EXPECT_EQ(planta.standin().requests().size(), 6);
    EXPECT_EQ(planta.filas("SELECT [NUMERO ASIENTO], Debe, Haber FROM MV_ASIENTOS WHERE Detalle = "
                           "'uno' ORDER BY IdAsiento"),
              "42|100|0;42|0|100");
}

// Two processes write 300 entries each at once: every entry written, no number taken twice.
TEST_F(NumerosAsiento, TwoProcessesNeverShareANumber)
{
    const auto cuenta = testsupport::correrEscritores("asientos", QString::fromUtf8(kPlanta));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Detalle LIKE 'p%'"), 1200);
    EXPECT_EQ(cuenta("SELECT COUNT(DISTINCT [NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE Detalle LIKE "
                     "'p%'"),
              600);
    EXPECT_EQ(cuenta("SELECT MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS"), 641);
}
