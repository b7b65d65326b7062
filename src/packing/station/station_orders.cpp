// The production order's life on the window: the order opened at start, "Nueva ", "Cargar",
// "Cancelar" and "Finalizar" forwarded to the model and their outcome shown, the order's state
// on screen, and the species question.
#include "lookup/lib_cls_cons3.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/modelo/station_pedido.h"
#include "packing/station/station_steps.h"
#include "platform/lang/lang.h"
#include "platform/ui/busy_guard.h"
#include "platform/ui/dialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// The species menu: each item is the name padded with blanks and a two-letter code.
const QString kTituloEspecie = QStringLiteral("SELECCIONE LA ESPECIE ");
const QString kItemOvino = QStringLiteral("OVINO") + QString(21, u' ') + QStringLiteral("OV");
const QString kItemBovino = QStringLiteral("BOVINO") + QString(27, u' ') + QStringLiteral("BO");

} // namespace

int frmEmpaque2024::UltimoIngresoAbierto()
{
    const qint32 pedido = modelo_.pedidoAlIniciar();
    contarFallas();
    return pedido;
}

void frmEmpaque2024::Nuevo()
{
    const estacion::LecturaPedido pedido = estacion::leerPedido(textoPedido());
    mostrar(pedido.esPedido() ? pasoDelModelo([&] { return modelo_.crearCabecera(*pedido.numero); })
                              : estacion::Resultado::rechazado(pedido.motivo()));
}

void frmEmpaque2024::CmdNueva_Click()
{
    const ui::BusyGuard enCurso(pasosConVentana_);
    estacion::paso([&] {
        const estacion::Resultado pregunta =
            pasoDelModelo([&] { return modelo_.preguntarNueva(); });
        // The order in use could not be read: no new one is begun.
        if (!pregunta.acepto() && pregunta.tipo != estacion::Resultado::Pregunta) {
            mostrar(pregunta);
            return;
        }
        if (pregunta.tipo == estacion::Resultado::Pregunta && mostrar(pregunta) != ui::vbYes)
            return;
        SeleccionaEspecie();
        qint32 numero = 0;
        mostrar(pasoDelModelo([&] { return modelo_.nueva(modelo_.especieElegida(), numero); }));
        txtFields[kIdPreparacion]->setText(QString::number(numero));
        txtFields[kFecha]->setText(modelo_.fechaProduccion());
        txtFields[kPieza]->clear();
        CmdIniciar_Click();
    });
}

void frmEmpaque2024::CmdIniciar_Click()
{
    using estacion::pasoSilencioso;
    // The order is its number: "012" opens order 12. A text that is no number opens none: it is
    // told, and the screen keeps the order it shows.
    const estacion::LecturaPedido lectura = estacion::leerPedido(textoPedido());
    const std::optional<qint32> pedido = lectura.numero;
    if (!pedido) {
        mostrar(estacion::Resultado::rechazado(lectura.motivo()));
        txtFields[kIdPreparacion]->setFocus();
        txtFields[kIdPreparacion]->selectAll();
        return;
    }
    txtFields[kIdPreparacion]->setText(QString::number(*pedido));
    Inicializa();
    InicializaListV();
    // An order that cannot be read is told; the screen then shows none loaded.
    estacion::paso([&] { mostrar(pasoDelModelo([&] { return modelo_.cargar(*pedido); })); });
    mostrarPieza();
    if (!modelo_.pedido())
        return;
    mostrarPiezas();
    // Its steps tell their own failures.
    mostrarPedidoCargado();
    // A failed read of the order's state leaves it shown as it was; each write checks it again.
    pasoSilencioso([&] { MensajeFinalizado(); });
    txtFields[kPiezas]->setFocus();
    // The last label's product shows as the product's label.
    dibujar();
}

void frmEmpaque2024::CmdInicializa_Click()
{
    // The screen's reset: the piece, the weighing and any rewrite end, the limits are read
    // again, the grid and the product list are emptied; the loaded order stays.
    estacion::paso([&] {
        Inicializa();
        inicializaGrid();
        ProcedimientoVacio();
        mostrarPieza();
        txtFields[kPieza]->clear();
        txtFields[kPieza]->setFocus();
    });
}

void frmEmpaque2024::CmdFinalizar_Click()
{
    const ui::BusyGuard enCurso(pasosConVentana_);
    estacion::paso([&] {
        // A text that names no order is refused before any question.
        const estacion::LecturaPedido pedido = estacion::leerPedido(textoPedido());
        if (!pedido.esPedido()) {
            mostrar(estacion::Resultado::rechazado(pedido.motivo()));
            return;
        }
        if (mostrar(pasoDelModelo([&] { return modelo_.preguntarFinalizar(*pedido.numero); })) !=
            ui::vbYes)
            return;
        const estacion::Resultado r =
            pasoDelModelo([&] { return modelo_.finalizar(*pedido.numero); });
        mostrarEstadoPedido();
        dibujar();
        mostrar(r);
        if (!r.acepto())
            return;
        CmdInicializa_Click();
        CmdNueva_Click();
    });
}

void frmEmpaque2024::MensajeFinalizado()
{
    // The loaded order's state as the database gives it now; an order typed but not loaded
    // shows nothing.
    const std::optional<qint32> pedido = estacion::numeroPedido(textoPedido());
    if (!modelo_.pedido() || !pedido || modelo_.pedido()->numero != *pedido)
        return;
    modelo_.pedidoFinalizado();
    contarFallas();
    if (EmpaqueSecundario())
        return;
    mostrarEstadoPedido();
    if (modelo_.pedido() && modelo_.pedido()->conCabecera)
        AplicarCorteGuardado();
}

std::int16_t frmEmpaque2024::BuscarCodigoEnCombo(QComboBox* combo, const QString& codigo)
{
    // Entries carry their code in their last ten characters; shorter entries carry none.
    for (int i = 0; i < combo->count(); ++i) {
        const QString entrada = combo->itemText(i);
        if (entrada.length() >= 10 &&
            lang::Trim(entrada.right(10)).compare(codigo, Qt::CaseInsensitive) == 0)
            return static_cast<std::int16_t>(i);
    }
    return -1;
}

void frmEmpaque2024::SeleccionaEspecie()
{
    const QString eleccion =
        lookup::gConsultas().MenuOpciones(kTituloEspecie, {kItemOvino, kItemBovino});
    const bool ovino =
        lang::Trim(eleccion.right(5)).compare(QStringLiteral("OV"), Qt::CaseInsensitive) == 0;
    modelo_.elegirEspecie(ovino ? estacion::Especie::Ovina : estacion::Especie::Bovina);
}
