// Texture loading from image files and from binary resources, decoded with stb_image.
#include "Services/Resources/AssetLoadResource.h"
#include "Services/Resources/BinaryLoadResource.h"

#include "Support/TestWorld.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// A 2×2 PNG: red, green / blue, half-transparent white.
std::vector<unsigned char> TinyPng() {
    // Four RGBA pixels in row order, top row first. The half-transparent last one would reveal
    // lost or premultiplied alpha.
    const unsigned char pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    std::vector<unsigned char> out;
    // The encoder hands its output to a C callback, so the lambda captures nothing and receives
    // the vector through the context pointer. It appends, which also works if the data comes in
    // several pieces. The final 8 is the row stride: 2 pixels of 4 bytes.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<unsigned char>*>(context);
            bytes->insert(bytes->end(), static_cast<unsigned char*>(data),
                          static_cast<unsigned char*>(data) + size);
        },
        &out, 2, 2, 4, pixels, 8);
    return out;
}

// Creates missing folders first, because opening a file stream does not. The stream is a
// temporary, so the file is flushed and closed when the statement ends and a loader can read it
// straight away.
void Write(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The assertion leaves just this helper when the texture is null, which keeps the lines below from
// dereferencing it; the calling test carries on.
void ExpectTinyImage(const std::shared_ptr<Engine::Texture2D>& texture) {
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->Height(), 2);
    const std::vector<uint8_t> expected = {255, 0, 0,   255, 0,   255, 0,   255,
                                           0,   0, 255, 255, 255, 255, 255, 128};
    EXPECT_EQ(texture->Pixels(), expected); // rows top-down, as the file holds them
}

// Gives each test its own world, whose log is inspected, and its own folder for the image files.
class LoadResourceTest : public ::testing::Test {
protected:
    Testing::TestWorld world;
    Testing::TempDir root;
};

} // namespace

// The same file must be found as "ui/icon.png" and as "ui/icon". An empty name, a missing file and
// a folder give a null texture and do not throw.
TEST_F(LoadResourceTest, ImageFilesLoadWithOrWithoutTheirExtension) {
    Write(root.Path() / "ui" / "icon.png", TinyPng());
    Tavo::AssetLoadResource loader(root.Path());
    ExpectTinyImage(loader.LoadTexture2D("ui/icon.png"));
    ExpectTinyImage(loader.LoadTexture2D("ui/icon"));
    EXPECT_FALSE(loader.LoadTexture2D(""));
    EXPECT_FALSE(loader.LoadTexture2D("ui/missing"));
    EXPECT_FALSE(loader.LoadTexture2D("ui")); // a folder
    // The message quotes the path as it was asked for, without any extension that was tried.
    EXPECT_TRUE(world.Logs().Contains("Image " + (root.Path() / "ui" / "missing").string() +
                                      " could not be read: no such file"));
}

// This loader adds ".bytes" to the name, so "icon" finds icon.bytes while "plain" finds nothing,
// although plain.png lies in the same folder and holds a good image.
TEST_F(LoadResourceTest, BinaryResourcesAreDecodedFromTheirBytes) {
    Write(root.Path() / "icon.bytes", TinyPng());
    Write(root.Path() / "plain.png", TinyPng());
    Tavo::BinaryLoadResource loader(root.Path());
    ExpectTinyImage(loader.LoadTexture2D("icon"));
    EXPECT_FALSE(loader.LoadTexture2D(""));
    EXPECT_FALSE(loader.LoadTexture2D("plain")); // not a binary resource
    EXPECT_FALSE(loader.LoadTexture2D("missing"));
}

// Covers three ways for existing bytes to fail: plain text, a PNG cut in half and no bytes at all.
// The cut one still begins like a PNG, so a check of the first bytes would not be enough.
TEST_F(LoadResourceTest, BytesThatAreNotAnImageGiveNothing) {
    std::vector<unsigned char> truncated = TinyPng();
    truncated.resize(truncated.size() / 2);
    Write(root.Path() / "text.bytes", {'h', 'e', 'l', 'l', 'o'});
    Write(root.Path() / "half.bytes", truncated);
    Write(root.Path() / "empty.bytes", {});
    Tavo::BinaryLoadResource loader(root.Path());
    for (const char* name : {"text", "half", "empty"}) {
        EXPECT_FALSE(loader.LoadTexture2D(name)) << name;
        // Unlike a missing file, this is reported as a decoding failure, with the full file name.
        // The check ends at the colon, so the reason that follows may vary.
        EXPECT_TRUE(
            world.Logs().Contains("Image " + (root.Path() / name).string() + ".bytes could not be decoded: "))
            << name;
    }
}
