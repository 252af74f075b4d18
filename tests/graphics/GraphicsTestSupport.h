#pragma once
// Shared by the graphics resource tests: the framework's classes and readers registered once, XML from text, and a
// fresh working folder whose registered resources are deleted afterwards.

#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline void RegisterFrameworkReaders()
{
    // The framework registers the defaults once per process; it need not outlive that.
    static const bool registered = [] {
        delete new CGameFramework;
        return true;
    }();
    (void)registered;
}

inline std::unique_ptr<CXmlElement> ParseXml(const std::string& text)
{
    return Parse(text);
}

class ResourceFileTest : public testing::Test
{
protected:
    void SetUp() override { RegisterFrameworkReaders(); }
    void TearDown() override
    {
        CaptureStdoutOf([] { CResourceObject::ResourceManager.DeleteResources(); });
    }

    CTempWorkingFolder Folder;
};
