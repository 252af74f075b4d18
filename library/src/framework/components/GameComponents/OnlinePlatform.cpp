/*
 * Fills a platform's application data and leaderboard ids from XML, writes both maps out, and
 * keeps the last name and password given. Reading adds to the maps without clearing them, so a key
 * met twice takes its later value. The two requests here send nothing and tell no listener;
 * COnlinePlatform_HVK calls them first and then uses the kept UserName for scores and uploads.
 */
#include "framework/components/GameComponents/OnlinePlatform.h"

#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS(COnlinePlatform, &Class_CObjectBase)

void COnlinePlatform::ReadFromXML(const CXmlElement& element)
{
    CObjectBase::ReadFromXML(element);
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("AppData"))
        {
            const int count = child->getNumAttributes();
            for (int i = 0; i < count; ++i)
                ApplicationData[child->getAttributeName(i)] = child->getAttributeValue(i);
        }
        else if (child->hasTagName("Leaderboard"))
        {
            const CString name = child->getStringAttribute("name", CString::EmptyString);
            // Text nodes between the elements are passed over. With several child elements the id
            // of the last one stays, and a leaderboard without any gets no entry.
            for (CXmlElement* id = child->getFirstChild(); id; id = id->getNextElement())
                if (!id->isTextElement())
                    Leaderboards[name] = id->getStringAttribute("id", CString::EmptyString);
        }
    }
}

void COnlinePlatform::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    CXmlElement* data = new CXmlElement(CString("AppData"));
    for (const auto& entry : ApplicationData)
        data->setAttribute(entry.first, entry.second);
    element.addChildElement(data);
    for (const auto& entry : Leaderboards)
    {
        CXmlElement* board = new CXmlElement(CString("Leaderboard"));
        board->setAttribute(CString("name"), entry.first);
        board->setAttribute(CString("id"), entry.second);
        element.addChildElement(board);
    }
}

void COnlinePlatform::LoginUser(const CString& user, const CString& password, COnlinePlatformEventListener*)
{
    UserName = user;
    Password = password;
}

void COnlinePlatform::CreateUser(const CString& user, const CString& password, const CString&,
                                 COnlinePlatformEventListener*)
{
    UserName = user;
    Password = password;
}
