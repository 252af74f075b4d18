// The engine's XML reader against pugixml on the same texts: large files shipped by Debian packages when the
// machine has them, else the excerpts kept in tests/data/xml. Both parse from memory into a full tree.

#include <benchmark/benchmark.h>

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
};

std::string const& Text(int index)
{
    static std::string texts[sizeof(Sources) / sizeof(Sources[0])];
    std::string& text = texts[index];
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
} // namespace

BENCHMARK(EngineReader)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(Pugixml)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
