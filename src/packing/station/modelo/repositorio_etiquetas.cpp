// The station's statements of the label run (a typed label text made into a cut-list entry, the
// cattle pieces marked with their packing data, the staging rows of the general label and its
// article text) and the lists its look-ups show.
#include "core/datos/comunes.h"
#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/sentencias/registros.h"
#include "core/sesion.h"
#include "core/step_runner.h"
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

QString Repositorio::entradaTecleada(const QString& texto) const
{
    // A text that names no article gets the code "*".
    ado::Recordset rs;
    QString codigo = QStringLiteral("*");
    core::pasoSilencioso(QStringLiteral("frmEmpaque2024"), [&] {
        if (core::gDB().ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), texto,
                                      QStringLiteral("Descripcion"), &rs, 8, QString(), true))
            codigo = lang::textOf(rs.Fields(QStringLiteral("IdArticulo")).Value());
    });
    core::gDB().CierraRecordset(rs);
    return lang::Trim(texto).leftJustified(100) + kSeparador +
           lang::Trim(codigo).rightJustified(10);
}

std::optional<QString> Repositorio::marcarCuartosEtiquetados(const CorridaEtiquetas& c) const
{
    const QString pedido = QString::number(c.pedido);
    const QString actual = lang::textOf(core::gDB().DatosTabla(
        QStringLiteral("V_MV_TROPA_CUARTEODESP"), pedido, QStringLiteral("Etiquetas"),
        QStringLiteral("IDCOMPROBANTE"), 8, QStringLiteral("TC = 'EMP'")));
    const QString lista =
        actual.isEmpty() ? c.codigoEtiqueta : actual + QStringLiteral(" , ") + c.codigoEtiqueta;
    ejecutar(QStringLiteral("UPDATE V_MV_TROPA_CUARTEODESP SET CONGELADO = ") + marca(c.congelado) +
             QStringLiteral(", ALVACIO = ") + marca(c.alvacio) +
             QStringLiteral(", FechaEmpaque = ") +
             core::literalFechaHora(QDateTime(QDate::currentDate(), QTime(0, 0))) +
             QStringLiteral(", Etiquetas = ") + textoSql(lista) +
             QStringLiteral(" WHERE IDCOMPROBANTE = ") + textoSql(pedido) +
             QStringLiteral(" AND TC = 'EMP'"));
    return primerError();
}

std::optional<QString> Repositorio::grabarEtiquetasOrden(qint32 pedido, qint64 tropa,
                                                         const QString& nombre,
                                                         const QString& fecha, bool alvacio,
                                                         bool congelado, const QString& total,
                                                         bool& borradas) const
{
    // Those of an earlier run for the same lot and order are replaced; printing with them still
    // there would give the earlier run's labels again.
    const QString textoPed = QString::number(pedido);
    borradas = false;
    std::optional<QString> error;
    core::pasoSilencioso(QStringLiteral("frmEmpaque2024"), [&] {
        ejecutar(QStringLiteral("DELETE FROM V_MV_TROPA_AUX WHERE idTropa = ") + numeroSql(tropa) +
                 QStringLiteral(" AND clasif4 = ") + textoSql(textoPed) +
                 QStringLiteral(" AND Tipo = ") + textoSql(kTipoPrimaria));
        error = primerError();
        borradas = !error;
    });
    if (!borradas)
        return error;
    std::int16_t piezas = 0;
    try {
        piezas = lang::CInt(lang::Val(total));
    } catch (const lang::OverflowError&) {
        return std::nullopt;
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
        ejecutar(fila);
        // A row that cannot be written ends the staging; the run goes on to print.
        if ((error = primerError()))
            return error;
    }
    return std::nullopt;
}

QString Repositorio::textoArticuloEtiqueta(const QString& codigo, bool alvacio,
                                           bool congelado) const
{
    QString articulo;
    core::pasoSilencioso(QStringLiteral("frmEmpaque2024"), [&] {
        articulo = lang::textOf(core::gDB().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), codigo,
                                                       QStringLiteral("DescripAbrev"),
                                                       QStringLiteral("IDARTICULO")));
        if (alvacio && articulo.contains(u'/'))
            articulo = articulo.mid(articulo.indexOf(u'/') + 1);
        if (congelado)
            articulo = lang::textOf(core::gDB().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), codigo,
                                                           QStringLiteral("CodigoArtProveedor"),
                                                           QStringLiteral("IDARTICULO")));
    });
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

QString Repositorio::listaProductosBovinos() const
{
    core::Funciones& f = core::gFunciones();
    return QStringLiteral("SELECT idArticulo, Descripcion FROM V_MA_ARTICULOS WHERE IDTIPO = ") +
           textoSql(f.FormatoCodigo(tipoDesposte(), 4)) + QStringLiteral(" AND IDRUBRO = ") +
           textoSql(f.FormatoCodigo(QStringLiteral("B"), 4));
}

} // namespace estacion
