// What the benchmarks of the box confirmation share: the station window on an order, with the
// piece, the product and the pieces of a box already given.
#pragma once

#include "packing/station/frm_empaque2024.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <memory>

namespace banco
{

// The station on order `pedido` (its boxes in the grid), a piece of lot 321 and sheet 7 shown,
// the product and one piece chosen, weight limits 5 to 600 kg, the label not shown on screen.
inline std::unique_ptr<frmEmpaque2024> estacionEnPedido(int pedido, const char* producto)
{
    auto w = std::make_unique<frmEmpaque2024>();
    w->txtFields[frmEmpaque2024::kIdPreparacion]->setText(QString::number(pedido));
    w->inicializaGrid();
    w->cargaTropa();
    w->PesoMinimo = 5;
    w->PesoMaximo = 600;
    w->lbltropa->setText(QStringLiteral("321"));
    w->lblplanilla->setText(QStringLiteral("7"));
    w->txtFields[frmEmpaque2024::kCategoria]->setText(QLatin1String(producto));
    w->txtFields[frmEmpaque2024::kPiezas]->setText(QStringLiteral("1"));
    w->chkPantalla->setChecked(false);
    return w;
}

} // namespace banco
