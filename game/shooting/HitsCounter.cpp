// Registration of the hit counter.
#include "game/shooting/HitsCounter.h"

RD_REGISTER_COMPONENT(HitsCounter)
