// EnlaceCampos, Sistema and DialogoArchivo: data-entry fields of a window, the desktop opener
// and the file chooser through the dialog service.
#include "core/utilidades/dialogo_archivo.h"
#include "core/utilidades/globales.h"
#include "support/support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace core;
using testsupport::dialogs;

namespace
{

// A window with a control array txtFields bound to data fields, and a few other controls.
struct Ventana {
    QWidget w;
    QList<QWidget*> txtFields;
    QComboBox* combo = new QComboBox;
    QCheckBox* check = new QCheckBox;
    QSpinBox* spin = new QSpinBox;

    // Laying the controls out on w makes them its children, so w deletes them with itself and the
    // raw pointers here must not be deleted by hand.
    Ventana()
    {
        auto* l = new QVBoxLayout(&w);
        const QStringList campos{"IdArticulo", "", "Kilos"};
        for (int i = 0; i < campos.size(); ++i) {
            auto* e = new QLineEdit(QStringLiteral("texto %1").arg(i));
            e->setObjectName(QStringLiteral("txtFields_%1").arg(i));
            // The blank name sets no property at all, which leaves the middle field unbound among
            // two bound ones.
            if (!campos[i].isEmpty())
                e->setProperty(EnlaceCampos::kPropiedadCampo, campos[i]);
            l->addWidget(e);
            txtFields << e;
        }
        // Inserted after the loop, so object names keep their numbers while positions shift: the
        // list becomes IdArticulo, null, the unbound field, Kilos. Kilos is therefore at 3
        // although its object is txtFields_2.
        txtFields.insert(1, nullptr); // a gap in the array
        combo->addItems({"a", "b"});
        combo->setCurrentIndex(1);
        check->setChecked(true);
        // A minimum of 1 tells a reset to the lowest allowed value apart from a reset to zero.
        spin->setRange(1, 10);
        spin->setValue(5);
        l->addWidget(combo);
        l->addWidget(check);
        l->addWidget(spin);
    }
};

TEST(EnlaceCamposTest, IndiceCampoFindsTheElementWithoutRegardToCase)
{
    Ventana v;
    const EnlaceCampos e;
    EXPECT_EQ(e.IndiceCampo("idarticulo", v.txtFields), 0);
    // The index is the place in the array with the gap counted, and the search has to step over
    // the null pointer and the unbound field to reach it.
    EXPECT_EQ(e.IndiceCampo("KILOS", v.txtFields), 3);
    EXPECT_EQ(e.IndiceCampo("Tropa", v.txtFields), -1);
}

TEST(EnlaceCamposTest, LimpiarFormularioEmptiesTheDataEntryControls)
{
    Ventana v;
    EnlaceCampos().LimpiarFormulario(&v.w);
    for (QWidget* w : v.txtFields)
        if (w) {
            EXPECT_EQ(static_cast<QLineEdit*>(w)->text(), "");
        }
    // The combo started on its second item, so -1 shows that the selection was dropped, not moved
    // to the first item.
    EXPECT_EQ(v.combo->currentIndex(), -1);
    EXPECT_FALSE(v.check->isChecked());
    EXPECT_EQ(v.spin->value(), 1);
}

TEST(EnlaceCamposTest, FiltrarTeclaByKindOfField)
{
    QLineEdit numero, fecha, libre;
    numero.setProperty(EnlaceCampos::kPropiedadTipo, "N");
    fecha.setProperty(EnlaceCampos::kPropiedadTipo, "f");
    // A refused key comes back as QChar(0). In a numeric field the point is turned into the
    // decimal comma; control characters such as backspace pass, and a field with no type takes
    // anything. The lower-case "f" still counts as a date field.
    const struct {
        QWidget* control;
        char typed;
        QChar result;
    } cases[] = {
        {&numero, '7', '7'},      {&numero, '.', ','},  {&numero, ',', ','},
        {&numero, 'a', QChar(0)}, {&numero, '-', '-'},  {&numero, '\b', '\b'},
        {&fecha, '/', '/'},       {&fecha, '3', '3'},   {&fecha, 'x', QChar(0)},
        {&libre, 'x', 'x'},       {&libre, '\r', '\r'},
    };
    // The comma expected below depends on these regional settings, so they are set before any key
    // is filtered and withdrawn at the end of the test.
    lang::Regional::setForTests(lang::Regional::esAR());
    for (const auto& c : cases) {
        QChar ch = QLatin1Char(c.typed);
        // The key is changed in place, so each case starts from a fresh character.
        EnlaceCampos().FiltrarTecla(c.control, ch);
        EXPECT_EQ(ch, c.result) << c.typed;
    }
    EXPECT_EQ(EnlaceCampos().SeparadorDecimal(), ",");
    lang::Regional::setForTests(std::nullopt);
}

TEST(EnlaceCamposTest, EnterConfirmsAndMovesToTheNextField)
{
    const EnlaceCampos e;
    // 13 is the carriage return character, a different value from Qt's own codes for Return and
    // Enter; all three must confirm.
    EXPECT_TRUE(e.EsTeclaConfirmar(13));
    EXPECT_TRUE(e.EsTeclaConfirmar(Qt::Key_Return));
    EXPECT_TRUE(e.EsTeclaConfirmar(Qt::Key_Enter));
    EXPECT_FALSE(e.EsTeclaConfirmar(Qt::Key_Tab));

    Ventana v;
    v.w.show();
    v.w.activateWindow();
    // Qt reports a focus widget only for the active window, so the focus checks mean nothing until
    // activation has happened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v.w));
    v.txtFields[0]->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == v.txtFields[0]; }));
    e.SiguienteCampo(Qt::Key_A);
    EXPECT_EQ(QApplication::focusWidget(), v.txtFields[0]);
    e.SiguienteCampo(13);
    // Position 1 is the gap, so the next real control is at 2. It is the unbound field, which
    // shows that moving on does not depend on a data field.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == v.txtFields[2]; }));
}

TEST(SistemaTest, EjecutarShellOpensThroughTheOpenerNeverAShell)
{
    Sistema s;
    QList<QUrl> opened;
    // The comma operator appends the address and then returns true, so the call counts as opened
    // while nothing is launched.
    s.setAbridor([&](const QUrl& u) { return opened << u, true; });
    s.EjecutarShell(0, "", "\"/tmp/mi informe.pdf\"", "", "", 1);
    // The shell text goes in as a separate argument; the address that reaches the opener must come
    // out without it.
    s.EjecutarShell(0, "", "https://example.com/a?b=1", "; rm -rf /", "", 1);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile("/tmp/mi informe.pdf"));
    EXPECT_EQ(opened[1], QUrl("https://example.com/a?b=1"));
    EXPECT_FALSE(s.NombreEquipo().isEmpty());
    EXPECT_FALSE(s.UsuarioWindows().isEmpty());
    EXPECT_FALSE(s.DirectorioTemporal().endsWith('/'));
}

TEST(DialogoArchivoTest, ChoiceAndCancelThroughTheDialogService)
{
    DialogoArchivo d;
    d.Titulo = "Buscar Base de Datos";
    d.Filtro = "Base de Datos de Microsoft Access |*.MDB";
    // Answers are used in order: the first call gets a path, the second gets nullopt, which stands
    // for a cancelled dialog.
    dialogs().answerFile(QStringLiteral("/datos/base.mdb")).answerFile(std::nullopt);
    d.MostrarAbrir();
    EXPECT_FALSE(d.Cancelado);
    EXPECT_EQ(d.NombreArchivo, "/datos/base.mdb");
    EXPECT_EQ(dialogs().shown().first().title, "Buscar Base de Datos");
    d.MostrarAbrir();
    // The same object served the successful call, so this also shows that Cancelado is set anew on
    // each call.
    EXPECT_TRUE(d.Cancelado);
}

} // namespace
