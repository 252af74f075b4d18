// The engine's XML reader against pugixml on the same texts: large files shipped by Debian packages when the
// machine has them, else the excerpts kept in tests/data/xml, and a generated level of about 20 MB. Both parse from
// memory into a full tree.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"

namespace
{
std::string ReadFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

struct CSource
{
    char const* SystemPath;
    char const* Excerpt;
};

CSource const Sources[] = {
    {"/usr/share/mime/packages/freedesktop.org.xml", nullptr},
    {"/usr/share/xml/iso-codes/iso_639-3.xml", nullptr},
    {"/usr/share/X11/xkb/rules/base.xml", "xkb-base.xml"},
    {"generated level of 20 MB", nullptr},
};
const int GeneratedLevel = 3;

// A level as the demo writes them, its objects repeated with their own ids and places up to about 20 MB.
std::string MakeLevel()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- A generated level. -->\n"
                       "<world ScriptName=\"resources/hollowpinestorm/scripts/clearing.lua\">\n";
    char object[1024];
    for (int id = 0; text.size() < 20u * 1024 * 1024; ++id)
    {
        std::snprintf(object, sizeof(object),
                      "  <object class=\"CWorldObject\" id=\"%d\" property=\"demo.objects.pine_%d\">\n"
                      "    <Position x=\"%d.5\" y=\"%d.25\" z=\"0\"/>\n"
                      "    <Rotation yaw=\"%d\" pitch=\"0\" roll=\"0\"/>\n"
                      "    <object class=\"CObjectComponent_ProceduralMotion\"/>\n"
                      "    <object class=\"CObjectComponent_SkeletalMesh\">\n"
                      "      <Mesh Resource=\"resources/hollowpinestorm/meshes/pine.obj\"/>\n"
                      "      <object class=\"CResourceObject_Material\" Index=\"0\" "
                      "resource=\"resources/hollowpinestorm/materials/bark.mat\"/>\n"
                      "      <object class=\"CResourceObject_Material\" Index=\"1\" "
                      "resource=\"resources/hollowpinestorm/materials/needles.mat\"/>\n"
                      "    </object>\n"
                      "    <!-- Sways with the wind &amp; the storm. -->\n"
                      "    <object class=\"CObjectComponent_Script\" ScriptName=\"resources/hollowpinestorm/scripts/"
                      "lantern.lua\" ScriptTag=\"pine\"/>\n"
                      "  </object>\n",
                      id, id, id % 97 - 48, id % 89 - 44, id % 360);
        text += object;
    }
    text += "</world>\n";
    return text;
}

std::string const& Text(int index)
{
    static std::string texts[sizeof(Sources) / sizeof(Sources[0])];
    std::string& text = texts[index];
    if (text.empty() && index == GeneratedLevel)
        text = MakeLevel();
    if (text.empty())
    {
        text = ReadFile(Sources[index].SystemPath);
        // Only the permissively licensed file has a committed excerpt to fall back on.
        if (text.empty() && Sources[index].Excerpt)
            text = ReadFile(std::string(TEST_DATA_DIR) + "/xml/" + Sources[index].Excerpt);
    }
    return text;
}

void EngineReader(benchmark::State& state)
{
    std::string const& text = Text(int(state.range(0)));
    CString source(text.data(), unsigned(text.size()));
    for (auto _ : state)
    {
        CXmlDocument document(source, CCryptoEncoder());
        std::unique_ptr<CXmlElement> root(document.getDocumentElement(false));
        if (!root)
            state.SkipWithError("the engine's reader failed");
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetLabel(Sources[state.range(0)].SystemPath);
}

void Pugixml(benchmark::State& state)
{
    std::string const& text = Text(int(state.range(0)));
    for (auto _ : state)
    {
        pugi::xml_document document;
        pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
        if (!result)
            state.SkipWithError("pugixml failed");
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetLabel(Sources[state.range(0)].SystemPath);
}

// The teardown alone: a tree read outside the timing, then freed; pugixml frees its pages whole. Not on the
// generated level, whose untimed reads would take most of the run.
void EngineTeardown(benchmark::State& state)
{
    std::string const& text = Text(int(state.range(0)));
    CString source(text.data(), unsigned(text.size()));
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<CXmlElement> root;
        {
            CXmlDocument document(source, CCryptoEncoder());
            root.reset(document.getDocumentElement(false));
        }
        if (!root)
            state.SkipWithError("the engine's reader failed");
        state.ResumeTiming();
        root.reset();
    }
    state.SetLabel(Sources[state.range(0)].SystemPath);
}

void PugixmlTeardown(benchmark::State& state)
{
    std::string const& text = Text(int(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<pugi::xml_document> document(new pugi::xml_document);
        if (!document->load_buffer(text.data(), text.size()))
            state.SkipWithError("pugixml failed");
        state.ResumeTiming();
        document.reset();
    }
    state.SetLabel(Sources[state.range(0)].SystemPath);
}
} // namespace

BENCHMARK(EngineReader)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(Pugixml)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
// A teardown takes a small part of the parse around it, which is not timed: a fixed count keeps the run's own length
// near that of the parses above instead of the hundreds of thousands of parses the timed part alone would call for.
BENCHMARK(EngineTeardown)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(PugixmlTeardown)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(300);
