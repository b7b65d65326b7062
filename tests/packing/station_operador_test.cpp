// The random operator at the station window, offscreen: the same seeded steps as on the model,
// taken with the keys and buttons an operator uses, every message box answered as the step
// wants, and the same invariants checked against the database after every step. The scale is
// not in use here (its frames are the model's run's): weights are typed.
#include "packing/respuestas_operador.h"
#include "packing/station/modelo/operador_aleatorio.h"
#include "station_grid_fixture.h"
#include "station_species_menu.h"

#include "packing/station/box_grid_columns.h"
#include "packing/station/station_inicio.h"
#include "platform/grid/flex_grid.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace estaciontest
{
// The window's random operator reads its invariants on the station's own connection.
ado::Connection& conexionDelOperador()
{
    return core::gDB().gCnn;
}
} // namespace estaciontest

namespace
{

using estacion::Especie;

using Respuestas = estaciontest::RespuestasOperador;

// The window's controls as the operator's hands; what the step did is read off the box grid
// (boxes added, rewritten, emptied) and off the piece shown.
class ManosVentana : public estaciontest::Manos
{
  public:
    ManosVentana(frmEmpaque2024& w, Respuestas& r, estaciontest::MenuEspecie& menu)
        : w_(w), respuestas_(r), menu_(menu)
    {
    }
    estacion::Modelo& modelo() override { return w_.modelo(); }

    void identificar(const QString& codigo) override
    {
        alEntrar();
        escribir(frmEmpaque2024::kPieza, codigo);
        const auto& p = w_.modelo().pieza();
        if (!w_.ErrorValidacion() && p && p->tecleado == lang::Trim(codigo))
            informe.piezaAceptada = codigo;
        alSalir();
    }
    void elegirProducto(const QString& producto) override
    {
        escribir(frmEmpaque2024::kCategoria, producto);
    }
    void elegirPiezas(const QString& piezas) override { escribir(frmEmpaque2024::kPiezas, piezas); }
    // The window's operator types the kilos: its scale stays off.
    std::optional<double> pesar(const Respuesta&, const QString& tecleado) override
    {
        // Typed over what the field held, without Enter (Enter confirms the box).
        QLineEdit* kilos = w_.txtFields[frmEmpaque2024::kKilos];
        if (!kilos->isEnabledTo(&w_))
            return std::nullopt;
        kilos->setFocus();
        kilos->selectAll();
        if (tecleado.isEmpty())
            QTest::keyClick(kilos, Qt::Key_Delete);
        else
            QTest::keyClicks(kilos, tecleado);
        return std::nullopt;
    }
    void cambiarBalanza(bool, bool) override {}
    void confirmar(const QString& pedidoEnPantalla) override
    {
        QLineEdit* pedido = w_.txtFields[frmEmpaque2024::kIdPreparacion];
        const QString cargado = pedido->text();
        pedido->setText(pedidoEnPantalla);
        alEntrar();
        QTest::mouseClick(w_.CmdAgregar, Qt::LeftButton);
        alSalir();
        pedido->setText(cargado);
    }
    void elegirCaja(qint32 id) override
    {
        platform::FlexGrid& g = *w_.MSFlexGrid5;
        int fila = g.Rows() - 1;
        for (int r = grilla_cajas::kPrimeraFila; r < g.Rows(); ++r)
            if (id != 0 && g.RowData(r) == id)
                fila = r;
        g.setRow(fila);
        g.setCol(grilla_cajas::kKg);
        w_.MSFlexGrid5_Click();
    }
    void borrarCaja(bool si) override
    {
        respuestas_.si = si;
        alEntrar();
        QTest::mouseClick(w_.CmdBorrarCuarteo, Qt::LeftButton);
        alSalir();
    }
    void modificarUno(const QString& kilos, bool si) override
    {
        respuestas_.si = si;
        w_.txtFields[frmEmpaque2024::kKilos]->setText(kilos);
        alEntrar();
        QTest::mouseClick(w_.cmdReimprimirUno, Qt::LeftButton);
        alSalir();
    }
    void cancelar() override { QTest::mouseClick(w_.CmdInicializa, Qt::LeftButton); }
    void nueva(bool si, Especie especie) override
    {
        respuestas_.si = si;
        menu_.fila = especie == Especie::Ovina ? estaciontest::kOvino : estaciontest::kBovino;
        QTest::mouseClick(w_.CmdNueva, Qt::LeftButton);
        menu_.fila = -1;
    }
    void cargar(qint32 pedido) override
    {
        w_.txtFields[frmEmpaque2024::kIdPreparacion]->setText(QString::number(pedido));
        QTest::mouseClick(w_.CmdIniciar, Qt::LeftButton);
    }
    void finalizar() override
    {
        // Yes to finishing, No to the next order it then proposes.
        respuestas_.si = true;
        menu_.fila = estaciontest::kBovino;
        alEntrar();
        QTest::mouseClick(w_.CmdFinalizar, Qt::LeftButton);
        alSalir();
        menu_.fila = -1;
    }
    void corrida(const QString& corte) override
    {
        const int i = w_.BuscarCodigoEnCombo(w_.cmbCortes, corte);
        if (i < 0)
            return;
        w_.cmbCortes->setCurrentIndex(i);
        respuestas_.si = true;
        QTest::mouseClick(w_.CmdPrimario, Qt::LeftButton);
    }
    void quitarPieza(int indice) override
    {
        const int n = w_.ListVTropas->topLevelItemCount();
        if (n == 0)
            return;
        w_.ListVTropas->setCurrentItem(w_.ListVTropas->topLevelItem(indice % n));
        QTest::mouseClick(w_.CmdBorrar, Qt::LeftButton);
    }
    void remarcar(const QString& kilos) override { escribir(frmEmpaque2024::kKilosAnimal, kilos); }
    QString producto() const override { return w_.txtFields[frmEmpaque2024::kCategoria]->text(); }
    QString piezas() const override { return w_.txtFields[frmEmpaque2024::kPiezas]->text(); }

  private:
    // Types into an input field and presses Enter, as the operator does; a field switched off
    // takes nothing.
    void escribir(int indice, const QString& texto)
    {
        QLineEdit* campo = w_.txtFields[indice];
        if (!campo->isEnabledTo(&w_))
            return;
        campo->setFocus();
        campo->selectAll();
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
    }
    // The grid's boxes before and after a step: their identities and what they show.
    QHash<qint32, QString> grilla() const
    {
        QHash<qint32, QString> cajas;
        const platform::FlexGrid& g = *w_.MSFlexGrid5;
        for (int r = grilla_cajas::kPrimeraFila; r < g.Rows(); ++r)
            if (g.RowData(r) != 0)
                cajas.insert(g.RowData(r), g.TextMatrix(r, grilla_cajas::kKg) + u'|' +
                                               g.TextMatrix(r, grilla_cajas::kBultos));
        return cajas;
    }
    void alEntrar()
    {
        vistos_ = respuestas_.vistos.size();
        antes_ = grilla();
        elegida_ = w_.modelo().cajaElegida();
    }
    void alSalir()
    {
        const QHash<qint32, QString> ahora = grilla();
        for (auto it = ahora.cbegin(); it != ahora.cend(); ++it) {
            if (!antes_.contains(it.key()))
                informe.cajaNueva = it.key();
            else if (antes_.value(it.key()) != it.value())
                informe.cajaCambiada = it.key();
        }
        if (elegida_ && antes_.contains(*elegida_) && !ahora.contains(*elegida_))
            informe.cajaBorrada = *elegida_;
        if (respuestas_.vistos.size() > vistos_)
            informe.respuesta = respuestas_.vistos.last();
    }

    frmEmpaque2024& w_;
    Respuestas& respuestas_;
    estaciontest::MenuEspecie& menu_;
    QHash<qint32, QString> antes_;
    std::optional<qint32> elegida_;
    qsizetype vistos_ = 0;
};

class OperadorVentana : public estaciontest::Planta, public testing::WithParamInterface<int>
{
  protected:
    void SetUp() override
    {
        Planta::SetUp();
        if (HasFatalFailure())
            return;
        estaciontest::sembrarPlantaAleatoria();
        estacion::setInicioAplicacion(nullptr);
        menu.fila = estaciontest::kBovino;
        w->Form_Load();
        menu.fila = -1;
        w->ChkImprimir->setChecked(false);
        w->show();
        campo(frmEmpaque2024::kIdPreparacion)->setText(QStringLiteral("5"));
        w->CmdIniciar_Click();
        ASSERT_TRUE(w->modelo().pedido().has_value());
    }
    estaciontest::RegionArgentina region;
    estaciontest::MenuEspecie menu;
};

// Three seeds of 150 steps: the window's share of the model's ten thousand.
constexpr int kPasosVentana = 150;

TEST_P(OperadorVentana, InvariantsHoldAfterEveryStepTakenAtTheWindow)
{
    auto respuestas = std::make_unique<Respuestas>();
    Respuestas& r = *respuestas;
    auto previo = ui::setDialogService(std::move(respuestas));
    ManosVentana manos(*w, r, menu);
    const quint32 semilla = 20261216u + 100u * quint32(GetParam());
    estaciontest::OperadorAleatorio operador(manos, semilla);
    const bool bien = operador.correr(kPasosVentana);
    ui::setDialogService(std::move(previo));
    RecordProperty("resumen", operador.resumen().toStdString());
    EXPECT_TRUE(bien) << "seed " << semilla << ", " << operador.falla.toStdString() << "\n"
                      << operador.registro.join(u'\n').toStdString() << "\nlast boxes shown: "
                      << r.vistos.mid(r.vistos.size() - 5).join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Semillas, OperadorVentana, testing::Range(0, 3));

} // namespace
