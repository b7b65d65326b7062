// The simulated scale the serial and station tests weigh on (kept under this name for them).
#pragma once

#include "support/fake_scale.h"
