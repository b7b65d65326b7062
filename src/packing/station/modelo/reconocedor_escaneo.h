// The scanner's code told apart from what a person types. A scanner types the code printed on a
// piece and its Enter into whatever has the focus, its keys a few milliseconds apart; a person's
// keys, even in a burst, come well over that apart. The recogniser hears every key the station
// receives, with the time its event carries, and tells at each Enter whether what came before
// it is a scan: keys at a scanner's speed, or a text that reads as a piece code.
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
    // Keys at most this far apart (the Enter included) come from a scanner.
    static constexpr quint64 kIntervaloEscanerMs = 30;
    // A scanner's keys make a scan from this many characters before their Enter.
    static constexpr int kMinimoCaracteres = 2;
    // Characters kept of a run; a run longer than this keeps its last ones.
    static constexpr int kMaximoCaracteres = 64;

    struct Escaneo {
        QString codigo;      // the code, without blanks around it
        int desde = 0;       // the place in the run of its first key
        bool rapido = false; // typed at a scanner's speed
    };

    // A key that types `c`, at `ms` (the key event's time; 0 when unknown, which is never a
    // scanner's speed). Returns its place in the current run (from 0).
    int caracter(quint64 ms, QChar c);
    // Whether the last character came at a scanner's speed after the one before it.
    bool rafaga() const;
    // A key that types nothing (Tab, Escape, an arrow, Alt): the run ends.
    void otraTecla() { olvidar(); }
    void olvidar() { corrida_.clear(); }
    int caracteres() const { return int(corrida_.size()); }

    // Enter at `ms`; `textoCampo` is the text of the field that has the focus (empty for any
    // other control). A scan: the run's last keys and this Enter came at a scanner's speed, or
    // what was typed since the run began (else the field's whole text) reads as a piece code.
    // The run ends either way.
    std::optional<Escaneo> enter(quint64 ms, const QString& textoCampo);

  private:
    struct Tecla {
        quint64 ms = 0;
        QChar c;
    };
    static bool seguidas(quint64 antes, quint64 despues);
    QString texto(int desde) const;

    QVector<Tecla> corrida_;
};

} // namespace estacion
