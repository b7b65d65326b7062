// The base code-search control (no search available) and the factory that windows use.
#include "customers/busqueda_codigo.h"

#include <QLineEdit>

namespace customers
{

namespace
{
FabricaBusquedaCodigo& fabrica()
{
    static FabricaBusquedaCodigo f;
    return f;
}
} // namespace

BusquedaCodigo::BusquedaCodigo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BusquedaCodigo"));
}

bool BusquedaCodigo::BusquedaDisponible(const QString&)
{
    return false;
}

void BusquedaCodigo::Busqueda() {}

QString BusquedaCodigo::CodigoAnt() const
{
    return Buscar;
}

QString BusquedaCodigo::CodigoActual() const
{
    return QString();
}

QString BusquedaCodigo::CodigoSeleccionado() const
{
    return QString();
}

void BusquedaCodigo::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    emit PerdioFoco();
}

void setFabricaBusquedaCodigo(FabricaBusquedaCodigo f)
{
    fabrica() = std::move(f);
}

BusquedaCodigo* crearBusquedaCodigo(QWidget* parent)
{
    if (fabrica())
        return fabrica()(parent);
    return new BusquedaCodigo(parent);
}

void MostrarBusquedaCodigo(BusquedaCodigo*, QLineEdit*, int, const QString&) {}

} // namespace customers
