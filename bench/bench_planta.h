// What the benchmarks on the plant's database share: an embedded database "planta" made in a
// temporary folder, and the main database object gDB opened on it for the user "ana".
#pragma once

#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "platform/ado/connection.h"

#include <QTemporaryDir>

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

} // namespace banco
