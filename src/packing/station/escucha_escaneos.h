// The program's one listener of scans. Every key that any window of the program receives (the
// station, a look-up, the label preview, the serial settings dialog, a menu, a message box) comes
// here first. The first keys of a scan cannot be told from a person's until the next key comes,
// and a menu takes a single letter, a field shows a character at once: so a key that may be a
// scanner's is held, and goes to the control it was typed into only once it is known to be a
// person's (the next key came later than a scanner's would, judged by the events' own times, or
// no key came in time). A run of keys at a scanner's speed ended by Enter, keypad Enter, CR LF,
// Tab or a pause is a scan: none of its keys reaches any window, and its code goes to the station
// as the piece's scan, at once where nothing waits for the operator's answer, else as soon as the
// window or the question that waits is over.
#pragma once

#include "packing/station/modelo/reconocedor_escaneo.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/key_bubble_guard.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

namespace estacion
{

// Keys as the listener and the station read them.
bool esTeclaEnter(int tecla);
// A key that only changes the next one (Shift for a capital, as a scanner types it): it neither
// adds to a run nor ends it.
bool esTeclaModificadora(int tecla);
// The printable character a press types, unless a modifier other than Shift goes with it (a
// keypad digit is a character).
std::optional<QChar> caracterTecleado(const QKeyEvent& evento);

// Who takes the scans: the station window.
class ReceptorEscaneos
{
  public:
    virtual ~ReceptorEscaneos() = default;
    // The scan, taken now: nothing waits for the operator's answer.
    virtual void tomarEscaneo(const QString& codigo) = 0;
    // A step of its own is under way that a scan must not cut into (a box being confirmed).
    virtual bool ocupado() const = 0;
    // Its window: keys typed into it, or into a window it opened, are its scans.
    virtual QWidget* ventanaEscaneos() = 0;
    // A key typed into one of its controls is held, not yet known to be a person's: what the
    // operator is typing there is theirs from this key on (an automatic reading waits).
    virtual void teclaRetenida(QWidget* control) = 0;
};

class EscuchaEscaneos : public QObject, private ui::BoxKeyWatcher
{
  public:
    // The receivers of the program. The listener is made with the first and goes with the last;
    // it listens to the whole application meanwhile.
    static void registrar(ReceptorEscaneos* receptor);
    static void retirar(ReceptorEscaneos* receptor);
    // The listener, while a receiver is registered.
    static EscuchaEscaneos* instancia();

    // A scan its receiver heard itself (a code typed at a person's speed with its Enter into the
    // station): taken as every scan is, now when nothing waits, else once that is over.
    void entregar(ReceptorEscaneos* receptor, const QString& codigo);

    // The clock of the key events' times, for tests: the pause that ends a run is judged by it
    // (a run ends when the clock is past its last key by more than a scanner's interval), never
    // by how long the machine took. Without one, the time since the run's last key arrived.
    // Returns the one installed before.
    using Reloj = std::function<quint64()>;
    static Reloj fijarReloj(Reloj reloj);

    // Keys held until they are known to be a scan or a person's (tests wait for none), and scans
    // waiting to be taken.
    bool retiene() const { return !retenidas_.isEmpty(); }
    bool pendientes() const { return !escaneos_.isEmpty(); }
    // Something waits for the operator's answer (a message box, a modal window) or the station is
    // in a step of its own: a scan waits.
    bool esperando() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    EscuchaEscaneos();
    ~EscuchaEscaneos() override;

    // A key held, as it was typed: sent on to its control, with its release, once it is known
    // to be a person's.
    struct Retenida {
        QPointer<QWidget> destino;
        int tecla = 0;
        Qt::KeyboardModifiers modificadores;
        quint32 codigoNativo = 0, teclaNativa = 0, modificadoresNativos = 0;
        QString texto;
        quint64 ms = 0;
        bool soltada = false;
    };
    struct Escaneo {
        ReceptorEscaneos* receptor = nullptr;
        QString codigo;
    };

    // A key press at `control` (nullptr: typed into a scripted message box): true when it is
    // held or taken, so that it goes no further.
    bool presionada(QWidget* control, QKeyEvent* evento);
    bool soltada(QKeyEvent* evento);
    // The shortcut check that comes before a press: no shortcut takes a key that may be a
    // scanner's; another key ends the run held first.
    bool atajo(QKeyEvent* evento);
    // The run held ends: a scan is taken (true), or its keys go on to their controls.
    bool terminarCorrida(ReconocedorEscaneo::Fin fin, bool ahora);
    void liberar(const QList<Retenida>& teclas);
    void enviar(QWidget* destino, QKeyEvent& evento);
    void tomar(ReceptorEscaneos* receptor, const QString& codigo, bool ahora);
    // The scans waiting, taken in the order typed once nothing waits any more.
    void entregarPendientes();
    // The receiver of keys typed into `control`: the station whose window holds it, or that
    // opened its window; else the one last in use.
    ReceptorEscaneos* receptorDe(QWidget* control) const;
    // A key typed into one of the program's message boxes.
    static bool enCaja(QWidget* control);

    // ui::BoxKeyWatcher: the keys of a scripted message box, and the boxes opening and closing.
    bool takeKey(const QKeyEvent& key) override;
    void boxOpened() override;
    void boxClosed() override;

    ReconocedorEscaneo corrida_;
    QList<Retenida> retenidas_;
    // Keys whose press a scan took: their release goes nowhere either.
    QList<int> soltarTragadas_;
    // The CR of a scan just taken: the LF that may follow it is the scan's too.
    quint64 finConCr_ = 0;
    // What was typed into the open message box, at any speed: a piece code and its Enter there is
    // a scan, never the box's answer.
    QString tecleadoEnCaja_;
    QList<Escaneo> escaneos_;
    bool entregando_ = false;
    // Looks again now and then whether the scans that wait can be taken.
    QTimer entrega_;
    // The events this listener sends on itself, and the last press it let through.
    QSet<const QEvent*> propios_;
    const QEvent* dejada_ = nullptr;
    ui::KeyBubbleGuard burbuja_;
    // No next key came in time: the run held ended by a pause.
    QTimer pausa_;
    QElapsedTimer llegada_;
    // The run held is past a scanner's interval: no key of it can come any more.
    bool enPausa() const;
    quint64 generacion_ = 0;
    QList<ReceptorEscaneos*> receptores_;
    ReceptorEscaneos* enUso_ = nullptr;
    ui::BoxKeyWatcher* vigiaAnterior_ = nullptr;
};

} // namespace estacion
