// The demo's plant (db/demo.sql) seeded by its own tool into the program folder and opened on
// the main connection, signed in as its operator.
#pragma once

#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "support/support.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace estaciontest
{

inline void abrirPlantaDemo(const QString& nombre)
{
    const QString carpeta = testsupport::programFolder();
    QProcess semilla;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("STATION_HOME"), carpeta);
    semilla.setProcessEnvironment(entorno);
    semilla.start(QStringLiteral(STATION_BINARY_DIR "/demo-base"),
                  {carpeta, nombre, testsupport::sourcePath("db/demo.sql")});
    ASSERT_TRUE(semilla.waitForFinished(60000));
    ASSERT_EQ(semilla.exitCode(), 0) << semilla.readAllStandardError().toStdString();

    core::sesion().gUsuarioSesion = QStringLiteral("operador");
    core::DB_Dll& db = core::gDB();
    db.gServidor = QStringLiteral("sqlite:") + carpeta;
    db.gDBName = nombre;
    db.gUsuario = QStringLiteral("sa");
    db.OpenServerADODB();
    ASSERT_TRUE(db.gOpenFlag);
}

} // namespace estaciontest
