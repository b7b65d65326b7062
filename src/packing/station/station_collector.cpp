// The hand-held data collector's codes: every pending code of the packing zone is loaded as if
// typed into the piece field and confirmed with "Cargar  >", then marked as processed.
#include "core/datos/db_dll.h"
#include "core/utilidades/globales.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_sql.h"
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

    // The pending codes, read whole; a Null code reads as "" (then "Cargar  >" asks for one).
    QList<std::pair<QVariant, QString>> codigos;
    estacion::pasoSilencioso([&] {
        core::DB_Dll& db = core::gDB();
        ado::Recordset rs;
        estacion::abrir(QStringLiteral("SELECT * FROM MV_TransmisionesCodigos WHERE zona = 'C' "
                                       "AND procesado = 0"),
                        rs);
        if (rs.State() != ado::adStateOpen)
            return;
        for (; !rs.EOF_(); rs.MoveNext())
            codigos.append({rs.Fields(QStringLiteral("ID")).Value(),
                            lang::textOf(core::gFunciones().SinNulo(
                                rs.Fields(QStringLiteral("Codigo")).Value()))});
        db.CierraRecordset(rs);
    });

    for (const auto& [id, codigo] : codigos) {
        QCoreApplication::processEvents();
        txtFields[kPieza]->setText(lang::Trim(codigo));
        estacion::pasoSilencioso([&] { CmdCargar_Click(); });
        // Marked whatever the validation gave; a failed update leaves the row for the next run.
        estacion::pasoSilencioso([&] {
            core::gDB().EjecutaConsultaSQL(QString(
                QStringLiteral("UPDATE MV_TransmisionesCodigos SET PROCESADO = 1 WHERE ID = ") +
                estacion::numeroSql(id)));
        });
    }
}
