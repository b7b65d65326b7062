// The article window's price fields: the recomputation of price and margin when cost, margin or
// price change; the field validation, with the VAT rate, cost, price and margin checks here and
// the other fields' in frm_art_alta_datos.cpp.
#include "articles/frm_art_alta.h"
#include "articles/precios.h"

#include "core/datos/comunes.h"
#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <stdexcept>

// Keeps cost, margin and price in step while the operator edits them, and checks a field when it
// is validated. CampoValida queues the steps for the control's bound field, runs them in order and
// then shows the message left by a failed check. Its steps call CalcularPrecio, which reads the
// boxes through importeDe; that throws for a field with no box, so the reads run inside steps.
// CostoAnterior and PrecioAnterior hold the last amounts handled, so an unchanged box triggers no
// recomputation, and Grabando holds recomputation back during a save.
lang::Currency FrmArtAlta::importeDe(const QString& dataField) const
{
    QLineEdit* box = campo(dataField);
    if (!box)
        throw std::invalid_argument("no box bound to that field");
    return core::gFunciones().ValorMoneda(box->text());
}

void FrmArtAlta::CalcularPrecio(const QString& campoCambiado, bool margen)
{
    using lang::Currency;
    // A box that holds no amount counts as zero and leaves the computed box as it was: the
    // operator is typing, and the check of the box itself tells him about it.
    const core::PasosSilenciosos paso;
    // A changed margin is looked up as Precio, so aplicaIva answers for the price that will be
    // computed from it.
    const QString nombre =
        lang::igual(campoCambiado, "UTL_P1") ? QStringLiteral("Precio") : campoCambiado;
    Currency costo, precio, tasa;
    // Each amount has its own step, so a cost that cannot be read stays at zero while price and
    // rate are still taken.
    paso([&] { costo = importeDe(QStringLiteral("Costo")); });
    paso([&] { precio = importeDe(QStringLiteral("Precio")); });
    paso([&] { tasa = importeDe(QStringLiteral("TasaIva")); });
    paso([&] {
        // A rate of zero, whether typed, empty or unreadable, is replaced by the PIVA setting
        // before the formulas use it.
        if (tasa.isZero())
            tasa = core::gFunciones().ValorMoneda(core::Cfg(QStringLiteral("PIVA")));
    });
    bool exento = false;
    paso([&] {
        QList<QWidget*> casillas(ChkFields.begin(), ChkFields.end());
        const int i = core::gEnlaceCampos().IndiceCampo(QStringLiteral("Exento"), casillas);
        exento = i >= 0 && valorCheck(ChkFields[i]) != 0;
    });
    const bool iva = articulos::aplicaIva(exento, PreciosConIva, PrecioClase2ConIva, nombre);

    const auto calcularPrecio = [&](Currency m) {
        paso([&] {
            const Currency p = articulos::precioDesdeMargen(costo, m, tasa, iva);
            campo(QStringLiteral("Precio"))
                ->setText(core::FmtMoneda(p.toString(), -1, false).toString());
            // Records the computed price as already handled, so validating the price box does not
            // turn it back into a new margin when its text reads as the same amount.
            PrecioAnterior = p;
        });
    };
    const auto margenActual = [&] {
        Currency m;
        paso([&] { m = importeDe(QStringLiteral("UTL_P1")); });
        return m;
    };

    if (margen) {
        const Currency m = margenActual();
        // With a margin of zero or less the price is left alone, so an article priced by hand
        // keeps its price when the cost changes.
        if (m > Currency())
            calcularPrecio(m);
        return;
    }
    if (lang::igual(nombre, "Costo")) {
        const Currency m = margenActual();
        if (m > Currency())
            calcularPrecio(m);
        return;
    }
    if (!lang::igual(nombre, "Precio"))
        return;
    // Starts from the typed price, so a failure in precioNeto still leaves an amount to compare
    // with the cost.
    Currency neto = precio;
    Currency m;
    paso([&] { neto = articulos::precioNeto(precio, tasa, iva); });
    paso([&] { m = articulos::margenDesdePrecio(costo, precio, tasa, iva); });
    paso([&] {
        // A margin is shown only when the net price is above cost: cost 100 with net 100 or 90
        // gives "0", with net 130 the computed margin.
        campo(QStringLiteral("UTL_P1"))
            ->setText(costo < neto ? articulos::textoImporte(m) : QStringLiteral("0"));
    });
}

void FrmArtAlta::CampoValida(QLineEdit* control)
{
    // Cleared before the null test, so a call without a control also ends with no error pending.
    HayError = false;
    if (!control)
        return;
    QString mensaje;
    const QString df = control->property("DataField").toString();
    const auto fallo = [&](const QString& texto) {
        HayError = true;
        mensaje = texto;
    };
    QString valor = control->text();
    core::Funciones& f = core::gFunciones();
    PasosCampo pasos;
    const auto paso = [&](std::function<bool()> p) { pasos.push_back(std::move(p)); };
    // What the steps share; they run after the branch below has queued them.
    const bool esCosto = lang::igual(df, "Costo");
    lang::Currency numero;
    if (lang::igual(df, "Utl_P1")) {
        paso([&] {
            // Converted here first, because a conversion error in this step is reported, while
            // CalcularPrecio passes over it silently.
            valor = f.ValorMoneda(valor).toString();
            return true;
        });
        paso([&] {
            if (!Grabando)
                CalcularPrecio(df, true);
            return true;
        });
    } else if (lang::igual(df, "TasaIVA")) {
        paso([&] {
            if (lang::Trim(valor).isEmpty())
                return true;
            const lang::Currency tasa = f.ValorMoneda(valor);
            // Zero is accepted without asking EsAlicuotaIva; 101 fails the range test, and 21
            // passes only if that function knows it.
            if (tasa.isZero())
                return true;
            if (tasa < lang::Currency() || tasa > lang::Currency::fromInt(100))
                fallo(QStringLiteral(
                    "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100"));
            else if (!articulos::EsAlicuotaIva(float(tasa.toDouble())))
                fallo(QStringLiteral("Alicuota de IVA no habilitada en configuración"));
            return true;
        });
    } else if (esCosto || lang::igual(df, "Precio")) {
        paso([&] {
            if (valor.length() > 10)
                fallo(esCosto ? QStringLiteral("Verifique el campo COSTO, limite 10 caracteres")
                              : QStringLiteral("Verifique el campo precio, limite 10 caracteres"));
            // False ends the queue: during a save only the length is checked, and the amounts are
            // not recomputed.
            return !Grabando;
        });
        paso([&] {
            numero = f.ValorMoneda(valor);
            return true;
        });
        paso([&] {
            if (numero != (esCosto ? CostoAnterior : PrecioAnterior))
                CalcularPrecio(df, false);
            return true;
        });
        // Must follow the comparison above; stored earlier, the new amount would equal the
        // remembered one and nothing would be recomputed.
        paso([&] {
            (esCosto ? CostoAnterior : PrecioAnterior) = numero;
            return true;
        });
    } else {
        validarDatos(df, control, valor, fallo, pasos);
    }
    // Each step reports its own error: Retry runs that step again, Ignore goes on with the next,
    // any other answer ends the validation without the message.
    bool fin = false;
    std::vector<core::Step> corrida;
    for (const auto& p : pasos)
        corrida.push_back([&fin, &p]() -> std::optional<core::ErrorInfo> {
            // After a step ends the queue the rest count as done, so the run completes and the
            // message below is still shown.
            if (fin)
                return std::nullopt;
            return core::errorDelTrabajo([&] { fin = !p(); });
        });
    const bool completa = core::runSteps(corrida, [](const core::ErrorInfo& e) {
        return core::gDB().TratamientoErrores(e, core::kBotonesError,
                                              QStringLiteral("CAMPO_VALIDA"));
    });
    if (!completa)
        return;
    if (HayError) {
        ui::MsgBox(mensaje, ui::vbCritical, QStringLiteral("Aviso al operador..."));
        mensaje.clear();
    }
}
