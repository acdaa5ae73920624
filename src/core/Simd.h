// Whether the codecs' loops use the machine's vectors, decided here alone:
// SSE2, every x86-64's baseline, unless the build turns vectors off
// (CMake's MORVANE_SIMD, which defines MORVANE_NO_SIMD when off). Each
// vector form stands under MORVANE_SSE2 inside the one function that lays
// out or reads a group of records, beside the scalar form that other
// machines run, that the vector form falls back to, and that the tests hold
// it to byte for byte: its callers never choose.
#pragma once

#if defined(__SSE2__) && defined(__x86_64__) && !defined(MORVANE_NO_SIMD)
#include <emmintrin.h>
#define MORVANE_SSE2 1
#endif
