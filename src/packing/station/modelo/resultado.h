// What an operator's step on the station came to: done, refused with the Spanish text to show, or
// a question the operator answers before the step goes on. The window shows it through the
// dialog service; the model never shows anything itself.
#pragma once

#include "platform/ui/dialogs.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace estacion
{

inline const QString kAvisoOperador = QStringLiteral("Aviso al operador...");

struct Resultado {
    enum Tipo { Aceptado, Rechazado, Pregunta };
    Tipo tipo = Aceptado;
    // The text to show: the refusal, the question, or what an accepted step tells (empty: none).
    QString mensaje;
    QString titulo; // empty: the application's title
    int icono = ui::vbInformation;
    // The box the step wrote, rewrote or deleted (0: none).
    qint32 idCaja = 0;
    // Further texts shown after the first one, alike.
    QStringList siguientes;

    static Resultado aceptado(QString aviso = {}, QString titulo = {})
    {
        return {Aceptado, std::move(aviso), std::move(titulo), ui::vbInformation, 0, {}};
    }
    static Resultado rechazado(QString mensaje, QString titulo = kAvisoOperador,
                               int icono = ui::vbInformation)
    {
        return {Rechazado, std::move(mensaje), std::move(titulo), icono, 0, {}};
    }
    static Resultado pregunta(QString mensaje, QString titulo)
    {
        return {Pregunta, std::move(mensaje), std::move(titulo), ui::vbQuestion + ui::vbYesNo, 0,
                {}};
    }
    // A question whose Yes deletes or closes something: No is its default, so that an Enter
    // that was not meant for it (a scanner's, a key pressed twice) changes nothing.
    static Resultado preguntaQueBorra(QString mensaje, QString titulo)
    {
        Resultado r = pregunta(std::move(mensaje), std::move(titulo));
        r.icono += ui::vbDefaultButton2;
        return r;
    }
    bool acepto() const { return tipo == Aceptado; }
    // A text to tell: the message while there is none, else one more after it; empty is none
    // (a failure the operator was already told of).
    void agregar(const QString& texto)
    {
        if (texto.isEmpty())
            return;
        if (mensaje.isEmpty())
            mensaje = texto;
        else
            siguientes << texto;
    }
};

} // namespace estacion
