// The lost-link sweep and the dialog service that answers every box of a pass the same way.
#include "enlace_perdido.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/exit_service.h"
#include "support/connection_faults.h"

#include <gtest/gtest.h>
#include <memory>

namespace testsupport
{
namespace
{

// More boxes than this in one run is a writer asking forever: the pass gives up instead.
constexpr int kMaximoCajas = 60;

// One is made for each run of the writer, so its count of boxes starts from zero at every position
// of the sweep.
class RespuestaFija : public ui::DialogService
{
  public:
    explicit RespuestaFija(Respuesta r) : r_(r) {}

    int msgBox(const QString& prompt, int style, const QString& title) override
    {
        // Boxes 1 to 60 get the pass's answer. Box 61 records the test failure, and it and those
        // after it are answered as Anular, so a writer that loops on Retry gets a way out. The
        // count goes on past 61, which keeps the failure from being reported again.
        if (++cajas_ > kMaximoCajas) {
            if (cajas_ == kMaximoCajas + 1)
                ADD_FAILURE() << "the writer keeps asking: " << title.toStdString() << " / "
                              << prompt.toStdString();
            return responder(Respuesta::Anular, style);
        }
        return responder(r_, style);
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseFile(const ui::FileRequest&) override { return std::nullopt; }
    std::optional<QDate> chooseDate(const QString&, const QDate&) override { return std::nullopt; }
    int cajas() const { return cajas_; }

  private:
    static int responder(Respuesta r, int style)
    {
        // The low three bits of a style hold its set of buttons; the icon and default button are
        // masked off, so vbYesNo with an exclamation icon (4 + 48 = 52) still gives 4.
        switch (style & 7) {
        case ui::vbAbortRetryIgnore:
            return r == Respuesta::Reintentar ? ui::vbRetry
                   : r == Respuesta::Omitir   ? ui::vbIgnore
                                              : ui::vbAbort;
        case ui::vbRetryCancel:
            return r == Respuesta::Reintentar ? ui::vbRetry : ui::vbCancel;
        case ui::vbYesNo:
            return r == Respuesta::Reintentar ? ui::vbYes : ui::vbNo;
        case ui::vbYesNoCancel:
            return r == Respuesta::Reintentar ? ui::vbYes
                   : r == Respuesta::Omitir   ? ui::vbNo
                                              : ui::vbCancel;
        // Omitir takes OK here, while the Retry/Cancel and Yes/No boxes give it their negative
        // button.
        case ui::vbOKCancel:
            return r == Respuesta::Anular ? ui::vbCancel : ui::vbOK;
        default:
            return ui::vbOK;
        }
    }

    Respuesta r_;
    int cajas_ = 0;
};

} // namespace

QString nombre(Respuesta r)
{
    switch (r) {
    case Respuesta::Reintentar:
        return QStringLiteral("Reintentar");
    case Respuesta::Omitir:
        return QStringLiteral("Omitir");
    case Respuesta::Anular:
        return QStringLiteral("Anular");
    }
    return {};
}

int barrerEnlacePerdido(ado::Connection& cnn, const Escritor& escritor,
                        const QList<Respuesta>& respuestas)
{
    int barridas = 0;
    for (Respuesta r : respuestas) {
        SCOPED_TRACE(nombre(r).toStdString());
        // Shared by the two lambdas: the sweep runs the writer first and the check after it, so
        // the check reads the count of its own run.
        int cajas = 0;
        const int posiciones = ado::faults::sweepLostLink(
            cnn, escritor.preparar,
            [&] {
                // Each run is a program of its own: a No to the lost-link question that ended
                // the last one does not silence this one's questions.
                ui::resetExit();
                auto servicio = std::make_unique<RespuestaFija>(r);
                // The service is handed over on the next line, so this reference is the way back
                // to its count. It must be read before the earlier service is put back, which ends
                // this one's use.
                RespuestaFija& contestador = *servicio;
                auto anterior = ui::setDialogService(std::move(servicio));
                escritor.escribir();
                cajas = contestador.cajas();
                ui::setDialogService(std::move(anterior));
            },
            [&](int posicion) {
                if (escritor.comprobar)
                    escritor.comprobar(Corte{r, posicion, cajas});
            },
            escritor.alPerderse);
        // The position that was never reached is not counted: a writer of three operations is cut
        // at 0, 1 and 2, ends whole at 3, and gives 3.
        barridas = std::max(barridas, posiciones);
    }
    return barridas;
}

} // namespace testsupport
