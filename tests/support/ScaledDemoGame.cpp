#include "support/ScaledDemoGame.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace
{
const long IdStride = 1000;
const double Spacing = 40.0;
const int GridWidth = 10;

// Every value of the attribute (named in full: "id" is not "reference_id") replaced by what change makes of it.
template <class F>
std::string EachAttribute(const std::string& text, const std::string& name, F change)
{
    const std::string start = name + "=\"";
    std::string out;
    size_t last = 0;
    for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1))
    {
        if (at == 0 || !std::isspace(static_cast<unsigned char>(text[at - 1])))
            continue;
        const size_t value = at + start.size();
        const size_t end = text.find('"', value);
        if (end == std::string::npos)
            break;
        out.append(text, last, value - last);
        out += change(text.substr(value, end - value));
        last = end;
    }
    return out + text.substr(last);
}

// The same inside every element with that tag only.
template <class F>
std::string EachAttributeOf(const std::string& text, const std::string& tag, const std::string& name, F change)
{
    std::string out;
    size_t last = 0;
    for (size_t at = text.find("<" + tag + " "); at != std::string::npos; at = text.find("<" + tag + " ", at + 1))
    {
        const size_t end = text.find('>', at);
        if (end == std::string::npos)
            break;
        out.append(text, last, at - last);
        out += EachAttribute(text.substr(at, end - at), name, change);
        last = end;
    }
    return out + text.substr(last);
}

// The objects without the elements that open with the given text, nested objects and all. The copies leave out the
// sky (a level has one) and the lens flares: a hundred flares of screen-sized quads each would measure the software
// rasteriser's fill rate, not the engine.
std::string Without(const std::string& objects, const std::string& opening)
{
    std::string out;
    size_t last = 0;
    for (size_t at = objects.find(opening); at != std::string::npos; at = objects.find(opening, last))
    {
        // Walk to the matching close, counting the objects opened and closed inside.
        int depth = 0;
        size_t cursor = at;
        size_t end = std::string::npos;
        while (cursor < objects.size())
        {
            const size_t open = objects.find("<object", cursor), close = objects.find("</object>", cursor);
            if (close == std::string::npos)
                break;
            if (open != std::string::npos && open < close)
            {
                const size_t tagEnd = objects.find('>', open);
                if (tagEnd == std::string::npos)
                    break;
                if (objects[tagEnd - 1] != '/')
                    ++depth;
                cursor = tagEnd + 1;
            }
            else
            {
                cursor = close + 9;
                if (--depth == 0)
                {
                    end = cursor;
                    break;
                }
            }
        }
        if (end == std::string::npos)
            break;
        out.append(objects, last, at - last);
        last = end;
    }
    return out + objects.substr(last);
}

std::string Copy(const std::string& objects, int k)
{
    auto renumber = [k](const std::string& id) { return std::to_string(std::stol(id) + k * IdStride); };
    std::string out = EachAttribute(EachAttribute(objects, "id", renumber), "reference_id", renumber);
    if (k == 0)
        return out;
    out = Without(out, "<object class=\"CSkyBox\"");
    out = Without(out, "<object class=\"CObjectComponent_LensFlare\"");
    out = EachAttribute(out, "property", [k](const std::string& name) { return name + "_" + std::to_string(k); });
    const double dx = Spacing * (k % GridWidth), dy = Spacing * (k / GridWidth);
    out = EachAttributeOf(out, "Position", "x", [dx](const std::string& x) { return std::to_string(std::stod(x) + dx); });
    return EachAttributeOf(out, "Position", "y", [dy](const std::string& y) { return std::to_string(std::stod(y) + dy); });
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

std::string ScaleDemoLevel(const std::string& level, int count)
{
    const size_t open = level.find("<world");
    const size_t body = open == std::string::npos ? open : level.find('>', open);
    const size_t close = level.rfind("</world>");
    if (body == std::string::npos || close == std::string::npos || close < body)
        throw std::runtime_error("no world element in the level");
    const std::string objects = level.substr(body + 1, close - body - 1);
    std::string out = level.substr(0, body + 1);
    for (int k = 0; k < count; ++k)
        out += Copy(objects, k);
    return out + level.substr(close);
}

void CopyScaledDemoGame(const std::string& resources, const std::string& folder, int count)
{
    namespace fs = std::filesystem;
    const fs::path target = fs::path(folder) / "resources";
    fs::copy(resources, target, fs::copy_options::recursive);
    const fs::path game = target / "hollowpinestorm";
    fs::remove(game / "hollowpinestorm.wad");
    const fs::path level = game / "levels" / "clearing.xml";
    const std::string scaled = ScaleDemoLevel(ReadText(level), count);
    std::ofstream(level, std::ios::binary | std::ios::trunc) << scaled;
    // The physics world grows with the level, so that every copy lies inside its grid: copies outside would all
    // land in the grid's border boxes, and every mover's query would test the elements of all of them.
    const fs::path gameFile = game / "hollowpinestorm.gml";
    std::string settings = ReadText(gameFile);
    const std::string worldSize = "WorldSize=\"";
    const size_t size = settings.find(worldSize);
    if (size != std::string::npos && count > 1)
    {
        const size_t value = size + worldSize.size();
        const size_t end = settings.find('"', value);
        const int columns = std::min(count, GridWidth), rows = (count + GridWidth - 1) / GridWidth;
        const double reach = Spacing * (std::max(columns, rows) - 1);
        settings.replace(value, end - value, std::to_string(std::stod(settings.substr(value, end - value)) + 2 * reach));
        std::ofstream(gameFile, std::ios::binary | std::ios::trunc) << settings;
    }
    // The scaled level is measured staying put: the game script's trip to the second level and back is left out, so
    // the frames measured are those of one level, not the aftermath of loading it twice more.
    const fs::path script = game / "scripts" / "game.lua";
    std::string text = ReadText(script);
    const size_t trip = text.find("local trip = {");
    if (trip != std::string::npos)
    {
        const size_t end = text.find('\n', trip);
        text.replace(trip, end - trip, "local trip = {}");
        std::ofstream(script, std::ios::binary | std::ios::trunc) << text;
    }
    // Copied, it does not go on to the dungeon either: the frames measured are the scaled clearing's.
    const size_t dungeon = text.find("local dungeonFrame = ");
    if (dungeon != std::string::npos && count > 1)
    {
        const size_t end = text.find('\n', dungeon);
        text.replace(dungeon, end - dungeon, "local dungeonFrame = nil");
        std::ofstream(script, std::ios::binary | std::ios::trunc) << text;
    }
}
