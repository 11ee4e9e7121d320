// Registration of the popper trigger.
#include "game/shooting/PopUpTrigger.h"

RD_REGISTER_COMPONENT(PopUpTrigger)
