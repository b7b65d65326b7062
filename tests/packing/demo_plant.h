// The demo's plant for the station tests: seeded by the demo's own tool (schema, db/demo.sql and
// the users' encoded passwords) in a folder, and gDB opened on it as the demo's operator.
#pragma once

#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "support/support.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace estaciontest
{

// Seeds the database "planta" in the program folder and opens gDB on it for the user
// "operador".
inline void abrirPlantaDemo()
{
    const QString carpeta = testsupport::programFolder();
    QProcess semilla;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("STATION_HOME"), carpeta);
    semilla.setProcessEnvironment(entorno);
    semilla.start(QStringLiteral(STATION_BINARY_DIR "/demo-base"),
                  {carpeta, QStringLiteral("planta"), testsupport::sourcePath("db/demo.sql")});
    ASSERT_TRUE(semilla.waitForFinished(60000));
    ASSERT_EQ(semilla.exitCode(), 0) << semilla.readAllStandardError().toStdString();

    core::sesion().gUsuarioSesion = QStringLiteral("operador");
    core::DB_Dll& db = core::gDB();
    // The demo's own server text: the embedded database of the program folder.
    db.gServidor = QStringLiteral("sqlite");
    db.gDBName = QStringLiteral("planta");
    db.gUsuario = QStringLiteral("sa");
    db.OpenServerADODB();
    ASSERT_TRUE(db.gOpenFlag);
}

} // namespace estaciontest
