// The label run of a production order: the label type taken from the cut list, the order
// closed while its header is still open, a cattle order's quartering pieces marked with their
// packing data and label list, the staging rows of the general label, and the primary label
// files printed through the report driver.
#include "packing/station/frm_empaque2024.h"
#include "packing/station/modelo/station_pedido.h"
#include "packing/station/station_print.h"
#include "packing/station/station_steps.h"
#include "platform/lang/lang.h"
#include "platform/report/driver.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace
{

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
    // A run the model would refuse (another order than the loaded one, an order or a label of
    // the other species) is told before the operator is asked to confirm it.
    {
        estacion::CorridaEtiquetas prevista;
        prevista.pedido = *pedido;
        prevista.codigoCorte = etiqueta.codigoCorte;
        if (const auto refusal = modelo_.verificarCorridaEtiquetas(prevista)) {
            mostrar(*refusal);
            return;
        }
    }
    // The database decides whether the order is still open; unread, it is taken as open and the
    // question carries the reminder that the run closes it.
    bool finalizado = false;
    pasoSilencioso([&] { finalizado = !lang::isNull(modelo_.finalizacionDe(*pedido)); });
    contarFallas();
    const double total = lang::Val(TxtTotal->text());
    QString pregunta = QStringLiteral(" Se imprimiran las etiquetas para ") +
                       QString::number(total) + QStringLiteral(" piezas/animales \n") +
                       etiqueta.nombreMostrado + QStringLiteral("\n");
    if (!finalizado)
        pregunta +=
            QStringLiteral("Recuerde que al imprimir las etiquetas se cierra la produccion\n");
    pregunta += QStringLiteral("-CONFIRMA ? ");
    // A run that closes the order has No as its default answer.
    const int estilo = ui::vbQuestion + ui::vbYesNo + (finalizado ? 0 : ui::vbDefaultButton2);
    if (ui::MsgBox(pregunta, estilo, QStringLiteral("ATENCION")) != ui::vbYes)
        return;

    if (texto.length() < 100) {
        texto = modelo_.entradaTecleada(texto);
        cmbCortes->setEditText(texto);
        etiqueta = partesEtiqueta(texto);
    }

    // The model closes the order and marks a cattle order's pieces; the screen then shows the
    // order closed.
    estacion::CorridaEtiquetas corrida;
    corrida.pedido = *pedido;
    corrida.codigoCorte = etiqueta.codigoCorte;
    corrida.codigoEtiqueta = etiqueta.codigoEtiqueta;
    corrida.congelado = CHKCONGELADO->isChecked();
    corrida.alvacio = CHKALVACIO->isChecked();
    corrida.bovino = !EsOvino();
    // Refused (another order than the loaded one, an order or a label of the other species),
    // nothing is written and nothing prints.
    // A closing that fails is told, never printed over as if the order were closed.
    bool rechazada = false;
    if (!estacion::paso([&] {
            const estacion::Resultado r =
                pasoDelModelo([&] { return modelo_.corridaEtiquetas(corrida); });
            rechazada = r.tipo == estacion::Resultado::Rechazado;
            mostrar(r);
        }))
        return;
    if (rechazada)
        return;
    mostrarPieza();
    terminarReescritura(true);
    mostrarEstadoPedido();

    const qint64 tropa = qint64(lang::Val(txtFields[kIdTropa]->text()));
    const QString seleccion = report::seleccionEtiquetasOrden(EsOvino(), *pedido, tropa);

    const QStringList archivos = report::archivosEtiquetaPrimaria(etiqueta.codigoCorte);
    QString formula0, formula1;
    const QString corte = etiqueta.codigoCorte;
    if (corte.compare(QLatin1String("6C"), Qt::CaseInsensitive) == 0) {
        TxtCopias->setText(QStringLiteral("6"));
    } else if (corte.compare(QLatin1String("3C"), Qt::CaseInsensitive) == 0) {
        TxtCopias->setText(QStringLiteral("1"));
    } else {
        TxtCopias->setText(QString::number(total));
        const QString articulo = modelo_.textoArticuloEtiqueta(
            etiqueta.codigoArticulo, CHKALVACIO->isChecked(), CHKCONGELADO->isChecked());
        // Quotes inside the texts are doubled so that each formula stays one text.
        auto comillas = [](QString t) { return t.replace(u'\'', QStringLiteral("''")); };
        formula0 = QStringLiteral("NOMBREREP='") + comillas(etiqueta.nombre) + QStringLiteral("'");
        formula1 =
            QStringLiteral("TITULARCUIT='") + comillas(lang::Trim(articulo)) + QStringLiteral("'");
        // The staging rows of an earlier run must go, or its labels would print again.
        bool borradas = false;
        const estacion::EtiquetasOrden etiquetas{*pedido,
                                                 tropa,
                                                 etiqueta.nombre,
                                                 txtFields[kFecha]->text(),
                                                 TxtTotal->text(),
                                                 CHKALVACIO->isChecked(),
                                                 CHKCONGELADO->isChecked()};
        mostrar(pasoDelModelo([&] { return modelo_.grabarEtiquetasOrden(etiquetas, borradas); }));
        if (!borradas)
            return;
    }

    const int destino =
        chkPantalla->isChecked() ? report::DestinoVentana : report::DestinoImpresora;
    // The report driver tells its own failures.
    for (const QString& archivo : archivos)
        estacion::imprimirInforme(motorInforme(), archivo, seleccion, destino, 1, formula0,
                                  formula1);
}
