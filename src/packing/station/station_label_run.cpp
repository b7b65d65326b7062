// The label run of a production order: the label type taken from the cut list, the order
// closed while its header is still open, a cattle order's quartering pieces marked with their
// packing data and label list, the staging rows of the general label, and the primary label
// files printed through the report driver.
#include "core/comunes.h"
#include "core/datos/db_dll.h"
#include "core/sentencias/registros.h"
#include "core/sesion.h"
#include "core/utilidades/funciones.h"
#include "core/utilidades/globales.h"
#include "core/utilidades/sistema.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_pedido.h"
#include "packing/station/station_print.h"
#include "packing/station/station_sql.h"
#include "packing/station/station_steps.h"
#include "platform/lang/lang.h"
#include "platform/report/driver.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

namespace
{

using estacion::numeroSql;
using estacion::textoSql;

const QString kTipoPrimaria = QStringLiteral("EMPAQUE PRIMARIA");
const QChar kSeparador = u'¦';

// The pieces the run takes of the label text.
struct TextoEtiqueta {
    QString nombreMostrado; // first 90 characters
    QString nombre;         // first 100 characters, trimmed
    QString codigoCorte;    // last 9 characters, trimmed
    QString codigoArticulo; // last 10 characters, trimmed
    QString codigoEtiqueta; // what follows the first separator, trimmed
};

TextoEtiqueta partesEtiqueta(const QString& texto)
{
    TextoEtiqueta p;
    p.nombreMostrado = texto.left(90);
    p.nombre = lang::Trim(texto.left(100));
    p.codigoCorte = lang::Trim(texto.right(9));
    p.codigoArticulo = lang::Trim(texto.right(10));
    const qsizetype sep = texto.indexOf(kSeparador, 0, Qt::CaseInsensitive);
    p.codigoEtiqueta = lang::Trim(texto.mid(sep + 1));
    return p;
}

// A label text the operator typed (shorter than a list entry) made into an entry of the list:
// the text padded to 100 characters, the separator and the code right-aligned in the last 10.
// A text that names no article gets the code "*".
QString entradaTecleada(const QString& texto)
{
    ado::Recordset rs;
    QString codigo = QStringLiteral("*");
    estacion::pasoSilencioso([&] {
        if (core::gDB().ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), texto,
                                      QStringLiteral("Descripcion"), &rs, 8, QString(), true))
            codigo = lang::textOf(rs.Fields(QStringLiteral("IdArticulo")).Value());
    });
    core::gDB().CierraRecordset(rs);
    return lang::Trim(texto).leftJustified(100) + kSeparador +
           lang::Trim(codigo).rightJustified(10);
}

// The finishing date of the order's header; Null while it is open or has no header.
QVariant finalizacionPedido(qint32 pedido)
{
    QVariant fecha;
    estacion::pasoSilencioso([&] {
        ado::Recordset rs;
        estacion::abrir(
            QStringLiteral("SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB WHERE "
                           "IDPREPARACION = ") +
                numeroSql(pedido),
            rs);
        if (rs.State() == ado::adStateOpen && !rs.EOF_())
            fecha = rs.Fields(0).Value();
        core::gDB().CierraRecordset(rs);
    });
    return fecha;
}

// Shows the first error of gDB's connection, when the last statement left one; true then.
bool mostrarErrorBase()
{
    const std::optional<QString> error = estacion::primerError();
    if (error)
        ui::MsgBox(*error, ui::vbOKOnly);
    return error.has_value();
}

QString fechaIso(const QString& texto)
{
    if (const auto f = lang::parseDate(lang::Trim(texto)))
        return f->toString(QStringLiteral("yyyy-MM-dd"));
    return lang::Trim(texto);
}

QString marca(const QCheckBox* casilla)
{
    return casilla->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// The staging rows of the general label, one per piece: those of an earlier run for the same
// lot and order are replaced. False when those could not be removed: printing then would give
// the earlier run's labels again.
bool grabarEtiquetasOrden(const frmEmpaque2024& w, qint32 pedido, qint64 tropa,
                          const QString& nombre)
{
    using estacion::pasoSilencioso;
    const QString textoPed = QString::number(pedido);
    bool borradas = false;
    pasoSilencioso([&] {
        estacion::ejecutar(QStringLiteral("DELETE FROM V_MV_TROPA_AUX WHERE idTropa = ") +
                           numeroSql(tropa) + QStringLiteral(" AND clasif4 = ") +
                           textoSql(textoPed) + QStringLiteral(" AND Tipo = ") +
                           textoSql(kTipoPrimaria));
        borradas = !mostrarErrorBase();
    });
    if (!borradas)
        return false;
    std::int16_t piezas = 0;
    try {
        piezas = lang::CInt(lang::Val(w.TxtTotal->text()));
    } catch (const lang::OverflowError&) {
        return true;
    }
    const QString fila =
        QStringLiteral("INSERT INTO V_MV_TROPA_AUX (idTropa, usuario, clasif4, clasif, col2, "
                       "col3, clasif2, Clasif3, Pagina, Tipo) VALUES (") +
        numeroSql(tropa) + QStringLiteral(", ") +
        textoSql(core::gSistema().NombreEquipo() + QStringLiteral("|") +
                 core::sesion().gUsuarioSesion) +
        QStringLiteral(", ") + textoSql(textoPed) + QStringLiteral(", ") +
        textoSql(fechaIso(w.txtFields[frmEmpaque2024::kFecha]->text())) + QStringLiteral(", ") +
        marca(w.CHKALVACIO) + QStringLiteral(", ") + marca(w.CHKCONGELADO) + QStringLiteral(", ") +
        textoSql(nombre) + QStringLiteral(", ") +
        textoSql(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))) +
        QStringLiteral(", ") + numeroSql(piezas) + QStringLiteral(", ") + textoSql(kTipoPrimaria) +
        QStringLiteral(")");
    for (int i = 1; i <= piezas; ++i) {
        estacion::ejecutar(fila);
        // A row that cannot be written is told once; the run goes on to print.
        if (mostrarErrorBase())
            return true;
    }
    return true;
}

} // namespace

void frmEmpaque2024::CmdPrimario_Click()
{
    using estacion::pasoSilencioso;
    QString texto = cmbCortes->currentText();
    TextoEtiqueta etiqueta = partesEtiqueta(texto);
    if (lang::Trim(etiqueta.nombreMostrado).isEmpty()) {
        ui::MsgBox(QStringLiteral("DEBE ELEGIR EL TIPO DE ETIQUETA"), ui::vbOKOnly);
        return;
    }
    // The order is its number; the labels and the closing need one.
    const std::optional<qint32> pedido = estacion::pedidoParaImprimir(textoPedido());
    if (!pedido)
        return;
    // The database decides whether the order is still open, so a second run on the same
    // screen never closes it again.
    const bool finalizado = !lang::isNull(finalizacionPedido(*pedido));
    const double total = lang::Val(TxtTotal->text());
    QString pregunta = QStringLiteral(" Se imprimiran las etiquetas para ") +
                       QString::number(total) + QStringLiteral(" piezas/animales \n") +
                       etiqueta.nombreMostrado + QStringLiteral("\n");
    if (!finalizado)
        pregunta +=
            QStringLiteral("Recuerde que al imprimir las etiquetas se cierra la produccion\n");
    pregunta += QStringLiteral("-CONFIRMA ? ");
    if (ui::MsgBox(pregunta, ui::vbQuestion + ui::vbYesNo, QStringLiteral("ATENCION")) != ui::vbYes)
        return;

    if (texto.length() < 100) {
        texto = entradaTecleada(texto);
        cmbCortes->setEditText(texto);
        etiqueta = partesEtiqueta(texto);
    }
    const QString textoPed = QString::number(*pedido);

    if (!finalizado) {
        pasoSilencioso([&] {
            if (!core::gDB().ExisteEnTabla(QStringLiteral("V_MV_TROPA_EMPAQUE_CAB"), textoPed,
                                           QStringLiteral("IDPREPARACION"), nullptr, 3))
                Nuevo();
        });
        pasoSilencioso([&] {
            qint32 cambiadas = 0;
            estacion::ejecutar(
                QStringLiteral("UPDATE V_MV_TROPA_EMPAQUE_CAB SET CONTROLADOPOR = ") +
                    textoSql(etiqueta.codigoCorte) + QStringLiteral(", FECHA_FINALIZACION = ") +
                    core::literalFechaHora(core::FechaServidor()) +
                    QStringLiteral(" WHERE IDPREPARACION = ") + numeroSql(*pedido),
                &cambiadas);
            if (mostrarErrorBase() || cambiadas < 1)
                return;
            LblFinalizada->setText(QStringLiteral("  FINALIZADA\n") +
                                   lang::textOf(finalizacionPedido(*pedido)));
            LblFinalizada->setVisible(true);
            // The closed order takes no more boxes.
            habilitarPesada(false);
        });
    }

    if (!EsOvino) {
        pasoSilencioso([&] {
            const QString actual = lang::textOf(core::gDB().DatosTabla(
                QStringLiteral("V_MV_TROPA_CUARTEODESP"), textoPed, QStringLiteral("Etiquetas"),
                QStringLiteral("IDCOMPROBANTE"), 8, QStringLiteral("TC = 'EMP'")));
            const QString lista = actual.isEmpty()
                                      ? etiqueta.codigoEtiqueta
                                      : actual + QStringLiteral(" , ") + etiqueta.codigoEtiqueta;
            estacion::ejecutar(
                QStringLiteral("UPDATE V_MV_TROPA_CUARTEODESP SET CONGELADO = ") +
                marca(CHKCONGELADO) + QStringLiteral(", ALVACIO = ") + marca(CHKALVACIO) +
                QStringLiteral(", FechaEmpaque = ") +
                core::literalFechaHora(QDateTime(QDate::currentDate(), QTime(0, 0))) +
                QStringLiteral(", Etiquetas = ") + textoSql(lista) +
                QStringLiteral(" WHERE IDCOMPROBANTE = ") + textoSql(textoPed) +
                QStringLiteral(" AND TC = 'EMP'"));
            mostrarErrorBase();
        });
    }

    const qint64 tropa = qint64(lang::Val(txtFields[kIdTropa]->text()));
    const QString seleccion = report::seleccionEtiquetasOrden(EsOvino, *pedido, tropa);

    const QStringList archivos = report::archivosEtiquetaPrimaria(etiqueta.codigoCorte);
    QString formula0, formula1;
    const QString corte = etiqueta.codigoCorte;
    if (corte.compare(QLatin1String("6C"), Qt::CaseInsensitive) == 0) {
        TxtCopias->setText(QStringLiteral("6"));
    } else if (corte.compare(QLatin1String("3C"), Qt::CaseInsensitive) == 0) {
        TxtCopias->setText(QStringLiteral("1"));
    } else {
        TxtCopias->setText(QString::number(total));
        QString articulo;
        pasoSilencioso([&] {
            articulo = lang::textOf(core::gDB().DatosTabla(
                QStringLiteral("V_MA_ARTICULOS"), etiqueta.codigoArticulo,
                QStringLiteral("DescripAbrev"), QStringLiteral("IDARTICULO")));
            if (CHKALVACIO->isChecked() && articulo.contains(u'/'))
                articulo = articulo.mid(articulo.indexOf(u'/') + 1);
            if (CHKCONGELADO->isChecked())
                articulo = lang::textOf(core::gDB().DatosTabla(
                    QStringLiteral("V_MA_ARTICULOS"), etiqueta.codigoArticulo,
                    QStringLiteral("CodigoArtProveedor"), QStringLiteral("IDARTICULO")));
        });
        // Quotes inside the texts are doubled so that each formula stays one text.
        auto comillas = [](QString t) { return t.replace(u'\'', QStringLiteral("''")); };
        formula0 = QStringLiteral("NOMBREREP='") + comillas(etiqueta.nombre) + QStringLiteral("'");
        formula1 =
            QStringLiteral("TITULARCUIT='") + comillas(lang::Trim(articulo)) + QStringLiteral("'");
        if (!grabarEtiquetasOrden(*this, *pedido, tropa, etiqueta.nombre))
            return;
    }

    const int destino =
        chkPantalla->isChecked() ? report::DestinoVentana : report::DestinoImpresora;
    for (const QString& archivo : archivos)
        pasoSilencioso([&] {
            estacion::imprimirInforme(motorInforme(), archivo, seleccion, destino, 1, formula0,
                                      formula1);
        });
}
