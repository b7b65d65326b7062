// The station's statements of the label run (a typed label text made into a cut-list entry, the
// cattle pieces marked with their packing data, the staging rows of the general label and its
// article text) and the lists its look-ups show.
#include "core/datos/comunes.h"
#include "core/datos/consultas_tabla.h"
#include "core/sentencias/registros.h"
#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "core/utilidades/sistema.h"
#include "packing/station/modelo/repositorio.h"
#include "packing/station/modelo/station_sql.h"

#include <QDate>

namespace estacion
{
namespace
{

const QString kTipoPrimaria = QStringLiteral("EMPAQUE PRIMARIA");
const QChar kSeparador = u'¦';

QString fechaIso(const QString& texto)
{
    if (const auto f = lang::parseDate(lang::Trim(texto)))
        return f->toString(QStringLiteral("yyyy-MM-dd"));
    return lang::Trim(texto);
}

QString marca(bool marcada)
{
    return marcada ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

Leido<QString> Repositorio::entradaTecleada(const QString& texto) const
{
    // A text that names no article gets the code "*".
    ado::Recordset rs;
    QString codigo = QStringLiteral("*");
    const core::Salida s =
        abrir(puerto(),
              core::sentenciaExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), texto,
                                           QStringLiteral("Descripcion"), 8, QString()),
              rs);
    if (s.hecha() && hayFila(rs))
        codigo = lang::textOf(rs.Fields(QStringLiteral("IdArticulo")).Value());
    return {lang::Trim(texto).leftJustified(100) + kSeparador +
                lang::Trim(codigo).rightJustified(10),
            s.falla};
}

core::Salida Repositorio::marcarCuartosEtiquetados(const CorridaEtiquetas& c) const
{
    const QString pedido = QString::number(c.pedido);
    const Leido<QString> actual = datoDeTabla(
        puerto(), QStringLiteral("V_MV_TROPA_CUARTEODESP"), pedido, QStringLiteral("Etiquetas"),
        QStringLiteral("IDCOMPROBANTE"), 8, QStringLiteral("TC = 'EMP'"));
    if (!actual.leido())
        return {actual.falla};
    const QString lista = actual.valor.isEmpty()
                              ? c.codigoEtiqueta
                              : actual.valor + QStringLiteral(" , ") + c.codigoEtiqueta;
    return ejecutar(puerto(),
                    QStringLiteral("UPDATE V_MV_TROPA_CUARTEODESP SET CONGELADO = ") +
                        marca(c.congelado) + QStringLiteral(", ALVACIO = ") + marca(c.alvacio) +
                        QStringLiteral(", FechaEmpaque = ") +
                        puerto().literalFechaHora(QDateTime(QDate::currentDate(), QTime(0, 0))) +
                        QStringLiteral(", Etiquetas = ") + textoSql(lista) +
                        QStringLiteral(" WHERE IDCOMPROBANTE = ") + textoSql(pedido) +
                        QStringLiteral(" AND TC = 'EMP'"));
}

core::Salida Repositorio::grabarEtiquetasOrden(qint32 pedido, qint64 tropa, const QString& nombre,
                                               const QString& fecha, bool alvacio, bool congelado,
                                               const QString& total, bool& borradas) const
{
    // Those of an earlier run for the same lot and order are replaced; printing with them still
    // there would give the earlier run's labels again.
    const QString textoPed = QString::number(pedido);
    const core::Salida borrado = ejecutar(
        puerto(), QStringLiteral("DELETE FROM V_MV_TROPA_AUX WHERE idTropa = ") + numeroSql(tropa) +
                      QStringLiteral(" AND clasif4 = ") + textoSql(textoPed) +
                      QStringLiteral(" AND Tipo = ") + textoSql(kTipoPrimaria));
    borradas = borrado.hecha();
    if (!borradas)
        return borrado;
    std::int16_t piezas = 0;
    try {
        piezas = lang::CInt(lang::Val(total));
    } catch (const lang::OverflowError&) {
        // A count too large for the label run makes no rows: the run goes on to print.
        return {};
    }
    const QString fila =
        QStringLiteral("INSERT INTO V_MV_TROPA_AUX (idTropa, usuario, clasif4, clasif, col2, "
                       "col3, clasif2, Clasif3, Pagina, Tipo) VALUES (") +
        numeroSql(tropa) + QStringLiteral(", ") +
        textoSql(core::gSistema().NombreEquipo() + QStringLiteral("|") +
                 core::sesion().gUsuarioSesion) +
        QStringLiteral(", ") + textoSql(textoPed) + QStringLiteral(", ") +
        textoSql(fechaIso(fecha)) + QStringLiteral(", ") + marca(alvacio) + QStringLiteral(", ") +
        marca(congelado) + QStringLiteral(", ") + textoSql(nombre) + QStringLiteral(", ") +
        textoSql(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))) +
        QStringLiteral(", ") + numeroSql(piezas) + QStringLiteral(", ") + textoSql(kTipoPrimaria) +
        QStringLiteral(")");
    for (int i = 1; i <= piezas; ++i) {
        // A row that cannot be written ends the staging; the run goes on to print.
        if (const core::Salida s = ejecutar(puerto(), fila); !s.hecha())
            return s;
    }
    return {};
}

Leido<QString> Repositorio::textoArticuloEtiqueta(const QString& codigo, bool alvacio,
                                                  bool congelado) const
{
    Leido<QString> articulo =
        datoDeTabla(puerto(), QStringLiteral("V_MA_ARTICULOS"), codigo,
                    QStringLiteral("DescripAbrev"), QStringLiteral("IDARTICULO"));
    if (!articulo.leido())
        return articulo;
    if (alvacio && articulo.valor.contains(u'/'))
        articulo.valor = articulo.valor.mid(articulo.valor.indexOf(u'/') + 1);
    if (congelado)
        articulo = datoDeTabla(puerto(), QStringLiteral("V_MA_ARTICULOS"), codigo,
                               QStringLiteral("CodigoArtProveedor"), QStringLiteral("IDARTICULO"));
    return articulo;
}

// ---- The look-ups' lists ---------------------------------------------------------------------

QString Repositorio::listaPedidos()
{
    return QStringLiteral("SELECT IDPREPARACION, CONTROLADOPOR AS EMPAQUE, FECHA_INICIO FROM "
                          "V_MV_TROPA_EMPAQUE_CAB");
}

QString Repositorio::listaMediasLibres()
{
    return QStringLiteral("SELECT CATEGORIA, SECUENCIA, LADO, KG, FECHA, IDTROPA, IDPLANILLA, ID "
                          "FROM V_MV_TROPA_STOCK WHERE (NROREMITO = '' OR NROREMITO IS NULL) AND "
                          "kg > 1 AND CATEGORIA IN ('BR', 'CO', 'CP', 'CR', 'OV') ORDER BY FECHA "
                          "DESC");
}

QString Repositorio::listaCortesLibres()
{
    return QStringLiteral("SELECT IDARTICULO AS CATEGORIA, SECUENCIA, 'C' AS LADO, KG, "
                          "FECHAELABORACION AS FECHA, IDTROPA, IDPLANILLA, ID FROM "
                          "V_MV_TROPA_CUARTEODESP WHERE (IDCOMPROBANTE = '' OR IDCOMPROBANTE IS "
                          "NULL) AND kg > 1 ORDER BY FECHAELABORACION DESC");
}

Leido<QString> Repositorio::listaProductosBovinos() const
{
    const Leido<QString> tipo = tipoDesposte();
    if (!tipo.leido())
        return tipo;
    core::Funciones& f = core::gFunciones();
    return {QStringLiteral("SELECT idArticulo, Descripcion FROM V_MA_ARTICULOS WHERE IDTIPO = ") +
                textoSql(f.FormatoCodigo(tipo.valor, 4)) + QStringLiteral(" AND IDRUBRO = ") +
                textoSql(f.FormatoCodigo(QStringLiteral("B"), 4)),
            std::nullopt};
}

} // namespace estacion
