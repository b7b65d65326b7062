// The random operators' dialog service: every box answered as the step wants (questions Yes or
// No, Abort/Retry/Ignore with Ignore, Retry or OK with Cancel, any other box OK), no input, file
// or date given, and every prompt kept in the order shown. Keys can be typed into each box while
// it is open.
#pragma once

#include "platform/ui/dialogs.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace estaciontest
{

class RespuestasOperador : public ui::DialogService
{
  public:
    int msgBox(const QString& prompt, int style, const QString&) override
    {
        const ui::OpenBox abierta;
        vistos << prompt;
        // Keys typed into it while it is open may answer it before the operator does.
        if (mientrasAbierta)
            if (const std::optional<int> respuesta = mientrasAbierta(prompt, style))
                return *respuesta;
        switch (style & 7) {
        case ui::vbYesNo:
        case ui::vbYesNoCancel:
            return si ? ui::vbYes : ui::vbNo;
        case ui::vbAbortRetryIgnore:
            return ui::vbIgnore;
        case ui::vbRetryCancel:
        case ui::vbOKCancel:
            return ui::vbCancel;
        default:
            return ui::vbOK;
        }
    }
    std::optional<QString> inputBox(const QString& prompt, const QString&, const QString&) override
    {
        vistos << prompt;
        return std::nullopt;
    }
    std::optional<QString> chooseFile(const ui::FileRequest&) override { return std::nullopt; }
    std::optional<QDate> chooseDate(const QString&, const QDate&) override { return std::nullopt; }

    // The answer to the next question.
    bool si = true;
    // Runs while each box is open, before the operator answers; an answer it gives closed the
    // box.
    std::function<std::optional<int>(const QString& prompt, int style)> mientrasAbierta;
    QStringList vistos;
};

} // namespace estaciontest
