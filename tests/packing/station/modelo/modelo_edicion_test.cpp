// Edit mode on the station's model. A seeded random operator corrects, removes and confirms
// boxes in edit mode while a packing station packs and rewrites boxes of the same order and
// another station changes them on a connection of its own; after every step the database is
// checked against what the edit operator did: edit mode writes only the boxes its operator
// corrected or removed (each as corrected), never over a change another station made after its
// load, and nothing at all but at its confirmation. A failure prints its seed and steps;
// EDICION_SEMILLA and EDICION_PASOS run one seed again, printing every step. Beside it, the
// corrections kept across the station's own "Reimprimir/Modificar" and "Borrar".
#include "base_modelo.h"
#include "corrida_sembrada.h"
#include "operador_aleatorio.h"

#include <QMap>
#include <random>

namespace
{

using estacion::Especie;
using estacion::Modelo;
using estacion::Resultado;
using Campo = estacion::Modelo::CampoCorregible;

using Filas = QMap<qint32, QVariantMap>;

// A cell's text handed to the model as the grid's editor hands it: read by its column's reader.
Resultado corregirCelda(Modelo& m, qint32 id, Campo campo, const QString& texto)
{
    switch (campo) {
    case Campo::Kilos:
        return m.corregirKilos(id, estacion::leerKilos(texto));
    case Campo::Piezas:
        return m.corregirPiezas(id, estacion::leerPiezas(texto));
    case Campo::Observaciones:
        break;
    }
    return m.corregirObservaciones(id, texto);
}

// Every box of the plant, by identity, its columns by name in capitals.
Filas todasLasCajas()
{
    Filas filas;
    const ado::QueryResult r =
        estaciontest::conexion().Execute(QStringLiteral("SELECT * FROM V_MV_TROPA_EMPAQUE"));
    for (const QVariantList& f : r.rows) {
        QVariantMap fila;
        for (int i = 0; i < r.columns.size(); ++i)
            fila.insert(r.columns[i].name.toUpper(), f[i]);
        filas.insert(f[0].toInt(), fila);
    }
    return filas;
}

qint64 centesimos(const QVariant& kg)
{
    return qRound64(kg.toDouble() * 100);
}

std::optional<qint64> cuenta(const QVariant& v)
{
    return lang::isNull(v) ? std::nullopt : std::optional<qint64>(v.toLongLong());
}

QString texto(const QVariant& v)
{
    return lang::isNull(v) ? QString() : lang::textOf(v);
}

// What the edit operator made of one box loaded: each value typed and taken, or the box removed.
struct Correccion {
    std::optional<qint64> centesimos;
    std::optional<qint32> piezas;
    std::optional<QString> observaciones;
    bool quitada = false;
};

class OperadorEdicion
{
  public:
    OperadorEdicion(Modelo& empaque, Modelo& edicion, quint32 semilla)
        : empaque_(empaque), edicion_(edicion), generador_(semilla)
    {
    }

    bool correr(int pasos)
    {
        for (int i = 1; i <= pasos; ++i) {
            const Filas antes = todasLasCajas();
            QString error;
            registro << QStringLiteral("%1. ").arg(i) + paso(antes, error);
            if (error.isEmpty())
                error = comprobarVista();
            if (!error.isEmpty()) {
                falla = QStringLiteral("after step %1 (%2): %3").arg(i).arg(registro.last(), error);
                return false;
            }
        }
        return true;
    }

    QString falla;
    QStringList registro;
    int confirmadas = 0, rechazadas = 0, correcciones = 0;

  private:
    int azar(int n) { return std::uniform_int_distribution<int>(0, n - 1)(generador_); }
    template <typename T> const T& uno(const QList<T>& l) { return l[azar(int(l.size()))]; }

    // A box of order 5 at random (now and then one that is not).
    qint32 cajaAlAzar(const Filas& filas)
    {
        QList<qint32> ids;
        for (auto it = filas.cbegin(); it != filas.cend(); ++it)
            if (it.value().value("IDPREPARACION").toInt() == 5)
                ids << it.key();
        if (ids.isEmpty() || azar(12) == 0)
            return 1 + azar(400);
        return uno(ids);
    }

    // A box edit mode showed at its load, mostly; now and then any box.
    qint32 cajaCargada(const Filas& antes)
    {
        if (!cargado_ || cargadas_.isEmpty() || azar(8) == 0)
            return cajaAlAzar(antes);
        return uno(cargadas_.keys());
    }

    QString paso(const Filas& antes, QString& error)
    {
        const int r = azar(100);
        if (r < 30)
            return empacar();
        if (r < 40) {
            const qint32 id = cajaAlAzar(antes);
            const QString kilos = QString::number(10 + azar(40));
            if (empaque_.elegirCaja(id).acepto()) {
                empaque_.teclearKilos(estacion::leerKilos(kilos));
                empaque_.confirmar({QStringLiteral("LOMO"),
                                    estacion::leerPiezas(QString::number(1 + azar(3))), false,
                                    false, estacion::leerPedido(QStringLiteral("5"))});
            }
            return QStringLiteral("packing station rewrites box %1 with %2 kg").arg(id).arg(kilos);
        }
        if (r < 43) {
            const qint32 id = cajaAlAzar(antes);
            if (empaque_.elegirCaja(id).acepto())
                empaque_.borrarCaja();
            return QStringLiteral("packing station deletes box %1").arg(id);
        }
        if (r < 47) {
            const qint32 id = cajaAlAzar(antes);
            const QString sentencia =
                azar(2) == 0
                    ? QStringLiteral("UPDATE V_MV_TROPA_EMPAQUE SET Bultos = %1 WHERE ID = %2")
                          .arg(azar(5))
                          .arg(id)
                    : QStringLiteral(
                          "UPDATE V_MV_TROPA_EMPAQUE SET OBSERVACIONES = 'otra %1' WHERE ID = %2")
                          .arg(azar(3))
                          .arg(id);
            ado::Connection otra;
            otra.Open(estaciontest::conexion().ConnectionString());
            otra.Execute(sentencia);
            return QStringLiteral("another station: ") + sentencia;
        }
        // The edit operator: nothing it does but its confirmation writes a box.
        QString hecho;
        if (r < 52) {
            edicion_.cargar(5);
            cargadas_.clear();
            correccionesEsperadas_.clear();
            for (auto it = antes.cbegin(); it != antes.cend(); ++it)
                if (it.value().value("IDPREPARACION").toInt() == 5 &&
                    !lang::Trim(texto(it.value().value("IDARTICULO"))).isEmpty())
                    cargadas_.insert(it.key(), it.value());
            cargado_ = true;
            hecho = QStringLiteral("edit mode loads order 5 (%1 boxes)").arg(cargadas_.size());
        } else if (r < 87) {
            hecho = corregir(antes, error);
        } else if (r < 91) {
            const qint32 id = cajaCargada(antes);
            const bool tomada = edicion_.quitarCaja(id).acepto();
            const bool esperada =
                cargado_ && cargadas_.contains(id) && !correccionesEsperadas_.value(id).quitada;
            if (tomada != esperada)
                error = QStringLiteral("removal of box %1 %2")
                            .arg(id)
                            .arg(tomada ? "taken" : "refused");
            if (tomada)
                correccionesEsperadas_[id].quitada = true;
            hecho = QStringLiteral("edit mode: Delete on box %1").arg(id);
        } else if (r < 93) {
            edicion_.cancelar();
            cargado_ = false;
            hecho = QStringLiteral("edit mode: Cancelar");
        } else {
            return confirmar(antes, error);
        }
        if (error.isEmpty() && todasLasCajas() != antes)
            error = QStringLiteral("a box changed without a confirmation of edit mode");
        return hecho;
    }

    // The packing station's road: a piece, then boxes of it.
    QString empacar()
    {
        static const QStringList kPiezas = estaciontest::codigosDePiezas(Especie::Bovina);
        if (!empaque_.pieza() || azar(8) == 0) {
            const QString codigo = uno(kPiezas);
            empaque_.identificarPieza(estacion::leerCodigoPieza(codigo),
                                      estacion::leerPedido(QStringLiteral("5")));
            return QStringLiteral("packing station: piece ") + codigo;
        }
        const QString kilos = QString::number(10 + azar(40));
        empaque_.teclearKilos(estacion::leerKilos(kilos));
        const Resultado r =
            empaque_.confirmar({QStringLiteral("LOMO"), estacion::leerPiezas(QStringLiteral("1")),
                                false, false, estacion::leerPedido(QStringLiteral("5"))});
        return QStringLiteral("packing station: box of %1 kg -> %2")
            .arg(kilos, r.acepto() ? QStringLiteral("written") : r.mensaje);
    }

    // A cell of a box corrected with a text the operator typed, a value of the cell or not.
    QString corregir(const Filas& antes, QString& error)
    {
        const qint32 id = cajaCargada(antes);
        const int c = azar(3);
        QString tecleado;
        std::optional<Correccion> valor; // the correction the text makes, when it is a value
        Correccion& actual = correccionesEsperadas_[id];
        Correccion nueva = actual;
        if (c == 0) {
            if (azar(5) == 0) {
                tecleado = uno(QStringList{"abc", "1e3", "-7", "99999999999", "", "12,3,4"});
            } else {
                // Thousandths typed; the box holds them to the hundredth, a half away from zero.
                const int milesimos = 5000 + azar(295000);
                const bool conDecimales = azar(3) != 0;
                tecleado = conDecimales ? QStringLiteral("%1,%2")
                                              .arg(milesimos / 1000)
                                              .arg(milesimos % 1000, 3, 10, QLatin1Char('0'))
                                        : QString::number(milesimos / 1000);
                const qint64 tecleados = conDecimales ? milesimos : milesimos / 1000 * 1000;
                nueva.centesimos = (tecleados + 5) / 10;
                valor = nueva;
            }
        } else if (c == 1) {
            if (azar(5) == 0) {
                tecleado = uno(QStringList{"x", "-1", "1,5", "99999999999"});
            } else {
                tecleado = QString::number(azar(20));
                nueva.piezas = tecleado.toInt();
                valor = nueva;
            }
        } else {
            tecleado =
                azar(8) == 0 ? QString(300, u'x') : uno(QStringList{"", "golpe", "abollada", "ok"});
            if (tecleado.size() <= 255) {
                nueva.observaciones = tecleado;
                valor = nueva;
            }
        }
        const Campo campo = c == 0 ? Campo::Kilos : c == 1 ? Campo::Piezas : Campo::Observaciones;
        const Resultado r = corregirCelda(edicion_, id, campo, tecleado);
        const bool enEdicion = cargado_ && cargadas_.contains(id) && !actual.quitada;
        // The cell's own text is taken as no change whatever it reads.
        const bool propio = enEdicion && lang::Trim(tecleado) == lang::Trim(mostrado(id, campo));
        const QString palabras = QStringLiteral("edit mode: box %1 %2 '%3'")
                                     .arg(id)
                                     .arg(QStringList{"kilos", "pieces", "remarks"}[c])
                                     .arg(tecleado.left(20));
        if (r.acepto() != (enEdicion && (valor || propio))) {
            error = QStringLiteral("the correction was %1: %2")
                        .arg(r.acepto() ? "taken" : "refused", r.mensaje);
            return palabras;
        }
        if (r.acepto() && valor && !propio) {
            actual = *valor;
            ++correcciones;
        }
        if (!cargadas_.contains(id) || !cargado_)
            correccionesEsperadas_.remove(id);
        return palabras + (r.acepto() ? QString() : QStringLiteral(" -> ") + r.mensaje);
    }

    // A value as the grid shows the box now: the operator's correction, or the box as loaded.
    QString mostrado(qint32 id, Campo campo) const
    {
        const QVariantMap& f = cargadas_[id];
        const Correccion c = correccionesEsperadas_.value(id);
        switch (campo) {
        case Campo::Kilos:
            return c.centesimos ? lang::textOf(double(*c.centesimos) / 100) : texto(f["KG"]);
        case Campo::Piezas:
            return c.piezas ? QString::number(*c.piezas) : texto(f["BULTOS"]);
        case Campo::Observaciones:
            return c.observaciones ? *c.observaciones : texto(f["OBSERVACIONES"]);
        }
        return {};
    }

    // Whether the operator changed the box from the load.
    bool cambiada(qint32 id) const
    {
        const Correccion c = correccionesEsperadas_.value(id);
        const QVariantMap& f = cargadas_[id];
        return c.quitada || (c.centesimos && *c.centesimos != centesimos(f["KG"])) ||
               (c.piezas && *c.piezas != cuenta(f["BULTOS"])) ||
               (c.observaciones && *c.observaciones != texto(f["OBSERVACIONES"]));
    }

    QString confirmar(const Filas& antes, QString& error)
    {
        QList<qint32> suyas;
        if (cargado_)
            for (auto it = cargadas_.cbegin(); it != cargadas_.cend(); ++it)
                if (cambiada(it.key()))
                    suyas << it.key();
        // Another station changed one of them since the load: nothing may be written.
        QList<qint32> ajenas;
        for (const qint32 id : suyas)
            if (antes.value(id) != cargadas_[id])
                ajenas << id;
        QList<std::pair<qint32, QString>> reescritas;
        const Resultado r = edicion_.reescribirPedido(reescritas);
        const Filas despues = todasLasCajas();
        const QString palabras =
            QStringLiteral("edit mode: Confirmar Modificacion (its boxes %1, changed elsewhere %2)")
                .arg(lista(suyas), lista(ajenas));
        const bool debeGrabar = !suyas.isEmpty() && ajenas.isEmpty();
        if (r.acepto() != debeGrabar) {
            error = QStringLiteral("the confirmation was %1: %2")
                        .arg(r.acepto() ? "written" : "refused", r.mensaje);
            return palabras;
        }
        if (!r.acepto()) {
            rechazadas += ajenas.isEmpty() ? 0 : 1;
            if (despues != antes)
                error = QStringLiteral("a refused confirmation changed boxes");
            return palabras + QStringLiteral(" -> ") + r.mensaje;
        }
        ++confirmadas;
        // Each of its boxes as corrected over the box as loaded; every other box as it was.
        Filas esperadas = antes;
        for (const qint32 id : suyas) {
            const Correccion& c = correccionesEsperadas_[id];
            if (c.quitada) {
                esperadas.remove(id);
                continue;
            }
            QVariantMap& f = esperadas[id];
            if (c.centesimos && *c.centesimos != centesimos(f["KG"]))
                f["KG"] = double(*c.centesimos) / 100;
            if (c.piezas && *c.piezas != cuenta(f["BULTOS"]))
                f["BULTOS"] = *c.piezas;
            if (c.observaciones && *c.observaciones != texto(f["OBSERVACIONES"]))
                f["OBSERVACIONES"] =
                    c.observaciones->isEmpty() ? QVariant() : QVariant(*c.observaciones);
        }
        if (!igualesSalvoKilos(despues, esperadas))
            error = QStringLiteral("the boxes written are not the operator's corrections");
        // The station then resets its screen, the corrections with it.
        edicion_.cancelar();
        cargado_ = false;
        return palabras + QStringLiteral(" -> written");
    }

    // The same boxes with the same columns; kilos compared to the hundredth.
    static bool igualesSalvoKilos(const Filas& a, const Filas& b)
    {
        if (a.keys() != b.keys())
            return false;
        for (auto it = a.cbegin(); it != a.cend(); ++it) {
            QVariantMap x = it.value(), y = b[it.key()];
            if (centesimos(x.take("KG")) != centesimos(y.take("KG")))
                return false;
            if (x.keys() != y.keys())
                return false;
            for (auto c = x.cbegin(); c != x.cend(); ++c)
                if (texto(c.value()) != texto(y[c.key()]))
                    return false;
        }
        return true;
    }

    // The model shows the boxes as loaded with the operator's corrections, and asks for a
    // confirmation exactly when there is one.
    QString comprobarVista() const
    {
        bool alguna = false;
        const QList<estacion::Caja> mostradas = edicion_.cajasMostradas();
        QList<qint32> esperadas;
        if (cargado_)
            for (auto it = cargadas_.cbegin(); it != cargadas_.cend(); ++it) {
                alguna = alguna || cambiada(it.key());
                if (!correccionesEsperadas_.value(it.key()).quitada)
                    esperadas << it.key();
            }
        if (edicion_.hayCorrecciones() != alguna)
            return QStringLiteral("the model %1 corrections to confirm")
                .arg(alguna ? "has no" : "has");
        QList<qint32> vistas;
        for (const estacion::Caja& c : mostradas) {
            vistas << c.id;
            if (!cargado_ || !cargadas_.contains(c.id))
                continue;
            if (texto(c.kg) != mostrado(c.id, Campo::Kilos) ||
                texto(c.bultos) != mostrado(c.id, Campo::Piezas) ||
                texto(c.observaciones) != mostrado(c.id, Campo::Observaciones))
                return QStringLiteral("box %1 shown as %2 kg, %3 pieces, '%4'")
                    .arg(c.id)
                    .arg(texto(c.kg), texto(c.bultos), texto(c.observaciones));
        }
        std::sort(vistas.begin(), vistas.end());
        if (vistas != esperadas)
            return QStringLiteral("the boxes shown are %1, not %2")
                .arg(lista(vistas), lista(esperadas));
        return {};
    }

    static QString lista(const QList<qint32>& ids)
    {
        QStringList t;
        for (const qint32 id : ids)
            t << QString::number(id);
        return QStringLiteral("[") + t.join(u',') + QStringLiteral("]");
    }

    Modelo& empaque_;
    Modelo& edicion_;
    std::mt19937 generador_;
    bool cargado_ = false;
    Filas cargadas_;                                 // the boxes edit mode showed at its load
    QMap<qint32, Correccion> correccionesEsperadas_; // what its operator made of them
};

// A fresh plant per seed: a packing station and an edit-mode station, both on order 5.
class EdicionConEmpaque : public estaciontest::BaseModelo, public testing::WithParamInterface<int>
{
  protected:
    void SetUp() override
    {
        BaseModelo::SetUp();
        if (HasFatalFailure())
            return;
        estaciontest::sembrarPlantaAleatoria();
        empaque.fijarLimites(5, 600);
        empaque.elegirEspecie(Especie::Bovina);
        empaque.cargar(5);
        edicion.fijarModo(estacion::Modo::Edicion);
        edicion.fijarLimites(5, 600);
    }
    void correr(const estaciontest::CorridaSembrada& corrida)
    {
        OperadorEdicion operador(empaque, edicion, corrida.semilla);
        const bool bien = operador.correr(corrida.pasos);
        const QString resumen = QStringLiteral("%1 corrections, %2 confirmations written, %3 "
                                               "refused for another station's change")
                                    .arg(operador.correcciones)
                                    .arg(operador.confirmadas)
                                    .arg(operador.rechazadas);
        estaciontest::informarCorrida(corrida, bien, operador.falla, operador.registro, resumen,
                                      "EDICION", "Semillas/EdicionConEmpaque.*/0");
    }

    estaciontest::RegionArgentina region;
    Modelo empaque;
    Modelo edicion;
};

// Six seeds of 600 steps each; a seed given in the environment runs alone.
constexpr int kPasosPorSemilla = 600;

TEST_P(EdicionConEmpaque, EditModeWritesOnlyItsCorrectionsAndNeverOverAnotherStation)
{
    const auto corrida =
        estaciontest::corridaSembrada("EDICION", 20261218u, GetParam(), kPasosPorSemilla);
    if (!corrida)
        GTEST_SKIP() << "EDICION_SEMILLA runs one seed";
    correr(*corrida);
}

INSTANTIATE_TEST_SUITE_P(Semillas, EdicionConEmpaque, testing::Range(0, 6));

// A box this station rewrites or deletes itself in edit mode is taken as read again: its weight
// is the one just written, its other corrections stay and are confirmed without a refusal; a
// deleted box leaves nothing to confirm.
TEST_F(EdicionConEmpaque, TheStationsOwnRewriteOrDeletionKeepsTheOtherCorrections)
{
    const auto nueva = [](int secuencia) {
        estaciontest::conexion().Execute(
            QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, KG, IDARTICULO, "
                           "SECUENCIA, FechaElaboracion, FechaAlta, IDPREPARACION, Bultos) VALUES "
                           "(1, 101, 20, 'LOMO', %1, '2026-12-16', '2026-12-16 08:00:00', 5, 1)")
                .arg(secuencia));
        return valor("SELECT MAX(ID) FROM V_MV_TROPA_EMPAQUE").toInt();
    };
    const qint32 una = nueva(1), otra = nueva(2);
    ASSERT_TRUE(edicion.cargar(5).acepto());
    ASSERT_TRUE(edicion.corregirObservaciones(una, QStringLiteral("golpe")).acepto());
    ASSERT_TRUE(edicion.corregirKilos(una, estacion::leerKilos(QStringLiteral("30"))).acepto());
    ASSERT_TRUE(edicion.corregirPiezas(otra, estacion::leerPiezas(QStringLiteral("3"))).acepto());

    ASSERT_TRUE(edicion.elegirCaja(una).acepto());
    ASSERT_TRUE(edicion.modificarUno(estacion::leerKilos(QStringLiteral("26"))).acepto());
    const std::optional<estacion::Caja> vista = edicion.cajaMostrada(una);
    ASSERT_TRUE(vista.has_value());
    EXPECT_DOUBLE_EQ(vista->kg.toDouble(), 26);
    EXPECT_EQ(vista->observaciones.toString(), QStringLiteral("golpe"));

    // "Borrar" on the other one: its correction goes with it.
    ASSERT_TRUE(edicion.elegirCaja(otra).acepto());
    ASSERT_TRUE(edicion.borrarCaja().acepto());
    EXPECT_FALSE(edicion.cajaMostrada(otra).has_value());
    EXPECT_TRUE(edicion.hayCorrecciones());

    QList<std::pair<qint32, QString>> reescritas;
    const Resultado r = edicion.reescribirPedido(reescritas);
    ASSERT_TRUE(r.acepto()) << r.mensaje.toStdString();
    EXPECT_TRUE(reescritas.isEmpty()) << "only the remarks were still to write";
    const QVariantMap fila = filaCaja(una);
    EXPECT_DOUBLE_EQ(fila["KG"].toDouble(), 26);
    EXPECT_EQ(fila["OBSERVACIONES"].toString(), QStringLiteral("golpe"));
    EXPECT_TRUE(filaCaja(otra).isEmpty());
    EXPECT_FALSE(edicion.hayCorrecciones());
}

} // namespace
