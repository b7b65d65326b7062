// A seeded random operator of the packing station and the invariants it checks against the
// database after every step: every box is of a piece accepted into its order, of the order's
// species, with a product of that species; no box is written into a finished order; no box
// changes but the chosen one; the boxes counted are the confirmations reported. Its plant holds
// pieces of both species (free, taken by another order, not in stock, of no known species) and
// the products of both species, of the boning type and not.
#pragma once

#include "packing/station/modelo/modelo.h"
#include "platform/ado/connection.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <random>

namespace estaciontest
{

// The connection the random operator seeds and reads its invariants on: its test program's own
// (the model's tests' connection, or the window's tests' gDB), which the program defines.
ado::Connection& conexionDelOperador();

// Fills an empty plant (the schema made) with the random operator's pieces and products, and
// the open orders 5 and 99 (99 is another station's).
void sembrarPlantaAleatoria();
// The codes of that plant's halves ("D1", "I1"…) and quarters ("C1"…) of a species.
QStringList codigosDePiezas(estacion::Especie especie);

// The operator's hands: how one step reaches the station. The model's tests call the model;
// the window's tests press its keys and buttons. Each returns what it did, in words.
class Manos
{
  public:
    virtual ~Manos() = default;
    virtual estacion::Modelo& modelo() = 0;
    // The operator's steps.
    virtual void identificar(const QString& codigo) = 0;
    virtual void elegirProducto(const QString& producto) = 0;
    virtual void elegirPiezas(const QString& piezas) = 0;
    // What the scale does with a request: answers with a weight, with a reply that is no
    // weight, with its error frame; stays silent (and is lost); or has not answered yet.
    struct Respuesta {
        enum Tipo { Peso, NoEsPeso, ErrorBalanza, Silencio, Pendiente } tipo = Pendiente;
        double kilos = 0;
    };
    // A weighing: with the scale in use, a request and what the scale does with it; without
    // it, the kilos typed. The weight the scale sent back, if it sent one.
    virtual std::optional<double> pesar(const Respuesta& respuesta, const QString& tecleado) = 0;
    // The scale in use or not; or lost (unplugged: requests fail until it is in use again).
    virtual void cambiarBalanza(bool usa, bool perdida) = 0;
    virtual void confirmar(const QString& pedidoEnPantalla) = 0;
    virtual void elegirCaja(qint32 id) = 0;
    virtual void borrarCaja(bool si) = 0;
    virtual void modificarUno(const QString& kilos, bool si) = 0;
    virtual void cancelar() = 0;
    virtual void nueva(bool si, estacion::Especie especie) = 0;
    virtual void cargar(qint32 pedido) = 0;
    virtual void finalizar() = 0;
    virtual void corrida(const QString& corte) = 0;
    virtual void quitarPieza(int indice) = 0;
    virtual void remarcar(const QString& kilos) = 0;
    // The product and pieces the next box would take, as the operator sees them.
    virtual QString producto() const = 0;
    virtual QString piezas() const = 0;
    // What the last step reported, as the operator saw it: accepted boxes (new, rewritten,
    // deleted) and accepted pieces.
    struct Informe {
        std::optional<qint32> cajaNueva;
        std::optional<qint32> cajaCambiada;
        std::optional<qint32> cajaBorrada;
        std::optional<QString> piezaAceptada;
        QString respuesta; // what the station said, when it said anything
    };
    Informe informe;
};

// The random operator: a seeded sequence of steps on the hands, each followed by the checks.
class OperadorAleatorio
{
  public:
    OperadorAleatorio(Manos& manos, quint32 semilla);
    // Runs `pasos` steps; false at the first broken invariant (`falla` says which, after what).
    bool correr(int pasos);
    QString falla;
    QStringList registro; // the steps taken, in order
    // What the run came to: boxes written and deleted, pieces accepted.
    QString resumen() const;

  private:
    // A box's print: each column that may change, weighed by the box's identity, so that the
    // sum over all boxes changes with any box changed, added or gone.
    using Huella = std::array<qint64, 7>;
    struct Fila {
        qint32 pedido = 0;
        qint64 tropa = 0, planilla = 0, clave = 0;
        QString articulo;
        Huella huella{};
    };
    // The boxes as a whole: how many, the sum of their prints, the highest identity; only the
    // rows a step may touch are then read.
    struct Resumen {
        qint64 cuenta = 0;
        Huella suma{};
        qint32 maximo = 0;
    };
    struct Aceptada {
        qint64 tropa = 0, planilla = 0, clave = 0;
        estacion::Especie especie = estacion::Especie::Bovina;
    };
    Resumen huella() const;
    // The rows with an identity above `desde` or equal to `tambien`.
    QMap<qint32, Fila> filas(qint32 desde, std::optional<qint32> tambien) const;
    QHash<qint32, QVariant> finalizaciones() const;
    // One step at random; its words.
    QString paso();
    // The road's next step, as an operator packing the order takes it: a piece of its
    // species, a product of it, the pieces, a weighing, the box.
    QString caminar();
    // The piece the hands just had accepted, checked against its mark in the database.
    QString registrarAceptada(const QString& codigo);
    // "Confirma Pesada", and the weight its box must have when the scale is in use.
    void confirmar(const QString& pedidoEnPantalla);
    // The invariants after a step, against what held before it; empty when they hold. `ahora`
    // and `cerradasAhora` receive the boxes and the finished orders after the step.
    QString comprobar(const Resumen& antes, std::optional<Fila> elegidaAntes,
                      const QHash<qint32, QVariant>& cerradas, std::optional<qint32> elegida,
                      Resumen& ahora, QHash<qint32, QVariant>& cerradasAhora) const;
    // A box's own invariants: of a piece accepted into its order, a product of its species.
    QString comprobarFila(qint32 id, const Fila& f) const;
    int azar(int n) { return std::uniform_int_distribution<int>(0, n - 1)(generador_); }
    template <typename T> const T& uno(const QList<T>& lista) { return lista[azar(lista.size())]; }

    Manos& manos_;
    std::mt19937 generador_;
    QHash<qint32, QList<Aceptada>> aceptadas_;
    int nuevas_ = 0;
    int borradas_ = 0;
    int cambiadas_ = 0;
    // The weight of the scale's answer to the last request, while no box has taken it; and,
    // for a confirmation with the scale in use, the weight its box must have (none: no box).
    std::optional<double> respuesta_;
    std::optional<std::optional<double>> pesoEsperado_;
};

} // namespace estaciontest
