// Vectors, matrices, quaternions and boxes, checked against textbook
// matrices built here rather than against the library's own operations.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>

#include "engine/math/box.h"
#include "engine/math/matrix.h"
#include "engine/math/matrix_product.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace {

// Compares the math library's results with values worked out independently. The helpers build
// reference matrices in double precision with row-major indexing, and FromGrid converts a TMatrix
// to that layout so ExpectNear can compare the two within a tolerance. Matrix products get a
// stricter check: PlainProduct defines the exact answer and ExpectSameBits demands its bits, signs
// of zero included. The quaternion tests build on the matrix ones, since they derive their inputs
// from a rotated TMatrix. The vector and box tests use small cases with results that can be worked
// out by hand.
constexpr double kPi = 3.14159265358979323846;
double Rad(double deg) { return deg * kPi / 180.0; }

// Row-major 4 x 4 in mathematical notation: M[row][col].
struct M4 {
    // Must start at zero: Mul accumulates into a fresh M4 with +=, and Identity4 sets only the
    // diagonal.
    double m[4][4] = {};
};

M4 Identity4() {
    M4 r;
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
    return r;
}

M4 Mul(const M4& a, const M4& b) {
    M4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// Counterclockwise turn about x for column vectors, in degrees: at 90 the y axis goes to +z. Ry
// and Rz follow the same rule, so Ry(90) takes z to +x and Rz(90) takes x to +y.
M4 Rx(double a) {
    M4 r = Identity4();
    r.m[1][1] = std::cos(Rad(a)); r.m[1][2] = -std::sin(Rad(a));
    r.m[2][1] = std::sin(Rad(a)); r.m[2][2] = std::cos(Rad(a));
    return r;
}
M4 Ry(double a) {
    M4 r = Identity4();
    r.m[0][0] = std::cos(Rad(a)); r.m[0][2] = std::sin(Rad(a));
    r.m[2][0] = -std::sin(Rad(a)); r.m[2][2] = std::cos(Rad(a));
    return r;
}
M4 Rz(double a) {
    M4 r = Identity4();
    r.m[0][0] = std::cos(Rad(a)); r.m[0][1] = -std::sin(Rad(a));
    r.m[1][0] = std::sin(Rad(a)); r.m[1][1] = std::cos(Rad(a));
    return r;
}

// TMatrix indexes its grid as [column][row], so the indices swap here. A translation stored in
// grid[3][0..2] ends up in the last column, m[0..2][3].
M4 FromGrid(const TMatrix& t) {
    M4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.m[row][c] = t.grid[c][row];
    return r;
}

// The tolerance is absolute, so callers comparing larger elements have to pass a wider one, as the
// squaring test does.
void ExpectNear(const M4& a, const M4& b, double tol = 1e-5) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << "row " << i << " col " << j;
}

// A new TMatrix is all zeros and every transform multiplies into it, so tests must load the
// identity before they translate, scale or rotate.
TMatrix Identity() {
    TMatrix m;
    m.LoadIdentity();
    return m;
}

// Degrees, in the argument order of TMatrix::Rotate. That is not the order in which the turns are
// applied, which is yaw, pitch, roll.
struct Angles {
    float pitch, yaw, roll;
};
// Each axis alone, then mixed turns that expose a wrong order of factors, including angles beyond
// 90 degrees and a pitch of 89, close to straight up or down.
const Angles kAngles[] = {
    {0, 0, 0}, {30, 0, 0}, {0, 90, 0}, {0, 0, 90}, {20, 45, 60}, {-70, 170, -120}, {89, -30, 15},
};

TEST(Matrix, NewMatrixIsZeroAndTransformsKeepItZero) {
    TMatrix m;
    m.Translate(1, 2, 3);
    m.Scale(2, 3, 4);
    m.Rotate(10, 20, 30);
    for (auto& column : m.grid)
        for (float v : column) EXPECT_EQ(v, 0.0f);
}

TEST(Matrix, RotateIsYawThenPitchThenRollOnTheRight) {
    for (const Angles& a : kAngles) {
        SCOPED_TRACE(testing::Message() << a.pitch << " " << a.yaw << " " << a.roll);
        // The base has a translation and an uneven scale, so multiplying the rotation on the left
        // instead of the right would give a different matrix.
        TMatrix base = Identity();
        base.Translate(3, -2, 5);
        base.Scale(2, 1, 0.5f);
        TMatrix m = base;
        m.Rotate(a.pitch, a.yaw, a.roll);

        TMatrix steps = base;
        steps.RotateYaw(a.yaw);
        steps.RotatePitch(a.pitch);
        steps.RotateRoll(a.roll);
        ExpectNear(FromGrid(m), FromGrid(steps));

        // The reference never calls the library's rotation code, so an error shared by Rotate and
        // the three single-axis methods would still show up here.
        const M4 expected = Mul(Mul(Mul(FromGrid(base), Ry(a.yaw)), Rx(a.pitch)), Rz(a.roll));
        ExpectNear(FromGrid(m), expected);
    }
}

TEST(Matrix, YawNinetyMapsAxes) {
    TMatrix m = Identity();
    m.RotateYaw(90);
    // In grid terms, column 0 is where x goes, (0, 0, -1), and column 2 is where z goes, (1, 0,
    // 0). Swapped signs would mean a turn the other way.
    EXPECT_NEAR(m.grid[0][0], 0, 1e-6);
    EXPECT_NEAR(m.grid[0][2], -1, 1e-6);
    EXPECT_NEAR(m.grid[2][0], 1, 1e-6);
    EXPECT_NEAR(m.grid[2][2], 0, 1e-6);
}

TEST(Matrix, TranslateAndScaleMultiplyOnTheRight) {
    TMatrix m = Identity();
    m.RotateRoll(90);
    m.Translate(1, 0, 0);  // along the turned x axis, which is world +y
    EXPECT_NEAR(m.grid[3][0], 0, 1e-6);
    EXPECT_NEAR(m.grid[3][1], 1, 1e-6);
    m.Scale(2, 3, 4);
    // This is plain Rz(90). The translation goes into its last column, and the loop then scales
    // only the first three columns: scaling on the right stretches the axes but leaves the
    // position at (0, 1, 0).
    M4 expected = Mul(Rz(90), Identity4());
    expected.m[0][3] = 0;
    expected.m[1][3] = 1;
    for (int r = 0; r < 3; ++r) {
        expected.m[r][0] *= 2;
        expected.m[r][1] *= 3;
        expected.m[r][2] *= 4;
    }
    ExpectNear(FromGrid(m), expected);
}

TEST(Matrix, MultiplyBySelfSquares) {
    TMatrix m = Identity();
    m.Translate(1, 2, 3);
    m.Rotate(20, 30, 40);
    m.Scale(1, 2, 3);
    // Has to be taken before the call below, which overwrites m. The call passes m as both operand
    // and target, so it fails if Multiply reads elements it has already replaced.
    const M4 square = Mul(FromGrid(m), FromGrid(m));
    m.Multiply(m);
    ExpectNear(FromGrid(m), square, 1e-4);
}

// The product as written out plainly: each element widened, summed over k
// in order from 0.0 and rounded once; the bottom row left alone.
TMatrix PlainProduct(const TMatrix& a, const TMatrix& b) {
    // Starting from a copy of a supplies the bottom row, which the loops below never write because
    // j stops at 2.
    TMatrix r = a;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            // The start at +0.0 is part of the definition: four products of -0 still sum to +0,
            // whereas starting from the first product would give -0. Summing in double also
            // matters: 3e38 + 3e38 - 3e38 stays finite here but would overflow to infinity in
            // float.
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<double>(a.grid[k][j]) * static_cast<double>(b.grid[i][k]);
            r.grid[i][j] = static_cast<float>(sum);
        }
    return r;
}

// Same bits, so that -0 against 0 counts; any NaN matches any NaN, as which
// operand's NaN an addition passes on is the compiler's choice.
void ExpectSameBits(const TMatrix& got, const TMatrix& want) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isnan(got.grid[c][r]) || !std::isnan(want.grid[c][r])) {
                // Reached unless both elements are NaN. A NaN on one side only therefore fails on
                // its bits.
                EXPECT_EQ(std::bit_cast<uint32_t>(got.grid[c][r]), std::bit_cast<uint32_t>(want.grid[c][r]))
                    << "column " << c << " row " << r << ": " << got.grid[c][r] << " against "
                    << want.grid[c][r];
            }
}

using ProductForm = void (*)(const float (&)[4][4], const float (&)[4][4], float (&)[4][4]);

// A form of the product into a third matrix, over a, over b, and of a with
// itself over a.
void ExpectEveryPlacing(ProductForm form, const TMatrix& a, const TMatrix& b) {
    // Starts as zeros, so the first comparison also proves that the form copies a's bottom row
    // into the result. In the third call out holds b, whose bottom row has to be replaced by a's.
    TMatrix out;
    form(a.grid, b.grid, out.grid);
    ExpectSameBits(out, PlainProduct(a, b));
    out = a;
    form(out.grid, b.grid, out.grid);
    ExpectSameBits(out, PlainProduct(a, b));
    out = b;
    form(a.grid, out.grid, out.grid);
    ExpectSameBits(out, PlainProduct(a, b));
    out = a;
    // All three arguments are the same array, so the form must have read every element it still
    // needs before storing over it.
    form(out.grid, out.grid, out.grid);
    ExpectSameBits(out, PlainProduct(a, a));
}

TEST(Matrix, MultiplyIsThePlainProductBitForBit) {
    // Signed zeros, values whose products cancel or round, and non-finite
    // values, beside ordinary ones.
    const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-30f, -3e38f, 3e38f, 0.1f, 1.0f / 3,
                             INFINITY, -INFINITY, NAN, 1e-45f};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-100.0f, 100.0f);
    // Both bounds are included, giving 40 values for 13 special entries: about a third of the
    // elements are special and the rest are ordinary random numbers.
    std::uniform_int_distribution<int> pick(0, 3 * static_cast<int>(std::size(special)));
    auto element = [&] {
        const int i = pick(random);
        return i < static_cast<int>(std::size(special)) ? special[i] : spread(random);
    };
    for (int round = 0; round < 2000; ++round) {
        TMatrix a, b;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) a.grid[c][r] = element(), b.grid[c][r] = element();
        // Every fourth round a holds only signed zeros, so whole sums are
        // zeros whose sign the order of the additions decides.
        if (round % 4 == 0)
            for (auto& column : a.grid)
                for (float& v : column) v = random() % 2 ? 0.0f : -0.0f;
        SCOPED_TRACE(round);
        TMatrix product = a;
        product.Multiply(b);
        ExpectSameBits(product, PlainProduct(a, b));
        TMatrix square = a;
        square.Multiply(square);
        ExpectSameBits(square, PlainProduct(a, a));
        TMatrix into;
        TMatrix::Product(a, b, into);
        ExpectSameBits(into, PlainProduct(a, b));
        // Every form, whichever Multiply picks on this processor.
        ExpectEveryPlacing(MultiplyOneByOne, a, b);
#if defined(__x86_64__)
        ExpectEveryPlacing(MultiplyInPairs, a, b);
        // A processor without AVX2 cannot execute those instructions, so this form runs only after
        // the check.
        if (HasAvx2()) ExpectEveryPlacing(MultiplyInFours, a, b);
#endif
        // Stops at the first failing round, which SCOPED_TRACE names, rather than repeating the
        // failure for up to 2000 rounds.
        if (HasFailure()) break;
    }
}

TEST(Matrix, InverseUndoesRigidTransforms) {
    for (const Angles& a : kAngles) {
        TMatrix m = Identity();
        m.Translate(4, -5, 6);
        m.Rotate(a.pitch, a.yaw, a.roll);
        // For a rotation and a translation, the inverse is the transposed rotation with the
        // position turned back and negated. Multiplying by m must therefore cancel both parts.
        TMatrix product = m.Inverse();
        product.Multiply(m);
        ExpectNear(FromGrid(product), Identity4());
    }
}

TEST(Matrix, InverseIgnoresScale) {
    // Only rigid matrices invert correctly: the scale is transposed, not undone.
    TMatrix m = Identity();
    // The diagonal 2 stays 2 when transposed, while a full inverse would hold 0.5.
    m.Scale(2, 2, 2);
    const TMatrix inv = m.Inverse();
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(inv.grid[i][i], 2.0f);
}

TEST(Matrix, CopiesOwnTheirGrid) {
    TMatrix a = Identity();
    TMatrix b = a.Copy();
    b.Translate(1, 1, 1);
    EXPECT_EQ(a.grid[3][0], 0.0f);
    // Copies the values into a's own grid; the check before it shows that changing b had not
    // reached a.
    a.Overwrite(b);
    EXPECT_EQ(a.grid[3][0], 1.0f);
}

// The quaternion whose QuatToMat grid equals the rotation part of m.
void QuatOfGrid(const TMatrix& m, float& w, float& x, float& y, float& z) {
    const auto& g = m.grid;
    const double trace = g[0][0] + g[1][1] + g[2][2];
    // Needs a trace above -1. Near a half turn w approaches zero and the divisions by 4 * ww lose
    // their meaning, hence the caller's assertion that w exceeds 0.1.
    const double ww = std::sqrt(1 + trace) / 2;
    w = static_cast<float>(ww);
    // With grid as [column][row], these differences have the opposite sign to the usual
    // column-vector formula, so the result is the conjugate. For a yaw of 60, ww is 0.866 and y is
    // -1.732 / 3.464 = -0.5.
    x = static_cast<float>((g[2][1] - g[1][2]) / (4 * ww));
    y = static_cast<float>((g[0][2] - g[2][0]) / (4 * ww));
    z = static_cast<float>((g[1][0] - g[0][1]) / (4 * ww));
}

TEST(Quaternion, QuatToMatAndQuatToEulerReadBackRotate) {
    const Angles cases[] = {{30, 0, 0}, {0, 60, 0}, {0, 0, -45}, {20, 45, 60}, {-50, -100, 30}};
    for (const Angles& a : cases) {
        SCOPED_TRACE(testing::Message() << a.pitch << " " << a.yaw << " " << a.roll);
        TMatrix r = Identity();
        r.Rotate(a.pitch, a.yaw, a.roll);
        float w, x, y, z;
        QuatOfGrid(r, w, x, y, z);
        ASSERT_GT(w, 0.1f);

        TMatrix m;
        TQuaternion::QuatToMat(w, x, y, z, m);
        for (int c = 0; c < 3; ++c)
            for (int row = 0; row < 3; ++row) EXPECT_NEAR(m.grid[c][row], r.grid[c][row], 1e-5);

        float pitch, yaw, roll;
        TQuaternion::QuatToEuler(w, x, y, z, pitch, yaw, roll);
        // Pitch comes back with its sign reversed, while yaw and roll keep theirs. Code feeding
        // these angles back into Rotate has to negate the pitch.
        EXPECT_NEAR(pitch, -a.pitch, 1e-3);
        EXPECT_NEAR(yaw, a.yaw, 1e-3);
        EXPECT_NEAR(roll, a.roll, 1e-3);
    }
}

TEST(Quaternion, QuatToMatWritesOnlyTheRotationAndSnapsTinyValues) {
    TMatrix m;
    for (auto& column : m.grid)
        for (float& v : column) v = 7;
    // Elements strictly smaller in size than 0.0001 become zero across the grid, even those the
    // rotation does not write.
    m.grid[3][0] = 0.00005f;  // unwritten, but snapped
    m.grid[3][1] = -0.0001f;  // on the bound: kept
    TQuaternion::QuatToMat(1, 0, 0, 0, m);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_EQ(m.grid[c][r], c == r ? 1.0f : 0.0f);
    // The corner was 7 before the call, so QuatToMat sets it as well. The rest of the bottom row
    // and the position are not assigned.
    EXPECT_EQ(m.grid[3][3], 1.0f);
    EXPECT_EQ(m.grid[0][3], 7.0f);
    EXPECT_EQ(m.grid[3][2], 7.0f);
    EXPECT_EQ(m.grid[3][0], 0.0f);
    EXPECT_EQ(m.grid[3][1], -0.0001f);
}

TEST(Quaternion, PoseToMatIsTheRotationAtThePositionOverAnything) {
    TMatrix m;
    for (auto& column : m.grid)
        for (float& v : column) v = 7;
    const float h = static_cast<float>(std::sqrt(0.5));
    // The quaternion (h, 0, h, 0) is a quarter turn about y. Unlike QuatToMat, this call must
    // replace every 7, so the loop below also checks the bottom row of the first three columns.
    TQuaternion::PoseToMat(h, 0, h, 0, 0.00005f, -2, 3, m);
    TMatrix expected = Identity();
    TQuaternion::QuatToMat(h, 0, h, 0, expected);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(m.grid[c][r], expected.grid[c][r]) << c << r;
    // The position is written after the snapping, so a small one stays.
    EXPECT_EQ(m.grid[3][0], 0.00005f);
    EXPECT_EQ(m.grid[3][1], -2.0f);
    EXPECT_EQ(m.grid[3][2], 3.0f);
    EXPECT_EQ(m.grid[3][3], 1.0f);

    // Any rotation, also ones whose elements snap or land on the bound,
    // gives the identity with QuatToMat's rotation and the position.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    // Twice the square of 0.00707 is 0.00009997, just under the snapping bound, and twice that of
    // 0.0070711 is just over it.
    const float near_bound[] = {0.0f, -0.0f, 0.00005f, 0.0001f, -0.0001f, 0.00707f, 0.0070711f};
    for (int round = 0; round < 5000; ++round) {
        float q[4];
        // These quaternions are not normalized. Both functions must agree on the raw components,
        // bit for bit.
        for (float& v : q) v = round % 3 == 0 ? near_bound[random() % std::size(near_bound)] : component(random);
        TMatrix pose;
        for (auto& column : pose.grid)
            for (float& v : column) v = 7;
        // The -0 and 0.00001 in the position would be altered by a late snapping pass or by adding
        // zero, and the bit comparison would catch either.
        TQuaternion::PoseToMat(q[0], q[1], q[2], q[3], 1, -0.0f, 0.00001f, pose);
        TMatrix want = Identity();
        TQuaternion::QuatToMat(q[0], q[1], q[2], q[3], want);
        want.grid[3][0] = 1, want.grid[3][1] = -0.0f, want.grid[3][2] = 0.00001f;
        SCOPED_TRACE(testing::Message() << q[0] << " " << q[1] << " " << q[2] << " " << q[3]);
        ExpectSameBits(pose, want);
        if (HasFailure()) break;
    }
}

struct Quat {
    float w, x, y, z;
};

TEST(Quaternion, SlerpEndsSignsAndNearlyEqualInputs) {
    const float h = static_cast<float>(std::sqrt(0.5));
    const Quat q1{1, 0, 0, 0};           // no turn
    const Quat q2{h, 0, h, 0};           // 90 degrees about y
    const Quat q2neg{-h, 0, -h, 0};
    const Quat near{0.9999f, 0.0005f, 0, 0.0009f};
    struct Case {
        const char* name;
        Quat a, b;
        float t;
        Quat expected;
        int equal;
    };
    const float c45 = static_cast<float>(std::cos(Rad(22.5))), s45 = static_cast<float>(std::sin(Rad(22.5)));
    // Negating all four components leaves the rotation unchanged, so an end point with a negative
    // dot product is flipped first: at t 1 the result is q2, not -q2. The return value is 1 only
    // for the nearly equal pair, where t is ignored; q against -q still returns 0.
    const Case cases[] = {
        {"t 0 gives q1", q1, q2, 0, q1, 0},
        {"t 1 gives q2", q1, q2, 1, q2, 0},
        {"half way is 45 degrees", q1, q2, 0.5f, {c45, 0, s45, 0}, 0},
        {"-q2 is taken on the short arc", q1, q2neg, 1, q2, 0},
        {"q against -q stays q", q2, q2neg, 0.3f, q2, 0},
        {"nearly equal returns q1", q1, near, 0.7f, q1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float w, x, y, z;
        const int eq = TQuaternion::Slerp(c.a.w, c.a.x, c.a.y, c.a.z, c.b.w, c.b.x, c.b.y, c.b.z, w, x, y, z, c.t);
        EXPECT_EQ(eq, c.equal);
        EXPECT_NEAR(w, c.expected.w, 1e-5);
        EXPECT_NEAR(x, c.expected.x, 1e-5);
        EXPECT_NEAR(y, c.expected.y, 1e-5);
        EXPECT_NEAR(z, c.expected.z, 1e-5);
    }
}

TEST(Vector, YawAndPitchOfDirections) {
    struct Case {
        float x, y, z, yaw, pitch;
    };
    // Angles are measured from +z. Turning toward +x gives negative yaw, and looking up toward +y
    // gives negative pitch, so (0, 1, 1) pitches -45.
    const Case cases[] = {
        {0, 0, 1, 0, 0}, {1, 0, 0, -90, 0}, {-1, 0, 0, 90, 0}, {0, 1, 0, 0, -90}, {0, -1, 0, 0, 90},
        {0, 1, 1, 0, -45},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(TVector::VectorYaw(c.x, c.y, c.z), c.yaw, 1e-4);
        EXPECT_NEAR(TVector::VectorPitch(c.x, c.y, c.z), c.pitch, 1e-4);
    }
    EXPECT_EQ(TVector::VectorPitch(0, 0, 1), 0.0f);  // exactly level
}

TEST(Vector, ArithmeticLeavesOperandsAndCompareOrdersByComponent) {
    const TVector a(1, 2, 3), b(4, 5, 6);
    const TVector c = a.Cross(b);
    EXPECT_EQ(c.x, -3);
    EXPECT_EQ(c.y, 6);
    EXPECT_EQ(c.z, -3);
    EXPECT_EQ(a.Dot(b), 32);
    EXPECT_EQ(a.Subtract(b).x, -3);
    EXPECT_EQ(a.x, 1);

    TVector v(3, 0, 4);
    // The length of (3, 0, 4) is 5, so each component doubles.
    v.SetLength(10);
    EXPECT_NEAR(v.x, 6, 1e-5);
    EXPECT_NEAR(v.z, 8, 1e-5);

    // The first component that differs decides: 1 against 0 in x outweighs the larger y and z.
    EXPECT_EQ(TVector(1, 0, 0).Compare(TVector(0, 9, 9)), 1);
    EXPECT_EQ(TVector(1, 2, 0).Compare(TVector(1, 3, 0)), -1);
    EXPECT_EQ(TVector(1, 2, 5).Compare(TVector(1, 2, 4)), 1);
    EXPECT_EQ(TVector(1, 2, 3).Compare(TVector(1, 2, 3)), 0);
}

TEST(Box, OverlapsTouchAndBounds) {
    // Each box is given as its minimum corner followed by its maximum corner. Touching counts as
    // overlap.
    EXPECT_EQ(BoxesOverlap(0, 0, 0, 1, 1, 1, 1, 0, 0, 2, 1, 1), 1);  // shared face
    EXPECT_EQ(BoxesOverlap(0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2), 1);  // shared corner
    EXPECT_EQ(BoxesOverlap(0, 0, 0, 1, 1, 1, 0, 0, 1.01f, 1, 1, 2), 0);

    EXPECT_EQ(SphereBoxOverlap(0, 0, 0, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0.1f), 1);  // inside
    EXPECT_EQ(SphereBoxOverlap(0, 0, 0, 1, 1, 1, 3, 0.5f, 0.5f, 2), 1);       // touching a face
    // The gap is 1 on both x and y, so a test of each axis alone would report a hit. The real
    // distance to the box is about 1.414, more than the radius of 1.
    EXPECT_EQ(SphereBoxOverlap(0, 0, 0, 1, 1, 1, 2, 2, 0.5f, 1), 0);          // near a corner

    float lo[3], hi[3];
    // The corners may come in any order: each axis is sorted by itself, so x takes its minimum
    // from the second corner and y from the first.
    BoxFromCorners(3, -1, 2, 1, 4, 2, lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    EXPECT_EQ(lo[0], 1);
    EXPECT_EQ(hi[0], 3);
    EXPECT_EQ(lo[1], -1);
    EXPECT_EQ(hi[1], 4);
    TriangleBounds(2e6f, 0, 0, 3e6f, 1, 0, 4e6f, 2, 0, lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    EXPECT_EQ(lo[0], 1000000.0f);
    EXPECT_EQ(hi[0], 4e6f);
    EXPECT_EQ(hi[1], 2);
}

}  // namespace
