// A control's own colours under the suite's real skin sheets: the scale's black box with green
// digits, a label's red fill and white text, and the boxes beside them keeping the skin's white.
#include "session/skin/colores_propios.h"
#include "support/support.h"

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

namespace
{

QString hojaDelSkin(const QString& nombre)
{
    QFile f(QStringLiteral(STATION_SOURCE_DIR "/src/session/skin/Styles/") + nombre);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nombre.toStdString();
    return QString::fromUtf8(f.readAll());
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
        ventana.setStyleSheet(hojaDelSkin(skin));
        ventana.show();
        QCoreApplication::processEvents();

        EXPECT_EQ(centro(kilos), QColor(Qt::black));
        EXPECT_EQ(centro(producto), QColor(Qt::white)); // the skin's own box colour
        EXPECT_EQ(diferencia->grab().toImage().pixelColor(2, 2), QColor(Qt::red)); // kept
        EXPECT_NE(diferencia->styleSheet().indexOf(QStringLiteral("color: #ffffff")), -1);
        EXPECT_EQ(kilos->palette().color(QPalette::Text), QColor(Qt::green));
    }
}
