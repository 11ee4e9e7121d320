// The gun in the player's hands as the stage and the hands see it: what the HUD and the
// stage result read, the arming at the start signal and at the stage end, and the hands'
// animation events of a reload. The gun itself lives in game/shooting and implements this,
// so the stage and the hands find it on the active gun's object without knowing how it
// shoots.
#pragma once

class StageGun {
public:
    // Rounds left in the magazine.
    virtual int roundsInMagazine() const = 0;
    // Shots fired since the stage began.
    virtual int roundsFired() const = 0;
    // Whether the auto-aim and the double-points bonuses are running now.
    virtual bool autoAimRunning() const = 0;
    virtual bool doublePointsRunning() const = 0;
    // Armed by the start signal, disarmed when the stage ends; an unarmed gun never fires.
    virtual bool armed() const = 0;
    virtual void setArmed(bool armed) = 0;
    // False from the start of a reload until the hands have finished it.
    virtual bool readyToShoot() const = 0;
    virtual void setReadyToShoot(bool ready) = 0;
    // The hands' animation events of a shot and a reload.
    virtual void BrassEject() = 0;
    virtual void Reload() = 0;
    virtual void AddAmmo() = 0;

protected:
    ~StageGun() = default;
};
