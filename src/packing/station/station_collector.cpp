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

    // Each pending code loaded as if typed into the piece field; the model marks it treated.
    modelo_.tratarColector([this](const QString& codigo) {
        QCoreApplication::processEvents();
        txtFields[kPieza]->setText(codigo);
        // It tells its own failures.
        CmdCargar_Click();
    });
    // Codes that could not be read or marked stay pending for the next run; a failure of the
    // database is told once the run is over.
    contarFallas();
}
