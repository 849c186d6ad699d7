// The stand-ins' record files: bounded, two files at most, no line split or lost at a rotation.
#include "Sdk/SdkEventLog.h"
#include "Support/TestWorld.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(SdkEventLogTest, RotatesAtTheCapKeepingOneOlderFileOfWholeLines) {
    constexpr std::uintmax_t CAP = 2000;
    Testing::TempDir dir;
    Sdk::SdkEventLog log("sdk-test.jsonl", CAP);
    log.SetFolder(dir.Path());
    constexpr int COUNT = 300;
    for (int i = 0; i < COUNT; ++i)
        log.Append(Engine::Json{{"n", i}});

    const auto current = dir.Path() / "sdk-test.jsonl";
    const auto older = dir.Path() / "sdk-test.jsonl.1";
    EXPECT_LE(std::filesystem::file_size(current), CAP);
    EXPECT_LE(std::filesystem::file_size(older), CAP);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2) << "no third file";
    // The two files hold the latest lines, in order, each a whole record.
    std::vector<std::string> lines = Lines(older);
    for (const std::string& line : Lines(current))
        lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    const int first = COUNT - static_cast<int>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(Engine::Json::parse(lines[i]).at("n"), first + static_cast<int>(i));
}

} // namespace
