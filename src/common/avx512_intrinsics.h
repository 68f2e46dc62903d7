// <immintrin.h> for the files built for AVX-512. GCC 12's AVX-512
// intrinsics start their results from a deliberately undefined vector,
// which its warnings of uninitialized use take for a fault.
#pragma once
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
