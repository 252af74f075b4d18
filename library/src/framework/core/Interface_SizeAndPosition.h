#pragma once
// The transform and extent shared by world objects, object components and physics elements.

class C3DBox;
class C3DVector;
class CQuaternion;

class CInterface_SizeAndPosition
{
public:
    virtual const C3DVector& GetPosition() const = 0;
    virtual void SetPosition(const C3DVector& position) = 0;
    virtual const CQuaternion& GetRotation() const = 0;
    virtual void SetRotation(const CQuaternion& rotation) = 0;
    virtual void SetPositionAndRotation(const C3DVector& position, const CQuaternion& rotation)
    {
        SetPosition(position);
        SetRotation(rotation);
    }
    virtual const C3DVector& GetScale() const = 0;
    virtual void SetScale(const C3DVector& scale) = 0;
    virtual const C3DBox& GetBounds() const = 0;
    virtual void SetBounds(const C3DBox& bounds) = 0;

protected:
    // Never deleted through the interface.
    ~CInterface_SizeAndPosition() = default;
};
