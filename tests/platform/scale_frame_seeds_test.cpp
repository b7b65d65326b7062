// The frame assembler's fuzz seeds replayed through the same checks the fuzzer runs, so the
// normal build keeps them: no weight from anything but a whole frame, and the weights the
// known seeds must give.
#include "media/fuzz/scale_frame_check.h"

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
    const std::map<QString, Expected> known = {
        {QStringLiteral("stable"), {1, 0}},
        {QStringLiteral("split"), {1, 0}},
        {QStringLiteral("short-then-whole"), {0, 0}},
        {QStringLiteral("stale-then-whole"), {1, 0}},
        {QStringLiteral("decimal-point"), {1, 0}},
        {QStringLiteral("negative"), {1, 0}},
        {QStringLiteral("error"), {0, 1}},
        {QStringLiteral("nul-and-high"), {0, 0}},
        {QStringLiteral("flood"), {6, 0}},
        {QStringLiteral("paced"), {1, 0}},
        {QStringLiteral("noise-flood"), {0, 0}},
        {QStringLiteral("ten-length"), {1, 0}},
    };
    const QDir seeds(testsupport::sourcePath(QStringLiteral("src/media/fuzz/scale_frame_seeds")));
    const QStringList names = seeds.entryList(QDir::Files);
    ASSERT_GE(names.size(), qsizetype(known.size()));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(seeds.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        const scalefuzz::Outcome outcome =
            scalefuzz::run(reinterpret_cast<const std::uint8_t*>(data.constData()),
                           std::size_t(data.size()));
        EXPECT_EQ(outcome.broken, std::string());
        if (const auto it = known.find(name); it != known.end()) {
            EXPECT_EQ(outcome.weights, it->second.weights);
            EXPECT_EQ(outcome.errors, it->second.errors);
        }
    }
}
