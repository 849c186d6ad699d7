// OBJ and MTL files as exporters write them: byte-order marks and UTF-16 read (or refused as "not UTF-8
// text" where there is no mark), Windows backslashes in the files they name read as folders, still inside
// the level folder.
#include "Levels/ModelImporter.h"
#include "Support/ModelFixtures.h"
#include "Support/TestWorld.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using App::ModelData;
using App::ModelImporter;

// The mtllib line has to stay first: the second test cuts the text at its first line break to put
// another library name in. The one face has four corners, so a correct read gives two triangles.
const std::string OBJ =
    "mtllib box.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nusemtl paint\nf 1/1 2/1 3/1 4/1\n";
const std::string MTL = "newmtl paint\nKd 1 1 1\nmap_Kd paint.png\n";

// Binary mode keeps zero bytes and line ends exactly as given. The temporary stream closes at the
// end of the statement, so the file is complete when this returns. An existing file is replaced.
void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// `text` (ASCII) as UTF-16, little- or big-endian, with or without its byte-order mark.
std::string Utf16(const std::string& text, bool bigEndian, bool mark) {
    std::string out = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    // Each ASCII character becomes two bytes: 'v' (0x76) is 00 76 big-endian and 76 00
    // little-endian. The braces build a two-character string from a list, so the zero byte is
    // kept.
    for (char c : text)
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

TEST(ExporterTextFilesTest, ByteOrderMarksAndUtf16AreReadAndUtf16WithoutAMarkIsRefusedAsNotUtf8) {
    Testing::TempDir dir;
    Testing::WritePng(dir.Path() / "paint.png", 1, 1, {10, 200, 30});
    struct Case {
        const char* name;
        std::string obj, mtl, refusal; // no refusal: it reads
    };
    // The big-endian case leaves the library in plain UTF-8, so the encoding is worked out for
    // each file. The last case does the reverse: the OBJ reads, and the refusal names the library
    // through the model.
    for (const Case& c :
         {Case{"UTF-8 with its mark", "\xEF\xBB\xBF" + OBJ, "\xEF\xBB\xBF" + MTL, ""},
          Case{"UTF-16 little-endian", Utf16(OBJ, false, true), Utf16(MTL, false, true), ""},
          Case{"UTF-16 big-endian", Utf16(OBJ, true, true), MTL, ""},
          Case{"UTF-16 without a mark", Utf16(OBJ, false, false), MTL,
               "box.obj: is not UTF-8 text (it holds zero bytes: UTF-16 without a byte-order mark, or "
               "not text)"},
          Case{"a library in UTF-16 without a mark", OBJ, Utf16(MTL, true, false),
               "box.obj: material library \"box.mtl\" is not UTF-8 text (it holds zero bytes"}}) {
        SCOPED_TRACE(c.name);
        Write(dir.Path() / "box.obj", c.obj);
        Write(dir.Path() / "box.mtl", c.mtl);
        try {
            const ModelData model = ModelImporter::Read(dir.Path() / "box.obj");
            // Reached only when the model was read, so a case that expects a refusal fails here.
            EXPECT_EQ(c.refusal, "") << "read";
            EXPECT_EQ(model.TriangleCount(), 2u);
            EXPECT_EQ(model.images.size(), 1u) << "the texture the library names";
        } catch (const App::ModelError& e) {
            // This check is needed because searching for an empty refusal succeeds in any message:
            // without it, an unexpected error would pass the next line.
            EXPECT_NE(c.refusal, "") << e.what();
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        }
    }
}

TEST(ExporterTextFilesTest, BackslashesInTheFilesAModelNamesAreFoldersStillInsideTheLevelFolder) {
    Testing::TempDir dir;
    const auto level = dir.Path() / "level";
    std::filesystem::create_directories(level / "textures");
    Testing::WritePng(level / "textures" / "paint.png", 1, 1, {10, 200, 30});
    // Texture files are named from the level folder, as the model's own are.
    Write(level / "materials" / "box.mtl", "newmtl paint\nKd 1 1 1\nmap_Kd .\\textures\\paint.png\n");
    struct Case {
        const char* mtllib;
        std::string refusal;
    };
    // The refusal shows the name with forward slashes, so backslashes are turned before the folder
    // rule is applied and before the name is quoted.
    for (const Case& c :
         {Case{"materials\\box.mtl", ""},
          Case{"..\\..\\box.mtl", "material library \"../../box.mtl\" is refused: \"..\" would leave "
                                  "the level folder"}}) {
        SCOPED_TRACE(c.mtllib);
        // Everything from the first line break on is kept, so only the library name changes
        // between cases.
        Write(level / "box.obj", "mtllib " + std::string(c.mtllib) + OBJ.substr(OBJ.find('\n')));
        try {
            const ModelData model = ModelImporter::Read(level / "box.obj");
            EXPECT_EQ(c.refusal, "") << "read";
            EXPECT_EQ(model.images.size(), 1u);
        } catch (const App::ModelError& e) {
            EXPECT_NE(c.refusal, "") << e.what();
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        }
    }
}

} // namespace
