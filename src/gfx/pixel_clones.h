// The whole-picture pixel loops are built more than once on x86-64: for the
// plain instruction set every such machine has, and for the wider vector
// sets; the program takes the widest the processor offers when it starts.
// The loops are integer arithmetic, so every build gives the same pixels.
//
// The choice is made by a resolver that runs while the program is being
// loaded, before a sanitizer's runtime is set up; instrumented builds crash
// there, so they build the plain loop only.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VV_NO_PIXEL_CLONES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VV_NO_PIXEL_CLONES 1
#endif
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(VV_NO_PIXEL_CLONES)
#define VV_PIXEL_LOOP __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define VV_PIXEL_LOOP
#endif
