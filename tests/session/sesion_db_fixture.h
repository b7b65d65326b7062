// The session area's tests on the embedded database: a fresh file in the test's program folder
// made from the suite's schema, gDB opened on it as the start-up opens it, and the program-wide
// instances, session and utility objects reset around every test.
#pragma once

#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "platform/ado/embedded_schema.h"
#include "support/support.h"

#include <gtest/gtest.h>

namespace sesiontest
{

class BaseSuite : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        reiniciar();
        ado::Connection cn;
        cn.setCreateDatabase(true);
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =planta;UId=sa;Pwd=x;")
                    .arg(servidor()));
        QString error;
        ASSERT_TRUE(ado::createSchemaIfEmpty(cn, &error)) << error.toStdString();
    }
    void TearDown() override { reiniciar(); }

    static QString servidor() { return QStringLiteral("sqlite:") + testsupport::programFolder(); }

    static void reiniciar()
    {
        core::reiniciarInstanciasDB();
        core::reiniciarSesion();
        core::reiniciarUtilidades();
    }

    // gDB opened on "planta" with the database login "sa", for the signed-in user `usuario`.
    static core::DB_Dll& abrirPrincipal(const QString& usuario = QStringLiteral("ana"))
    {
        core::sesion().gUsuarioSesion = usuario;
        core::DB_Dll& db = core::gDB();
        db.gServidor = servidor();
        db.gDBName = QStringLiteral("planta");
        db.gUsuario = QStringLiteral("sa");
        db.gUserPassWord = QStringLiteral("clave");
        db.OpenServerADODB();
        EXPECT_TRUE(db.gOpenFlag);
        return db;
    }

    // The rows of a statement run on gDB's own connection, bypassing the data layer.
    static QList<QList<QVariant>> filas(const QString& sql)
    {
        return core::gDB().gCnn.Execute(sql).rows;
    }
};

} // namespace sesiontest
