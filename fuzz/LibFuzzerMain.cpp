// The libFuzzer entry point of one target, chosen when building (RD_FUZZ_TARGET names it).
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/FuzzTargets.h"

#ifndef RD_FUZZ_TARGET
#error "RD_FUZZ_TARGET names the target to build"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Target* target = [] {
        const fuzz::Target* t = fuzz::findTarget(RD_FUZZ_TARGET);
        if (!t) {
            std::fprintf(stderr, "no fuzz target %s\n", RD_FUZZ_TARGET);
            std::abort();
        }
        return t;
    }();
    target->run(data, size);
    return 0;
}
