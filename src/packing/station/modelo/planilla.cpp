// The staging of the order sheet ("Planilla"): the order's lines written as this workstation's
// rows of V_MV_TROPA_AUX for the sheet's report.
#include "core/sesion.h"
#include "core/utilidades/funciones.h"
#include "core/utilidades/globales.h"
#include "packing/station/modelo/lote_entero.h"
#include "packing/station/modelo/mod_tropas.h"
#include "packing/station/modelo/station_sql.h"
#include "platform/lang/lang.h"

namespace
{

using estacion::numeroSql;
using estacion::textoSql;

// A group of the order's items: the article and, in secondary packing, the lot and sheet.
struct Grupo {
    QVariant articulo;
    QVariant tropa;
    QVariant planilla;
};

// `columna = valor` for a number, or `columna IS NULL` when the group has none.
QString igualNumero(const QString& columna, const QVariant& valor)
{
    if (lang::isNull(valor))
        return columna + QStringLiteral(" IS NULL");
    return columna + QStringLiteral(" = ") + numeroSql(valor);
}

// The INSERT of a line of n weights, a "?" for each value: the mode's column text, then COL1 to
// COLn. Made once for each count of weights, so that the lines of an order take at most ten
// texts (each translated and prepared once on the embedded engine).
class Textos
{
  public:
    explicit Textos(QString cabecera) : cabecera_(std::move(cabecera)) {}
    const QString& de(int pesos, int valores)
    {
        QString& texto = textos_[pesos];
        if (texto.isEmpty()) {
            texto = cabecera_;
            for (int i = 1; i <= pesos; ++i)
                texto += QStringLiteral(",COL") + QString::number(i);
            texto += QStringLiteral(") VALUES (") +
                     QStringList(valores, QStringLiteral("?")).join(u',') + QLatin1Char(')');
        }
        return texto;
    }

  private:
    QString cabecera_;
    QString textos_[11];
};

// One line of the sheet being built: up to ten weights, each the number written for it.
class Linea
{
  public:
    void agregar(const QVariant& kg) { pesos_.append(core::numeroFijo(kg)); }
    bool llena() const { return pesos_.size() == 10; }
    bool empezada() const { return !pesos_.isEmpty(); }
    // The line's INSERT: `fijos` the values before the count and the total, the weights after
    // them in COL1 on; `textos` the mode's INSERT of a line of each count, made as first needed.
    estacion::SentenciaLote insercion(const QVariantList& fijos, Textos& textos) const
    {
        QVariantList valores = fijos;
        lang::Currency total;
        for (const lang::Currency peso : pesos_)
            total += peso;
        valores << qint64(pesos_.size()) << core::valorNumero(total);
        for (const lang::Currency peso : pesos_)
            valores << core::valorNumero(peso);
        return {textos.de(int(pesos_.size()), int(valores.size())), valores};
    }

  private:
    QList<lang::Currency> pesos_;
};

} // namespace

namespace modTropas
{

QString etiquetaPuesto()
{
    return core::sesion().gPcUsuario + QStringLiteral("_X");
}

std::optional<core::Falla> GenerarTropaAux(std::int32_t pedido, bool empaqueSecundario)
{
    core::PuertoDatos& puerto = core::puertoDatos();
    const QString etiqueta = etiquetaPuesto();
    const QString textoPed = QString::number(pedido);
    QList<estacion::SentenciaLote> lote{
        {QStringLiteral("DELETE FROM V_MV_TROPA_AUX WHERE USUARIO=?"), {etiqueta}}};

    // A read that fails stages nothing: the rows staged before stay, rather than a sheet with
    // lines missing.
    QList<Grupo> grupos;
    {
        ado::Recordset rs;
        if (const core::Salida s = estacion::abrir(
                puerto,
                empaqueSecundario
                    ? QStringLiteral("SELECT IDARTICULO,idTropa,idplanilla FROM "
                                     "V_MV_TROPA_EMPAQUE WHERE IdPreparacion = ") +
                          textoPed + QStringLiteral(" GROUP BY IDARTICULO,idTropa,idplanilla")
                    : QStringLiteral("SELECT IDARTICULO FROM V_MV_TROPA_CUARTEODESP WHERE "
                                     "IDCOMPROBANTE = ") +
                          textoSql(textoPed) + QStringLiteral(" GROUP BY IDARTICULO"),
                rs);
            !s.hecha())
            return s.falla;
        for (; estacion::hayFila(rs); rs.MoveNext()) {
            Grupo g;
            g.articulo = rs.Fields(QStringLiteral("IDARTICULO")).Value();
            if (empaqueSecundario) {
                g.tropa = rs.Fields(QStringLiteral("idTropa")).Value();
                g.planilla = rs.Fields(QStringLiteral("idplanilla")).Value();
            }
            grupos.append(g);
        }
    }

    Textos textos(
        empaqueSecundario
            ? QStringLiteral("INSERT INTO V_MV_TROPA_AUX (secuencia,usuarioPlanilla,corral, "
                             "IDTROPA,IDPLANILLA,USUARIO,IDARTICULO, COL13 ,BULTOS ")
            : QStringLiteral("INSERT INTO V_MV_TROPA_AUX (corral,usuarioPlanilla,secuencia, "
                             "IDTROPA,IDPLANILLA,USUARIO,IDARTICULO, COL13 ,BULTOS "));
    for (const Grupo& g : grupos) {
        const QString articulo = lang::textOf(g.articulo);
        // The order, 0, an empty text, the lot and sheet (0 and 0 in primary packing), the
        // workstation's tag and the article as read.
        const QVariantList fijos{
            qint64(pedido),
            qint64(0),
            QStringLiteral(""),
            empaqueSecundario ? core::valorNumero(g.tropa) : QVariant(qint64(0)),
            empaqueSecundario ? core::valorNumero(g.planilla) : QVariant(qint64(0)),
            etiqueta,
            articulo};
        const QString items =
            empaqueSecundario
                ? QStringLiteral("SELECT kg FROM V_MV_TROPA_EMPAQUE WHERE LTRIM(IDARTICULO)=") +
                      textoSql(lang::Trim(articulo)) + QStringLiteral(" and  IdPreparacion =") +
                      textoPed + QStringLiteral(" AND ") + igualNumero("IDTROPA", g.tropa) +
                      QStringLiteral(" AND ") + igualNumero("IDPLANILLA", g.planilla)
                : QStringLiteral("SELECT kg FROM V_MV_TROPA_CUARTEODESP WHERE LTRIM(IDARTICULO)=") +
                      textoSql(lang::Trim(articulo)) + QStringLiteral(" and  IDCOMPROBANTE =") +
                      textoSql(textoPed) + QStringLiteral("   ");
        ado::Recordset rs;
        if (const core::Salida s = estacion::abrir(puerto, items, rs); !s.hecha())
            return s.falla;
        Linea linea;
        for (; estacion::hayFila(rs); rs.MoveNext()) {
            linea.agregar(rs.Fields(0).Value()); // the kg, the one column read
            if (linea.llena()) {
                lote << linea.insercion(fijos, textos);
                linea = Linea();
            }
        }
        if (linea.empezada())
            lote << linea.insercion(fijos, textos);
    }

    // The workstation's rows are the whole sheet of the order or stay as they were.
    return estacion::escribirLoteEntero(puerto, lote, QStringLiteral("GenerarTropaAux"));
}

} // namespace modTropas
