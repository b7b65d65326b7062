// The cut list and the product list: what they hold for the species and the boning type, and
// what choosing an entry puts into the product field.
#include "core/utilidades/globales.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_steps.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

void frmEmpaque2024::CargarProductos()
{
    // Cuts that cannot be read leave the list empty, and the next order loaded reads them again.
    estacion::pasoSilencioso([&] { modelo_.cargarCortes(); });
    contarFallas();
    mostrarCortes();
    // An empty cut list leaves the product list as it was.
    if (!modelo_.cortes().isEmpty())
        mostrarProductos();
}

QVariant frmEmpaque2024::cargarArticulos()
{
    // A piece of article "." lists no products.
    if (modelo_.pieza() && modelo_.pieza()->articulo == QStringLiteral("."))
        return {};
    // A product list that cannot be read stays empty, and the next piece reads it again.
    estacion::pasoSilencioso([&] { modelo_.cargarArticulos(); });
    contarFallas();
    setWindowTitle(lblTitulo->text());
    lblArticulos->setText(modelo_.tituloProductos());
    lblArticulos->repaint();
    mostrarProductos();
    return {};
}

QString frmEmpaque2024::codigoEntradaProducto(const QString& entrada)
{
    const QString inicio = lang::Trim(entrada.left(50));
    const int separador = inicio.indexOf(QStringLiteral(" - "));
    return separador < 0 ? QString() : inicio.left(separador);
}

void frmEmpaque2024::cmbCortes_Change()
{
    modelo_.elegirCorte(cmbCortes->currentText());
    dibujar();
}

void frmEmpaque2024::cmbCortes_Click()
{
    const QString texto = lang::Trim(cmbCortes->currentText());
    if (texto.length() <= 10)
        return;
    // A choice made by the operator hands the focus on to the pieces, with their text selected,
    // so that what is typed next never lands in the list's own text.
    if (cmbCortes->hasFocus() ||
        !texto.contains(modelo_.vista().rotuloProducto, Qt::CaseInsensitive)) {
        txtFields[kPiezas]->setFocus();
        txtFields[kPiezas]->selectAll();
    }
    modelo_.elegirCorte(texto);
    dibujar();
}

void frmEmpaque2024::cmbCortes_LostFocus() {}

void frmEmpaque2024::LstProductos_Click()
{
    const QListWidgetItem* item = LstProductos->currentItem();
    if (!item)
        return;
    const QString codigo = codigoEntradaProducto(item->text());
    if (codigo.isEmpty())
        return;
    const int i = core::gEnlaceCampos().IndiceCampo(QStringLiteral("categoria"), controlesCampos());
    QLineEdit* producto = txtFields[i < 0 ? kCategoria : i];
    producto->setText(codigo);
    // It tells its own failures.
    CampoValida(producto);
    txtFields[kKilos]->setFocus();
}

void frmEmpaque2024::AplicarCorteGuardado()
{
    const QString codigo =
        lang::Trim(modelo_.pedido() ? modelo_.pedido()->controladoPor : QString());
    if (codigo.isEmpty())
        return;
    {
        // The station's own choice of the stored entry, not the operator's: it chooses no product
        // and moves no focus.
        const QSignalBlocker bloqueo(cmbCortes);
        cmbCortes->setCurrentIndex(BuscarCodigoEnCombo(cmbCortes, codigo));
    }
    cmbCortes->update();
    txtFields[kCategoria]->setText(UltimoCodigoEtiqueta());
}
