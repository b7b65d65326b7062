// The station model's tests' fixture, without a window and without the data layer's object: a
// fresh embedded database made from the suite's schema, a connection of the test's own opened on
// it, and the data port on that connection installed for the model (every Modelo made in the
// test works on it), for the session's user "ana".
#pragma once

#include "core/datos/puerto_datos.h"
#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "platform/ado/connection.h"
#include "platform/sqlite/batch.h"
#include "support/connection_faults.h"
#include "support/entorno.h"
#include "support/esquema_planta.h"
#include "support/tds_standin.h"

#include <QFile>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace estaciontest
{

// The connection of the running test (opened by BaseModelo).
inline std::unique_ptr<ado::Connection>& conexionDePrueba()
{
    static std::unique_ptr<ado::Connection> c;
    return c;
}
inline ado::Connection& conexion()
{
    return *conexionDePrueba();
}
// The text that opens the plant of the program folder `carpeta`.
inline QString textoPlanta(const QString& carpeta)
{
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =planta;UId=sa;Pwd=x;")
        .arg(carpeta);
}

// The database and the session, without a window.
class BaseModelo : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        reiniciar();
        ASSERT_TRUE(QFile::copy(esquemaCreado(),
                                testsupport::inProgramFolder(QStringLiteral("planta.db"))));
        core::sesion().gUsuarioSesion = QStringLiteral("ana");
        conexionDePrueba() = std::make_unique<ado::Connection>();
        conexion().Open(textoPlanta(testsupport::programFolder()));
        // The test's database is thrown away after it: its commits need not wait for the disk.
        sqlite::Step sinEspera;
        sinEspera.sql = QStringLiteral("PRAGMA synchronous = OFF");
        conexion().executeSteps({sinEspera});
        puerto_ = std::make_unique<core::PuertoConexion>(conexion());
        core::instalarPuertoDatos(puerto_.get());
    }
    void TearDown() override
    {
        core::instalarPuertoDatos(nullptr);
        puerto_.reset();
        reiniciar();
    }
    static void reiniciar()
    {
        conexionDePrueba().reset();
        core::reiniciarSesion();
        core::reiniciarUtilidades();
    }

    // Another station holds the database until it lets go: every statement of this one fails
    // meanwhile as a lock that outlasted the wait.
    static void otraEstacionTomaLaBase()
    {
        ado::faults::injectStatementErrors(conexion(), QList<long>(1000, ado::kLockTimeout));
    }
    static void otraEstacionSueltaLaBase() { ado::faults::injectStatementErrors(conexion(), {}); }

    // The boxes written, of every order.
    static int cajas() { return valor("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE").toInt(); }
    static bool enTransaccion() { return conexion().isInTransaction(); }

    // Runs a statement in SQL Server's dialect on the test's connection.
    static void sql(const char* sentencia) { conexion().Execute(QString::fromUtf8(sentencia)); }
    static void sql(const QString& sentencia) { conexion().Execute(sentencia); }
    static QVariant valor(const char* consulta)
    {
        return conexion().Execute(QString::fromUtf8(consulta)).rows.value(0).value(0);
    }
    // The first row a query gives, its columns by name in capitals; empty when there is none.
    static QVariantMap primeraFila(const QString& consulta)
    {
        return estaciontest::primeraFila(conexion(), consulta);
    }
    // Columns of one box row; empty when the box is not there.
    static QVariantMap filaCaja(int id)
    {
        return primeraFila(
            QStringLiteral("SELECT * FROM V_MV_TROPA_EMPAQUE WHERE ID = %1").arg(id));
    }

    static void articulo(const char* codigo, const char* descripcion, const char* tipo,
                         const char* rubro)
    {
        sql(altaArticulo(codigo, descripcion, tipo, rubro));
    }

  private:
    std::unique_ptr<core::PuertoConexion> puerto_;
};

// Runs `prueba` with the test's connection opened again through a stand-in of a SQL Server on the
// embedded database NAME.db of the program folder (not at all, a test failure, when it could not
// be); the connection goes back to the file before the stand-in stops.
inline void enStandIn(const QString& nombre,
                      const std::function<void(testsupport::TdsStandIn&)>& prueba)
{
    conexion().Close();
    {
        testsupport::TdsStandIn standin(testsupport::programFolder(), nombre);
        if (!standin.start()) {
            ADD_FAILURE() << "the stand-in cannot listen";
        } else {
            conexion().Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=sa;Pwd=x;")
                                .arg(standin.server(), nombre));
            if (conexion().engine() != ado::Engine::SqlServer) {
                ADD_FAILURE() << "the test's connection did not open on the stand-in";
            } else {
                // As the program's connections begin: the suite writes its dates day first.
                conexion().Execute(QStringLiteral("SET DATEFORMAT dmy"));
                prueba(standin);
            }
            conexion().Close();
        }
    }
    conexion().Open(textoPlanta(testsupport::programFolder()));
}

// Another station's transaction holding the database's write lock while it lives, or until
// soltar(); the test's lock wait is cut to one second meanwhile.
class BloqueoDeOtraEstacion
{
  public:
    BloqueoDeOtraEstacion()
    {
        otra_.Open(conexion().ConnectionString());
        otra_.Execute(QStringLiteral("BEGIN TRANSACTION"));
        conexion().setCommandTimeout(1);
    }
    void soltar()
    {
        if (otra_.isInTransaction())
            otra_.Execute(QStringLiteral("COMMIT TRANSACTION"));
    }

  private:
    ado::Connection otra_;
};

} // namespace estaciontest
