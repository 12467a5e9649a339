#pragma once
#include <cstddef>
#include <cstdint>

// One fuzz target as the replay program finds it: the target's own
// LLVMFuzzerTestOneInput and, when it has one, LLVMFuzzerInitialize.
struct FuzzTarget {
    const char* name;
    int (*one_input)(const uint8_t* data, size_t size);
    int (*initialize)(int* argc, char*** argv);
};

extern const FuzzTarget kFuzzTargets[];
extern const size_t kFuzzTargetCount;
