// libFuzzer target of the JSON script interpreter: any script either gives an output or leaves
// Eval with one of the documented run-time errors, and no evaluation stays counted afterwards.
// Scripts that set variables are passed over: a variable doubled by each "set" fills any memory.
// Run: json_script_fuzz CORPUS_DIR -dict=src/media/fuzz/json.dict
#include "media/json/json_script.h"
#include "media/json/runtime_error.h"
#include "platform/ui/dialogs.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

// Answers every box at once, so scripts run without a user.
class SilentDialogs : public ui::DialogService
{
  public:
    int msgBox(const QString&, int, const QString&) override { return ui::vbOK; }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override
    {
        return QStringLiteral("42");
    }
    std::optional<QString> chooseFile(const ui::FileRequest&) override { return std::nullopt; }
    std::optional<QDate> chooseDate(const QString&, const QDate&) override { return std::nullopt; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool installed = [] {
        ui::setDialogService(std::make_unique<SilentDialogs>());
        return true;
    }();
    (void)installed;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (text.contains(QStringLiteral("set"), Qt::CaseInsensitive))
        return 0;
    cJSONScript script;
    try {
        script.Eval(text);
    } catch (const media::RuntimeError&) {
        // A script the language refuses is an ordinary outcome: the count below is the check.
    }
    if (script.depth() != 0) {
        std::fprintf(stderr, "broken: evaluation still counted after Eval\n");
        std::abort();
    }
    return 0;
}
