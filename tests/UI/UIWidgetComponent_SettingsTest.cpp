// The property and settings actions: typed values set at paths (macros expanded when the action runs, "readonly"
// refused), text typed into an input widget, a branch of the tree saved (scrambled, uploaded as a backup) and loaded
// back when a widget shows.

#include "framework/UI/UITextInputWidget.h"
#include "framework/UI/UIWidgetComponent_LoadSettings.h"
#include "framework/UI/UIWidgetComponent_SaveSettings.h"
#include "framework/UI/UIWidgetComponent_SetProperty.h"
#include "framework/UI/UIWidgetComponent_SetPropertyFromTextBox.h"
#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"
#include "framework/core/PropertyTree.h"
#include "framework/io/CryptoEncoder.h"
#include "UI/WidgetComponentTestSupport.h"
#include "support/WebServiceStub.h"

#include <fstream>
#include <iterator>

namespace
{
// Fixture for the settings actions. A test sets values in the game's property tree, builds an
// action with Action, runs it, and reads the result through Text, FileBytes or Uploads. Tests that
// look at backups call UseWebService first, because Uploads dereferences Platform, which is null
// until then.
class UISettingsTest : public WidgetComponentTest
{
protected:
    // The tree is reached through the running game, so a value set here is the one an action
    // expands, saves or overwrites.
    CPropertyTree& Properties() { return CGameFramework::Game->GetGameProperties(); }

    // The action of that class read from the attributes, on a widget of its own.
    template <class T>
    T* Action(const CClass& record, const std::string& attributes)
    {
        // The widget goes into Widgets at once, so the fixture owns it and the component returned
        // below stays usable until the test ends.
        auto* widget = new CUIWidget(CString("w"));
        Widgets.emplace_back(widget);
        ReadWidget(*widget, "<object><component class='" + std::string(record.GetName().c_str()) + "' " + attributes +
                                "/></object>");
        // The cast is unchecked: T has to be the class that the record describes, and the
        // attributes are read before the component is looked up.
        return static_cast<T*>(widget->GetComponent(record));
    }

    // The records the web service has been sent so far (id and bytes), once the uploads under way have ended.
    std::vector<std::pair<std::string, std::vector<unsigned char>>> Uploads()
    {
        // Uploads run beside the test, so the request list is read only after the platform is
        // idle; read earlier, it could lack the newest record.
        EXPECT_TRUE(CWebServiceStub::WaitForIdle(*Platform));
        std::vector<std::pair<std::string, std::vector<unsigned char>>> uploads;
        for (const CWebServiceStub::CRequest& request : Stub.Requests())
        {
            const size_t id = request.Path.find("&id=");
            // rfind with position 0 is a prefix test, so other requests to the stub are passed
            // over. For "/uploaduserdatarecord?user=ann&id=x" the "&id=" stands at 30 and the id
            // starts at 34, giving "x".
            if (request.Path.rfind("/uploaduserdatarecord?user=ann&id=", 0) == 0)
                uploads.emplace_back(request.Path.substr(id + 4),
                                     std::vector<unsigned char>(request.RawBody.begin(), request.RawBody.end()));
        }
        return uploads;
    }
    // A logged-in player of an HVK platform that talks to the stub: what is saved is backed up there.
    void UseWebService()
    {
        // The order matters: the platform has to be served by the stub and the upload reply
        // registered before the login, so that a later save finds a logged-in player and an answer
        // waiting. The user "ann" is the one Uploads looks for in the request path.
        auto* online =
            CGameFramework::StaticGetGameComponent<CGameComponent_OnlinePlatform>(Class_CGameComponent_OnlinePlatform);
        Platform = Stub.ServeGame(*online);
        ASSERT_NE(Platform, nullptr);
        Stub.Reply("/uploaduserdatarecord", "success");
        CaptureStdoutOf([&] { Platform->LoginUser(CString("ann"), CString("pw"), nullptr); });
    }
    CWebServiceStub Stub;
    COnlinePlatform_HVK* Platform = nullptr;

    // Gives a property's value as text, or "(none)" when nothing is stored at the path. Asking
    // with PropertyType_Null finds int, string and bool values alike, so one helper serves cases
    // of different types.
    std::string Text(const char* path)
    {
        const CProperty* property = Properties().GetProperty(CString(path), PropertyType_Null);
        return property ? property->ToString().c_str() : "(none)";
    }

    static std::vector<unsigned char> FileBytes(const CFile& file)
    {
        // Binary mode keeps the bytes untranslated for the comparison with the upload. A file that
        // can't be opened gives an empty vector, which is why the caller asserts that the bytes
        // are not empty.
        std::ifstream in(file.GetFullPathName().c_str(), std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Owns the widgets made by Action. Declared last, it is destroyed first, so the widgets and
    // their components go before the stub does.
    std::vector<std::unique_ptr<CUIWidget>> Widgets;
};
} // namespace

// The table mixes stored and refused values. A missing type and the unknown type "colour" both
// store nothing. The "readonly" check is on the start of the path and heeds case: "readonlyflag"
// is refused even without a dot, while "Readonly.flag" is stored.
TEST_F(UISettingsTest, ATypedValueIsStoredWhenTheActionRunsWithItsMacrosExpandedThen)
{
    const struct
    {
        const char* Attributes;
        const char* Path;
        const char* Stored;
    } cases[] = {
        {"property='settings.volume' type='int' value='5'", "settings.volume", "5"},
        {"property='settings.name' type='string' value='@(player.name)!'", "settings.name", "Ann!"},
        {"property='settings.untyped' value='5'", "settings.untyped", "(none)"},
        {"property='settings.odd' type='colour' value='5'", "settings.odd", "(none)"},
        {"property='readonly.flag' type='bool' value='true'", "readonly.flag", "(none)"},
        {"property='readonlyflag' type='bool' value='true'", "readonlyflag", "(none)"},
        {"property='Readonly.flag' type='bool' value='true'", "Readonly.flag", "true"},
    };
    Properties().SetProperty(CString("player.name"), CProperty_String(CString("Bob")));
    for (const auto& c : cases)
    {
        auto* action = Action<CUIWidgetComponent_SetProperty>(Class_CUIWidgetComponent_SetProperty, c.Attributes);
        // Read now, expanded later.
        Properties().SetProperty(CString("player.name"), CProperty_String(CString("Ann")));
        action->DoAction();
        EXPECT_EQ(Text(c.Path), c.Stored) << c.Attributes;
    }
    // The text "5" would look the same for a string, so the property is fetched again as an int to
    // show that the type attribute chose the kind of value stored.
    const CProperty* volume = Properties().GetProperty(CString("settings.volume"), PropertyType_Int);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(static_cast<const CProperty_Int*>(volume)->GetValue(), 5);
}

// Writing back has to give the macro itself, not its expansion; otherwise a saved widget would be
// frozen to the value of one moment. Without a type, both "type" and "value" are left out, and
// only the property path remains.
TEST_F(UISettingsTest, ASetPropertyWritesItsValueTextAsGivenAndNoTypeWithoutOne)
{
    auto* typed = Action<CUIWidgetComponent_SetProperty>(Class_CUIWidgetComponent_SetProperty,
                                                         "property='a.b' type='string' value='@(x.y)'");
    CXmlElement written(CString("component"));
    typed->WriteToXML(written, true);
    EXPECT_EQ(written.getStringAttribute("type", CString()), "string");
    EXPECT_EQ(written.getStringAttribute("value", CString()), "@(x.y)");
    auto* untyped = Action<CUIWidgetComponent_SetProperty>(Class_CUIWidgetComponent_SetProperty, "property='a.b'");
    CXmlElement bare(CString("component"));
    untyped->WriteToXML(bare, true);
    EXPECT_EQ(bare.getStringAttribute("property", CString()), "a.b");
    EXPECT_FALSE(bare.hasAttribute(CString("type")));
    EXPECT_FALSE(bare.hasAttribute(CString("value")));
}

TEST_F(UISettingsTest, WhatWasTypedIsStoredAsAStringFromAnInputOfTheSameScreen)
{
    // The actions are read before the input exists, so the text box can only be looked up when the
    // action runs. The second action names "w", the widget itself, which is found but is no text
    // input.
    auto* widget = new CUIWidget(CString("w"));
    ReadWidget(*widget, "<object><component class='CUIWidgetComponent_SetPropertyFromTextBox' "
                        "property='readonly.user' textbox='name'/>"
                        "<component class='CUIWidgetComponent_SetPropertyFromTextBox' property='a.wrong' "
                        "textbox='w'/></object>");
    CUIScreen* screen = ShowOnScreen(widget);
    auto* panel = new CUIWidget(CString("panel"));
    screen->AddChild(panel, -1);
    // The input's text holds a macro, and player.name is set only after the input is made. The
    // stored "Ann 2" therefore comes from an expansion done later than construction.
    auto* input = new CUITextInputWidget(CString("name"), CString("@(player.name) 2"));
    input->SetEnabled(false);
    panel->AddChild(input, -1);
    Properties().SetProperty(CString("player.name"), CProperty_String(CString("Ann")));
    std::vector<CUIWidgetComponent*> actions;
    // Both actions have the same class, so they are collected as a list; the size check makes sure
    // that neither was lost in reading before the loop runs them.
    widget->GetComponents(Class_CUIWidgetComponent_SetPropertyFromTextBox, actions);
    ASSERT_EQ(actions.size(), 2u);
    for (CUIWidgetComponent* action : actions)
        static_cast<CUIWidgetComponent_EventAction*>(action)->DoAction();
    // A disabled input in a panel is found; "readonly" is no bar here; a widget that is no input is skipped.
    EXPECT_EQ(Text("readonly.user"), "Ann 2");
    EXPECT_EQ(Text("a.wrong"), "(none)");
}

// Runs the save twice, plain and then scrambled, and compares three things each time: the file,
// the uploaded record, and what a fresh tree reads back. player.cash lies outside the filter, so
// it shows whether the branch was cut out correctly.
TEST_F(UISettingsTest, SavingWritesTheFilteredBranchAndUploadsTheSameBytes)
{
    Properties().SetProperty(CString("settings.demo.music"), CProperty_Bool(true));
    Properties().SetProperty(CString("player.cash"), CProperty_Int(40));
    UseWebService();
    for (bool encrypt : {false, true})
    {
        auto* save = Action<CUIWidgetComponent_SaveSettings>(
            Class_CUIWidgetComponent_SaveSettings,
            std::string("filter='settings' filename='Options.XML' encrypt='") + (encrypt ? "true" : "false") + "'");
        // The file name is lower-cased when read, "Options.XML" becoming "options.xml", and is
        // placed in the user's game folder.
        EXPECT_EQ(save->File.GetFullPathName(), (CFile::GetUserGameDirectory() + CString("options.xml")).GetFullPathName());
        CaptureStdoutOf([&] { save->DoAction(); });
        // The file is complete when DoAction returns, so it can be read straight away, while the
        // upload still has to be waited for in Uploads.
        const std::vector<unsigned char> bytes = FileBytes(save->File);
        ASSERT_FALSE(bytes.empty());
        const auto uploads = Uploads();
        ASSERT_FALSE(uploads.empty());
        // The stub keeps the requests of the earlier pass, so the newest record is the last one.
        // Its id is a fixed prefix followed by the filter.
        EXPECT_EQ(uploads.back().first, "velotrix.settings");
        EXPECT_EQ(uploads.back().second, bytes) << encrypt;

        // Read back into an empty tree: the settings branch only.
        CPropertyTree copy;
        // The flag given to ReadFromFile has to match the one used for saving. player.cash is
        // looked up with PropertyType_Null, so it would be found whatever its type.
        copy.ReadFromFile(save->File, encrypt);
        EXPECT_NE(copy.GetProperty(CString("settings.demo.music"), PropertyType_Bool), nullptr) << encrypt;
        EXPECT_EQ(copy.GetProperty(CString("player.cash"), PropertyType_Null), nullptr) << encrypt;
        // Scrambled, the file reads as nothing without the key.
        CPropertyTree plain;
        // Reading the same file as plain text finds the setting in the first pass and nothing in
        // the second, so the expected result is the opposite of encrypt.
        plain.ReadFromFile(save->File, false);
        EXPECT_EQ(plain.GetProperty(CString("settings.demo.music"), PropertyType_Bool) != nullptr, !encrypt);
    }
    // One upload for each pass and no more: scrambling neither adds nor suppresses a backup.
    EXPECT_EQ(Uploads().size(), 2u);
}

// Three actions share one logged-in player, so the upload count tells them apart: no file name
// gives 0, backup_online='false' writes the file but still gives 0, and the default setting brings
// it to 1.
TEST_F(UISettingsTest, AnEmptyFilterSavesTheWholeTreeAndNoFileNameSavesNothing)
{
    Properties().SetProperty(CString("player.cash"), CProperty_Int(40));
    UseWebService();
    auto* none = Action<CUIWidgetComponent_SaveSettings>(Class_CUIWidgetComponent_SaveSettings, "filter='settings'");
    none->DoAction();
    EXPECT_TRUE(Uploads().empty());

    auto* all = Action<CUIWidgetComponent_SaveSettings>(Class_CUIWidgetComponent_SaveSettings,
                                                        "filename='all.xml' backup_online='false'");
    all->DoAction();
    CPropertyTree copy;
    // player.cash has no common branch with a setting, so finding it in the file shows that an
    // absent filter keeps the whole tree.
    copy.ReadFromFile(all->File, false);
    EXPECT_NE(copy.GetProperty(CString("player.cash"), PropertyType_Int), nullptr);
    EXPECT_TRUE(Uploads().empty());

    auto* unfiltered = Action<CUIWidgetComponent_SaveSettings>(Class_CUIWidgetComponent_SaveSettings,
                                                               "filename='all.xml'");
    CaptureStdoutOf([&] { unfiltered->DoAction(); });
    ASSERT_EQ(Uploads().size(), 1u);
    // With no filter the record id is the prefix alone, ending in its dot.
    EXPECT_EQ(Uploads()[0].first, "velotrix.");

    // Written back, the file is its name alone and reads back into the user folder.
    CXmlElement written(CString("component"));
    all->WriteToXML(written, true);
    EXPECT_EQ(written.getStringAttribute("filename", CString()), "all.xml");
    EXPECT_FALSE(written.getBoolAttribute("backup_online", true));
}

// The filter is changed on the live action between runs. All passes write the same file, so each
// has to replace what the last one left: after "" has saved both branches, "settings.demo" has to
// leave player.cash out again.
TEST_F(UISettingsTest, TheFilterSavedIsTheOneHeldWhenTheActionRuns)
{
    Properties().SetProperty(CString("settings.demo.music"), CProperty_Bool(true));
    Properties().SetProperty(CString("player.cash"), CProperty_Int(40));
    auto* save = Action<CUIWidgetComponent_SaveSettings>(Class_CUIWidgetComponent_SaveSettings,
                                                         "filter='settings' filename='f.xml' backup_online='false'");
    struct SCase
    {
        const char* Filter;
        bool Settings;
        bool Player;
    };
    // The null entry keeps the filter read from the attributes, and "" clears it. "settings.demo"
    // shows that a filter may be a deeper path, not just a top-level name.
    for (const SCase& test : {SCase{nullptr, true, false}, SCase{"player", false, true}, SCase{"", true, true},
                              SCase{"settings.demo", true, false}})
    {
        if (test.Filter)
            save->Filter = CString(test.Filter);
        // Adds the filter to the message of a check that fails in this pass, as the checks
        // themselves don't name it.
        SCOPED_TRACE(save->Filter.c_str());
        save->DoAction();
        CPropertyTree copy;
        copy.ReadFromFile(save->File, false);
        EXPECT_EQ(copy.GetProperty(CString("settings.demo.music"), PropertyType_Bool) != nullptr, test.Settings);
        EXPECT_EQ(copy.GetProperty(CString("player.cash"), PropertyType_Int) != nullptr, test.Player);
    }
}

// The setting is saved as true and then set to false in the tree, so a true value after a show can
// only have come from the file.
TEST_F(UISettingsTest, EveryShowOfALoadComponentReadsTheFileBetweenItsTwoLogLines)
{
    Properties().SetProperty(CString("settings.demo.music"), CProperty_Bool(true));
    Properties().SetProperty(CString("game.slot"), CProperty_String(CString("Slot_Two.xml")));
    auto* save = Action<CUIWidgetComponent_SaveSettings>(Class_CUIWidgetComponent_SaveSettings,
                                                         "filter='settings' filename='slot_two.xml' encrypt='true'");
    save->DoAction();
    Properties().SetProperty(CString("settings.demo.music"), CProperty_Bool(false));

    auto* widget = new CUIWidget(CString("w"));
    // "Slot_Two.xml" comes out of the macro and is lower-cased to match the saved file. The second
    // component has no file name, and the exact output expected below shows that it adds no log
    // line.
    ReadWidget(*widget, "<object><component class='CUIWidgetComponent_LoadSettings' filename='@(game.slot)' "
                        "encrypt='true'/><component class='CUIWidgetComponent_LoadSettings'/></object>");
    const std::string path = (CFile::GetUserGameDirectory() + CString("slot_two.xml")).GetFullPathName().c_str();
    for (int show = 0; show < 2; ++show)
    {
        const std::string output = CaptureStdoutOf(
            [&]
            {
                // Each pass ends in the Closed state, so that the next Show counts as a new one
                // and loads again.
                widget->Show(nullptr);
                widget->Close();
                widget->SetTransitionState(EWidgetTransitionState_Closed);
            });
        EXPECT_EQ(output, "loading settings from: " + path + "\n...Settings loaded\n");
        const CProperty* music = Properties().GetProperty(CString("settings.demo.music"), PropertyType_Bool);
        ASSERT_NE(music, nullptr);
        EXPECT_TRUE(static_cast<const CProperty_Bool*>(music)->GetValue());
        // Put back to false, so the second pass has to load the file again to find true.
        Properties().SetProperty(CString("settings.demo.music"), CProperty_Bool(false));
    }
    // Of the two load components this gives the one with the file name, and it still writes the
    // macro after two loads have expanded it.
    auto* load =
        static_cast<CUIWidgetComponent_LoadSettings*>(widget->GetComponent(Class_CUIWidgetComponent_LoadSettings));
    CXmlElement written(CString("component"));
    load->WriteToXML(written, true);
    EXPECT_EQ(written.getStringAttribute("filename", CString()), "@(game.slot)");
    // This widget was not made by Action, so Widgets doesn't own it and the test deletes it.
    delete widget;
}
