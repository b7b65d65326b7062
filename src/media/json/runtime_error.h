// The run-time errors that the JSON components and the web clients raise to their callers, one
// type per error and numbered as the suite's language numbers them, so a caller can catch
// exactly the one it expects. The area registers them with the one error path at start-up
// (runtime_error.cpp), so an error box tells each by its own number.
#pragma once

#include <stdexcept>

namespace media
{

class RuntimeError : public std::runtime_error
{
  public:
    RuntimeError(int number, const char* description);
    int number() const { return number_; }

  private:
    int number_;
};

// Error 5: an argument the member refuses.
class InvalidArgument : public RuntimeError
{
  public:
    InvalidArgument() : RuntimeError(5, "Invalid procedure call or argument") {}
};

// Error 6: a number that does not fit its type.
class Overflow : public RuntimeError
{
  public:
    Overflow() : RuntimeError(6, "Overflow") {}
};

// Error 9: a position or length outside a text or list.
class SubscriptOutOfRange : public RuntimeError
{
  public:
    SubscriptOutOfRange() : RuntimeError(9, "Subscript out of range") {}
};

// Error 13: a value that cannot be written as text (an object or a list).
class TypeMismatch : public RuntimeError
{
  public:
    TypeMismatch() : RuntimeError(13, "Type mismatch") {}
};

// Error 52: a file name the file functions refuse.
class BadFileName : public RuntimeError
{
  public:
    BadFileName() : RuntimeError(52, "Bad file name or number") {}
};

// Error 91: a command read an argument but was given a text instead of an argument object.
class ObjectNotSet : public RuntimeError
{
  public:
    ObjectNotSet() : RuntimeError(91, "Object variable not set") {}
};

// Error 94: null where a text is needed.
class InvalidUseOfNull : public RuntimeError
{
  public:
    InvalidUseOfNull() : RuntimeError(94, "Invalid use of Null") {}
};

// Error 424: a number, boolean, null or missing value where an object is needed.
class ObjectRequired : public RuntimeError
{
  public:
    ObjectRequired() : RuntimeError(424, "Object required") {}
};

} // namespace media
