// The station window's face: every named control with its kind, caption and region, the
// design state, the box grid's columns, the lots panel's two placings without hiding any
// control, the product list's width, the tab order, the keys and leaving the station.
#include "packing/station/box_grid_columns.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_keys.h"
#include "platform/grid/flex_grid.h"
#include "platform/ui/exit_service.h"
#include "platform/ui/twips.h"
#include "support/support.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace
{

using ui::px;

// Gives the caption of a control whatever its class, so one table can check them together. An
// object with neither a title nor a "text" property gives an empty string, not an error.
QString textoDe(const QObject* o)
{
    // A group box keeps its caption in "title"; it has no "text" property, so the line below would
    // read it as empty.
    if (auto* g = qobject_cast<const QGroupBox*>(o))
        return g->title();
    // Labels, buttons, check boxes and line edits have no common base with a text() method, but
    // each publishes a "text" property. A button's text comes back raw, with its mnemonic mark, as
    // in "&PESAR".
    return o->property("text").toString();
}

// One row of the expected face. In texto a null pointer and "" differ: null skips the caption,
// while "" demands that it be empty, as for lblDesc.
struct ControlEsperado {
    const char* nombre;
    // Compared with inherits(), so a subclass of the named class passes too. The name must be
    // written as the meta-object knows it, namespace included, as in "platform::FlexGrid".
    const char* clase;
    const char* texto; // nullptr: not checked
};

// Finds the controls by object name in a window that is built but not shown, then checks that the
// members point to those same objects. Renaming a control breaks the lookup even when the member
// stays.
TEST(StationLayout, EveryNamedControlHasItsKindAndCaption)
{
    frmEmpaque2024 w;
    const ControlEsperado controles[] = {
        {"CmdNueva", "QPushButton", "Nueva "},
        {"CmdIniciar", "QPushButton", "Cargar"},
        {"CmdFinalizar", "QPushButton", "Finalizar"},
        {"CmdInicializa", "QPushButton", "Cancelar"},
        {"CmdConsulta", "QPushButton", "Consultar"},
        {"CmdCancelar", "QPushButton", "Salir"},
        {"cmdImprimirRomaneoInterno", "QPushButton", "Planilla"},
        {"CmdPrimario", "QPushButton", "Imprimir etiquetas"},
        {"CmdCargar", "QPushButton", "Cargar  >"},
        {"CmdOtro", "QPushButton", "Agregr/Modif"},
        {"CmdBorrar", "QPushButton", "Borrar"},
        {"CmdBorrarCuarteo", "QPushButton", "Borrar"},
        {"cmdReimprimirUno", "QPushButton", "Reimprimir/Modificar"},
        {"cmdConfirmar", "QPushButton", "Confirmar Modificacion"},
        {"CmdColector", "QPushButton", "Colector"},
        {"CMdPesar", "QPushButton", "&PESAR"},
        {"CmdAgregar", "QPushButton", "Confirma Pesada"},
        {"CmdConfig", "QPushButton", "Conf. Balanza"},
        {"ChkImprimir", "QCheckBox", "Imprimir etiqueta"},
        {"chkPantalla", "QCheckBox", "Por Pantalla"},
        {"ChkBalanza", "QCheckBox", "Usa Balanza"},
        {"Chkautomatica", "QCheckBox", "lectura automatica"},
        {"CHKCONGELADO", "QCheckBox", "CONGELADO"},
        {"CHKALVACIO", "QCheckBox", "ENVASADO AL VACIO"},
        {"TxtSegundos", "QLineEdit", "3"},
        {"TxtCopias", "QLineEdit", nullptr},
        {"TxtTotal", "QLineEdit", nullptr},
        {"cmbCortes", "QComboBox", nullptr},
        {"LstProductos", "QListWidget", nullptr},
        {"lblArticulos", "QLabel", nullptr},
        {"ListVTropas", "QTreeWidget", nullptr},
        {"MSFlexGrid5", "platform::FlexGrid", nullptr},
        {"txtEdit", "QLineEdit", nullptr},
        {"FrmTropas", "QGroupBox", nullptr},
        {"FrmFaena", "QGroupBox", nullptr},
        {"FrmBalanza", "QGroupBox", "Balanza"},
        {"lblTitulo", "QLabel", nullptr},
        {"lblMinimo", "QLabel", nullptr},
        {"lblMaximo", "QLabel", nullptr},
        {"lblCategoria", "QLabel", nullptr},
        {"LblFinalizada", "QLabel", "FINALIZADO"},
        {"lbltropa", "QLabel", nullptr},
        {"lblplanilla", "QLabel", nullptr},
        {"lblLado", "QLabel", nullptr},
        {"lblSecuencia", "QLabel", nullptr},
        {"lblKg", "QLabel", nullptr},
        {"lblCategoriaTropa", "QLabel", nullptr},
        {"LblEspecie", "QLabel", nullptr},
        {"lblDetalle", "QLabel", nullptr},
        {"LblFhFaena", "QLabel", nullptr},
        {"lblIdSTock", "QLabel", "0"},
        {"lblKGTot_0", "QLabel", nullptr},
        {"lblKGTot_1", "QLabel", nullptr},
        {"LblCantidad", "QLabel", nullptr},
        {"lblDesc", "QLabel", ""},
        {"Label6", "QLabel", "Producto"},
        {"Label2", "QLabel", "KILOS"},
        {"Label17", "QLabel", "Copias"},
        {"ImgOn", "QLabel", nullptr},
        {"iMGoFF", "QLabel", nullptr},
        {"sbStatusBar", "QStatusBar", nullptr},
        {"Timer1", "QTimer", nullptr},
        {"CrystalReport1", "QObject", nullptr},
        {"SkinFramework1", "QObject", nullptr},
    };
    // The trace puts the control's name into each failure. A name that is not found ends the whole
    // test, because the lines after it read through the pointer.
    for (const auto& e : controles) {
        SCOPED_TRACE(e.nombre);
        // The search goes through all levels below the window, so moving a control into another
        // group box does not break this test. It asks for a plain QObject because the table also
        // holds a timer and two objects that are no widgets.
        const QObject* o = w.findChild<QObject*>(QString::fromLatin1(e.nombre));
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->inherits(e.clase)) << o->metaObject()->className();
        if (e.texto) {
            EXPECT_EQ(textoDe(o), QString::fromUtf8(e.texto));
        }
    }
    // Each member is the control of that name.
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("CMdPesar")), w.CMdPesar);
    // For an array of controls the index is the suffix of the object name: lblKGTot_1 is
    // lblKGTot[1].
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblKGTot_1")), w.lblKGTot[1]);
    EXPECT_EQ(w.findChild<QTimer*>(QStringLiteral("Timer1")), w.Timer1);
    EXPECT_EQ(w.MSComm1, nullptr); // made when the scale port is first opened
}

// Covers the labels that may have no name to look them up by: it collects the text of all labels
// and asks only that each caption is among them, not where it stands.
TEST(StationLayout, CaptionsBesideTheFieldsAndDetailLabels)
{
    frmEmpaque2024 w;
    QStringList textos;
    for (const QLabel* l : w.findChildren<QLabel*>())
        textos << l->text();
    // The comparison is exact, case and blanks included, so the space that ends "Identificacion de
    // Pieza " must be there.
    for (const char* rotulo :
         {"Identificacion de Pieza ", "Fecha de Elaboracion", "Kg Actual", "Orden de Produccion",
          "Tropa", "Piezas", "Total Animales:", "Planilla", "Lado", "Garron/Sec", "Kilos",
          "Kilos pieza", "Diferencia", "Especie", "Fecha F.", "Id", "Producto", "KILOS"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(rotulo))) << rotulo;
}

// The position in the table is the field's index in txtFields, and the object name is built from
// it. Inserting a field in the middle would shift the names and the k... constants of those after
// it.
TEST(StationLayout, InputFieldsCarryDataFieldTagAndLength)
{
    frmEmpaque2024 w;
    struct Campo {
        const char* dataField;
        const char* tag; // nullptr: none
        int largo;       // 0: unlimited
    };
    const Campo campos[] = {
        {"PIEZA", "PIEZA", 25},
        {"secuencia", nullptr, 0},
        {"kilos", nullptr, 0},
        {"Categoria", "V_MA_ARTICULOS", 100},
        {"FECHA", "FECHA", 10},
        {"KilosAnimal", nullptr, 0},
        {"IdPreparacion", "V_MV_TROPA_EMPAQUE_CAB", 0},
        {"IdTropa", " ", 0},
        {"Piezas", " ", 100},
    };
    // An assertion that stops the test, because the loop below indexes nine entries without
    // looking at the size again.
    ASSERT_EQ(w.txtFields.size(), 9);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        QLineEdit* e = w.txtFields[i];
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->objectName(), QStringLiteral("txtFields_%1").arg(i));
        EXPECT_EQ(e->property("DataField").toString(), QString::fromLatin1(campos[i].dataField));
        // A property that was never set reads as an empty string, which equals QString(). The
        // single blank of IdTropa and Piezas is a real value and does not pass for a missing tag.
        EXPECT_EQ(e->property("Tag").toString(),
                  campos[i].tag ? QString::fromLatin1(campos[i].tag) : QString());
        // Zero skips the check: a line edit without a limit of its own does not report 0 but Qt's
        // large default.
        if (campos[i].largo) {
            EXPECT_EQ(e->maxLength(), campos[i].largo);
        }
    }
    EXPECT_EQ(w.controlesCampos().size(), 9);
    // controlesCampos() must keep the order of txtFields, so that the same constants index both:
    // kKilos is entry 2 in each.
    EXPECT_EQ(w.controlesCampos()[frmEmpaque2024::kKilos], w.txtFields[2]);
}

// campoDe() takes a DataField name and a default field, and ignores upper and lower case:
// "categoria" finds "Categoria" and "PIEZAS" finds "Piezas".
TEST(StationLayout, AFieldIsFoundByItsDataFieldEvenAfterTheNamesMove)
{
    using F = frmEmpaque2024;
    F w;
    // The default given here is kPieza, a field other than the expected one, so a lookup that
    // failed and fell back would not pass unnoticed.
    EXPECT_EQ(w.campoDe(QStringLiteral("categoria"), F::kPieza), w.txtFields[F::kCategoria]);
    EXPECT_EQ(w.campoDe(QStringLiteral("PIEZAS"), F::kPieza), w.txtFields[F::kPiezas]);
    // Found again after the fields swap their names: each name leads to its new field.
    w.txtFields[F::kCategoria]->setProperty("DataField", QStringLiteral("Piezas"));
    w.txtFields[F::kPiezas]->setProperty("DataField", QStringLiteral("Categoria"));
    // The same two names were looked up before the swap. An answer remembered from then would give
    // the old field, so a stored result has to be checked against the field's present DataField.
    EXPECT_EQ(w.campoDe(QStringLiteral("categoria"), F::kPieza), w.txtFields[F::kPiezas]);
    EXPECT_EQ(w.campoDe(QStringLiteral("PIEZAS"), F::kPieza), w.txtFields[F::kCategoria]);
    // A name no field carries any longer gives the field asked for by default.
    w.txtFields[F::kPiezas]->setProperty("DataField", QString());
    // After the swap kPiezas was the one carrying "Categoria", and it has just been emptied, while
    // kCategoria carries "Piezas". Nothing matches "categoria", so the default, now kFecha, comes
    // back.
    EXPECT_EQ(w.campoDe(QStringLiteral("categoria"), F::kFecha), w.txtFields[F::kFecha]);
}

// Pins what the operator finds before any order or piece is loaded. Code that relies on a control
// starting hidden, disabled or filled depends on these values.
TEST(StationLayout, DesignStateOfTheWindow)
{
    frmEmpaque2024 w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("EMPAQUE"));
    // Measures are given in twips and turned into pixels by px(). At 15 twips a pixel, 16245 by
    // 8835 is 1083 by 589.
    EXPECT_EQ(w.size(), QSize(px(16245), px(8835)));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()); // fixed border
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(w.font().family(), QStringLiteral("Arial"));

    // isVisible() is false for any child of a window not yet shown. Without this call the checks
    // for hidden controls would pass whatever their state, and those for visible ones would fail.
    w.show();
    // Disabling a group box disables what it holds, so the controls inside the scale panel answer
    // isEnabled() with false until the panel is enabled. Several tests below have to allow for
    // that.
    EXPECT_FALSE(w.FrmBalanza->isEnabled());
    EXPECT_FALSE(w.cmdConfirmar->isVisible());
    EXPECT_FALSE(w.cmdConfirmar->isEnabled());
    EXPECT_FALSE(w.LblFinalizada->isVisible());
    EXPECT_FALSE(w.TxtCopias->isVisible());
    EXPECT_FALSE(w.Label17->isVisible());
    EXPECT_FALSE(w.txtFields[frmEmpaque2024::kSecuencia]->isVisible());
    EXPECT_FALSE(w.txtEdit->isVisible());
    EXPECT_FALSE(w.txtFields[frmEmpaque2024::kIdTropa]->isEnabled());
    EXPECT_TRUE(w.ChkImprimir->isChecked());
    EXPECT_EQ(w.txtFields[frmEmpaque2024::kKilos]->text(), QStringLiteral("0"));
    EXPECT_EQ(w.txtFields[frmEmpaque2024::kKilos]->palette().color(QPalette::Base),
              QColor(Qt::black));
    EXPECT_EQ(w.txtFields[frmEmpaque2024::kKilos]->font().pointSize(), 18);
    EXPECT_EQ(w.TxtSegundos->toolTip(), QStringLiteral("Segundos para lecura automatica"));
    EXPECT_EQ(w.TxtCopias->toolTip(), QStringLiteral("Copias para etiqueta primario"));
    EXPECT_EQ(w.Timer1->interval(), 5000);
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_TRUE(w.iMGoFF->isVisible());
    EXPECT_FALSE(w.ImgOn->isVisible());
    // The two pictures lie exactly on top of each other, so a change of state must hide one as it
    // shows the other.
    EXPECT_EQ(w.ImgOn->geometry(), w.iMGoFF->geometry());

    // Shared state as the window opens.
    EXPECT_EQ(w.prevRow(), -1);
    // Together with the row of -1 above, this is the "nothing chosen yet" state: no row left
    // behind, no box being modified, no accepted weight and no current control. ControlActual
    // starts null, so it must be tested before use.
    EXPECT_FALSE(w.ModoModificacion());
    EXPECT_FALSE(w.PesoValido());
    EXPECT_EQ(w.ControlActual, nullptr);

    QStringList paneles;
    for (const char* clave : {"VERSION", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "MENSAJE"})
        EXPECT_NE(w.sbStatusBar->findChild<QLabel*>(QString::fromLatin1(clave)), nullptr) << clave;
    // QMainWindow makes an empty status bar when asked for one it lacks. Equality here shows that
    // the bar with the named panels is the one installed in the window.
    EXPECT_EQ(w.statusBar(), w.sbStatusBar);
}

// Ties the captions, widths and column constants together. Cells are addressed by column number,
// so adding or moving a column means changing the constants along with the captions.
TEST(StationLayout, BoxGridHasItsTwelveColumns)
{
    frmEmpaque2024 w;
    platform::FlexGrid* g = w.MSFlexGrid5;
    ASSERT_EQ(g->Cols(), 12);
    const char* titulos[] = {
        "Sec",           "Articulo",         "Kg",        "IDTROPA", "idPlanilla",    "TC",
        "IdComprobante", "FechaElaboracion", "fechaalta", "id",      "Observaciones", ""};
    // Widened where the caption or a date with its time would not show whole.
    const int anchos[] = {500, 3000, 1000, 900, 900, 600, 2000, 1800, 1800, 1200, 3200, 1200};
    for (int c = 0; c < 12; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(g->TextMatrix(0, c), QString::fromLatin1(titulos[c]));
        EXPECT_EQ(g->ColWidth(c), anchos[c]);
    }
    EXPECT_EQ(g->Rows(), 2); // the captions and the one empty row
    EXPECT_EQ(g->FixedRows(), 1);
    // The constants must meet the captions above: column 2 is "Kg" and column 9 is "id". Column 11
    // has no caption, so kBultos is the only thing that tells what it holds.
    EXPECT_EQ(grilla_cajas::kKg, 2);
    EXPECT_EQ(grilla_cajas::kId, 9);
    EXPECT_EQ(grilla_cajas::kBultos, 11);
    // Row 0 is the fixed caption row, so data begins at row 1.
    EXPECT_EQ(grilla_cajas::kPrimeraFila, 1);
}

// The controls directly on the window's face (regions and loose controls), visible ones only.
QList<QWidget*> controlesDeLaCara(const frmEmpaque2024& w)
{
    // Takes direct children only. Their geometry is in the central widget's coordinates and can be
    // compared between them, while a control inside a group box is measured from that box. The
    // window must be shown first, or the list comes back empty.
    QList<QWidget*> lista;
    // children() also returns objects that are no widgets, such as layouts or timers; the cast
    // gives null for them and the condition drops them.
    for (QObject* o : w.centralWidget()->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && c->isVisible())
            lista << c;
    return lista;
}

// The parameter is the packing mode: true for secondary, false for primary.
class StationPlacing : public ::testing::TestWithParam<bool>
{
};

// Compares rectangles instead of pictures: each visible control must lie inside the window, clear
// of the lots panel and of its neighbours, in both modes. A control moved or widened in one
// placing only is caught here.
TEST_P(StationPlacing, LotsPanelHidesNoControlAndEverythingFits)
{
    const bool secundaria = GetParam();
    frmEmpaque2024 w;
    if (secundaria)
        w.DisposicionSecundaria();
    else
        w.DisposicionPrimaria();
    w.show();
    // Shown in some states: the finished marker, the edit-mode button.
    w.LblFinalizada->setVisible(true);
    // The layout lists below skip hidden controls. Were these two left hidden, they could lie
    // under another control and come to light only when the station showed them.
    w.cmdConfirmar->setVisible(true);

    // The placing of the lots panel and the two controls that change with it: in secondary
    // packing too it reaches from the piece panel to the window's edge, leaving no empty band.
    const QRect tropas = w.FrmTropas->geometry();
    // The panel starts at 5040 and is 11175 wide, so it ends at 16215, which leaves 30 of the
    // window's 16245 twips as a margin. The same numbers hold for both modes, hence no branch on
    // secundaria.
    EXPECT_EQ(tropas.left(), px(5040));
    EXPECT_EQ(tropas.width(), px(11175));
    EXPECT_EQ(w.ListVTropas->width(), px(10455));
    EXPECT_EQ(w.cmbCortes->width(), px(10215));

    const QRect cara = w.centralWidget()->rect();
    for (QWidget* c : controlesDeLaCara(w)) {
        SCOPED_TRACE(c->objectName().toStdString());
        // QRect::contains() asks for the whole rectangle, so a control that is cut off at the edge
        // fails as well as one that is fully outside.
        EXPECT_TRUE(cara.contains(c->geometry())) << "outside the window";
        if (c != w.FrmTropas) {
            EXPECT_FALSE(c->geometry().intersects(tropas)) << "under the lots panel";
        }
    }
    // Nothing a region holds spills out of it.
    for (QGroupBox* marco : {w.FrmTropas, w.FrmFaena, w.FrmBalanza})
        for (QWidget* hijo : marco->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (hijo->isVisible()) {
                // Uses the box's own rect(), which starts at 0,0, because a child's geometry is
                // relative to its parent.
                EXPECT_TRUE(marco->rect().contains(hijo->geometry()))
                    << hijo->objectName().toStdString();
            }

    // Regions do not overlap each other; the port pictures share one place on purpose.
    const QList<QWidget*> cara2 = controlesDeLaCara(w);
    // Starting j after i compares each pair once and no control with itself. Of the two port
    // pictures only one is visible, so the list does not hold both and their shared place raises
    // no failure.
    for (int i = 0; i < cara2.size(); ++i)
        for (int j = i + 1; j < cara2.size(); ++j)
            EXPECT_FALSE(cara2[i]->geometry().intersects(cara2[j]->geometry()))
                << cara2[i]->objectName().toStdString() << " / "
                << cara2[j]->objectName().toStdString();

    EXPECT_EQ(w.windowTitle(), secundaria ? QStringLiteral("EMPAQUE SECUNDARIO")
                                          : QStringLiteral("EMPAQUE PRIMARIO"));
    // The title on the face and the one of the window must change together when the placing
    // changes.
    EXPECT_EQ(w.lblTitulo->text(), w.windowTitle());
    EXPECT_EQ(w.CmdPrimario->text(), secundaria
                                         ? QStringLiteral("Imprimir Etiqueta Secundaria(Externa)")
                                         : QStringLiteral("Imprimir Etiqueta primaria(interna)"));
    // Secondary packing works without the piece panel, and disabling the box shuts off the
    // controls inside it in one step.
    EXPECT_EQ(w.FrmFaena->isEnabled(), !secundaria);
    // The caption of the label run fits its button.
    EXPECT_LE(w.CmdPrimario->sizeHint().width(), w.CmdPrimario->width());
}

// Runs the test once for each mode, and the function at the end names the runs "Primary" and
// "Secondary" instead of 0 and 1. Such names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, StationPlacing, ::testing::Values(false, true),
                         [](const auto& caso) {
                             return caso.param ? std::string("Secondary") : std::string("Primary");
                         });

// Measures texts with each control's own font, so a longer caption, a bigger font or a narrower
// control shows up here. Hidden controls are measured too, since their size does not depend on
// being seen.
TEST(StationLayout, EveryCaptionFitsItsControl)
{
    frmEmpaque2024 w;
    w.DisposicionPrimaria();
    w.show();
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        if (b->text().isEmpty())
            continue;
        SCOPED_TRACE(b->objectName().toStdString());
        // Push buttons are measured by text plus 12 pixels. Check boxes and the like use the size
        // hint, which already counts the box drawn beside the text.
        if (qobject_cast<QPushButton*>(b)) {
            // Room for the caption and the button's bevel.
            const QString texto = QString(b->text()).remove(QLatin1Char('&'));
            // The ampersand marks the shortcut letter and takes up no width, so "&PESAR" is
            // measured as "PESAR".
            EXPECT_LE(b->fontMetrics().horizontalAdvance(texto) + 12, b->width());
        } else {
            EXPECT_LE(b->sizeHint().width(), b->width());
        }
    }
    for (QLabel* l : w.findChildren<QLabel*>()) {
        // A label that wraps may hold a text longer than its width, so measuring it as one line
        // would fail it wrongly. The date panel of the status bar is left out by name.
        if (l->text().isEmpty() || l->wordWrap() || l->objectName() == QStringLiteral("sbFecha"))
            continue;
        SCOPED_TRACE(l->objectName().toStdString());
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width());
    }
}

TEST(StationLayout, ProductListReachesFromTheTitleToTheRightEdge)
{
    frmEmpaque2024 w;
    w.show();
    // The list's width is derived from the window and the title label, less a margin of 100 twips.
    // Widening the title therefore narrows the product list and its heading by the same amount.
    const int ancho = w.width() - w.lblTitulo->width() - px(100);
    EXPECT_EQ(w.lblArticulos->width(), ancho);
    EXPECT_EQ(w.LstProductos->width(), ancho);
    EXPECT_LE(w.lblArticulos->geometry().right(), w.width());
}

// Pins the order in which Tab moves through the working controls. The secuencia field,
// txtFields[1], is absent because it is hidden from the operator.
TEST(StationLayout, TabOrderFollowsTheOperatorsRoad)
{
    frmEmpaque2024 w;
    w.show();
    const QList<QWidget*> esperado = {w.txtFields[6],
                                      w.txtFields[4],
                                      w.CmdNueva,
                                      w.CmdIniciar,
                                      w.CmdFinalizar,
                                      w.CmdInicializa,
                                      w.txtFields[0],
                                      w.CmdCargar,
                                      w.CmdOtro,
                                      w.CmdColector,
                                      w.txtFields[5],
                                      w.txtFields[7],
                                      w.ListVTropas,
                                      w.CmdBorrar,
                                      w.TxtTotal,
                                      w.cmbCortes,
                                      w.LstProductos,
                                      w.txtFields[3],
                                      w.txtFields[8],
                                      w.CHKCONGELADO,
                                      w.CHKALVACIO,
                                      w.txtFields[2],
                                      w.CMdPesar,
                                      w.CmdAgregar,
                                      w.MSFlexGrid5,
                                      w.CmdBorrarCuarteo,
                                      w.cmdReimprimirUno,
                                      w.cmdConfirmar,
                                      w.ChkBalanza,
                                      w.Chkautomatica,
                                      w.TxtSegundos,
                                      w.CmdConfig,
                                      w.CmdPrimario,
                                      w.ChkImprimir,
                                      w.chkPantalla,
                                      w.TxtCopias,
                                      w.cmdImprimirRomaneoInterno,
                                      w.CmdConsulta,
                                      w.CmdCancelar};
    QList<QWidget*> visto;
    QWidget* x = esperado.first();
    // The focus chain is a ring that also passes through labels, boxes and inner widgets. The walk
    // goes round once, keeps only the expected controls, and tests for the end after the first
    // step because it starts on the control that ends it.
    do {
        if (esperado.contains(x) && !visto.contains(x))
            visto << x;
        x = x->nextInFocusChain();
    } while (x != esperado.first());
    // Comparing whole lists finds a wrong order as well as a control missing from the chain.
    // Disabled controls count too, since the chain does not depend on their state.
    EXPECT_EQ(visto, esperado);
}

// Follows the key from the kilos field to a real click, which needs the shortcut, an enabled
// button and an active window at the same time.
TEST(StationLayout, AltPPressesPesar)
{
    frmEmpaque2024 w;
    EXPECT_EQ(w.CMdPesar->shortcut(), QKeySequence(Qt::ALT | Qt::Key_P));
    // The panel starts disabled, and a shortcut does not press a button that is disabled through
    // its parent.
    w.FrmBalanza->setEnabled(true);
    w.show();
    w.activateWindow();
    // Qt delivers shortcuts only in the active window, so without this wait the key could arrive
    // too early and be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QSignalSpy pulsado(w.CMdPesar, &QPushButton::clicked);
    // Alt+P from the kilos field, where the operator stands while weighing.
    w.txtFields[frmEmpaque2024::kKilos]->setFocus();
    QTest::keyClick(w.txtFields[frmEmpaque2024::kKilos], Qt::Key_P, Qt::AltModifier);
    // The button shows itself pressed for a moment before it clicks.
    EXPECT_TRUE(pulsado.count() == 1 || pulsado.wait(2000));
    // Checked again after the wait: the line above also accepts a wait that ended at the first
    // click, while here a second one counted by then would fail.
    EXPECT_EQ(pulsado.count(), 1);
}

// The window sees keys before the field does. Letters, digits and Home must still reach the field,
// and F5 must leave its text as it was.
TEST(StationLayout, KeyPreviewLetsTypingThrough)
{
    frmEmpaque2024 w;
    w.show();
    QTest::keyClicks(w.txtFields[0], QStringLiteral("D123"));
    QTest::keyClick(w.txtFields[0], Qt::Key_F5);
    // Enter identifies the piece in the database (the piece tests drive it with one).
    QTest::keyClick(w.txtFields[0], Qt::Key_Home);
    EXPECT_EQ(w.txtFields[0]->text(), QStringLiteral("D123"));
}

// Three translations with separate uses: keyCode() names the key, shiftState() the modifiers held,
// and keyAscii() the character typed. The A key gives code 65, while typing "a" gives character
// 97.
TEST(StationKeys, QtKeysBecomeTheSuitesCodes)
{
    // Return and the keypad's Enter share code 13, so handlers need one comparison. Letters and
    // digits keep their Qt value, and a key without a translation, here Menu, gives 0.
    const struct {
        int qt;
        int codigo;
    } casos[] = {
        {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},  {Qt::Key_F5, 116},      {Qt::Key_F1, 112},
        {Qt::Key_F12, 123},   {Qt::Key_Delete, 46}, {Qt::Key_Insert, 45},   {Qt::Key_Escape, 27},
        {Qt::Key_Up, 38},     {Qt::Key_Down, 40},   {Qt::Key_A, 65},        {Qt::Key_7, 55},
        {Qt::Key_Space, 32},  {Qt::Key_Tab, 9},     {Qt::Key_Backspace, 8}, {Qt::Key_Menu, 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(platform::keys::keyCode(c.qt), c.codigo) << c.qt;

    EXPECT_EQ(platform::keys::shiftState(Qt::NoModifier), 0);
    EXPECT_EQ(platform::keys::shiftState(Qt::ShiftModifier), 1);
    // Modifiers are bits that add up: Shift is 1, Control 2 and Alt 4, so Control with Alt gives
    // 6.
    EXPECT_EQ(platform::keys::shiftState(Qt::ControlModifier | Qt::AltModifier), 6);

    EXPECT_EQ(platform::keys::keyAscii(QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier,
                                                 QStringLiteral("\r"))),
              13);
    EXPECT_EQ(platform::keys::keyAscii(
                  QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"))),
              int('a'));
    // A function key carries no text, so it yields 0 and cannot be taken for a typed character.
    EXPECT_EQ(platform::keys::keyAscii(QKeyEvent(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier)), 0);
}

TEST(StationLayout, SalirClosesTheStationAndEndsTheProgram)
{
    frmEmpaque2024 w;
    w.show();
    QTest::mouseClick(w.CmdCancelar, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    // Hiding the window is not enough: the exit service must have been told as well. Its answer
    // comes from a free function and not from this window, so it is no state of w.
    EXPECT_TRUE(ui::programEnding());
}

TEST(StationLayout, PieceDetailEmptiesAndScalePanelTakesItsColour)
{
    frmEmpaque2024 w;
    w.lbltropa->setText(QStringLiteral("12"));
    w.lblIdSTock->setText(QStringLiteral("345"));
    w.txtFields[frmEmpaque2024::kKilosAnimal]->setText(QStringLiteral("101,5"));
    w.lblKGTot[0]->setText(QStringLiteral("101,5"));
    // The labels set above give the reset something to clear. The stock id opens as "0" but is
    // emptied here, so code reading it must cope with both "0" and an empty text.
    w.InicializaDetalle();
    for (QLabel* l : {w.lbltropa, w.lblplanilla, w.lblLado, w.lblSecuencia, w.lblKg,
                      w.lblCategoriaTropa, w.LblEspecie, w.lblDetalle, w.LblFhFaena, w.lblIdSTock})
        EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
    EXPECT_TRUE(w.txtFields[frmEmpaque2024::kKilosAnimal]->text().isEmpty());
    EXPECT_EQ(w.lblKGTot[0]->text(), QStringLiteral("101,5")); // not part of the detail reset

    const QColor verde(0, 200, 0);
    // The two labels have to take the colour along with the panel, or they would stand out as
    // patches of the old one.
    w.pintarColor(verde);
    for (QWidget* c : {static_cast<QWidget*>(w.FrmBalanza), static_cast<QWidget*>(w.Label6),
                       static_cast<QWidget*>(w.Label2)})
        EXPECT_EQ(c->palette().color(QPalette::Window), verde) << c->objectName().toStdString();
}

// Calls DetalleOnOff() with the order closed, with it open, and then in secondary mode, where the
// same argument gives another result because the mode is read from the model.
TEST(StationLayout, OrderButtonsFollowTheOrderStateAndTheMode)
{
    frmEmpaque2024 w;
    const QList<QWidget*> botonesOrden = {w.CmdCargar,        w.CmdBorrar,        w.CmdOtro,
                                          w.CmdBorrarCuarteo, w.cmdReimprimirUno, w.CmdFinalizar,
                                          w.CmdColector};
    // Disabled beforehand so that the check below shows DetalleOnOff(false) enabling it, not
    // merely leaving it as it was.
    w.cmbCortes->setEnabled(false);
    w.DetalleOnOff(false);
    for (QWidget* b : botonesOrden)
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w.cmbCortes->isEnabled());
    EXPECT_TRUE(w.FrmFaena->isEnabled());

    w.DetalleOnOff(true);
    for (QWidget* b : botonesOrden)
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    // Secondary packing takes the piece work away and leaves the product field open.
    w.modelo().fijarModo(estacion::Modo::Secundario);
    w.txtFields[frmEmpaque2024::kCategoria]->setEnabled(false);
    // The mode was changed after the previous call and does not touch the buttons by itself here;
    // this second call with true is what applies it.
    w.DetalleOnOff(true);
    for (QWidget* b : {static_cast<QWidget*>(w.cmbCortes), static_cast<QWidget*>(w.CmdPrimario),
                       static_cast<QWidget*>(w.CmdCargar), static_cast<QWidget*>(w.CmdOtro),
                       static_cast<QWidget*>(w.CmdBorrar), static_cast<QWidget*>(w.CmdNueva)})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Asks whether the field would be enabled if the scale panel were. Plain isEnabled() would be
    // false, because the panel still has its disabled opening state.
    EXPECT_TRUE(w.txtFields[frmEmpaque2024::kCategoria]->isEnabledTo(w.FrmBalanza));
    EXPECT_TRUE(w.CmdFinalizar->isEnabled());
    EXPECT_FALSE(w.FrmFaena->isEnabled());
}

// Saves the window's face in both placings when STATION_SCREENSHOT_DIR names a folder, for a
// person to look at; nothing is checked.
TEST(StationLayout, FaceForAPerson)
{
    // An unset variable and an empty one both read as an empty string, so either skips the test.
    const QString carpeta = qEnvironmentVariable("STATION_SCREENSHOT_DIR");
    if (carpeta.isEmpty())
        GTEST_SKIP() << "STATION_SCREENSHOT_DIR not set";
    // A fresh window for each placing, so nothing from the first carries over into the second
    // picture.
    for (bool secundaria : {false, true}) {
        frmEmpaque2024 w;
        secundaria ? w.DisposicionSecundaria() : w.DisposicionPrimaria();
        w.show();
        // The file ending selects the PNG format. The folder must exist already, since saving does
        // not create it.
        w.grab().save(carpeta + (secundaria ? QStringLiteral("/estacion_secundaria.png")
                                            : QStringLiteral("/estacion_primaria.png")));
    }
    // A working screen, to judge the spacing with texts in place.
    frmEmpaque2024 w;
    w.DisposicionPrimaria();
    w.FrmBalanza->setEnabled(true);
    w.txtFields[6]->setText(QStringLiteral("1024"));
    w.txtFields[4]->setText(QStringLiteral("16/12/2026"));
    w.txtFields[4]->setEnabled(false);
    w.lbltropa->setText(QStringLiteral("4512"));
    w.lblplanilla->setText(QStringLiteral("87"));
    w.lblLado->setText(QStringLiteral("D"));
    w.lblSecuencia->setText(QStringLiteral("23"));
    w.lblKg->setText(QStringLiteral("112,5"));
    w.LblEspecie->setText(QStringLiteral("   B"));
    w.LblFhFaena->setText(QStringLiteral("15/12/2026"));
    w.lblIdSTock->setText(QStringLiteral("90311"));
    w.lblCategoriaTropa->setText(QStringLiteral("NT"));
    w.lblDetalle->setText(QStringLiteral("NOVILLITO TIPO"));
    w.lblKGTot[0]->setText(QStringLiteral("112,5"));
    w.txtFields[5]->setText(QStringLiteral("110,2"));
    // The figures agree with each other: 112,5 for the piece less 110,2 in the KilosAnimal field
    // gives the difference of 2,3.
    w.lblKGTot[1]->setText(QStringLiteral("2,3"));
    w.txtFields[7]->setText(QStringLiteral("4512"));
    w.lblArticulos->setText(QStringLiteral("Mostrando DESPOSTE VACUNO"));
    // Each entry is the name padded to 100 characters, then a bar, blanks and the product code,
    // which pushes the code far to the right of the name.
    for (const char* a : {"BIFE ANGOSTO", "LOMO", "CUADRIL", "NALGA DE ADENTRO", "PECETO"})
        w.LstProductos->addItem(QString::fromLatin1(a).leftJustified(100) +
                                QStringLiteral("\u00a6          ") + QStringLiteral("1010"));
    w.ListVTropas->setHeaderLabels({"Tropa", "Planilla", "Garron", "Lado", "KG", "Fecha Faena",
                                    "Identificacion", "ID Stock", "Descripcion"});
    // The values follow the order of the nine headers above. The tree takes ownership of the item,
    // so it is not deleted here.
    w.ListVTropas->addTopLevelItem(new QTreeWidgetItem(
        QStringList{"4512", "87", "23", "D", "112,5", "15/12/2026", "D90311", "1", "NOVILLITO"}));
    w.TxtTotal->setText(QStringLiteral("1"));
    w.cmbCortes->setEditText(QStringLiteral("BIFE ANGOSTO"));
    w.txtFields[3]->setText(QStringLiteral("1010"));
    w.txtFields[8]->setText(QStringLiteral("4"));
    w.lblCategoria->setText(QStringLiteral("BIFE ANGOSTO"));
    w.txtFields[2]->setText(QStringLiteral("18,35"));
    w.lblMinimo->setText(QStringLiteral("Minimo Permitido : 5 kg"));
    w.lblMaximo->setText(QStringLiteral("Maximo Permitido : 600 kg"));
    // Five rows are the captions, the three boxes filled below and one empty row at the end.
    w.MSFlexGrid5->setRows(5);
    for (int r = 0; r < 3; ++r) {
        const QStringList fila = {QString::number(r + 1),
                                  "1010 - BIFE ANGOSTO",
                                  "18,2",
                                  "4512",
                                  "87",
                                  "",
                                  "",
                                  "16/12/2026",
                                  "16/12/2026 08:1" + QString::number(r),
                                  QString::number(5000 + r),
                                  "",
                                  "4"};
        // Writes to r + 1 to leave the caption row alone. The texts follow the grid's twelve
        // columns: for r = 2, row 3 gets "18,2" in column 2, id 5002 in column 9 and "4" in column
        // 11.
        for (int c = 0; c < fila.size(); ++c)
            w.MSFlexGrid5->setTextMatrix(r + 1, c, fila[c]);
    }
    // Both pictures share one place, so the "off" one is hidden before the other is shown.
    w.iMGoFF->setVisible(false);
    w.ImgOn->setVisible(true);
    w.LblFinalizada->setText(QStringLiteral("  FINALIZADA\n16/12/2026 08:15:42"));
    w.LblFinalizada->setVisible(true);
    w.cmdConfirmar->setVisible(true);
    w.ChkBalanza->setChecked(true);
    w.show();
    w.grab().save(carpeta + QStringLiteral("/estacion_trabajando.png"));
}

} // namespace
