/*
 * Ties a list box to player and scene notifications through four overrides, with Rebuild left
 * public so that other code can call it directly.
 */
#pragma once
// A list box of every registered player with the player's device, following the player manager's events.

#include "framework/UI/ListBoxWidget.h"
#include "framework/components/GameComponents/Player.h"

class CUIPlayerList : public CListBoxWidget, public CPlayerEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIPlayerList(const CString& widgetName);
    // Delegates to the string constructor, so set-up placed there runs for both kinds of name.
    explicit CUIPlayerList(const CIndexedString& widgetName) : CUIPlayerList(widgetName.GetString()) {}
    CUIPlayerList(const CUIPlayerList& other);
    ~CUIPlayerList() override;

    CUIWidget* CloneWidget() const override { return new CUIPlayerList(*this); }

    void OnSceneChanged() override;
    void OnPlayerRegistered(CPlayer& player) override;
    void OnPlayerUnregistered(CPlayer& player) override;
    void OnPlayerModified(CPlayer& player) override;

    void Rebuild();
};

DECLARE_OBJECT_CLASS_RECORD(CUIPlayerList)
