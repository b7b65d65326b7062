// The look-up window in the station tests: acting on it once it shows modally (offscreen),
// reading its rows and choosing one.
#pragma once

#include "lookup/consultas_fixture.h"
#include "lookup/lib_frm_cons3.h"
#include "lookup/lista_consulta.h"
#include "platform/lang/lang.h"

#include <functional>
#include <gtest/gtest.h>

namespace estaciontest
{

// Runs `accion` on the look-up window as soon as it shows modally. A window still shown after
// the action is hidden and fails the test; one that never shows fails it too.
inline void alMostrarse(std::function<void(lookup::Lib_FrmCons3&)> accion)
{
    lookuptest::cuandoSeMuestre<lookup::Lib_FrmCons3>(std::move(accion));
}

// The rows of the window's list, cells joined by "|".
inline QStringList filasDe(const lookup::Lib_FrmCons3& v)
{
    QStringList filas;
    for (int r = 0; r < v.ListView1->filas(); ++r) {
        QStringList celdas;
        for (int c = 0; c < v.ListView1->columnas(); ++c)
            celdas << lang::Trim(v.ListView1->texto(r, c));
        filas << celdas.join(u'|');
    }
    return filas;
}

// Chooses the first row whose cells hold `texto` in column `columna`.
inline void elegir(lookup::Lib_FrmCons3& v, int columna, const QString& texto)
{
    for (int r = 0; r < v.ListView1->filas(); ++r)
        if (lang::Trim(v.ListView1->texto(r, columna)) == texto) {
            v.ListView1->seleccionar(r);
            v.CmdAceptar_Click();
            return;
        }
    ADD_FAILURE() << "no row with " << texto.toStdString();
    v.CmdCancelar_Click();
}

} // namespace estaciontest
