#include "Components/RaceCameraController.h"

#include "framework/core/ResourceObject_ObjectTemplate.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CRaceCameraController, &Class_CWorldObjectBase,
                              return new CRaceCameraController(Class_CWorldObjectBase.GetUniqueObjectName());)

CRaceCameraController::CRaceCameraController(const CIndexedString& name)
    : CWorldObjectBase(name), WeightedCameras(2), BlendedView(Z_Up, PROJECTION_Perspective)
{
}

CRaceCameraController::~CRaceCameraController() = default;

void CRaceCameraController::WriteToXML(CXmlElement& element, bool full) const
{
    CWorldObjectBase::WriteToXML(element, full);
}

void CRaceCameraController::ReadFromXML(const CXmlElement& element)
{
    CWorldObjectBase::ReadFromXML(element);
}

void CRaceCameraController::PostSerialize()
{
    CWorldObjectBase::PostSerialize();
}

void CRaceCameraController::Update(float dt)
{
    CWorldObjectBase::Update(dt);
}

void CRaceCameraController::Activate()
{
    CWorldObjectBase::Activate();
}

void CRaceCameraController::OnBeginPlay() {}

void CRaceCameraController::HideGraphicsObjects(bool hide)
{
    CarHidden = hide;
}

CWorldObjectBase* CRaceCameraController::GetPlayerVehicle()
{
    return nullptr;
}

void CRaceCameraController::ReleaseCameras() {}
