// The place in the source that a routine's label is taken from: std::source_location where the
// standard library has it, else the same made from the compiler's own builtins (clang 14, which
// the fuzzing builds use, lacks the builtin that the library's std::source_location needs; its
// function name is then the plain name, without the signature).
#pragma once

#include <source_location>

namespace platform
{

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
class SourceLocation
{
  public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            const char* function = __builtin_FUNCTION(),
                                            unsigned line = __builtin_LINE()) noexcept
    {
        SourceLocation place;
        place.file_ = file;
        place.function_ = function;
        place.line_ = line;
        return place;
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr unsigned line() const noexcept { return line_; }

  private:
    const char* file_ = "";
    const char* function_ = "";
    unsigned line_ = 0;
};
#endif

} // namespace platform
