// The stored column choice: the running program's key, the stored form of the chosen list and
// the statements on TA_CONFIG_FORM. Every value enters the statements as a quoted literal.
#include "grids/control/column_choice.h"

#include "core/datos/db_dll.h"
#include "core/datos/sql_literales.h"
#include "core/utilidades/globales.h"
#include "session/inicio/linea_comandos.h"

#include <QByteArray>
#include <QCoreApplication>
#include <vector>

namespace grids
{

namespace
{

const QString kTabla = QStringLiteral("TA_CONFIG_FORM");
const QString kObjeto = QStringLiteral("@DmDbGrid");
const QString kNombre = QStringLiteral("@DMDBGRID");
const QString kPropiedad = QStringLiteral("CamposSel");

std::function<ProgramaEnCurso()>& provider()
{
    static std::function<ProgramaEnCurso()> p;
    return p;
}

QString literal(const QString& value)
{
    return core::SQLValue(value, QStringLiteral("'"));
}

QString ancho(const QString& value, int largo)
{
    return core::gFunciones().AnchoFijo(value, largo);
}

QString condicion(const ClaveColumnas& clave)
{
    // Shared by the read and the delete, so both address the same rows. The values go in through
    // one arg() call, so a "%2" inside a command line is not taken for a placeholder.
    return QStringLiteral(" WHERE FORMULARIO = %1 AND USUARIO = %2 AND NOMBRE = %3")
        .arg(literal(clave.formulario), literal(clave.usuario), literal(clave.nombre));
}

} // namespace

ProgramaEnCurso programaEnCurso()
{
    if (provider())
        return provider()();
    const QStringList arguments = QCoreApplication::arguments();
    std::vector<QByteArray> bytes;
    for (const QString& a : arguments)
        bytes.push_back(a.toLocal8Bit());
    // These pointers point into bytes, which must stay alive and unchanged until lineaDeComandos
    // returns.
    std::vector<const char*> argv;
    for (const QByteArray& b : bytes)
        argv.push_back(b.constData());
    return {core::nombreProceso(), session::lineaDeComandos(int(argv.size()), argv.data())};
}

void setProgramaEnCurso(std::function<ProgramaEnCurso()> p)
{
    provider() = std::move(p);
}

ClaveColumnas claveColumnas(const ProgramaEnCurso& programa, const QString& usuario)
{
    // The password pair is removed before the key is built, so it is not stored in the table and a
    // changed password still finds the same row.
    const QString linea =
        session::sinParametro(programa.lineaDeComandos, QStringLiteral("@Password"));
    // Name and command line share the 100 characters, so programs that differ just beyond that
    // width share one stored choice.
    return {ancho(programa.nombre + linea, 100), ancho(usuario, 50), ancho(kNombre, 50)};
}

// Tracks bracket depth to tell which blanks belong to a name: "[Unit Price], Name" becomes "[Unit
// Price]|Name". A stray "]" does not take the depth below zero. Commas are replaced at any depth.
QString valorDeCampos(const QString& camposSel)
{
    QString valor;
    valor.reserve(camposSel.size());
    int depth = 0;
    for (const QChar c : camposSel) {
        if (c == u'[')
            ++depth;
        else if (c == u']' && depth > 0)
            --depth;
        if (c == u',')
            valor += u'|';
        else if (c != u' ' || depth > 0)
            valor += c;
    }
    return valor;
}

// Blanks removed when storing do not come back: "[Unit Price]|Name" gives "[Unit Price],Name".
QString camposDeValor(const QString& valor)
{
    return QString(valor).replace(u'|', u',');
}

QString sentenciaLeerCampos(const ClaveColumnas& clave)
{
    return QStringLiteral("SELECT * FROM ") + kTabla + condicion(clave);
}

QStringList sentenciasGrabarCampos(const ClaveColumnas& clave, const QString& camposSel)
{
    // The order must match the column list of the insert below. The object constant fills both
    // TIPOOBJETO and DATAFIELD.
    const QStringList values = {literal(clave.formulario),        literal(clave.usuario),
                                literal(ancho(kObjeto, 50)),      literal(clave.nombre),
                                literal(ancho(kPropiedad, 50)),   literal(ancho(kObjeto, 50)),
                                literal(valorDeCampos(camposSel))};
    // The delete must run first, or it would remove the new row too. Between the two statements
    // the key has no stored choice.
    return {QStringLiteral("DELETE FROM ") + kTabla + condicion(clave),
            QStringLiteral("INSERT INTO ") + kTabla +
                QStringLiteral(" (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, "
                               "VALOR) VALUES (") +
                values.join(QStringLiteral(", ")) + QLatin1Char(')')};
}

} // namespace grids
