#pragma once
// Curves through an ordered list of points, evaluated one segment at a time with t from 0 to 1 along the segment.
// CSplineBase is the interface shared by every spline kind; CLinearSpline joins consecutive points with straight lines.

#include "framework/core/LogOutput.h"

#include <cmath>
#include <vector>

template <typename T> class CSplineBase
{
public:
    virtual ~CSplineBase() = default;

    // The point and unit tangent at t on the segment that starts at point index segment; false (outputs untouched)
    // when the position lies beyond the last point.
    virtual bool Evaluate(float t, unsigned int segment, T& point, T& tangent) const = 0;
    virtual unsigned int GetNumPoints() const = 0;

    // Samples one segment from t = 0 to t = 1 in steps of step into points and tangents (1/step + 1 samples, the last
    // one exactly the segment's end). A step that is not positive, or so small that the samples would run past
    // MaxSamples, is refused: the arrays are left as they were and false is returned.
    virtual bool CalculatePoints(float step, unsigned int segment, std::vector<T>& points,
                                 std::vector<T>& tangents) const;

    static constexpr unsigned int MaxSamples = 1u << 20;
};

template <typename T> class CLinearSpline : public CSplineBase<T>
{
public:
    explicit CLinearSpline(std::vector<T> const& points) : Points(points) {}

    bool Evaluate(float t, unsigned int segment, T& point, T& tangent) const override;
    unsigned int GetNumPoints() const override { return static_cast<unsigned int>(Points.size()); }

private:
    std::vector<T> Points;
};

// n points give n pieces: piece i is the quadratic Bezier curve from the midpoint of the leg into point i, bent toward
// point i, to the midpoint of the leg out of it (the first and last points stand in for the missing legs). The curve
// starts at the first point, ends at the last and only touches the inner points' legs, so the first and last pieces
// are straight.
template <typename T> class CQuadraticSpline : public CSplineBase<T>
{
public:
    explicit CQuadraticSpline(std::vector<T> const& points) : Points(points) {}

    bool Evaluate(float t, unsigned int segment, T& point, T& tangent) const override;
    unsigned int GetNumPoints() const override { return static_cast<unsigned int>(Points.size()); }

private:
    std::vector<T> Points;
};

template <typename T>
bool CSplineBase<T>::CalculatePoints(float step, unsigned int segment, std::vector<T>& points,
                                     std::vector<T>& tangents) const
{
    // Written so that NaN fails too.
    if (!(step > 0.0f) || !(1.0f / step < static_cast<float>(MaxSamples)))
    {
        CLogOutput::Printf("WARNING: CSplineBase::CalculatePoints(): step %g refused.\n", static_cast<double>(step));
        return false;
    }
    unsigned int const n = static_cast<unsigned int>(1.0f / step);
    points.resize(n + 1);
    tangents.resize(n + 1);
    float t = 0.0f;
    for (unsigned int i = 0; i < n; ++i)
    {
        this->Evaluate(t, segment, points[i], tangents[i]);
        t += step;
    }
    this->Evaluate(1.0f, segment, points[n], tangents[n]);
    return true;
}

template <typename T> bool CLinearSpline<T>::Evaluate(float t, unsigned int segment, T& point, T& tangent) const
{
    // An empty spline has no segment at all (an unsigned "last index" would wrap and accept any).
    if (Points.empty())
        return false;
    unsigned int const last = static_cast<unsigned int>(Points.size()) - 1;
    // Positions past the last point fail anyway; refusing them before the loop below keeps it finite for infinite
    // or huge t (where t - 1 == t) and keeps the segment count from wrapping.
    if (segment > last || t > static_cast<float>(last - segment) || t >= 16777216.0f)
        return false;
    // A parameter past the end of a segment moves on to the next ones; t = 1 stays on the segment, and a negative t
    // extrapolates backward.
    while (t > 1.0f)
    {
        t -= 1.0f;
        ++segment;
    }
    if (segment < last)
    {
        T const& p0 = Points[segment];
        T const d = Points[segment + 1] - p0;
        point = p0 + d * t;
        float const lengthSquared = d | d;
        tangent = lengthSquared < 1e-8f ? T() : d * (1.0f / std::sqrt(lengthSquared));
        return true;
    }
    if (segment == last && t == 0.0f)
    {
        point = Points[last];
        return true;
    }
    return false;
}

template <typename T> bool CQuadraticSpline<T>::Evaluate(float t, unsigned int segment, T& point, T& tangent) const
{
    size_t const count = Points.size();
    // NaN, infinite and huge t are refused before the walk below, which would never end where t - 1 == t.
    if (!(t < 16777216.0f))
        return false;
    // A t past the end of the piece moves on to the next pieces; t = 1 stays on the piece and a negative t
    // extrapolates. For t below 2^24 taking the whole pieces at once gives exactly what subtracting 1 at a time would.
    size_t piece = segment;
    if (t > 1.0f)
    {
        float const whole = std::ceil(t) - 1.0f;
        t -= whole;
        piece += static_cast<size_t>(whole);
    }
    if (piece >= count)
        return false;
    T const& b = Points[piece];
    T const& before = Points[piece == 0 ? 0 : piece - 1];
    T const& after = Points[piece + 1 < count ? piece + 1 : piece];
    T const a = (before + b) * 0.5f;
    T const c = (b + after) * 0.5f;
    T const q0 = a + (b - a) * t;
    T const q1 = b + (c - b) * t;
    point = q0 + (q1 - q0) * t;
    T const d = q1 - q0;
    float const lengthSquared = d | d;
    tangent = lengthSquared < 1e-8f ? T() : d * (1.0f / std::sqrt(lengthSquared));
    return true;
}
