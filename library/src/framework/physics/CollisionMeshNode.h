#pragma once
// One node of a collision mesh's box tree, shared by the 3D mesh (triangles) and the 2D mesh (lines). A leaf lists
// at most 9 items; an inner node splits its items at the mean centre along the axis of greatest spread. The mesh
// supplies what differs: the items' corners and centres, the leaf test, whether a hit ends the search and the check
// of a node's answer.

#include "framework/math/Box.h"
#include "framework/math/Plane.h"
#include "framework/physics/PhysicsRayBase.h"
#include "framework/physics/RayCastResult.h"

#include <vector>

template <class TMesh> class TCollisionMeshNode
{
public:
    // Lists this long or shorter make a leaf.
    static constexpr size_t LeafSize = 9;
    // Far deeper than any split at means of float values reaches; beyond it a node stays a leaf.
    static constexpr unsigned int MaxDepth = 256;

    TCollisionMeshNode() = default;
    virtual ~TCollisionMeshNode()
    {
        delete Front;
        delete Back;
    }
    TCollisionMeshNode(TCollisionMeshNode const&) = delete;
    TCollisionMeshNode& operator=(TCollisionMeshNode const&) = delete;

    // The tree over items 0 .. count - 1, split on the three axis planes through the origin.
    static TCollisionMeshNode* Build(unsigned int count, TMesh const& mesh)
    {
        CBuild build{mesh, {CPlane(C3DVector(1, 0, 0), 0.0f), CPlane(C3DVector(0, 1, 0), 0.0f),
                            CPlane(C3DVector(0, 0, 1), 0.0f)}, std::vector<C3DVector>(count)};
        std::vector<unsigned int> indices(count);
        for (unsigned int i = 0; i < count; ++i)
        {
            indices[i] = i;
            build.Centres[i] = mesh.GetCentre(i);
        }
        return Build(indices, build, 0);
    }

    // A node with items runs the leaf cast, any other the inner cast.
    bool RayCast(CPhysicsRayBase const& ray, CRayCastResult& result, unsigned int depth, TMesh const& mesh) const
    {
        return Indices.empty() ? RayCastNode(ray, result, depth, mesh) : RayCastLeafNode(ray, result, depth, mesh);
    }

    // The nearer child first; the farther one only when the first found nothing before its box.
    bool RayCastNode(CPhysicsRayBase const& ray, CRayCastResult& result, unsigned int depth, TMesh const& mesh) const
    {
        TCollisionMeshNode const* first = Front ? Front : Back;
        TCollisionMeshNode const* second = nullptr;
        float secondEntry = 0.0f;
        if (!first)
            return false;
        if (Front && Back)
        {
            CRayCastResult front;
            CRayCastResult back;
            bool const frontHit = ray.Intersection(Front->Bounds, front);
            bool const backHit = ray.Intersection(Back->Bounds, back);
            if (!frontHit && !backHit)
                return false;
            if (frontHit && backHit)
            {
                // Equal entry times take the back child first.
                bool const frontFirst = front.HitTime < back.HitTime;
                first = frontFirst ? Front : Back;
                second = frontFirst ? Back : Front;
                secondEntry = frontFirst ? back.HitTime : front.HitTime;
            }
            else
            {
                first = frontHit ? Front : Back;
            }
        }
        CRayCastResult firstResult;
        bool const firstHit = first->RayCast(ray, firstResult, depth + 1, mesh);
        bool hit = firstHit;
        // A first-hit search still hands its hit up, so every level answers with a result.
        if (!second || (firstHit && (TMesh::StopsAtFirstHit(ray) || !(firstResult.HitTime > secondEntry))))
        {
            result = firstResult;
        }
        else
        {
            CRayCastResult secondResult;
            bool const secondHit = second->RayCast(ray, secondResult, depth + 1, mesh);
            if (secondHit && (!firstHit || secondResult.HitTime < firstResult.HitTime))
                result = secondResult;
            else if (firstHit)
                result = firstResult;
            hit = firstHit || secondHit;
        }
        mesh.CheckNodeAnswer(hit, result);
        return hit;
    }

    bool RayCastLeafNode(CPhysicsRayBase const& ray, CRayCastResult& result, unsigned int, TMesh const& mesh) const
    {
        return mesh.RayCastLeaf(Indices, ray, result);
    }

    // Appends every item the ray meets below this node, each once.
    bool RayCastDontStop(CPhysicsRayBase const& ray, std::vector<unsigned int>& hits, unsigned int depth,
                         TMesh const& mesh) const
    {
        return Indices.empty() ? RayCastNodeDontStop(ray, hits, depth, mesh)
                               : RayCastLeafNodeDontStop(ray, hits, depth, mesh);
    }

    bool RayCastNodeDontStop(CPhysicsRayBase const& ray, std::vector<unsigned int>& hits, unsigned int depth,
                             TMesh const& mesh) const
    {
        bool hit = false;
        for (TCollisionMeshNode const* child : {Front, Back})
        {
            CRayCastResult box;
            if (child && ray.Intersection(child->Bounds, box))
                hit = child->RayCastDontStop(ray, hits, depth + 1, mesh) || hit;
        }
        return hit;
    }

    bool RayCastLeafNodeDontStop(CPhysicsRayBase const& ray, std::vector<unsigned int>& hits, unsigned int,
                                 TMesh const& mesh) const
    {
        bool hit = false;
        for (unsigned int index : Indices)
        {
            if (mesh.ItemHit(index, ray))
            {
                hits.push_back(index);
                hit = true;
            }
        }
        return hit;
    }

    // Set on inner nodes only.
    CPlane SplitPlane;
    // Items whose centre lies strictly in front of the split plane.
    TCollisionMeshNode* Front = nullptr;
    TCollisionMeshNode* Back = nullptr;
    // The items of a leaf; empty on inner nodes.
    std::vector<unsigned int> Indices;
    // Every corner of every item below.
    C3DBox Bounds;

private:
    // What every node of one build shares: the mesh, the candidate planes and each item's centre.
    struct CBuild
    {
        TMesh const& Mesh;
        CPlane Planes[3];
        std::vector<C3DVector> Centres;
    };

    static TCollisionMeshNode* Build(std::vector<unsigned int> const& indices, CBuild const& build, unsigned int depth)
    {
        auto* node = new TCollisionMeshNode;
        for (unsigned int index : indices)
            build.Mesh.AddToBounds(index, node->Bounds);
        build.Mesh.FinishNodeBounds(node->Bounds);
        if (indices.size() <= LeafSize || depth >= MaxDepth)
        {
            node->Indices = indices;
            return node;
        }

        // Each plane's mean and variance of the centres' values, in two passes over the list.
        double const count = static_cast<double>(indices.size());
        double mean[3] = {0.0, 0.0, 0.0};
        for (unsigned int index : indices)
            for (size_t p = 0; p < 3; ++p)
                mean[p] += Value(build, p, index);
        for (double& m : mean)
            m /= count;
        double variance[3] = {0.0, 0.0, 0.0};
        for (unsigned int index : indices)
            for (size_t p = 0; p < 3; ++p)
            {
                double const deviation = Value(build, p, index) - mean[p];
                variance[p] += deviation * deviation;
            }
        // The greatest variance wins; a later plane only when strictly greater, the first only above 0.
        size_t best = 0;
        double bestVariance = 0.0;
        double bestMean = 0.0;
        for (size_t p = 0; p < 3; ++p)
        {
            if (variance[p] / count > bestVariance)
            {
                best = p;
                bestVariance = variance[p] / count;
                bestMean = mean[p];
            }
        }
        CPlane const& plane = build.Planes[best];
        node->SplitPlane = CPlane(plane.Normal, plane.Distance + static_cast<float>(bestMean));

        std::vector<unsigned int> front;
        std::vector<unsigned int> back;
        front.reserve(indices.size() / 2);
        back.reserve(indices.size() / 2);
        for (unsigned int index : indices)
            (node->SplitPlane.GetSignedDistance(build.Centres[index]) > 0.0f ? front : back).push_back(index);
        // Coincident centres cannot be told apart: the node stays a leaf.
        if (front.empty() || back.empty())
        {
            node->SplitPlane = CPlane();
            node->Indices = indices;
            return node;
        }
        node->Front = Build(front, build, depth + 1);
        node->Back = Build(back, build, depth + 1);
        return node;
    }

    // An item's value for a candidate plane: its centre's signed distance.
    static double Value(CBuild const& build, size_t plane, unsigned int index)
    {
        CPlane const& p = build.Planes[plane];
        return static_cast<double>(build.Centres[index] | p.Normal) - p.Distance;
    }
};
