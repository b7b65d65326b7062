// The random operator's second pair of hands: a seeded operator at the station window who types
// into whatever control has the focus (a scanner typing piece codes with or without their Enter,
// at a scanner's speed or a person's, into fields, the box grid, buttons, check boxes and the
// questions the station opens; digits and junk, Alt+P, Enter, Tab, Escape), clicks the box grid's
// rows and the buttons, while the simulated scale answers, fails or is unplugged, the automatic
// reading asks for a weight every 1 to 3 seconds on some seeds (the timer's ticks come as the
// operator's time goes by, key by key, never from the clock), and a second station of either
// species works on the same plant. After every step the window is held to what the operator saw:
// - a new box is of the piece the operator last saw accepted (a scan whose piece the panel then
//   showed; a scan that was not, or a panel that stopped showing it, leaves none);
// - a box written weighs the kilos shown when it was confirmed, and its label prints that weight
//   and carries it in its barcode;
// - every grid row that holds a box shows that box as the database holds it;
// - no order holds boxes of two species;
// - every Enter, Alt+P and click on an enabled control changed something or said why not;
// - after a scan the piece is that scan's or none; no box is written of any piece but the last
//   one scanned (or loaded with "Cargar  >"), and no box rewritten unless chosen after the last
//   scan;
// - no question is answered by a scanner's keys, and the automatic reading never empties or
//   overwrites what is being typed into KILOS.
// What is a scan is what the station's scan recogniser hears in the same keys.
// A failure prints its seed and steps; TECLADO_SEMILLA and TECLADO_PASOS run one seed again,
// printing every step.
#include "packing/respuestas_operador.h"
#include "packing/station/modelo/operador_aleatorio.h"
#include "station_grid_fixture.h"
#include "station_lookup_window.h"
#include "station_species_menu.h"

#include "packing/frm_props.h"
#include "packing/serial_settings_store.h"
#include "platform/report/preview.h"

#include "packing/station/box_grid_columns.h"
#include "packing/station/escucha_escaneos.h"
#include "packing/station/modelo/reconocedor_escaneo.h"
#include "packing/station/station_inicio.h"
#include "platform/grid/flex_grid.h"
#include "platform/serial/scale_reader.h"
#include "platform/ui/twips.h"
#include "support/fake_scale.h"
#include "support/timed_keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <random>

namespace
{

using estacion::Especie;
namespace gc = grilla_cajas;

// The species of the products a box may hold.
std::optional<Especie> especieDeProducto(const QString& articulo)
{
    const QString codigo = lang::Trim(articulo).toUpper();
    if (codigo == u"LOMO" || codigo == u"BIFE")
        return Especie::Bovina;
    if (codigo == u"COC" || codigo == u"6C")
        return Especie::Ovina;
    return std::nullopt;
}

QString texto(const QVariant& v)
{
    return lang::isNull(v) ? QString() : lang::textOf(v);
}

// A number as the station's operator types and reads it (the decimal comma); none when the text
// is no number.
std::optional<double> numero(const QString& t)
{
    const QString s = lang::Trim(t);
    static const QRegularExpression forma(QStringLiteral("^-?[0-9]+(,[0-9]*)?$"));
    if (!forma.match(s).hasMatch())
        return std::nullopt;
    return QString(s).replace(u',', u'.').toDouble();
}

using Mensajes = estaciontest::RespuestasOperador;

// The keys as the program's listener and the station hear them: what is a scan. Keys that may be a
// scanner's are held in a run; a run that ends (by an end key at a scanner's speed, or by a pause:
// a later key, a click, the operator's time going by) is a scan or a person's keys, which then
// reach the control they were typed into. A code typed at a person's speed with its Enter into the
// station, or into a box, is a scan too.
struct Oido {
    using Fin = estacion::ReconocedorEscaneo::Fin;
    estacion::ReconocedorEscaneo corrida;
    // What reached the station at a person's speed since the last key that types nothing; what was
    // typed into the open box.
    QString tecleado, caja;
    bool enCaja = false;
    // Keys typed into another window of the program (a look-up, the serial settings, the
    // preview): a person's go there, and only a scanner's make a scan.
    bool enOtra = false;
    std::function<void(const QString&)> escaneo;

    // The run held ends by a pause: the text its keys released into the focus, if they were a
    // person's.
    QString pausa()
    {
        if (!corrida.retiene())
            return {};
        const QString texto = corrida.texto();
        if (const auto codigo = corrida.terminar(Fin::Pausa)) {
            escaneo(*codigo);
            caja.clear();
            return {};
        }
        if (!enCaja && !enOtra)
            tecleado += texto;
        return texto;
    }
    void caracter(quint64 ms, QChar c)
    {
        if (corrida.retiene() && !corrida.sigue(ms))
            pausa();
        if (enCaja)
            caja += c;
        if (ms == 0) {
            if (!enCaja && !enOtra)
                tecleado += c;
            return;
        }
        corrida.caracter(ms, c);
    }
    // An end key (Enter, keypad Enter, CR, Tab) at `ms`, its field's text given the text the run
    // releases into it: whether it was a scan.
    bool fin(quint64 ms, bool enter, const std::function<QString(const QString&)>& campo)
    {
        if (corrida.retiene() && !corrida.sigue(ms))
            pausa();
        QString liberado;
        if (corrida.retiene()) {
            const QString texto = corrida.texto();
            if (const auto codigo = corrida.terminar(Fin::Tecla)) {
                escaneo(*codigo);
                tecleado.clear();
                caja.clear();
                return true;
            }
            liberado = texto;
            if (!enCaja && !enOtra)
                tecleado += texto;
        }
        if (enCaja) {
            const std::optional<QString> codigo =
                enter ? estacion::codigoTecleado(caja, QString()) : std::nullopt;
            caja.clear();
            if (codigo)
                escaneo(*codigo);
            return codigo.has_value();
        }
        if (enOtra)
            return false;
        const std::optional<QString> codigo =
            enter ? estacion::codigoTecleado(tecleado, campo(liberado)) : std::nullopt;
        tecleado.clear();
        if (codigo)
            escaneo(*codigo);
        return codigo.has_value();
    }
    // Another key, or a click: the run ends, and so does what the station heard typed.
    void otra()
    {
        pausa();
        tecleado.clear();
        caja.clear();
    }
};

// A piece as the detail panel shows it.
struct PiezaVista {
    QString codigo;
    qint64 tropa = 0, planilla = 0, clave = 0;
    bool operator==(const PiezaVista&) const = default;
};

class OperadorTeclado : public estaciontest::ConBalanzaSimulada<estaciontest::PlantaEtiquetas>,
                        public testing::WithParamInterface<int>
{
  protected:
    void SetUp() override
    {
        ConBalanzaSimulada::SetUp();
        if (HasFatalFailure())
            return;
        estaciontest::sembrarPlantaAleatoria();
        // The products carry their carton code, so that their labels carry the weight in the
        // barcode.
        sql("UPDATE V_MA_ARTICULOS SET CODIGOBARRADUN = '7791234000012'");
        // The sheep labels (and the base they extend) are looked for in the program folder.
        const QDir fuente(testsupport::sourcePath(QStringLiteral("reports")));
        for (const QString& f : fuente.entryList({QStringLiteral("*.RPT")}, QDir::Files))
            QFile::copy(fuente.filePath(f), testsupport::inProgramFolder(f));
    }

    // The station started on order 5 (cattle), shown and active; with the scale in use or not.
    void arrancar(bool conBalanza)
    {
        sql(conBalanza ? "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                         "'UsaBalanzaMenudencias', 'SI')"
                       : "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                         "'UsaBalanzaMenudencias', 'NO')");
        menu.fila = estaciontest::kBovino;
        w->Form_Load();
        w->ChkImprimir->setChecked(true);
        w->chkPantalla->setChecked(false);
        mostrarActiva();
        campo(frmEmpaque2024::kIdPreparacion)->setText(QStringLiteral("5"));
        QTest::mouseClick(w->CmdIniciar, Qt::LeftButton);
        ASSERT_TRUE(w->modelo().pedido().has_value());
    }

    // Runs the seed for as many steps; false at the first broken invariant.
    bool correr(quint32 semilla, int pasos);

    estaciontest::MenuEspecie menu;
    QStringList registro;
    QString falla;

  private:
    // ---- the steps ----
    QString paso();
    QString escanear(bool conEnter);
    QString escanear(bool conEnter, const QString& codigo);
    // The road's next step for the box under way, as the operator sees it.
    QString caminar();
    QString teclearKilos();
    QString clicEnGrilla();
    QString clicEnBoton();
    QString clicEnCampo();
    QString balanzaHace();
    QString otraEstacion();
    QString cargarPedido();
    // ---- the program's other windows ----
    // Opens one of them (the F5 look-up of a field, "Conf. Balanza", the label shown on the
    // screen), or types into one left open; the species menu of "Nueva" is typed into as it
    // shows.
    QString otraVentana();
    // A scanner (or now and then a person) types into a control of another window: what the
    // step says of it. A scanner's keys must leave `estado` (what the window shows and writes) as
    // it was, and that window open.
    QString teclearEnOtra(QWidget* foco, const std::function<QString()>& estado,
                          const QString& nombre);
    // The serial settings as the dialog shows them and the store holds them.
    static QString estadoPropiedades();
    // The look-up window's keys while it is shown modally.
    bool consultaEsperada_ = false;
    QString otraCambiada_; // a window a scanner's keys changed, and how
    int escaneosEnOtras = 0;
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier);
    // Types into the focus, key by key, at a person's speed.
    void escribir(const QString& t);
    // A click: what is typed after it starts anew.
    void clic(QWidget* control, QPoint donde = QPoint());
    // How a scanner ends its code: Enter, keypad Enter, CR LF, Tab, or nothing.
    enum class FinEscaner { Ninguno, Enter, EnterTeclado, CrLf, Tab };
    // The scanner (or a person) types a code, `intervalo` ms a key, and ends it so.
    void teclearConTiempos(const QString& codigo, int intervalo, FinEscaner fin);
    // The operator's time goes by: the automatic reading's ticks that fall due meanwhile.
    void avanzar(quint64 ms);
    // The Enter about to be typed into the focus, as the program will hear it: whether it ends a
    // scan.
    bool oirEnter(quint64 ms);
    // The keys about to be typed go to the station, or to another window of the program that has
    // the focus (a label shown on the screen takes it as it opens).
    void apuntar() { oido_.enOtra = foco()->window() != w.get(); }
    // A scan the station takes (typed into the window or into a box): the piece to come.
    void escaneoReconocido(const QString& codigo);
    // The step's key or click that confirms a box: what the operator saw right before it.
    void alConfirmar();
    // The scanner types into a box while it is open (now and then): the answer its keys gave, if
    // the box let them answer it.
    std::optional<int> escanerEnCaja(const QString& prompt, int style);
    // Waits for the scale's answer to a request in flight, however long a loaded machine takes.
    void esperarBalanza();

    // ---- what the operator sees ----
    std::optional<PiezaVista> piezaEnPanel() const;
    QString estadoVentana() const;
    QWidget* foco() const
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f : w.get();
    }
    // The focus on an enabled control of the road, where Enter always does something: an input
    // field, the box grid, "Confirma Pesada".
    bool enLaRuta() const
    {
        QWidget* f = foco();
        return f->isEnabled() && (w->txtFields.contains(qobject_cast<QLineEdit*>(f)) ||
                                  f == w->MSFlexGrid5 || f == w->CmdAgregar);
    }

    // ---- the invariants ----
    QString comprobar();
    QString comprobarEtiqueta(qint32 id, double kg);

    int azar(int n) { return std::uniform_int_distribution<int>(0, n - 1)(generador_); }
    template <typename T> const T& uno(const QList<T>& l) { return l[azar(l.size())]; }

    std::mt19937 generador_;
    Mensajes* mensajes_ = nullptr;
    estacion::Modelo otra_;
    bool otraCargada_ = false;

    // What the operator saw, and what the step did.
    std::optional<PiezaVista> aceptada_;
    QHash<qint32, QVariantList> cajasAntes_;
    qsizetype mensajesAntes_ = 0;
    QString estadoAntes_;
    QStringList pdfsAntes_;
    // The step's confirming key or click: the kilos shown right before it, and the piece seen
    // accepted then. Null when the step pressed no such key.
    std::optional<QString> kilosAlConfirmar_;
    std::optional<PiezaVista> aceptadaAlConfirmar_;
    bool pidioRespuesta_ = false; // the step's last key or click must change or say something
    bool deLaOtra_ = false;       // the step was the other station's
    QSet<qint32> cajasDeLaOtra_;  // the boxes it wrote or deleted since the window last wrote
    QSet<qint32> cajasDeLaOtraNuevas_;
    std::optional<QString> escaneado_; // the code scanned by the step, Enter included

    // The keys as the program hears them: what is a scan.
    Oido oido_;
    // Waits until the listener holds no key and (`conEscaneos`) no scan waits: the keys typed
    // reached their controls, or were taken. A window that waits for an answer keeps its scans
    // waiting until it closes.
    void esperarEscucha(bool conEscaneos = true);
    // The operator's time (ms), which the keys carry and the automatic reading's ticks follow.
    quint64 reloj_ = 10000000;
    quint64 proximoTic_ = 0;
    int tics_ = 0;
    QStringList notas_; // what happened within the step besides its own key or click
    // The last piece code given to the station (scanned, or loaded with "Cargar  >" or the piece
    // field's Enter), and the one given before the step's confirming key.
    std::optional<QString> ultimoCodigo_, ultimoCodigoAlConfirmar_;
    // A box was chosen in the grid since the last scan, and was before the confirming key.
    bool eligioTrasEscaneo_ = false, eligioAlConfirmar_ = false, eligioAlEmpezar_ = false;
    // A box a scanner's key answered; what the automatic reading did to KILOS as it was typed.
    QString preguntaPorEscaner_;
    QString kilosPisados_;

  public:
    // What the run came to.
    int nuevas = 0, reescritas = 0, etiquetas = 0, aceptadas = 0, cajasOtra = 0;
    int escaneos = 0, escaneosEnCajas = 0, ticsTotales = 0;
    QString resumen() const
    {
        return QStringLiteral("%1 boxes written and %2 rewritten at the window, %3 labels read, "
                              "%4 scans (%5 typed into boxes, %9 into other windows), %6 "
                              "accepted; %7 ticks of the automatic reading; %8 boxes of the other "
                              "station")
            .arg(nuevas)
            .arg(reescritas)
            .arg(etiquetas)
            .arg(escaneos)
            .arg(escaneosEnCajas)
            .arg(aceptadas)
            .arg(ticsTotales)
            .arg(cajasOtra)
            .arg(escaneosEnOtras);
    }
};

void OperadorTeclado::tecla(Qt::Key k, Qt::KeyboardModifiers m)
{
    // The keyboard's keys carry no time: the station judges them by what they type.
    apuntar();
    if (k == Qt::Key_Return || k == Qt::Key_Enter)
        oirEnter(0);
    else
        oido_.otra();
    QTest::keyClick(foco(), k, m);
    // A mnemonic presses its button for a moment before it clicks: the click is waited for, so
    // that the next key does not find the button still busy with this one.
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isDown()) {
            QSignalSpy clic(b, &QAbstractButton::clicked);
            if (clic.isEmpty())
                clic.wait(2000);
        }
}

void OperadorTeclado::escribir(const QString& t)
{
    // Each key goes where the focus is when it is typed, as a keyboard's (a scanner's) do; the
    // automatic reading may ask between them, and leaves what was typed into KILOS alone.
    for (const QChar c : t) {
        apuntar();
        oido_.caracter(0, c);
        QTest::keyClicks(foco(), QString(c));
        const QLineEdit* kilos = campo(frmEmpaque2024::kKilos);
        const QString tecleado = kilos->text();
        const bool enKilos = foco() == kilos;
        avanzar(quint64(120 + azar(300)));
        if (enKilos && foco() == kilos && kilos->text() != tecleado && kilosPisados_.isEmpty())
            kilosPisados_ = QStringLiteral("KILOS went from '%1' to '%2' while being typed")
                                .arg(tecleado, kilos->text());
    }
}

void OperadorTeclado::clic(QWidget* control, QPoint donde)
{
    oido_.otra();
    QTest::mouseClick(control, Qt::LeftButton, {}, donde);
}

bool OperadorTeclado::oirEnter(quint64 ms)
{
    const QWidget* f = foco();
    const QLineEdit* texto = qobject_cast<const QLineEdit*>(f);
    if (const auto* lista = qobject_cast<const QComboBox*>(f))
        texto = lista->lineEdit();
    // The keys held go into the field before the Enter when they were a person's.
    const bool escaneo = oido_.fin(ms, true, [&](const QString& liberado) {
        return texto ? texto->text() + liberado : QString();
    });
    if (escaneo) {
        // The scan's own Enter confirms nothing, and always changes or says something.
        kilosAlConfirmar_.reset();
        aceptadaAlConfirmar_.reset();
        pidioRespuesta_ = true;
        return true;
    }
    // The piece field's Enter identifies what it holds.
    if (f == campo(frmEmpaque2024::kPieza) && !lang::Trim(texto->text()).isEmpty())
        ultimoCodigo_ = lang::Trim(texto->text());
    return false;
}

void OperadorTeclado::esperarEscucha(bool conEscaneos)
{
    const estacion::EscuchaEscaneos* e = estacion::EscuchaEscaneos::instancia();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !e || (!e->retiene() && (!conEscaneos || !e->pendientes())); }, 20000));
}

void OperadorTeclado::escaneoReconocido(const QString& codigo)
{
    escaneado_ = codigo;
    ultimoCodigo_ = codigo;
    eligioTrasEscaneo_ = false;
    ++escaneos;
}

void OperadorTeclado::alConfirmar()
{
    kilosAlConfirmar_ = campo(frmEmpaque2024::kKilos)->text();
    aceptadaAlConfirmar_ = aceptada_;
    ultimoCodigoAlConfirmar_ = ultimoCodigo_;
    eligioAlConfirmar_ = eligioTrasEscaneo_;
}

void OperadorTeclado::avanzar(quint64 ms)
{
    reloj_ += ms;
    const int intervalo = w->Timer1->interval();
    if (!w->Chkautomatica->isChecked() || !w->ChkBalanza->isChecked() || intervalo <= 0) {
        proximoTic_ = reloj_ + quint64(std::max(intervalo, 1));
        return;
    }
    while (reloj_ >= proximoTic_) {
        proximoTic_ += quint64(intervalo);
        ++tics_;
        ++ticsTotales;
        w->Timer1_Timer();
        esperarBalanza();
    }
}

void OperadorTeclado::teclearConTiempos(const QString& codigo, int intervalo, FinEscaner fin)
{
    const quint64 escaner = estacion::ReconocedorEscaneo::kIntervaloEscanerMs;
    const bool rapido = quint64(intervalo) <= escaner;
    for (const testsupport::TimedKey& k : testsupport::typedKeys(codigo, 0, 0, false)) {
        apuntar();
        oido_.caracter(reloj_, k.text.at(0));
        QLineEdit* kilos = campo(frmEmpaque2024::kKilos);
        const bool enKilos = foco() == kilos;
        testsupport::sendTimedKey(foco(), {k.key, k.text, reloj_});
        quint64 paso = quint64(intervalo);
        if (!rapido) {
            // A person's key reaches its control once no scanner's next key can come.
            reloj_ += escaner + 1;
            paso -= escaner + 1;
            esperarEscucha();
            oido_.pausa();
        }
        const QString tecleado = kilos->text();
        avanzar(paso);
        // What a person typed into KILOS stays theirs (a scanner's keys never reach it).
        if (!rapido && enKilos && foco() == kilos && kilos->text() != tecleado &&
            kilosPisados_.isEmpty())
            kilosPisados_ = QStringLiteral("KILOS went from '%1' to '%2' while being typed")
                                .arg(tecleado, kilos->text());
    }
    apuntar();
    switch (fin) {
    case FinEscaner::Ninguno:
        return;
    case FinEscaner::Tab: {
        // A Tab that ends no scan moves the focus on.
        const QLineEdit* texto = qobject_cast<const QLineEdit*>(foco());
        if (oido_.fin(reloj_, false,
                      [&](const QString& l) { return texto ? texto->text() + l : QString(); })) {
            kilosAlConfirmar_.reset();
            aceptadaAlConfirmar_.reset();
            pidioRespuesta_ = true;
        }
        testsupport::sendTimedKey(foco(), {Qt::Key_Tab, QStringLiteral("\t"), reloj_});
        break;
    }
    case FinEscaner::Enter:
    case FinEscaner::EnterTeclado:
    case FinEscaner::CrLf: {
        // Unless the program takes it as a scan, the Enter does what Enter does where it lands.
        alConfirmar();
        pidioRespuesta_ = enLaRuta();
        const bool escaneo = oirEnter(reloj_);
        testsupport::sendTimedKey(foco(),
                                  {fin == FinEscaner::EnterTeclado ? Qt::Key_Enter : Qt::Key_Return,
                                   QStringLiteral("\r"), reloj_});
        if (fin == FinEscaner::CrLf) {
            reloj_ += quint64(intervalo);
            // The LF of a scan's CR is the scan's; after a person's Enter it is a key of its own.
            if (!escaneo)
                oido_.otra();
            testsupport::sendTimedKey(foco(), {Qt::Key_J, QStringLiteral("\n"), reloj_});
        }
        break;
    }
    }
    avanzar(quint64(intervalo));
}

std::optional<int> OperadorTeclado::escanerEnCaja(const QString& prompt, int style)
{
    // The keys held as the box opened are judged then; what is typed into the box makes a run of
    // its own.
    oido_.pausa();
    const bool enOtra = std::exchange(oido_.enOtra, false);
    oido_.enCaja = true;
    oido_.caja.clear();
    const auto alCerrar = qScopeGuard([this, enOtra] {
        oido_.pausa();
        oido_.enCaja = false;
        oido_.enOtra = enOtra;
        oido_.caja.clear();
    });
    if (azar(8) != 0)
        return std::nullopt;
    // A code (or junk, at a scanner's speed) typed into the box before the operator answers it.
    const bool rapido = azar(3) != 0;
    const QStringList codigos = estaciontest::codigosDePiezas(w->modelo().especie());
    const QString codigo =
        rapido && azar(4) == 0 ? uno(QStringList{"X1", "D99", "C2"}) : uno(codigos);
    notas_ << QStringLiteral("scan %1 into the box \"%2\"%3")
                  .arg(codigo, prompt.left(30), rapido ? "" : " slowly");
    for (const testsupport::TimedKey& k :
         testsupport::typedKeys(codigo, reloj_, rapido ? testsupport::kScannerGapMs : 300)) {
        const bool enter = k.key == Qt::Key_Return;
        bool escaneo = false;
        if (enter)
            escaneo = oido_.fin(k.ms, true, {});
        else
            oido_.caracter(k.ms, k.text.at(0));
        const bool tomada = testsupport::offerToOpenBox(k);
        // A character never reaches the box, nor does a scan's Enter; an Enter that reaches it
        // answers it with its default button.
        if (!tomada && (escaneo || !enter))
            preguntaPorEscaner_ = prompt;
        if (!tomada && enter)
            return ui::defaultAnswer(style);
    }
    reloj_ += 2000;
    return std::nullopt;
}

void OperadorTeclado::esperarBalanza()
{
    // A mnemonic presses its button for a moment before it clicks.
    const QList<QAbstractButton*> botones = w->findChildren<QAbstractButton*>();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::none_of(botones.cbegin(), botones.cend(),
                                [](const QAbstractButton* b) { return b->isDown(); });
        },
        testsupport::FakeScale::waitMs));
    auto* lector = w->findChild<platform::serial::ScaleReader*>();
    if (lector) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !lector->awaitingAnswer(); },
                                    testsupport::FakeScale::waitMs));
    }
}

std::optional<PiezaVista> OperadorTeclado::piezaEnPanel() const
{
    const QString lote = lang::Trim(w->lbltropa->text());
    const QString secuencia = lang::Trim(w->lblSecuencia->text());
    if (lote.isEmpty() || secuencia.isEmpty() || lote == u"0")
        return std::nullopt;
    return PiezaVista{lang::Trim(w->lblLado->text()), lote.toLongLong(),
                      lang::Trim(w->lblplanilla->text()).toLongLong(), secuencia.toLongLong()};
}

// Every text, check and enabled state of the window's controls, the focus, the grid's cells and
// rows, and the database's boxes, finished orders and piece marks: a step that changes none of
// these changed nothing the operator can see.
QString OperadorTeclado::estadoVentana() const
{
    QStringList partes;
    partes << (foco() ? foco()->objectName() : QString());
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(w.get()))
            continue;
        QString t;
        if (auto* e = qobject_cast<QLineEdit*>(c))
            t = e->text();
        else if (auto* l = qobject_cast<QLabel*>(c))
            t = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(c))
            t = b->text() + (b->isChecked() ? u'1' : u'0');
        else if (auto* cb = qobject_cast<QComboBox*>(c))
            t = QString::number(cb->currentIndex());
        else if (auto* lw = qobject_cast<QListWidget*>(c))
            t = QString::number(lw->count()) + u'/' + QString::number(lw->currentRow());
        else if (auto* tw = qobject_cast<QTreeWidget*>(c))
            t = QString::number(tw->topLevelItemCount());
        else
            continue;
        partes << c->objectName() + u'=' + t + (c->isEnabled() ? u'+' : u'-');
    }
    // A request to the scale is a change, though its answer may show the same weight.
    if (auto* lector = w->findChild<platform::serial::ScaleReader*>())
        partes << QString::number(lector->requests());
    const platform::FlexGrid& g = *w->MSFlexGrid5;
    partes << QStringLiteral("%1,%2,%3").arg(g.Rows()).arg(g.Row()).arg(g.Col());
    for (int r = 0; r < g.Rows(); ++r) {
        QStringList fila{QString::number(g.RowData(r))};
        for (int c = 0; c < g.Cols(); ++c)
            fila << g.TextMatrix(r, c);
        partes << fila.join(u'|');
    }
    for (const char* consulta :
         {"SELECT COUNT(*), SUM(ID * CAST(KG * 1000 AS INT)), SUM(ID * Bultos), MAX(ID) FROM "
          "V_MV_TROPA_EMPAQUE",
          "SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE_CAB WHERE FECHA_FINALIZACION IS NOT NULL",
          "SELECT COUNT(*), MAX(IDPREPARACION) FROM V_MV_TROPA_EMPAQUE_CAB",
          "SELECT COUNT(*) FROM V_MV_TROPA_STOCK WHERE NROREMITO IS NOT NULL",
          "SELECT COUNT(*) FROM V_MV_TROPA_CUARTEODESP WHERE IDCOMPROBANTE IS NOT NULL"}) {
        const QVariantList f = core::gDB().gCnn.Execute(QString::fromUtf8(consulta)).rows.value(0);
        for (const QVariant& v : f)
            partes << texto(v);
    }
    return partes.join(u'\n');
}

bool OperadorTeclado::correr(quint32 semilla, int pasos)
{
    generador_.seed(semilla);
    auto servicio = std::make_unique<Mensajes>();
    mensajes_ = servicio.get();
    auto previo = ui::setDialogService(std::move(servicio));
    // A window this run does not answer would wait for ever: it is told and closed.
    QStringList inesperadas;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || !m->isVisible() || m->windowTitle().contains(QStringLiteral("ESPECIE")) ||
            consultaEsperada_)
            return;
        inesperadas << m->windowTitle();
        m->close();
    });
    vigia.start(20);

    const Especie especieOtra = azar(2) == 0 ? Especie::Bovina : Especie::Ovina;
    otra_.elegirEspecie(especieOtra);
    otra_.fijarLimites(5, 600);
    otra_.usarBalanza(false);
    registro
        << QStringLiteral("the other station packs %1").arg(estacion::nombreEspecie(especieOtra));
    // The timer's ticks come as the operator's time goes by, never from the clock. On half the
    // seeds that weigh, the automatic reading is on from the start, every 1 to 3 seconds.
    w->Timer1->blockSignals(true);
    if (w->ChkBalanza->isChecked() && azar(2) == 0) {
        const int segundos = 1 + azar(3);
        w->TxtSegundos->setText(QString::number(segundos));
        w->TxtSegundos_LostFocus();
        w->Chkautomatica->setChecked(true);
        registro.last() += QStringLiteral("; the automatic reading every %1 s").arg(segundos);
    }
    proximoTic_ = reloj_ + quint64(std::max(w->Timer1->interval(), 1));
    mensajes_->mientrasAbierta = [this](const QString& prompt, int style) {
        return escanerEnCaja(prompt, style);
    };
    oido_.escaneo = [this](const QString& codigo) {
        escaneoReconocido(codigo);
        if (oido_.enCaja)
            ++escaneosEnCajas;
        if (oido_.enOtra)
            ++escaneosEnOtras;
    };
    // The listener judges a pause by the operator's time, which the keys carry, never by how
    // long the machine took.
    const estacion::EscuchaEscaneos::Reloj relojPrevio =
        estacion::EscuchaEscaneos::fijarReloj([this] { return reloj_; });
    const auto sinReloj = qScopeGuard([&] { estacion::EscuchaEscaneos::fijarReloj(relojPrevio); });

    bool bien = true;
    for (int i = 1; i <= pasos && bien; ++i) {
        // The operator's time between steps, with the ticks due in it.
        tics_ = 0;
        notas_.clear();
        avanzar(quint64(200 + azar(1300)));
        // Before the step: what the operator sees, and the boxes.
        cajasAntes_.clear();
        for (const QVariantList& f :
             core::gDB()
                 .gCnn
                 .Execute(QStringLiteral("SELECT ID, KG, Bultos, IDARTICULO, IDPREPARACION "
                                         "FROM V_MV_TROPA_EMPAQUE"))
                 .rows)
            cajasAntes_.insert(f[0].toInt(), f);
        mensajesAntes_ = mensajes_->vistos.size();
        estadoAntes_ = estadoVentana();
        pdfsAntes_ = impresos();
        kilosAlConfirmar_.reset();
        aceptadaAlConfirmar_.reset();
        ultimoCodigoAlConfirmar_.reset();
        eligioAlConfirmar_ = false;
        eligioAlEmpezar_ = eligioTrasEscaneo_;
        escaneado_.reset();
        pidioRespuesta_ = false;
        deLaOtra_ = false;
        mensajes_->si = azar(4) != 0;
        menu.fila = azar(2) == 0 ? estaciontest::kBovino : estaciontest::kOvino;

        // The window is active again once a window it opened has closed, as on the plant's
        // screens (the offscreen platform leaves that to the test).
        if (QApplication::activeWindow() != w.get() ||
            QGuiApplication::focusWindow() != w->windowHandle()) {
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        }
        registro << QStringLiteral("%1. ").arg(i) + paso();
        esperarBalanza();
        // The operator pauses: the keys still held are judged (a scanner that ends its codes with
        // nothing) and reach their controls or are taken.
        avanzar(estacion::ReconocedorEscaneo::kIntervaloEscanerMs + 1);
        esperarEscucha();
        oido_.pausa();
        oido_.enOtra = false;
        esperarBalanza();
        menu.fila = -1;
        if (tics_ > 0)
            registro.last() += QStringLiteral(" [%1 ticks]").arg(tics_);
        for (const QString& nota : std::as_const(notas_))
            registro.last() += QStringLiteral(" {%1}").arg(nota);
        if (mensajes_->vistos.size() > mensajesAntes_)
            registro.last() += QStringLiteral(" -> ") +
                               mensajes_->vistos.mid(mensajesAntes_).join(QStringLiteral(" / "));

        const std::optional<PiezaVista> vistaAntes = aceptada_;
        falla = comprobar();
        if (aceptada_ != vistaAntes)
            registro.last() += QStringLiteral(" [piece seen accepted: %1]")
                                   .arg(aceptada_ ? aceptada_->codigo : QStringLiteral("none"));
        if (falla.isEmpty() && !inesperadas.isEmpty())
            falla = QStringLiteral("a window nobody answers: ") + inesperadas.join(u',');
        if (!falla.isEmpty()) {
            const auto& m = w->modelo();
            falla =
                QStringLiteral("after step %1 (%2): %3\n(focus %4, KILOS '%5', piece field '%6', "
                               "product '%7', pieces '%8', Usa Balanza %9, PESAR %10, model: "
                               "piece %11, weighing %12, box chosen %13, order %14, active %15; "
                               "panel: lot '%16', "
                               "sheet '%17', side '%18', sequence '%19')")
                    .arg(i)
                    .arg(registro.last(), falla, foco()->objectName(),
                         campo(frmEmpaque2024::kKilos)->text(),
                         campo(frmEmpaque2024::kPieza)->text(),
                         campo(frmEmpaque2024::kCategoria)->text(),
                         campo(frmEmpaque2024::kPiezas)->text())
                    .arg(w->ChkBalanza->isChecked())
                    .arg(w->CMdPesar->isEnabled())
                    .arg(m.pieza() ? m.pieza()->tecleado : QStringLiteral("none"))
                    .arg(m.pesada() ? m.pesada()->kilos.toDouble() : -1)
                    .arg(m.cajaElegida().value_or(0))
                    .arg(m.pedido() ? m.pedido()->numero : 0)
                    .arg(QApplication::activeWindow() ? QApplication::activeWindow()->objectName()
                                                      : QString())
                    .arg(w->lbltropa->text(), w->lblplanilla->text(), w->lblLado->text(),
                         w->lblSecuencia->text());
            bien = false;
        }
    }
    vigia.stop();
    // The windows the run left open go with it.
    if (packing::frmProps* props = packing::frmProps::instance())
        props->close();
    for (QWidget* v : QApplication::topLevelWidgets())
        if (qobject_cast<report::ReportPreview*>(v))
            v->close();
    ui::setDialogService(std::move(previo));
    mensajes_ = nullptr;
    return bien;
}

QString OperadorTeclado::paso()
{
    // An operator who mostly walks the road of the next box, and now and then anything else.
    const auto& pedido = w->modelo().pedido();
    if (pedido && !pedido->finalizado() && azar(10) < 6)
        return caminar();
    const int r = azar(100);
    if (r < 18)
        return escanear(true);
    if (r < 21)
        return escanear(false);
    if (r < 33) {
        const QString donde = foco()->objectName();
        alConfirmar();
        pidioRespuesta_ = enLaRuta();
        tecla(Qt::Key_Return);
        return QStringLiteral("Enter in ") + donde;
    }
    if (r < 45)
        return teclearKilos();
    if (r < 51) {
        const QString producto = azar(4) != 0 ? uno(QStringList{"LOMO", "BIFE", "COC", "6C"})
                                              : uno(QStringList{"OTRO", "3C", "X"});
        const QString donde = foco()->objectName();
        escribir(producto);
        const bool conEnter = azar(3) != 0;
        if (conEnter) {
            alConfirmar();
            pidioRespuesta_ = enLaRuta();
            tecla(Qt::Key_Return);
        }
        return QStringLiteral("product %1%2 typed in %3")
            .arg(producto, conEnter ? "+Enter" : "", donde);
    }
    if (r < 61) {
        const QString donde = foco()->objectName();
        pidioRespuesta_ = w->CMdPesar->isEnabled();
        tecla(Qt::Key_P, Qt::AltModifier);
        return QStringLiteral("Alt+P in ") + donde;
    }
    if (r < 66) {
        const QString donde = foco()->objectName();
        tecla(Qt::Key_Tab);
        return QStringLiteral("Tab from ") + donde;
    }
    if (r < 68) {
        const QString donde = foco()->objectName();
        tecla(Qt::Key_Backtab, Qt::ShiftModifier);
        return QStringLiteral("Shift+Tab from ") + donde;
    }
    if (r < 70) {
        const QString donde = foco()->objectName();
        tecla(Qt::Key_Escape);
        return QStringLiteral("Escape in ") + donde;
    }
    if (r < 76)
        return clicEnCampo();
    if (r < 82)
        return clicEnGrilla();
    if (r < 91)
        return clicEnBoton();
    if (r < 93)
        return balanzaHace();
    if (r < 96)
        return otraEstacion();
    if (r < 97)
        return cargarPedido();
    return otraVentana();
}

QString OperadorTeclado::caminar()
{
    const bool ovino = w->modelo().especie() == Especie::Ovina;
    // Now and then the operator puts the cursor where the next entry goes; else types where it
    // is.
    const auto ir = [&](int indice) {
        QLineEdit* c = campo(indice);
        if (foco() != c && c->isVisible() && azar(2) == 0)
            clic(c);
    };
    const auto enter = [&] {
        alConfirmar();
        pidioRespuesta_ = enLaRuta();
        tecla(Qt::Key_Return);
    };
    if (!aceptada_) {
        ir(frmEmpaque2024::kPieza);
        const int a = ovino ? 25 + azar(12) : 1 + azar(24);
        const QString codigo = azar(5) == 0
                                   ? QStringLiteral("C%1").arg(ovino ? 9 + azar(4) : 1 + azar(8))
                                   : QStringLiteral("%1%2").arg(azar(2) == 0 ? "D" : "I").arg(a);
        return QStringLiteral("road: ") + escanear(true, codigo);
    }
    const QString producto = lang::Trim(campo(frmEmpaque2024::kCategoria)->text());
    if (especieDeProducto(producto) != w->modelo().especie()) {
        ir(frmEmpaque2024::kCategoria);
        const QString donde = foco()->objectName();
        if (auto* e = qobject_cast<QLineEdit*>(foco()))
            e->selectAll();
        const QString nuevo =
            ovino ? uno(QStringList{"6C", "COC"}) : uno(QStringList{"LOMO", "BIFE"});
        escribir(nuevo);
        enter();
        return QStringLiteral("road: product %1+Enter in %2").arg(nuevo, donde);
    }
    if (lang::Val(campo(frmEmpaque2024::kPiezas)->text()) < 1) {
        ir(frmEmpaque2024::kPiezas);
        const QString donde = foco()->objectName();
        if (auto* e = qobject_cast<QLineEdit*>(foco()))
            e->selectAll();
        escribir(QStringLiteral("1"));
        enter();
        return QStringLiteral("road: pieces 1+Enter in ") + donde;
    }
    const bool pideBalanza =
        !mensajes_->vistos.isEmpty() && mensajes_->vistos.last().contains(u"PESAR");
    const bool conBalanza = w->ChkBalanza->isChecked() && w->CMdPesar->isEnabled();
    if (lang::Trim(campo(frmEmpaque2024::kKilos)->text()).isEmpty() ||
        (pideBalanza && conBalanza)) {
        if (w->ChkBalanza->isChecked() && w->CMdPesar->isEnabled()) {
            balanza.command(QStringLiteral("mode stable"));
            balanza.command(QStringLiteral("weight %1").arg(100 + azar(400)));
            const QString donde = foco()->objectName();
            pidioRespuesta_ = true;
            tecla(Qt::Key_P, Qt::AltModifier);
            return QStringLiteral("road: Alt+P in ") + donde;
        }
        ir(frmEmpaque2024::kKilos);
        const QString donde = foco()->objectName();
        if (auto* e = qobject_cast<QLineEdit*>(foco()))
            e->selectAll();
        const QString kilos = azar(3) == 0
                                  ? QStringLiteral("%1,%2").arg(10 + azar(40)).arg(azar(10))
                                  : QString::number(10 + azar(40));
        escribir(kilos);
        return QStringLiteral("road: typed %1 into %2").arg(kilos, donde);
    }
    // The box: Enter where the focus is, or "Confirma Pesada".
    const QString donde = foco()->objectName();
    if (azar(4) == 0 || !enLaRuta()) {
        alConfirmar();
        pidioRespuesta_ = w->CmdAgregar->isEnabled();
        clic(w->CmdAgregar);
        return QStringLiteral("road: click on CmdAgregar");
    }
    enter();
    return QStringLiteral("road: Enter in ") + donde;
}

QString OperadorTeclado::escanear(bool conEnter)
{
    static const QStringList kVacunos = estaciontest::codigosDePiezas(Especie::Bovina);
    static const QStringList kOvinos = estaciontest::codigosDePiezas(Especie::Ovina);
    static const QStringList kOtros = {"D37", "d3", "c2", "D99", "C99", "X1", "D"};
    const bool ovino = w->modelo().especie() == Especie::Ovina;
    const int t = azar(10);
    return escanear(conEnter, t < 6   ? uno(ovino ? kOvinos : kVacunos)
                              : t < 8 ? uno(ovino ? kVacunos : kOvinos)
                                      : uno(kOtros));
}

QString OperadorTeclado::escanear(bool conEnter, const QString& codigo)
{
    const QString donde = foco()->objectName();
    // Mostly at a scanner's speed; now and then at a person's (a slow scanner, or the code typed),
    // the automatic reading asking meanwhile.
    const bool rapido = azar(4) != 0;
    // Scanners set to end their codes with Enter (most), keypad Enter, CR LF or Tab.
    FinEscaner fin = FinEscaner::Ninguno;
    QString final;
    if (conEnter) {
        const int f = azar(10);
        fin = f < 6   ? FinEscaner::Enter
              : f < 7 ? FinEscaner::EnterTeclado
              : f < 8 ? FinEscaner::CrLf
                      : FinEscaner::Tab;
        final = f < 6 ? "+Enter" : f < 7 ? "+keypad Enter" : f < 8 ? "+CR LF" : "+Tab";
    }
    teclearConTiempos(codigo, rapido ? testsupport::kScannerGapMs : 150 + azar(350), fin);
    return QStringLiteral("scan %1%2 into %3%4").arg(codigo, final, donde, rapido ? "" : " slowly");
}

QString OperadorTeclado::teclearKilos()
{
    const QStringList kilos{"12", "25,5", "7", "48,25", "0", "700", "3", "15,7", "12,345", "9,999"};
    const QString t =
        azar(5) != 0 ? uno(kilos) : uno(QStringList{"abc", "1e3", "-5", ",", "1,2,3"});
    const QString donde = foco()->objectName();
    // Typed over the field's text or after it.
    if (auto* e = qobject_cast<QLineEdit*>(foco()); e && azar(2) == 0)
        e->selectAll();
    escribir(t);
    return QStringLiteral("typed %1 into %2").arg(t, donde);
}

QString OperadorTeclado::clicEnCampo()
{
    const QList<int> campos{frmEmpaque2024::kPieza,  frmEmpaque2024::kKilos,
                            frmEmpaque2024::kKilos,  frmEmpaque2024::kCategoria,
                            frmEmpaque2024::kPiezas, frmEmpaque2024::kIdPreparacion};
    QLineEdit* c = campo(uno(campos));
    if (!c->isVisible())
        return QStringLiteral("click on hidden ") + c->objectName();
    clic(c);
    return QStringLiteral("click into ") + c->objectName();
}

QString OperadorTeclado::clicEnGrilla()
{
    platform::FlexGrid& g = *w->MSFlexGrid5;
    if (!g.isVisible() || g.Rows() <= gc::kPrimeraFila)
        return QStringLiteral("no grid to click");
    const int fila = gc::kPrimeraFila + azar(g.Rows() - gc::kPrimeraFila);
    // Scrolled to the row when it is out of sight, as the operator scrolls.
    const int alto = g.RowHeight(fila) / platform::kTwipsPerPixel;
    const int visibles = std::max(1, g.viewport()->height() / std::max(1, alto) - 2);
    if (fila < g.TopRow() || fila >= g.TopRow() + visibles)
        g.setTopRow(fila);
    const int columna = azar(2) == 0 ? gc::kKg : gc::kArticulo;
    int x = 0;
    for (int c = 0; c < columna; ++c)
        x += (g.ColWidth(c) + platform::kTwipsPerPixel / 2) / platform::kTwipsPerPixel;
    x += 6;
    const int y = (1 + fila - g.TopRow()) * alto + alto / 2;
    // A click on a row without a box only gives a rewrite up: with none armed it has nothing
    // to change or tell. The box already chosen, clicked again with the focus already in KILOS,
    // goes on to the weighing where the operator already is.
    const bool yaEnSuPesada = w->ModoModificacion() &&
                              w->modelo().cajaElegida() == g.RowData(fila) &&
                              foco() == campo(frmEmpaque2024::kKilos);
    pidioRespuesta_ =
        g.isEnabled() && (g.RowData(fila) != 0 || w->ModoModificacion()) && !yaEnSuPesada;
    // The click reads what other stations changed: the grid may have fewer rows after it.
    const qint32 caja = g.RowData(fila);
    clic(g.viewport(), QPoint(x, y));
    if (w->ModoModificacion())
        eligioTrasEscaneo_ = true;
    return QStringLiteral("click on grid row %1 (box %2)").arg(fila).arg(caja);
}

QString OperadorTeclado::clicEnBoton()
{
    struct Boton {
        QAbstractButton* boton;
        int peso;
    };
    const QList<Boton> botones{
        {w->CmdAgregar, 8},       {w->CMdPesar, 6},      {w->cmdReimprimirUno, 4},
        {w->CmdBorrarCuarteo, 3}, {w->CmdInicializa, 2}, {w->CmdCargar, 2},
        {w->CmdIniciar, 1},       {w->CmdNueva, 1},      {w->CmdFinalizar, 1},
        {w->ChkBalanza, 1},       {w->ChkImprimir, 1},   {w->Chkautomatica, 1},
        {w->chkPantalla, 1},
    };
    int total = 0;
    for (const Boton& b : botones)
        total += b.peso;
    int r = azar(total);
    QAbstractButton* boton = botones.last().boton;
    for (const Boton& b : botones) {
        if (r < b.peso) {
            boton = b.boton;
            break;
        }
        r -= b.peso;
    }
    if (!boton->isVisible())
        return QStringLiteral("click on hidden ") + boton->objectName();
    if (boton == w->CmdAgregar || boton == w->cmdReimprimirUno)
        alConfirmar();
    // "Cargar  >" identifies what the piece field holds.
    if (boton == w->CmdCargar && boton->isEnabled() &&
        !lang::Trim(campo(frmEmpaque2024::kPieza)->text()).isEmpty())
        ultimoCodigo_ = lang::Trim(campo(frmEmpaque2024::kPieza)->text());
    // "Cancelar" on a screen already reset and "Iniciar" on the order loaded may rightly show
    // nothing new.
    pidioRespuesta_ = boton->isEnabled() && boton != w->CmdInicializa &&
                      !(boton == w->CmdIniciar && w->modelo().pedido() &&
                        lang::Trim(campo(frmEmpaque2024::kIdPreparacion)->text()) ==
                            QString::number(w->modelo().pedido()->numero));
    clic(boton);
    return QStringLiteral("click on ") + boton->objectName() + (boton->isEnabled() ? "" : " (off)");
}

QString OperadorTeclado::balanzaHace()
{
    const int r = azar(20);
    QString orden;
    if (r < 12) {
        orden = QStringLiteral("weight %1").arg(50 + azar(4000));
        balanza.command(QStringLiteral("mode stable"));
    } else if (r < 14) {
        orden = QStringLiteral("mode error");
    } else if (r < 15) {
        orden = QStringLiteral("mode negative");
    } else if (r < 16) {
        orden = QStringLiteral("mode junk");
    } else if (r < 17) {
        orden = QStringLiteral("mode silent");
    } else if (r < 19) {
        return balanza.unplug() ? QStringLiteral("scale unplugged") : QStringLiteral("scale stays");
    } else {
        return balanza.plugIn() ? QStringLiteral("scale plugged in")
                                : QStringLiteral("scale stays");
    }
    balanza.command(orden);
    return QStringLiteral("scale: ") + orden;
}

QString OperadorTeclado::cargarPedido()
{
    const ado::QueryResult pedidos = core::gDB().gCnn.Execute(
        QStringLiteral("SELECT IDPREPARACION FROM V_MV_TROPA_EMPAQUE_CAB"));
    const qint32 numero = pedidos.rows[azar(pedidos.rows.size())][0].toInt();
    QLineEdit* c = campo(frmEmpaque2024::kIdPreparacion);
    clic(c);
    c->selectAll();
    escribir(QString::number(numero));
    pidioRespuesta_ = !w->modelo().pedido() || w->modelo().pedido()->numero != numero;
    clic(w->CmdIniciar);
    return QStringLiteral("order %1 typed, Iniciar").arg(numero);
}

QString OperadorTeclado::otraEstacion()
{
    deLaOtra_ = true;
    estacion::Modelo& m = otra_;
    const bool ovino = m.especie() == Especie::Ovina;
    const int r = azar(10);
    if (!otraCargada_ || r == 0) {
        // An order: the window's, one of the plant's, or a new one.
        const ado::QueryResult pedidos = core::gDB().gCnn.Execute(
            QStringLiteral("SELECT IDPREPARACION FROM V_MV_TROPA_EMPAQUE_CAB WHERE "
                           "FECHA_FINALIZACION IS NULL"));
        QList<qint32> abiertos;
        for (const QVariantList& f : pedidos.rows)
            abiertos << f[0].toInt();
        if (abiertos.isEmpty() || azar(4) == 0) {
            qint32 numero = 0;
            m.nueva(m.especie(), numero);
            m.cargar(numero);
        } else {
            m.cargar(uno(abiertos));
        }
        otraCargada_ = m.pedido().has_value();
        return QStringLiteral("the other station loads order %1")
            .arg(m.pedido() ? m.pedido()->numero : 0);
    }
    const QString pedido = QString::number(m.pedido()->numero);
    if (r < 3 && !m.cajas().isEmpty()) {
        const qint32 id = uno(m.cajas()).id;
        m.elegirCaja(id);
        if (m.preguntarBorrado().tipo == estacion::Resultado::Pregunta) {
            const estacion::Resultado b = m.borrarCaja();
            if (b.acepto())
                cajasDeLaOtra_ << id;
            return QStringLiteral("the other station deletes box %1 -> %2").arg(id).arg(b.mensaje);
        }
        m.soltarCaja();
        return QStringLiteral("the other station leaves box %1").arg(id);
    }
    // A box: a piece of its species, its product, typed kilos.
    const int a = ovino ? 25 + azar(12) : 1 + azar(24);
    const QString codigo = QStringLiteral("%1%2").arg(azar(2) == 0 ? "D" : "I").arg(a);
    const estacion::Resultado id =
        m.identificarPieza(estacion::leerCodigoPieza(codigo), estacion::leerPedido(pedido));
    if (!id.acepto())
        return QStringLiteral("the other station scans %1 -> %2").arg(codigo, id.mensaje);
    const QString producto = ovino ? QStringLiteral("6C") : QStringLiteral("LOMO");
    m.verificarProducto(producto);
    m.teclearKilos(estacion::leerKilos(QString::number(10 + azar(30))));
    const estacion::Resultado c = m.confirmar({producto, estacion::leerPiezas(QStringLiteral("1")),
                                               false, false, estacion::leerPedido(pedido)});
    if (c.acepto()) {
        ++cajasOtra;
        cajasDeLaOtra_ << c.idCaja;
        cajasDeLaOtraNuevas_ << c.idCaja;
    }
    return QStringLiteral("the other station packs %1 into order %2 -> %3")
        .arg(codigo, pedido, c.acepto() ? QStringLiteral("box %1").arg(c.idCaja) : c.mensaje);
}

QString OperadorTeclado::estadoPropiedades()
{
    const packing::frmProps* p = packing::frmProps::instance();
    QStringList partes{p && p->isVisible() ? QStringLiteral("shown") : QStringLiteral("closed")};
    if (p)
        for (const QComboBox* c : p->findChildren<QComboBox*>())
            partes << c->objectName() + u'=' + c->currentText();
    for (const char* clave : {"Settings", "CommPort", "Handshaking", "Echo"})
        partes << packing::leerPropiedad(QString::fromLatin1(clave), QStringLiteral("<none>"));
    return partes.join(u'|');
}

QString OperadorTeclado::teclearEnOtra(QWidget* foco, const std::function<QString()>& estado,
                                       const QString& nombre)
{
    const QString antes = estado();
    // Mostly a scanner with a piece code (junk where an end key makes it a scan); now and then a
    // person, whose keys go where they are typed.
    const bool rapido = azar(4) != 0;
    const int f = azar(10);
    const FinEscaner fin = f < 4   ? FinEscaner::Enter
                           : f < 5 ? FinEscaner::EnterTeclado
                           : f < 6 ? FinEscaner::CrLf
                           : f < 8 ? FinEscaner::Tab
                                   : FinEscaner::Ninguno;
    const QString codigo =
        rapido && fin != FinEscaner::Ninguno && azar(5) == 0
            ? QStringLiteral("X1")
            : uno(estaciontest::codigosDePiezas(azar(2) == 0 ? Especie::Bovina : Especie::Ovina));
    const quint64 escaner = estacion::ReconocedorEscaneo::kIntervaloEscanerMs;
    const quint64 paso = rapido ? quint64(testsupport::kScannerGapMs) : 250;
    const QPointer<QWidget> destino = foco;
    const auto enviar = [&](const testsupport::TimedKey& k) {
        if (destino && destino->isVisible())
            testsupport::sendTimedKey(destino, k);
    };
    oido_.enOtra = true;
    for (const testsupport::TimedKey& k : testsupport::typedKeys(codigo, 0, 0, false)) {
        oido_.caracter(reloj_, k.text.at(0));
        enviar({k.key, k.text, reloj_});
        if (!rapido) {
            reloj_ += escaner + 1;
            esperarEscucha(false);
            oido_.pausa();
        }
        reloj_ += paso;
    }
    switch (fin) {
    case FinEscaner::Ninguno:
        break;
    case FinEscaner::Tab:
        oido_.fin(reloj_, false, {});
        enviar({Qt::Key_Tab, QStringLiteral("\t"), reloj_});
        break;
    case FinEscaner::Enter:
    case FinEscaner::EnterTeclado:
    case FinEscaner::CrLf: {
        const bool escaneo = oido_.fin(reloj_, true, {});
        enviar({fin == FinEscaner::EnterTeclado ? Qt::Key_Enter : Qt::Key_Return,
                QStringLiteral("\r"), reloj_});
        if (fin == FinEscaner::CrLf) {
            reloj_ += paso;
            if (!escaneo)
                oido_.otra();
            enviar({Qt::Key_J, QStringLiteral("\n"), reloj_});
        }
        break;
    }
    }
    // The scanner pauses: a code with no end key ends there.
    reloj_ += escaner + 1;
    esperarEscucha(false);
    oido_.pausa();
    oido_.enOtra = false;
    if (rapido && otraCambiada_.isEmpty()) {
        const QString despues = estado();
        if (despues != antes)
            otraCambiada_ =
                QStringLiteral("%1 (%2): '%3' became '%4'").arg(nombre, codigo, antes, despues);
    }
    return QStringLiteral("%1 %2 into %3").arg(rapido ? "scan" : "typed", codigo, nombre);
}

QString OperadorTeclado::otraVentana()
{
    // The labels shown on the screen pile up: the older ones are closed.
    QList<report::ReportPreview*> vistas;
    for (QWidget* v : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<report::ReportPreview*>(v); p && p->isVisible())
            vistas << p;
    while (vistas.size() > 1)
        vistas.takeFirst()->close();
    packing::frmProps* props = packing::frmProps::instance();
    const int r = azar(10);
    if (r < 4) {
        // F5 on a field that has a look-up, typed into while it is open, then left.
        static const QList<int> campos{frmEmpaque2024::kPieza, frmEmpaque2024::kCategoria,
                                       frmEmpaque2024::kIdPreparacion};
        QLineEdit* c = campo(uno(campos));
        if (!c->isVisible() || !c->isEnabledTo(w.get()))
            return QStringLiteral("no look-up from ") + c->objectName();
        clic(c);
        QString dicho;
        consultaEsperada_ = true;
        lookuptest::cuandoSeMuestre<lookup::Lib_FrmCons3>([&](lookup::Lib_FrmCons3& v) {
            QWidget* foco = QApplication::focusWidget();
            if (!foco || foco->window() != &v)
                foco = &v;
            const auto estado = [&v] {
                QStringList partes{v.isVisible() ? QStringLiteral("shown")
                                                 : QStringLiteral("hidden")};
                for (const QComboBox* b : std::as_const(v.CmbSearch))
                    partes << b->currentText();
                return partes.join(u'|');
            };
            dicho = teclearEnOtra(foco, estado,
                                  QStringLiteral("the look-up \"%1\"").arg(v.windowTitle()));
            if (v.isVisible())
                v.CmdCancelar_Click();
        });
        tecla(Qt::Key_F5);
        consultaEsperada_ = false;
        return QStringLiteral("F5 in %1: %2").arg(c->objectName(), dicho);
    }
    if (r < 6) {
        // "Conf. Balanza": the settings open beside the station and left open; typed into.
        if (!props || !props->isVisible()) {
            clic(w->CmdConfig);
            return QStringLiteral("click on CmdConfig");
        }
        props->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(props));
        QWidget* foco = QApplication::focusWidget();
        if (!foco || foco->window() != props)
            foco = props;
        const QString dicho = teclearEnOtra(foco, &OperadorTeclado::estadoPropiedades,
                                            QStringLiteral("Propiedades de CommPort"));
        if (azar(3) == 0 && props->isVisible())
            props->cmdCancel_Click();
        return dicho;
    }
    if (r < 8) {
        // The label shown on the screen, left open: typed into.
        if (vistas.isEmpty())
            return QStringLiteral("no label on the screen");
        report::ReportPreview* vista = vistas.last();
        vista->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(vista));
        QWidget* foco = QApplication::focusWidget();
        if (!foco || foco->window() != vista)
            foco = vista;
        const QPointer<report::ReportPreview> viva = vista;
        const QString dicho = teclearEnOtra(
            foco,
            [viva] {
                return viva && viva->isVisible() ? QString::number(viva->paginaActual())
                                                 : QStringLiteral("closed");
            },
            QStringLiteral("the label on the screen"));
        if (azar(3) == 0 && viva)
            viva->close();
        return dicho;
    }
    // "Nueva", and the species menu typed into as it shows.
    QString dicho;
    menu.alMostrarse = [&] {
        auto* m = qobject_cast<lookup::Lib_FrmCons3*>(QApplication::activeModalWidget());
        if (!m)
            return;
        QWidget* foco = QApplication::focusWidget();
        if (!foco || foco->window() != m)
            foco = m;
        dicho = teclearEnOtra(
            foco,
            [m] { return m->isVisible() ? QStringLiteral("shown") : QStringLiteral("chosen"); },
            QStringLiteral("the species menu"));
    };
    pidioRespuesta_ = w->CmdNueva->isEnabled();
    clic(w->CmdNueva);
    menu.alMostrarse = nullptr;
    return QStringLiteral("click on CmdNueva") + (dicho.isEmpty() ? QString() : u' ' + dicho);
}

QString OperadorTeclado::comprobar()
{
    // The piece the operator saw accepted: a scan whose piece the panel now shows; a scan that
    // was not, or a panel that stopped showing it, leaves none.
    const std::optional<PiezaVista> enPanel = piezaEnPanel();
    const bool dijoAlgo = mensajes_->vistos.size() > mensajesAntes_;
    if (escaneado_) {
        const std::optional<estacion::CodigoPieza> c = estacion::leerCodigoPieza(*escaneado_);
        const bool muestra = c && enPanel && enPanel->clave == c->numero &&
                             (c->clase == estacion::ClasePieza::Cuarteo ||
                              enPanel->codigo.compare(QString(c->letra), Qt::CaseInsensitive) == 0);
        aceptada_.reset();
        if (muestra && !(dijoAlgo && enPanel == aceptadaAlConfirmar_))
            aceptada_ = enPanel;
        if (aceptada_) {
            aceptada_->codigo = lang::Trim(*escaneado_).toUpper();
            ++aceptadas;
        }
    } else if (aceptada_ &&
               (!enPanel || enPanel->tropa != aceptada_->tropa ||
                enPanel->planilla != aceptada_->planilla || enPanel->clave != aceptada_->clave)) {
        aceptada_.reset();
    }

    // After a scan the piece is that scan's, or none.
    if (escaneado_) {
        const std::optional<estacion::Pieza>& pieza = w->modelo().pieza();
        const std::optional<estacion::CodigoPieza> c = estacion::leerCodigoPieza(*escaneado_);
        if (pieza && (!c || pieza->codigo.texto() != c->texto()))
            return QStringLiteral("after the scan %1 the piece is %2")
                .arg(*escaneado_, pieza->codigo.texto());
    }
    // No question is answered by a scanner's keys; what is typed into KILOS is the operator's.
    if (!preguntaPorEscaner_.isEmpty())
        return QStringLiteral("a scanner's keys reached the box \"%1\"")
            .arg(std::exchange(preguntaPorEscaner_, QString()));
    if (!kilosPisados_.isEmpty())
        return std::exchange(kilosPisados_, QString());
    // No other window of the program is changed by a scanner's keys.
    if (!otraCambiada_.isEmpty())
        return QStringLiteral("a scanner's keys changed ") +
               std::exchange(otraCambiada_, QString());
    // The date field shows the day the model holds: the day edit mode stamps and the label run
    // stages.
    if (campo(frmEmpaque2024::kFecha)->text() != w->modelo().fechaProduccion())
        return QStringLiteral("the date field shows '%1'; the day held is '%2'")
            .arg(campo(frmEmpaque2024::kFecha)->text(), w->modelo().fechaProduccion());

    // The boxes now.
    QHash<qint32, QVariantList> cajas;
    for (const QVariantList& f :
         core::gDB()
             .gCnn
             .Execute(QStringLiteral("SELECT ID, KG, Bultos, IDARTICULO, IDPREPARACION, IDTROPA, "
                                     "IDPLANILLA, ClaveRomaneo FROM V_MV_TROPA_EMPAQUE"))
             .rows)
        cajas.insert(f[0].toInt(), f);

    // What the step wrote: the window's boxes new or changed, the other station's known.
    QList<qint32> escritas;
    for (auto it = cajas.cbegin(); it != cajas.cend(); ++it) {
        const qint32 id = it.key();
        const bool nueva = !cajasAntes_.contains(id);
        if (deLaOtra_) {
            if (nueva && !cajasDeLaOtraNuevas_.contains(id))
                return QStringLiteral("box %1 appeared on the other station's step, not its own")
                    .arg(id);
            continue;
        }
        if (nueva) {
            if (!kilosAlConfirmar_)
                return QStringLiteral("box %1 written by a step that confirmed nothing").arg(id);
            // Of the last piece scanned (or loaded) before its confirmation.
            const std::optional<estacion::CodigoPieza> dado =
                ultimoCodigoAlConfirmar_ ? estacion::leerCodigoPieza(*ultimoCodigoAlConfirmar_)
                                         : std::nullopt;
            if (!dado || it.value()[7].toLongLong() != dado->numero)
                return QStringLiteral("box %1 written with key %2; the last piece scanned before "
                                      "its confirmation was '%3'")
                    .arg(id)
                    .arg(texto(it.value()[7]), ultimoCodigoAlConfirmar_.value_or(QString()));
            // Of the piece the operator last saw accepted.
            if (!aceptadaAlConfirmar_)
                return QStringLiteral(
                           "box %1 written (lot %2, sheet %3, key %4) with no piece seen "
                           "accepted since the last scan")
                    .arg(id)
                    .arg(texto(it.value()[5]), texto(it.value()[6]), texto(it.value()[7]));
            const PiezaVista& p = *aceptadaAlConfirmar_;
            if (it.value()[5].toLongLong() != p.tropa || it.value()[6].toLongLong() != p.planilla ||
                it.value()[7].toLongLong() != p.clave)
                return QStringLiteral(
                           "box %1 written with lot %2, sheet %3, key %4; the piece seen "
                           "accepted was %5 (lot %6, sheet %7)")
                    .arg(id)
                    .arg(texto(it.value()[5]), texto(it.value()[6]), texto(it.value()[7]), p.codigo)
                    .arg(p.tropa)
                    .arg(p.planilla);
            escritas << id;
            ++nuevas;
        } else {
            const QVariantList& antes = cajasAntes_[id];
            if (antes[1] != it.value()[1] || antes[2] != it.value()[2] ||
                antes[3] != it.value()[3]) {
                if (!kilosAlConfirmar_)
                    return QStringLiteral("box %1 rewritten by a step that confirmed nothing")
                        .arg(id);
                if (!eligioAlConfirmar_)
                    return QStringLiteral("box %1 rewritten, though no box was chosen in the grid "
                                          "since the last scan")
                        .arg(id);
                escritas << id;
                ++reescritas;
            }
        }
    }
    if (escritas.size() > 1)
        return QStringLiteral("one confirmation wrote %1 boxes").arg(escritas.size());
    // A box the window deleted was chosen in the grid since the last scan.
    if (!deLaOtra_ && !eligioAlEmpezar_)
        for (auto it = cajasAntes_.cbegin(); it != cajasAntes_.cend(); ++it)
            if (!cajas.contains(it.key()))
                return QStringLiteral("box %1 deleted, though no box was chosen in the grid since "
                                      "the last scan")
                    .arg(it.key());
    if (!deLaOtra_ && (!escritas.isEmpty() || cajas.size() != cajasAntes_.size())) {
        // The window wrote: its grid is redrawn from what it read back.
        cajasDeLaOtra_.clear();
    }
    for (const qint32 id : escritas) {
        // The weight shown when it was confirmed, at the label's resolution.
        const double kg = cajas[id][1].toDouble();
        const std::optional<double> visto = numero(*kilosAlConfirmar_);
        if (!visto || std::llround(*visto * 100) != std::llround(kg * 100) ||
            std::abs(kg * 100 - std::llround(kg * 100)) > 1e-6)
            return QStringLiteral("box %1 weighs %2 kg; KILOS showed '%3' at its confirmation")
                .arg(id)
                .arg(kg)
                .arg(*kilosAlConfirmar_);
        if (const QString e = comprobarEtiqueta(id, kg); !e.isEmpty())
            return e;
    }

    // Every grid row that holds a box shows it as the database holds it.
    const platform::FlexGrid& g = *w->MSFlexGrid5;
    for (int r = gc::kPrimeraFila; r < g.Rows(); ++r) {
        const qint32 id = g.RowData(r);
        if (id == 0 || cajasDeLaOtra_.contains(id))
            continue;
        if (!cajas.contains(id))
            return QStringLiteral("grid row %1 shows box %2, which the database no longer holds")
                .arg(r)
                .arg(id);
        const QVariantList& f = cajas[id];
        const QString kgCelda = g.TextMatrix(r, gc::kKg);
        const double kgGrilla = core::gFunciones().ValorMoneda(kgCelda).toDouble();
        const QString articulo = lang::Trim(g.TextMatrix(r, gc::kArticulo).section(" - ", 0, 0));
        if (std::abs(kgGrilla - f[1].toDouble()) > 1e-6 ||
            lang::Trim(g.TextMatrix(r, gc::kBultos)) != lang::Trim(texto(f[2])) ||
            articulo != lang::Trim(texto(f[3])) ||
            lang::Trim(g.TextMatrix(r, gc::kId)) != QString::number(id))
            return QStringLiteral("grid row %1 shows box %2 as %3 kg, %4 pieces, %5; the database "
                                  "holds %6 kg, %7 pieces, %8")
                .arg(r)
                .arg(id)
                .arg(kgCelda, g.TextMatrix(r, gc::kBultos), articulo, texto(f[1]), texto(f[2]),
                     lang::Trim(texto(f[3])));
    }

    // No order holds boxes of two species.
    QHash<qint32, QSet<int>> especies;
    for (const QVariantList& f : cajas)
        if (const auto e = especieDeProducto(texto(f[3])))
            especies[f[4].toInt()] << int(*e);
    for (auto it = especies.cbegin(); it != especies.cend(); ++it)
        if (it.value().size() > 1)
            return QStringLiteral("order %1 holds boxes of both species").arg(it.key());

    // Every Enter, Alt+P and click on an enabled control changed something or said why not.
    if (pidioRespuesta_ && !dijoAlgo && estadoVentana() == estadoAntes_)
        return QStringLiteral("the key or click changed nothing and said nothing");
    return {};
}

QString OperadorTeclado::comprobarEtiqueta(qint32 id, double kg)
{
    // A label shown on the screen is no PDF to read.
    if (!w->ChkImprimir->isChecked() || w->chkPantalla->isChecked())
        return {};
    QStringList nuevos;
    for (const QString& pdf : impresos())
        if (!pdfsAntes_.contains(pdf))
            nuevos << pdf;
    if (nuevos.isEmpty()) {
        if (mensajes_->vistos.size() > mensajesAntes_)
            return {};
        return QStringLiteral("box %1 written with label printing on: no label, nothing said")
            .arg(id);
    }
    const QString peso = QString::number(kg, 'f', 2).replace(u'.', u',') + QStringLiteral(" kg");
    const QString barra =
        QStringLiteral("(3102)%1").arg(std::llround(kg * 100), 6, 10, QLatin1Char('0'));
    const QString serie = QStringLiteral("(21)%1").arg(id);
    for (const QString& pdf : nuevos) {
        const QString t =
            testsupport::runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                .simplified();
        if (!t.contains(serie))
            continue;
        ++etiquetas;
        if (!t.contains(peso) || !t.contains(barra))
            return QStringLiteral("box %1 of %2 kg: its label shows no '%3' or no '%4':\n%5")
                .arg(id)
                .arg(kg)
                .arg(peso, barra, t);
        return {};
    }
    return QStringLiteral("box %1: no label of the new ones carries its serial").arg(id);
}

// Seeds of 250 window steps each, the scale in use on every other seed; a seed given in the
// environment runs alone.
constexpr int kPasosPorSemilla = 250;

TEST_P(OperadorTeclado, InvariantsHoldAfterEveryKeyAndClick)
{
    quint32 semilla = 20261217u + 7919u * quint32(GetParam());
    int pasos = kPasosPorSemilla;
    const bool unaSola = !qgetenv("TECLADO_SEMILLA").isEmpty();
    if (unaSola) {
        if (GetParam() != 0)
            GTEST_SKIP() << "TECLADO_SEMILLA runs one seed";
        semilla = qgetenv("TECLADO_SEMILLA").toUInt();
        if (!qgetenv("TECLADO_PASOS").isEmpty())
            pasos = qgetenv("TECLADO_PASOS").toInt();
    }
    ASSERT_NO_FATAL_FAILURE(arrancar(semilla % 2 == 0));
    const bool bien = correr(semilla, pasos);
    RecordProperty("resumen", resumen().toStdString());
    if (unaSola) {
        for (const QString& p : registro)
            std::printf("%s\n", qPrintable(p));
        std::printf("%s\n", qPrintable(resumen()));
    }
    EXPECT_TRUE(bien)
        << "seed " << semilla << ", " << falla.toStdString()
        << "\nto replay: TECLADO_SEMILLA=" << semilla << " TECLADO_PASOS=" << registro.size() - 1
        << " test_packing --gtest_filter='Semillas/OperadorTeclado.*/0'\n"
        << registro.mid(std::max(0, int(registro.size()) - 40)).join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Semillas, OperadorTeclado, testing::Range(0, 8));

} // namespace
