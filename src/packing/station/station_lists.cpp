// The cut list and the product list: what they hold for the species and the boning type, and
// what choosing an entry puts into the product field.
#include "core/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/utilidades/globales.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_steps.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

namespace
{

// Entries of the cut list carry their code at the end, after this character.
const QString kBarraCortes = QStringLiteral("\u00a6");

// The two fixed entries of the ovine cut list: description padded to 98, the bar, 9 blanks
// and the code.
QString entradaOvina(const char* descripcion, const char* codigo)
{
    return QString::fromLatin1(descripcion).leftJustified(98, u' ') + kBarraCortes +
           QString(9, u' ') + QString::fromLatin1(codigo);
}

// An entry's code as the selection handlers read it: its last ten characters, trimmed.
QString codigoDeEntrada(const QString& entrada)
{
    return lang::Trim(entrada.right(10));
}

// A type or group code as the article table holds it (right-aligned in four), as a literal.
QString literalCodigo(const QString& codigo)
{
    return core::gDB().SQLValue(core::gFunciones().FormatoCodigo(codigo, 4), core::kLiteralTexto);
}

} // namespace

void frmEmpaque2024::CargarProductos()
{
    {
        // Loading selects nothing: the list's own events stay quiet meanwhile.
        const QSignalBlocker bloqueo(cmbCortes);
        cmbCortes->clear();
        if (EsOvino) {
            cmbCortes->addItem(entradaOvina("CARCASA OVINA CONGELADA EN 6 CORTES", "6C"));
            cmbCortes->addItem(entradaOvina("CORTE EN CUARTOS (3 PARTES) CUARTO DELANTERO/"
                                            "TRASERO/CENTRAL - CORTES OVINOS CON HUESO",
                                            "3C"));
        } else {
            estacion::pasoSilencioso([&] {
                const QString condicion = QStringLiteral(" WHERE IDTIPO=") +
                                          literalCodigo(core::Cfg(QStringLiteral("TipoDesposte"))) +
                                          QStringLiteral(" AND IDRUBRO=") +
                                          literalCodigo(QStringLiteral("B"));
                ado::Recordset rs;
                core::gDB().AbrirRecordset(
                    QString(QStringLiteral("SELECT * FROM V_MA_ARTICULOS") + condicion), rs);
                for (; !rs.EOF_(); rs.MoveNext())
                    cmbCortes->addItem(
                        core::gFunciones().AnchoFijo(
                            lang::Trim(lang::textOf(core::gFunciones().SinNulo(
                                rs.Fields(QStringLiteral("Descripcion")).Value()))),
                            100) +
                        kBarraCortes + QString(10, u' ') +
                        lang::Trim(lang::textOf(rs.Fields(QStringLiteral("IdArticulo")).Value())));
                core::gDB().CierraRecordset(rs);
            });
        }
        cmbCortes->setCurrentIndex(-1);
        cmbCortes->setEditText(QString());
    }
    if (cmbCortes->count() == 0)
        return;
    const QSignalBlocker bloqueo(LstProductos);
    LstProductos->clear();
    for (int i = 0; i < cmbCortes->count(); ++i)
        LstProductos->addItem(cmbCortes->itemText(i));
}

QVariant frmEmpaque2024::cargarArticulos()
{
    if (lblCategoriaTropa->text() == QStringLiteral("."))
        return {};
    QString tipo;
    estacion::pasoSilencioso([&] { tipo = core::Cfg(QStringLiteral("TipoDesposte")); });
    setWindowTitle(lblTitulo->text());
    QString condicion;
    if (lang::Trim(tipo).isEmpty()) {
        lblArticulos->setText(QStringLiteral("Mostrando Todos los Articulos"));
    } else {
        condicion = QStringLiteral(" WHERE IDTIPO=") + literalCodigo(tipo);
        estacion::pasoSilencioso([&] {
            lblArticulos->setText(QStringLiteral("Mostrando ") +
                                  lang::Trim(lang::textOf(core::gDB().DatosTabla(
                                      QStringLiteral("V_TA_TIPOARTICULO"), tipo,
                                      QStringLiteral("Descripcion"), QStringLiteral("idTIPO")))));
        });
        condicion += QStringLiteral(" AND IDRUBRO=") + literalCodigo(QStringLiteral("O"));
    }
    lblArticulos->repaint();
    {
        const QSignalBlocker bloqueo(LstProductos);
        LstProductos->clear();
    }
    if (lang::Trim(tipo).compare(QStringLiteral("MND"), Qt::CaseInsensitive) == 0)
        return {};
    estacion::pasoSilencioso([&] {
        ado::Recordset rs;
        core::gDB().AbrirRecordset(
            QString(QStringLiteral("SELECT * FROM V_MA_ARTICULOS") + condicion), rs);
        const QSignalBlocker bloqueo(LstProductos);
        for (; !rs.EOF_(); rs.MoveNext())
            LstProductos->addItem(
                lang::Trim(lang::textOf(rs.Fields(QStringLiteral("IdArticulo")).Value())) +
                QStringLiteral(" - ") +
                lang::Trim(lang::textOf(
                    core::gFunciones().SinNulo(rs.Fields(QStringLiteral("Descripcion")).Value()))));
        core::gDB().CierraRecordset(rs);
    });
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
    const QString texto = lang::Trim(cmbCortes->currentText());
    if (texto.length() <= 10)
        return;
    txtFields[kCategoria]->setText(codigoDeEntrada(texto));
    lblCategoria->setText(texto);
}

void frmEmpaque2024::cmbCortes_Click()
{
    const QString texto = lang::Trim(cmbCortes->currentText());
    if (texto.length() <= 10)
        return;
    // A choice made by the operator hands the focus on to the pieces, with their text selected,
    // so that what is typed next never lands in the list's own text.
    estacion::pasoSilencioso([&] {
        if (cmbCortes->hasFocus() || !texto.contains(lblCategoria->text(), Qt::CaseInsensitive)) {
            txtFields[kPiezas]->setFocus();
            txtFields[kPiezas]->selectAll();
        }
    });
    txtFields[kCategoria]->setText(codigoDeEntrada(texto));
    lblCategoria->setText(texto);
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
    estacion::pasoSilencioso([&] { CampoValida(producto); });
    txtFields[kKilos]->setFocus();
}

void frmEmpaque2024::AplicarCorteGuardado(const QString& controladoPor)
{
    const QString codigo = lang::Trim(controladoPor);
    if (codigo.isEmpty())
        return;
    cmbCortes->setCurrentIndex(BuscarCodigoEnCombo(cmbCortes, codigo));
    cmbCortes->update();
    UltimoCodigoEtiqueta = lang::Trim(cmbCortes->currentText().right(9));
    if (UltimoCodigoEtiqueta == QStringLiteral("3C"))
        UltimoCodigoEtiqueta.clear();
    txtFields[kCategoria]->setText(UltimoCodigoEtiqueta);
    // "EMPAQUE" (an open order) and "*" (a typed label naming no article) say nothing about the
    // species: the one chosen at start or with "Nueva " holds. A cut code says it.
    if (codigo.compare(QStringLiteral("EMPAQUE"), Qt::CaseInsensitive) == 0 ||
        codigo == QStringLiteral("*"))
        return;
    EsOvino = codigo.compare(QStringLiteral("3C"), Qt::CaseInsensitive) == 0 ||
              codigo.compare(QStringLiteral("6C"), Qt::CaseInsensitive) == 0;
}
