// What an operator's step on the station came to: done, refused with the Spanish text to show, or
// a question the operator answers before the step goes on; a failure met on the database travels
// as its value, and the window makes its text, asks its question (the lost link's, the busy
// database's) and shows it through the dialog service. The model never shows anything itself.
#pragma once

#include "core/datos/puerto_datos.h"
#include "platform/ui/message_codes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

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
    // The failure met on the database that ended the step, refused (with no text of its own: the
    // window makes it). A lost link and a busy database are told as questions: the window asks
    // them, and the step may be taken again once the link is back or the operator chose to wait
    // again.
    std::optional<core::Falla> falla;
    // Failures the step met and went on without (what it read is left as it was): for the log.
    QList<core::Falla> pasadas;

    static Resultado aceptado(QString aviso = {}, QString titulo = {})
    {
        return {Aceptado, std::move(aviso), std::move(titulo), ui::vbInformation, 0, {}, {}, {}};
    }
    static Resultado rechazado(QString mensaje, QString titulo = kAvisoOperador,
                               int icono = ui::vbInformation)
    {
        return {Rechazado, std::move(mensaje), std::move(titulo), icono, 0, {}, {}, {}};
    }
    static Resultado pregunta(QString mensaje, QString titulo)
    {
        return {Pregunta,
                std::move(mensaje),
                std::move(titulo),
                ui::vbQuestion + ui::vbYesNo,
                0,
                {},
                {},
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
    // The step ended by a failure of the database; `titulo` and `icono` are its box's when it is
    // told in one (a lost link and a busy database are questions of their own).
    static Resultado fallido(core::Falla falla, QString titulo = {}, int icono = ui::vbOKOnly)
    {
        Resultado r{Rechazado, {}, std::move(titulo), icono, 0, {}, {}, {}};
        r.falla = std::move(falla);
        return r;
    }
    bool acepto() const { return tipo == Aceptado; }
    // The operator is to be asked about the database: the link lost or another station's lock.
    bool preguntaPorLaBase() const
    {
        return falla && (falla->desenlace == core::Desenlace::EnlacePerdido ||
                         falla->desenlace == core::Desenlace::Ocupada);
    }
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
