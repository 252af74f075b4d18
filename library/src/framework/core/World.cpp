#include "framework/core/World.h"

#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ObjectReferenceStack.h"
#include "framework/core/Script.h"
#include "framework/core/StopRequest.h"
#include "framework/core/ThreadKept.h"
#include "framework/core/WorldChangeListener.h"
#include "framework/core/WorldScriptRegisterer.h"
#include "framework/datastructures/ObjectGridPartition.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <memory>

// [SECTION] CWorld
// [SECTION] Level files
// [SECTION] Objects, update and activation

IMPLEMENT_OBJECT_CLASS_RECORD(CWorld, &Class_CObjectBase, return new CWorld();)

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] CWorld
// ---------------------------------------------------------------------------------------------------------------------

CWorld::CWorld() : CObjectBase(Class_CObjectBase.GetUniqueObjectName())
{
}

CWorld::~CWorld()
{
    // A script of the world or of an object in it may own the world: closing it must not delete the world again.
    ReleaseOwners();
    PreDestroy();
    ForEachListener([this](CWorldChangeListener& listener) { listener.OnWorldDestroy(*this); });
    DeleteAllObjects();
    CScript::Destroy(Script);
    Script = nullptr;
    delete SpatialPartition;
    SpatialPartition = nullptr;
}

template <class Call>
void CWorld::ForEachObjectPresent(Call call)
{
    // Each object present when the walk starts, only while it still holds its slot: one that joins meanwhile
    // (appended or in a freed slot) was handled as it joined, one removed meanwhile is passed over.
    const std::vector<CWeakPointer<CWorldObjectBase>> present(Objects.begin(), Objects.end());
    for (size_t i = 0; i < present.size(); ++i)
    {
        CWorldObjectBase* object = present[i].Get();
        if (object && i < Objects.size() && Objects[i].Get() == object)
            call(*object);
    }
}

template <class Call>
void CWorld::ForEachListener(Call call)
{
    // By index with the count read again: a listener may remove itself while it is told.
    for (size_t i = 0; i < ChangeListeners.size(); ++i)
        call(*ChangeListeners[i]);
}

void CWorld::CallScript(const char* function, CManagedPropertyArray const& args)
{
    if (Script)
        Script->CallVoidFunction(function, args);
}

void CWorld::CallScriptWithLevelName(const char* function)
{
    CManagedPropertyArray args;
    args.AddString(FileSource.GetFileName());
    CallScript(function, args);
}

namespace
{
// The one-object arguments of the calls that tell the script of an object joining or leaving the world (as objects do
// in play), kept by the thread (worlds are built on the loader thread too) and by depth (a script's call may add or
// remove objects in turn). An argument names its object for the length of one call.
struct SObjectArgsTag;
class CObjectArgument
{
public:
    explicit CObjectArgument(CWorldObjectBase& object) : Args(Scope.Get())
    {
        if (Args.empty())
            Args.AddObject(nullptr);
        static_cast<CProperty_ObjectReference*>(Args[0])->SetObject(&object);
    }
    ~CObjectArgument()
    {
        // Not kept past the call: the object may go.
        static_cast<CProperty_ObjectReference*>(Args[0])->SetObject(nullptr);
    }
    CObjectArgument(const CObjectArgument&) = delete;
    CObjectArgument& operator=(const CObjectArgument&) = delete;

private:
    const CThreadKeptScope<CManagedPropertyArray, SObjectArgsTag> Scope;

public:
    CManagedPropertyArray& Args;
};
} // namespace

void CWorld::SetScript(const CFile& file)
{
    // A running script (its own call reloads the world) finishes that call on its old state; the level gets a new one.
    if (Script && Script->IsRunning())
    {
        CScript::Destroy(Script);
        Script = nullptr;
    }
    if (!Script)
        Script = new CScript();
    ScriptFile = file;
    CWorldScriptRegisterer registerer(this);
    Script->Open(&registerer, this, file, CString("LevelScript"));
}

void CWorld::AddWorldChangeListener(CWorldChangeListener& listener)
{
    if (std::find(ChangeListeners.begin(), ChangeListeners.end(), &listener) == ChangeListeners.end())
        ChangeListeners.push_back(&listener);
}

void CWorld::RemoveWorldChangeListener(CWorldChangeListener& listener)
{
    auto found = std::find(ChangeListeners.begin(), ChangeListeners.end(), &listener);
    if (found != ChangeListeners.end())
        ChangeListeners.erase(found);
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Level files
// ---------------------------------------------------------------------------------------------------------------------

CWorld* CWorld::LoadWorld(const CFile& file)
{
    SCOPE_TIMER_PRINT(L"CGameFramework::LoadWorld", true);
    // Plain XML: no key, no scrambling. The root element outlives the document.
    std::unique_ptr<CXmlElement> root;
    {
        SCOPE_TIMER_PRINT(L"CWorld::LoadWorldXml", true);
        CXmlDocument document(file, CCryptoEncoder());
        root.reset(document.getDocumentElement(false));
    }
    CWorld* world = new CWorld();
    bool loaded = false;
    if (root)
    {
        world->SetFileSource(file);
        loaded = world->InitFromXml(*root);
    }
    if (!loaded)
        CLogOutput::OutputString(CString("ERROR: Can't load level xml: ") + file.GetFullPathName() + "\n");
    return world;
}

bool CWorld::InitFromXml(const CXmlElement& root)
{
    SCOPE_TIMER_PRINT(L"CWorld::InitFromXml", true);
    if (!root.hasTagName("world"))
    {
        RQEditorWarningPrintf("ERROR: missing 'world' tagname. No world element in level xml.");
        return false;
    }
    PreLoadInit();
    ReadFromXML(root);
    PostSerialize();
    return true;
}

void CWorld::PreLoadInit()
{
    if (!SpatialPartition)
        CreateDefaultSpatialPartitioner();
}

void CWorld::CreateDefaultSpatialPartitioner()
{
    delete SpatialPartition;
    // 20 by 20 cells of 1000 units: -10000 to 10000 on X and Y; what lies outside goes to the border cells.
    SpatialPartition = new CObjectGridPartition2D<CWorldObjectBase>(C2DVector(-10000.0f, -10000.0f), 20000.0f,
                                                                   20000.0f, 1000.0f);
}

namespace
{
// Enters the object under its id from the file. Ids the writer would never produce are reported: the first object
// of an id keeps it, and ids out of range are not entered at all (a hand-edited id must not size the table).
void EnterObjectId(std::vector<CWorldObjectBase*>& byId, int id, CWorldObjectBase& object, const CString& className)
{
    if (id == -1)
        return;
    if (id < -1 || id >= CWorld::MaxObjectId)
    {
        CLogOutput::OutputString(CString::Printf("WARNING: object id %d of a '%s' out of range, it gets none\n", id,
                                                 className.c_str()));
        return;
    }
    const size_t index = static_cast<size_t>(id);
    if (index < byId.size())
    {
        if (byId[index])
        {
            CLogOutput::OutputString(CString::Printf("WARNING: object id %d of a '%s' repeats an earlier one, the "
                                                     "first keeps it\n", id, className.c_str()));
            return;
        }
        byId[index] = &object; // a gap left by an earlier, higher id
        return;
    }
    byId.resize(index, nullptr);
    byId.push_back(&object);
}
} // namespace

void CWorld::ReadFromXML(const CXmlElement& element)
{
    // The script runs its top-level code before any object of the file exists.
    CString scriptName = element.getStringAttribute("ScriptName", CString::EmptyString);
    if (scriptName.empty())
        scriptName = element.getStringAttribute("Script", CString::EmptyString);
    if (!scriptName.empty())
    {
        SetScript(CFile(scriptName));
    }
    else
    {
        CScript::Destroy(Script);
        Script = nullptr;
    }
    ExpectedGml = element.getStringAttribute("ExpectedGml", CString::EmptyString);

    std::vector<CWorldObjectBase*> byId;
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("object"))
            continue;
        // A large level takes long to load: a request to stop ends it here, not after its last object.
        if (IsStopRequested())
        {
            CLogOutput::OutputString("WARNING: the level's loading stops, the program is asked to stop\n");
            break;
        }
        const CString className = child->getStringAttribute("class", CString::EmptyString);
        CObjectBase* created = CClass::GetClassManager()->CreateClassFromName(className);
        auto* object = dynamic_cast<CWorldObjectBase*>(created);
        if (!object)
        {
            if (created)
                CLogOutput::OutputString(CString("ERROR: '") + className + "' is not a world object\n");
            delete created;
            continue;
        }
        EnterObjectId(byId, child->getIntAttribute("id", -1), *object, className);
        // Level objects keep the names their factories (or templates) give them.
        child->removeAttribute("name");
        object->ReadFromXML(*child);
        InternalAddObject(*object, false);
        // Now that it has a world.
        object->SetPosition(object->GetPosition());
    }

    // A copy: pointers leave the set as they are resolved.
    auto& pending = CSerializableSmartPointer<CWorldObjectBase>::GetPendingFixupList();
    const std::vector<CSerializableSmartPointer<CWorldObjectBase>*> waiting(pending.begin(), pending.end());
    for (CSerializableSmartPointer<CWorldObjectBase>* reference : waiting)
    {
        const int id = reference->GetObjectId();
        if (id >= 0 && static_cast<size_t>(id) < byId.size())
            *reference = CSerializableSmartPointer<CWorldObjectBase>(byId[static_cast<size_t>(id)]);
    }
    pending.clear();
}

void CWorld::PostSerialize()
{
    for (size_t i = 0; i < Objects.size(); ++i)
        if (CWorldObjectBase* object = Objects[i].Get())
            object->PostSerialize();
}

void CWorld::WriteToXML(CXmlElement& element, bool full) const
{
    WriteToXML(element, full, true);
}

void CWorld::WriteToXML(CXmlElement& element, bool full, bool writeObjects) const
{
    CObjectBase::WriteToXML(element, full);
    element.setAttribute("ExpectedGml", ExpectedGml);
    element.setAttribute("ScriptName", Script ? ScriptFile.GetRelativePathName(false) : CString::EmptyString);
    if (writeObjects)
    {
        // Numbered without gaps in the order they are written, which is what the reader's id table expects.
        int next = 0;
        for (const CSmartPointer<CWorldObjectBase>& object : Objects)
            if (object && !object->IsTransient())
                object->SetId(next++);
        for (const CSmartPointer<CWorldObjectBase>& object : Objects)
            if (object && !object->IsTransient())
                element.addChildElement(object->CreateObjectXMLElement("object", full));
    }
    for (const CSmartPointer<CWorldObjectBase>& object : Objects)
        if (object)
            object->SetId(-1);
}

void CWorld::CalculateBounds()
{
    bool any = false;
    C3DVector minimum, maximum;
    for (const CSmartPointer<CWorldObjectBase>& object : Objects)
        if (object)
            MergeBoundsBox(object->GetBounds(), any, minimum, maximum);
    if (any)
    {
        Bounds = C3DBox(minimum, maximum);
        return;
    }
    // Nothing with bounds: a valid box of no size at the origin.
    Bounds = C3DBox(C3DVector(), C3DVector());
    Bounds.BoundingRadius = 0.0f;
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Objects, update and activation
// ---------------------------------------------------------------------------------------------------------------------

void CWorld::AddObject(CWorldObjectBase& object)
{
    CThreadCriticalSection::CScopedLock lock(ObjectListLock);
    CWorldObjectContainer::AddObject(object);
    KeepRoomForFreeSlots();
}

void CWorld::KeepRoomForFreeSlots()
{
    // No more slots can come free than the list holds: room for them now, so a removal takes no block.
    if (FreeSlots.capacity() < Objects.capacity())
        FreeSlots.reserve(Objects.capacity());
}

void CWorld::RemoveObject(CWorldObjectBase& object)
{
    CThreadCriticalSection::CScopedLock lock(ObjectListLock);
    CWorldObjectContainer::RemoveObject(object);
}

void CWorld::InternalAddObject(CWorldObjectBase& object, bool activate)
{
    object.SetOwner(this);
    {
        CThreadCriticalSection::CScopedLock lock(ObjectListLock);
        if (!FreeSlots.empty())
        {
            const int slot = FreeSlots.back();
            FreeSlots.pop_back();
            PlaceObject(static_cast<size_t>(slot), object);
        }
        else
        {
            PlaceObject(Objects.size(), object);
            KeepRoomForFreeSlots();
        }
    }
    if (activate)
    {
        object.Activate();
        // Before play begins the world's own OnBeginPlay reaches it; beginning it now would begin it twice.
        if (PlayBegun)
            object.OnBeginPlay();
    }
}

void CWorld::AddObject(CWorldObjectBase& object, bool activate)
{
    InternalAddObject(object, activate);
    ForEachListener([this, &object](CWorldChangeListener& listener) { listener.OnObjectAddedToWorld(*this, object); });
    const CObjectArgument argument(object);
    CallScript("OnObjectAddedToWorld", argument.Args);
}

void CWorld::RemoveObject(CWorldObjectBase& object, bool notifyObject, bool deferred)
{
    if (deferred)
    {
        PendingRemovals.emplace_back(&object);
        return;
    }
    for (size_t i = 0; i < Objects.size(); ++i)
    {
        if (Objects[i].Get() != &object)
            continue;
        if (notifyObject)
            object.OnRemoveFromWorld();
        object.SetOwner(nullptr);
        // Held until the listeners have heard of it; destroyed, if at all, once it is out of the list.
        const CSmartPointer<CWorldObjectBase> hold(&object);
        KeepIfUpdated(object);
        {
            CThreadCriticalSection::CScopedLock lock(ObjectListLock);
            EmptySlot(i);
            FreeSlots.push_back(static_cast<int>(i));
        }
        // An object that takes others with it while every object is being deleted (a prefab its children) tells
        // nobody either.
        if (DeletingAllObjects)
            return;
        ForEachListener(
            [this, &object](CWorldChangeListener& listener) { listener.OnObjectRemovedFromWorld(*this, object); });
        const CObjectArgument argument(object);
        CallScript("OnObjectRemovedFromWorld", argument.Args);
        return;
    }
}

void CWorld::ProcessObjectsToBeDeleted()
{
    for (size_t i = ObjectsToDelete.size(); i-- > 0;)
    {
        CWorldObjectBase* object = ObjectsToDelete[i].Get();
        if (!object)
            continue;
        object->OnRemoveFromWorld();
        if (ObjectsToDelete[i].Get() != object)
            continue;
        // It may still be in the list when it was queued without being removed.
        CThreadCriticalSection::CScopedLock lock(ObjectListLock);
        DestroyOrGiveBack(static_cast<size_t>(i));
    }
    ObjectsToDelete.clear();
}

void CWorld::DeleteAllObjects()
{
    DeletingAllObjects = true;
    for (size_t i = 0; i < Objects.size(); ++i)
    {
        CWorldObjectBase* object = Objects[i].Get();
        if (!object)
            continue;
        object->OnRemoveFromWorld();
        // Deleting empties the entry too: every pointer to a shared object is reset when it goes.
        CThreadCriticalSection::CScopedLock lock(ObjectListLock);
        DestroyObject(object);
    }
    CThreadCriticalSection::CScopedLock lock(ObjectListLock);
    ClearObjects();
    FreeSlots.clear();
    DeletingAllObjects = false;
    CScript::Destroy(Script);
    Script = nullptr;
}

CWorldObjectBase* CWorld::GetObjectByName(const CIndexedString& name) const
{
    CThreadCriticalSection::CScopedLock lock(ObjectListLock);
    for (const CSmartPointer<CWorldObjectBase>& object : Objects)
        if (object && object->GetName() == name)
            return object.Get();
    return nullptr;
}

void CWorld::GetObjectReferenceByName(const CIndexedString& name,
                                      CSerializableSmartPointer<CWorldObjectBase>& target) const
{
    CThreadCriticalSection::CScopedLock lock(ObjectListLock);
    target = CSerializableSmartPointer<CWorldObjectBase>(GetObjectByName(name));
}

void CWorld::Update(float dt)
{
    WorldTime += static_cast<double>(dt);
    if (Script)
        Script->Update(dt);
    UpdateObjects(dt);
    for (size_t i = 0; i < PendingRemovals.size(); ++i)
        if (CWorldObjectBase* object = PendingRemovals[i].Get())
            RemoveObject(*object, true, false);
    PendingRemovals.clear();
}

void CWorld::Activate()
{
    ForEachListener([this](CWorldChangeListener& listener) { listener.OnWorldPreActivate(*this); });
    ForEachObjectPresent([](CWorldObjectBase& object) { object.Activate(); });
    CalculateBounds();
    CallScriptWithLevelName("OnWorldActivate");
    ForEachListener([this](CWorldChangeListener& listener) { listener.OnWorldPostActivate(*this); });
    CallScriptWithLevelName("OnPostWorldActivate");
}

void CWorld::OnBeginPlay()
{
    // From here on objects that join with activation begin play as they join.
    PlayBegun = true;
    CallScript("OnBeginPlay", CManagedPropertyArray());
    ForEachObjectPresent([](CWorldObjectBase& object) { object.OnBeginPlay(); });
}

void CWorld::PreDestroy()
{
    CallScript("OnPreWorldDestroy", CManagedPropertyArray());
}
