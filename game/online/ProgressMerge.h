// Progress made on another device while this one played signed out: before the store's
// progress is pushed over the cloud record, the store takes whatever the record holds further
// along, so the push never puts a player back.
#pragma once

namespace engine {
class World;
}

namespace cloud {

// Call signed in, before pushing the store. Level and experience decide together which side
// is further along; the cases and unspent skill points earned on that road go with them.
// Abilities keep the better value of the two (the lower spread), and a gun owned on either
// side stays owned. A variable the record does not hold leaves the store's value alone; on a
// tie the store's value stays, as the push would have it.
void takeFurtherProgress(engine::World& world);

}  // namespace cloud
