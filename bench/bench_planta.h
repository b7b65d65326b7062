// What the benchmarks on the plant's database share: an embedded database "planta" made in a
// temporary folder, and the main database object gDB opened on it for the user "ana".
#pragma once

#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "platform/ado/connection.h"
#include "platform/folders.h"
#include "platform/sqlite/translator_schema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace banco
{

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

// The same, with the suite's whole schema and "ana" among its users.
inline void abrirNuevaConEsquema(ado::Connection& cn, const QTemporaryDir& dir)
{
    abrirNueva(cn, dir);
    QString error;
    if (!sqlite::createSchemaIfEmpty(cn, &error)) {
        std::fprintf(stderr, "schema: %s\n", qPrintable(error));
        std::exit(1);
    }
    cn.Execute("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Administrador) VALUES ('ana', "
               "'EMPAQUE', 1)");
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

// The process's resident memory now and its peak since the last resetPeak(), in megabytes
// (Linux's VmRSS and VmHWM); 0 where the system does not tell.
inline double memoryMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
inline double rssMb()
{
    return memoryMb("VmRSS:");
}
inline double peakMb()
{
    return memoryMb("VmHWM:");
}
// The peak starts again from the memory in use now.
inline void resetPeak()
{
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(fd, "5", 1);
    ::close(fd);
}

} // namespace banco
