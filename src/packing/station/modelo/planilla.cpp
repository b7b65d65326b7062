// The staging of the order sheet ("Planilla"): the order's lines written as this workstation's
// rows of V_MV_TROPA_AUX for the sheet's report.
#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "core/utilidades/funciones.h"
#include "core/utilidades/globales.h"
#include "packing/station/mod_tropas.h"
#include "packing/station/station_sql.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"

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

void GenerarTropaAux(std::int32_t pedido, bool empaqueSecundario)
{
    const QString etiqueta = etiquetaPuesto();
    const QString textoPed = QString::number(pedido);
    QString lote = QStringLiteral("DELETE FROM V_MV_TROPA_AUX WHERE USUARIO=") + textoSql(etiqueta);

    QList<Grupo> grupos;
    {
        ado::Recordset rs;
        estacion::abrir(
            empaqueSecundario
                ? QStringLiteral("SELECT IDARTICULO,idTropa,idplanilla FROM V_MV_TROPA_EMPAQUE "
                                 "WHERE IdPreparacion = ") +
                      textoPed + QStringLiteral(" GROUP BY IDARTICULO,idTropa,idplanilla")
                : QStringLiteral("SELECT IDARTICULO FROM V_MV_TROPA_CUARTEODESP WHERE "
                                 "IDCOMPROBANTE = ") +
                      textoSql(textoPed) + QStringLiteral(" GROUP BY IDARTICULO"),
            rs);
        // A read that failed (its error already shown) stages nothing: the rows staged before
        // stay, rather than a sheet with lines missing.
        if (rs.State() != ado::adStateOpen)
            return;
        while (!rs.EOF_()) {
            Grupo g;
            g.articulo = rs.Fields(QStringLiteral("IDARTICULO")).Value();
            if (empaqueSecundario) {
                g.tropa = rs.Fields(QStringLiteral("idTropa")).Value();
                g.planilla = rs.Fields(QStringLiteral("idplanilla")).Value();
            }
            grupos.append(g);
            rs.MoveNext();
        }
        core::gDB().CierraRecordset(rs);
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
        estacion::abrir(items, rs);
        if (rs.State() != ado::adStateOpen)
            return;
        Linea linea;
        while (!rs.EOF_()) {
            linea.agregar(rs.Fields(QStringLiteral("kg")).Value());
            if (linea.llena()) {
                lote += kCorte + linea.insercion(cabecera, fijos);
                linea = Linea();
            }
            rs.MoveNext();
        }
        core::gDB().CierraRecordset(rs);
        if (linea.empezada())
            lote += kCorte + linea.insercion(cabecera, fijos);
    }

    estacion::ejecutar(lote);
    if (const auto error = estacion::primerError(); estacion::paraMostrar(error))
        ui::MsgBox(*error, ui::vbCritical, QStringLiteral("Error"));
}

} // namespace modTropas
