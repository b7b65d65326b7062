// The next free article code: the highest numbered code plus one with its padding, the gap
// search for codes of eight characters or more, and the skipping of taken codes.
#include "articles/proximo_codigo.h"

#include "core/datos/db_dll.h"
#include "core/utilidades/globales.h"
#include "lookup/existe_articulo.h"
#include "platform/ado/recordset.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace articulos
{

namespace
{

const QString kCondicionNumerados =
    QStringLiteral(" SUBSTRING(IDARTICULO,1,1) = ' ' AND CHARINDEX('e',IDARTIculo,1) = 0");

// The MAXIMO of the statement: nothing when it is Null or the statement gave no row.
std::optional<QString> maximoTexto(QString sql)
{
    ado::Recordset rs;
    core::gDB().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    std::optional<QString> r;
    if (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        const QVariant v = rs.Fields(QStringLiteral("MAXIMO")).Value();
        if (!lang::isNull(v))
            r = lang::textOf(v);
    }
    core::gDB().CierraRecordset(rs);
    return r;
}

double numeroDe(const QString& texto)
{
    return core::gFunciones().ValorDoble(texto);
}

QString digitos(double numero)
{
    return QString::number(qint64(numero));
}

} // namespace

QString siguienteNumero(const QString& modelo, double numero)
{
    QString codigo = digitos(numero + 1);
    const int largo = int(lang::Trim(modelo).size());
    if (largo > codigo.size())
        codigo = codigo.rightJustified(largo, QLatin1Char('0'));
    return codigo;
}

void BuscarCodigoLibre(QString& codigo, QLineEdit* caja)
{
    core::Funciones& fn = core::gFunciones();
    QString previo;
    ado::Recordset rs;
    try {
        // The codes read to number a new article stay as read until the transaction that
        // writes it commits.
        QString sql = QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS") +
                      core::conBloqueoHastaConfirmar(core::gDB()) +
                      QStringLiteral("where idarticulo > '") +
                      fn.FormatoCodigo(QStringLiteral("1"), 25) +
                      QStringLiteral("' and (left(idarticulo,1) = ' ') ORDER BY IDARTICULO ASC");
        core::gDB().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
        while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
            QCoreApplication::processEvents();
            const QString actual = lang::textOf(rs.Fields(QStringLiteral("IDARTICULO")).Value());
            const double esperado = previo.isEmpty() ? 1 : numeroDe(previo) + 1;
            if (lookup::esNumerico(actual) && numeroDe(actual) != esperado) {
                if (caja)
                    caja->setText(digitos(esperado));
                if (!previo.isEmpty())
                    break; // the gap follows the previous code
            }
            previo = actual;
            rs.MoveNext();
        }
    } catch (const std::exception&) {
        // A failed read leaves the code as computed so far.
    }
    core::gDB().CierraRecordset(rs);
    if (!previo.isEmpty() && lookup::esNumerico(previo))
        codigo = digitos(numeroDe(previo) + 1);
    if (!codigo.isEmpty() && lookup::ExisteArticulo(codigo)) {
        try {
            codigo = digitos(core::gDB()
                                 .BuscaUltimoCodigo(QStringLiteral("V_MA_ARTICULOS"),
                                                    QStringLiteral("IDARTICULO"), 8)
                                 .toDouble() +
                             1);
        } catch (const std::exception&) {
            // The code stays the taken one: the caller's search counts on from it.
        }
    }
}

QString ProximoCodigoArticulo(QLineEdit* caja, QLabel* estado)
{
    core::Funciones& fn = core::gFunciones();
    const std::optional<QString> mayor =
        maximoTexto(QStringLiteral("SELECT MAX(IDARTICULO) AS MAXIMO FROM V_MA_ARTICULOS") +
                    core::conBloqueoHastaConfirmar(core::gDB()) + QStringLiteral("WHERE") +
                    kCondicionNumerados);
    QString codigo = mayor ? siguienteNumero(*mayor, numeroDe(*mayor)) : QStringLiteral("1");
    if (codigo.size() >= 8)
        BuscarCodigoLibre(codigo, caja);
    codigo = fn.FormatoCodigo(codigo, 25);
    for (int intento = 0;; ++intento) {
        if (!core::gDB().ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), codigo,
                                       QStringLiteral("IdArticulo"), nullptr, 8))
            return codigo;
        if (intento >= kMaximoCandidatos)
            return QString();
        const std::optional<QString> siguiente = maximoTexto(
            QStringLiteral("SELECT MAX(IDARTICULO) AS MAXIMO FROM V_MA_ARTICULOS") +
            core::conBloqueoHastaConfirmar(core::gDB()) + QStringLiteral("WHERE IDARTICULO > '") +
            codigo + QStringLiteral("' and") + kCondicionNumerados);
        // No numbered code above a taken one: count on from the taken one.
        const QString base = siguiente.value_or(codigo);
        codigo = fn.FormatoCodigo(siguienteNumero(base, numeroDe(base)), 25);
        if (estado)
            estado->setText(QStringLiteral("Buscando Codigo ") + codigo);
        QCoreApplication::processEvents();
    }
}

} // namespace articulos
