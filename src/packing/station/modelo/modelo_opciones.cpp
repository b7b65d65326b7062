// The station model's options in the configuration (read as the station opens, stored as it
// closes) and its look-ups: the orders, the free pieces and the cattle products the operator
// chooses from with F5, each list's statement the repository's.
#include "packing/station/modelo/modelo.h"

#include "packing/station/modelo/repositorio.h"
#include "packing/station/modelo/station_pedido.h"

namespace estacion
{
namespace
{

bool esSi(const QString& valor)
{
    return lang::Trim(valor).compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0;
}

QString siNo(bool valor)
{
    return valor ? QStringLiteral("SI") : QStringLiteral("NO");
}

} // namespace

Opciones Modelo::abrir()
{
    // An option that cannot be read keeps its default; its failure is written down.
    const auto opcion = [&](const char* clave) {
        return pasado(repo_->configuracion(QString::fromLatin1(clave)));
    };
    Opciones o;
    o.colorFoco = quint32(lang::Val(opcion("CFondo")));
    o.usaBalanza = esSi(opcion("UsaBalanzaMenudencias"));
    o.lecturaAutomatica = esSi(opcion("UsaBalanzaMenudenciasAutomatica"));
    o.segundos = opcion("UsaBalanzaMenudenciasSegundo");
    const QString copias = opcion("CopiasEmpaquePrimario");
    o.copias = lang::Val(copias) == 0 ? QStringLiteral("1") : lang::Trim(copias);
    // The server's day, or what stands for it when it cannot be read.
    dia_ = repo_->fechaServidor().date();
    // The session's context is sent again before every write.
    if (const core::Salida s = repo_->contextoSesion(); !s.hecha())
        fallas_.append(*s.falla);
    return o;
}

bool Modelo::guardarCopias(double copias)
{
    // A station whose start opened no database has nowhere to store them.
    if (!repo_->abierta())
        return false;
    if (const core::Salida s = repo_->guardarConfiguracion(QStringLiteral("CopiasEmpaquePrimario"),
                                                           QString::number(copias));
        !s.hecha())
        pasadas_.append(*s.falla);
    return true;
}

void Modelo::guardarOpcionesBalanza(bool usa, bool automatica, const QString& segundos)
{
    // Each stored on its own: one that fails is written down and the others still go.
    for (const auto& [clave, valor] :
         {std::pair{"UsaBalanzaMenudencias", siNo(usa)},
          std::pair{"UsaBalanzaMenudenciasAutomatica", siNo(automatica)},
          std::pair{"UsaBalanzaMenudenciasSegundo", segundos}})
        if (const core::Salida s = repo_->guardarConfiguracion(QString::fromLatin1(clave), valor);
            !s.hecha())
            pasadas_.append(*s.falla);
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
        return id.isEmpty() ? std::nullopt : leerCodigoPieza(anotado(repo_->codigoDeStock(id)));
    }
    const QString id = lang::Trim(lista_(Repositorio::listaCortesLibres(), QStringLiteral("ID")));
    return id.isEmpty() ? std::nullopt : leerCodigoPieza(QStringLiteral("C") + id);
}

QString Modelo::elegirProducto() const
{
    if (!lista_)
        return {};
    return lang::Trim(
        lista_(anotado(repo_->listaProductosBovinos()), QStringLiteral("idArticulo")));
}

} // namespace estacion
