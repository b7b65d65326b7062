// The look-up tests' database made from the suite's schema.
#include "consultas_fixture.h"

#include "core/sesion.h"
#include "lookup/fuente_datos.h"
#include "lookup/lib_cls_cons3.h"
#include "lookup/mascara_consultas.h"
#include "lookup/opciones_consultas.h"
#include "platform/ado/embedded_schema.h"
#include "support/support.h"

namespace lookuptest
{

void EsquemaSuite::SetUp()
{
    core::reiniciarInstanciasDB();
    core::reiniciarSesion();
    lookup::reiniciarOpcionesConsultas();
    const QString servidor = QStringLiteral("sqlite:") + testsupport::programFolder();
    {
        ado::Connection cn;
        cn.setCreateDatabase(true);
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database=planta;").arg(servidor));
        QString error;
        ASSERT_TRUE(ado::createSchemaIfEmpty(cn, &error)) << error.toStdString();
    }
    core::DB_Dll& db = core::gDB();
    db.gServidor = servidor;
    db.gDBName = QStringLiteral("planta");
    db.gUsuario = QStringLiteral("sa");
    db.gUserPassWord = QStringLiteral("clave");
    db.OpenServerADODB(false, 3, QString(), false);
    ASSERT_EQ(db.gCnn.State(), ado::adStateOpen);
    lookup::setFuenteDatos(std::make_unique<lookup::FuenteAdo>(db.gCnn));
    lookup::reiniciarConsultas();
    lookup::gMascaraConsulta() = {};
}

void EsquemaSuite::TearDown()
{
    lookup::reiniciarConsultas();
    lookup::setFuenteDatos(nullptr);
    lookup::setFabricaVentanaArbol(nullptr);
    lookup::reiniciarOpcionesConsultas();
    core::reiniciarInstanciasDB();
    core::reiniciarSesion();
}

void EsquemaSuite::ejecutar(const QString& sql)
{
    try {
        core::gDB().gCnn.Execute(sql);
    } catch (const ado::ComError& e) {
        FAIL() << e.Description().toStdString() << "\n" << sql.toStdString();
    }
}

std::string EsquemaSuite::filas(const QString& sql)
{
    try {
        const ado::QueryResult r = core::gDB().gCnn.Execute(sql);
        QStringList filas;
        for (const QList<QVariant>& fila : r.rows) {
            QStringList celdas;
            for (const QVariant& v : fila)
                celdas << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            filas << celdas.join(u'|');
        }
        return filas.join(u';').toStdString();
    } catch (const ado::ComError& e) {
        return "ERROR: " + e.Description().toStdString();
    }
}

void EsquemaSuite::configurar(const QString& clave, const QString& valor)
{
    ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                            "'%1', '%2')")
                 .arg(clave, valor));
}

} // namespace lookuptest
