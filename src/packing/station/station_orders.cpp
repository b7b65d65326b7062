// The production order's life: the order opened at start, a new order and its header, opening,
// resetting and finishing an order, its state on screen, and the species question.
#include "core/comunes.h"
#include "core/datos/db_dll.h"
#include "core/sentencias/registros.h"
#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "lookup/lib_cls_cons3.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_pedido.h"
#include "packing/station/station_sql.h"
#include "packing/station/station_steps.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>

namespace
{

using estacion::abrir;
using estacion::numeroSql;
using estacion::textoSql;

const QString kTablaCabecera = QStringLiteral("V_MV_TROPA_EMPAQUE_CAB");

// The species menu: each item is the name padded with blanks and a two-letter code.
const QString kTituloEspecie = QStringLiteral("SELECCIONE LA ESPECIE ");
const QString kItemOvino = QStringLiteral("OVINO") + QString(21, u' ') + QStringLiteral("OV");
const QString kItemBovino = QStringLiteral("BOVINO") + QString(27, u' ') + QStringLiteral("BO");

// The first value of a one-column statement; nothing when it gives no row.
QVariant primerValor(const QString& sentencia)
{
    ado::Recordset rs;
    abrir(sentencia, rs);
    QVariant valor;
    if (rs.State() == ado::adStateOpen && !rs.EOF_())
        valor = rs.Fields(0).Value();
    core::gDB().CierraRecordset(rs);
    return valor;
}

// The largest order number of the headers; 0 when there is none.
qint32 mayorPedido()
{
    return qint32(
        core::gDB().BuscaMaximo(kTablaCabecera, QStringLiteral("idpreparacion"), 3).toLongLong());
}

// The first error left on gDB's connection, when any.
std::optional<ado::Error> primerError()
{
    const ado::Errors& errores = core::gDB().gCnn.Errors();
    if (errores.Count() == 0)
        return std::nullopt;
    return errores.Item(0);
}

bool esClaveRepetida(const ado::Error& e)
{
    return e.NativeError == ado::kDuplicateKey || e.NativeError == ado::kDuplicateUniqueIndex;
}

// Inserts the open header of the order; the connection's first error when it failed.
std::optional<ado::Error> insertarCabecera(qint32 pedido)
{
    core::gDB().EjecutaConsultaSQL(QString(
        QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, FECHA_INICIO, USUARIO, "
                       "CONTROLADOPOR, OBSERVACIONES, DEPOSITO) VALUES (") +
        numeroSql(pedido) + QStringLiteral(", ") + core::literalFechaHora(core::FechaServidor()) +
        QStringLiteral(", ") + textoSql(core::sesion().gUsuarioSesion) +
        QStringLiteral(", 'EMPAQUE', ") + textoSql(core::gSistema().NombreEquipo()) +
        QStringLiteral(", '')")));
    return primerError();
}

void mostrarError(const ado::Error& e)
{
    ui::MsgBox(e.Description, ui::vbOKOnly);
}

} // namespace

namespace estacion
{

std::optional<qint32> numeroPedido(const QString& texto)
{
    const QString cifras = lang::Trim(texto);
    if (cifras.isEmpty() || cifras.size() > 9)
        return std::nullopt;
    for (const QChar c : cifras)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return cifras.toInt();
}

} // namespace estacion

int frmEmpaque2024::UltimoIngresoAbierto()
{
    // Secondary packing works on the order finished last (never-finished orders sort after the
    // finished ones); the other modes on the highest open order.
    const QVariant pedido = primerValor(
        EmpaqueSecundario ? QStringLiteral("SELECT TOP 1 idpreparacion FROM V_MV_TROPA_EMPAQUE_CAB "
                                           "ORDER BY FECHA_FINALIZACION DESC")
                          : QStringLiteral("SELECT MAX(idpreparacion) FROM V_MV_TROPA_EMPAQUE_CAB "
                                           "WHERE FECHA_FINALIZACION IS NULL"));
    if (!lang::isNull(pedido))
        return pedido.toInt();
    return mayorPedido() + 1;
}

void frmEmpaque2024::Nuevo()
{
    const std::optional<qint32> pedido = estacion::numeroPedido(textoPedido());
    if (!pedido)
        return;
    if (const auto error = insertarCabecera(*pedido))
        mostrarError(*error);
}

void frmEmpaque2024::CmdNueva_Click()
{
    estacion::paso([&] {
        QLineEdit* campoPedido = txtFields[kIdPreparacion];
        const QString anterior = campoPedido->text();
        const qint32 mayor = mayorPedido();
        // The last order is in use once a piece carries its mark or its header is finished:
        // then a new number is taken, else the last order is worked on again.
        const QString ultimo = QString::number(mayor);
        const bool enUso =
            mayor > 0 &&
            (PedidoConPiezasMarcadas(ultimo) ||
             !lang::isNull(primerValor(
                 QStringLiteral("SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB WHERE "
                                "IDPREPARACION = ") +
                 numeroSql(mayor))));
        if (enUso) {
            const QString pregunta =
                QStringLiteral("Inicia un nuevo proceso de produccion \nFecha hora: ") +
                lang::textOf(core::FechaServidor()) + QStringLiteral("\nUsuario ") +
                core::sesion().gUsuarioSesion + QStringLiteral("\n-Confirma? ");
            if (ui::MsgBox(pregunta, ui::vbQuestion + ui::vbYesNo, QStringLiteral("Atencion")) !=
                ui::vbYes)
                return;
            campoPedido->setText(QString::number(mayor + 1));
            SeleccionaEspecie();
            // Another station may have taken the number meanwhile: the largest is read again
            // and the next one tried once more; failing again, the order open before stays.
            std::optional<ado::Error> error = insertarCabecera(mayor + 1);
            if (error && esClaveRepetida(*error)) {
                const qint32 siguiente = mayorPedido() + 1;
                campoPedido->setText(QString::number(siguiente));
                error = insertarCabecera(siguiente);
            }
            if (error) {
                mostrarError(*error);
                campoPedido->setText(anterior);
            }
            Inicializa();
        } else {
            campoPedido->setText(QString::number(mayor == 0 ? 1 : mayor));
            Inicializa();
            SeleccionaEspecie();
        }
        txtFields[kFecha]->setText(core::FechaServidor().toString(QStringLiteral("dd/MM/yyyy")));
        txtFields[kPieza]->clear();
        txtFields[kIdTropa]->clear();
        CmdIniciar_Click();
    });
}

void frmEmpaque2024::CmdIniciar_Click()
{
    using estacion::pasoSilencioso;
    // The order is its number: "012" opens order 12; a text that is no number opens none.
    const std::optional<qint32> pedido = estacion::numeroPedido(textoPedido());
    if (pedido)
        txtFields[kIdPreparacion]->setText(QString::number(*pedido));
    pasoSilencioso([&] { txtFields[kIdTropa]->clear(); });
    pasoSilencioso([&] { Inicializa(); });
    pasoSilencioso([&] { InicializaListV(); });
    if (!pedido)
        return;
    pasoSilencioso([&] { CargarTropasPreparadas(); });
    pasoSilencioso([&] { cargaTropa(); });
    pasoSilencioso([&] { MensajeFinalizado(); });
    pasoSilencioso([&] { txtFields[kPiezas]->setFocus(); });
    pasoSilencioso([&] {
        lblCategoria->setText(lang::Trim(lang::textOf(
            core::gDB().DatosTabla(QStringLiteral("v_ma_articulos"), UltimoCodigoEtiqueta,
                                   QStringLiteral("descripcion"), QStringLiteral("idarticulo")))));
    });
}

void frmEmpaque2024::CmdInicializa_Click()
{
    // The piece and the weighing are dropped; the loaded order, its grid and its lists stay.
    estacion::paso([&] {
        terminarReescritura(false);
        InicializaDetalle();
        piezaActual_.clear();
        ClasePiezaActual = kPiezaNinguna;
        txtFields[kPieza]->clear();
        txtFields[kKilos]->clear();
        txtFields[kCategoria]->clear();
        lblCategoria->clear();
        lblKGTot[0]->clear();
        lblKGTot[1]->clear();
        FrmBalanza->setEnabled(false);
        cmdConfirmar->setEnabled(Edita);
        ProcedimientoVacio();
        txtFields[kPieza]->setFocus();
    });
}

QVariant frmEmpaque2024::finalizacionDelPedido() const
{
    const std::optional<qint32> pedido = estacion::numeroPedido(textoPedido());
    if (!pedido)
        return {};
    return primerValor(
        QStringLiteral("SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB WHERE IDPREPARACION = ") +
        numeroSql(*pedido));
}

void frmEmpaque2024::CmdFinalizar_Click()
{
    estacion::paso([&] {
        const QString texto = textoPedido();
        if (ui::MsgBox(QStringLiteral("Este proceso marca como finalizado la preparacion ") +
                           texto + QStringLiteral("\n-Desea continuar? "),
                       ui::vbQuestion + ui::vbYesNo, QStringLiteral("Atencion")) != ui::vbYes)
            return;
        qint32 cambiadas = 0;
        const std::optional<qint32> pedido = estacion::numeroPedido(texto);
        if (pedido) {
            core::gDB().EjecutaConsultaSQL(
                QString(QStringLiteral("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = ") +
                        core::literalFechaHora(core::FechaServidor()) +
                        QStringLiteral(" WHERE idpreparacion = ") + numeroSql(*pedido)),
                &cambiadas);
            if (const auto error = primerError()) {
                mostrarError(*error);
                return;
            }
        }
        // Only a header really finished is reported as such; the screen stays otherwise.
        if (cambiadas < 1) {
            ui::MsgBox(QStringLiteral("No se finalizo la preparacion ") + texto +
                           QStringLiteral(": no existe su cabecera."),
                       ui::vbInformation, QStringLiteral("Aviso"));
            return;
        }
        // A finished order takes no more boxes.
        habilitarPesada(false);
        ui::MsgBox(QStringLiteral("Finalizado correctamente!"), ui::vbInformation,
                   QStringLiteral("Aviso"));
        CmdInicializa_Click();
        CmdNueva_Click();
    });
}

void frmEmpaque2024::MensajeFinalizado()
{
    const std::optional<qint32> pedido = estacion::numeroPedido(textoPedido());
    if (!pedido)
        return;
    ado::Recordset rs;
    abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_EMPAQUE_CAB WHERE IDPREPARACION = ") +
              numeroSql(*pedido),
          rs);
    const bool hayCabecera = !rs.EOF_();
    QVariant finalizacion;
    QString controladoPor;
    if (hayCabecera) {
        finalizacion = rs.Fields(QStringLiteral("FECHA_FINALIZACION")).Value();
        controladoPor = lang::textOf(
            core::gFunciones().SinNulo(rs.Fields(QStringLiteral("ControladoPor")).Value()));
    }
    core::gDB().CierraRecordset(rs);
    if (EmpaqueSecundario)
        return;
    // An order without a header can be worked on: its header comes with its label run.
    habilitarPesada(lang::isNull(finalizacion));
    if (!hayCabecera)
        return;
    if (lang::isNull(finalizacion)) {
        LblFinalizada->setVisible(false);
        LblFinalizada->clear();
        DetalleOnOff(true);
    } else {
        LblFinalizada->setVisible(true);
        LblFinalizada->setText(QStringLiteral("  FINALIZADA\n") + lang::textOf(finalizacion));
        DetalleOnOff(Edita);
    }
    AplicarCorteGuardado(controladoPor);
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
    EsOvino = lang::Trim(eleccion.right(5)).compare(QStringLiteral("OV"), Qt::CaseInsensitive) == 0;
}
