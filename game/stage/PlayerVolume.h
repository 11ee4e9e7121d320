// A trigger volume that reacts to the player standing in it, as a popper's volume raises
// its target and a tutorial volume shows its hints. The player's controller tells the volumes whose
// tags the stage names, so it needs to know nothing of what each volume does.
#pragma once

class PlayerVolume {
public:
    virtual void playerEntered() = 0;
    virtual void playerLeft() = 0;

protected:
    ~PlayerVolume() = default;
};
