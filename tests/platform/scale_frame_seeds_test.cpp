// The frame assembler's fuzz seeds replayed through the same checks the fuzzer runs, so the
// normal build keeps them: no weight from anything but a whole frame, no whole frame lost to
// what came before it, and the weights the known seeds must give.
#include "platform/serial/fuzz/scale_frame_check.h"

#include "support/support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>

TEST(ScaleFrameFuzzSeeds, EverySeedHoldsAndTheKnownOnesGiveTheirWeights)
{
    struct Expected {
        std::size_t weights;
        std::size_t errors;
    };
    // The whole frame that follows every input counts among its weights.
    const std::map<QString, Expected> known = {
        {QStringLiteral("stable"), {2, 0}},
        {QStringLiteral("split"), {2, 0}},
        {QStringLiteral("short-then-whole"), {2, 0}},
        {QStringLiteral("stale-then-whole"), {2, 0}},
        {QStringLiteral("decimal-point"), {2, 0}},
        {QStringLiteral("negative"), {2, 0}},
        {QStringLiteral("error"), {1, 1}},
        {QStringLiteral("nul-and-high"), {1, 0}},
        {QStringLiteral("flood"), {7, 0}},
        {QStringLiteral("paced"), {2, 0}},
        {QStringLiteral("noise-flood"), {1, 0}},
        {QStringLiteral("ten-length"), {2, 0}},
    };
    const QDir seeds(
        testsupport::sourcePath(QStringLiteral("src/platform/serial/fuzz/scale_frame_seeds")));
    const QStringList names = seeds.entryList(QDir::Files);
    ASSERT_GE(names.size(), qsizetype(known.size()));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(seeds.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        const scalefuzz::Outcome outcome = scalefuzz::run(
            reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size()));
        EXPECT_EQ(outcome.broken, std::string());
        if (const auto it = known.find(name); it != known.end()) {
            EXPECT_EQ(outcome.weights, it->second.weights);
            EXPECT_EQ(outcome.errors, it->second.errors);
        }
    }
}
