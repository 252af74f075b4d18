#pragma once
// The settings the chase and strategy cameras share: "Offset" ("MinDistance", "MaxDistance", "Height") and
// "Movement" ("Speed"), a missing attribute keeping its value; written "Offset" first.

class CXmlElement;

namespace FollowCameraXml
{
void Read(const CXmlElement& element, float& minDistance, float& maxDistance, float& height, float& speed);
void Write(CXmlElement& element, float minDistance, float maxDistance, float height, float speed);
} // namespace FollowCameraXml
