// Two stations racing for the next article code: the program's writer reads the highest
// numbered code under a lock held to its commit and writes the next one, while another station
// takes a code the same way meanwhile, also when the first candidate is taken and the code is
// found past it; on the embedded engine (with a server's locks, where only the hint takes the
// lock) and through the stand-in.
#include "articles/proximo_codigo.h"
#include "core/datos/db_dll.h"
#include "core/sentencias/guarda_transaccion.h"
#include "core/sesion.h"
#include "support/carrera.h"
#include "support/servidor_sql.h"
#include "support/support.h"

#include <QLabel>
#include <atomic>
#include <gtest/gtest.h>

namespace
{

QString codigoDe25(int n)
{
    return QString::number(n).rightJustified(25, u' ');
}

struct CaminoCodigo {
    bool servidor;
};

class CarreraCodigo : public ::testing::TestWithParam<CaminoCodigo>
{
  protected:
    void SetUp() override
    {
        core::reiniciarInstanciasDB();
        core::reiniciarSesion();
        const QString fixture =
            QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Administrador) VALUES "
                           "('ana', 'ART', 1)\nINSERT INTO V_MA_ARTICULOS (IDARTICULO, "
                           "DESCRIPCION) VALUES ('%1', 'Vacio')")
                .arg(codigoDe25(41));
        if (GetParam().servidor) {
            planta = std::make_unique<testsupport::PlantaServidor>(fixture);
            standin = &planta->standin();
        } else {
            testsupport::crearPlanta(testsupport::programFolder(), fixture);
            ASSERT_TRUE(
                testsupport::abrirPlanta(QStringLiteral("sqlite:") + testsupport::programFolder()));
            core::gDB().gCnn.setLocksAsAServer(true);
        }
    }
    void TearDown() override
    {
        core::reiniciarInstanciasDB();
        planta.reset();
        core::reiniciarSesion();
    }

    std::unique_ptr<testsupport::PlantaServidor> planta;
    testsupport::TdsStandIn* standin = nullptr;
};

// The other station's numbering on its own connection, in a transaction of its own: the
// highest numbered code read under the lock, then the first code after it that no article holds
// (compared trimmed, as the program compares them); the code it wrote.
QString tomarCodigo(ado::Connection& cn)
{
    cn.Execute("BEGIN TRANSACTION");
    int n = cn.Execute("SELECT MAX(IDARTICULO) AS MAXIMO FROM V_MA_ARTICULOS WITH "
                       "(UPDLOCK, HOLDLOCK) WHERE SUBSTRING(IDARTICULO,1,1) = ' ' AND "
                       "CHARINDEX('e',IDARTIculo,1) = 0")
                .rows.value(0)
                .value(0)
                .toString()
                .trimmed()
                .toInt() +
            1;
    while (!cn.Execute(QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE "
                                      "LTRIM(RTRIM(IDARTICULO)) = '%1'")
                           .arg(n))
                .rows.isEmpty())
        ++n;
    const QString codigo = codigoDe25(n);
    cn.Execute(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES "
                              "('%1', 'Otra')")
                   .arg(codigo));
    cn.Execute("COMMIT TRANSACTION");
    return codigo;
}

// The program's new article: its code numbered and its row written in one transaction, as the
// article form writes it; the code.
QString altaConCodigoNuevo(QLabel* estado)
{
    core::DB_Dll& db = core::gDB();
    QString nuestro;
    EXPECT_TRUE(core::EscribirEnTransaccion(db, [&] {
        core::GuardaTransaccion guarda(db);
        db.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION"));
        nuestro = articulos::ProximoCodigoArticulo(nullptr, estado);
        db.EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, "
                                             "DESCRIPCION) VALUES ('%1', 'Nuestra')")
                                  .arg(nuestro));
        if (db.gCnn.Errors().Count() > 0)
            return false;
        guarda.confirmar();
        return db.gCnn.Errors().Count() == 0;
    }));
    return nuestro;
}

// The articles the plant holds once every station has committed.
int codigosDistintos()
{
    ado::Connection cn;
    cn.Open(testsupport::textoPlanta(QStringLiteral("sqlite:") + testsupport::programFolder()));
    return cn.Execute("SELECT COUNT(DISTINCT IDARTICULO) FROM V_MA_ARTICULOS")
        .rows.value(0)
        .value(0)
        .toInt();
}

} // namespace

// The program takes 42; the other station, reading the highest code meanwhile, waits and takes
// 43. Without the lock both would take 42.
TEST_P(CarreraCodigo, TheNextCodeIsTakenOnce)
{
    testsupport::EstacionRival otra(standin);
    QString suyo;
    testsupport::Entre entre(standin, QStringLiteral("MAX(IDARTICULO)"), [&] {
        otra.correr([&](ado::Connection& cn) { suyo = tomarCodigo(cn); });
    });
    const QString nuestro = altaConCodigoNuevo(nullptr);
    otra.terminar();
    EXPECT_EQ(nuestro, codigoDe25(42));
    EXPECT_EQ(suyo, codigoDe25(43));
    EXPECT_EQ(codigosDistintos(), 3);
}

// The first candidate, 42, is taken by a code the highest-code read does not count (written
// without its alignment), so the numbering reads again above the candidate and takes 43. The
// other station starts between those reads and waits from the first read to the commit: the lock
// of the first read already holds every code the later read can lead to. It takes 44.
TEST_P(CarreraCodigo, TheCodeFoundPastATakenCandidateIsTakenOnce)
{
    {
        ado::Connection cn;
        cn.Open(testsupport::textoPlanta(QStringLiteral("sqlite:") + testsupport::programFolder()));
        cn.Execute("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('42', 'Sin "
                   "alinear')");
    }
    testsupport::EstacionRival otra(standin);
    QString suyo;
    std::atomic<bool> tomado = false;
    bool tomadoEntre = false;
    testsupport::Entre entre(standin, QStringLiteral("MAX(IDARTICULO)"), [&] {
        otra.correr([&](ado::Connection& cn) {
            suyo = tomarCodigo(cn);
            tomado = true;
        });
        tomadoEntre = tomado;
    });
    QLabel estado;
    const QString nuestro = altaConCodigoNuevo(&estado);
    otra.terminar();
    EXPECT_FALSE(tomadoEntre) << "the other station wrote while ours stood between its reads";
    EXPECT_EQ(estado.text(), QStringLiteral("Buscando Codigo ") + codigoDe25(43));
    EXPECT_EQ(nuestro, codigoDe25(43));
    EXPECT_EQ(suyo, codigoDe25(44));
    EXPECT_EQ(codigosDistintos(), 4);
}

INSTANTIATE_TEST_SUITE_P(Caminos, CarreraCodigo,
                         ::testing::Values(CaminoCodigo{false}, CaminoCodigo{true}),
                         [](const ::testing::TestParamInfo<CaminoCodigo>& caso) {
                             return caso.param.servidor ? "StandIn" : "Embedded";
                         });
