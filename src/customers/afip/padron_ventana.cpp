// The registry commands of the customer window: check the CUIT, query the registry, fill and
// validate the fields (a failed query leaves the typed fields alone), and the certificate page.
#include "customers/afip/padron_ventana.h"

#include "customers/afip/consulta_padron.h"
#include "customers/afip/soap_https.h"
#include "customers/frm_cli_eventual.h"
#include "customers/padron_cliente.h"

#include "core/cuit/cuit.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "platform/lang/lang.h"

#include <QLabel>
#include <QLineEdit>
#include <QUrl>

namespace customers
{

namespace
{

const QString kSinDetalle = QStringLiteral("...");

// A status text is drawn at once by repaint() rather than left for the event loop, so it shows
// while the command that set it is still working.
void estado(FrmCliEventual& v, const QString& texto)
{
    v.LblProceso->setText(texto);
    v.LblProceso->repaint();
}

// A field the window lacks reads as empty text, the same as a field left blank, so callers need no
// null check.
QString texto(FrmCliEventual& v, const char* campo)
{
    QLineEdit* c = v.campo(QString::fromLatin1(campo));
    return c ? c->text() : QString();
}

// The registry's value cut to what the field (and its column) takes.
void poner(FrmCliEventual& v, const char* campo, const QString& valor)
{
    if (QLineEdit* c = v.campo(QString::fromLatin1(campo)))
        c->setText(valor.left(c->maxLength()));
}

void validar(FrmCliEventual& v, const char* campo)
{
    if (QLineEdit* c = v.campo(QString::fromLatin1(campo)))
        v.CampoValida(c);
}

// A step of the command; errors of the database or of the common routines are its errors.
core::Step paso(std::function<void()> accion)
{
    return pasoPadron(std::move(accion), QStringLiteral("FrmCliEventual"));
}

} // namespace

QString direccionConstancia(const QString& numeroTipeado)
{
    // The typed text goes after the "?" as the whole query, with no parameter name. Trimming comes
    // first, so outer spaces are not encoded; an inner one is, so "20 123" gives "20%20123". The
    // encoded form is plain ASCII, so fromLatin1 loses nothing.
    return afip::hostConstancia() + kRutaConstancia +
           QString::fromLatin1(QUrl::toPercentEncoding(lang::Trim(numeroTipeado)));
}

void CmdValidaCuit_Click(FrmCliEventual& v)
{
    QString numero, tipo, nombre, direccion, localidad, codPostal, provincia, condIva;
    // Stays true when the check itself raises an error and the operator goes on, so only a check
    // that answers false stops the command.
    bool valido = true;
    FallaConsulta falla;
    bool seguir = true;

    // The steps share the locals above by reference. A step that ends the sequence shows in
    // `completo`; an invalid number is not an error, so it needs its own flag, `seguir`, to stop
    // what follows.
    const bool completo = core::runSteps(
        {
            paso([&] { estado(v, QStringLiteral("Procesando...")); }),
            paso([&] { numero = texto(v, "NUMERO_DOCUMENTO"); }),
            paso([&] {
                // The type depends on the length without dots: "12.345.678" leaves 8 characters
                // and gives "3", while "20-12345678-9" keeps its hyphens, has 13 and gives "1".
                // The dots are removed from a copy because remove() changes the string in place.
                tipo = QString(numero).remove(u'.').size() == 8 ? QStringLiteral("3")
                                                                : QStringLiteral("1");
            }),
            paso([&] { valido = core::ValidaCuit(numero, tipo); }),
            paso([&] {
                if (!valido) {
                    estado(v, QStringLiteral("El Cuit Informado no es válido!"));
                    seguir = false;
                }
            }),
        },
        core::reporterFor(QStringLiteral("CMDVALIDACUIT")));
    if (!completo || !seguir)
        return;

    // From here on `numero` is no longer the text as typed: this result is what the registry is
    // asked for and, if the query succeeds, what is written back into the number field. The check
    // above must therefore come first if it is to judge the operator's own text.
    numero = core::gFunciones().QuitarCaracteres(numero, QStringLiteral("-"), QStringLiteral("/"),
                                                 QStringLiteral("."));
    numero = core::gFunciones().QuitarCaracteres(numero, QStringLiteral(" "));
    consultaPadronContribuyentesAFIP(numero, nombre, direccion, localidad, codPostal, provincia,
                                     condIva, &falla);
    if (falla.fallo) {
        // The operator's typed data stays; only the descriptions the query would change reset.
        v.LblProceso->setAutoFillBackground(true);
        // The Window colour is painted only because autoFillBackground was turned on above. The
        // palette is copied, changed and set again, as the widget's own cannot be edited in place.
        QPalette blanco = v.LblProceso->palette();
        blanco.setColor(QPalette::Window, Qt::white);
        v.LblProceso->setPalette(blanco);
        estado(v, falla.mensaje);
        // value() gives null for a label that is not there, which is then skipped.
        if (QLabel* d = v.lblDetalle.value(0))
            d->setText(kSinDetalle);
        if (QLabel* d = v.lblDetalle.value(3))
            d->setText(kSinDetalle);
        return;
    }

    // Every field is written before the first validation, so the validations see the complete new
    // data. An empty VAT condition is entered as "3".
    core::runSteps(
        {
            paso([&] {
                // Must run before the next step: a blank FANTASIA takes the CONTACTO the window
                // held, which the registry's name then overwrites. With the two swapped, it would
                // receive the new name instead.
                if (lang::Trim(texto(v, "FANTASIA")).isEmpty())
                    poner(v, "FANTASIA", texto(v, "CONTACTO"));
            }),
            paso([&] { poner(v, "CONTACTO", nombre); }),
            paso([&] { poner(v, "CALLE", direccion); }),
            paso([&] { poner(v, "LOCALIDAD", localidad); }),
            paso([&] { poner(v, "NUMERO_DOCUMENTO", numero); }),
            paso([&] { poner(v, "IVA", condIva.isEmpty() ? QStringLiteral("3") : condIva); }),
            paso([&] { poner(v, "DOCUMENTOTIPO", lang::Trim(core::CodigoTipoDocCuit())); }),
            paso([&] { poner(v, "PROVINCIA", v.CodProvincia(provincia)); }),
            paso([&] { poner(v, "CPOSTAL", lang::Trim(codPostal)); }),
            paso([&] { validar(v, "PROVINCIA"); }),
            paso([&] { validar(v, "IVA"); }),
            paso([&] { validar(v, "DOCUMENTOTIPO"); }),
            paso([&] {
                // Validates the postal code only when the registry gave one without a town: "1414"
                // with no town runs it, while "1414" with a town, or no postal code at all, does
                // not.
                if (!lang::Trim(codPostal).isEmpty() && localidad.isEmpty())
                    validar(v, "CPOSTAL");
            }),
            paso([&] { estado(v, QStringLiteral("...")); }),
        },
        core::reporterFor(QStringLiteral("CMDVALIDACUIT")));
}

QString FrmCliEventual::CodProvincia(const QString& provincia)
{
    // The qualifier is needed: a plain CodProvincia here would name this member and call itself
    // without end.
    return customers::CodProvincia(provincia);
}

void CmdConstancia_Click(FrmCliEventual& v)
{
    // The certificate's page is only shown, nothing is written: one that does not open is
    // written down and the window goes on.
    core::pasoSilencioso([&] {
        // The address is built inside the silent step too, so an error while reading the field is
        // handled like a page that fails to open. The number is not checked first.
        core::gSistema().EjecutarShell(qintptr(v.winId()), QStringLiteral("open"),
                                       direccionConstancia(texto(v, "NUMERO_DOCUMENTO")), QString(),
                                       QString(), 0);
    });
}

void instalarConsultaPadron()
{
    // Order matters: both commands have the same signature, so swapping them would compile and
    // exchange the window's two actions.
    setAccionesPadron({&customers::CmdValidaCuit_Click, &customers::CmdConstancia_Click});
}

} // namespace customers
