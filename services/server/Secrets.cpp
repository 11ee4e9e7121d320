// Password hashing and session tokens on libsodium.
#include "services/server/Secrets.h"

#include <sodium.h>

#include <stdexcept>

namespace services {

namespace {

// The static runs sodium_init once, even with several threads arriving together, and keeps the
// outcome, so after a failure each later call throws too. A result of 1 means already initialized,
// hence the test for >= 0.
void needSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium could not start");
}

std::string hex(const unsigned char* bytes, std::size_t n) {
    // sodium_bin2hex also writes a closing zero: 32 bytes need 65 characters, and pop_back leaves
    // 64.
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, n);
    out.pop_back();
    return out;
}

}  // namespace

// The slot count is clamped to 1..1024, as the semaphore's type allows no more than 1024 and zero
// would block every hash.
Passwords::Passwords(PasswordCost cost, int parallel)
    : slots_(parallel < 1 ? 1 : (parallel > 1024 ? 1024 : parallel)) {
    needSodium();
    switch (cost) {
        case PasswordCost::interactive:
            ops_ = crypto_pwhash_OPSLIMIT_INTERACTIVE;
            mem_ = crypto_pwhash_MEMLIMIT_INTERACTIVE;
            break;
        case PasswordCost::moderate:
            ops_ = crypto_pwhash_OPSLIMIT_MODERATE;
            mem_ = crypto_pwhash_MEMLIMIT_MODERATE;
            break;
        case PasswordCost::minimal:
            ops_ = crypto_pwhash_OPSLIMIT_MIN;
            mem_ = crypto_pwhash_MEMLIMIT_MIN;
            break;
    }
    // Must come last, since hash uses the costs set above.
    dummy_ = hash(newSessionToken());
}

std::string Passwords::hash(const std::string& password) {
    char out[crypto_pwhash_STRBYTES];
    slots_.acquire();
    int rc = crypto_pwhash_str_alg(out, password.data(), password.size(), ops_, mem_,
                                   crypto_pwhash_ALG_ARGON2ID13);
    // Released before the result is examined, so a failed hash does not keep its slot.
    slots_.release();
    if (rc != 0) throw std::runtime_error("out of memory while hashing a password");
    return out;
}

bool Passwords::verify(const std::string& stored, const std::string& password) {
    const std::string& against = stored.empty() ? dummy_ : stored;
    slots_.acquire();
    // The cost is read from the stored string, not from ops_ and mem_, so hashes made under
    // another setting still verify.
    int rc = crypto_pwhash_str_verify(against.c_str(), password.data(), password.size());
    slots_.release();
    return rc == 0 && !stored.empty();
}

std::string newSessionToken() {
    needSodium();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    std::string out = hex(bytes, sizeof bytes);
    sodium_memzero(bytes, sizeof bytes);
    return out;
}

// Hashes the token's hex text, not the 32 bytes behind it, and without salt, so equal tokens give
// equal digests.
std::string sessionDigest(const std::string& token) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
    return hex(digest, sizeof digest);
}

}  // namespace services
