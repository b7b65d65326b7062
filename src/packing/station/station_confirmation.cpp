// The confirmation of a weighing ("Confirma Pesada", or Enter in the kilos field): the checks of
// product, pieces and weight limits, the box row written or rewritten in one transaction with
// its identity read back, the box in the grid, and its label.
#include "core/comunes.h"
#include "core/datos/db_dll.h"
#include "core/sentencias/guarda_transaccion.h"
#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "packing/station/box_confirmation.h"
#include "packing/station/box_grid_columns.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_pedido.h"
#include "packing/station/station_sql.h"
#include "packing/station/station_steps.h"
#include "platform/grid/flex_grid.h"
#include "platform/ui/busy_guard.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

// What one confirmation has read and decided, stage by stage.
struct frmEmpaque2024::Pesada {
    QString producto;
    std::int32_t piezas = 0;
    QString pedido;  // the order field's text, checked against the order loaded
    QDateTime fecha; // the server's, read with the box number for both dates of the box
    lang::Currency peso;
    bool reescritura = false;
    int fila = 0; // the grid row of the box rewritten
    confirmacion::CajaNueva caja;
    std::int32_t idCaja = 0;
    ado::Recordset filaCaja; // the new box's row as the insert's batch read it back
    // The product's description read by its check, for the grid row (by trimmed code).
    QHash<QString, QString> descripciones;
};

namespace
{

using estacion::ejecutar;
using estacion::paso;
using estacion::primerError;

const QString kAviso = QStringLiteral("Aviso");

// Ends the transaction with a rollback and tells the operator why.
void deshacerYAvisar(core::GuardaTransaccion& transaccion, const QString& mensaje)
{
    transaccion.deshacer();
    ui::MsgBox(mensaje, ui::vbOKOnly, kAviso);
}

} // namespace

void frmEmpaque2024::CmdAgregar_Click()
{
    if (confirmacionEnCurso_ > 0)
        return;
    ui::BusyGuard ocupado(confirmacionEnCurso_);
    Pesada p;
    // The box is written as one transaction: when a busy database ends it (a deadlock victim),
    // Reintentar writes it again from its BEGIN, its number read again; never half a box.
    if (!leerPesada(p) ||
        !core::EscribirEnTransaccion(core::gDB(), [&] { return grabarPesada(p); }))
        return;
    mostrarPesada(p);
}

void frmEmpaque2024::CmdAgregar_KeyPress(int&)
{
    estacion::pasoSilencioso([&] { txtFields[kKilos]->setFocus(); });
}

bool frmEmpaque2024::leerPesada(Pesada& p)
{
    // A refused confirmation shows the order's next box number before saying why; an accepted
    // one shows the number it reads under the lock when it writes the box.
    const auto avisarTodos = [&](const QStringList& mensajes, int icono) {
        if (!paso([&] { txtFields[kSecuencia]->setText(QString::number(UltimaSecuencia())); }))
            return false;
        for (const QString& mensaje : mensajes)
            ui::MsgBox(mensaje, icono, kAviso);
        return false;
    };
    const auto avisar = [&](const QString& mensaje, int icono) {
        return avisarTodos({mensaje}, icono);
    };
    if (!paso([&] {
            p.producto = campoDe(QStringLiteral("Categoria"), kCategoria)->text();
            p.piezas = lang::CLng(lang::Val(campoDe(QStringLiteral("Piezas"), kPiezas)->text()));
        }))
        return false;
    if (!paso([&] { PlanillaActual = lang::Val(lblplanilla->text()); }))
        return false;
    if (lang::Trim(p.producto).isEmpty())
        return avisar(QStringLiteral("Debe informar el articulo!"), ui::vbInformation);
    if (p.piezas == 0)
        return avisar(QStringLiteral("Debe informar la cantidad de piezas para la caja!"),
                      ui::vbInformation);
    // The product must be an article, as Enter in the product field requires; the row found
    // gives the grid its description.
    bool existe = false;
    if (!paso([&] {
            const QString codigo = lang::Trim(p.producto);
            ado::Recordset articulo;
            const auto cerrar = qScopeGuard([&] { core::gDB().CierraRecordset(articulo); });
            // Only the column the grid shows: an article's row is wide.
            estacion::abrir(QStringLiteral("SELECT TOP 1 Descripcion FROM V_MA_ARTICULOS "
                                           "with(nolock) WHERE LTRIM(RTRIM(idArticulo)) = ") +
                                estacion::textoSql(codigo),
                            articulo);
            existe = !articulo.EOF_();
            if (existe)
                p.descripciones.insert(
                    codigo, estacion::textoCampo(articulo, QStringLiteral("Descripcion")));
        }))
        return false;
    if (!existe)
        return avisar(QStringLiteral("El articulo ingresado no existe!"), ui::vbInformation);
    // The box goes to the order the screen shows, and only while that order is open.
    p.pedido = campoDe(QStringLiteral("IdPreparacion"), kIdPreparacion)->text();
    const QString pedido = lang::Trim(p.pedido);
    if (!pedidoCargado_.isEmpty() &&
        estacion::numeroPedido(pedido) != estacion::numeroPedido(pedidoCargado_))
        return avisar(
            QStringLiteral("La orden de produccion ") + pedido +
                QStringLiteral(" no esta cargada: presione Cargar para trabajar en ella."),
            ui::vbInformation);
    if (!EmpaqueSecundario && !Edita) {
        QVariant finalizada;
        if (!paso([&] { finalizada = finalizacionDelPedido(); }))
            return false;
        if (!lang::isNull(finalizada)) {
            habilitarPesada(false);
            return avisar(QStringLiteral("La orden de produccion ") + pedido +
                              QStringLiteral(" esta finalizada: no admite mas cajas."),
                          ui::vbInformation);
        }
    }
    // A refused piece left nothing to pack: a new box waits for a valid one.
    const bool reescribe =
        ModoModificacion &&
        !lang::Trim(MSFlexGrid5->TextMatrix(MSFlexGrid5->Row(), grilla_cajas::kId)).isEmpty();
    if (piezaRechazada_ && !reescribe)
        return avisar(QStringLiteral("La pieza fue rechazada: cargue una pieza valida antes de "
                                     "confirmar la caja!"),
                      ui::vbInformation);
    if (!paso([&] { p.peso = core::gFunciones().ValorMoneda(txtFields[kKilos]->text()); }))
        return false;
    const QStringList fuera = confirmacion::mensajesLimites(p.peso, PesoMinimo, PesoMaximo);
    if (!fuera.isEmpty())
        return avisarTodos(fuera, ui::vbCritical);
    PesoValido = true;
    return true;
}

bool frmEmpaque2024::grabarPesada(Pesada& p)
{
    // Every way out but the commit rolls back: an answer of Abort in the error box included.
    core::GuardaTransaccion transaccion(core::gDB());
    // Each statement's outcome is read before the next is sent: one sent after the transaction
    // was lost would be written on its own, outside it.
    const auto fallo = [&] {
        if (const auto error = primerError()) {
            deshacerYAvisar(transaccion, *error);
            return true;
        }
        return false;
    };
    // The box number read under the lock: a box not written leaves it in the hidden number
    // field; a box written shows the one after it (asignarDatos).
    std::optional<std::int16_t> numeroLeido;
    auto mostrarNumero = qScopeGuard([&] {
        if (numeroLeido)
            txtFields[kSecuencia]->setText(QString::number(*numeroLeido));
    });
    if (!paso([&] { ejecutar(QStringLiteral("BEGIN TRANSACTION")); }) || fallo())
        return false;

    QString idTexto;
    if (!paso([&] {
            p.fila = MSFlexGrid5->Row();
            idTexto = lang::Trim(MSFlexGrid5->TextMatrix(p.fila, grilla_cajas::kId));
            p.reescritura = ModoModificacion && !idTexto.isEmpty();
        }))
        return false;

    if (p.reescritura) {
        // Only a real box is rewritten, and only that one row.
        qint32 cambiadas = 0;
        if (!paso([&] { p.idCaja = lang::CLng(lang::Val(idTexto)); }))
            return false;
        const QString noModificada = QStringLiteral("No se pudo modificar la caja ") + idTexto;
        if (p.idCaja <= 0) {
            deshacerYAvisar(transaccion, noModificada);
            return false;
        }
        if (!paso([&] {
                ejecutar(confirmacion::sentenciaContextoSesion(core::sesion().gUsuarioSesion));
            }) ||
            fallo())
            return false;
        if (!paso([&] {
                ejecutar(confirmacion::sentenciaReescritura(p.peso, p.piezas, p.idCaja),
                         &cambiadas);
            }) ||
            fallo())
            return false;
        if (cambiadas != 1) {
            deshacerYAvisar(transaccion, noModificada);
            return false;
        }
    } else {
        // The box number is read under a lock held to the commit, so two stations never
        // give the same one; the server's time comes in the same row.
        ado::Recordset maximo;
        if (!paso([&] {
                ejecutar(confirmacion::sentenciaSecuenciaBloqueada(p.pedido), nullptr, &maximo);
            }))
            return false;
        if (fallo())
            return false;
        if (!paso([&] {
                const std::int16_t secuencia =
                    maximo.EOF_() ? std::int16_t(1)
                                  : confirmacion::siguienteSecuencia(
                                        maximo.Fields(QStringLiteral("secuencia")).Value());
                numeroLeido = secuencia;
                p.caja.secuencia = secuencia;
            }))
            return false;
        if (!paso([&] {
                const std::optional<QDateTime> servidor =
                    maximo.EOF_()
                        ? std::nullopt
                        : core::FechaServidorLeida(maximo.Fields(QStringLiteral("fecha")).Value());
                p.fecha = servidor ? *servidor : core::FechaServidor();
            }))
            return false;
        if (!paso([&] {
                p.caja.planilla = PlanillaActual;
                p.caja.lote = lbltropa->text();
                p.caja.peso = p.peso;
                p.caja.producto = p.producto;
                p.caja.fecha = p.fecha;
                // The piece's key: the number after its letter, the row that identifies it
                // (the weight-list row of a half, the quartering row of a cut).
                p.caja.pieza = piezaActual_.mid(1);
                p.caja.pedido = p.pedido;
                p.caja.piezas = p.piezas;
                p.caja.congelado = CHKCONGELADO->isChecked() ? 1 : 0;
                p.caja.alvacio = CHKALVACIO->isChecked() ? 1 : 0;
            }))
            return false;
        ado::Recordset& identidad = p.filaCaja;
        if (!paso([&] {
                ejecutar(confirmacion::sentenciaContextoSesion(core::sesion().gUsuarioSesion));
            }) ||
            fallo())
            return false;
        if (!paso([&] { ejecutar(confirmacion::sentenciaAlta(p.caja), nullptr, &identidad); }) ||
            fallo())
            return false;
        bool sinIdentidad = false;
        if (!paso([&] {
                const QVariant id = identidad.EOF_() ? QVariant() : identidad.Fields(0).Value();
                sinIdentidad = lang::isNull(id);
                if (!sinIdentidad)
                    p.idCaja = lang::CLng(id.toDouble());
            }))
            return false;
        if (sinIdentidad) {
            deshacerYAvisar(transaccion, QStringLiteral("No se pudo obtener el ID ") +
                                             QStringLiteral("\r\n") +
                                             primerError().value_or(QString()));
            return false;
        }
    }

    if (!paso([&] { transaccion.confirmar(); }))
        return false;
    // A commit the server refused leaves nothing written: told, never taken for a box.
    if (fallo())
        return false;
    mostrarNumero.dismiss();
    return true;
}

void frmEmpaque2024::mostrarPesada(Pesada& p)
{
    if (p.reescritura) {
        // The grid shows what was written, in the row that was chosen; the box's label is
        // printed again with its new weight, and the rewrite ends: the next weighing is a new
        // box of the piece being packed.
        if (!paso([&] {
                MSFlexGrid5->setTextMatrix(p.fila, grilla_cajas::kKg,
                                           lang::textOf(p.peso.toDouble()));
                MSFlexGrid5->setTextMatrix(p.fila, grilla_cajas::kBultos,
                                           QString::number(p.piezas));
            }))
            return;
        const bool impreso = paso([&] { Imprimir(p.idCaja); });
        terminarReescritura(true);
        txtFields[kKilos]->clear();
        if (!impreso)
            return;
    } else {
        if (!paso([&] { asignarDatos(p.idCaja, p.caja.secuencia, p.descripciones, &p.filaCaja); }))
            return;
        if (!paso([&] { Imprimir(p.idCaja); }))
            return;
    }
    paso([&] { txtFields[kKilos]->setFocus(); });
}
