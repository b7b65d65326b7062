// A test's plant for the areas above the data layer: the suite's schema in an embedded database
// file, gDB opened on it as the start-up opens it (directly, or on the SQL Server path through
// FreeTDS's driver and the TDS stand-in), and the order of the batches a writer sent. Header
// only: the test support library stays below the data layer.
#pragma once

#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "platform/ado/embedded_schema.h"
#include "support/support.h"
#include "support/tds_standin.h"

#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport
{

inline QString textoPlanta(const QString& servidor)
{
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database=PLANTA;").arg(servidor);
}

// PLANTA.db in `carpeta` from the suite's schema, filled by `fixture` (SQL Server's dialect).
inline void crearPlanta(const QString& carpeta, const QString& fixture)
{
    ado::Connection cn;
    cn.setCreateDatabase(true);
    cn.Open(textoPlanta(QStringLiteral("sqlite:") + carpeta));
    QString error;
    EXPECT_TRUE(ado::createSchemaIfEmpty(cn, &error)) << error.toStdString();
    if (!fixture.isEmpty())
        cn.Execute(fixture);
}

// gDB opened on the database `base` of `servidor` ("sqlite:FOLDER" or a server) for the user
// "ana", as the start-up opens it; whether it opened.
inline bool abrirPlanta(const QString& servidor, const QString& base = QStringLiteral("PLANTA"))
{
    core::sesion().gUsuarioSesion = QStringLiteral("ana");
    core::DB_Dll& db = core::gDB();
    db.gServidor = servidor;
    db.gDBName = base;
    db.gUsuario = QStringLiteral("sa");
    db.gUserPassWord = QStringLiteral("clave");
    db.OpenServerADODB();
    return db.gOpenFlag;
}

// gDB, open on the embedded database NAME.db of the program folder, reopened through the
// stand-in started on that database; the stand-in, or none (a test failure) when it did not
// start or gDB did not open on it.
inline std::unique_ptr<TdsStandIn> reabrirEnStandIn(const QString& nombre)
{
    core::DB_Dll& db = core::gDB();
    db.gCnn.Close();
    auto standin = std::make_unique<TdsStandIn>(programFolder(), nombre);
    if (!standin->start()) {
        ADD_FAILURE() << "the stand-in cannot listen";
        return nullptr;
    }
    db.gServidor = standin->server();
    db.OpenServerADODB();
    if (!db.gOpenFlag || db.gCnn.engine() != ado::Engine::SqlServer) {
        ADD_FAILURE() << "gDB did not open on the stand-in";
        return nullptr;
    }
    return standin;
}

// Runs `prueba` with gDB reopened through a stand-in on the embedded database NAME.db of the
// program folder (not at all, a test failure, when it could not be); gDB's connection closes
// before the stand-in stops, whatever `prueba` left undone.
inline void enStandIn(const QString& nombre, const std::function<void(TdsStandIn&)>& prueba)
{
    const std::unique_ptr<TdsStandIn> standin = reabrirEnStandIn(nombre);
    if (standin)
        prueba(*standin);
    core::reiniciarInstanciasDB();
}

// Whether another station that reads `lectura` in a transaction of its own, on the embedded
// database NAME.db of `carpeta` with a server's locks, has to wait for a lock (it gives up after
// a second): what a read under a lock held to its commit does to every other station meanwhile.
inline bool otraEstacionEspera(const QString& carpeta, const QString& nombre,
                               const QString& lectura)
{
    ado::Connection otra;
    otra.setLocksAsAServer(true);
    otra.setCommandTimeout(1);
    otra.Open(
        QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database=%2;").arg(carpeta, nombre));
    try {
        otra.Execute(QStringLiteral("BEGIN TRANSACTION\r\n") + lectura);
    } catch (const ado::ComError& e) {
        return e.error().NativeError == ado::kLockTimeout;
    }
    otra.RollbackTrans();
    return false;
}

// Where the first batch that begins with `comienzo` stands among those sent; -1 when none does.
inline qsizetype posicionDe(const QStringList& enviados, const QString& comienzo)
{
    for (qsizetype i = 0; i < enviados.size(); ++i)
        if (enviados[i].startsWith(comienzo))
            return i;
    return -1;
}

class PlantaServidor
{
  public:
    // PLANTA.db made in the program folder when it is not there (`fixture` fills it), the
    // stand-in started on it and gDB opened on the stand-in; the batches of the opening cleared.
    explicit PlantaServidor(const QString& fixture = QString())
    {
        if (!QFileInfo::exists(inProgramFolder(QStringLiteral("PLANTA.db"))))
            crearPlanta(programFolder(), fixture);
        standin_ = std::make_unique<TdsStandIn>(programFolder(), QStringLiteral("PLANTA"));
        EXPECT_TRUE(standin_->start());
        EXPECT_TRUE(abrirPlanta(standin_->server()));
        EXPECT_EQ(core::gDB().gCnn.engine(), ado::Engine::SqlServer);
        standin_->clear();
    }
    ~PlantaServidor()
    {
        core::reiniciarInstanciasDB(); // its connection closes before the stand-in stops
    }

    TdsStandIn& standin() { return *standin_; }
    QString filas(const QString& sql) const { return standin_->rows(sql); }
    // Runs a statement on the file directly (fixture rows).
    void ejecutar(const QString& sql) const
    {
        ado::Connection cn;
        cn.Open(textoPlanta(QStringLiteral("sqlite:") + programFolder()));
        cn.Execute(sql);
    }

  private:
    std::unique_ptr<TdsStandIn> standin_;
};

} // namespace testsupport
