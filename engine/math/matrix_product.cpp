/*
 * Multiplies column-major matrices by several routes that must agree to the last bit. Each widens
 * floats to double, where a product of two floats is exact, adds the four terms in the same order
 * from zero, and rounds to float once. On x86-64 MatrixProduct picks a vector route at run time;
 * elsewhere it uses the scalar one.
 */
#include "engine/math/matrix_product.h"

void MultiplyOneByOne(const float (&a)[4][4], const float (&b)[4][4], float (&out)[4][4]) {
    // The copy of a, and sums below, let out be the same array as a or b.
    double wide[4][3];
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 3; ++j) wide[k][j] = a[k][j];
    float sums[4][3];
    for (int i = 0; i < 4; ++i) {
        // The bottom row of b does count: b[3][3] = 1 is what brings a's translation into the
        // result.
        const double e[4] = {b[i][0], b[i][1], b[i][2], b[i][3]};
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += wide[k][j] * e[k];
            sums[i][j] = static_cast<float>(sum);
        }
    }
    for (int i = 0; i < 4; ++i) {
        // Copying a's bottom row equals the true product when both matrices end in 0 0 0 1.
        out[i][3] = a[i][3];
        for (int j = 0; j < 3; ++j) out[i][j] = sums[i][j];
    }
}

#if defined(__x86_64__)

#include <immintrin.h>

namespace {

// Two floats at p widened into one pair of doubles.
inline __m128d WidePair(const float* p) {
    // Loads exactly eight bytes with no alignment demand, so reading from row 2 of the last column
    // stays inside the matrix.
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

}  // namespace

void MultiplyInPairs(const float (&a)[4][4], const float (&b)[4][4], float (&out)[4][4]) {
    // Rows 0 and 1 of a column are one pair, and row 2 of two columns
    // another. Every sum is formed before any is stored.
    __m128d rows01[4], row2[4];
    for (int k = 0; k < 4; ++k) {
        rows01[k] = WidePair(&a[k][0]);
        row2[k] = _mm_set1_pd(a[k][2]);
    }
    const __m128d zero = _mm_setzero_pd();
    __m128d sums01[4], sums2[2];
    for (int i = 0; i < 4; i += 2) {
        // Indexed by column, then half: for k = 3, k / 2 picks the half with rows 2 and 3, and k %
        // 2 its high lane.
        const __m128d e[2][2] = {{WidePair(&b[i][0]), WidePair(&b[i][2])},
                                 {WidePair(&b[i + 1][0]), WidePair(&b[i + 1][2])}};
        __m128d s0 = zero, s1 = zero, s2 = zero;
        for (int k = 0; k < 4; ++k) {
            const __m128d e0 = e[0][k / 2], e1 = e[1][k / 2];
            // b[i][k] and b[i + 1][k], each in both lanes, and as a pair.
            const __m128d b0 = k % 2 ? _mm_unpackhi_pd(e0, e0) : _mm_unpacklo_pd(e0, e0);
            const __m128d b1 = k % 2 ? _mm_unpackhi_pd(e1, e1) : _mm_unpacklo_pd(e1, e1);
            const __m128d pair = k % 2 ? _mm_unpackhi_pd(e0, e1) : _mm_unpacklo_pd(e0, e1);
            s0 = _mm_add_pd(s0, _mm_mul_pd(rows01[k], b0));
            s1 = _mm_add_pd(s1, _mm_mul_pd(rows01[k], b1));
            s2 = _mm_add_pd(s2, _mm_mul_pd(row2[k], pair));
        }
        sums01[i] = s0;
        sums01[i + 1] = s1;
        sums2[i / 2] = s2;
    }
    for (int i = 0; i < 4; ++i) {
        out[i][3] = a[i][3];
        // Writes two floats only, leaving row 2 for the loop below and the bottom row just copied.
        _mm_storel_pi(reinterpret_cast<__m64*>(&out[i][0]), _mm_cvtpd_ps(sums01[i]));
    }
    for (int i = 0; i < 4; i += 2) {
        const __m128 rows = _mm_cvtpd_ps(sums2[i / 2]);
        out[i][2] = _mm_cvtss_f32(rows);
        // Lane 1 holds the odd column's row 2; the shuffle brings it to the front, where it can be
        // extracted.
        out[i + 1][2] = _mm_cvtss_f32(_mm_shuffle_ps(rows, rows, 1));
    }
}

// The attribute enables AVX2 for this function alone, so call it only once HasAvx2 has returned
// true.
__attribute__((target("avx2"))) void MultiplyInFours(const float (&a)[4][4], const float (&b)[4][4],
                                                    float (&out)[4][4]) {
    // A whole column in one register; the fourth lane works on the bottom
    // row, and its result is dropped. Every sum is formed before any is
    // stored.
    __m256d column[4];
    for (int k = 0; k < 4; ++k) column[k] = _mm256_cvtps_pd(_mm_loadu_ps(a[k]));
    __m128 sums[4];
    for (int i = 0; i < 4; ++i) {
        const __m256d e = _mm256_cvtps_pd(_mm_loadu_ps(b[i]));
        __m256d s = _mm256_setzero_pd();
        // Each two-bit field of the constant selects a source lane: 0x55 is 01 four times,
        // spreading b[i][1] over the register.
        s = _mm256_add_pd(s, _mm256_mul_pd(column[0], _mm256_permute4x64_pd(e, 0x00)));
        s = _mm256_add_pd(s, _mm256_mul_pd(column[1], _mm256_permute4x64_pd(e, 0x55)));
        s = _mm256_add_pd(s, _mm256_mul_pd(column[2], _mm256_permute4x64_pd(e, 0xaa)));
        s = _mm256_add_pd(s, _mm256_mul_pd(column[3], _mm256_permute4x64_pd(e, 0xff)));
        sums[i] = _mm256_cvtpd_ps(s);
    }
    // Mask bit 3 takes the bottom row from a, which is loaded before the store and so survives
    // when out is a.
    for (int i = 0; i < 4; ++i)
        _mm_storeu_ps(out[i], _mm_blend_ps(sums[i], _mm_loadu_ps(a[i]), 0b1000));
}

bool HasAvx2() {
    // The processor is queried on the first call only; later products just read the stored answer.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

void MatrixProduct(const float (&a)[4][4], const float (&b)[4][4], float (&out)[4][4]) {
    if (HasAvx2())
        MultiplyInFours(a, b, out);
    else
        MultiplyInPairs(a, b, out);
}

#else

void MatrixProduct(const float (&a)[4][4], const float (&b)[4][4], float (&out)[4][4]) {
    MultiplyOneByOne(a, b, out);
}

#endif
