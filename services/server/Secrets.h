// Passwords and session tokens: Argon2id password hashes (checked in constant time) and random
// 256-bit tokens kept only as their SHA-256 digest.
#pragma once

#include <semaphore>
#include <string>

namespace services {

// How hard a password hash is to compute. `interactive` is the server's setting; `minimal`
// exists for tests, which sign up many players and test the flow, not the hash's strength.
enum class PasswordCost { interactive, moderate, minimal };

class Passwords {
public:
    // `parallel` hashes may run at once; each takes its cost in memory (64 MiB interactive), so
    // a burst of sign-ups waits here instead of exhausting the machine.
    Passwords(PasswordCost cost, int parallel);

    // An Argon2id hash string of `password` (salt and cost inside); throws when out of memory.
    std::string hash(const std::string& password);
    // Checks `password` against `stored`, or against a throwaway hash of the same cost when
    // `stored` is empty (no such name), so a wrong name costs as long as a wrong password.
    bool verify(const std::string& stored, const std::string& password);

private:
    unsigned long long ops_;
    std::size_t mem_;
    std::string dummy_;
    std::counting_semaphore<1024> slots_;
};

// A fresh random session token: 32 bytes from the system's secure source, as 64 hex digits.
std::string newSessionToken();
// The digest the server stores and looks sessions up by (hex SHA-256 of the token). Looking up
// by digest means no comparison ever runs over the token itself, so its timing tells nothing.
std::string sessionDigest(const std::string& token);

}  // namespace services
