// The database access object's tests: a fresh embedded database in the test's program folder
// with the few tables they read, the program-wide instances and session values reset around
// every test, and helpers to open an instance on it.
#pragma once

#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "support/support.h"

#include <QDir>
#include <gtest/gtest.h>

namespace dbdlltest
{

inline QString servidorEmbebido()
{
    return QStringLiteral("sqlite:") + testsupport::programFolder();
}

// A database NAME.db in the program folder, made through the translator from SQL Server DDL.
inline void crearBase(const QString& nombre)
{
    ado::Connection cn;
    cn.setCreateDatabase(true);
    cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=sa;Pwd=x;")
                .arg(servidorEmbebido(), nombre));
    for (const char* ddl : {
             "CREATE TABLE TA_USUARIOS (NOMBRE varchar(50) NOT NULL PRIMARY KEY, "
             "Administrador varchar(5) NULL)",
             "CREATE TABLE ARTICULOS (CODIGO varchar(6) NOT NULL PRIMARY KEY, "
             "NOMBRE varchar(10) NULL)",
             "CREATE TABLE MA_CUENTAS (CODIGO varchar(6) NOT NULL PRIMARY KEY, "
             "NOMBRE varchar(20) NULL)",
             "CREATE VIEW SS_MA_CUENTAS AS SELECT CODIGO, NOMBRE FROM MA_CUENTAS "
             "WHERE CODIGO <> '9'",
             "INSERT INTO TA_USUARIOS (NOMBRE, Administrador) VALUES ('ana', '1')",
             "INSERT INTO TA_USUARIOS (NOMBRE, Administrador) VALUES ('beto', '0')",
             "INSERT INTO MA_CUENTAS (CODIGO, NOMBRE) VALUES ('1', 'Caja')",
             "INSERT INTO MA_CUENTAS (CODIGO, NOMBRE) VALUES ('9', 'Reservada')",
         })
        cn.Execute(QString::fromUtf8(ddl));
}

class BaseDatos : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        reiniciar();
        crearBase(QStringLiteral("planta"));
    }
    void TearDown() override { reiniciar(); }

    static void reiniciar()
    {
        core::reiniciarInstanciasDB();
        core::reiniciarSesion();
        core::setSignInPrompt(nullptr);
    }

    // The instance's fields for the embedded database NAME, with its own login.
    static void preparar(core::DB_Dll& db, const QString& base = QStringLiteral("planta"),
                         const QString& usuario = QStringLiteral("sa"))
    {
        db.gServidor = servidorEmbebido();
        db.gDBName = base;
        db.gUsuario = usuario;
        db.gUserPassWord = QStringLiteral("clave");
    }

    // gDB opened on "planta" as the start-up opens it, for the signed-in user "ana".
    static core::DB_Dll& abrirPrincipal()
    {
        core::sesion().gUsuarioSesion = QStringLiteral("ana");
        core::DB_Dll& db = core::gDB();
        preparar(db);
        db.OpenServerADODB();
        EXPECT_TRUE(db.gOpenFlag);
        EXPECT_EQ(db.gCnn.State(), ado::adStateOpen);
        return db;
    }

    // gDB opened as above, and gDB2 on a second database "segunda" with the login "lector".
    static core::DB_Dll& abrirSegunda()
    {
        abrirPrincipal();
        crearBase(QStringLiteral("segunda"));
        core::DB_Dll& otra = core::gDB2();
        preparar(otra, QStringLiteral("segunda"), QStringLiteral("lector"));
        otra.OpenServerADODB();
        EXPECT_TRUE(otra.gOpenFlag);
        return otra;
    }

    // A value read on the instance's own connection, bypassing the data layer.
    static QVariant valor(core::DB_Dll& db, const QString& sql)
    {
        return db.gCnn.Execute(sql).rows.value(0).value(0);
    }
    static int filas(core::DB_Dll& db, const QString& tabla)
    {
        return valor(db, "SELECT COUNT(*) FROM " + tabla).toInt();
    }

    static const QList<ui::DialogRecord>& vistos() { return testsupport::dialogs().shown(); }
};

} // namespace dbdlltest
