// The busy guard: while a long piece of work runs (a load, a count, an export, the confirmation
// of a weighing) and lets pending window events run, the operator's commands that would start
// it again are ignored. The work's own nested calls are not operator commands and still run.
#pragma once

namespace ui
{

// Counts the work in progress for as long as it lives; a handler that finds the count above
// zero returns at once.
class BusyGuard
{
  public:
    explicit BusyGuard(int& depth) : depth_(depth) { ++depth_; }
    ~BusyGuard() { --depth_; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

  private:
    int& depth_;
};

} // namespace ui
