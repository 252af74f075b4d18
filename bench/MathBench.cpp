// Matrix and quaternion operations against straightforward references, so a slowdown shows.

#include "framework/math/EulerRotation.h"
#include "framework/math/Matrix.h"
#include "framework/math/Quaternion.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>

namespace
{
// The rotations and the translation have determinant 1 and the scale has 2 * 1 * 3 = 6, so A * B
// has determinant 6 and can be inverted, as the inverse benchmarks need.
CMatrix4 const A =
    CMatrix4(CMatrix3(CEulerRotation(0.3f, -0.2f, 0.1f))) * CMatrix4::TranslationMatrix(C3DVector(1, 2, 3));
CMatrix4 const B =
    CMatrix4(CMatrix3(CEulerRotation(-1.1f, 0.5f, 0.7f))) * CMatrix4::ScaleMatrix(C3DVector(2, 1, 3));
CQuaternion const Q(CEulerRotation(0.4f, -0.3f, 0.2f));
CQuaternion const R(CEulerRotation(-1.1f, 0.5f, 0.7f));

// Reference: the textbook triple loop in double precision.
CMatrix4 ReferenceProduct(CMatrix4 const& a, CMatrix4 const& b)
{
    CMatrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            // Summing in double leaves one rounding to float per element.
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<double>(a.M[i][k]) * b.M[k][j];
            r.M[i][j] = static_cast<float>(sum);
        }
    return r;
}

// Reference: Gauss-Jordan elimination with partial pivoting.
CMatrix4 ReferenceInverse(CMatrix4 const& m)
{
    // The left half holds the matrix and the right half the identity. The row steps that turn the
    // left half into the identity turn the right half into the inverse.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            a[i][j] = m.M[i][j];
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c)
    {
        // The largest value on or below the diagonal becomes the pivot, which avoids dividing by a
        // zero or tiny diagonal element while a better row exists.
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        for (int j = 0; j < 8; ++j)
            std::swap(a[c][j], a[pivot][j]);
        // The matrix must be invertible: for a singular one even the best pivot would be zero.
        double const inverse = 1.0 / a[c][c];
        for (int j = 0; j < 8; ++j)
            a[c][j] *= inverse;
        // The column is cleared above the pivot as well as below, so no back substitution is
        // needed.
        for (int r = 0; r < 4; ++r)
            if (r != c)
            {
                // Copied first, because the loop overwrites a[r][c] itself when j reaches c.
                double const f = a[r][c];
                for (int j = 0; j < 8; ++j)
                    a[r][j] -= f * a[c][j];
            }
    }
    CMatrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.M[i][j] = static_cast<float>(a[i][j + 4]);
    return r;
}
} // namespace

static void MatrixProduct(benchmark::State& state)
{
    CMatrix4 m = A;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(m = m * B);
        // Without the reset, B's scale would pile up until the elements overflowed. The reference
        // makes the same copy, so the two stay comparable.
        m = A;
    }
}
BENCHMARK(MatrixProduct);

static void MatrixProductReference(benchmark::State& state)
{
    CMatrix4 m = A;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(m = ReferenceProduct(m, B));
        m = A;
    }
}
BENCHMARK(MatrixProductReference);

static void MatrixInverse(benchmark::State& state)
{
    CMatrix4 m = A * B;
    CMatrix4 out;
    for (auto _ : state)
    {
        // Handing out the address stops the compiler from treating m as a known constant and
        // moving the inverse out of the loop.
        benchmark::DoNotOptimize(&m);
        m.Inverse(out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(MatrixInverse);

static void MatrixInverseReference(benchmark::State& state)
{
    CMatrix4 m = A * B;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&m);
        benchmark::DoNotOptimize(ReferenceInverse(m));
    }
}
BENCHMARK(MatrixInverseReference);

static void QuaternionRotateVector(benchmark::State& state)
{
    C3DVector v(1, -2, 0.5f);
    // Each result is the next input, so the rotations cannot overlap. A rotation keeps the length,
    // so v does not grow.
    for (auto _ : state)
        benchmark::DoNotOptimize(v = Q.RotateVector(v));
}
BENCHMARK(QuaternionRotateVector);

// Reference: build the rotation matrix and transform.
static void QuaternionRotateVectorReference(benchmark::State& state)
{
    C3DVector v(1, -2, 0.5f);
    // The matrix is built anew in each iteration, so the conversion is part of the cost.
    for (auto _ : state)
        benchmark::DoNotOptimize(v = CMatrix3(Q).TransformVector(v));
}
BENCHMARK(QuaternionRotateVectorReference);

static void QuaternionSlerp(benchmark::State& state)
{
    float t = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(CQuaternion::Slerp(Q, R, t));
        // t climbs from 0 in steps of 0.001. The test comes before the step, so one call sees a
        // value just above 1 before t returns to 0.
        t = t > 1 ? 0 : t + 0.001f;
    }
}
BENCHMARK(QuaternionSlerp);

// Reference: the same blend computed in double precision.
static void QuaternionSlerpReference(benchmark::State& state)
{
    float t = 0;
    for (auto _ : state)
    {
        double d = static_cast<double>(Q | R);
        // A quaternion and its negative are the same rotation, so a negative dot product is
        // flipped to blend along the shorter arc.
        double const sign = d < 0 ? -1 : 1;
        d *= sign;
        // Rounding can push the dot product just above 1, where acos gives NaN.
        double const theta = std::acos(d > 1 ? 1 : d);
        double const s = std::sin(theta);
        double wa = 1 - t, wb = t;
        // For nearly equal rotations s is close to zero, so the plain linear weights are kept
        // instead of dividing by it. Otherwise, at theta = 60 degrees and t = 0.5, both weights
        // are 0.5 / 0.866, about 0.577.
        if (s > 0.001)
        {
            wa = std::sin((1 - t) * theta) / s;
            wb = std::sin(t * theta) / s;
        }
        // Putting the sign into the weight has the same effect as negating R.
        wb *= sign;
        auto blend = [&](float a, float b) { return static_cast<float>(wa * a + wb * b); };
        benchmark::DoNotOptimize(CQuaternion(blend(Q.X, R.X), blend(Q.Y, R.Y), blend(Q.Z, R.Z), blend(Q.W, R.W)));
        t = t > 1 ? 0 : t + 0.001f;
    }
}
BENCHMARK(QuaternionSlerpReference);

static void QuaternionFromEuler(benchmark::State& state)
{
    float yaw = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(CQuaternion(CEulerRotation(yaw, 0.2f, -0.1f)));
        // After passing 3 the angle jumps to -3, so it sweeps nearly a full turn in radians and
        // the input differs from one call to the next.
        yaw = yaw > 3 ? -3 : yaw + 0.001f;
    }
}
BENCHMARK(QuaternionFromEuler);

// Reference: the product of the three single-axis quaternions.
static void QuaternionFromEulerReference(benchmark::State& state)
{
    float yaw = 0;
    for (auto _ : state)
    {
        // The same three angles as above: yaw about Z, 0.2 about Y and -0.1 about X.
        benchmark::DoNotOptimize(CQuaternion(C3DVector(0, 0, 1), yaw) * CQuaternion(C3DVector(0, 1, 0), 0.2f) *
                                 CQuaternion(C3DVector(1, 0, 0), -0.1f));
        yaw = yaw > 3 ? -3 : yaw + 0.001f;
    }
}
BENCHMARK(QuaternionFromEulerReference);
