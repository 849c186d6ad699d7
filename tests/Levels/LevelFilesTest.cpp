// Model files as outside input: every file a level reads stays inside its folder, only regular files are
// opened (a pipe never blocks the game), sizes and counts are bounded before anything is allocated, and
// numbers that are not finite are refused. Each refusal is one line naming the file and the rule.
#include "Engine/Base/Settings.h"
#include "Levels/LevelCatalogue.h"
#include "Levels/LevelFolder.h"
#include "Levels/ModelImporter.h"
#include "Support/ModelFixtures.h"
#include "Support/TestWorld.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The folder must already exist, as nothing here creates it. Existing content is replaced, which
// WriteEdited relies on.
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// One triangle in level/tri.gltf, with tri.bin beside it.
Testing::GltfFixture Triangle(std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0}) {
    // The default is nine floats, 36 bytes of buffer. Other positions can be passed in to put bad
    // numbers into the binary data rather than the JSON.
    Testing::GltfFixture gltf;
    gltf.Mesh({{"POSITION", gltf.Floats(positions, 3)}}, -1, -1);
    gltf.Node({{"mesh", 0}});
    return gltf;
}

// Writes the fixture, then `edit`s its JSON and writes the .gltf again.
fs::path WriteEdited(Testing::GltfFixture gltf, const fs::path& folder,
                     const std::function<void(json&)>& edit) {
    // The fixture is written first so that tri.bin and a complete document exist to start from.
    // Only the .gltf is written again, so an edit can make the JSON disagree with the binary
    // beside it.
    const fs::path file = gltf.Write(folder, "tri");
    json j = json::parse(std::ifstream(file));
    edit(j);
    WriteText(file, j.dump());
    return file;
}

// Why the model cannot be a level: read, then prepared as the level catalogue does.
std::string Refusal(const fs::path& model) {
    // Both steps run because a model may pass the reader and still be refused while being
    // prepared. An accepted model gives a text that holds none of the expected reasons, so the
    // caller's check fails and shows it. Errors of other types are not caught and fail the test.
    try {
        App::ModelImporter::Prepare(App::ModelImporter::Read(model), 4.5f);
    } catch (const App::ModelError& e) {
        return e.what();
    }
    return "(accepted)";
}

// One bad model: `write` makes the files and `reason` is a part of the message that must appear.
// Two of the three tests using it pass the same folder twice, as their cases need nothing outside.
struct Case {
    const char* what;
    std::function<fs::path(const fs::path& level, const fs::path& outside)> write; // returns the model file
    const char* reason;
};

// The picture need not exist when the model is written: the huge.png case creates it afterwards.
fs::path TexturedTriangle(const fs::path& level, const std::string& uri) {
    Testing::GltfFixture gltf;
    const int material = gltf.Material(glm::vec4(1), gltf.Texture(uri));
    gltf.Mesh({{"POSITION", gltf.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, 3)},
               {"TEXCOORD_0", gltf.Floats({0, 0, 1, 0, 0, 1}, 2)}},
              -1, material);
    gltf.Node({{"mesh", 0}});
    return gltf.Write(level, "tri");
}

// Only the name changes. The stated length still fits the triangle and tri.bin is still there, so
// the name alone decides the outcome.
fs::path WithBuffer(const fs::path& level, const std::string& uri) {
    return WriteEdited(Triangle(), level, [&](json& j) { j["buffers"][0]["uri"] = uri; });
}

// An empty `mtl` writes no library, for models that name none or name one somewhere else.
fs::path Obj(const fs::path& level, const std::string& obj, const std::string& mtl = "") {
    if (!mtl.empty())
        WriteText(level / "box.mtl", mtl);
    WriteText(level / "box.obj", obj);
    return level / "box.obj";
}

const char* TRIANGLE_OBJ = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

TEST(LevelFilesTest, EveryFileAModelNamesIsReadFromInsideItsFolderAndAsARegularFileOnly) {
    // Names are refused in several spellings of the same step up: plain, percent-encoded in mixed
    // case and with a backslash. The check therefore has to follow decoding and the turning of
    // backslashes.
    const std::vector<Case> cases = {
        {"buffer climbing out", [](auto& l, auto&) { return WithBuffer(l, "../outside.bin"); },
         "buffer 0 \"../outside.bin\" is refused: \"..\" would leave the level folder"},
        {"buffer climbing out, percent-encoded",
         [](auto& l, auto&) { return WithBuffer(l, "%2e%2E/outside.bin"); },
         "\"..\" would leave the level folder"},
        {"buffer climbing out with backslashes",
         [](auto& l, auto&) { return WithBuffer(l, "..\\outside.bin"); },
         "\"..\" would leave the level folder"},
        {"buffer by absolute path",
         [](auto&, auto& o) { return WithBuffer(o / "level", (o / "outside.bin").string()); },
         "is an absolute path"},
        {"buffer as a file: URI", [](auto& l, auto&) { return WithBuffer(l, "file:///etc/passwd"); },
         "it is a \"file:\" address"},
        {"buffer on a drive", [](auto& l, auto&) { return WithBuffer(l, "C:\\x.bin"); }, "drive letter"},
        {"buffer with a malformed escape", [](auto& l, auto&) { return WithBuffer(l, "tri%2.bin"); },
         "malformed %-escape"},
        {"buffer through a link out of the folder",
         [](auto& l, auto& o) {
             // The name itself has no ".." and is not absolute, so only following the link shows
             // where it leads.
             fs::create_symlink(o / "outside.bin", l / "link.bin");
             return WithBuffer(l, "link.bin");
         },
         "leads outside the level folder"},
        {"buffer that is a folder",
         [](auto& l, auto&) {
             fs::create_directory(l / "sub.bin");
             return WithBuffer(l, "sub.bin");
         },
         "buffer \"sub.bin\" is a folder, not a regular file"},
        {"buffer that is a pipe",
         [](auto& l, auto&) {
             ::mkfifo((l / "pipe.bin").c_str(), 0600);
             // Opening a pipe for reading normally waits until something opens it for writing, and
             // nothing does here. A reader that opened before checking the file's type would hang
             // this test instead of failing it.
             return WithBuffer(l, "pipe.bin");
         },
         "buffer \"pipe.bin\" is a pipe, not a regular file"},
        {"image by absolute path", [](auto& l, auto&) { return TexturedTriangle(l, "/etc/passwd"); },
         "image 0 \"/etc/passwd\" is refused: it is an absolute path"},
        {"image that is a pipe",
         [](auto& l, auto&) {
             ::mkfifo((l / "pipe.png").c_str(), 0600);
             // The error of the texture loader is carried inside the model's message, hence the
             // longer text expected here.
             return TexturedTriangle(l, "pipe.png");
         },
         "texture \"pipe.png\" does not load: is a pipe, not a regular file"},
        {"model that is a pipe",
         [](auto& l, auto&) {
             ::mkfifo((l / "pipe.gltf").c_str(), 0600);
             // No JSON is written: the model file itself is the pipe, so its type has to be
             // checked before the first read.
             return l / "pipe.gltf";
         },
         "pipe.gltf: is a pipe, not a regular file"},
        {"OBJ material library climbing out",
         [](auto& l, auto&) {
             return Obj(l, std::string("mtllib ../outside.mtl\n") + TRIANGLE_OBJ + "f 1 2 3\n");
         },
         "material library \"../outside.mtl\" is refused"},
        {"OBJ material library by absolute path",
         [](auto& l, auto&) {
             return Obj(l, std::string("mtllib /etc/passwd\n") + TRIANGLE_OBJ + "f 1 2 3\n");
         },
         "material library \"/etc/passwd\" is refused: it is an absolute path"},
        {"OBJ material library that is a pipe",
         [](auto& l, auto&) {
             ::mkfifo((l / "pipe.mtl").c_str(), 0600);
             return Obj(l, std::string("mtllib pipe.mtl\n") + TRIANGLE_OBJ + "f 1 2 3\n");
         },
         "material library \"pipe.mtl\" is a pipe"},
        {"OBJ texture climbing out",
         [](auto& l, auto&) {
             // The library lies inside the folder and is in order. The name to refuse is one step
             // further on, in a file that the model names.
             return Obj(l, std::string("mtllib box.mtl\nusemtl paint\n") + TRIANGLE_OBJ + "f 1 2 3\n",
                        "newmtl paint\nKd 1 1 1\nmap_Kd ../outside.png\n");
         },
         "texture \"../outside.png\" is refused"},
    };
    // Each case gets a new folder, so links and pipes from one cannot affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::TempDir dir;
        const fs::path level = dir.Path() / "level";
        fs::create_directory(level);
        // The files outside really exist and are well formed. If a rule failed to hold, the read
        // would succeed and show as accepted, rather than being hidden by a missing-file error.
        WriteText(dir.Path() / "outside.bin", std::string(36, '\0')); // as long as the triangle's buffer
        WriteText(dir.Path() / "outside.mtl", "newmtl paint\nKd 1 0 0\n");
        Testing::WritePng(dir.Path() / "outside.png", 1, 1, {1, 2, 3});
        const fs::path model = c.write(level, dir.Path());
        const std::string message = Refusal(model);
        // The message has to name the model even when the fault is in a file it refers to.
        EXPECT_NE(message.find(model.string() + ": "), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

TEST(LevelFilesTest, FilesInSubfoldersAndDataUrisAreReadButTheWorkingFolderIsNeverSearched) {
    Testing::TempDir dir;
    fs::create_directories(dir.Path() / "parts");
    const fs::path model =
        WriteEdited(Triangle(), dir.Path(), [](json& j) { j["buffers"][0]["uri"] = "parts/tri.bin"; });
    // The fixture puts tri.bin at the top, so it is moved after writing. With none left there, a
    // successful read shows that the subfolder was used.
    fs::rename(dir.Path() / "tri.bin", dir.Path() / "parts" / "tri.bin");
    EXPECT_EQ(App::ModelImporter::Read(model).TriangleCount(), 1u);

    // Nine floats of zeros and ones as base64, in the file itself.
    WriteEdited(Triangle(), dir.Path(), [](json& j) {
        // Writing the fixture again replaces the same tri.gltf, so `model` still points to the
        // file being tested.
        j["buffers"][0]["uri"] = "data:application/octet-stream;base64,"
                                 "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";
    });
    EXPECT_EQ(App::ModelImporter::Read(model).TriangleCount(), 1u);

    // A buffer that exists only in the working folder is missing from the level's.
    const std::string onlyHere = "level-files-test-" + std::to_string(::getpid()) + ".bin";
    // The process number in the name keeps test runs sharing a working folder apart. The 36 bytes
    // are as many as the triangle needs, so a reader that searched here would accept the model.
    WriteText(fs::current_path() / onlyHere, std::string(36, '\0'));
    WriteEdited(Triangle(), dir.Path(), [&](json& j) { j["buffers"][0]["uri"] = onlyHere; });
    const std::string message = Refusal(model);
    // Deleted before the message is checked, since this file lies outside the temporary folder
    // that goes with the test.
    fs::remove(fs::current_path() / onlyHere);
    EXPECT_NE(message.find("buffer \"" + onlyHere + "\" does not exist"), std::string::npos) << message;
}

TEST(LevelFilesTest, CountsDepthsAndSizesAreBoundedBeforeAnythingIsAllocated) {
    const std::vector<Case> cases = {
        {"accessor of two billion vertices and no data",
         [](auto& l, auto&) {
             return WriteEdited(Triangle(), l, [](json& j) {
                 // An accessor without a buffer view stands for zeros in glTF, so there is no data
                 // whose length could contradict the count. Only a limit on the count itself can
                 // stop the allocation.
                 j["accessors"][0]["count"] = 2'000'000'000;
                 j["accessors"][0].erase("bufferView");
             });
         },
         "accessor 0 has 2000000000 elements; at most 2000000 are allowed"},
        {"accessor of ten million vertices over a small buffer",
         [](auto& l, auto&) {
             // Here the 36-byte buffer is too small as well, but the message expected is the one
             // about the count, so that limit is tested first.
             return WriteEdited(Triangle(), l, [](json& j) { j["accessors"][0]["count"] = 10'000'000; });
         },
         "at most 2000000 are allowed"},
        {"accessor past its buffer, with an offset near 2^64",
         [](auto& l, auto&) {
             // The offset is only 616 bytes short of 2^64 and far past the 36-byte buffer. The
             // case asks no more than that the message names the accessor.
             return WriteEdited(Triangle(), l,
                                [](json& j) { j["accessors"][0]["byteOffset"] = 18446744073709551000ull; });
         },
         "accessor 0"},
        {"node chain 100,000 deep",
         [](auto& l, auto&) {
             return WriteEdited(Triangle(), l, [](json& j) {
                 j["nodes"] = json::array();
                 // Node i has node i + 1 as its child, and only the last, 99,999, holds the mesh.
                 // A walk that called itself for each level without a limit could run out of
                 // stack.
                 for (int i = 0; i < 100'000; ++i)
                     j["nodes"].push_back(i + 1 < 100'000 ? json{{"children", {i + 1}}} : json{{"mesh", 0}});
                 j["scenes"] = {{{"nodes", {0}}}};
             });
         },
         "its node hierarchy is deeper than 128 levels"},
        {"node cycle",
         [](auto& l, auto&) {
             return WriteEdited(Triangle(), l, [](json& j) {
                 // Node 0 leads to 1, 1 to 2 and 2 back to 0. The scene starts at 0, so the walk
                 // enters the loop.
                 j["nodes"] = {{{"children", {1}}}, {{"children", {2}}, {"mesh", 0}}, {{"children", {0}}}};
                 j["scenes"] = {{{"nodes", {0}}}};
             });
         },
         "its node hierarchy has a cycle"},
        {"31 nodes each listing the next twice",
         [](auto& l, auto&) {
             return WriteEdited(Triangle(), l, [](json& j) {
                 j["nodes"] = json::array();
                 // Each level doubles the placements, so the mesh would be placed 2^30 times, over
                 // a billion. The tree is only 31 levels deep and has no cycle, so neither of
                 // those rules stops it; the placements themselves must be counted.
                 for (int i = 0; i < 30; ++i)
                     j["nodes"].push_back({{"children", {i + 1, i + 1}}});
                 j["nodes"].push_back({{"mesh", 0}});
                 j["scenes"] = {{{"nodes", {0}}}};
             });
         },
         "its nodes are placed more than 100000 times"},
        {"JSON nested 100,000 deep",
         [](auto& l, auto&) {
             const fs::path file = Triangle().Write(l, "tri");
             std::string text = json::parse(std::ifstream(file)).dump();
             // The dumped text ends with the closing brace of the root object, so inserting one
             // character before the end adds a last member. The brackets balance, which leaves the
             // depth as the only reason to refuse.
             text.insert(text.size() - 1,
                         ",\"extras\":" + std::string(100'000, '[') + std::string(100'000, ']'));
             WriteText(file, text);
             return file;
         },
         "nests deeper than 64 levels"},
        {"texture of 18000 x 19800 pixels in a small file",
         [](auto& l, auto&) {
             const fs::path file = TexturedTriangle(l, "huge.png");
             Testing::WritePng(l / "huge.png", 1, 1, {1, 2, 3});
             // Opened for reading and writing so that the rest of the small picture is kept;
             // opening for writing alone would empty it.
             std::fstream png(l / "huge.png", std::ios::in | std::ios::out | std::ios::binary);
             // Big-endian, as PNG stores its numbers: 0x4650 is 18000 and 0x4d58 is 19800. At four
             // bytes a pixel that would be over 1.4 billion bytes, so the size must be judged from
             // the header, before decoding.
             const unsigned char size[8] = {0, 0, 0x46, 0x50, 0, 0, 0x4d, 0x58}; // IHDR width, height
             // The width starts after the 8-byte signature and the first chunk's 4-byte length and
             // 4-byte type.
             png.seekp(16);
             png.write(reinterpret_cast<const char*>(size), 8);
             return file;
         },
         "texture \"huge.png\" does not load: it is 18000 x 19800 pixels; at most 4096 x 4096 are allowed"},
        {"2000 copies of one triangle in one place",
         [](auto& l, auto&) {
             return WriteEdited(Triangle(), l, [](json& j) {
                 j["nodes"] = json::array();
                 // Nodes 0 to 1999 all have node 2000, which holds the mesh, as their child. That
                 // is well under 100000 placements and only two levels deep, but the copies
                 // coincide, so each edge would have 2000 triangles where 64 are allowed.
                 for (int i = 0; i < 2000; ++i)
                     j["nodes"].push_back({{"children", {2000}}});
                 j["nodes"].push_back({{"mesh", 0}});
             });
         },
         "has more than 64 triangles at one edge"},
        {"OBJ of more than two million vertices",
         [](auto& l, auto&) {
             std::string text;
             for (int i = 0; i < 2'000'001; ++i)
                 text += "v 0 0 0\n";
             return Obj(l, text);
         },
         "line 2000001: more than 2000000 vertices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::TempDir dir;
        const fs::path model = c.write(dir.Path(), dir.Path());
        const std::string message = Refusal(model);
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        // Some of these inputs are huge, yet the message must still be a single line.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

TEST(LevelFilesTest, NumbersThatAreNotFiniteOrOutOfRangeAreRefusedWhereTheyStand) {
    const float nan = std::nanf("");
    const std::vector<Case> cases = {
        {"glTF coordinate of 3e38",
         [](auto& l, auto&) {
             // 3e38 is still a finite float, whose largest value is about 3.4e38. A check for
             // finite numbers alone would let it through, so this tests the limit on distance.
             return Triangle({0, 0, 0, 3e38f, 0, 0, 0, 1, 0}).Write(l, "tri");
         },
         "accessor 0 places a vertex at 3e+38 on the x axis"},
        {"glTF coordinate that is not a number",
         [nan](auto& l, auto&) {
             // The value goes into the binary buffer, so it can be found only by looking at the
             // vertices, not while parsing the JSON.
             return Triangle({0, 0, 0, 1, nan, 0, 0, 1, 0}).Write(l, "tri");
         },
         "places a vertex at nan on the"},
        {"glTF base colour above 1",
         [](auto& l, auto&) {
             return WriteEdited(Triangle(), l, [](json& j) {
                 // The plain triangle has no material, so one is added and then given to the
                 // primitive. Only the red value, 2, is out of range.
                 j["materials"] = {{{"pbrMetallicRoughness", {{"baseColorFactor", {2, 0, 0, 1}}}}}};
                 j["meshes"][0]["primitives"][0]["material"] = 0;
             });
         },
         "material 0 has a base colour factor outside 0 to 1"},
        {"OBJ vertex of nan", [](auto& l, auto&) { return Obj(l, "v nan 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"); },
         "line 1: \"nan\" is not a finite number"},
        {"OBJ vertex of 1e400",
         [](auto& l, auto&) { return Obj(l, "v 0 0 0\nv 1e400 0 0\nv 0 1 0\nf 1 2 3\n"); },
         "line 2: \"1e400\" is not a finite number"},
        {"OBJ coordinate of 3e38",
         [](auto& l, auto&) { return Obj(l, "v 0 0 0\nv 3e38 0 0\nv 0 1 0\nf 1 2 3\n"); },
         "line 2: a coordinate of 3e38 is farther than"},
        {"OBJ index past an int",
         [](auto& l, auto&) { return Obj(l, std::string(TRIANGLE_OBJ) + "f 1 2 99999999999\n"); },
         "line 4: face index \"99999999999\" is not a vertex number"},
        {"MTL colour of nan",
         [](auto& l, auto&) {
             // All three values are bad, and the message names the first. The line number counts
             // within the library, not within the OBJ.
             return Obj(l, std::string("mtllib box.mtl\nusemtl paint\n") + TRIANGLE_OBJ + "f 1 2 3\n",
                        "newmtl paint\nKd nan inf -1e30\n");
         },
         "material library \"box.mtl\" line 2: Kd \"nan\" is not a colour from 0 to 1"},
        {"MTL colour above 1",
         [](auto& l, auto&) {
             // 0.5 is in range, so the message has to name the second value; each part of the
             // colour is checked by itself.
             return Obj(l, std::string("mtllib box.mtl\nusemtl paint\n") + TRIANGLE_OBJ + "f 1 2 3\n",
                        "newmtl paint\nKd 0.5 1.2 0\n");
         },
         "line 2: Kd \"1.2\" is not a colour from 0 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::TempDir dir;
        const std::string message = Refusal(c.write(dir.Path(), dir.Path()));
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
}

TEST(LevelFilesTest, ALevelsModelIsResolvedInsideTheLevelFolder) {
    Testing::TempDir dir;
    fs::create_directory(dir.Path() / "levels");
    // A model that would load, one folder above the one holding levels.json, so that its place is
    // the only thing wrong with it.
    Obj(dir.Path(), std::string(TRIANGLE_OBJ) + "f 1 2 3\n");
    const fs::path levels = dir.Path() / "levels" / "levels.json";
    // The same file is named twice, by a step up and by its full path.
    for (const std::string& model : {std::string("../box.obj"), (dir.Path() / "box.obj").string()}) {
        SCOPED_TRACE(model);
        // The path goes into the JSON as it is, which works as long as it holds no quotes or
        // backslashes.
        WriteText(levels, R"({"levels": [{"name": "X", "model": ")" + model + "\"}]}");
        try {
            App::LevelCatalogue::Load(levels);
            ADD_FAILURE() << "accepted";
        } catch (const Engine::SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find("field 'levels[0].model': model " +
                                                 App::LevelFolder::Quoted(model) + " is refused"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(LevelFilesTest, NamesFromFilesAreShownEscaped) {
    // Quotes and backslashes get a backslash, a line break becomes \n, and other control
    // characters become \x and two hex digits. The expected text is a raw string, so its
    // backslashes are literal. A name holding a line break therefore cannot split a message that
    // must stay on one line.
    EXPECT_EQ(App::LevelFolder::Quoted("a\"b\\c\nd\x1b[31m\x7f"), R"("a\"b\\c\nd\x1b[31m\x7f")");
}

} // namespace
