// The code-search pop-up: when and where it opens over a field, and, on the customer window,
// the search of each coded field's table, the code handed back with its description and Esc.
#include "clientes_fixture.h"

#include "customers/busqueda_codigo.h"
#include "lookup/consultas_fixture.h"
#include "lookup/lib_frm_cons3.h"
#include "lookup/lista_consulta.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace customers;

namespace
{

// A control that offers a search for every table and records what the routine set.
class ControlAbierto : public BusquedaCodigo
{
  public:
    using BusquedaCodigo::BusquedaCodigo;
    // Says yes to every table and logs the name it was asked for, so opening depends on the key
    // and tag checks of MostrarBusquedaCodigo and not on a table being configured.
    bool BusquedaDisponible(const QString& tabla) override
    {
        consultadas.append(tabla);
        return true;
    }
    void Busqueda() override { ++busquedas; }
    // Differs from the "ab" that abrir types, so a field reading "ant" shows that the routine
    // wrote this value back.
    QString CodigoAnt() const override { return QStringLiteral("ant"); }
    QStringList consultadas;
    int busquedas = 0;
};

// A window with a frame at (30, 40) holding a field at (15, 60), 615 twips wide.
struct Ventanita {
    QWidget ventana;
    QWidget* marco = new QWidget(&ventana);
    QLineEdit* campo = new QLineEdit(marco);
    ControlAbierto* control = new ControlAbierto(&ventana);
    Ventanita()
    {
        ventana.resize(600, 400);
        marco->setGeometry(30, 40, 500, 300);
        campo->setGeometry(15, 60, 41, 21);
        control->hide();
    }
    void abrir(const QString& tag, int tecla = 'A', const QString& modo = QStringLiteral("0"))
    {
        // Both resets matter between calls on one Ventanita: a shown control is not opened again,
        // and a Tabla already set would win over the new tag. The count of searches is not reset
        // and keeps growing.
        control->hide();
        control->Tabla.clear();
        campo->setProperty("Tag", tag);
        campo->setText("ab");
        MostrarBusquedaCodigo(control, campo, tecla, modo);
    }
};

TEST(MostrarBusquedaCodigo, OpensOnlyForTheKeysAndTagsThatCallForIt)
{
    struct Caso {
        const char* tag;
        int tecla;
        bool abre;
    };
    // Keys are Windows virtual-key codes, not Qt::Key values: 8 is Backspace, 46 Delete, 116 F5
    // and 123 F12.
    const Caso casos[] = {
        {"TA_ESTADOS", 'A', true}, {"TA_ESTADOS", '7', true},
        {"TA_ESTADOS", 8, true},   {"TA_ESTADOS", 46, true},
        {"TA_ESTADOS", 32, true},  {"TA_ESTADOS", 116, true}, // F5 and up to F11
        {"TA_ESTADOS", 122, true}, {"TA_ESTADOS", 123, false},
        {"TA_ESTADOS", 37, false}, {"TA_ESTADOS", 40, false}, // arrows
        {"TA_ESTADOS", 13, false}, {"TA_ESTADOS", 9, false},
        {"TA_ESTADOS", 27, false}, {"ta_codigospostales", 'A', false},
        {" ZONA ", 'A', false},    {"rec", 'A', false},
        {" REC", 'A', true}, // only the first two are compared trimmed
        {"", 'A', true},
    };
    for (const Caso& c : casos) {
        Ventanita v;
        v.abrir(c.tag, c.tecla);
        // The window is never shown, so isVisible would be false in every case; isVisibleTo tells
        // whether the control was left unhidden inside it.
        EXPECT_EQ(v.control->isVisibleTo(&v.ventana), c.abre) << c.tag << " " << c.tecla;
        if (c.abre) {
            EXPECT_EQ(v.control->Tabla, c.tag);
            EXPECT_EQ(v.control->Buscar, "ab");
            EXPECT_EQ(v.control->busquedas, 1);
            EXPECT_EQ(v.campo->text(), "ant");
        }
    }
}

TEST(MostrarBusquedaCodigo, PlaceAndSize)
{
    Ventanita v;
    v.abrir("TA_ESTADOS");
    // Over the field in the window's coordinates, one pixel (20 twips) above it.
    EXPECT_EQ(v.control->pos(), QPoint(45, 99));
    EXPECT_EQ(v.control->size(), QSize(260, 210));

    v.campo->setGeometry(15, 60, 297, 21); // 4455 twips
    v.abrir("TA_ESTADOS");
    EXPECT_EQ(v.control->width(), 297);
    // Back to the narrow field, so the width for FECHA comes from the tag and not from the field.
    v.campo->setGeometry(15, 60, 41, 21);
    v.abrir("FECHA");
    EXPECT_EQ(v.control->width(), 153); // 2295 twips
    // Mode "1" leaves out the frame's offset and keeps the field's own 15 and 60 - 1; mode "2"
    // ignores the field's place and uses the corner.
    v.abrir("TA_ESTADOS", 'A', "1");
    EXPECT_EQ(v.control->pos(), QPoint(15, 59));
    v.abrir("TA_ESTADOS", 'A', "2");
    EXPECT_EQ(v.control->pos(), QPoint(0, 0));

    // A field placed directly on the window.
    QLineEdit* suelto = new QLineEdit(&v.ventana);
    suelto->setGeometry(70, 80, 41, 21);
    suelto->setProperty("Tag", "TA_ESTADOS");
    v.control->hide();
    MostrarBusquedaCodigo(v.control, suelto, 'A', "0");
    EXPECT_EQ(v.control->pos(), QPoint(70, 79));
}

TEST(MostrarBusquedaCodigo, TagsRenamedForTheSearchAndKept)
{
    Ventanita v;
    v.abrir("Vt_TA_Cpte");
    // The availability check already gets the new name, while the field's Tag keeps the old one,
    // so the next key starts from the same tag.
    EXPECT_EQ(v.control->consultadas.last(), "V_TA_Cpte");
    EXPECT_EQ(v.control->Tabla, "V_TA_Cpte");
    EXPECT_EQ(v.campo->property("Tag").toString(), "Vt_TA_Cpte");
    v.abrir("FIS_TA_IVA");
    EXPECT_EQ(v.control->Tabla, "TA_IVA");
    // A table already set is kept; a shown control is not opened again.
    v.control->hide();
    v.control->Tabla = "PREVIA";
    v.campo->setProperty("Tag", "TA_ESTADOS");
    MostrarBusquedaCodigo(v.control, v.campo, 'A', "0");
    EXPECT_EQ(v.control->Tabla, "PREVIA");
    MostrarBusquedaCodigo(v.control, v.campo, 'B', "0");
    // Three opens: Vt_TA_Cpte, FIS_TA_IVA and PREVIA. The 'B' finds the control still shown and
    // adds none.
    EXPECT_EQ(v.control->busquedas, 3);
}

// ---- On the customer window ----

class Busqueda : public clientestest::ClientesTest
{
  protected:
    // The cast is unchecked, so the window must have put a BusquedaCodigoConsulta in
    // BusquedaCodigo1.
    static BusquedaCodigoConsulta* control(FrmCliEventual& w)
    {
        return static_cast<BusquedaCodigoConsulta*>(w.BusquedaCodigo1);
    }
    // Reads the list in its displayed order as "code|description", so a comparison checks the
    // sorting as well as the matches. Each row needs an item in columns 0 and 1.
    static QStringList filas(FrmCliEventual& w)
    {
        QStringList r;
        QTableWidget* l = control(w)->lstCodigos;
        for (int f = 0; f < l->rowCount(); ++f)
            r << l->item(f, 0)->text() + "|" + l->item(f, 1)->text();
        return r;
    }
};

TEST_F(Busqueda, EachCodedFieldSearchesItsTableAndTakesTheChosenCode)
{
    // abajo is the number of Down presses before Return, detalle the index in lblDetalle that
    // receives the description, and siguiente the field focused afterwards.
    struct Caso {
        const char* campo;
        const char* tecleado;
        QStringList filas;
        int abajo;
        const char* codigo;
        int detalle;
        const char* descripcion;
        const char* siguiente;
    };
    // Rows are the descriptions containing the letter in either case, sorted by description: "d"
    // finds DNI and Sin documento but not C.U.I.T. Codes are stored padded to four characters and
    // come back trimmed.
    const Caso casos[] = {
        {"PROVINCIA", "o", {"1|Buenos Aires", "2|Cordoba"}, 1, "2", 1, "Cordoba", "IVA"},
        {"IVA",
         "r",
         {"3|Consumidor Final", "6|Monotributo", "1|Responsable Inscripto"},
         2,
         "1",
         3,
         "Responsable Inscripto",
         "DOCUMENTOTIPO"},
        {"DOCUMENTOTIPO", "d", {"96|DNI", "3|Sin documento"}, 0, "96", 0, "DNI", "MAIL"},
    };
    auto w = ventanaActiva(true);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        QLineEdit* campo = w->campo(c.campo);
        campo->setFocus();
        campo->clear();
        QTest::keyClicks(campo, c.tecleado);
        ASSERT_TRUE(w->BusquedaCodigo1->isVisible());
        EXPECT_TRUE(control(*w)->txtBuscar->hasFocus());
        EXPECT_EQ(filas(*w), c.filas);
        // The first row is marked on opening, so the two presses for IVA move from code 3 past 6
        // to 1.
        for (int i = 0; i < c.abajo; ++i)
            QTest::keyClick(control(*w)->txtBuscar, Qt::Key_Down);
        QTest::keyClick(control(*w)->txtBuscar, Qt::Key_Return);
        EXPECT_FALSE(w->BusquedaCodigo1->isVisible());
        EXPECT_EQ(campo->text(), c.codigo);
        EXPECT_EQ(w->lblDetalle[c.detalle]->text(), c.descripcion);
        EXPECT_TRUE(w->campo(c.siguiente)->hasFocus());
    }
    EXPECT_EQ(w->LblProceso->text(), "...");
}

TEST_F(Busqueda, TypingInThePopUpSearchesAgain)
{
    auto w = ventanaActiva(true);
    QLineEdit* campo = w->campo("PROVINCIA");
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_A);
    EXPECT_EQ(filas(*w), (QStringList{"1|Buenos Aires", "2|Cordoba"}));
    // The pop-up opened with "a"; these letters extend it to "air", which only Buenos Aires
    // contains.
    QTest::keyClicks(control(*w)->txtBuscar, "ir");
    EXPECT_EQ(filas(*w), (QStringList{"1|Buenos Aires"}));
    // A quote or a wildcard is searched for as typed.
    QTest::keyClicks(control(*w)->txtBuscar, "'%");
    EXPECT_EQ(filas(*w), QStringList());
    QTest::keyClick(control(*w)->txtBuscar, Qt::Key_Escape);
}

TEST_F(Busqueda, EscLeavesTheFieldAsItWas)
{
    auto w = ventanaActiva(true);
    QLineEdit* campo = w->campo("PROVINCIA");
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_C);
    ASSERT_TRUE(w->BusquedaCodigo1->isVisible());
    QTest::keyClick(control(*w)->txtBuscar, Qt::Key_Escape);
    EXPECT_FALSE(w->BusquedaCodigo1->isVisible());
    EXPECT_TRUE(w->isVisible());
    // The letter that opened the pop-up stays in the field, since only a chosen code replaces it.
    EXPECT_EQ(campo->text(), "c");
    EXPECT_TRUE(campo->hasFocus());
    EXPECT_EQ(w->lblDetalle[1]->text(), "...");
    EXPECT_EQ(w->LblProceso->text(), "...");
}

TEST_F(Busqueda, ThePostalCodeNeverOpensThePopUp)
{
    auto w = ventanaActiva(true);
    QLineEdit* campo = w->campo("CPOSTAL");
    campo->setFocus();
    // The fixture holds postal code 5000, so the pop-up stays closed even though a stored code
    // begins with these digits.
    QTest::keyClicks(campo, "50");
    EXPECT_FALSE(w->BusquedaCodigo1->isVisible());
    EXPECT_EQ(campo->text(), "50");
}

TEST_F(Busqueda, F5WhileShownTakesTheMarkedCodeAndLooksItUp)
{
    auto w = ventanaActiva(true);
    QLineEdit* campo = w->campo("IVA");
    campo->setFocus();
    campo->clear();
    QTest::keyClick(campo, Qt::Key_M);
    ASSERT_TRUE(w->BusquedaCodigo1->isVisible());
    // "m" matches Consumidor Final and Monotributo; the first by description is marked, hence code
    // 3.
    EXPECT_EQ(control(*w)->CodigoActual(), "3");
    // Armed before F5 is pressed, so that a look-up window shown by that key gets its Esc. Leaving
    // it that way must not change the code already taken.
    lookuptest::cuandoSeMuestre<lookup::Lib_FrmCons3>(
        [](lookup::Lib_FrmCons3& l) { QTest::keyClick(l.ListView1, Qt::Key_Escape); });
    QTest::keyClick(control(*w)->txtBuscar, Qt::Key_F5);
    EXPECT_FALSE(w->BusquedaCodigo1->isVisible());
    EXPECT_EQ(campo->text(), "3");
}

} // namespace
