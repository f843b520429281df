// The whole-picture pixel loops are built more than once on x86-64: for the
// plain instruction set every such machine has, and for the wider vector
// sets; the program takes the widest the processor offers when it starts.
// The loops are integer arithmetic, so every build gives the same pixels.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(VV_NO_PIXEL_CLONES)
#define VV_PIXEL_LOOP __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define VV_PIXEL_LOOP
#endif
