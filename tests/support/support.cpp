// The windows' tests' environment around every test: fresh scripted dialogs, which fail a test
// on a box it did not expect or one that shows English, and no desktop viewer launched.
#include "support.h"

#include "platform/spreadsheet/file_opener.h"

#include <memory>

namespace testsupport
{
namespace
{

ui::ScriptedDialogs*& guion()
{
    static ui::ScriptedDialogs* d = nullptr;
    return d;
}

class EntornoVentanas : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        auto scripted = std::make_unique<ui::ScriptedDialogs>(
            [](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        guion() = scripted.get();
        ui::setDialogService(std::move(scripted));
        // No test may launch a desktop viewer.
        platform::setFileOpener(std::make_unique<platform::RecordingFileOpener>());
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (guion() && guion()->pending() > 0)
            ADD_FAILURE() << guion()->pending() << " queued dialog answer(s) never asked for";
        // Every box the operator saw during the test is Spanish: the platform's, the engine's and
        // the driver's texts go to the error log, never to a box.
        if (guion()) {
            for (const ui::DialogRecord& d : guion()->shown()) {
                const QStringList ingles = palabrasEnIngles(d.prompt + u'\n' + d.title);
                if (!ingles.isEmpty())
                    ADD_FAILURE() << "a box shows English (" << ingles.join(", ").toStdString()
                                  << "): " << d.title.toStdString() << " — "
                                  << d.prompt.toStdString();
            }
        }
        ui::setDialogService(nullptr);
        guion() = nullptr;
        platform::setFileOpener(nullptr);
    }
};

} // namespace

void instalarEntornoVentanas()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new EntornoVentanas);
}

ui::ScriptedDialogs& dialogs()
{
    return *guion();
}

} // namespace testsupport
