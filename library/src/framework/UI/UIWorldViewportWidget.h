#pragma once
// A viewport widget that shows a world of its own: "worldfile" is loaded on show into a separate world with its own
// scene graph and physics world, advanced by the widget every frame and torn down on close. A world the world manager
// already holds is shown, never torn down; without "worldfile", or when it does not load, it is a plain viewport.

#include "framework/UI/UIViewportWidget.h"
#include "framework/core/World.h"
#include "framework/io/File.h"

class CUIWorldViewportWidget : public CUIViewportWidget
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIWorldViewportWidget(const CIndexedString& name) : CUIViewportWidget(name) {}
    explicit CUIWorldViewportWidget(const CString& name) : CUIViewportWidget(name) {}
    // A widget that goes without closing leaves no world behind.
    ~CUIWorldViewportWidget() override;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // Advances the world, unless it is the framework's current one, which the frame loop advances.
    void Update(float dt) override;
    void OnShow() override;
    void OnClosed() override;

    CWorld* GetWorld() const { return World.Get(); }

    CFile WorldFile = CFile::NonExistant;

private:
    // Removes, deletes and unregisters what OnShow made.
    void TearDownWorld();

    CWeakPointer<CWorld> World;
    // Whether the widget loaded the world (and so tears it down).
    bool LoadedWorld = false;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWorldViewportWidget)
