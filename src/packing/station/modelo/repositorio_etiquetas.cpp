// The station's statements of the label run (a typed label text made into a cut-list entry, the
// cattle pieces marked with their packing data, the staging rows of the general label and its
// article text) and the lists its look-ups show.
#include "core/datos/comunes.h"
#include "core/datos/consultas_tabla.h"
#include "core/sentencias/registros.h"
#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "core/utilidades/sistema.h"
#include "packing/station/modelo/lote_entero.h"
#include "packing/station/modelo/repositorio.h"
#include "packing/station/modelo/station_sql.h"

#include <QDate>

namespace estacion
{
namespace
{

const QString kTipoPrimaria = QStringLiteral("EMPAQUE PRIMARIA");
const QChar kSeparador = u'¦';

QString fechaIso(const QDate& dia)
{
    return dia.isValid() ? dia.toString(QStringLiteral("yyyy-MM-dd")) : QString();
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
                                               const QDate& fecha, bool alvacio, bool congelado,
                                               const QString& total, bool& borradas) const
{
    // Those of an earlier run for the same lot and order are replaced, in the same transaction:
    // printing with them still there would give the earlier run's labels again.
    std::int16_t piezas = 0;
    try {
        piezas = std::max<std::int16_t>(0, lang::CInt(lang::Val(total)));
    } catch (const lang::OverflowError&) {
        // A count past the 16-bit range stages no row; the earlier run's still go.
    }
    const QString usuario =
        core::gSistema().NombreEquipo() + QStringLiteral("|") + core::sesion().gUsuarioSesion;
    const QVariantList corrida{qint64(tropa), QString::number(pedido), kTipoPrimaria};
    const QString deLaCorrida =
        QStringLiteral(" FROM V_MV_TROPA_AUX WHERE idTropa = ? AND clasif4 = ? AND Tipo = ?");
    const QString columnas = QStringLiteral(
        "idTropa, usuario, clasif4, clasif, col2, col3, clasif2, Clasif3, Pagina, Tipo");
    QList<SentenciaLote> lote{{QStringLiteral("DELETE") + deLaCorrida, corrida}};
    if (piezas > 0)
        lote.append({QStringLiteral("INSERT INTO V_MV_TROPA_AUX (") + columnas +
                         QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {qint64(tropa), usuario, QString::number(pedido), fechaIso(fecha),
                      qint64(alvacio ? 1 : 0), qint64(congelado ? 1 : 0), nombre,
                      QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), qint64(piezas),
                      kTipoPrimaria}});
    // One row per piece, all alike: the first written with its values, the others copied from
    // this run's rows already written, twice as many at each statement, so that the rows of any
    // count take a few statements. The copies take the rows as they stand (through a derived
    // table), their values fitted to their columns once, when the first row was written.
    for (int escritas = 1; escritas < piezas;) {
        const int copia = std::min(escritas, int(piezas) - escritas);
        lote.append({QStringLiteral("INSERT INTO V_MV_TROPA_AUX (") + columnas +
                         QStringLiteral(") SELECT TOP ") + QString::number(copia) +
                         QStringLiteral(" * FROM (SELECT ") + columnas + deLaCorrida +
                         QStringLiteral(" AND usuario = ?) AS escritas"),
                     corrida + QVariantList{usuario}});
        escritas += copia;
    }
    const std::optional<core::Falla> falla =
        escribirLoteEntero(puerto(), lote, QStringLiteral("grabarEtiquetasOrden"));
    borradas = !falla;
    return {falla};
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
