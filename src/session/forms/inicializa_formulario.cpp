// The window set-up: icon, screen fitting and tool-bar style, each step on its own.

#include "session/forms/inicializa_formulario.h"

#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

namespace session
{

namespace
{

// A closed box on a blue tile, drawn once per size.
QPixmap dibujarIcono(int lado)
{
    QPixmap pixmap(lado, lado);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal u = lado / 16.0;
    QLinearGradient fondo(0, 0, 0, lado);
    fondo.setColorAt(0, QColor(0x2f, 0x6f, 0xb5));
    fondo.setColorAt(1, QColor(0x16, 0x3d, 0x6e));
    p.setPen(Qt::NoPen);
    p.setBrush(fondo);
    p.drawRoundedRect(QRectF(0, 0, lado, lado), 3 * u, 3 * u);

    QPainterPath caja;
    caja.addRect(QRectF(3.5 * u, 6 * u, 9 * u, 7 * u));
    p.setBrush(QColor(0xf3, 0xd9, 0xa4));
    p.setPen(QPen(QColor(0x5a, 0x3b, 0x12), qMax<qreal>(1, 0.6 * u)));
    p.drawPath(caja);
    p.drawPolygon(QPolygonF{QPointF(3.5 * u, 6 * u), QPointF(5 * u, 3.5 * u),
                            QPointF(11 * u, 3.5 * u), QPointF(12.5 * u, 6 * u)});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc8, 0x2a, 0x2a));
    p.drawRect(QRectF(7.2 * u, 3.5 * u, 1.6 * u, 9.5 * u));
    return pixmap;
}

// The class name without namespace.
QString nombreClase(const QWidget* frm)
{
    const QString nombre = QString::fromLatin1(frm->metaObject()->className());
    return nombre.mid(nombre.lastIndexOf(QLatin1Char(':')) + 1);
}

} // namespace

QIcon iconoPrograma()
{
    QIcon icono;
    for (int lado : {16, 32, 48, 64})
        icono.addPixmap(dibujarIcono(lado));
    return icono;
}

void InicializaFormulario(QWidget* frm)
{
    if (!frm)
        return;
    // The icon, the window's fit to the screen and its bars' style only dress the window.
    frm->setWindowIcon(iconoPrograma());
    if (frm->windowIcon().isNull()) {
        const QString archivo = platform::findFileNoCase(QDir::currentPath(), kArchivoIcono);
        if (QFileInfo(archivo).isFile())
            frm->setWindowIcon(QIcon(archivo));
    }
    if (nombreClase(frm).compare(QStringLiteral("FRMMDI"), Qt::CaseInsensitive) == 0)
        return;
    core::gSistema().AjustarVentana(frm);
    for (const char* barra : {"UtilDal1", "TBarRep1", "Util0011"}) {
        if (QObject* control = frm->findChild<QObject*>(QString::fromLatin1(barra)))
            control->setProperty("StyleBar", core::sesion().gStyleBar);
    }
    QCoreApplication::processEvents();
}

} // namespace session
