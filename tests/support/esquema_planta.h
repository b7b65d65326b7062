// The plant's database for the station's tests, window or model: the suite's schema made once per
// build of a test program, copied into each test's program folder; and the Argentine regional
// settings the plant's stations run with.
#pragma once

#include "platform/ado/connection.h"
#include "platform/ado/embedded_schema.h"
#include "platform/lang/lang.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariantMap>
#include <filesystem>
#include <gtest/gtest.h>

namespace estaciontest
{

// The suite's schema made once per build of the test program, in a file under the build
// folder named by the schema's text and the program's build: every test's fresh database
// starts as a copy of it, instead of translating and running the schema again in each test's
// process. The first process of a build makes it in a folder of its own and moves it in whole,
// so that no process ever copies a half-made file.
inline QString esquemaCreado()
{
    static const QString archivo = [] {
        const QString carpeta = QStringLiteral(STATION_BINARY_DIR "/esquemas-de-prueba");
        QDir().mkpath(carpeta);
        QFile esquema(QStringLiteral(STATION_SOURCE_DIR "/db/schema.sql"));
        QCryptographicHash hash(QCryptographicHash::Sha1);
        if (esquema.open(QIODevice::ReadOnly))
            hash.addData(esquema.readAll());
        hash.addData(QByteArray::number(
            QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toMSecsSinceEpoch()));
        // Each test program keeps its own: one never removes another's while it copies it.
        const QString programa = QStringLiteral("planta-") +
                                 QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
                                 u'-';
        const QString nombre = programa + hash.result().toHex() + QStringLiteral(".db");
        const QString destino = QDir(carpeta).filePath(nombre);
        if (QFileInfo::exists(destino))
            return destino;
        QTemporaryDir hecha(QDir(carpeta).filePath(QStringLiteral("hacer-XXXXXX")));
        ado::Connection cn;
        cn.setCreateDatabase(true);
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =planta;UId=sa;Pwd=x;")
                    .arg(hecha.path()));
        QString error;
        if (!ado::createSchemaIfEmpty(cn, &error))
            ADD_FAILURE() << "the schema: " << error.toStdString();
        const QString creada = cn.databaseFile();
        cn.Close();
        // Another process may have moved its own in meanwhile: either is the same schema, and
        // the move replaces it whole, so a process copying it reads one file or the other.
        // (QFile::rename, losing that race, writes over the file in place while others copy it.)
        std::error_code fallo;
        std::filesystem::rename(QFile::encodeName(creada).toStdString(),
                                QFile::encodeName(destino).toStdString(), fallo);
        if (!fallo) {
            for (const QString& vieja :
                 QDir(carpeta).entryList({programa + QStringLiteral("*.db")}))
                if (vieja != nombre)
                    QFile::remove(QDir(carpeta).filePath(vieja));
        }
        return destino;
    }();
    return archivo;
}

// The first row a statement gives on `cn`, by its columns' names in capitals; empty without one.
inline QVariantMap primeraFila(ado::Connection& cn, const QString& consulta)
{
    const ado::QueryResult r = cn.Execute(consulta);
    QVariantMap fila;
    for (int i = 0; i < r.columns.size() && !r.rows.isEmpty(); ++i)
        fila.insert(r.columns[i].name.toUpper(), r.rows[0][i]);
    return fila;
}

// The statement that adds an article of a boning type and a species group.
inline QString altaArticulo(const char* codigo, const char* descripcion, const char* tipo,
                            const char* rubro)
{
    return QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) "
                          "VALUES ('%1', '%2', '%3', '%4')")
        .arg(QString::fromUtf8(codigo), QString::fromUtf8(descripcion), QString::fromUtf8(tipo),
             QString::fromUtf8(rubro));
}

// The Argentine regional settings (the decimal comma) while it lives, as the plant's stations
// run.
struct RegionArgentina {
    RegionArgentina() { lang::Regional::setForTests(lang::Regional::esAR()); }
    ~RegionArgentina() { lang::Regional::setForTests(std::nullopt); }
    RegionArgentina(const RegionArgentina&) = delete;
    RegionArgentina& operator=(const RegionArgentina&) = delete;
};

} // namespace estaciontest
