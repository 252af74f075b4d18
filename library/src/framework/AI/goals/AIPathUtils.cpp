/*
 * Adds up the unit directions from the position to the path points in path order, each weighted by
 * its distance, and normalises the sum. Lengths are measured from the position, not from point to
 * point.
 */
#include "framework/AI/goals/AIPathUtils.h"

C3DVector CAIPathUtils::GetAveragePathDirection(const C3DVector& position, const std::vector<C3DVector>& path,
                                                float distance)
{
    // A non-positive or non-finite distance weighs nothing sensibly; only the first direction can count then.
    const bool usableDistance = distance > 0.0f && distance < 3.0e38f;
    C3DVector sum;
    float covered = 0.0f;
    for (const C3DVector& point : path)
    {
        const C3DVector offset(point.X - position.X, point.Y - position.Y, 0.0f);
        const float length = offset.GetMagnitude2D();
        if (!(length > 0.0f))
            continue;
        const C3DVector direction = offset * (1.0f / length);
        covered += length;
        if (!usableDistance)
            return direction;
        if (covered <= distance)
        {
            sum = sum + direction * (length / distance);
            continue;
        }
        // With distance 300 and points 200 and 250 away, the first weighs 200 / 300 and this one
        // (250 - 150) / 300, so the weights add up to 1.
        sum = sum + direction * ((length - (covered - distance)) / distance);
        break;
    }
    if (sum.GetMagnitudeSquared() < 1e-8f)
        return C3DVector();
    return sum * (1.0f / sum.GetMagnitude());
}
