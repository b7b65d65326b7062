// The article window's controls: the bound text boxes with their data fields, Tags and lengths,
// the article's check boxes, descriptions, picture, reference list, labels, buttons and option
// boxes, laid out on a fixed white window, and the wiring of their events.
#include "articles/frm_art_alta.h"

#include "articles/el_codigo.h"

#include "core/utilidades/enlace_campos.h"
#include "core/utilidades/globales.h"
#include "media/web/product_info_client.h"
#include "platform/ado/recordset.h"
#include "session/forms/vista_previa_teclas.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

// Sizes in twips, at 15 twips a pixel.
constexpr int kAncho = 11700 / 15;
// The twips divide evenly: 11700 / 15 makes the window 780 pixels wide and 8400 / 15 makes it 560
// high. A size that 15 does not divide would lose its fraction here.
constexpr int kAlto = 8400 / 15;

// One row of the table from which crearControles builds a bound text box and its caption. The
// row's place in the table gives the grid row, while `indice` gives the place in txtFields, so
// rows can be reordered on screen without touching code that uses the indices.
struct DefCampo {
    int indice;
    // Stored on the box as its field property, which is what campo() searches by.
    const char* dataField;
    const char* caption; // nullptr: no caption
    // A blank " " is not nullptr: such a box does get a Tag, holding one space.
    const char* tag;     // nullptr: none
    int largo;           // 0: no limit
};

// In the order the window shows them.
const DefCampo kCampos[] = {
    {FrmArtAlta::kCodigo, "Codigo", "Codigo de Barras", "V_MA_ARTICULOS", 25},
    {FrmArtAlta::kDescripcion, "Descripcion", "Descripción", nullptr, 150},
    {FrmArtAlta::kTasaIva, "TasaIVA", "Alicuota de IVA......", nullptr, 0},
    {FrmArtAlta::kCosto, "Costo", "Costo......................", nullptr, 0},
    {FrmArtAlta::kUtilidad, "Utl_P1", "Utilidad", nullptr, 0},
    {FrmArtAlta::kIdArticulo, "IdArticulo", "Codigo :", "v_ma_articulos", 25},
    {FrmArtAlta::kPrecio, "Precio", "Precio de venta....", nullptr, 0},
    {FrmArtAlta::kIdUnidad, "IdUnidad", "Unidad Medida:", "V_ta_unidad", 4},
    {FrmArtAlta::kIdRubro, "IdRubro", "Rubro:", "v_ta_rubros", 4},
    {FrmArtAlta::kIdTipo, "IdTipo", "Marca", "v_ta_tipoArticulo", 4},
    {FrmArtAlta::kIdFamilia, "IdFamilia", "Familia ( ** NO **)", "v_ta_familias", 4},
    {FrmArtAlta::kCuentaProveedor, "CuentaProveedor", "Codigo Proveedor", "vt_proveedores", 15},
    {FrmArtAlta::kCodigoArtProveedor, "CodigoArtProveedor", "Artículo Proveedor", " ", 25},
    {FrmArtAlta::kRutaImagen, "RutaImagen", nullptr, " ", 150},
};

// The caption label of each field: lbRubro(4) is the margin's "Utilidad".
int indiceCaption(int campo)
{
    // The four coded fields and the margin have fixed places 0 to 4. Every other field goes to 5
    // plus its own index, so the two groups cannot meet. A new fixed place would need a larger
    // offset here and a longer lbRubro in crearControles.
    switch (campo) {
    case FrmArtAlta::kIdRubro:
        return 0;
    case FrmArtAlta::kIdTipo:
        return 1;
    case FrmArtAlta::kIdUnidad:
        return 2;
    case FrmArtAlta::kIdFamilia:
        return 3;
    case FrmArtAlta::kUtilidad:
        return 4;
    default:
        return 5 + campo;
    }
}

// The parent owns the label, so callers keep the pointer without deleting it. The object name lets
// the control be found by name.
QLabel* etiqueta(QWidget* padre, const QString& nombre, const QString& texto)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    return l;
}

// A QPushButton inside a QDialog starts out auto-default, so a button made without this helper
// could answer Enter.
QPushButton* boton(QWidget* padre, const QString& nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // The window's keys are its own: Enter confirms a field, never a default button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QCheckBox* casilla(QWidget* padre, const QString& nombre, const QString& texto)
{
    auto* c = new QCheckBox(texto, padre);
    c->setObjectName(nombre);
    return c;
}

// Works on a copy of the widget's current font, so family and size stay as they were and just the
// weight changes.
void negrita(QWidget* w)
{
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

} // namespace

// The controls are built before conectar() runs, so that the pointers it needs exist and the
// initial setChecked of ChkLimpiar happens before the wiring.
FrmArtAlta::FrmArtAlta(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmArtAlta"));
    setWindowTitle(QStringLiteral("Articulos"));
    // CustomizeWindowHint drops the platform's default decorations, leaving those named here: the
    // title and the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    // The white is set on the Window role of this dialog's palette, which child controls inherit
    // unless they have a colour of their own, as the red banner does.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    crearControles();
    setFixedSize(kAncho, kAlto);
    conectar();
}

FrmArtAlta::~FrmArtAlta()
{
    // The controls go after this window's state: no event of theirs may reach a handler then.
    cargada_ = false;
    // Deleted here, while the object is still a whole FrmArtAlta, instead of later in the base
    // class destructors. Deleting a null pointer does nothing, so a window without a preview
    // passes too.
    delete vistaPrevia_;
    vistaPrevia_ = nullptr;
}

// Must run once per window: it appends to the control lists without clearing them, so a second run
// would leave the new controls past the indices the rest of the code uses.
void FrmArtAlta::crearControles()
{
    // Filled with nulls first because the table below is in screen order, not index order, and
    // each box is then stored at its own index.
    for (int i = 0; i <= kRutaImagen; ++i)
        txtFields.append(nullptr);
    // Five fixed places plus one for each field index from 0 to kRutaImagen, matching
    // indiceCaption. Some entries stay null: the barcode's caption is kept in Label9, the picture
    // path has none, and fields with a fixed place leave their 5 + index entry empty. Test for
    // null when walking the list.
    for (int i = 0; i < 5 + kRutaImagen + 1; ++i)
        lbRubro.append(nullptr);

    // Across the top the banner; then the article's data (left) beside the picture and the
    // reference prices (right); across the bottom the status line, the hints and the buttons.
    // The rows across the window give the long texts their whole width.
    auto* ventana = new QVBoxLayout(this);
    auto* principal = new QHBoxLayout;
    auto* izquierda = new QVBoxLayout;
    auto* derecha = new QVBoxLayout;
    auto* pie = new QVBoxLayout;
    // Stretch 3 against 2 gives the data column about three fifths of the width.
    principal->addLayout(izquierda, 3);
    principal->addLayout(derecha, 2);

    Label1 = etiqueta(this, QStringLiteral("Label1"),
                      QStringLiteral("Articulo inexistente...! - Opcion Alta Directa por Codigo "
                                     "de Barra"));
    Label1->setStyleSheet(QStringLiteral("background-color: red; color: white;"));
    ventana->addWidget(Label1);
    // With the only stretch in this layout, the middle part takes the spare height, while the
    // banner and the foot keep what they need.
    ventana->addLayout(principal, 1);
    ventana->addLayout(pie);

    // The article's data-entry controls sit in a frame of their own, so that clearing the form
    // clears the article and never the user's option boxes.
    fraDatos = new QWidget(this);
    fraDatos->setObjectName(QStringLiteral("fraDatos"));
    auto* capaDatos = new QVBoxLayout(fraDatos);
    capaDatos->setContentsMargins(0, 0, 0, 0);
    auto* rejilla = new QGridLayout;
    capaDatos->addLayout(rejilla);
    izquierda->addWidget(fraDatos);
    int fila = 0;
    for (const DefCampo& d : kCampos) {
        // Created on the window, but adding it to the grid below moves it under fraDatos, since
        // that widget owns the layout. The same happens to the captions, percent signs and
        // descriptions placed in the grid, so they count as article data.
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtFields_%1").arg(d.indice));
        box->setProperty(core::EnlaceCampos::kPropiedadCampo, QString::fromLatin1(d.dataField));
        if (d.tag)
            box->setProperty("Tag", QString::fromLatin1(d.tag));
        // With 0 the box keeps Qt's own default limit.
        if (d.largo > 0)
            box->setMaxLength(d.largo);
        txtFields[d.indice] = box;
        if (d.caption) {
            const int n = indiceCaption(d.indice);
            QLabel* cap = d.indice == kCodigo
                              ? etiqueta(this, QStringLiteral("Label9"), QString())
                              : etiqueta(this, QStringLiteral("lbRubro_%1").arg(n), QString());
            // Captions hold accented letters, as in "Descripción", so they are read as UTF-8; the
            // field names and tags are plain ASCII, for which Latin-1 is enough.
            cap->setText(QString::fromUtf8(d.caption));
            if (d.indice == kCodigo) {
                Label9 = cap;
                Label9->setProperty("Tag", QString());
                negrita(Label9);
            } else {
                lbRubro[n] = cap;
            }
            rejilla->addWidget(cap, fila, 0);
        }
        rejilla->addWidget(box, fila, 1);
        ++fila;
    }
    negrita(txtFields[kDescripcion]);
    negrita(txtFields[kPrecio]);
    txtFields[kTasaIva]->setAlignment(Qt::AlignRight);
    txtFields[kCodigoArtProveedor]->setToolTip(
        QStringLiteral("Este es el codigo de articulo que utiliza el proveedor"));
    // Hidden boxes keep their grid row and their field property, so campo() can still return the
    // picture path and the family.
    txtFields[kRutaImagen]->hide();
    txtFields[kIdFamilia]->hide();
    txtFields[kIdFamilia]->setEnabled(false);
    lbRubro[indiceCaption(kIdFamilia)]->hide();
    for (int i : {kTasaIva, kUtilidad}) {
        auto* pct = etiqueta(this, QStringLiteral("lblPorcentaje_%1").arg(i), QStringLiteral("%"));
        // The row has to be searched for, because a field's index is not its row. The tax rate is
        // the third entry of kCampos, so its sign goes to row 2; the margin is the fifth, so row
        // 4.
        rejilla->addWidget(
            pct,
            [&] {
                for (int f = 0; f < rejilla->rowCount(); ++f)
                    if (auto* it = rejilla->itemAtPosition(f, 1);
                        it && it->widget() == txtFields[i])
                        return f;
                // Needed for the lambda to return on every path; both boxes are in column 1, so
                // the search finds them first.
                return 0;
            }(),
            2);
    }

    // Descriptions typed or shown for the coded fields, and their labels.
    struct DefDesc {
        const char* dataField;
        const char* tip;
    };
    const DefDesc descs[] = {{"IdRubro", "Ingrese la descripcion del rubro"},
                             {"idTipo", "Ingrese la descripcion de la Marca"},
                             {"IdUnidad", "Ingrese la descripcion de la Unidad de Medida"},
                             {"idFamilia", nullptr}};
    // Runs parallel to `descs`: entry i is the code box beside which TxtDesc[i] is placed. Keep
    // both in the same order, or a description would land next to another field's code.
    const int filaDe[] = {kIdRubro, kIdTipo, kIdUnidad, kIdFamilia};
    for (int i = 0; i < 4; ++i) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QStringLiteral("TxtDesc_%1").arg(i));
        t->setProperty(core::EnlaceCampos::kPropiedadCampo,
                       QString::fromLatin1(descs[i].dataField));
        t->setProperty("Tag", QStringLiteral("Descripcion"));
        // A typed description becomes a catalogue row: no longer than its column.
        t->setMaxLength(articulos::kLargoDescripcionCatalogo);
        if (descs[i].tip)
            t->setToolTip(QString::fromLatin1(descs[i].tip));
        // The position in TxtDesc follows `descs`: 0 rubro, 1 brand, 2 unit, 3 family.
        TxtDesc.append(t);
        for (int f = 0; f < rejilla->rowCount(); ++f)
            if (auto* it = rejilla->itemAtPosition(f, 1);
                it && it->widget() == txtFields[filaDe[i]])
                rejilla->addWidget(t, f, 2);
    }
    TxtDesc[3]->hide();
    struct DefLbl {
        const char* dataField;
        const char* tag;
    };
    // The first four follow the order of `descs`; the fifth is the supplier's name, which has no
    // text box of its own.
    const DefLbl lbls[] = {{"IdRubro", "Descripcion"},
                           {"idTipo", "Descripcion"},
                           {"IdUnidad", "descripcion"},
                           {"idFamilia", "Descripcion"},
                           {"CuentaProveedor", "RazonSocial"}};
    for (int i = 0; i < 5; ++i) {
        auto* l = etiqueta(this, QStringLiteral("lblDesc_%1").arg(i), QStringLiteral("..."));
        l->setProperty(core::EnlaceCampos::kPropiedadCampo, QString::fromLatin1(lbls[i].dataField));
        l->setProperty("Tag", QString::fromLatin1(lbls[i].tag));
        lblDesc.append(l);
        // These four join no layout, since column 2 of their rows already holds the TxtDesc boxes.
        // Left visible, they would appear with the window in its top left corner.
        if (i < 4)
            l->hide();
    }
    lblDesc[3]->setEnabled(false);
    // Puts the supplier's label beside the supplier code, in row 11 of the grid.
    for (int f = 0; f < rejilla->rowCount(); ++f)
        if (auto* it = rejilla->itemAtPosition(f, 1);
            it && it->widget() == txtFields[kCuentaProveedor])
            rejilla->addWidget(lblDesc[4], f, 2);

    ChkFields.append(casilla(this, QStringLiteral("ChkFields_0"), QStringLiteral("Exento de IVA")));
    ChkFields.append(
        casilla(this, QStringLiteral("ChkFields_1"), QStringLiteral("Producto para Balanza")));
    ChkFields[0]->setProperty(core::EnlaceCampos::kPropiedadCampo, QStringLiteral("Exento"));
    ChkFields[1]->setProperty(core::EnlaceCampos::kPropiedadCampo, QStringLiteral("Pesable"));
    auto* articulo = new QHBoxLayout;
    articulo->addWidget(ChkFields[0]);
    articulo->addWidget(ChkFields[1]);
    // Adding this row to the frame's layout moves both check boxes under fraDatos, so they belong
    // to the article's data, unlike the option boxes further down.
    capaDatos->addLayout(articulo);

    LblLista = etiqueta(this, QStringLiteral("LblLista"), QStringLiteral("LISTA:"));
    lblPreciosIva = etiqueta(this, QStringLiteral("lblPreciosIva"),
                             QStringLiteral("El precios de Venta informado incluye IVA"));
    lblPreciosIva->setFrameShape(QFrame::Box);
    lblPreciosIva->hide();
    izquierda->addWidget(LblLista);
    izquierda->addWidget(lblPreciosIva);

    ChkLimpiar =
        casilla(this, QStringLiteral("ChkLimpiar"), QStringLiteral("&Mantener valores al grabar"));
    ChkLimpiar->setChecked(true); // the design value, until the settings file is read
    ChkBaseMaestra =
        casilla(this, QStringLiteral("ChkBaseMaestra"), QStringLiteral("Buscar en Base Maestra"));
    ChkBuscarImagen =
        casilla(this, QStringLiteral("ChkBuscarImagen"), QStringLiteral("Descargar imagen "));
    ChkControlPrecios = casilla(this, QStringLiteral("ChkControlPrecios"),
                                QStringLiteral("Modo control de precio. "));
    ChkControlPrecios->setToolTip(QStringLiteral("solo pide codigo de barra"));
    ChkOrdenDP =
        casilla(this, QStringLiteral("ChkOrdenDP"), QStringLiteral("Descripcion y precio"));
    auto* opciones = new QGridLayout;
    opciones->addWidget(ChkLimpiar, 0, 0);
    opciones->addWidget(ChkBaseMaestra, 0, 1);
    opciones->addWidget(ChkBuscarImagen, 1, 0);
    opciones->addWidget(ChkControlPrecios, 1, 1);
    opciones->addWidget(ChkOrdenDP, 2, 0);
    // Laid out in the left column itself, outside fraDatos, so these boxes remain direct children
    // of the window.
    izquierda->addLayout(opciones);
    izquierda->addStretch(1);

    LblProceso = etiqueta(this, QStringLiteral("LblProceso"), QStringLiteral("..."));
    LblProceso->setAutoFillBackground(true);
    LblProceso->setWordWrap(true); // a long message takes a second line
    pie->addWidget(LblProceso);
    Label2 = etiqueta(this, QStringLiteral("Label2"),
                      QStringLiteral("Puede obtener los datos desde la base de codigos de barra "
                                     "(F7) o completar los datos y pulsar F2 para dar de alta el "
                                     "producto desde esta misma pantalla. El Rubro unidad y Marca "
                                     "pueden ser cambiados."));
    // Without wrapping, this long sentence would ask for far more than the window's fixed 780
    // pixels.
    Label2->setWordWrap(true);
    Label3 = etiqueta(this, QStringLiteral("Label3"),
                      QStringLiteral("Pulse ESC para cerrar esta pantalla. "));
    pie->addWidget(Label2);
    pie->addWidget(Label3);

    auto* botones = new QHBoxLayout;
    // The keys in brackets are caption text; no shortcut is attached to the buttons here.
    CmdAlta = boton(this, QStringLiteral("CmdAlta"), QStringLiteral("[F2] Grabar"));
    CmdCancelar = boton(this, QStringLiteral("CmdCancelar"), QStringLiteral("[ESC] Cancelar"));
    CmdConsultar = boton(this, QStringLiteral("CmdConsultar"), QStringLiteral("[F5] Consultar"));
    CmdMaestro =
        boton(this, QStringLiteral("CmdMaestro"), QStringLiteral("[F7] Obtener de Base Maestra"));
    // Shown with Cancel last, though it was created second. Qt's default Tab order follows
    // creation, so it differs from the order on screen unless it is set elsewhere.
    for (QPushButton* b : {CmdAlta, CmdConsultar, CmdMaestro, CmdCancelar})
        botones->addWidget(b);
    botones->addStretch(1);
    pie->addLayout(botones);

    // The picture, its buttons and the reference prices.
    PicLogo = etiqueta(this, QStringLiteral("PicLogo"), QString());
    PicLogo->setFrameShape(QFrame::Box);
    PicLogo->setAlignment(Qt::AlignCenter);
    // 200 pixels, kept even while there is no picture, so the column does not collapse.
    PicLogo->setMinimumHeight(3000 / 15);
    // Hidden and in no layout, so it takes no room in the column.
    imglogo = etiqueta(this, QStringLiteral("imglogo"), QString());
    imglogo->hide();
    derecha->addWidget(PicLogo);
    lblMensaje = etiqueta(this, QStringLiteral("lblMensaje"), QString());
    derecha->addWidget(lblMensaje);
    auto* fotos = new QHBoxLayout;
    CmdPegar = boton(this, QStringLiteral("CmdPegar"), QStringLiteral("PEGAR"));
    CmdBuscar1 = boton(this, QStringLiteral("CmdBuscar1"), QStringLiteral("Buscar"));
    CmdGoogle = boton(this, QStringLiteral("CmdGoogle"), QStringLiteral("Google"));
    CmdQuitar1 = boton(this, QStringLiteral("CmdQuitar1"), QStringLiteral("Quitar"));
    Command1 = boton(this, QStringLiteral("Command1"), QStringLiteral("Command1"));
    for (QPushButton* b : {CmdPegar, CmdBuscar1, CmdGoogle, CmdQuitar1, Command1})
        fotos->addWidget(b);
    derecha->addLayout(fotos);
    auto* titulo = etiqueta(this, QStringLiteral("lblPreciosReferencia"),
                            QStringLiteral("PRECIOS DE REFERENCIA"));
    negrita(titulo);
    derecha->addWidget(titulo);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    // The last column keeps its own width; columns wider than the list scroll sideways.
    ListView1->header()->setStretchLastSection(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers); // no label edits
    // Setting the labels also sets the column count to six. The widening loop below relies on
    // that: run earlier, it would see just the one column a new tree has.
    ListView1->setHeaderLabels({QStringLiteral("Comencio"), QStringLiteral("Fecha"),
                                QStringLiteral("Precio"), QStringLiteral("Cantidad Disponible"),
                                QStringLiteral("Disponible"), QStringLiteral(" URL")});
    // Each column at least as wide as its caption.
    for (int c = 0; c < ListView1->columnCount(); ++c)
        ListView1->header()->resizeSection(c, std::max(ListView1->header()->sectionSize(c),
                                                       ListView1->header()->sectionSizeHint(c)));
    derecha->addWidget(ListView1, 1);
    derecha->addWidget(etiqueta(this, QStringLiteral("lblAyudaReferencia"),
                                QStringLiteral("<Haga doble click en un item para abrir la "
                                               "oferta>")));
    // The window's tab order is the order of the bound fields above, then the rest.
}

// Finds the bound box by its field name instead of its index. Gives nullptr when no box matches,
// so callers must test the result.
QLineEdit* FrmArtAlta::campo(const QString& dataField) const
{
    // Copied in the same order, nulls included, because the index found in this list is then used
    // on txtFields; skipping an entry would return the wrong box.
    QList<QWidget*> controles;
    for (QLineEdit* t : txtFields)
        controles.append(t);
    const int i = core::gEnlaceCampos().IndiceCampo(dataField, controles);
    // A negative index means not found, and value() gives a null pointer for an index past the
    // end.
    return i >= 0 ? txtFields.value(i) : nullptr;
}
