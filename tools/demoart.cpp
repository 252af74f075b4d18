// Writes the demo's generated art below the resources folder given as its argument:
//   fonts/terminal_12.abc and fonts/terminal_12.png  the engine's default bitmap font (glyph table and its page)
//   hollowpinestorm/textures/lantern.png            the lantern material's texture
//   hollowpinestorm/textures/grain.png              the faint grain of the world's materials
//   hollowpinestorm/textures/ground.png             the clearing's forest floor: grass with patches of moss and
//                                                   bare earth, tiling seamlessly
//   hollowpinestorm/meshes/*.obj                    the cabin, the pine, the lantern, the campfire's stones
//                                                   the drone, the glider, the turret and the barrel, the
//                                                   hollow's gate and its posts, the dungeon's healing draught,
//                                                   the clearing's race arch, the race course's power-up
//                                                   crate, mine and chopper
//   hollowpinestorm/textures/sky*.png               the clearing's sky box faces: four sides with hills under a
//                                                   hazy horizon, the zenith and the ground below
//   hollowpinestorm/textures/dusk*.png              the same faces in the hollow's dusk colours
//   hollowpinestorm/textures/flare.png              a lens flare's ghost: a soft disc inside a faint ring
//   hollowpinestorm/textures/flame.png              the particles' soft warm disc in alpha
//   hollowpinestorm/textures/shadow.png             the glider's shadow on the ground: a dark blue disc in alpha, soft
//                                                   at its rim and clear at the square's edges
//   hollowpinestorm/textures/dungeontiles.png       the dungeon's tile sheet, 4 x 2 tiles of 32 pixels, in the order
//                                                   of resources/hollowpinestorm/tiles/dungeon.tlsh: unused (dark),
//                                                   flagstones, wall, bedrock, mossy flagstones, threshold, cracked
//                                                   flagstones, wall with a torch niche
// The font is a 5 x 7 dot face in 6 x 12 cells, white with the ink in alpha; the glyph table is big-endian.
//
//   demoart <resources folder>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Columns of each glyph from ' ' to '~', bit 0 the top row.
const uint8_t Face[95][5] = {
    {0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x5F, 0x00, 0x00}, {0x00, 0x07, 0x00, 0x07, 0x00},
    {0x14, 0x7F, 0x14, 0x7F, 0x14}, {0x24, 0x2A, 0x7F, 0x2A, 0x12}, {0x23, 0x13, 0x08, 0x64, 0x62},
    {0x36, 0x49, 0x55, 0x22, 0x50}, {0x00, 0x05, 0x03, 0x00, 0x00}, {0x00, 0x1C, 0x22, 0x41, 0x00},
    {0x00, 0x41, 0x22, 0x1C, 0x00}, {0x08, 0x2A, 0x1C, 0x2A, 0x08}, {0x08, 0x08, 0x3E, 0x08, 0x08},
    {0x00, 0x50, 0x30, 0x00, 0x00}, {0x08, 0x08, 0x08, 0x08, 0x08}, {0x00, 0x60, 0x60, 0x00, 0x00},
    {0x20, 0x10, 0x08, 0x04, 0x02}, {0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00},
    {0x42, 0x61, 0x51, 0x49, 0x46}, {0x21, 0x41, 0x45, 0x4B, 0x31}, {0x18, 0x14, 0x12, 0x7F, 0x10},
    {0x27, 0x45, 0x45, 0x45, 0x39}, {0x3C, 0x4A, 0x49, 0x49, 0x30}, {0x01, 0x71, 0x09, 0x05, 0x03},
    {0x36, 0x49, 0x49, 0x49, 0x36}, {0x06, 0x49, 0x49, 0x29, 0x1E}, {0x00, 0x36, 0x36, 0x00, 0x00},
    {0x00, 0x56, 0x36, 0x00, 0x00}, {0x08, 0x14, 0x22, 0x41, 0x00}, {0x14, 0x14, 0x14, 0x14, 0x14},
    {0x00, 0x41, 0x22, 0x14, 0x08}, {0x02, 0x01, 0x51, 0x09, 0x06}, {0x32, 0x49, 0x79, 0x41, 0x3E},
    {0x7E, 0x11, 0x11, 0x11, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}, {0x3E, 0x41, 0x41, 0x41, 0x22},
    {0x7F, 0x41, 0x41, 0x22, 0x1C}, {0x7F, 0x49, 0x49, 0x49, 0x41}, {0x7F, 0x09, 0x09, 0x01, 0x01},
    {0x3E, 0x41, 0x41, 0x51, 0x32}, {0x7F, 0x08, 0x08, 0x08, 0x7F}, {0x00, 0x41, 0x7F, 0x41, 0x00},
    {0x20, 0x40, 0x41, 0x3F, 0x01}, {0x7F, 0x08, 0x14, 0x22, 0x41}, {0x7F, 0x40, 0x40, 0x40, 0x40},
    {0x7F, 0x02, 0x04, 0x02, 0x7F}, {0x7F, 0x04, 0x08, 0x10, 0x7F}, {0x3E, 0x41, 0x41, 0x41, 0x3E},
    {0x7F, 0x09, 0x09, 0x09, 0x06}, {0x3E, 0x41, 0x51, 0x21, 0x5E}, {0x7F, 0x09, 0x19, 0x29, 0x46},
    {0x46, 0x49, 0x49, 0x49, 0x31}, {0x01, 0x01, 0x7F, 0x01, 0x01}, {0x3F, 0x40, 0x40, 0x40, 0x3F},
    {0x1F, 0x20, 0x40, 0x20, 0x1F}, {0x7F, 0x20, 0x18, 0x20, 0x7F}, {0x63, 0x14, 0x08, 0x14, 0x63},
    {0x03, 0x04, 0x78, 0x04, 0x03}, {0x61, 0x51, 0x49, 0x45, 0x43}, {0x00, 0x7F, 0x41, 0x41, 0x00},
    {0x02, 0x04, 0x08, 0x10, 0x20}, {0x00, 0x41, 0x41, 0x7F, 0x00}, {0x04, 0x02, 0x01, 0x02, 0x04},
    {0x40, 0x40, 0x40, 0x40, 0x40}, {0x00, 0x01, 0x02, 0x04, 0x00}, {0x20, 0x54, 0x54, 0x54, 0x78},
    {0x7F, 0x48, 0x44, 0x44, 0x38}, {0x38, 0x44, 0x44, 0x44, 0x20}, {0x38, 0x44, 0x44, 0x48, 0x7F},
    {0x38, 0x54, 0x54, 0x54, 0x18}, {0x08, 0x7E, 0x09, 0x01, 0x02}, {0x08, 0x14, 0x54, 0x54, 0x3C},
    {0x7F, 0x08, 0x04, 0x04, 0x78}, {0x00, 0x44, 0x7D, 0x40, 0x00}, {0x20, 0x40, 0x44, 0x3D, 0x00},
    {0x00, 0x7F, 0x10, 0x28, 0x44}, {0x00, 0x41, 0x7F, 0x40, 0x00}, {0x7C, 0x04, 0x18, 0x04, 0x78},
    {0x7C, 0x08, 0x04, 0x04, 0x78}, {0x38, 0x44, 0x44, 0x44, 0x38}, {0x7C, 0x14, 0x14, 0x14, 0x08},
    {0x08, 0x14, 0x14, 0x18, 0x7C}, {0x7C, 0x08, 0x04, 0x04, 0x08}, {0x48, 0x54, 0x54, 0x54, 0x20},
    {0x04, 0x3F, 0x44, 0x40, 0x20}, {0x3C, 0x40, 0x40, 0x20, 0x7C}, {0x1C, 0x20, 0x40, 0x20, 0x1C},
    {0x3C, 0x40, 0x30, 0x40, 0x3C}, {0x44, 0x28, 0x10, 0x28, 0x44}, {0x0C, 0x50, 0x50, 0x50, 0x3C},
    {0x44, 0x64, 0x54, 0x4C, 0x44}, {0x00, 0x08, 0x36, 0x41, 0x00}, {0x00, 0x00, 0x7F, 0x00, 0x00},
    {0x00, 0x41, 0x36, 0x08, 0x00}, {0x02, 0x01, 0x02, 0x04, 0x02},
};

const unsigned int PageSize = 128;
const unsigned int CellWidth = 6, CellHeight = 12, Columns = PageSize / CellWidth;
const float FontSize = 12.0f;

bool WritePng(const std::string& path, unsigned int width, unsigned int height, const std::vector<uint8_t>& rgba)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (unsigned int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgba[y * width * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

void PutU16(std::vector<uint8_t>& out, unsigned int value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    PutU16(out, value >> 16);
    PutU16(out, value & 0xFFFF);
}

// Glyph 0 is the blank that unmapped characters get; glyph 1 + i is character ' ' + i.
bool WriteFont(const std::string& folder)
{
    const unsigned int glyphs = 96;
    std::vector<uint8_t> page(PageSize * PageSize * 4, 0);
    std::vector<uint8_t> table(20, 0);
    uint32_t size;
    std::memcpy(&size, &FontSize, sizeof(size));
    for (int i = 0; i < 4; ++i)
        table[4 + i] = static_cast<uint8_t>(size >> (24 - 8 * i));
    const unsigned int highest = 255;
    PutU16(table, highest);
    for (unsigned int c = 0; c <= highest; ++c)
        PutU16(table, c >= 32 && c < 127 ? c - 31 : 0);
    PutU32(table, glyphs);
    for (unsigned int g = 0; g < glyphs; ++g)
    {
        const unsigned int left = (g % Columns) * CellWidth, top = (g / Columns) * CellHeight;
        if (g > 0)
        {
            for (unsigned int x = 0; x < 5; ++x)
                for (unsigned int y = 0; y < 7; ++y)
                    if (Face[g - 1][x] & (1u << y))
                    {
                        uint8_t* pixel = &page[((top + 3 + y) * PageSize + left + x) * 4];
                        pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
                    }
        }
        for (unsigned int v : {left, top, left + CellWidth, top + CellHeight})
            PutU16(table, v);
        // Side bearing, ink width, advance, top offset.
        for (unsigned int v : {0u, CellWidth, CellWidth, 0u})
            PutU16(table, v);
    }

    FILE* file = std::fopen((folder + "/fonts/terminal_12.abc").c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(table.data(), 1, table.size(), file) == table.size();
    return std::fclose(file) == 0 && written && WritePng(folder + "/fonts/terminal_12.png", PageSize, PageSize, page);
}

// Warm lantern glass: amber with darker leading every 16 pixels and a brighter centre.
bool WriteLanternTexture(const std::string& folder)
{
    const unsigned int side = 64;
    std::vector<uint8_t> pixels(side * side * 4);
    for (unsigned int y = 0; y < side; ++y)
        for (unsigned int x = 0; x < side; ++x)
        {
            const float dx = (x + 0.5f) / side - 0.5f, dy = (y + 0.5f) / side - 0.5f;
            const float glow = 1.0f - std::sqrt(dx * dx + dy * dy);
            const bool leading = x % 16 < 2 || y % 16 < 2;
            const float shade = leading ? 0.25f : 0.55f + 0.45f * glow;
            uint8_t* p = &pixels[(y * side + x) * 4];
            p[0] = static_cast<uint8_t>(255 * shade);
            p[1] = static_cast<uint8_t>(200 * shade);
            p[2] = static_cast<uint8_t>(110 * shade);
            p[3] = 255;
        }
    return WritePng(folder + "/hollowpinestorm/textures/lantern.png", side, side, pixels);
}
// The mouse cursor: a white ring with a dark rim round a clear middle and a dot at its centre, transparent
// everywhere else, so that the pointer marks its spot without hiding what lies under it.
bool WriteCursor(const std::string& path)
{
    const unsigned int side = 64;
    std::vector<uint8_t> pixels(side * side * 4, 0);
    for (unsigned int y = 0; y < side; ++y)
        for (unsigned int x = 0; x < side; ++x)
        {
            const float dx = x + 0.5f - side / 2.0f, dy = y + 0.5f - side / 2.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            uint8_t* p = &pixels[(y * side + x) * 4];
            const bool ring = r > 13.0f && r < 18.0f, rim = (r > 11.5f && r <= 13.0f) || (r >= 18.0f && r < 19.5f);
            const bool dot = r < 2.5f, dotRim = r >= 2.5f && r < 3.75f;
            if (ring || dot)
            {
                p[0] = p[1] = p[2] = 255;
                p[3] = 235;
            }
            else if (rim || dotRim)
            {
                p[0] = p[1] = p[2] = 20;
                p[3] = 200;
            }
        }
    return WritePng(path, side, side, pixels);
}

// [SECTION] Meshes

struct CVec3
{
    float X, Y, Z;
    CVec3 operator-(const CVec3& o) const { return {X - o.X, Y - o.Y, Z - o.Z}; }
};

// Writes OBJ text: every face gets its own normal (flat shading); faces wind counter-clockwise seen from outside.
class CObjWriter
{
public:
    explicit CObjWriter(const char* what) { Text = std::string("# ") + what + ", made by demoart\n"; }

    // A new sub-mesh drawn with the named material (material slots follow the order of first use).
    void Group(const char* name, const char* material)
    {
        Text += std::string("g ") + name + "\nusemtl " + material + "\n";
    }

    // A flat convex polygon of three or four corners.
    void Face(const std::vector<CVec3>& corners)
    {
        const CVec3 a = corners[1] - corners[0], b = corners[2] - corners[0];
        CVec3 n{a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
        const float length = std::sqrt(n.X * n.X + n.Y * n.Y + n.Z * n.Z);
        n = {n.X / length, n.Y / length, n.Z / length};
        char line[128];
        for (const CVec3& c : corners)
        {
            std::snprintf(line, sizeof(line), "v %.4f %.4f %.4f\n", c.X, c.Y, c.Z);
            Text += line;
        }
        std::snprintf(line, sizeof(line), "vn %.4f %.4f %.4f\n", n.X, n.Y, n.Z);
        Text += line;
        ++Normals;
        Text += "f";
        for (size_t i = 0; i < corners.size(); ++i)
        {
            std::snprintf(line, sizeof(line), " %d//%d", Positions + 1 + static_cast<int>(i), Normals);
            Text += line;
        }
        Text += "\n";
        Positions += static_cast<int>(corners.size());
    }

    // An upright prism of the given sides round the vertical through (x, y), its top closed and its bottom open.
    void Prism(float x, float y, float radius, float baseZ, float topZ, int sides)
    {
        std::vector<CVec3> top;
        for (int i = 0; i < sides; ++i)
        {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
            top.push_back({x + radius * std::cos(a), y + radius * std::sin(a), topZ});
        }
        for (int i = 0; i < sides; ++i)
        {
            const CVec3& a = top[i];
            const CVec3& b = top[(i + 1) % sides];
            Face({{a.X, a.Y, baseZ}, {b.X, b.Y, baseZ}, b, a});
        }
        const CVec3 centre{x, y, topZ};
        for (int i = 0; i < sides; ++i)
            Face({centre, top[i], top[(i + 1) % sides]});
    }

    // An axis-aligned box; its bottom is left open when it stands on the ground.
    void Box(const CVec3& lo, const CVec3& hi, bool bottom = true)
    {
        Face({{lo.X, lo.Y, hi.Z}, {hi.X, lo.Y, hi.Z}, {hi.X, hi.Y, hi.Z}, {lo.X, hi.Y, hi.Z}});
        if (bottom)
            Face({{lo.X, lo.Y, lo.Z}, {lo.X, hi.Y, lo.Z}, {hi.X, hi.Y, lo.Z}, {hi.X, lo.Y, lo.Z}});
        Face({{lo.X, lo.Y, lo.Z}, {hi.X, lo.Y, lo.Z}, {hi.X, lo.Y, hi.Z}, {lo.X, lo.Y, hi.Z}});
        Face({{hi.X, hi.Y, lo.Z}, {lo.X, hi.Y, lo.Z}, {lo.X, hi.Y, hi.Z}, {hi.X, hi.Y, hi.Z}});
        Face({{lo.X, hi.Y, lo.Z}, {lo.X, lo.Y, lo.Z}, {lo.X, lo.Y, hi.Z}, {lo.X, hi.Y, hi.Z}});
        Face({{hi.X, lo.Y, lo.Z}, {hi.X, hi.Y, lo.Z}, {hi.X, hi.Y, hi.Z}, {hi.X, lo.Y, hi.Z}});
    }

    // A cone of the given sides round the vertical through (x, y), its base closed; radii per side vary by jitter.
    void Cone(float x, float y, float radius, float baseZ, float apexZ, int sides, float turn = 0.0f,
              const float* jitter = nullptr)
    {
        std::vector<CVec3> ring;
        for (int i = 0; i < sides; ++i)
        {
            const float a = turn + 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
            const float r = radius * (jitter ? jitter[i] : 1.0f);
            ring.push_back({x + r * std::cos(a), y + r * std::sin(a), baseZ});
        }
        const CVec3 apex{x, y, apexZ};
        for (int i = 0; i < sides; ++i)
            Face({ring[i], ring[(i + 1) % sides], apex});
        const CVec3 centre{x, y, baseZ};
        for (int i = 0; i < sides; ++i)
            Face({centre, ring[(i + 1) % sides], ring[i]});
    }

    bool Save(const std::string& path) const
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return false;
        const bool written = std::fwrite(Text.data(), 1, Text.size(), file) == Text.size();
        return std::fclose(file) == 0 && written;
    }

private:
    std::string Text;
    int Positions = 0;
    int Normals = 0;
};

// Log walls under a gabled roof with a door and a lit window towards the clearing; 3 x 2.4 m, 2.55 m at the ridge.
bool WriteCabin(const std::string& path)
{
    CObjWriter obj("the ranger's cabin");
    obj.Group("walls", "logs");
    obj.Box({-1.5f, -1.2f, 0.0f}, {1.5f, 1.2f, 1.6f}, false);
    obj.Face({{-1.5f, 1.2f, 1.6f}, {-1.5f, -1.2f, 1.6f}, {-1.5f, 0.0f, 2.45f}});
    obj.Face({{1.5f, -1.2f, 1.6f}, {1.5f, 1.2f, 1.6f}, {1.5f, 0.0f, 2.45f}});
    obj.Group("roof", "roof");
    obj.Face({{-1.7f, -1.45f, 1.45f}, {1.7f, -1.45f, 1.45f}, {1.7f, 0.0f, 2.55f}, {-1.7f, 0.0f, 2.55f}});
    obj.Face({{1.7f, 1.45f, 1.45f}, {-1.7f, 1.45f, 1.45f}, {-1.7f, 0.0f, 2.55f}, {1.7f, 0.0f, 2.55f}});
    obj.Box({0.6f, 0.35f, 1.9f}, {0.95f, 0.7f, 2.9f});
    obj.Box({-0.35f, -1.26f, 0.0f}, {0.35f, -1.2f, 1.15f}, false);
    obj.Group("windows", "glow");
    obj.Box({-1.56f, -0.45f, 0.7f}, {-1.5f, 0.45f, 1.2f});
    obj.Box({0.55f, -1.26f, 0.7f}, {1.15f, -1.2f, 1.2f});
    return obj.Save(path);
}

// The hollow's gate: a plank leaf 1.4 m wide and 1.5 m tall hung from its hinge at the origin, reaching along +x, with
// two iron straps and a ring for a handle near its free end.
bool WriteGate(const std::string& path)
{
    CObjWriter obj("the hollow's gate");
    obj.Group("planks", "logs");
    for (int i = 0; i < 5; ++i)
    {
        const float x = 0.02f + 0.276f * static_cast<float>(i);
        obj.Box({x, -0.04f, 0.05f}, {x + 0.26f, 0.04f, i % 2 ? 1.5f : 1.45f});
    }
    obj.Group("straps", "iron");
    for (const float z : {0.3f, 1.15f})
        obj.Box({0.0f, -0.06f, z}, {1.38f, 0.06f, z + 0.09f});
    obj.Box({1.2f, -0.09f, 0.72f}, {1.28f, 0.09f, 0.8f});
    return obj.Save(path);
}

// The gate's frame: two posts under a crossbar, 1.6 m apart, and a low rail fence running 1.6 m out on either side.
bool WriteGatePosts(const std::string& path)
{
    CObjWriter obj("the posts round the hollow's gate");
    obj.Group("posts", "logs");
    for (const float x : {-0.8f, 0.8f})
        obj.Box({x - 0.1f, -0.1f, 0.0f}, {x + 0.1f, 0.1f, 2.0f}, false);
    obj.Box({-1.0f, -0.12f, 2.0f}, {1.0f, 0.12f, 2.18f});
    for (const float side : {-1.0f, 1.0f})
    {
        const float inner = 0.9f * side, outer = 2.4f * side;
        obj.Box({outer - 0.07f, -0.07f, 0.0f}, {outer + 0.07f, 0.07f, 1.1f}, false);
        for (const float z : {0.45f, 0.95f})
            obj.Box({std::min(inner, outer), -0.04f, z}, {std::max(inner, outer), 0.04f, z + 0.1f});
    }
    return obj.Save(path);
}

// An arch over the race's way through the clearing, across its local x: two log posts 2.4 m apart and a banner across
// their tops, open 2 m high between them.
bool WriteRaceArch(const std::string& path)
{
    CObjWriter obj("an arch of the clearing's race");
    obj.Group("posts", "logs");
    for (const float x : {-1.2f, 1.2f})
        obj.Box({x - 0.12f, -0.12f, 0.0f}, {x + 0.12f, 0.12f, 2.5f}, false);
    obj.Group("banner", "banner");
    obj.Box({-1.35f, -0.06f, 2.0f}, {1.35f, 0.06f, 2.45f});
    return obj.Save(path);
}

// A trunk under three stacked cones of needles, 3.4 m tall.
bool WritePine(const std::string& path)
{
    CObjWriter obj("a pine");
    obj.Group("trunk", "bark");
    obj.Box({-0.15f, -0.15f, 0.0f}, {0.15f, 0.15f, 0.8f}, false);
    obj.Group("crown", "needles");
    obj.Cone(0.0f, 0.0f, 1.3f, 0.6f, 2.0f, 9);
    obj.Cone(0.0f, 0.0f, 1.0f, 1.4f, 2.7f, 9, 0.35f);
    obj.Cone(0.0f, 0.0f, 0.7f, 2.2f, 3.4f, 9, 0.7f);
    return obj.Save(path);
}

// A lamp box on a post under a pointed cap; the light sits a metre up, in the lamp.
bool WriteLantern(const std::string& path)
{
    CObjWriter obj("a lantern on a post");
    obj.Group("post", "iron");
    obj.Box({-0.06f, -0.06f, 0.0f}, {0.06f, 0.06f, 0.8f}, false);
    obj.Cone(0.0f, 0.0f, 0.3f, 1.25f, 1.5f, 4, 0.7853982f);
    obj.Group("lamp", "glow");
    obj.Box({-0.17f, -0.17f, 0.8f}, {0.17f, 0.17f, 1.25f});
    return obj.Save(path);
}

// A small drone hovering 1.5 m above its origin: a body and two crossed arms, a glowing rotor at each arm's end.
bool WriteDrone(const std::string& path)
{
    CObjWriter obj("a small hovering drone");
    obj.Group("body", "iron");
    obj.Box({-0.25f, -0.18f, 1.42f}, {0.25f, 0.18f, 1.58f});
    obj.Box({-0.55f, -0.04f, 1.48f}, {0.55f, 0.04f, 1.53f});
    obj.Box({-0.04f, -0.55f, 1.48f}, {0.04f, 0.55f, 1.53f});
    obj.Group("rotors", "glow");
    const float ends[4][2] = {{0.55f, 0.0f}, {-0.55f, 0.0f}, {0.0f, 0.55f}, {0.0f, -0.55f}};
    for (const auto& end : ends)
        obj.Box({end[0] - 0.15f, end[1] - 0.15f, 1.55f}, {end[0] + 0.15f, end[1] + 0.15f, 1.58f});
    return obj.Save(path);
}

// A short bar along its nose (+x), centred on its origin: the dart the clearing's script launches.
bool WriteDart(const std::string& path)
{
    CObjWriter obj("a dart");
    obj.Group("dart", "dart");
    obj.Box({-0.4f, -0.12f, -0.12f}, {0.4f, 0.12f, 0.12f});
    return obj.Save(path);
}

// The race HUD's direction arrow, its head along +x: a shaft and a four-sided head, large enough to read at the
// distance its mesh view shows it from (past the view's near plane).
bool WriteHudArrow(const std::string& path)
{
    CObjWriter obj("the race HUD's arrow");
    obj.Group("arrow", "dart");
    obj.Box({-12.0f, -2.0f, -2.0f}, {4.0f, 2.0f, 2.0f});
    const CVec3 tip{12.0f, 0.0f, 0.0f};
    const CVec3 lowLeft{4.0f, -6.0f, -2.0f}, highLeft{4.0f, -6.0f, 2.0f};
    const CVec3 lowRight{4.0f, 6.0f, -2.0f}, highRight{4.0f, 6.0f, 2.0f};
    obj.Face({highLeft, tip, highRight});
    obj.Face({lowLeft, lowRight, tip});
    obj.Face({highLeft, lowLeft, tip});
    obj.Face({lowRight, highRight, tip});
    obj.Face({lowLeft, highLeft, highRight, lowRight});
    return obj.Save(path);
}

// A barrel of 0.5 m radius, 1.4 m tall, with an iron hoop near its top and its bottom.
bool WriteBarrel(const std::string& path)
{
    CObjWriter obj("a barrel");
    obj.Group("staves", "barrel");
    obj.Prism(0.0f, 0.0f, 0.5f, 0.0f, 1.4f, 10);
    obj.Group("hoops", "iron");
    obj.Prism(0.0f, 0.0f, 0.52f, 0.15f, 0.25f, 10);
    obj.Prism(0.0f, 0.0f, 0.52f, 1.15f, 1.25f, 10);
    return obj.Save(path);
}

// A healing draught the dungeon's player picks up: a squat glass flask on its origin, 0.9 m across at its widest,
// with a neck and a cork.
bool WriteFlask(const std::string& path)
{
    CObjWriter obj("a healing draught");
    obj.Group("glass", "draught");
    obj.Prism(0.0f, 0.0f, 0.45f, 0.0f, 0.55f, 12);
    obj.Prism(0.0f, 0.0f, 0.16f, 0.55f, 0.85f, 8);
    obj.Group("cork", "logs");
    obj.Prism(0.0f, 0.0f, 0.19f, 0.85f, 1.0f, 8);
    return obj.Save(path);
}

// The race course's power-up crate at the cars' scale: a box 60 on a side standing on its origin, with a glowing
// band round its middle so it shows from afar.
bool WritePowerCrate(const std::string& path)
{
    CObjWriter obj("a power-up crate");
    obj.Group("boards", "logs");
    obj.Box({-30.0f, -30.0f, 0.0f}, {30.0f, 30.0f, 60.0f});
    obj.Group("band", "glow");
    obj.Box({-31.0f, -31.0f, 24.0f}, {31.0f, 31.0f, 36.0f}, false);
    return obj.Save(path);
}

// A mine a car drops: a flat iron disc 50 across and 12 high on its origin under a glowing knob.
bool WriteRaceMine(const std::string& path)
{
    CObjWriter obj("a race mine");
    obj.Group("shell", "iron");
    obj.Prism(0.0f, 0.0f, 25.0f, 0.0f, 12.0f, 10);
    obj.Group("knob", "glow");
    obj.Prism(0.0f, 0.0f, 7.0f, 12.0f, 20.0f, 6);
    return obj.Save(path);
}

// The race's chopper at the cars' scale, its nose along +x round its origin: a cabin, a tail boom with a fin, and
// a wide rotor above.
bool WriteChopper(const std::string& path)
{
    CObjWriter obj("the race's chopper");
    obj.Group("body", "iron");
    obj.Box({-40.0f, -28.0f, -30.0f}, {60.0f, 28.0f, 20.0f});
    obj.Box({-160.0f, -6.0f, -6.0f}, {-40.0f, 6.0f, 8.0f});
    obj.Box({-165.0f, -3.0f, 8.0f}, {-145.0f, 3.0f, 40.0f});
    obj.Box({-4.0f, -4.0f, 20.0f}, {4.0f, 4.0f, 32.0f});
    obj.Group("rotor", "glow");
    obj.Box({-150.0f, -6.0f, 32.0f}, {150.0f, 6.0f, 35.0f});
    obj.Box({-6.0f, -150.0f, 32.0f}, {6.0f, 150.0f, 35.0f});
    return obj.Save(path);
}

// The race course's car at its scale (a hundred units to a few metres), its origin at the wheels' mounts: a body
// 140 long and 84 wide whose floor sits on the ground when the wheels stand on it, under a cabin set back from the
// nose; the paint takes the car's own colour.
bool WriteCarBody(const std::string& path)
{
    CObjWriter obj("a car of the race course");
    obj.Group("body", "paint");
    obj.Box({-70.0f, -42.0f, -24.0f}, {70.0f, 42.0f, 6.0f});
    obj.Box({-62.0f, -30.0f, 6.0f}, {-40.0f, 30.0f, 16.0f}, false);
    obj.Group("cabin", "glass");
    obj.Box({-38.0f, -34.0f, 6.0f}, {24.0f, 34.0f, 32.0f}, false);
    return obj.Save(path);
}

// A wheel of the car: an octagonal tyre of radius 20 and width 16 round the y axis through the origin, so the car
// spins it by its pitch.
bool WriteCarWheel(const std::string& path)
{
    CObjWriter obj("a wheel of the race course's car");
    obj.Group("tyre", "tyre");
    const int sides = 8;
    std::vector<CVec3> left, right;
    for (int i = 0; i < sides; ++i)
    {
        const float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
        left.push_back({20.0f * std::cos(a), 8.0f, 20.0f * std::sin(a)});
        right.push_back({20.0f * std::cos(a), -8.0f, 20.0f * std::sin(a)});
    }
    for (int i = 0; i < sides; ++i)
    {
        const int j = (i + 1) % sides;
        obj.Face({left[i], left[j], right[j], right[i]});
    }
    const CVec3 leftCentre{0.0f, 8.0f, 0.0f}, rightCentre{0.0f, -8.0f, 0.0f};
    for (int i = 0; i < sides; ++i)
    {
        const int j = (i + 1) % sides;
        obj.Face({leftCentre, left[j], left[i]});
        obj.Face({rightCentre, right[i], right[j]});
    }
    return obj.Save(path);
}

// A small glider resting on its origin, its nose along +x and its wings along y: a fuselage, wings of 4 m, a
// tailplane and a fin.
bool WriteGlider(const std::string& path)
{
    CObjWriter obj("a small glider");
    obj.Group("glider", "glider");
    obj.Box({-1.2f, -0.15f, 0.0f}, {1.1f, 0.15f, 0.3f});
    obj.Box({-0.2f, -2.0f, 0.2f}, {0.4f, 2.0f, 0.28f});
    obj.Box({-1.2f, -0.7f, 0.25f}, {-0.9f, 0.7f, 0.3f});
    obj.Box({-1.2f, -0.04f, 0.3f}, {-0.9f, 0.04f, 0.9f});
    return obj.Save(path);
}

// Eight rough stones in a ring of 0.75 m round the fire.
bool WriteFireRing(const std::string& path)
{
    CObjWriter obj("the campfire's ring of stones");
    obj.Group("stones", "stone");
    for (int i = 0; i < 8; ++i)
    {
        const float a = 6.2831853f * static_cast<float>(i) / 8.0f;
        float jitter[6];
        for (int k = 0; k < 6; ++k)
            jitter[k] = 0.8f + 0.4f * static_cast<float>((i * 7 + k * 5) % 6) / 5.0f;
        obj.Cone(0.75f * std::cos(a), 0.75f * std::sin(a), 0.2f, 0.0f, 0.22f + 0.03f * static_cast<float>(i % 3), 6,
                 a, jitter);
    }
    return obj.Save(path);
}

// Light grey with a faint grain, so that flat colours read as surfaces.
bool WriteGrainTexture(const std::string& folder)
{
    const unsigned int size = 64;
    std::vector<uint8_t> rgba(size * size * 4);
    uint32_t seed = 12345;
    for (unsigned int y = 0; y < size; ++y)
        for (unsigned int x = 0; x < size; ++x)
        {
            seed = seed * 1664525u + 1013904223u;
            const int streak = static_cast<int>(12.0f * std::sin(static_cast<float>(y) * 0.6f));
            const int value = 215 + streak + static_cast<int>((seed >> 24) % 28);
            uint8_t* p = &rgba[(y * size + x) * 4];
            p[0] = p[1] = p[2] = static_cast<uint8_t>(value > 255 ? 255 : value);
            p[3] = 255;
        }
    return WritePng(folder + "/hollowpinestorm/textures/grain.png", size, size, rgba);
}

// [SECTION] Sky and lens

struct CRgb
{
    float R, G, B;
};

CRgb Mix(const CRgb& a, const CRgb& b, float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

void Put(std::vector<uint8_t>& rgba, unsigned int index, const CRgb& c, float alpha = 1.0f)
{
    uint8_t* p = &rgba[index * 4];
    p[0] = static_cast<uint8_t>(c.R * 255.0f + 0.5f);
    p[1] = static_cast<uint8_t>(c.G * 255.0f + 0.5f);
    p[2] = static_cast<uint8_t>(c.B * 255.0f + 0.5f);
    p[3] = static_cast<uint8_t>(alpha * 255.0f + 0.5f);
}

// A sky's colours. The haze at the horizon is the level's fog colour, so that fogged meshes melt into the sky.
struct CSkyColors
{
    CRgb Zenith, Haze, Hills, Ground;
};
// The clearing's day and the hollow's dusk.
const CSkyColors Day = {{0.22f, 0.42f, 0.74f}, {0.74f, 0.8f, 0.86f}, {0.24f, 0.36f, 0.34f}, {0.2f, 0.26f, 0.2f}};
const CSkyColors Dusk = {{0.13f, 0.12f, 0.3f}, {0.6f, 0.4f, 0.48f}, {0.12f, 0.12f, 0.17f}, {0.07f, 0.09f, 0.08f}};

// One side of the sky box: v runs from the top of the box (0) to its bottom (1), the horizon in the middle. Ridges
// of hills rise above the horizon and fade into the haze with distance; below them lies the ground.
bool WriteSkySide(const std::string& path, float phase, const CSkyColors& sky)
{
    const unsigned int size = 256;
    std::vector<uint8_t> rgba(size * size * 4);
    for (unsigned int y = 0; y < size; ++y)
        for (unsigned int x = 0; x < size; ++x)
        {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            const float a = 6.2831853f * u + phase;
            // Sides meet at their edges: whole periods across each side.
            const float far = 0.47f - 0.025f * std::sin(2.0f * a) - 0.012f * std::sin(5.0f * a + 1.0f);
            const float near = 0.5f - 0.035f * std::sin(3.0f * a + 2.0f) - 0.01f * std::sin(9.0f * a);
            CRgb c = Mix(sky.Zenith, sky.Haze, v / 0.5f);
            if (v > far)
                c = Mix(sky.Hills, sky.Haze, 0.55f);
            if (v > near)
                c = Mix(sky.Hills, sky.Haze, 0.2f + 0.25f * (v - near) / 0.1f);
            if (v > 0.56f)
                c = Mix(sky.Haze, sky.Ground, (v - 0.56f) / 0.2f);
            Put(rgba, y * size + x, c);
        }
    return WritePng(path, size, size, rgba);
}

bool WriteSkyCap(const std::string& path, const CRgb& centre, const CRgb& edge)
{
    const unsigned int size = 32;
    std::vector<uint8_t> rgba(size * size * 4);
    for (unsigned int y = 0; y < size; ++y)
        for (unsigned int x = 0; x < size; ++x)
        {
            const float dx = (x + 0.5f) / size - 0.5f, dy = (y + 0.5f) / size - 0.5f;
            Put(rgba, y * size + x, Mix(centre, edge, 2.0f * std::max(std::fabs(dx), std::fabs(dy))));
        }
    return WritePng(path, size, size, rgba);
}

// A square picture whose texels depend only on their distance from its middle (0 there, 0.5 at the sides' middles).
template <class Texel> bool WriteRadialPng(const std::string& path, unsigned int size, Texel texel)
{
    std::vector<uint8_t> rgba(size * size * 4);
    for (unsigned int y = 0; y < size; ++y)
        for (unsigned int x = 0; x < size; ++x)
        {
            const float dx = (x + 0.5f) / size - 0.5f, dy = (y + 0.5f) / size - 0.5f;
            texel(rgba, y * size + x, std::sqrt(dx * dx + dy * dy));
        }
    return WritePng(path, size, size, rgba);
}

// Added to the picture: a dim warm disc inside a fainter ring, black elsewhere.
bool WriteFlare(const std::string& path)
{
    return WriteRadialPng(path, 128, [](std::vector<uint8_t>& rgba, unsigned int index, float r) {
        // The squares are large on the screen: the ghost is a small part of each.
        const float disc = r < 0.03f ? 1.0f : (r < 0.07f ? (0.07f - r) / 0.04f : 0.0f);
        const float ring = std::max(0.0f, 1.0f - std::fabs(r - 0.18f) / 0.012f) * 0.35f;
        const float shape = std::max(disc, ring), glow = 0.4f * shape;
        Put(rgba, index, {glow, glow * 0.9f, glow * 0.75f}, shape);
    });
}

// Blended over the ground: a dark blue disc in alpha, soft at its rim.
bool WriteShadow(const std::string& path)
{
    return WriteRadialPng(path, 64, [](std::vector<uint8_t>& rgba, unsigned int index, float r) {
        // Clamped to the edge texels beyond the square, so those must be clear.
        const float alpha = r < 0.28f ? 0.7f : (r < 0.46f ? 0.7f * (0.46f - r) / 0.18f : 0.0f);
        Put(rgba, index, {0.03f, 0.05f, 0.14f}, alpha);
    });
}

// The particles' picture: a soft warm disc in alpha, brightest at its middle, for flames and embers.
bool WriteFlame(const std::string& path)
{
    return WriteRadialPng(path, 64, [](std::vector<uint8_t>& rgba, unsigned int index, float r) {
        const float fall = r < 0.45f ? 1.0f - r / 0.45f : 0.0f;
        Put(rgba, index, {1.0f, 0.55f + 0.4f * fall, 0.2f + 0.3f * fall * fall}, fall * fall);
    });
}

// The six faces of a sky box: <prefix>south.png ... <prefix>top.png and <prefix>bottom.png.
bool WriteSky(const std::string& textures, const std::string& prefix, const CSkyColors& sky)
{
    const char* const sides[4] = {"south.png", "west.png", "north.png", "east.png"};
    for (int i = 0; i < 4; ++i)
        if (!WriteSkySide(textures + prefix + sides[i], 1.7f * static_cast<float>(i), sky))
            return false;
    return WriteSkyCap(textures + prefix + "top.png", sky.Zenith, Mix(sky.Zenith, sky.Haze, 0.3f)) &&
           WriteSkyCap(textures + prefix + "bottom.png", sky.Ground, Mix(sky.Ground, sky.Haze, 0.3f));
}

bool WriteSkyAndFlare(const std::string& folder)
{
    const std::string textures = folder + "/hollowpinestorm/textures/";
    return WriteSky(textures, "sky", Day) && WriteSky(textures, "dusk", Dusk) && WriteFlare(textures + "flare.png");
}
} // namespace

// The forest floor: grass over patches of moss and of bare earth, with a fine speckle of blades and needles. The
// patches come from value noise on lattices that divide the square, so the picture tiles without seams. Every colour
// keeps its blue below its red and its green, as grass and earth do.
bool WriteGroundTexture(const std::string& folder)
{
    const unsigned int size = 128;
    // A seeded value per lattice point, repeating every period points.
    const auto lattice = [](unsigned int x, unsigned int y, unsigned int period, uint32_t salt) {
        uint32_t h = (x % period) * 73856093u ^ (y % period) * 19349663u ^ salt * 83492791u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return static_cast<float>(h & 0xFFFFu) / 65535.0f;
    };
    // Smoothly blended lattice values over the square, cells of size / period pixels.
    const auto noise = [&](unsigned int x, unsigned int y, unsigned int period, uint32_t salt) {
        const float cell = static_cast<float>(size) / static_cast<float>(period);
        const float fx = static_cast<float>(x) / cell, fy = static_cast<float>(y) / cell;
        const unsigned int ix = static_cast<unsigned int>(fx), iy = static_cast<unsigned int>(fy);
        const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
        const float sx = tx * tx * (3.0f - 2.0f * tx), sy = ty * ty * (3.0f - 2.0f * ty);
        const float top = lattice(ix, iy, period, salt) * (1 - sx) + lattice(ix + 1, iy, period, salt) * sx;
        const float bottom = lattice(ix, iy + 1, period, salt) * (1 - sx) + lattice(ix + 1, iy + 1, period, salt) * sx;
        return top * (1 - sy) + bottom * sy;
    };
    const float grass[3] = {78, 112, 44}, moss[3] = {58, 92, 38}, earth[3] = {104, 88, 56};
    std::vector<uint8_t> rgba(size * size * 4);
    uint32_t seed = 4242;
    for (unsigned int y = 0; y < size; ++y)
        for (unsigned int x = 0; x < size; ++x)
        {
            seed = seed * 1664525u + 1013904223u;
            const float patches = 0.65f * noise(x, y, 4, 1) + 0.35f * noise(x, y, 8, 2);
            const float earthy = std::min(1.0f, std::max(0.0f, (patches - 0.58f) * 4.0f));
            const float mossy = std::min(1.0f, std::max(0.0f, (0.42f - patches) * 4.0f));
            const float shade = 0.9f + 0.2f * noise(x, y, 16, 3) + static_cast<float>((seed >> 24) % 24) / 240.0f;
            uint8_t* p = &rgba[(y * size + x) * 4];
            for (int c = 0; c < 3; ++c)
            {
                const float base = grass[c] + (moss[c] - grass[c]) * mossy + (earth[c] - grass[c]) * earthy;
                p[c] = static_cast<uint8_t>(std::min(255.0f, base * shade));
            }
            p[3] = 255;
        }
    return WritePng(folder + "/hollowpinestorm/textures/ground.png", size, size, rgba);
}

// The dungeon's tiles, drawn from above: floors in warm greys, walls as dressed blocks with a lit top edge, bedrock
// dark and rough. Each tile is drawn whole within its 32 pixels, so neighbours never bleed into each other.
bool WriteDungeonTiles(const std::string& path)
{
    const unsigned int tile = 32, columns = 4, rows = 2, width = tile * columns, height = tile * rows;
    std::vector<uint8_t> rgba(width * height * 4, 255);
    uint32_t seed = 977;
    const auto grain = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 24) % 32) / 256.0f - 0.06f;
    };
    const auto put = [&](unsigned int index, unsigned int x, unsigned int y, float r, float g, float b) {
        const unsigned int px = (index % columns) * tile + x, py = (index / columns) * tile + y;
        uint8_t* p = &rgba[(py * width + px) * 4];
        const float c[3] = {r, g, b};
        for (int k = 0; k < 3; ++k)
            p[k] = static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, c[k] * 255.0f)));
        p[3] = 255;
    };
    // Flagstones: four slabs with dark joints; moss and cracks on the variants.
    const auto floor = [&](unsigned int index, bool moss, bool cracked) {
        for (unsigned int y = 0; y < tile; ++y)
            for (unsigned int x = 0; x < tile; ++x)
            {
                const bool joint = x % 16 == 0 || y % 16 == 0 || x == tile - 1 || y == tile - 1;
                float shade = (joint ? 0.22f : 0.46f + 0.03f * static_cast<float>((x / 16 + y / 16) % 2)) + grain();
                float r = shade * 1.05f, g = shade, b = shade * 0.9f;
                if (moss && !joint && ((x * 7 + y * 13) % 23 < 6 || (x > 18 && y > 20)))
                {
                    r = 0.25f + grain();
                    g = 0.42f + grain();
                    b = 0.2f;
                }
                if (cracked && (x == y / 2 + 6 || x == 25 - y / 3) && y > 3 && y < 28)
                    r = g = b = 0.15f;
                put(index, x, y, r, g, b);
            }
    };
    const auto wall = [&](unsigned int index, bool niche) {
        for (unsigned int y = 0; y < tile; ++y)
            for (unsigned int x = 0; x < tile; ++x)
            {
                const unsigned int course = y / 8;
                const bool joint = y % 8 == 0 || (x + (course % 2) * 8) % 16 == 0;
                float shade = (joint ? 0.2f : 0.55f) + grain();
                if (y < 3)
                    shade += 0.2f;
                float r = shade * 0.95f, g = shade * 0.85f, b = shade * 0.75f;
                if (niche && x > 11 && x < 20 && y > 9 && y < 22)
                {
                    const float d = std::hypot(static_cast<float>(x) - 15.5f, static_cast<float>(y) - 16.0f);
                    r = 1.0f - d * 0.06f;
                    g = 0.75f - d * 0.08f;
                    b = 0.3f - d * 0.04f;
                }
                put(index, x, y, r, g, b);
            }
    };
    for (unsigned int y = 0; y < tile; ++y)
        for (unsigned int x = 0; x < tile; ++x)
        {
            const float rock = 0.1f + 0.05f * static_cast<float>((x * 5 + y * 3) % 7 == 0) + grain() * 0.5f;
            put(3, x, y, rock, rock * 0.95f, rock * 1.1f);
            // Unused, but filtering near its edge reaches into the flagstones beside it: as dark as their joints.
            put(0, x, y, 0.22f, 0.21f, 0.2f);
            const bool edge = y < 4 || y > 27;
            const float sill = (edge ? 0.32f : 0.5f + 0.08f * static_cast<float>(x % 8 < 4)) + grain();
            put(5, x, y, sill * 0.8f, sill * 0.6f, sill * 0.4f);
        }
    floor(1, false, false);
    floor(4, true, false);
    floor(6, false, true);
    wall(2, false);
    wall(7, true);
    return WritePng(path, width, height, rgba);
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: demoart <resources folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder + "/fonts", error);
    std::filesystem::create_directories(folder + "/hollowpinestorm/textures", error);
    std::filesystem::create_directories(folder + "/hollowpinestorm/meshes", error);
    const std::string meshes = folder + "/hollowpinestorm/meshes/";
    if (!WriteFont(folder) || !WriteLanternTexture(folder) || !WriteGrainTexture(folder) || !WriteGroundTexture(folder) ||
        !WriteCabin(meshes + "cabin.obj") || !WritePine(meshes + "pine.obj") || !WriteLantern(meshes + "lantern.obj") ||
        !WriteFireRing(meshes + "firering.obj") || !WriteDrone(meshes + "drone.obj") ||
        !WriteDart(meshes + "dart.obj") || !WriteHudArrow(meshes + "hudarrow.obj") || !WriteGlider(meshes + "glider.obj") ||
        !WriteBarrel(meshes + "barrel.obj") ||
        !WriteGate(meshes + "gate.obj") || !WriteGatePosts(meshes + "gateposts.obj") ||
        !WriteFlask(meshes + "flask.obj") ||
        !WriteRaceArch(meshes + "racearch.obj") || !WriteCarBody(meshes + "carbody.obj") ||
        !WriteCarWheel(meshes + "carwheel.obj") || !WritePowerCrate(meshes + "powercrate.obj") ||
        !WriteRaceMine(meshes + "racemine.obj") || !WriteChopper(meshes + "chopper.obj") ||
        !WriteSkyAndFlare(folder) || !WriteShadow(folder + "/hollowpinestorm/textures/shadow.png") ||
        !WriteFlame(folder + "/hollowpinestorm/textures/flame.png") ||
        !WriteCursor(folder + "/hollowpinestorm/textures/cursor.png") ||
        !WriteDungeonTiles(folder + "/hollowpinestorm/textures/dungeontiles.png"))
    {
        std::fprintf(stderr, "demoart: could not write below %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
