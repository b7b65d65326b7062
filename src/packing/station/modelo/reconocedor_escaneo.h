// The scanner's code told apart from what a person types. A scanner types the code printed on a
// piece into whatever has the focus, its keys a few milliseconds apart, and ends it with Enter,
// keypad Enter, CR LF, Tab or nothing at all; a person's keys, even in a burst, come well over
// that apart. The program's one listener of scans holds every key that may be a scanner's in a
// run, judged by the time its event carries, and asks here what the run was once it ended: a
// scan and its code, or a person's keys, which then go where they were typed.
#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>
#include <optional>

namespace estacion
{

class ReconocedorEscaneo
{
  public:
    // Keys at most this far apart (the ending key included) come from a scanner.
    static constexpr quint64 kIntervaloEscanerMs = 30;
    // A scanner's keys make a scan from this many characters before their end.
    static constexpr int kMinimoCaracteres = 2;
    // A run ended by a pause with a text that is no piece code is a scan from this many keys: a
    // person's burst of keys never holds so many.
    static constexpr int kMinimoSinCodigo = 4;
    // Characters kept of a run; a run longer than this keeps its last ones.
    static constexpr int kMaximoCaracteres = 64;

    // How a run ended: an end key of a scanner (Enter, keypad Enter, CR, Tab) at a scanner's
    // speed, or a pause (no key in time, another key, a click).
    enum class Fin { Tecla, Pausa };

    // Whether a key at `ms` (the key event's time; 0 when unknown, which is never a scanner's
    // speed) follows the run at a scanner's speed.
    bool sigue(quint64 ms) const;
    // A key that types `c` at `ms`: it joins the run. A caller ends the run first when the key
    // does not follow it.
    void caracter(quint64 ms, QChar c);
    bool retiene() const { return !corrida_.isEmpty(); }
    int caracteres() const { return int(corrida_.size()); }
    // The time of the run's last key.
    quint64 ultimo() const { return corrida_.isEmpty() ? 0 : corrida_.constLast().ms; }
    QString texto() const;
    // The run ends by `fin`: the code, without blanks around it, when its keys make a scan;
    // nothing when they are a person's or a weight typed quickly, which go where they were typed.
    // The run is forgotten either way.
    std::optional<QString> terminar(Fin fin);
    void olvidar() { corrida_.clear(); }

    // What a run's text is, ended so: a scan's code, or nothing.
    static std::optional<QString> escaneo(const QString& texto, int caracteres, Fin fin);

  private:
    struct Tecla {
        quint64 ms = 0;
        QChar c;
    };
    static bool seguidas(quint64 antes, quint64 despues);

    QVector<Tecla> corrida_;
};

// A code typed at a person's speed at the station (a slow scanner, or the operator typing it)
// before its Enter, or else the text of the field the Enter is in, when it reads as a piece code:
// that code is the piece's scan. Nothing otherwise.
std::optional<QString> codigoTecleado(const QString& tecleado, const QString& textoCampo);

} // namespace estacion
