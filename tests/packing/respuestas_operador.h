// The random operators' dialog service: every box answered as the step wants (questions Yes or
// No, Abort/Retry/Ignore with Ignore, Retry or OK with Cancel, any other box OK), no input, file
// or date given, and every prompt kept in the order shown.
#pragma once

#include "platform/ui/dialogs.h"

#include <QStringList>

namespace estaciontest
{

class RespuestasOperador : public ui::DialogService
{
  public:
    int msgBox(const QString& prompt, int style, const QString&) override
    {
        vistos << prompt;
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
    QStringList vistos;
};

} // namespace estaciontest
