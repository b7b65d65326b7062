// The customer window tests' database and windows.
#include "clientes_fixture.h"

#include "lookup/fuente_datos.h"
#include "lookup/lib_cls_cons3.h"

#include <QApplication>
#include <QTest>

namespace clientestest
{

void ClientesTest::SetUp()
{
    // The base suite goes first: the data source below is built on gDB, and the inserts need the
    // schema.
    suitetest::BaseSuite::SetUp();
    lookup::setFuenteDatos(std::make_unique<lookup::FuenteDB>(core::gDB()));
    lookup::reiniciarConsultas();
    core::sesion().gTituloClientes = QStringLiteral("11201");
    core::sesion().gTituloProveedores = QStringLiteral("21101");
    // Codes are padded on the left to four characters, and idProvincia carries the same padding to
    // match TA_ESTADOS: '   2' places 5000 in Cordoba.
    for (const char* sql : {
             "INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('  96', 'DNI')",
             "INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('  80', 'C.U.I.T.')",
             "INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('   3', 'Sin documento')",
             "INSERT INTO TA_CONDIVA (Codigo, Descripcion) VALUES ('   1', 'Responsable "
             "Inscripto')",
             "INSERT INTO TA_CONDIVA (Codigo, Descripcion) VALUES ('   3', 'Consumidor Final')",
             "INSERT INTO TA_CONDIVA (Codigo, Descripcion) VALUES ('   6', 'Monotributo')",
             "INSERT INTO TA_ESTADOS (Codigo, Descripcion) VALUES ('   1', 'Buenos Aires')",
             "INSERT INTO TA_ESTADOS (Codigo, Descripcion) VALUES ('   2', 'Cordoba')",
             "INSERT INTO TA_CODIGOSPOSTALES (cp, LOCALIDAD, idProvincia) VALUES ('5000', "
             "'Cordoba Capital', '   2')",
             "INSERT INTO TA_CODIGOSPOSTALES (cp, LOCALIDAD, idProvincia) VALUES ('1900', "
             "'La Plata', '   1')",
         })
        ejecutar(QString::fromUtf8(sql));
    // The digits add up to 1 + 1 + 2 + 2 + 3 + 0 = 9, the length of both accounts created below,
    // which start with their five-digit prefixes.
    const std::pair<const char*, const char*> segmentos[] = {
        {"Digitos_Capitulo", "1"}, {"Digitos_SubCapitulo", "1"}, {"Digitos_Rubro", "2"},
        {"Digitos_SubRubro", "2"}, {"Digitos_Cuenta", "3"},      {"Digitos_SubCuenta", "0"},
    };
    for (const auto& [clave, valor] : segmentos)
        configurar(QString::fromLatin1(clave), QString::fromLatin1(valor));
    cuentaExistente("112010045", "FRIGORIFICO NORTE", "CL", "30-71234567-1");
    cuentaExistente("211010007", "HACIENDA SUR", "PR", "20123456786");
}

void ClientesTest::TearDown()
{
    // The data source is let go before the base suite tears down, because it was built on that
    // suite's database.
    lookup::reiniciarConsultas();
    lookup::setFuenteDatos(nullptr);
    suitetest::BaseSuite::TearDown();
}

// Deletes before inserting, so the key ends up with one row even if it was set earlier. The delete
// matches CLAVE alone, whatever the group. Both values go straight into the SQL text, so they must
// not contain a single quote.
void ClientesTest::configurar(const QString& clave, const QString& valor)
{
    ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
    ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                            "'%1', '%2')")
                 .arg(clave, valor));
}

void ClientesTest::cuentaExistente(const QString& codigo, const QString& nombre,
                                   const QString& tipoVista, const QString& documento)
{
    ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion, TIPOVISTA) VALUES "
                            "('%1', '%2', '%3')")
                 .arg(codigo, nombre, tipoVista));
    ejecutar(QStringLiteral("INSERT INTO MA_CUENTASADIC (Codigo, NUMERO_DOCUMENTO) VALUES ('%1', "
                            "'%2')")
                 .arg(codigo, documento));
}

// Reads only the first row, so a query that can match several needs an ORDER BY for a stable
// result. A row whose one cell is empty also gives "", like no row at all.
std::string ClientesTest::fila(const QString& sql)
{
    const QList<QList<QVariant>> todas = filas(sql);
    if (todas.isEmpty())
        return std::string();
    QStringList celdas;
    for (const QVariant& v : todas.first())
        celdas << (v.isNull() ? QStringLiteral("NULL") : v.toString());
    return celdas.join(u'|').toStdString();
}

void ClientesTest::activar(QWidget* w)
{
    QApplication::setActiveWindow(w);
    // A widget has keyboard focus only in the active window, so tests that check focus depend on
    // this wait. A timeout is recorded as a failure but does not stop the test.
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

std::unique_ptr<customers::FrmCliEventual> ClientesTest::ventana(bool esCliente, bool desdeMaestro)
{
    auto w = std::make_unique<customers::FrmCliEventual>();
    // Both modes are set before Form_Load so that loading already sees them.
    w->esCliente = esCliente;
    w->EsDesdeMaestro = desdeMaestro;
    w->Form_Load();
    return w;
}

std::unique_ptr<customers::FrmCliEventual> ClientesTest::ventanaActiva(bool esCliente,
                                                                       bool desdeMaestro)
{
    auto w = ventana(esCliente, desdeMaestro);
    // Shown before activating, since a hidden window cannot become active.
    w->show();
    activar(w.get());
    return w;
}

} // namespace clientestest
