# The one sanitized build that scripts/sanitize (every test) and scripts/fuzz (the libFuzzer
# targets) share: clang with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzer's
# coverage everywhere, -O1 with line tables (quick to build, fast enough to test and fuzz,
# stack traces that name lines). Sharing it compiles the sanitized code once, not twice.
# Warnings are the release build's gate (gcc, scripts/test); clang's own set is not also
# made fatal here. Sourced, not run:  configure_sanitized BUILD_DIR
configure_sanitized() {
  local build=$1
  # A folder configured earlier with another compiler cannot switch in place.
  if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$build/CMakeCache.txt"; then
    echo "sanitized build: $build was configured with another compiler; starting it afresh" >&2
    rm -rf "$build"
  fi
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DRD_WERROR=OFF -DRD_SANITIZE=ON -DRD_FUZZ=ON -DRD_BENCH=OFF >/dev/null
}
