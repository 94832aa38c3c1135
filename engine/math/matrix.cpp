#include "engine/math/matrix.h"

#include <emmintrin.h>

#include "engine/math/degrees.h"

int TMatrix::LoadIdentity() {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) grid[i][j] = (i == j) ? 1.0f : 0.0f;
    return 0;
}

int TMatrix::Overwrite(const TMatrix& m) {
    if (&m != this)
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) grid[i][j] = m.grid[i][j];
    return 0;
}

TMatrix TMatrix::Inverse() const {
    TMatrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.grid[i][j] = grid[j][i];
    r.grid[0][3] = r.grid[1][3] = r.grid[2][3] = 0.0f;
    r.grid[3][3] = 1.0f;
    for (int i = 0; i < 3; ++i)
        r.grid[3][i] = -(grid[3][0] * grid[i][0] + grid[3][1] * grid[i][1] + grid[3][2] * grid[i][2]);
    return r;
}

namespace {

// Two floats at p widened into one pair of doubles.
inline __m128d WidePair(const float* p) {
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

}  // namespace

int TMatrix::Multiply(const TMatrix& m) {
    // Element (column i, row j) is the sum of grid[k][j] x m.grid[i][k] over
    // k = 0..3, widened to double and added in that order from 0.0, as the
    // plain triple loop does; pairs of doubles change nothing in the
    // rounding. Rows 0 and 1 of a column are one pair, and row 2 of two
    // columns another. Every sum is formed before any is stored, so m may be
    // this matrix. The bottom row is kept.
    __m128d rows01[4], row2[4];
    for (int k = 0; k < 4; ++k) {
        rows01[k] = WidePair(&grid[k][0]);
        row2[k] = _mm_set1_pd(grid[k][2]);
    }
    const __m128d zero = _mm_setzero_pd();
    __m128d sums01[4], sums2[2];
    for (int i = 0; i < 4; i += 2) {
        const __m128d b[2][2] = {{WidePair(&m.grid[i][0]), WidePair(&m.grid[i][2])},
                                 {WidePair(&m.grid[i + 1][0]), WidePair(&m.grid[i + 1][2])}};
        __m128d s0 = zero, s1 = zero, s2 = zero;
        for (int k = 0; k < 4; ++k) {
            const __m128d b0 = b[0][k / 2], b1 = b[1][k / 2];
            // m.grid[i][k] and m.grid[i + 1][k], each in both lanes, and as a pair.
            const __m128d e0 = k % 2 ? _mm_unpackhi_pd(b0, b0) : _mm_unpacklo_pd(b0, b0);
            const __m128d e1 = k % 2 ? _mm_unpackhi_pd(b1, b1) : _mm_unpacklo_pd(b1, b1);
            const __m128d pair = k % 2 ? _mm_unpackhi_pd(b0, b1) : _mm_unpacklo_pd(b0, b1);
            s0 = _mm_add_pd(s0, _mm_mul_pd(rows01[k], e0));
            s1 = _mm_add_pd(s1, _mm_mul_pd(rows01[k], e1));
            s2 = _mm_add_pd(s2, _mm_mul_pd(row2[k], pair));
        }
        sums01[i] = s0;
        sums01[i + 1] = s1;
        sums2[i / 2] = s2;
    }
    for (int i = 0; i < 4; ++i) {
        const __m128 rows = _mm_cvtpd_ps(sums01[i]);
        _mm_storel_pi(reinterpret_cast<__m64*>(&grid[i][0]), rows);
    }
    for (int i = 0; i < 4; i += 2) {
        const __m128 rows = _mm_cvtpd_ps(sums2[i / 2]);
        grid[i][2] = _mm_cvtss_f32(rows);
        grid[i + 1][2] = _mm_cvtss_f32(_mm_shuffle_ps(rows, rows, 1));
    }
    return 0;
}

int TMatrix::Translate(float x, float y, float z) {
    for (int j = 0; j < 3; ++j) grid[3][j] += x * grid[0][j] + y * grid[1][j] + z * grid[2][j];
    return 0;
}

int TMatrix::Scale(float x, float y, float z) {
    for (int j = 0; j < 3; ++j) {
        grid[0][j] *= x;
        grid[1][j] *= y;
        grid[2][j] *= z;
    }
    return 0;
}

int TMatrix::Rotate(float pitch, float yaw, float roll) {
    RotateYaw(yaw);
    RotatePitch(pitch);
    RotateRoll(roll);
    return 0;
}

namespace {
// Turns columns a and b within their plane: a' = c a + s b, b' = -s a + c b.
void TurnColumns(float (&a)[4], float (&b)[4], double angle) {
    const double c = CosDegrees(angle), s = SinDegrees(angle);
    for (int j = 0; j < 3; ++j) {
        const double av = a[j], bv = b[j];
        a[j] = static_cast<float>(c * av + s * bv);
        b[j] = static_cast<float>(-s * av + c * bv);
    }
}
}  // namespace

int TMatrix::RotatePitch(float a) {
    TurnColumns(grid[1], grid[2], a);
    return 0;
}

int TMatrix::RotateYaw(float a) {
    // C0' = cos a C0 - sin a C2, C2' = sin a C0 + cos a C2: the same turn of
    // (C2, C0).
    TurnColumns(grid[2], grid[0], a);
    return 0;
}

int TMatrix::RotateRoll(float a) {
    TurnColumns(grid[0], grid[1], a);
    return 0;
}
