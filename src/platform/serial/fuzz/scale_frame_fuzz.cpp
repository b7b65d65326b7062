// libFuzzer target of the scale's frame assembler: whatever characters a port delivers, in
// whatever pieces and pauses, a weight only ever comes from a whole frame of the scale's length
// and alphabet and is the number that frame spells (see scale_frame_check.h).
// Run, from the source folder: scale_frame_fuzz -dict=src/platform/serial/fuzz/scale_frame.dict
//   CORPUS_DIR src/platform/serial/fuzz/scale_frame_seeds
#include "platform/serial/fuzz/scale_frame_check.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const scalefuzz::Outcome outcome = scalefuzz::run(data, size);
    if (!outcome.broken.empty()) {
        std::fprintf(stderr, "broken: %s\n", outcome.broken.c_str());
        std::abort();
    }
    return 0;
}
