// The customer window's fields: the validation of the coded fields against their code tables,
// the F5 look-up, the field events (each field validated once per visit, by its confirming key
// or when it is left) and the key preview that hands every key to the window first.
#include "customers/busqueda_codigo.h"
#include "customers/frm_cli_eventual.h"
#include "customers/padron_cliente.h"
#include "session/skin/colores_propios.h"

#include "core/cuit/cuit.h"
#include "core/datos/db_dll.h"
#include "core/step_runner.h"
#include "core/utilidades/enlace_campos.h"
#include "core/utilidades/globales.h"
#include "lookup/consultar_tabla.h"
#include "platform/grid/key_codes.h"
#include "platform/lang/lang.h"
#include "session/display/dll_display.h"
#include "session/forms/validacion_campos.h"
#include "session/forms/vista_previa_teclas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace customers
{

namespace
{

// Stands in for a description when the VAT or document type field is empty, and when a province,
// VAT or document type code is not found.
const QString kDetalleVacio = QStringLiteral("...");

QString dataFieldDe(const QLineEdit* campo)
{
    return campo->property(core::EnlaceCampos::kPropiedadCampo).toString();
}

QString tagDe(const QLineEdit* campo)
{
    return campo->property("Tag").toString();
}

// A column of the recordset's row, Null read as "".
QString textoColumna(ado::Recordset& rs, const QString& nombre)
{
    return lang::textOf(core::gDB().funciones().SinNulo(rs.Fields(nombre).Value()));
}

// Looks the trimmed value up in the code column of a table; the recordset is left on the row.
bool existe(const QString& tabla, const QString& columnaCodigo, const QString& valor,
            ado::Recordset& rs)
{
    // On a hit the row stays open in rs for the caller to read, and the caller closes it with
    // CierraRecordset.
    return core::gDB().ExisteEnTabla(tabla, valor, columnaCodigo, &rs, 8, QString(), true);
}

// Built on first use, so the actions can be installed before or after a window exists. Until then
// both members are empty functions.
AccionesPadron& acciones()
{
    static AccionesPadron a;
    return a;
}

} // namespace

void setAccionesPadron(AccionesPadron a)
{
    acciones() = std::move(a);
}

const AccionesPadron& accionesPadron()
{
    return acciones();
}

// An index without a label gives nullptr from value() and is passed over.
void FrmCliEventual::mostrarDetalle(int indice, const QString& texto)
{
    if (QLabel* detalle = lblDetalle.value(indice))
        detalle->setText(texto);
}

// Branches on the field's DataField, not its index. The invalid flag is cleared first, so an empty
// field, or one with no code table, ends as valid. The parameter hides the method of the same
// name, which is why the other fields are fetched with this->campo. Those fields get their text
// directly and are not validated here.
void FrmCliEventual::CampoValida(QLineEdit* campo)
{
    const QString valor = lang::Trim(campo->text());
    invalido_ = false;
    QString mensaje;
    const QString dato = dataFieldDe(campo);
    core::DB_Dll& db = core::gDB();
    ado::Recordset rs;

    // A coded field with a description label: its description, or "..." and the message.
    const auto describir = [&](const QString& tabla, int detalle, const QString& noExiste) {
        // True means the row was found and rs stands on it. False has already put "..." in the
        // label, set the flag and chosen the message shown at the end.
        if (existe(tabla, QStringLiteral("Codigo"), valor, rs)) {
            mostrarDetalle(detalle, textoColumna(rs, QStringLiteral("Descripcion")));
            return true;
        }
        mostrarDetalle(detalle, kDetalleVacio);
        invalido_ = true;
        mensaje = noExiste;
        return false;
    };

    if (lang::igual(dato, QStringLiteral("PROVINCIA"))) {
        if (!valor.isEmpty())
            describir(QStringLiteral("TA_ESTADOS"), 1,
                      QStringLiteral("La Provincia ingresada no existe"));
    } else if (lang::igual(dato, QStringLiteral("IVA"))) {
        if (valor.isEmpty()) {
            mostrarDetalle(3, kDetalleVacio);
        } else if (describir(QStringLiteral("TA_CONDIVA"), 3,
                             QStringLiteral("La condicion de Iva ingresada no existe"))) {
            // An existing VAT code decides the document type and overwrites what was there: "3"
            // gives type "3", any other gives CodigoTipoDocCuit(). An unknown VAT code leaves the
            // type alone.
            this->campo(QStringLiteral("DOCUMENTOTIPO"))
                ->setText(valor == u"3" ? QStringLiteral("3") : core::CodigoTipoDocCuit());
        }
    } else if (lang::igual(dato, QStringLiteral("CPOSTAL"))) {
        // A postal code missing from the table is accepted: no flag, no message, and town and
        // province keep their texts.
        if (!valor.isEmpty() &&
            existe(QStringLiteral("ta_codigospostales"), QStringLiteral("cp"), valor, rs)) {
            QLineEdit* localidad = this->campo(QStringLiteral("LOCALIDAD"));
            const QString town = textoColumna(rs, QStringLiteral("Localidad"));
            // Town and province are filled just where they are blank, so what the operator typed
            // survives. Consultar relies on this: the town and province it writes are not replaced
            // when its last step validates the postal code.
            if (lang::Trim(localidad->text()).isEmpty() && !town.isEmpty())
                localidad->setText(town);
            QLineEdit* provincia = this->campo(QStringLiteral("PROVINCIA"));
            if (lang::Trim(provincia->text()).isEmpty())
                provincia->setText(textoColumna(rs, QStringLiteral("idProvincia")));
        }
    } else if (lang::igual(dato, QStringLiteral("DOCUMENTOTIPO"))) {
        if (valor.isEmpty())
            mostrarDetalle(0, kDetalleVacio);
        else
            describir(QStringLiteral("TA_TIPODOCUMENTO"), 0,
                      QStringLiteral("El tipo de documento ingresado no existe"));
    }
    // Every branch comes through here, including those that did no look-up and left rs unopened.
    db.CierraRecordset(rs);

    // Without a message LblProceso keeps its earlier text, as a valid code does not clear it.
    if (!mensaje.isEmpty()) {
        gDisplay().CartelCerrar();
        LblProceso->setText(mensaje);
    }
}

void FrmCliEventual::Consultar()
{
    // Taken once, before the look-up window moves the focus. With no field visited yet
    // campoActivo_ is -1, activo is null, and the second step ends the run through the empty tag.
    QLineEdit* activo = txtFields.value(campoActivo_);
    QString tag;
    QString codigo;
    QString localidad;
    bool conLocalidad = false;
    // Once true, each later step returns without doing anything. A field without a Tag or a
    // cancelled look-up therefore changes no field text.
    bool fin = false;
    // A look-up of the table named by the Tag: the chosen code trimmed, "" when cancelled.
    const auto consultarTabla = [&]() {
        QString tabla = tag;
        QString columnaDescripcion;
        QString item;
        lookup::ConsultarTabla(tabla, columnaDescripcion, codigo, item, -1, QString());
        // The look-up window has closed: the focus comes back to the field, as the confirming
        // key below expects.
        if (isVisible()) {
            QApplication::setActiveWindow(this);
            activo->setFocus();
        }
        codigo = lang::Trim(codigo);
        // Without the query-mask file the look-up hands back the town column's name, not the
        // town: the town is then read from the chosen postal code's row below.
        const std::optional<lookup::ColumnasTabla> columnas = lookup::columnasTabla(tabla);
        // False just when the item handed back is the town column's own name, for example the word
        // "Localidad" where that is the column. The two steps that use it check for the postal
        // code table first, so its value does not matter for other tables.
        conLocalidad = !(columnas && !columnas->item.isEmpty() && item == columnas->item);
        localidad = conLocalidad ? item : QString();
        fin = codigo.isEmpty();
    };
    // Wraps a body as a step that checks fin when it runs, not when the list is built. The bodies
    // hold this method's locals by reference, so the steps must finish before Consultar returns.
    const auto mientras = [&](std::function<void()> cuerpo) -> core::Step {
        return [&fin, cuerpo = std::move(cuerpo)]() -> std::optional<core::ErrorInfo> {
            if (fin)
                return std::nullopt;
            return core::errorDelTrabajo(cuerpo);
        };
    };

    // The order matters: the postal code's province and town are written first, then the code, and
    // last a simulated Return validates the field and moves on as if the operator had typed the
    // code.
    core::runSteps(
        {
            mientras([&] { BusquedaCodigo1->hide(); }),
            mientras([&] {
                tag = activo ? lang::Trim(tagDe(activo)) : QString();
                fin = tag.isEmpty();
            }),
            mientras(consultarTabla),
            mientras([&] {
                if (!lang::igual(tag, QStringLiteral("TA_CODIGOSPOSTALES")))
                    return;
                activo->setText(codigo);
                ado::Recordset rs;
                if (existe(QStringLiteral("ta_codigospostales"), QStringLiteral("cp"), codigo,
                           rs)) {
                    QLineEdit* provincia = campo(QStringLiteral("PROVINCIA"));
                    // Unlike CampoValida, a chosen postal code replaces a province already typed.
                    provincia->setText(lang::Trim(textoColumna(rs, QStringLiteral("idProvincia"))));
                    // A town handed back by the look-up wins over the one in the row.
                    if (!conLocalidad) {
                        localidad = textoColumna(rs, QStringLiteral("LOCALIDAD"));
                        conLocalidad = true;
                    }
                    core::gDB().CierraRecordset(rs);
                    // Setting the text does not refresh the province's description, so it is
                    // validated explicitly, after this step's own recordset is closed.
                    CampoValida(provincia);
                }
            }),
            mientras([&] {
                if (lang::igual(tag, QStringLiteral("TA_CODIGOSPOSTALES")) && conLocalidad)
                    campo(QStringLiteral("LOCALIDAD"))->setText(localidad);
            }),
            mientras([&] { activo->setText(codigo); }),
            mientras([&] { txtFields_KeyDown(campoActivo_, platform::keys::vbKeyReturn, 0); }),
        },
        core::reporterFor(QStringLiteral("Consultar")));
}

// ---- Field events ----

void FrmCliEventual::txtFields_GotFocus(int Index)
{
    QLineEdit* c = txtFields.value(Index);
    if (!c)
        return;
    // Kept after the focus leaves for a button or the pop-up, so that Consultar and the pop-up's
    // choice still know which field they serve.
    campoActivo_ = Index;
    session::marcarParaValidar(c);
    if (lang::Trim(tagDe(c)).isEmpty())
        return;
    // After the field's own focus handling, which may select the whole text.
    QTimer::singleShot(0, c, [c] {
        // The focus may have moved on before the timer fires. The selection covers the trimmed
        // length: "12" followed by three blanks selects two characters.
        if (c->hasFocus())
            c->setSelection(0, lang::Trim(c->text()).size());
    });
}

void FrmCliEventual::txtFields_LostFocus(int Index)
{
    QLineEdit* c = txtFields.value(Index);
    if (!c)
        return;
    session::pintarColores(c, {{QPalette::Base, Qt::white}, {QPalette::Text, Qt::black}});
}

void FrmCliEventual::txtFields_KeyPress(int Index, int& KeyAscii)
{
    QLineEdit* c = txtFields.value(Index);
    if (!c)
        return;
    // The filter may change the character, and the result goes back to the caller through
    // KeyAscii.
    QChar caracter(KeyAscii);
    core::gEnlaceCampos().FiltrarTecla(c, caracter);
    KeyAscii = caracter.unicode();
}

void FrmCliEventual::txtFields_KeyDown(int Index, int KeyCode, int)
{
    QLineEdit* c = txtFields.value(Index);
    if (!c)
        return;
    // The key preview runs before the field handles the key, so this is the text before the edit.
    // KeyUp stores the text after it in TextoCampo.
    BusquedaCodigo1->TextoAnterior = c->text();
    if (!core::gEnlaceCampos().EsTeclaConfirmar(KeyCode))
        return;
    // The check tells the operator itself what it finds.
    session::validarAlConfirmar(c, [&] { core::pasoSilencioso([&] { CampoValida(c); }); });
    // A code that does not exist keeps the operator in the field, while leaving it another way is
    // not refused.
    if (!invalido_)
        core::gEnlaceCampos().SiguienteCampo(KeyCode);
}

void FrmCliEventual::txtFields_Validate(int Index, bool& Cancel)
{
    Cancel = false;
    // The check tells the operator itself what it finds.
    if (QLineEdit* c = txtFields.value(Index))
        session::validarAlSalir(c, nullptr, [&] { core::pasoSilencioso([&] { CampoValida(c); }); });
}

void FrmCliEventual::txtFields_KeyUp(int Index, int KeyCode, int)
{
    QLineEdit* c = txtFields.value(Index);
    if (!c)
        return;
    BusquedaCodigo1->TextoCampo = c->text();
    MostrarBusquedaCodigo(BusquedaCodigo1, c, KeyCode, QStringLiteral("0"));
}

void FrmCliEventual::BusquedaCodigo1_CodigoElegido()
{
    QLineEdit* activo = txtFields.value(campoActivo_);
    if (activo) {
        // The code is copied and the field focused before the simulated Return, because receiving
        // the focus marks the field for validation.
        activo->setText(lang::Trim(BusquedaCodigo1->CodigoSeleccionado()));
        activo->setFocus();
        txtFields_KeyDown(campoActivo_, platform::keys::vbKeyReturn, 0);
    }
    BusquedaCodigo1->hide();
}

void FrmCliEventual::BusquedaCodigo1_LostFocus()
{
    BusquedaCodigo1->hide();
}

// ---- Key preview and focus ----

void FrmCliEventual::conectarVistaPrevia()
{
    // Gives -1 for controls that are not one of the fields, which the handlers below use to skip
    // them.
    const auto indice = [this](QWidget* c) {
        return txtFields.indexOf(qobject_cast<QLineEdit*>(c));
    };
    session::VistaPreviaTeclas::Manejadores m;
    // The window's handler takes KeyCode by value, so it cannot swallow the key: the field's
    // handler gets the same one afterwards.
    m.KeyDown = [this, indice](QWidget* control, int& KeyCode, int Shift) {
        Form_KeyDown(KeyCode, Shift);
        if (const int i = indice(control); i >= 0)
            txtFields_KeyDown(i, KeyCode, Shift);
    };
    m.KeyPress = [this, indice](QWidget* control, int& KeyAscii) {
        if (const int i = indice(control); i >= 0)
            txtFields_KeyPress(i, KeyAscii);
    };
    m.GotFocus = [this, indice](QWidget* control) {
        if (const int i = indice(control); i >= 0)
            txtFields_GotFocus(i);
    };
    m.LostFocus = [this, indice](QWidget* control, QWidget* destino) {
        const int i = indice(control);
        if (i < 0)
            return;
        // The validate event comes when the focus moves to a control that causes validation;
        // not once the window is hiding.
        if (isVisible() && session::causaValidacion(destino)) {
            // Required by the signature and then dropped, since txtFields_Validate leaves it
            // false.
            bool cancelar = false;
            txtFields_Validate(i, cancelar);
        }
        txtFields_LostFocus(i);
    };
    // txtFields must be filled by now, because the loop below reaches just the fields that exist
    // at this moment.
    new session::VistaPreviaTeclas(this, std::move(m));
    // Key releases reach the fields' KeyUp handler.
    for (QLineEdit* c : txtFields)
        c->installEventFilter(this);
}

bool FrmCliEventual::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        const int indice = txtFields.indexOf(qobject_cast<QLineEdit*>(watched));
        auto* tecla = static_cast<QKeyEvent*>(event);
        // A held key produces repeated releases. They are skipped, so the pop-up search runs once,
        // when the key is really let go. The event still goes on to QDialog.
        if (indice >= 0 && !tecla->isAutoRepeat())
            txtFields_KeyUp(indice, platform::keys::keyCode(tecla->key()),
                            platform::keys::shiftState(tecla->modifiers()));
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace customers
