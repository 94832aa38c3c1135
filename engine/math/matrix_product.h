// The product behind TMatrix::Multiply, in the widest lanes the processor
// has. Every form gives the same floats: each element is widened to double,
// the four products of a sum are added in the order k = 0..3 starting from
// 0.0, and the sum is rounded to float once, as the plain triple loop does
// (lanes of doubles round exactly as single doubles, and neither form's
// target has FMA, which would fuse a product into its sum). Kept apart so
// tests can hold each form against the plain loop.
#pragma once

// Each form: a := a x b over the top three rows, the bottom row of a kept;
// b may be a itself.

// Pairs of doubles (SSE2, which every x86-64 processor has).
void MultiplyInPairs(float (&a)[4][4], const float (&b)[4][4]);
// Fours of doubles (AVX2); only for a processor that has AVX2.
void MultiplyInFours(float (&a)[4][4], const float (&b)[4][4]);
bool HasAvx2();

// The widest of the two this processor runs.
void MultiplyInPlace(float (&a)[4][4], const float (&b)[4][4]);
