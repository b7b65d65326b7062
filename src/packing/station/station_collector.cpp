// The hand-held data collector's codes: every pending code of the packing zone is loaded as if
// typed into the piece field and confirmed with "Cargar  >", then marked as processed.
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_steps.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

void frmEmpaque2024::CmdColector_Click()
{
    // One run at a time: the button stays disabled while the codes are treated, and a click
    // that reaches the handler all the same (events are handled between codes) is let go.
    if (colectorEnCurso_)
        return;
    colectorEnCurso_ = true;
    const bool habilitado = CmdColector->isEnabled();
    CmdColector->setEnabled(false);
    const auto alTerminar = qScopeGuard([&] {
        CmdColector->setEnabled(habilitado);
        colectorEnCurso_ = false;
    });

    // The pending codes, read whole.
    QList<std::pair<QVariant, QString>> codigos;
    // Codes that cannot be read stay pending for the next run.
    estacion::pasoSilencioso([&] { codigos = modelo_.codigosColector(); });
    contarFallas();

    for (const auto& [id, codigo] : codigos) {
        QCoreApplication::processEvents();
        txtFields[kPieza]->setText(lang::Trim(codigo));
        // It tells its own failures.
        CmdCargar_Click();
        // Marked whatever the validation gave, unless no order could take it or it is a piece of
        // the other species: the validation's message told why, and the row stays pending for
        // an open order or a station of that species. A failed update leaves the row for the
        // next run; a failure of the database is told.
        const estacion::Resultado r =
            pasoDelModelo([&] { return modelo_.marcarCodigoColector(id, codigo); });
        if (r.falla)
            mostrar(r);
    }
}
