// The station tests' plant: a fresh embedded database made from the suite's schema, gDB opened
// on it for an administrator, and a station window to drive.
#pragma once

#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "lookup/fuente_datos.h"
#include "lookup/lib_cls_cons3.h"
#include "packing/station/frm_empaque2024.h"
#include "platform/sqlite/translator_schema.h"
#include "support/support.h"

#include <QLineEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace estaciontest
{

class Planta : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        reiniciar();
        const QString servidor = QStringLiteral("sqlite:") + testsupport::programFolder();
        {
            ado::Connection cn;
            cn.setCreateDatabase(true);
            cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =planta;UId=sa;Pwd=x;")
                        .arg(servidor));
            QString error;
            ASSERT_TRUE(sqlite::createSchemaIfEmpty(cn, &error)) << error.toStdString();
            cn.Execute(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Administrador) "
                                      "VALUES ('ana', 'EMPAQUE', 1)"));
        }
        core::sesion().gUsuarioSesion = QStringLiteral("ana");
        core::DB_Dll& db = core::gDB();
        db.gServidor = servidor;
        db.gDBName = QStringLiteral("planta");
        db.gUsuario = QStringLiteral("sa");
        db.gUserPassWord = QStringLiteral("clave");
        db.OpenServerADODB();
        ASSERT_TRUE(db.gOpenFlag);
        // The look-up service reads the same database.
        lookup::setFuenteDatos(std::make_unique<lookup::FuenteDB>(db));
        w = std::make_unique<frmEmpaque2024>();
    }
    void TearDown() override
    {
        w.reset();
        reiniciar();
    }
    static void reiniciar()
    {
        lookup::reiniciarConsultas();
        lookup::setFuenteDatos(nullptr);
        core::reiniciarInstanciasDB();
        core::reiniciarSesion();
        core::reiniciarUtilidades();
    }

    // Runs a statement in SQL Server's dialect on gDB's connection.
    static void sql(const char* sentencia)
    {
        core::gDB().gCnn.Execute(QString::fromUtf8(sentencia));
    }
    static QVariant valor(const char* consulta)
    {
        return core::gDB().gCnn.Execute(QString::fromUtf8(consulta)).rows.value(0).value(0);
    }

    void articulo(const char* codigo, const char* descripcion, const char* tipo, const char* rubro)
    {
        sql(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) "
                           "VALUES ('%1', '%2', '%3', '%4')")
                .arg(QString::fromUtf8(codigo), QString::fromUtf8(descripcion),
                     QString::fromUtf8(tipo), QString::fromUtf8(rubro))
                .toUtf8()
                .constData());
    }

    QLineEdit* campo(int indice) const { return w->txtFields[indice]; }
    // The codes of the piece list's entries, in order.
    QStringList listados() const
    {
        QStringList codigos;
        for (int i = 0; i < w->ListVTropas->topLevelItemCount(); ++i)
            codigos << w->ListVTropas->topLevelItem(i)->text(6);
        return codigos;
    }

    std::unique_ptr<frmEmpaque2024> w;
};

} // namespace estaciontest
