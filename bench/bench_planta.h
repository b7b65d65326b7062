// What the benchmarks on the plant's database share: an embedded database "planta" made in a
// temporary folder, and the main database object gDB opened on it for the user "ana".
#pragma once

#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "platform/ado/connection.h"
#include "platform/folders.h"
#include "platform/sqlite/translator_schema.h"
#include "platform/ui/dialogs.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace banco
{

// Any dialog means the run went wrong: say so and stop.
class SinDialogos : public ui::DialogService
{
    [[noreturn]] static void detener(const QString& texto)
    {
        std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(texto));
        std::exit(1);
    }
    int msgBox(const QString& prompt, int, const QString&) override { detener(prompt); }
    std::optional<QString> inputBox(const QString& p, const QString&, const QString&) override
    {
        detener(p);
    }
    std::optional<QString> chooseFile(const ui::FileRequest& r) override { detener(r.title); }
    std::optional<QDate> chooseDate(const QString& t, const QDate&) override { detener(t); }
};

inline QString servidor(const QTemporaryDir& dir)
{
    return QStringLiteral("sqlite:") + dir.path();
}

// Opens (creating it) the database "planta" in the folder.
inline void abrirNueva(ado::Connection& cn, const QTemporaryDir& dir)
{
    cn.setCreateDatabase(true);
    cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =planta;UId=sa;Pwd=x;")
                .arg(servidor(dir)));
}

// The same, with the users table listing "ana" as an administrator.
inline void abrirNuevaConUsuario(ado::Connection& cn, const QTemporaryDir& dir)
{
    abrirNueva(cn, dir);
    cn.Execute("CREATE TABLE TA_USUARIOS (NOMBRE varchar(50) NOT NULL PRIMARY KEY, "
               "Administrador varchar(5) NULL)");
    cn.Execute("INSERT INTO TA_USUARIOS (NOMBRE, Administrador) VALUES ('ana', '1')");
}

// The plant's schema on `cn`, one user ("ana", an administrator) and the article the station
// packs ("1001").
inline void esquemaDeEstacion(ado::Connection& cn)
{
    QString error;
    if (!sqlite::createSchemaIfEmpty(cn, &error)) {
        std::fprintf(stderr, "schema: %s\n", qPrintable(error));
        std::exit(1);
    }
    cn.Execute("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Administrador) VALUES ('ana', "
               "'EMPAQUE', 1)");
    cn.Execute("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) VALUES "
               "('1001', 'Bife angosto sin hueso', '1', '1')");
}

// gDB on the folder's "planta", signed in as "ana" (the database must list that user).
inline void abrirGDB(const QTemporaryDir& dir)
{
    core::sesion().gUsuarioSesion = QStringLiteral("ana");
    core::DB_Dll& db = core::gDB();
    db.gServidor = servidor(dir);
    db.gDBName = QStringLiteral("planta");
    db.gUsuario = QStringLiteral("sa");
    db.gUserPassWord = QStringLiteral("clave");
    db.OpenServerADODB();
}

// A file of the source tree ("db/schema.sql").
inline QString fuente(const QString& relativa)
{
    return QStringLiteral(STATION_SOURCE_DIR "/") + relativa;
}

// The program folder in `dir`, the database made there by `crear`, gDB open on it. The suite's
// schema scripts come from the source tree unless STATION_DB_DIR names another folder.
inline void prepararPlanta(const QTemporaryDir& dir, void (*crear)(const QTemporaryDir&))
{
    if (qEnvironmentVariableIsEmpty("STATION_DB_DIR"))
        qputenv("STATION_DB_DIR", fuente(QStringLiteral("db")).toLocal8Bit());
    platform::setProgramFolder(dir.path());
    crear(dir);
    abrirGDB(dir);
}

inline double msOf(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace banco
