// The station model's options in the configuration (read as the station opens, stored as it
// closes) and its look-ups: the orders, the free pieces and the cattle products the operator
// chooses from with F5, each list's statement the repository's.
#include "packing/station/modelo/modelo.h"

#include "core/datos/comunes.h"
#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/step_runner.h"
#include "packing/station/modelo/repositorio.h"
#include "packing/station/modelo/station_pedido.h"

namespace estacion
{
namespace
{

bool configuradoSi(const char* clave)
{
    return lang::Trim(core::Cfg(QString::fromLatin1(clave)))
               .compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0;
}

QString siNo(bool valor)
{
    return valor ? QStringLiteral("SI") : QStringLiteral("NO");
}

void guardar(const QString& clave, const QString& valor)
{
    core::GrabaDfg(clave, valor, QString(), false, core::kGrupoDatos, true, false);
}

} // namespace

Opciones Modelo::abrir()
{
    Opciones o;
    pasoSilencioso([&] { o.colorFoco = quint32(lang::Val(core::Cfg(QStringLiteral("CFondo")))); });
    pasoSilencioso([&] {
        o.usaBalanza = configuradoSi("UsaBalanzaMenudencias");
        o.lecturaAutomatica = configuradoSi("UsaBalanzaMenudenciasAutomatica");
        o.segundos = core::Cfg(QStringLiteral("UsaBalanzaMenudenciasSegundo"));
    });
    pasoSilencioso([&] {
        const QString copias = core::Cfg(QStringLiteral("CopiasEmpaquePrimario"));
        o.copias = lang::Val(copias) == 0 ? QStringLiteral("1") : lang::Trim(copias);
    });
    // Unread, the date stays empty, and the sheet asks for one.
    pasoSilencioso([&] { fecha_ = core::FechaServidor().toString(QStringLiteral("dd/MM/yyyy")); });
    // The session's context is sent again before every write.
    pasoSilencioso([&] { repo_->contextoSesion(); });
    return o;
}

bool Modelo::guardarCopias(double copias)
{
    // A station whose start opened no database has nowhere to store them.
    if (!core::gDB().gOpenFlag)
        return false;
    guardar(QStringLiteral("CopiasEmpaquePrimario"), QString::number(copias));
    return true;
}

void Modelo::guardarOpcionesBalanza(bool usa, bool automatica, const QString& segundos)
{
    if (!core::gDB().gOpenFlag)
        return;
    guardar(QStringLiteral("UsaBalanzaMenudencias"), siNo(usa));
    guardar(QStringLiteral("UsaBalanzaMenudenciasAutomatica"), siNo(automatica));
    guardar(QStringLiteral("UsaBalanzaMenudenciasSegundo"), segundos);
}

std::optional<qint32> Modelo::elegirPedido() const
{
    if (!lista_)
        return std::nullopt;
    return numeroPedido(lista_(Repositorio::listaPedidos(), QStringLiteral("IDPREPARACION")));
}

std::optional<CodigoPieza> Modelo::elegirPieza() const
{
    if (!lista_)
        return std::nullopt;
    if (especie_ == Especie::Ovina) {
        const QString id =
            lang::Trim(lista_(Repositorio::listaMediasLibres(), QStringLiteral("ID")));
        // A half whose code cannot be built is none.
        return id.isEmpty() ? std::nullopt : leerCodigoPieza(repo_->codigoDeStock(id));
    }
    const QString id = lang::Trim(lista_(Repositorio::listaCortesLibres(), QStringLiteral("ID")));
    return id.isEmpty() ? std::nullopt : leerCodigoPieza(QStringLiteral("C") + id);
}

QString Modelo::elegirProducto() const
{
    if (!lista_)
        return {};
    return lang::Trim(lista_(repo_->listaProductosBovinos(), QStringLiteral("idArticulo")));
}

} // namespace estacion
