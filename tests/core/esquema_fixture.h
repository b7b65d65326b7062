// Tests of the common routines on the suite's own schema: a fresh embedded database "suite"
// created from db/schema.sql in the test's program folder, gDB opened on it for the user "ana",
// and the program-wide instances and session values reset around every test.
#pragma once

#include "db_dll_fixture.h"
#include "platform/ado/embedded_schema.h"

namespace esquematest
{

class BaseSuite : public dbdlltest::BaseDatos
{
  protected:
    void SetUp() override
    {
        reiniciar();
        {
            ado::Connection cn;
            cn.setCreateDatabase(true);
            cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =suite;UId=sa;Pwd=x;")
                        .arg(dbdlltest::servidorEmbebido()));
            QString error;
            ASSERT_TRUE(ado::createSchemaIfEmpty(cn, &error)) << error.toStdString();
        }
        core::sesion().gUsuarioSesion = QStringLiteral("ana");
        core::DB_Dll& db = core::gDB();
        preparar(db, QStringLiteral("suite"));
        db.OpenServerADODB();
        ASSERT_TRUE(db.gOpenFlag);
    }

    static core::DB_Dll& db() { return core::gDB(); }
    // Runs statements on gDB's connection, bypassing the routines under test.
    static void ejecutar(std::initializer_list<const char*> sentencias)
    {
        for (const char* s : sentencias)
            db().gCnn.Execute(QString::fromUtf8(s));
    }
};

} // namespace esquematest
