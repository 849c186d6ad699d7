// IP location against a real local HTTP server: regions of answered codes, failures, GDPR test.
#include "Services/Online/UserLocationIP.h"

#include "Engine/Core/Component.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Support/LocalHttpServer.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Tavo::UserLocationIP;

// Upper bound on the frames pumped while waiting for an answer. Each frame also sleeps 1 ms, so a
// lost answer fails the test after 5 seconds or a little more and does not hang it.
constexpr int MAX_FRAMES = 5000;

// Holds a world, a component to host the requests and the object under test. A test calls Start
// first, because the editor flag has to be known when the world is built, and then Ask, or
// RequestInfo with its own pump loop.
class UserLocationIPTest : public ::testing::Test {
protected:
    // The scene builder stores the host component in m_Host, and the next statement dereferences
    // it. This relies on AddScene running the builder before it returns.
    void Start(bool editor = false) {
        m_World = std::make_unique<Testing::TestWorld>(editor);
        m_World->AddScene(0, [this](Engine::Scene& scene) {
            m_Host = &scene.CreateObject("Services").AddComponent<Engine::Component>();
        });
        m_Location = std::make_unique<UserLocationIP>(*m_Host, nullptr);
    }

    void TearDown() override {
        // The location object was built on a component that lives in the world, so it has to go
        // before the world does.
        m_Location.reset();
        m_World.reset();
    }

    // Serves `body` and asks once; returns the callback's answers once it has been called.
    std::vector<bool> Ask(const std::string& body, int status = 200) {
        // Each call gets a path of its own (/location0, /location1 and so on), so a reply
        // registered for an earlier question cannot answer a later one.
        const std::string path = "/location" + std::to_string(m_Served++);
        m_Server.Reply(path, status, body, "application/json");
        m_Location->SetRequestInfoUrl(m_Server.Url(path));
        std::vector<bool> answers;
        // The callback appends to the vector and does not set a flag, so the number of answers is
        // checked along with their value. A timeout returns an empty vector, which equals neither
        // {true} nor {false}.
        m_Location->RequestInfo([&answers](bool ok) { answers.push_back(ok); });
        // Requests finish on another thread's time, while the callback is heard as frames are
        // stepped. The loop therefore alternates a step with a short real sleep to give the server
        // time to reply.
        for (int i = 0; i < MAX_FRAMES && answers.empty(); ++i) {
            m_World->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return answers;
    }

    // Builds a complete answer around one country code. Its "region" is "North", which the tests
    // never expect back from GetRegion, so a region taken from the answer and not from the table
    // would show. "extra" is a member the parser has to tolerate.
    static std::string Answer(const std::string& code) {
        return R"({"ipAddress": "203.0.113.7", "countryCode": ")" + code +
               R"(", "countryName": "Somewhere", "region": "North", "extra": [1, 2]})";
    }

    Tests::LocalHttpServer m_Server;
    std::unique_ptr<Testing::TestWorld> m_World;
    // Not owned; it belongs to the scene and is valid while m_World exists.
    Engine::Component* m_Host = nullptr;
    std::unique_ptr<UserLocationIP> m_Location;
    int m_Served = 0;
};

// All getters must be callable before any request and give empty text or false.
TEST_F(UserLocationIPTest, NothingIsKnownBeforeAnAnswer) {
    Start();
    EXPECT_EQ(m_Location->GetAddressInfo(), "");
    EXPECT_EQ(m_Location->GetCountryCode(), "");
    EXPECT_EQ(m_Location->GetCountryName(), "");
    EXPECT_EQ(m_Location->GetRegion(), "");
    EXPECT_FALSE(m_Location->IsHasInfo());
    EXPECT_FALSE(m_Location->IsRegionGDPR());
    // Stepping a few frames shows that construction alone sends nothing; a request needs an
    // explicit RequestInfo.
    m_World->Step(3);
    EXPECT_EQ(m_Server.RequestCount(), 0);
}

// Sends one code after another through the same object, so each row also shows that a new answer
// replaces the previous one. The region comes from the first table entry holding the code: "AM"
// and "GE" are listed under Asia as well, but Europe stands earlier.
TEST_F(UserLocationIPTest, AnsweredCodeGivesItsFirstRegion) {
    Start();
    struct Case {
        std::string code;
        std::string region;
        bool gdpr;
    };
    // "de" finds its region although the case differs, and the code itself is kept as it was sent.
    // "XX" and the empty code are successful answers with no region, which is not the same as a
    // failed request.
    const std::vector<Case> cases = {
        {"DE", "gdpr", true},
        {"CH", "gdpr", true},
        {"GB", "gdpr", true},
        {"de", "gdpr", true},
        {"NO", "europe", false},
        {"IS", "europe", false},
        {"AM", "europe", false},
        {"GE", "europe", false},
        {"GD", "north america", false},
        {"NA", "africa", false},
        {"JP", "asia", false},
        {"NZ", "oceania", false},
        {"BR", "south america", false},
        {"AE", "middle east", false},
        {"XX", "", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code '" + c.code + "'");
        EXPECT_EQ(Ask(Answer(c.code)), std::vector<bool>{true});
        EXPECT_TRUE(m_Location->IsHasInfo());
        EXPECT_EQ(m_Location->GetCountryCode(), c.code);
        EXPECT_EQ(m_Location->GetRegion(), c.region);
        EXPECT_EQ(m_Location->IsRegionGDPR(), c.gdpr);
    }
    EXPECT_EQ(m_Location->GetAddressInfo(), "203.0.113.7");
    EXPECT_EQ(m_Location->GetCountryName(), "Somewhere");
    EXPECT_TRUE(m_World->Logs().Contains(R"("countryCode": "XX")")); // the body is logged unchanged
}

// A "DE" answer goes first so that leftovers would be visible. The second answer replaces the
// whole record: without a code the region becomes empty and does not stay "gdpr".
TEST_F(UserLocationIPTest, AnswerWithoutCountryCodeHasNoRegion) {
    Start();
    ASSERT_EQ(Ask(Answer("DE")), std::vector<bool>{true});
    EXPECT_EQ(Ask(R"({"ipAddress": "198.51.100.1", "countryName": "Nowhere"})"), std::vector<bool>{true});
    EXPECT_EQ(m_Location->GetCountryCode(), "");
    EXPECT_EQ(m_Location->GetAddressInfo(), "198.51.100.1");
    EXPECT_EQ(m_Location->GetRegion(), "");
    EXPECT_FALSE(m_Location->IsRegionGDPR());
}

// "FR" is stored first, then each bad reply must answer false and leave it alone. The refused
// bodies name "JP" where they can, so a partly applied answer would change the code.
TEST_F(UserLocationIPTest, FailedOrUnreadableAnswerKeepsThePreviousOne) {
    Start();
    ASSERT_EQ(Ask(Answer("FR")), std::vector<bool>{true});
    struct Case {
        std::string body;
        int status;
    };
    // Error statuses carry a perfectly good body, which must be ignored. The other bodies come
    // with status 200 but are empty, cut short, not an object, or nested 100000 levels deep; the
    // deep one is well-formed JSON and is still refused.
    const std::vector<Case> cases = {
        {Answer("JP"), 404},
        {Answer("JP"), 500},
        {"", 200},
        {"null", 200},
        {"{\"countryCode\":", 200},
        {"[\"JP\"]", 200},
        {"{\"extra\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"countryCode\":\"JP\"}",
         200},
        {"\"JP\"", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.status) + " body '" + c.body + "'");
        // Logs pile up over the whole test, so without this the message from the 404 row would
        // satisfy the check in later rows.
        m_World->Logs().Clear();
        EXPECT_EQ(Ask(c.body, c.status), std::vector<bool>{false});
        EXPECT_EQ(m_Location->GetCountryCode(), "FR");
        EXPECT_EQ(m_Location->GetRegion(), "gdpr");
        EXPECT_TRUE(m_Location->IsHasInfo());
        // The message belongs to HTTP errors alone. A 200 reply with an unreadable body answers
        // false without it.
        EXPECT_EQ(m_World->Logs().Contains("Error get location info: "), c.status >= 400);
    }
}

// One member of an unexpected kind must not cost the whole answer. Numbers are taken as their
// text, so 33 becomes "33", while null, an array or an object leaves the member empty.
TEST_F(UserLocationIPTest, MembersOfTheWrongKindLeaveTheRestOfTheAnswer) {
    Start();
    struct Case {
        std::string body;
        std::string code, name, address;
    };
    const std::vector<Case> cases = {
        {R"({"countryCode":"DE","region":5,"countryName":"Germany"})", "DE", "Germany", ""},
        {R"({"ipAddress":null,"countryCode":"AT","countryName":null,"region":null})", "AT", "", ""},
        {R"({"ipAddress":[1],"countryCode":"FR","countryName":33,"region":{"x":1}})", "FR", "33", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(Ask(c.body), std::vector<bool>{true});
        EXPECT_EQ(m_Location->GetCountryCode(), c.code);
        EXPECT_EQ(m_Location->GetCountryName(), c.name);
        EXPECT_EQ(m_Location->GetAddressInfo(), c.address);
        // The region still comes from the country code, whatever kind of value the answer's own
        // "region" has.
        EXPECT_EQ(m_Location->GetRegion(), "gdpr");
    }
    // The parsed record does keep the answer's region, again as text, though GetRegion does not
    // report it.
    EXPECT_EQ(UserLocationIP::ParseCountryInfo(R"({"region":5})")->region, "5");
}

TEST_F(UserLocationIPTest, ALargeOrBinaryAnswerIsLoggedCutAndEscaped) {
    Start();
    // The two escapes stand in a literal of their own because a hex escape takes in all hex digits
    // that follow, and 'a' is one. The size is 6 * 1024 * 1024 + 2 = 6291458 bytes.
    const std::string body = "\x01\xff" + std::string(6 * 1024 * 1024, 'a');
    EXPECT_EQ(Ask(body), std::vector<bool>{false});
    // The log keeps the first 256 bytes: two binary ones, written as escapes, and 254 letters. The
    // limit counts bytes before escaping, and the full size follows the cut.
    const std::string expected = "\\x01\\xff" + std::string(254, 'a') + "... (6291458 bytes)";
    EXPECT_EQ(m_World->Logs().Count(expected), 1);
}

// In development mode IsRegionGDPR is true before any answer and stays true after a "US" one.
// GetRegion is not bent in the same way and still gives the real region.
TEST_F(UserLocationIPTest, DevelopmentModeAlwaysCountsAsGdpr) {
    Start(true);
    EXPECT_TRUE(m_Location->IsRegionGDPR());
    ASSERT_EQ(Ask(Answer("US")), std::vector<bool>{true});
    EXPECT_EQ(m_Location->GetRegion(), "north america");
    EXPECT_TRUE(m_Location->IsRegionGDPR());
}

// Starts a second request before the first has been answered. Neither may cancel the other or
// swallow its callback, and changing the address in between must not disturb the request already
// under way.
TEST_F(UserLocationIPTest, OverlappingRequestsEachAnswer) {
    Start();
    m_Server.Reply("/a", 200, Answer("DE"));
    m_Server.Reply("/b", 200, Answer("US"));
    std::vector<bool> answers;
    m_Location->SetRequestInfoUrl(m_Server.Url("/a"));
    m_Location->RequestInfo([&](bool ok) { answers.push_back(ok); });
    m_Location->SetRequestInfoUrl(m_Server.Url("/b"));
    m_Location->RequestInfo([&](bool ok) { answers.push_back(ok); });
    for (int i = 0; i < MAX_FRAMES && answers.size() < 2; ++i) {
        m_World->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_EQ(m_Server.RequestCount(), 2);
    // The replies may arrive in either order and the later one wins, so both codes are acceptable.
    EXPECT_TRUE(m_Location->GetCountryCode() == "DE" || m_Location->GetCountryCode() == "US");
}

} // namespace
