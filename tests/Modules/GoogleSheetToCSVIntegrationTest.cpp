// Spreadsheet downloads against a real local HTTP server: rows, errors, the developer check.
#include "Modules/GoogleSheetToCSV.h"

#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Support/LocalHttpServer.h"
#include "Support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

using TavoModules::GoogleSheetToCSV;
using Rows = GoogleSheetToCSV::Rows;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Downloads sheets over real HTTP from a server in the same process and checks what reaches the
// caller. Each test starts a download on the loader, then steps the world until a callback, a
// request count or a log entry shows the result. The server's handler notes the query it was sent
// in members that the tests read back under the same mutex, because the handler runs on the
// server's own threads.
constexpr int MAX_FRAMES = 5000;
// Rows end in CR LF, while the break inside the last quoted cell is a bare LF. The quoted comma
// and that inner break must both survive as cell content.
const char* const SHEET_CSV = "name,note\r\napple,\"red, round\"\r\npear,\"two\nlines\"";

class GoogleSheetToCSVTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene has to be built by the time AddScene returns, since the next statement already
        // uses m_Sheet.
        m_World.AddScene(0, [this](Engine::Scene& scene) {
            m_Sheet = &scene.CreateObject("Modules").AddComponent<GoogleSheetToCSV>();
        });
        m_Sheet->SetBaseUrl(m_Server.Url("/"));
        m_Server.Get("/spreadsheets/d/DOC/export", [this](const httplib::Request& request,
                                                          httplib::Response& response) {
            std::lock_guard lock(m_Mutex);
            m_Format = request.get_param_value("format");
            // An absent gid is kept apart from an empty one, so a test can prove that the
            // parameter was not sent at all.
            m_Gid = request.has_param("gid") ? std::optional(request.get_param_value("gid")) : std::nullopt;
            response.set_content(SHEET_CSV, "text/csv");
        });
        m_Server.Reply("/spreadsheets/d/GONE/export", 404, "no such sheet");
    }

    // Gives up after 5000 frames, which the 1 ms sleeps stretch to at least five seconds. The
    // condition is evaluated again at the end, so a result that arrives in the last frame still
    // counts.
    bool StepUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < MAX_FRAMES && !condition(); ++i) {
            m_World.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }

    Tests::LocalHttpServer m_Server;
    Testing::TestWorld m_World;
    GoogleSheetToCSV* m_Sheet = nullptr;
    std::mutex m_Mutex;
    std::string m_Format;
    std::optional<std::string> m_Gid;
};

TEST_F(GoogleSheetToCSVTest, DocumentAddressDownloadsTheSheetAsRows) {
    std::optional<Rows> rows;
    std::optional<std::string> error;
    m_Sheet->DownLoadCsv(
        m_Server.Url("/spreadsheets/d/DOC/edit#gid=42"), false, [&](const Rows& r) { rows = r; },
        [&](const std::string& e) { error = e; });
    // Waiting for either callback lets a failed download end the wait at once and show its message
    // below.
    ASSERT_TRUE(StepUntil([&] { return rows || error; }));
    ASSERT_FALSE(error) << *error;
    EXPECT_EQ(*rows, (Rows{{"name", "note"}, {"apple", "red, round"}, {"pear", "two\nlines"}}));
    std::lock_guard lock(m_Mutex);
    EXPECT_EQ(m_Format, "csv");
    EXPECT_EQ(m_Gid, "42");
}

TEST_F(GoogleSheetToCSVTest, IdsDownloadWithoutASheetAndSkipTheFirstLine) {
    std::optional<Rows> rows;
    m_Sheet->DownLoadCsv(
        "DOC", std::nullopt, true, [&](const Rows& r) { rows = r; }, nullptr);
    ASSERT_TRUE(StepUntil([&] { return rows.has_value(); }));
    EXPECT_EQ(*rows, (Rows{{"apple", "red, round"}, {"pear", "two\nlines"}}));
    std::lock_guard lock(m_Mutex);
    // No sheet was given, so the request must carry no gid.
    EXPECT_FALSE(m_Gid);
}

TEST_F(GoogleSheetToCSVTest, FailedDownloadReachesOnErrorOnlyWhenPresent) {
    std::optional<std::string> error;
    bool completed = false;
    m_Sheet->DownLoadCsv(
        "GONE", std::string("1"), false, [&](const Rows&) { completed = true; },
        [&](const std::string& e) { error = e; });
    ASSERT_TRUE(StepUntil([&] { return error.has_value(); }));
    EXPECT_THAT(*error, StartsWith("Error downloading: "));
    EXPECT_THAT(*error, HasSubstr("404"));
    EXPECT_FALSE(completed);

    // Leaves only what the second download logs for the emptiness check at the end.
    m_World.Logs().Clear();
    const int before = m_Server.RequestCount();
    m_Sheet->DownLoadCsv(
        "GONE", std::nullopt, false, [&](const Rows&) { completed = true; }, nullptr);
    // Without an error handler no callback marks the end, so the server's counter shows that the
    // request arrived. The ten further frames give the loader time to handle the 404, which must
    // stay silent.
    ASSERT_TRUE(StepUntil([&] { return m_Server.RequestCount() > before; }));
    m_World.Step(10);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(m_World.Logs().Entries().empty());
}

TEST_F(GoogleSheetToCSVTest, DeveloperCheckLogsIdsAndEveryCell) {
    const std::string docId = GoogleSheetToCSV::GetDocId(GoogleSheetToCSV::TEST_SHEET_PATH);
    ASSERT_FALSE(docId.empty());
    // The reply must be registered before the check runs, under the id taken from the built-in
    // sheet address.
    m_Server.Reply("/spreadsheets/d/" + docId + "/export", 200, "k,v\nhello,\"wor,ld\"");
    m_Sheet->TestDownloadFromUrl();
    // Both ids are logged before any frame is stepped; the cells follow once the download is in.
    EXPECT_EQ(m_World.Logs().Count("GoogleSheetToCSV docId: " + docId), 1);
    EXPECT_EQ(m_World.Logs().Count("GoogleSheetToCSV sheetId: 0"), 1);
    // This is the last cell of the sheet, so the counts of the earlier cells are read after it has
    // appeared.
    ASSERT_TRUE(StepUntil([&] { return m_World.Logs().Count("wor,ld") == 1; }));
    EXPECT_EQ(m_World.Logs().Count("hello"), 1);
    EXPECT_EQ(m_World.Logs().Count("k"), 1);
}

} // namespace
