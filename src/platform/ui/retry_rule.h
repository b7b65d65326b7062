// The rule every error box's caller follows, stated once: Retry repeats the failing step, Ignore
// goes on with the next one, any other answer leaves. core/step_runner.h runs a routine's steps
// under it; the areas below it (the report driver) run their one step through runStep.
#pragma once

#include "platform/ui/message_codes.h"

namespace ui
{

// What the caller does after the operator's answer.
enum class Decision { Retry, Next, Leave };

inline Decision decide(int answer)
{
    if (answer == vbRetry)
        return Decision::Retry;
    if (answer == vbIgnore)
        return Decision::Next;
    return Decision::Leave;
}

// How a step ended: it did its work, its failure was passed over (Ignore), or the operator left.
enum class StepEnd { Done, Ignored, Left };

// Runs `step` (returning its failure, or nothing when it did its work) until it works or the
// answer `answer(failure)` gives to a failure is other than Retry.
template <class Step, class Answer> StepEnd runStep(const Step& step, const Answer& answer)
{
    for (;;) {
        const auto failure = step();
        if (!failure)
            return StepEnd::Done;
        switch (decide(answer(*failure))) {
        case Decision::Retry:
            break;
        case Decision::Next:
            return StepEnd::Ignored;
        case Decision::Leave:
            return StepEnd::Left;
        }
    }
}

} // namespace ui
