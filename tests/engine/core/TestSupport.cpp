// Registers the test probe component.
#include "tests/engine/core/TestSupport.h"

using enginetest::Probe;
RD_REGISTER_COMPONENT(Probe)
