// Bullet's headers for the physics world's own source files. Bullet's code trips our
// warnings, so this file marks itself as a system header; it must never be included by a
// public engine header.
#pragma once
#pragma GCC system_header

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
