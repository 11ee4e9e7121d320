// Registration of the test counter.
#include "engine/debug/Counter.h"

namespace engine {
RD_REGISTER_COMPONENT(Counter)
}
