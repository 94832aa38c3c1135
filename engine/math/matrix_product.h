// The product behind TMatrix::Multiply, in the widest lanes the processor
// has. Every form gives the same floats: each element is widened to double,
// the four products of a sum are added in the order k = 0..3 starting from
// 0.0, and the sum is rounded to float once, as the plain triple loop does
// (lanes of doubles round exactly as single doubles, and neither form's
// target has FMA, which would fuse a product into its sum). Kept apart so
// tests can hold each form against the plain loop.
#pragma once

// Each form: out := a x b over the top three rows, with a's bottom row; out
// may be a or b, as every sum is formed before any is stored.

// One double at a time, on any processor.
void MultiplyOneByOne(const float (&a)[4][4], const float (&b)[4][4], float (&out)[4][4]);
#if defined(__x86_64__)
// Pairs of doubles (SSE2, which every x86-64 processor has).
void MultiplyInPairs(const float (&a)[4][4], const float (&b)[4][4], float (&out)[4][4]);
// Fours of doubles (AVX2); only for a processor that has AVX2.
void MultiplyInFours(const float (&a)[4][4], const float (&b)[4][4], float (&out)[4][4]);
bool HasAvx2();
#endif

// The widest form this processor runs.
void MatrixProduct(const float (&a)[4][4], const float (&b)[4][4], float (&out)[4][4]);
