// The staging of the order sheet ("Planilla"): the order's lines written as this workstation's
// rows of V_MV_TROPA_AUX for the sheet's report.
#include "core/sesion.h"
#include "core/utilidades/funciones.h"
#include "core/utilidades/globales.h"
#include "packing/station/modelo/mod_tropas.h"
#include "packing/station/modelo/station_sql.h"
#include "platform/lang/lang.h"

namespace
{

using estacion::numeroSql;
using estacion::textoSql;

const QString kCorte = QStringLiteral("\r\n");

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

// One line of the sheet being built: up to ten weights with their count and total.
class Linea
{
  public:
    void agregar(const QVariant& kg)
    {
        const QString texto = lang::textOf(core::gFunciones().SinNulo(kg));
        columnas_ += QStringLiteral(",COL") + QString::number(n_);
        valores_ += QStringLiteral(",") + numeroSql(texto);
        total_ += core::gFunciones().ValorMoneda(texto);
        ++n_;
    }
    bool llena() const { return n_ == 11; }
    bool empezada() const { return n_ > 1; }
    // The line's INSERT; `cabecera` is the mode's column text, `fijos` the values before the
    // count.
    QString insercion(const QString& cabecera, const QString& fijos) const
    {
        return cabecera + columnas_ + QStringLiteral(") VALUES (") + fijos + QStringLiteral(",") +
               QString::number(n_ - 1) + QStringLiteral(",") + numeroSql(total_.toString()) +
               valores_ + QStringLiteral(")");
    }

  private:
    int n_ = 1;
    lang::Currency total_;
    QString columnas_;
    QString valores_;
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
    QString lote = QStringLiteral("DELETE FROM V_MV_TROPA_AUX WHERE USUARIO=") + textoSql(etiqueta);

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

    const QString cabecera =
        empaqueSecundario
            ? QStringLiteral("INSERT INTO V_MV_TROPA_AUX (secuencia,usuarioPlanilla,corral, "
                             "IDTROPA,IDPLANILLA,USUARIO,IDARTICULO, COL13 ,BULTOS ")
            : QStringLiteral("INSERT INTO V_MV_TROPA_AUX (corral,usuarioPlanilla,secuencia, "
                             "IDTROPA,IDPLANILLA,USUARIO,IDARTICULO, COL13 ,BULTOS ");
    for (const Grupo& g : grupos) {
        const QString articulo = lang::textOf(g.articulo);
        const QString fijos =
            textoPed + QStringLiteral(",0,'',") +
            (empaqueSecundario ? numeroSql(g.tropa) + QStringLiteral(",") + numeroSql(g.planilla)
                               : QStringLiteral("0,0")) +
            QStringLiteral(",") + textoSql(etiqueta) + QStringLiteral(",") + textoSql(articulo);
        const QString items =
            empaqueSecundario
                ? QStringLiteral("SELECT * FROM V_MV_TROPA_EMPAQUE WHERE LTRIM(IDARTICULO)=") +
                      textoSql(lang::Trim(articulo)) + QStringLiteral(" and  IdPreparacion =") +
                      textoPed + QStringLiteral(" AND ") + igualNumero("IDTROPA", g.tropa) +
                      QStringLiteral(" AND ") + igualNumero("IDPLANILLA", g.planilla)
                : QStringLiteral("SELECT * FROM V_MV_TROPA_CUARTEODESP WHERE LTRIM(IDARTICULO)=") +
                      textoSql(lang::Trim(articulo)) + QStringLiteral(" and  IDCOMPROBANTE =") +
                      textoSql(textoPed) + QStringLiteral("   ");
        ado::Recordset rs;
        if (const core::Salida s = estacion::abrir(puerto, items, rs); !s.hecha())
            return s.falla;
        Linea linea;
        for (; estacion::hayFila(rs); rs.MoveNext()) {
            linea.agregar(rs.Fields(QStringLiteral("kg")).Value());
            if (linea.llena()) {
                lote += kCorte + linea.insercion(cabecera, fijos);
                linea = Linea();
            }
        }
        if (linea.empezada())
            lote += kCorte + linea.insercion(cabecera, fijos);
    }
    return estacion::ejecutar(puerto, lote).falla;
}

} // namespace modTropas
