// The random operator on the station's model: seeded runs of the operator's steps, each checked
// against the database. A failure prints its seed and steps; the variables OPERADOR_SEMILLA and
// OPERADOR_PASOS run one seed again, as long as asked, printing every step.
#include "base_modelo.h"
#include "corrida_sembrada.h"
#include "operador_aleatorio.h"

namespace estaciontest
{
// The model's random operator reads its invariants on the test's own connection.
ado::Connection& conexionDelOperador()
{
    return conexion();
}
} // namespace estaciontest

namespace
{

using estacion::Especie;
using estacion::Modelo;
using estacion::Resultado;

// The model's own operations as the operator's hands.
class ManosModelo : public estaciontest::Manos
{
  public:
    ManosModelo() { m.fijarLimites(5, 600); }
    Modelo& modelo() override { return m; }

    void identificar(const QString& codigo) override
    {
        const Resultado r =
            m.identificarPieza(estacion::leerCodigoPieza(codigo), estacion::leerPedido(pantalla()));
        informe.respuesta = r.falla ? core::textoDe(*r.falla) : r.mensaje;
        if (r.acepto())
            informe.piezaAceptada = codigo;
    }
    void elegirProducto(const QString& p) override
    {
        producto_ = p;
        m.verificarProducto(p);
    }
    void elegirPiezas(const QString& p) override { piezas_ = p; }
    // The scale as the reader reports it: a line ended means the scale is there; silence after
    // a request loses it; unplugged, every request fails at once.
    std::optional<double> pesar(const Respuesta& respuesta, const QString& tecleado) override
    {
        using platform::serial::WeighingFailure;
        if (!m.usaBalanza()) {
            m.teclearKilos(estacion::leerKilos(tecleado));
            return std::nullopt;
        }
        m.pedirPeso();
        if (desenchufada_) {
            m.fallarPesada(WeighingFailure::ScaleLost);
            return std::nullopt;
        }
        if (respuesta.tipo == Respuesta::Silencio) {
            m.fallarPesada(WeighingFailure::NoAnswer);
            m.perderBalanza();
            return std::nullopt;
        }
        if (respuesta.tipo == Respuesta::Pendiente)
            return std::nullopt;
        m.recuperarBalanza();
        if (respuesta.tipo == Respuesta::Peso) {
            m.leerPeso(lang::Currency::fromDouble(respuesta.kilos));
            return respuesta.kilos;
        }
        m.fallarPesada(respuesta.tipo == Respuesta::NoEsPeso ? WeighingFailure::NotAWeight
                                                             : WeighingFailure::ScaleError);
        return std::nullopt;
    }
    void cambiarBalanza(bool usa, bool perdida) override
    {
        desenchufada_ = perdida;
        if (perdida) {
            m.perderBalanza();
            return;
        }
        m.recuperarBalanza();
        m.usarBalanza(usa);
    }
    void confirmar(const QString& pedidoEnPantalla) override
    {
        const bool reescritura = m.reescrituraArmada();
        const Resultado r = m.confirmar({producto_, estacion::leerPiezas(piezas_), false, false,
                                         estacion::leerPedido(pedidoEnPantalla)});
        informe.respuesta = r.mensaje;
        if (!r.acepto())
            return;
        if (reescritura)
            informe.cajaCambiada = r.idCaja;
        else
            informe.cajaNueva = r.idCaja;
    }
    void elegirCaja(qint32 id) override { m.elegirCaja(id); }
    void borrarCaja(bool si) override
    {
        if (m.preguntarBorrado().tipo != Resultado::Pregunta || !si)
            return;
        const Resultado r = m.borrarCaja();
        if (r.acepto())
            informe.cajaBorrada = r.idCaja;
    }
    void modificarUno(const QString& kilos, bool si) override
    {
        Resultado r = m.modificarUno(estacion::leerKilos(kilos));
        if (r.tipo == Resultado::Pregunta) {
            if (!si) {
                m.soltarCaja();
                return;
            }
            r = m.borrarCaja();
            if (r.acepto())
                informe.cajaBorrada = r.idCaja;
            return;
        }
        if (r.acepto())
            informe.cajaCambiada = r.idCaja;
    }
    void cancelar() override { m.cancelar(); }
    void nueva(bool si, Especie especie) override
    {
        if (m.preguntarNueva().tipo == Resultado::Pregunta && !si)
            return;
        qint32 numero = 0;
        m.nueva(especie, numero);
        m.cargar(numero);
    }
    void cargar(qint32 pedido) override { m.cargar(pedido); }
    void finalizar() override
    {
        if (m.pedido())
            m.finalizar(m.pedido()->numero);
    }
    void corrida(const QString& corte) override
    {
        if (!m.pedido())
            return;
        estacion::CorridaEtiquetas c;
        c.pedido = m.pedido()->numero;
        c.codigoCorte = c.codigoEtiqueta = corte;
        c.bovino = m.especie() == Especie::Bovina;
        m.corridaEtiquetas(c);
    }
    void quitarPieza(int indice) override
    {
        if (m.piezas().isEmpty())
            return;
        const estacion::Pieza p = m.piezas()[indice % m.piezas().size()];
        m.quitarPieza(p.codigo.clase, p.idStock);
    }
    // "Kg Actual" read as the window reads it: a text that is no weight marks nothing.
    void remarcar(const QString& kilos) override
    {
        const estacion::LecturaKilos leidos = estacion::leerKilos(kilos);
        if (leidos.esPeso())
            m.remarcarPieza(leidos.kilos);
    }
    QString producto() const override { return producto_; }
    QString piezas() const override { return piezas_; }

  private:
    QString pantalla() const { return m.pedido() ? QString::number(m.pedido()->numero) : "5"; }

    Modelo m;
    QString producto_ = QStringLiteral("LOMO");
    QString piezas_ = QStringLiteral("1");
    bool desenchufada_ = false;
};

// A fresh plant per seed; the station starts on order 5 for cattle.
class OperadorModelo : public estaciontest::BaseModelo, public testing::WithParamInterface<int>
{
  protected:
    void SetUp() override
    {
        BaseModelo::SetUp();
        if (HasFatalFailure())
            return;
        estaciontest::sembrarPlantaAleatoria();
        manos.modelo().elegirEspecie(Especie::Bovina);
        manos.modelo().cargar(5);
    }
    // Runs the seed for as many steps; a broken invariant fails with the seed and the steps.
    void correr(const estaciontest::CorridaSembrada& corrida)
    {
        estaciontest::OperadorAleatorio operador(manos, corrida.semilla);
        const bool bien = operador.correr(corrida.pasos);
        estaciontest::informarCorrida(corrida, bien, operador.falla, operador.registro,
                                      operador.resumen(), "OPERADOR",
                                      "Semillas/OperadorModelo.*/0");
    }

    estaciontest::RegionArgentina region;
    ManosModelo manos;
};

// Ten seeds of a thousand steps each; a seed given in the environment runs alone.
constexpr int kPasosDelModeloPorSemilla = 1000;

TEST_P(OperadorModelo, InvariantsHoldAfterEveryStep)
{
    const auto corrida =
        estaciontest::corridaSembrada("OPERADOR", 20261216u, GetParam(), kPasosDelModeloPorSemilla);
    if (!corrida)
        GTEST_SKIP() << "OPERADOR_SEMILLA runs one seed";
    correr(*corrida);
}

INSTANTIATE_TEST_SUITE_P(Semillas, OperadorModelo, testing::Range(0, 10));

} // namespace
