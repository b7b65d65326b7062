// A control's own colours under the suite's real skin sheets: the scale's black box with green
// digits, a label's red fill and white text, and the boxes beside them keeping the skin's white;
// the fonts the controls inherit kept when they are coloured before or after the skin.
#include "session/skin/colores_propios.h"
#include "session/skin/skin_framework.h"
#include "support/support.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

namespace
{

// The skin applied to the window as the program applies it.
void vestir(QWidget* ventana, const QString& nombre)
{
    session::SkinFramework skin;
    ASSERT_TRUE(
        skin.LoadSkin(QStringLiteral(STATION_SOURCE_DIR "/src/session/skin/Styles/") + nombre, {}))
        << nombre.toStdString();
    skin.ApplyWindow(ventana);
}

QColor centro(QWidget* w)
{
    const QImage im = w->grab().toImage();
    return im.pixelColor(im.width() / 2, im.height() / 2);
}

} // namespace

TEST(ColoresPropios, ControlsKeepTheirColoursUnderEachSkin)
{
    for (const QString& skin :
         {QStringLiteral("Vista.cjstyles"), QStringLiteral("Office2007.cjstyles"),
          QStringLiteral("iTunes/Normalitunes.ini")}) {
        SCOPED_TRACE(skin.toStdString());
        QWidget ventana;
        ventana.resize(400, 200);
        auto* marco = new QGroupBox(&ventana);
        marco->setObjectName(QStringLiteral("FrmBalanza"));
        marco->setGeometry(0, 0, 400, 200);
        marco->setAutoFillBackground(true);
        auto* kilos = new QLineEdit(marco);
        kilos->setGeometry(10, 20, 120, 40);
        auto* producto = new QLineEdit(marco);
        producto->setGeometry(150, 20, 120, 40);
        auto* diferencia = new QLabel(marco);
        diferencia->setGeometry(10, 100, 120, 40);
        diferencia->setAutoFillBackground(true);

        session::pintarColores(kilos, {{QPalette::Base, Qt::black}, {QPalette::Text, Qt::green}});
        session::pintarColores(marco, {{QPalette::Window, QColor(0xc0, 0xc0, 0xff)}});
        session::pintarColores(diferencia, {{QPalette::Window, Qt::red}});
        session::pintarColores(diferencia, {{QPalette::WindowText, Qt::white}});
        vestir(&ventana, skin);
        ventana.show();
        QCoreApplication::processEvents();

        EXPECT_EQ(centro(kilos), QColor(Qt::black));
        EXPECT_EQ(centro(producto), QColor(Qt::white)); // the skin's own box colour
        EXPECT_EQ(diferencia->grab().toImage().pixelColor(2, 2), QColor(Qt::red)); // kept
        EXPECT_NE(diferencia->styleSheet().indexOf(QStringLiteral("color: #ffffff")), -1);
        EXPECT_EQ(kilos->palette().color(QPalette::Text), QColor(Qt::green));
    }
}

TEST(ColoresPropios, ControlsKeepTheFontTheyInheritWhenColouredBeforeOrAfterTheSkin)
{
    QWidget ventana;
    ventana.resize(400, 200);
    ventana.setFont(QFont(QStringLiteral("Arial"), 9));
    auto* marco = new QGroupBox(&ventana);
    marco->setGeometry(0, 0, 400, 200);
    auto* antes = new QLabel(QStringLiteral("12"), marco);
    antes->setObjectName(QStringLiteral("antes"));
    antes->setGeometry(10, 20, 120, 30);
    antes->setAutoFillBackground(true);
    auto* despues = new QLineEdit(QStringLiteral("1024"), marco);
    despues->setObjectName(QStringLiteral("despues"));
    despues->setGeometry(10, 80, 120, 30);

    // Coloured as the window is built, then skinned, shown, and a box coloured as it takes the
    // focus.
    session::pintarColores(antes, {{QPalette::Window, Qt::red}});
    vestir(&ventana, QStringLiteral("iTunes/Normalitunes.ini"));
    ventana.show();
    QCoreApplication::processEvents();
    session::pintarColores(despues, {{QPalette::Base, Qt::yellow}});
    QCoreApplication::processEvents();

    for (QWidget* w : {static_cast<QWidget*>(antes), static_cast<QWidget*>(despues)})
        EXPECT_EQ(w->font().family().toStdString(), "Arial") << w->objectName().toStdString();
    EXPECT_EQ(antes->grab().toImage().pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(centro(despues), QColor(Qt::yellow));
}
