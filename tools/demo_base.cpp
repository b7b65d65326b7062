// The demo's database seeder: creates the embedded database NAME.db in a folder from the suite's
// schema and a script of rows (db/demo.sql), then stores each user's password through the
// suite's encoding, creating the installation's key first when it is missing.
// Usage: demo-base FOLDER NAME SCRIPT
#include "core/datos/sql_literales.h"
#include "core/utilidades/codificacion.h"
#include "core/utilidades/globales.h"
#include "platform/ado/connection.h"
#include "platform/ado/embedded_schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <exception>

namespace
{

QString literal(const QVariant& valor)
{
    return core::SQLValue(valor, core::kLiteralTexto);
}

int fallar(const QString& mensaje)
{
    QTextStream(stderr) << "demo-base: " << mensaje << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return fallar(QStringLiteral("usage: demo-base FOLDER NAME SCRIPT"));
    const QString carpeta = args[1];
    const QString nombre = args[2];
    QFile archivo(args[3]);
    if (!archivo.open(QIODevice::ReadOnly))
        return fallar(QStringLiteral("cannot read ") + args[3]);
    const QString filas = QString::fromUtf8(archivo.readAll());

    try {
        core::crearClaveSiFalta();
        ado::Connection cn;
        cn.setCreateDatabase(true);
        cn.Open(
            QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database=%2;").arg(carpeta, nombre));
        QString error;
        if (!ado::createSchemaIfEmpty(cn, &error))
            return fallar(error.isEmpty() ? QStringLiteral("the database is not empty") : error);
        cn.Execute(filas);
        // The script writes the passwords in clear; each is stored encoded.
        const ado::QueryResult usuarios =
            cn.Execute(QStringLiteral("SELECT NOMBRE, SISTEMA, Password FROM TA_USUARIOS"));
        for (const QList<QVariant>& u : usuarios.rows)
            cn.Execute(QStringLiteral("UPDATE TA_USUARIOS SET Password = %1 WHERE NOMBRE = %2 AND "
                                      "SISTEMA = %3")
                           .arg(literal(core::gFunciones().Codificar(u[2].toString())),
                                literal(u[0]), literal(u[1])));
    } catch (const ado::ComError& e) {
        return fallar(e.Description());
    } catch (const std::exception& e) {
        return fallar(QString::fromUtf8(e.what()));
    }
    return 0;
}
