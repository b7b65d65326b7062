// The shared key preview and validate-once helpers of data-entry windows, on a small window with
// two fields and a cancel button, driven by real key and focus events.
#include "session/forms/validacion_campos.h"
#include "session/forms/vista_previa_teclas.h"
#include "support/support.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace
{

struct Ventana {
    QWidget w;
    QLineEdit* a = new QLineEdit(&w);
    QLineEdit* b = new QLineEdit(&w);
    QPushButton* cancelar = new QPushButton(QStringLiteral("Cancelar"), &w);
    QStringList sucesos;
    int validaciones = 0;

    Ventana()
    {
        w.setObjectName(QStringLiteral("w"));
        a->setObjectName(QStringLiteral("a"));
        b->setObjectName(QStringLiteral("b"));
        cancelar->setObjectName(QStringLiteral("cancelar"));
        auto* capa = new QVBoxLayout(&w);
        capa->addWidget(a);
        capa->addWidget(b);
        capa->addWidget(cancelar);
        session::setCausaValidacion(cancelar, false);
        session::VistaPreviaTeclas::Manejadores m;
        m.KeyDown = [this](QWidget* c, int& codigo, int) {
            sucesos << QStringLiteral("down %1 %2").arg(c->objectName()).arg(codigo);
            if (codigo == 113) // F2 kept from the control
                codigo = 0;
            if (c == a && codigo == 13)
                session::validarAlConfirmar(a, [this] {
                    ++validaciones;
                    b->setFocus();
                });
        };
        m.KeyPress = [this](QWidget* c, int& caracter) {
            if (caracter == 'x')
                caracter = 'y';
        };
        m.GotFocus = [this](QWidget* c) {
            sucesos << QStringLiteral("in %1").arg(c->objectName());
            session::marcarParaValidar(c);
        };
        m.LostFocus = [this](QWidget* c, QWidget* destino) {
            sucesos << QStringLiteral("out %1 %2")
                           .arg(c->objectName(), destino ? destino->objectName() : QString("-"));
            if (c == a)
                session::validarAlSalir(a, destino, [this] { ++validaciones; });
        };
        new session::VistaPreviaTeclas(&w, m);
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        a->setFocus();
        sucesos.clear();
    }
};

TEST(VistaPreviaTeclas, TheWindowSeesEachKeyOnceBeforeTheControlWhichStillGetsIt)
{
    Ventana v;
    QTest::keyClick(v.a, Qt::Key_F5);
    QTest::keyClick(v.a, Qt::Key_Z);
    EXPECT_EQ(v.sucesos, (QStringList{QStringLiteral("down a 116"), QStringLiteral("down a 90")}));
    EXPECT_EQ(v.a->text(), QStringLiteral("z"));

    // A key the button leaves unaccepted travels to the window: still handled once.
    v.sucesos.clear();
    QTest::keyClick(v.cancelar, Qt::Key_F7);
    EXPECT_EQ(v.sucesos, QStringList{QStringLiteral("down cancelar 118")});
}

// A press sent straight to the window (no control has the focus) after one typed into a field may
// reuse that press's address: it is a new press all the same, not the last one travelling up.
TEST(VistaPreviaTeclas, AKeySentToTheWindowAfterOneTypedIntoAFieldIsHeard)
{
    Ventana v;
    for (int i = 0; i < 3; ++i) {
        v.sucesos.clear();
        QTest::keyClick(v.a, Qt::Key_Z);
        QTest::keyClick(&v.w, Qt::Key_F9);
        EXPECT_EQ(v.sucesos.join(u'|'), QStringLiteral("down a 90|down w 120")) << i;
    }
}

TEST(VistaPreviaTeclas, AHandlerMayKeepTheKeyOrTypeAnotherCharacter)
{
    Ventana v;
    QTest::keyClicks(v.a, QStringLiteral("x"));
    EXPECT_EQ(v.a->text(), QStringLiteral("y"));
    QTest::keyClick(v.a, Qt::Key_F2);
    EXPECT_EQ(v.a->text(), QStringLiteral("y"));
}

TEST(ValidacionCampos, AFieldConfirmedAndThenLeftIsValidatedOnce)
{
    Ventana v;
    QTest::keyClick(v.a, Qt::Key_Return);
    EXPECT_EQ(v.validaciones, 1);
    EXPECT_EQ(QApplication::focusWidget(), v.b);
    EXPECT_TRUE(v.sucesos.contains(QStringLiteral("out a b")));

    // A new visit validates again when the field is left.
    v.a->setFocus();
    v.b->setFocus();
    EXPECT_EQ(v.validaciones, 2);
}

TEST(ValidacionCampos, LeavingForAControlOutsideValidationDoesNotValidate)
{
    Ventana v;
    v.cancelar->setFocus();
    EXPECT_EQ(v.validaciones, 0);
    EXPECT_TRUE(v.sucesos.contains(QStringLiteral("out a cancelar")));
    EXPECT_TRUE(session::causaValidacion(v.a));
}

} // namespace
