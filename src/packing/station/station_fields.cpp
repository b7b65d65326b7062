// The input fields: their validation by data field (piece identification, weights, product),
// their focus and key events, "Cargar  >", the weight difference and the window's key preview.
#include "core/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "packing/station/box_confirmation.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_keys.h"
#include "packing/station/station_sql.h"
#include "packing/station/station_steps.h"
#include "platform/grid/ole_color.h"
#include "platform/ui/dialogs.h"
#include "session/skin/colores_propios.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace
{

using estacion::abrir;
using estacion::numeroSql;
using estacion::textoSql;

const QString kTituloAviso = QStringLiteral("Aviso al operador...");
const QString kFaenaNoFinalizada =
    QStringLiteral("LA FAENA AUN NO ESTA FINALIZADA O NO EXISTE, DEBE FINALIZAR EL ROMANEO "
                   "ANTES DE PROCESAR ESTA PIEZA");
const QString kPiezaProcesada = QStringLiteral("ESTA PIEZA FUE PROCESADA ");

bool igual(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

const auto campoTexto = estacion::textoCampo;

// The row number of a piece code: a "C", "D" or "I" (any case) followed by a whole number
// above 0. Nothing for any other code.
std::optional<qint64> numeroDeCodigo(const QString& codigo)
{
    const QString letra = codigo.left(1).toUpper();
    if (letra != QStringLiteral("C") && letra != QStringLiteral("D") && letra != QStringLiteral("I"))
        return std::nullopt;
    const QString resto = codigo.mid(1);
    if (resto.isEmpty() || resto.size() > 12)
        return std::nullopt;
    for (const QChar c : resto)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const qint64 n = resto.toLongLong();
    if (n <= 0)
        return std::nullopt;
    return n;
}

// The error in flight as the utility error box takes it.
core::ErrorInfo errorEnCurso()
{
    try {
        throw;
    } catch (const ado::ComError& e) {
        return core::infoError(e.error());
    } catch (const std::exception& e) {
        return {5, QString::fromUtf8(e.what()), QStringLiteral("frmEmpaque2024"), std::nullopt};
    }
}

} // namespace

QLineEdit* frmEmpaque2024::campoDe(const QString& dato, int porDefecto) const
{
    // Each confirmation asks for several fields: the index found before is taken while that
    // field still carries the name, instead of reading every field's data field again.
    if (const auto visto = indicesCampos_.constFind(dato); visto != indicesCampos_.cend()) {
        QLineEdit* campo = txtFields.value(*visto);
        if (campo && campo->property(core::EnlaceCampos::kPropiedadCampo)
                             .toString()
                             .compare(dato, Qt::CaseInsensitive) == 0)
            return campo;
    }
    const int i = core::gEnlaceCampos().IndiceCampo(dato, controlesCampos());
    if (i >= 0)
        indicesCampos_.insert(dato, i);
    return txtFields[i < 0 ? porDefecto : i];
}

void frmEmpaque2024::CampoValida(QWidget* campo)
{
    ErrorValidacion = false;
    if (!campo)
        return;
    auto* edicion = qobject_cast<QLineEdit*>(campo);
    const QString texto = lang::Trim(edicion ? edicion->text() : QString());
    const QString dato = lang::Trim(campo->property("DataField").toString());
    QString mensaje;

    const auto validar = [&] {
        if (igual(dato, QStringLiteral("IdPreparacion"))) {
            Inicializa();
            CmdIniciar_Click();
        } else if (igual(dato, QStringLiteral("Pieza"))) {
            identificarPieza(mensaje);
        } else if (igual(dato, QStringLiteral("kgp")) ||
                   igual(dato, QStringLiteral("KilosAnimal"))) {
            mensaje = confirmacion::mensajesLimites(core::gFunciones().ValorMoneda(texto),
                                                    PesoMinimo, PesoMaximo)
                          .value(0);
            if (mensaje.isEmpty() && igual(dato, QStringLiteral("KilosAnimal"))) {
                Diferencia();
                CmdOtro_Click();
            }
        } else if (igual(dato, QStringLiteral("Kilos"))) {
            if (lang::Trim(txtFields[kKilos]->text()).isEmpty())
                txtFields[kCategoria]->setFocus();
            else
                CmdAgregar_Click();
        } else if (igual(dato, QStringLiteral("Categoria"))) {
            validarProducto(texto, mensaje);
        }
    };

    // Error 5 is passed over; any other goes to the utility error box.
    for (;;) {
        try {
            validar();
            break;
        } catch (...) {
            const core::ErrorInfo e = errorEnCurso();
            if (igual(dato, QStringLiteral("Pieza")))
                olvidarPieza(txtFields[kIdTropa]->text());
            if (e.number == 5)
                break;
            const core::Decision d = core::decide(core::gFunciones().ManejarError(e));
            if (d == core::Decision::Retry) {
                mensaje.clear();
                continue;
            }
            if (d == core::Decision::Leave)
                ErrorValidacion = true;
            return;
        }
    }

    if (mensaje.isEmpty())
        return;
    ErrorValidacion = true;
    ui::MsgBox(mensaje, ui::vbInformation, kTituloAviso);
    estacion::pasoSilencioso([&] { campo->setFocus(); });
}

void frmEmpaque2024::olvidarPieza(const QString& lote)
{
    InicializaDetalle();
    lblIdSTock->setText(QStringLiteral("0"));
    lblKGTot[0]->clear();
    lblKGTot[1]->clear();
    txtFields[kIdTropa]->setText(lote);
    ClasePiezaActual = kPiezaNinguna;
    piezaActual_.clear();
    piezaRechazada_ = true;
}

void frmEmpaque2024::identificarPieza(QString& mensaje)
{
    // Nothing stays identified from an earlier piece while this one is read.
    lblIdSTock->setText(QStringLiteral("0"));
    ClasePiezaActual = kPiezaNinguna;
    const QString loteAntes = txtFields[kIdTropa]->text();
    const auto rechazar = [&](const QString& texto) {
        mensaje = texto;
        olvidarPieza(loteAntes);
    };

    core::DB_Dll& db = core::gDB();
    const QString codigo = lang::Trim(txtFields[kPieza]->text());
    const QString letra = codigo.left(1);
    const std::optional<qint64> numeroPieza = numeroDeCodigo(codigo);
    if (!numeroPieza) {
        rechazar(QStringLiteral("Pieza inexistente!"));
        return;
    }
    const double numero = double(*numeroPieza);
    const QString pedido = lang::Trim(textoPedido());

    // Shows the piece's weight: the detail labels and the actual-weight field.
    const auto mostrarPeso = [&](const QString& lote, const QString& kilos) {
        lblKg->setText(kilos);
        if (lang::Trim(txtFields[kIdTropa]->text()).isEmpty())
            txtFields[kIdTropa]->setText(lote);
        txtFields[kKilosAnimal]->setText(kilos);
        lblKGTot[0]->setText(kilos);
    };

    ado::Recordset rs;
    if (igual(letra, QStringLiteral("C"))) {
        abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_CUARTEODESP WHERE ID = ") +
                  numeroSql(numero),
              rs);
        if (rs.EOF_()) {
            rechazar(kFaenaNoFinalizada);
            return;
        }
        const QString lote = campoTexto(rs, QStringLiteral("idtropa"));
        lbltropa->setText(lote);
        lblplanilla->setText(campoTexto(rs, QStringLiteral("IdPLanilla")));
        lblLado->setText(letra);
        lblSecuencia->setText(campoTexto(rs, QStringLiteral("secuencia")));
        mostrarPeso(lote, campoTexto(rs, QStringLiteral("kg")));
        lblCategoriaTropa->setText(campoTexto(rs, QStringLiteral("IdArticulo")));
        detalleArticulo();
        LblFhFaena->setText(lang::Trim(campoTexto(rs, QStringLiteral("FechaElaboracion"))));
        // A cut taken by another order is refused as a half is.
        const QString marca = campoTexto(rs, QStringLiteral("IDCOMPROBANTE"));
        const QString id = campoTexto(rs, QStringLiteral("ID"));
        db.CierraRecordset(rs);
        if (!lang::Trim(marca).isEmpty() && !igual(lang::Trim(marca), pedido)) {
            rechazar(kPiezaProcesada + marca);
            return;
        }
        lblIdSTock->setText(id);
        ClasePiezaActual = kPiezaCuarteo;
    } else {
        abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_ROMANEO WHERE ID = ") + numeroSql(numero),
              rs);
        if (rs.EOF_()) {
            rechazar(QStringLiteral("Pieza inexistente!"));
            return;
        }
        const QString lote = campoTexto(rs, QStringLiteral("idtropa"));
        const QString planilla = campoTexto(rs, QStringLiteral("IdPLanilla"));
        lbltropa->setText(lang::Trim(lote));
        lblplanilla->setText(lang::Trim(planilla));
        lblLado->setText(letra);
        lblSecuencia->setText(campoTexto(rs, QStringLiteral("secuencia")));
        mostrarPeso(lang::Trim(lote),
                    campoTexto(rs, igual(letra, QStringLiteral("D")) ? QStringLiteral("kgd")
                                                                     : QStringLiteral("kgi")));
        lblCategoriaTropa->setText(campoTexto(rs, QStringLiteral("Categoria")));
        detalleArticulo();
        db.CierraRecordset(rs);

        // The carcass stock row of this half; the side letter compares without regard to case.
        abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_STOCK WHERE IDTROPA = ") +
                  numeroSql(lbltropa->text()) + QStringLiteral(" AND IDPLANILLA = ") +
                  numeroSql(lblplanilla->text()) + QStringLiteral(" AND SECUENCIA = ") +
                  numeroSql(lblSecuencia->text()) + QStringLiteral(" AND CATEGORIA = ") +
                  textoSql(lblCategoriaTropa->text()) + QStringLiteral(" AND LADO = ") +
                  textoSql(lblLado->text().toUpper()),
              rs);
        if (rs.EOF_()) {
            rechazar(kFaenaNoFinalizada);
            return;
        }
        const QString marca = campoTexto(rs, QStringLiteral("NROREMITO"));
        if (!lang::Trim(marca).isEmpty() && !igual(lang::Trim(marca), pedido)) {
            db.CierraRecordset(rs);
            rechazar(kPiezaProcesada + marca);
            return;
        }
        lbltropa->setText(lang::Trim(lote));
        lblplanilla->setText(lang::Trim(planilla));
        LblFhFaena->setText(lang::Trim(campoTexto(rs, QStringLiteral("fecha"))));
        const QString cuarteo = campoTexto(rs, QStringLiteral("KgCuarteoIngreso"));
        lblIdSTock->setText(campoTexto(rs, QStringLiteral("ID")));
        ClasePiezaActual = kPiezaMedia;
        db.CierraRecordset(rs);
        if (core::gFunciones().ValorMoneda(cuarteo) > lang::Currency())
            txtFields[kKilosAnimal]->setText(cuarteo);
    }

    if (!agregarPieza()) {
        // The mark was refused and told; the piece stays out of the list.
        ErrorValidacion = true;
        olvidarPieza(loteAntes);
        return;
    }
    piezaActual_ = letra.toUpper() + QString::number(*numeroPieza);
    piezaRechazada_ = false;
    // A piece accepted by Enter or from the list readies the weighing as "Cargar  >" does.
    if (!Edita)
        FrmBalanza->setEnabled(true);
    estacion::pasoSilencioso([&] { Diferencia(); });
    txtFields[kPieza]->clear();
    estacion::pasoSilencioso([&] { txtFields[kPieza]->setFocus(); });
}

void frmEmpaque2024::detalleArticulo()
{
    core::DB_Dll& db = core::gDB();
    const QString articulo = lang::Trim(lblCategoriaTropa->text());
    LblEspecie->setText(
        lang::textOf(db.DatosTabla(QStringLiteral("V_MA_ARTICULOS"), articulo,
                                   QStringLiteral("IDRUBRO"), QStringLiteral("IDARTICULO"))));
    lblDetalle->setText(
        lang::textOf(db.DatosTabla(QStringLiteral("V_MA_ARTICULOS"), articulo,
                                   QStringLiteral("DESCRIPCION"), QStringLiteral("IDARTICULO"))));
}

void frmEmpaque2024::validarProducto(const QString& codigo, QString& mensaje)
{
    if (codigo.isEmpty())
        return;
    core::DB_Dll& db = core::gDB();
    core::Funciones& f = core::gFunciones();
    ado::Recordset rs;
    if (!db.ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), codigo, QStringLiteral("idarticulo"),
                          &rs, 8, QString(), true)) {
        mensaje = QStringLiteral("El articulo ingresado no existe!");
        return;
    }
    if (EsOvino) {
        if (!productoOvino(codigo)) {
            db.CierraRecordset(rs);
            mensaje = QStringLiteral("VALORES PERMITIDO PARA OVINOS: COC   COT    COD   6C");
            return;
        }
    } else {
        db.CierraRecordset(rs);
        const QString tipo = core::Cfg(QStringLiteral("TipoDesposte"));
        abrir(QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE IDTIPO = ") +
                  textoSql(f.FormatoCodigo(tipo, 4)) + QStringLiteral(" AND IDRUBRO = ") +
                  textoSql(f.FormatoCodigo(QStringLiteral("B"), 4)) +
                  QStringLiteral(" AND LTRIM(RTRIM(IDARTICULO)) = ") + textoSql(codigo),
              rs);
        if (rs.EOF_()) {
            lblCategoria->clear();
            mensaje = QStringLiteral("VALORES NO PERMITIDOS (VERIFIQUE LA CATEGORIA SEA ") + tipo +
                      QStringLiteral(" Y RUBRO B");
            return;
        }
    }
    const QString descripcion = lang::Trim(campoTexto(rs, QStringLiteral("Descripcion")));
    const QString articulo = lang::Trim(campoTexto(rs, QStringLiteral("IdArticulo")));
    db.CierraRecordset(rs);
    lblCategoria->setText(descripcion);
    cmbCortes->setEditText(f.AnchoFijo(descripcion, 100) + QStringLiteral("\u00a6") +
                           QString(10, u' ') + articulo);
}

bool frmEmpaque2024::productoOvino(const QString& codigo)
{
    return core::gFunciones().EstaEnLista(lang::Trim(codigo),
                                          {QStringLiteral("COC"), QStringLiteral("COT"),
                                           QStringLiteral("COD"), QStringLiteral("6C")});
}

void frmEmpaque2024::Diferencia()
{
    estacion::pasoSilencioso([&] {
        const core::Funciones& f = core::gFunciones();
        const lang::Currency d =
            f.ValorMoneda(lblKGTot[0]->text()) - f.ValorMoneda(txtFields[kKilosAnimal]->text());
        lblKGTot[1]->setText(lang::textOf(d.toDouble()));
    });
}

void frmEmpaque2024::CmdCargar_Click()
{
    if (lang::Trim(txtFields[kPieza]->text()).isEmpty()) {
        ui::MsgBox(QStringLiteral("debe informar la pieza"), ui::vbInformation);
        return;
    }
    estacion::pasoSilencioso([&] { CampoValida(txtFields[kPieza]); });
    FrmBalanza->setEnabled(!Edita);
    cmdConfirmar->setEnabled(Edita);
    estacion::pasoSilencioso([&] { txtFields[kPieza]->setFocus(); });
    estacion::pasoSilencioso([&] { MensajeFinalizado(); });
}

void frmEmpaque2024::CmdCargar_GotFocus()
{
    if (txtFields[kPieza]->text().isEmpty())
        txtFields[kPieza]->setFocus();
}

namespace
{

void pintarFondo(QLineEdit* campo, const QColor& color)
{
    session::pintarColores(campo, {{QPalette::Base, color}});
}

} // namespace

void frmEmpaque2024::txtFields_GotFocus(int Index)
{
    QLineEdit* campo = txtFields.value(Index);
    if (!campo)
        return;
    campo->setProperty("CausesValidation", true);
    ControlActual = campo;
    campo->setSelection(0, lang::Trim(campo->text()).length());
    if (Index == kKilos)
        pintarFondo(campo, Qt::black);
    else
        pintarFondo(campo, gCFondo == 0 ? QColor(Qt::cyan) : platform::oleColor(gCFondo));
}

void frmEmpaque2024::txtFields_LostFocus(int Index)
{
    QLineEdit* campo = txtFields.value(Index);
    if (!campo)
        return;
    if (Index == kKilosAnimal)
        Diferencia();
    pintarFondo(campo, Index == kKilos ? QColor(Qt::black) : QColor(Qt::white));
}

void frmEmpaque2024::txtFields_KeyDown(int Index, int KeyCode, int)
{
    QLineEdit* campo = txtFields.value(Index);
    if (!campo || !core::gEnlaceCampos().EsTeclaConfirmar(KeyCode))
        return;
    // The kilos switched off (a finished order) confirm nothing.
    if (Index == kKilos && !campo->isEnabledTo(campo->parentWidget()))
        return;
    CampoValida(campo);
    if (ErrorValidacion || Index == kPieza || Index == kKilos)
        return;
    // The pieces are the last thing typed before the weight: on to the kilos.
    if (Index == kPiezas && txtFields[kKilos]->isEnabled()) {
        txtFields[kKilos]->setFocus();
        return;
    }
    core::gEnlaceCampos().SiguienteCampo(KeyCode);
}

void frmEmpaque2024::txtFields_KeyPress(int Index, int& KeyAscii)
{
    if (KeyAscii != teclas::kEnter || Index == kKilos)
        return;
    estacion::pasoSilencioso([&] {
        if (Index == kKilosAnimal) {
            txtFields[kPieza]->setFocus();
            return;
        }
        QChar c(KeyAscii);
        core::gEnlaceCampos().FiltrarTecla(txtFields.value(Index), c);
        KeyAscii = c.unicode();
    });
}

void frmEmpaque2024::txtFields_Validate(int Index, bool& Cancel)
{
    Cancel = false;
    QLineEdit* campo = txtFields.value(Index);
    if (campo && campo->property("CausesValidation").toBool() &&
        !lang::Trim(campo->text()).isEmpty())
        campo->setProperty("CausesValidation", false);
}

void frmEmpaque2024::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == teclas::kF5)
        Consultar();
}
