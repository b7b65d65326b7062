// The program's one listener of scans: every key of every window held, judged and then sent on
// or taken as a scan.
#include "packing/station/escucha_escaneos.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScopeGuard>
#include <QWidget>
#include <utility>

namespace estacion
{
namespace
{

using Fin = ReconocedorEscaneo::Fin;

EscuchaEscaneos*& unica()
{
    static EscuchaEscaneos* escucha = nullptr;
    return escucha;
}

// The keys that end a scanner's code: Enter (CR), keypad Enter and Tab.
bool esFin(int tecla)
{
    return esTeclaEnter(tecla) || tecla == Qt::Key_Tab;
}

// The key's time: a key held down repeats at a fixed rate, which is no scanner's; its time is
// taken as unknown.
quint64 momentoDe(const QKeyEvent& evento)
{
    return evento.isAutoRepeat() ? 0 : evento.timestamp();
}

EscuchaEscaneos::Reloj& relojInstalado()
{
    static EscuchaEscaneos::Reloj reloj;
    return reloj;
}

// Releases of keys a scan took, kept for their keys to come up: a few suffice.
constexpr int kSueltasMaximas = 32;

} // namespace

bool esTeclaEnter(int tecla)
{
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

bool esTeclaModificadora(int tecla)
{
    return tecla == Qt::Key_Shift || tecla == Qt::Key_CapsLock || tecla == Qt::Key_Control ||
           tecla == Qt::Key_Alt || tecla == Qt::Key_Meta || tecla == Qt::Key_AltGr ||
           tecla == Qt::Key_unknown || tecla == 0;
}

std::optional<QChar> caracterTecleado(const QKeyEvent& evento)
{
    const QString texto = evento.text();
    if (texto.size() != 1 || !texto[0].isPrint() ||
        (evento.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return std::nullopt;
    return texto[0];
}

EscuchaEscaneos::EscuchaEscaneos()
{
    qApp->installEventFilter(this);
    vigiaAnterior_ = ui::setBoxKeyWatcher(this);
    pausa_.setSingleShot(true);
    pausa_.setInterval(int(ReconocedorEscaneo::kIntervaloEscanerMs) + 10);
    // The run is judged once the event loop has gone round once more: a key already queued (a
    // loaded machine delivers it late) is heard first, and judged by its own time.
    connect(&pausa_, &QTimer::timeout, this, [this] {
        QTimer::singleShot(0, this, [this, g = generacion_] {
            if (g != generacion_ || !corrida_.retiene())
                return;
            if (enPausa())
                terminarCorrida(Fin::Pausa, false);
            else
                pausa_.start();
        });
    });
    // The scans that wait are taken as soon as nothing waits for the operator any more: when the
    // program has nothing left to do (the step that asked is over), or at the next look.
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this,
                &EscuchaEscaneos::entregarPendientes);
    entrega_.setInterval(20);
    connect(&entrega_, &QTimer::timeout, this, &EscuchaEscaneos::entregarPendientes);
}

EscuchaEscaneos::~EscuchaEscaneos()
{
    qApp->removeEventFilter(this);
    if (ui::boxKeyWatcher() == this)
        ui::setBoxKeyWatcher(vigiaAnterior_);
}

void EscuchaEscaneos::registrar(ReceptorEscaneos* receptor)
{
    if (!unica())
        unica() = new EscuchaEscaneos;
    unica()->receptores_.append(receptor);
    if (!unica()->enUso_)
        unica()->enUso_ = receptor;
}

void EscuchaEscaneos::retirar(ReceptorEscaneos* receptor)
{
    EscuchaEscaneos* e = unica();
    if (!e)
        return;
    e->receptores_.removeAll(receptor);
    e->escaneos_.removeIf([&](const Escaneo& s) { return s.receptor == receptor; });
    if (e->enUso_ == receptor)
        e->enUso_ = e->receptores_.isEmpty() ? nullptr : e->receptores_.constLast();
    if (e->receptores_.isEmpty()) {
        unica() = nullptr;
        delete e;
    }
}

EscuchaEscaneos* EscuchaEscaneos::instancia()
{
    return unica();
}

EscuchaEscaneos::Reloj EscuchaEscaneos::fijarReloj(Reloj reloj)
{
    return std::exchange(relojInstalado(), std::move(reloj));
}

bool EscuchaEscaneos::enPausa() const
{
    const quint64 intervalo = ReconocedorEscaneo::kIntervaloEscanerMs;
    if (const Reloj& reloj = relojInstalado()) {
        const quint64 ahora = reloj();
        return ahora >= corrida_.ultimo() && ahora - corrida_.ultimo() > intervalo;
    }
    return quint64(llegada_.elapsed()) > intervalo;
}

bool EscuchaEscaneos::esperando() const
{
    if (ui::boxesOpen() > 0 || QApplication::activeModalWidget())
        return true;
    for (const ReceptorEscaneos* r : receptores_)
        if (r->ocupado())
            return true;
    return false;
}

bool EscuchaEscaneos::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* control = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        return presionada(control, static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        return soltada(static_cast<QKeyEvent*>(event));
    case QEvent::ShortcutOverride:
        return atajo(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click: the keys before it are judged before it acts (a scanner clicks nothing).
        if (corrida_.retiene())
            terminarCorrida(Fin::Pausa, true);
        break;
    case QEvent::WindowActivate:
        for (ReceptorEscaneos* r : std::as_const(receptores_))
            if (r->ventanaEscaneos() == control)
                enUso_ = r;
        break;
    default:
        break;
    }
    return false;
}

bool EscuchaEscaneos::enCaja(QWidget* control)
{
    return !control || (ui::boxesOpen() > 0 && qobject_cast<QMessageBox*>(control->window()));
}

bool EscuchaEscaneos::presionada(QWidget* control, QKeyEvent* evento)
{
    if (propios_.contains(evento))
        return false;
    // A key its control left travels on to the parents: heard once.
    if (control && !burbuja_.firstReceipt(control, evento))
        return false;
    // Offered again by a box it reaches: heard already.
    if (control)
        dejada_ = evento;
    const int tecla = evento->key();
    if (esTeclaModificadora(tecla))
        return false;
    if (control)
        if (ReceptorEscaneos* r = receptorDe(control);
            r && r->ventanaEscaneos() == control->window())
            enUso_ = r;
    const quint64 ms = momentoDe(*evento);
    const auto tomada = [&] {
        evento->accept();
        return true;
    };
    // The LF of a scan's CR LF is the scan's too.
    if (const quint64 cr = std::exchange(finConCr_, 0);
        cr != 0 && ms >= cr && ms - cr <= ReconocedorEscaneo::kIntervaloEscanerMs &&
        (evento->text() == QStringLiteral("\n") || esTeclaEnter(tecla))) {
        if (control)
            soltarTragadas_.append(tecla);
        return tomada();
    }
    // The run held ended by a pause before this key: it is judged first.
    if (corrida_.retiene() && !corrida_.sigue(ms))
        terminarCorrida(Fin::Pausa, true);
    const bool caja = enCaja(control);

    if (const std::optional<QChar> c = caracterTecleado(*evento)) {
        if (caja)
            tecleadoEnCaja_ += *c;
        // A key without its time can never be a scanner's: it goes at once.
        if (ms == 0)
            return false;
        retenidas_.append({control, tecla, evento->modifiers(), evento->nativeScanCode(),
                           evento->nativeVirtualKey(), evento->nativeModifiers(), evento->text(),
                           ms, false});
        corrida_.caracter(ms, *c);
        ++generacion_;
        llegada_.start();
        pausa_.start();
        if (control)
            if (ReceptorEscaneos* r = receptorDe(control);
                r && r->ventanaEscaneos() == control->window())
                r->teclaRetenida(control);
        return tomada();
    }

    if (esFin(tecla)) {
        if (corrida_.retiene()) {
            if (terminarCorrida(Fin::Tecla, true)) {
                if (control)
                    soltarTragadas_.append(tecla);
                if (esTeclaEnter(tecla))
                    finConCr_ = ms;
                return tomada();
            }
            // A person's keys went on to their control, which may have passed the focus on (a
            // key typed on "Confirma Pesada" goes to KILOS): the end key follows the focus.
            QWidget* foco = QApplication::focusWidget();
            if (control && foco && foco != control && foco->window() == control->window()) {
                QKeyEvent copia(evento->type(), tecla, evento->modifiers(),
                                evento->nativeScanCode(), evento->nativeVirtualKey(),
                                evento->nativeModifiers(), evento->text(), evento->isAutoRepeat(),
                                evento->count());
                copia.setTimestamp(evento->timestamp());
                enviar(foco, copia);
                return tomada();
            }
        }
        // A piece code typed into a message box, at any speed, with its Enter is a scan: a box
        // takes no text, so it is never an answer typed there.
        if (caja && esTeclaEnter(tecla)) {
            if (const std::optional<QString> codigo =
                    codigoTecleado(std::exchange(tecleadoEnCaja_, QString()), QString())) {
                tomar(receptorDe(control), *codigo, true);
                if (control)
                    soltarTragadas_.append(tecla);
                return tomada();
            }
        }
        if (caja)
            tecleadoEnCaja_.clear();
        return false;
    }

    // Any other key ends the run: a scanner types none.
    if (corrida_.retiene())
        terminarCorrida(Fin::Pausa, true);
    if (caja)
        tecleadoEnCaja_.clear();
    return false;
}

bool EscuchaEscaneos::soltada(QKeyEvent* evento)
{
    burbuja_.reset();
    dejada_ = nullptr;
    if (propios_.contains(evento))
        return false;
    // The release of a key held is held with it.
    for (qsizetype i = retenidas_.size() - 1; i >= 0; --i) {
        Retenida& r = retenidas_[i];
        if (r.tecla == evento->key() && !r.soltada) {
            r.soltada = true;
            evento->accept();
            return true;
        }
    }
    // The release of a key a scan took goes nowhere either.
    if (const qsizetype i = soltarTragadas_.indexOf(evento->key()); i >= 0) {
        soltarTragadas_.removeAt(i);
        evento->accept();
        return true;
    }
    return false;
}

bool EscuchaEscaneos::atajo(QKeyEvent* evento)
{
    if (propios_.contains(evento))
        return false;
    if (caracterTecleado(*evento) && momentoDe(*evento) != 0) {
        evento->accept();
        return true;
    }
    if (!esTeclaModificadora(evento->key()) && !esFin(evento->key()) && corrida_.retiene())
        terminarCorrida(Fin::Pausa, true);
    return false;
}

bool EscuchaEscaneos::terminarCorrida(Fin fin, bool ahora)
{
    pausa_.stop();
    ++generacion_;
    const QList<Retenida> teclas = std::exchange(retenidas_, {});
    const std::optional<QString> codigo = corrida_.terminar(fin);
    if (codigo && !teclas.isEmpty()) {
        // Keys of a scripted box have no release to wait for.
        for (const Retenida& t : teclas)
            if (!t.soltada && t.destino)
                soltarTragadas_.append(t.tecla);
        while (soltarTragadas_.size() > kSueltasMaximas)
            soltarTragadas_.removeFirst();
        tecleadoEnCaja_.clear();
        tomar(receptorDe(teclas.constFirst().destino), *codigo, ahora);
        return true;
    }
    liberar(teclas);
    return false;
}

void EscuchaEscaneos::liberar(const QList<Retenida>& teclas)
{
    for (const Retenida& t : teclas) {
        // A key typed into a scripted box, or into a window gone meanwhile, goes nowhere.
        if (!t.destino)
            continue;
        QKeyEvent pulsada(QEvent::KeyPress, t.tecla, t.modificadores, t.codigoNativo, t.teclaNativa,
                          t.modificadoresNativos, t.texto);
        pulsada.setTimestamp(t.ms);
        enviar(t.destino, pulsada);
        if (t.soltada && t.destino) {
            QKeyEvent suelta(QEvent::KeyRelease, t.tecla, t.modificadores, t.codigoNativo,
                             t.teclaNativa, t.modificadoresNativos, t.texto);
            suelta.setTimestamp(t.ms);
            enviar(t.destino, suelta);
        }
    }
}

void EscuchaEscaneos::enviar(QWidget* destino, QKeyEvent& evento)
{
    propios_.insert(&evento);
    const auto alTerminar = qScopeGuard([&] { propios_.remove(&evento); });
    QApplication::sendEvent(destino, &evento);
}

ReceptorEscaneos* EscuchaEscaneos::receptorDe(QWidget* control) const
{
    for (QWidget* w = control ? control->window() : nullptr; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        for (ReceptorEscaneos* r : receptores_)
            if (r->ventanaEscaneos() == w)
                return r;
    if (enUso_)
        return enUso_;
    return receptores_.isEmpty() ? nullptr : receptores_.constLast();
}

void EscuchaEscaneos::entregar(ReceptorEscaneos* receptor, const QString& codigo)
{
    tomar(receptor, codigo, true);
}

void EscuchaEscaneos::tomar(ReceptorEscaneos* receptor, const QString& codigo, bool ahora)
{
    if (!receptor)
        return;
    escaneos_.append({receptor, codigo});
    if (ahora)
        entregarPendientes();
    if (!escaneos_.isEmpty())
        entrega_.start();
}

void EscuchaEscaneos::entregarPendientes()
{
    if (escaneos_.isEmpty())
        entrega_.stop();
    if (entregando_ || escaneos_.isEmpty())
        return;
    entregando_ = true;
    const auto alTerminar = qScopeGuard([this] { entregando_ = false; });
    // In the order typed; one that opens a question leaves the next waiting for its end.
    while (!escaneos_.isEmpty() && !esperando()) {
        const Escaneo e = escaneos_.takeFirst();
        if (receptores_.contains(e.receptor))
            e.receptor->tomarEscaneo(e.codigo);
    }
}

bool EscuchaEscaneos::takeKey(const QKeyEvent& key)
{
    // A key of one of Qt's boxes was heard already as it reached the box; a scripted box's keys
    // come only here.
    if (&key == dejada_ || propios_.contains(&key))
        return false;
    return presionada(nullptr, const_cast<QKeyEvent*>(&key));
}

void EscuchaEscaneos::boxOpened()
{
    // Keys typed before the box opened are judged as they stand: a box's keys make a run of their
    // own.
    if (corrida_.retiene())
        terminarCorrida(Fin::Pausa, false);
    tecleadoEnCaja_.clear();
}

void EscuchaEscaneos::boxClosed()
{
    if (corrida_.retiene())
        terminarCorrida(Fin::Pausa, false);
    tecleadoEnCaja_.clear();
}

} // namespace estacion
