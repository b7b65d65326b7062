// Invariants stated where they must hold. ALWAYS(X) and NEVER(X) name a condition the code
// guarantees and still defends: in debug and sanitized builds a broken one stops the program
// (the test or run that met it fails there, at that line); in the product they are the plain
// test, so the code beside them recovers. INVARIANT(cond, action) says both at once: the
// condition, and what the product does when it does not hold (the place is written to the error
// log first).
//
//     INVARIANT(debe == haber, return false);
//     if (NEVER(ultimo >= siguiente))
//         return std::nullopt;
#pragma once

namespace platform
{

// A broken invariant: the condition's text and where it stands. Stops the program in debug and
// sanitized builds; in the product it writes the place to the error log and returns.
void invariantBroken(const char* condition, const char* file, int line);

} // namespace platform

#define ALWAYS(X) ((X) ? true : (::platform::invariantBroken(#X, __FILE__, __LINE__), false))
#define NEVER(X)                                                                                   \
    ((X) ? (::platform::invariantBroken("!(" #X ")", __FILE__, __LINE__), true) : false)
#define INVARIANT(cond, action)                                                                    \
    if (ALWAYS(cond)) {                                                                            \
    } else {                                                                                       \
        action;                                                                                    \
    }                                                                                              \
    do {                                                                                           \
    } while (0)
