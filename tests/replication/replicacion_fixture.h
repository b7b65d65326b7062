// The replication's tests on real database files: a central database "central" in the test's
// program folder (gDB opened on it for the user "ana"), and below the targets' root folder two
// points of sale ("tpv1/ventas1", "tpv2/ventas2") and a group database ("casa/grupo"), all made
// from the suite's schema. Program-wide instances, session and utility objects are reset around
// every test.
#pragma once

#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "platform/ado/embedded_schema.h"
#include "platform/install_settings.h"
#include "replication/destinos.h"
#include "support/support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace replicaciontest
{

class BaseReplicacion : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        reiniciar();
        // The common error box logs to the "temp" folder: keep it inside the test's folder.
        savedTemp_ = qgetenv("temp");
        QDir(testsupport::programFolder()).mkpath(QStringLiteral("temp"));
        qputenv("temp", testsupport::inProgramFolder(QStringLiteral("temp")).toLocal8Bit());

        crearBase(servidorCentral(), QStringLiteral("central"));
        for (const auto& [host, base] : {std::pair{"tpv1", "ventas1"}, std::pair{"tpv2", "ventas2"},
                                         std::pair{"casa", "grupo"}}) {
            QDir(raiz()).mkpath(QString::fromUtf8(host));
            crearBase(QStringLiteral("sqlite:") + QDir(raiz()).filePath(QString::fromUtf8(host)),
                      QString::fromUtf8(base));
        }
        platform::InstallSettings::setValue(replication::kAjusteCarpetaDestinos, raiz());

        core::sesion().gUsuarioSesion = QStringLiteral("ana");
        core::sesion().gTablaConfig = QStringLiteral("TA_CONFIGURACION");
        core::DB_Dll& db = core::gDB();
        db.gServidor = servidorCentral();
        db.gDBName = QStringLiteral("central");
        db.gUsuario = QStringLiteral("sa");
        db.gUserPassWord = QStringLiteral("clave");
        db.OpenServerADODB();
        ASSERT_TRUE(db.gOpenFlag);
    }

    void TearDown() override
    {
        destinos_.clear();
        reiniciar();
        if (savedTemp_.isNull())
            qunsetenv("temp");
        else
            qputenv("temp", savedTemp_);
    }

    static void reiniciar()
    {
        core::reiniciarInstanciasDB();
        core::reiniciarSesion();
        core::reiniciarUtilidades();
    }

    static QString servidorCentral()
    {
        return QStringLiteral("sqlite:") + testsupport::programFolder();
    }
    // The folder of the targets' hosts.
    static QString raiz() { return testsupport::inProgramFolder(QStringLiteral("destinos")); }
    static QString archivoDestino(const QString& host, const QString& base)
    {
        return QDir(raiz()).filePath(host + u'/' + base + QStringLiteral(".db"));
    }

    // A database `base`.db in the embedded server's folder: a copy of one file made from the
    // suite's schema once per test program, with the user "ana".
    static void crearBase(const QString& servidor, const QString& base)
    {
        static QTemporaryDir carpeta;
        static const QString plantilla = [] {
            ado::Connection cn;
            cn.setCreateDatabase(true);
            cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =plantilla;UId=sa;"
                                   "Pwd=x;")
                        .arg(carpeta.path()));
            QString error;
            EXPECT_TRUE(ado::createSchemaIfEmpty(cn, &error)) << error.toStdString();
            cn.Execute(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Administrador) "
                                      "VALUES ('ana', 'TORV', 1)"));
            return cn.databaseFile();
        }();
        const QString carpetaServidor = servidor.mid(servidor.indexOf(u':') + 1);
        ASSERT_TRUE(QFile::copy(plantilla, QDir(carpetaServidor).filePath(base + ".db")));
    }

    // A connection of the test's own to a target ("tpv1", "ventas1"), bypassing the code under
    // test; kept open until the test ends.
    ado::Connection& destino(const QString& host, const QString& base)
    {
        const QString clave = host + u'/' + base;
        auto& cn = destinos_[clave];
        if (!cn) {
            cn = std::make_unique<ado::Connection>();
            cn->Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =%2;UId=sa;Pwd=x;")
                         .arg(QDir(raiz()).filePath(host), base));
        }
        return *cn;
    }
    QList<QList<QVariant>> filasDestino(const QString& host, const QString& base,
                                        const QString& sql)
    {
        return destino(host, base).Execute(sql).rows;
    }

    // Statements and reads on the central database, bypassing the code under test.
    static QList<QList<QVariant>> filas(const QString& sql)
    {
        return core::gDB().gCnn.Execute(sql).rows;
    }
    static void ejecutar(const QString& sql) { core::gDB().gCnn.Execute(sql); }

    // A configuration row of the central database (group "DATOS").
    static void configurar(const QString& clave, const QString& valor,
                           const QString& aux = QString())
    {
        core::GrabaDfg(clave, valor, aux, false, core::kGrupoDatos, false);
    }

    // A point of sale row of the central database.
    struct PuntoDeVenta {
        QString codigo, descripcion, server, dbname, usuario = QStringLiteral("sa"),
                                                     password = QStringLiteral("secreto");
        int internet = 0, baja = 0;
    };
    static void agregarPuntoDeVenta(const PuntoDeVenta& p)
    {
        ejecutar(QStringLiteral("INSERT INTO V_TA_TPV (CODIGO, Descripcion, Server, Dbname, "
                                "Usuario, Password, INTERNET, BAJA) VALUES ('%1', '%2', '%3', "
                                "'%4', '%5', '%6', %7, %8)")
                     .arg(p.codigo, p.descripcion, p.server, p.dbname, p.usuario, p.password)
                     .arg(p.internet)
                     .arg(p.baja));
    }

  private:
    QByteArray savedTemp_;
    std::map<QString, std::unique_ptr<ado::Connection>> destinos_;
};

} // namespace replicaciontest
