// Registration of the gun data asset.
#include "game/shooting/GunObject.h"

RD_REGISTER_ASSET(GunObject)
