// Customer codes taken by the creation itself: on the SQL Server path the next code is read in
// the creation's transaction under a lock held to its commit (the batches sent say so), and two
// processes creating 300 customers each at once neither fail nor take a code twice.
#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "customers/cuentas_clientes.h"
#include "platform/folders.h"
#include "support/escritores_concurrentes.h"
#include "support/servidor_sql.h"
#include "support/support.h"

#include <gtest/gtest.h>

namespace
{

const char* const kPlanta = R"sql(
INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Administrador) VALUES ('ana', 'VTAS', 1)
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'Digitos_Capitulo', '1')
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'Digitos_SubCapitulo', '1')
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'Digitos_Rubro', '2')
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'Digitos_SubRubro', '2')
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'Digitos_Cuenta', '3')
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'Digitos_SubCuenta', '0')
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA) VALUES ('112010045', 'FRIGORIFICO NORTE', 'CL')
INSERT INTO MA_CUENTASADIC (CODIGO, NUMERO_DOCUMENTO) VALUES ('112010045', '30-71234567-1')
)sql";

customers::CamposCuenta cliente(const QString& nombre, const QString& documento)
{
    customers::CamposCuenta c;
    c.CONTACTO = nombre;
    c.FANTASIA = nombre;
    c.CALLE = QStringLiteral("San Martín 100");
    c.NUMERO_DOCUMENTO = documento;
    return c;
}

} // namespace

// One station of the concurrent test: 300 customers created, each with a document number of its
// own; prints how many were not.
STATION_WORKER(clientes)
{
    return testsupport::escribirEnPlanta(
        args, 300,
        [](int puesto, int i) {
            return customers::agregarCuenta(
                       customers::TipoCuenta::Cliente, false,
                       cliente(QStringLiteral("Cliente %1-%2").arg(puesto).arg(i),
                               QStringLiteral("2%1%2").arg(puesto).arg(i, 9, 10, QLatin1Char('0'))))
                .creada;
        },
        [] { core::sesion().gTituloClientes = QStringLiteral("11201"); });
}

namespace
{

class CodigosCuentas : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        core::reiniciarInstanciasDB();
        core::reiniciarSesion();
        core::sesion().gTituloClientes = QStringLiteral("11201");
    }
    void TearDown() override
    {
        core::reiniciarInstanciasDB();
        core::reiniciarSesion();
    }
};

} // namespace

// Through the stand-in: the code is read again after BEGIN under its lock, then both rows and
// the COMMIT; every statement one round trip, none asking the transaction count.
TEST_F(CodigosCuentas, ACustomerTakesItsCodeInItsTransactionUnderALock)
{
    testsupport::crearPlanta(testsupport::programFolder(), QString::fromUtf8(kPlanta));
    testsupport::PlantaServidor planta;
    std::optional<bool> espera; // another station's read of the same number waited
    planta.standin().afterNextBatch(QStringLiteral("WITH (UPDLOCK"), [&](const QString& lectura) {
        espera = testsupport::otraEstacionEspera(testsupport::programFolder(),
                                                 QStringLiteral("PLANTA"), lectura);
    });
    const customers::ResultadoCuenta r = customers::agregarCuenta(
        customers::TipoCuenta::Cliente, false, cliente("Carnes del Sur", "20-22333444-5"));
    EXPECT_TRUE(r.creada);
    EXPECT_EQ(espera, std::optional<bool>(true));
    EXPECT_EQ(r.codigo, "112010046");
    const QStringList enviados = planta.standin().batches();
    EXPECT_EQ(planta.standin().requests().size(), enviados.size());
    EXPECT_FALSE(enviados.contains("SELECT @@TRANCOUNT"));
    const qsizetype begin = enviados.indexOf("BEGIN TRANSACTION");
    const qsizetype numero = testsupport::posicionDe(
        enviados, "SELECT MAX(CODIGO) AS CODIGO FROM VT_CLIENTES WITH (UPDLOCK, HOLDLOCK) WHERE");
    const qsizetype cuenta = testsupport::posicionDe(enviados, "INSERT INTO MA_CUENTAS(");
    const qsizetype adicional = testsupport::posicionDe(enviados, "INSERT INTO MA_CUENTASADIC ");
    const qsizetype commit = enviados.indexOf("COMMIT TRANSACTION");
    EXPECT_GE(begin, 0);
    EXPECT_GT(numero, begin);
    EXPECT_GT(cuenta, numero);
    EXPECT_GT(adicional, cuenta);
    EXPECT_GT(commit, adicional);
    EXPECT_EQ(commit, enviados.size() - 1);
    EXPECT_EQ(planta.filas("SELECT c.DESCRIPCION, a.NUMERO_DOCUMENTO FROM MA_CUENTAS c JOIN "
                           "MA_CUENTASADIC a ON a.CODIGO = c.CODIGO WHERE c.CODIGO = '112010046'"),
              "Carnes del Sur|20-22333444-5");
}

// Two stations create 300 customers each at once: no creation fails, no code is taken twice,
// and every account has its extra data.
TEST_F(CodigosCuentas, TwoProcessesCreatingCustomersNeverFailNorCollide)
{
    const auto cuenta = testsupport::correrEscritores("clientes", QString::fromUtf8(kPlanta));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM MA_CUENTAS WHERE DESCRIPCION LIKE 'Cliente %'"), 600);
    EXPECT_EQ(cuenta("SELECT COUNT(DISTINCT CODIGO) FROM MA_CUENTAS WHERE TIPOVISTA = 'CL'"), 601);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM MA_CUENTAS c JOIN MA_CUENTASADIC a ON a.CODIGO = "
                     "c.CODIGO WHERE c.DESCRIPCION LIKE 'Cliente %'"),
              600);
    EXPECT_EQ(cuenta("SELECT MAX(CODIGO) FROM MA_CUENTAS WHERE TIPOVISTA = 'CL'"), 112010645);
}

// A deadlock victim between the account's two rows: the server rolled the creation back. The
// operator waits: the creation runs again from its BEGIN, its code read again, and the account is
// there once with its extra data. He does not: nothing of it is written and the result says so.
TEST_F(CodigosCuentas, ADeadlockVictimCreatesTheAccountAgainWholeOrNotAtAll)
{
    testsupport::crearPlanta(testsupport::programFolder(), QString::fromUtf8(kPlanta));
    testsupport::PlantaServidor planta;
    planta.standin().failNextBatch(QStringLiteral("INSERT INTO MA_CUENTASADIC"));
    testsupport::dialogs().answer(ui::vbRetry, core::textoBaseOcupada());
    customers::ResultadoCuenta r = customers::agregarCuenta(
        customers::TipoCuenta::Cliente, false, cliente("Carnes del Sur", "20-22333444-5"));
    EXPECT_TRUE(r.creada);
    EXPECT_EQ(r.codigo, "112010046");
    const QStringList enviados = planta.standin().batches();
    EXPECT_EQ(enviados.count("BEGIN TRANSACTION"), 2);
    EXPECT_EQ(enviados.count("COMMIT TRANSACTION"), 1);
    EXPECT_EQ(planta.filas("SELECT c.CODIGO, a.NUMERO_DOCUMENTO FROM MA_CUENTAS c JOIN "
                           "MA_CUENTASADIC a ON a.CODIGO = c.CODIGO WHERE c.DESCRIPCION = "
                           "'Carnes del Sur'"),
              "112010046|20-22333444-5");

    planta.standin().clear();
    planta.standin().failNextBatch(QStringLiteral("INSERT INTO MA_CUENTASADIC"));
    testsupport::dialogs().answer(ui::vbCancel, core::textoBaseOcupada());
    r = customers::agregarCuenta(customers::TipoCuenta::Cliente, false,
                                 cliente("Frigorífico Oeste", "30-70111222-3"));
    EXPECT_FALSE(r.creada);
    EXPECT_TRUE(r.codigo.isEmpty());
    EXPECT_TRUE(r.motivo.contains(QStringLiteral("no se creó la cuenta")))
        << r.motivo.toStdString();
    EXPECT_EQ(planta.standin().batches().count("COMMIT TRANSACTION"), 0);
    EXPECT_EQ(planta.filas("SELECT COUNT(*) FROM MA_CUENTAS WHERE DESCRIPCION = "
                           "'Frigorífico Oeste'"),
              "0");
    EXPECT_EQ(planta.filas("SELECT COUNT(*) FROM MA_CUENTASADIC"), "2");
    EXPECT_FALSE(core::gDB().gCnn.isInTransaction());
}
