// Best scores in the protected store reconciled with the in-memory leaderboard.
#include "Services/Scores/ScoreModule.h"
#include "Services/Json/JsonSerializerModule.h"
#include "Services/Scores/LeaderBoardMock.h"
#include "Services/Storage/SecurePlayerPrefsModule.h"

#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Supplies the protected store with secrets written here, so these tests do not depend on the ones
// the game uses. The values have to pass the checks of FromSettings, for instance 16 hexadecimal
// digits for the salt.
Tavo::SecureStoreSecrets Secrets() {
    nlohmann::ordered_json json = {{"secureStore",
                                    {{"salt", "0123456789abcdef"},
                                     {"keyPassPhrase", "abcdefabcdefabcdefabcdefabcdefab"},
                                     {"keyNamePassPhrase", "12341234123412341234123412341234"}}}};
    return Tavo::SecureStoreSecrets::FromSettings(Engine::Settings("s.json", json));
}

// Wires a real protected store and an in-memory board to the score module, so that a test can set
// either side directly and then watch how the module reconciles them.
class ScoreTest : public ::testing::Test {
protected:
    // Records every callback result.
    Tavo::IScoreService::Callback Record() {
        // Captures the fixture, so results holds the answers of all calls in the order they came.
        return [this](bool ok) { results.push_back(ok); };
    }

    // The order of these members matters: data is built from json and the world's preferences, and
    // scores from data and board. Members are initialised from top to bottom and destroyed in
    // reverse.
    Testing::TestWorld world;
    Tavo::JsonSerializerModule json;
    Tavo::SecurePlayerPrefsModule data{json, Secrets(), world.Runtime().Prefs()};
    Tavo::LeaderBoardMock board;
    Tavo::ScoreModule scores{data, board};
    std::vector<bool> results;
};

} // namespace

// The first call finds nothing on the board and submits 5. The second finds 5 against 5, and a tie
// is not a win. The callback is still called then, with false, so a caller waiting for it is not
// left hanging.
TEST_F(ScoreTest, SubmitsTheLocalHighScoreOnlyWhileItBeatsTheBoard) {
    data.SetInt("board", 5);
    EXPECT_TRUE(scores.SubmitBestHighScore("board", Record()));
    // The default of -1 tells a missing entry from a score of 0.
    EXPECT_EQ(board.GetPlayerScore("board", -1), 5);
    EXPECT_FALSE(scores.SubmitBestHighScore("board", Record()));
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_FALSE(scores.SubmitBestHighScore("board", nullptr)); // no callback is fine
}

// A new best must be strictly higher: after 12, another 12 and a 3 are refused and 13 is taken.
// The board id serves as the key in the protected store.
TEST_F(ScoreTest, LocalScoresLiveInTheProtectedStoreUnderTheBoardId) {
    EXPECT_EQ(scores.GetLocalScore("board"), 0);
    EXPECT_TRUE(scores.SetNewBestHighScore(12, "board"));
    EXPECT_EQ(data.GetInt("board", 0), 12);
    EXPECT_FALSE(world.Runtime().Prefs().HasKey("board")); // hashed name only
    EXPECT_FALSE(scores.SetNewBestHighScore(12, "board"));
    EXPECT_FALSE(scores.SetNewBestHighScore(3, "board"));
    EXPECT_TRUE(scores.SetNewBestHighScore(13, "board"));
}

// Scores are put on the board directly, as if they had come from elsewhere, to see them pulled
// into the local store.
TEST_F(ScoreTest, BetterBoardScoresReplaceTheLocalOnes) {
    board.SubmitPlayerScore("high", 40, nullptr);
    data.SetInt("high", 10);
    bool isServer = false;
    EXPECT_EQ(scores.GetBestHighScore("high", isServer), 40);
    EXPECT_TRUE(isServer);
    EXPECT_EQ(scores.GetLocalScore("high"), 40);
    // The first call copied 40 into the local store, so the two sides are now equal and the same
    // score counts as local. Reading a best score therefore has a side effect.
    EXPECT_EQ(scores.GetBestHighScore("high", isServer), 40);
    EXPECT_FALSE(isServer);
    // A board score of 60 makes 50 no new best.
    board.SubmitPlayerScore("high", 60, nullptr);
    // Returns false, yet still stores the board's 60 as the local score. The comparison is made
    // after the board's better score has been taken over.
    EXPECT_FALSE(scores.SetNewBestHighScore(50, "high"));
    EXPECT_EQ(scores.GetLocalScore("high"), 60);
}

// Here 0 means that no score exists, since a lower number would otherwise win. The first part
// reads the best of local and board scores, and the second sets new ones.
TEST_F(ScoreTest, LowScoresArePositiveAndLowerIsBetter) {
    struct Case {
        int local;
        int server;
        int best;
        bool isServer;
    };
    // With 30 and 20 the board wins, with 20 and 30 the local score does. A local 0 is returned as
    // it is even when the board holds 20, so the board's score is not taken over in that case.
    for (const Case& c : {Case{0, 0, 0, false}, Case{30, 0, 30, false}, Case{30, 20, 20, true},
                          Case{20, 30, 20, false}, Case{0, 20, 0, false}}) {
        Tavo::LeaderBoardMock freshBoard;
        Tavo::ScoreModule module(data, freshBoard);
        data.SetInt("low", c.local);
        // Leaves the board without an entry for 0, so these rows test a missing score and not a
        // stored zero.
        if (c.server != 0)
            freshBoard.SubmitPlayerScore("low", c.server, nullptr);
        // Starts at the opposite of the expected value, so the check fails if the call forgets to
        // write it.
        bool isServer = !c.isServer;
        EXPECT_EQ(module.GetBestLowScore("low", isServer), c.best) << c.local << "/" << c.server;
        EXPECT_EQ(isServer, c.isServer) << c.local << "/" << c.server;
    }
    // Clears what the last row left in the shared store. From here 0 and -3 are refused as not
    // positive, 10 is taken because nothing is stored yet, 12 and a second 10 are no improvement,
    // and 8 is.
    data.SetInt("low", 0);
    Tavo::LeaderBoardMock emptyBoard;
    Tavo::ScoreModule module(data, emptyBoard);
    EXPECT_FALSE(module.SetNewBestLowScore(0, "low"));
    EXPECT_FALSE(module.SetNewBestLowScore(-3, "low"));
    EXPECT_TRUE(module.SetNewBestLowScore(10, "low"));
    EXPECT_FALSE(module.SetNewBestLowScore(12, "low"));
    EXPECT_FALSE(module.SetNewBestLowScore(10, "low"));
    EXPECT_TRUE(module.SetNewBestLowScore(8, "low"));
    EXPECT_EQ(module.GetLocalScore("low"), 8);
}

// A low score goes up when it is positive and the board has none, or a higher one. So 9 replaces
// 12, but neither 9 nor 5, and a local 0 or -4 is not sent at all.
TEST_F(ScoreTest, SubmitBestLowScore) {
    struct Case {
        int local;
        int server;
        bool submitted;
    };
    for (const Case& c : {Case{0, 0, false}, Case{-4, 0, false}, Case{9, 0, true}, Case{9, 12, true},
                          Case{9, 9, false}, Case{9, 5, false}}) {
        Tavo::LeaderBoardMock freshBoard;
        Tavo::ScoreModule module(data, freshBoard);
        data.SetInt("low", c.local);
        if (c.server != 0)
            freshBoard.SubmitPlayerScore("low", c.server, nullptr);
        // Stays empty if the callback is never called, which a plain false would hide.
        std::optional<bool> called;
        EXPECT_EQ(module.SubmitBestLowScore("low", [&](bool ok) { called = ok; }), c.submitted) << c.local;
        EXPECT_EQ(called, c.submitted) << c.local;
        // A refused submit must leave the board untouched. The default of 0 matches the rows where
        // the board has no entry.
        EXPECT_EQ(freshBoard.GetPlayerScore("low", 0), c.submitted ? c.local : c.server) << c.local;
    }
}

// Board "a" holds 5 against a local 3, while "b" has no entry against a local 7. The win on "b"
// alone sends both, so "a" drops from 5 to 3. In the second call both sides are equal and nothing
// is sent.
TEST_F(ScoreTest, SubmitBestHighScore2SubmitsBothWhenEitherBeatsItsBoard) {
    data.SetInt("a", 3);
    data.SetInt("b", 7);
    board.SubmitPlayerScore("a", 5, nullptr);
    EXPECT_TRUE(scores.SubmitBestHighScore2("a", "b", Record()));
    EXPECT_EQ(board.GetPlayerScore("a", 0), 3); // both local scores go up, as they are
    EXPECT_EQ(board.GetPlayerScore("b", 0), 7);
    EXPECT_FALSE(scores.SubmitBestHighScore2("a", "b", Record()));
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

// One recorder is shared by all calls, so the final count shows which of them answer: connecting
// and the three plain submits. The requests and the table form stay silent.
TEST(LeaderBoardMock, KeepsScoresInMemoryAndAnswersConnectAndSubmit) {
    Tavo::LeaderBoardMock board;
    std::vector<bool> results;
    auto record = [&](bool ok) { results.push_back(ok); };
    board.ConnectService(record);
    board.RequestPlayerScore("x", record);
    board.RequestPlayerScore("x", "y", record);
    board.RequestPlayerScoreEvent("t", "x", record);
    board.SubmitPlayerScore("t", "x", 99, record); // the table form does nothing
    EXPECT_EQ(board.GetPlayerScore("x", -1), -1);
    board.SubmitPlayerScore("x", 4, record);
    board.SubmitPlayerScore("x", 2, record); // replaces, even when lower
    // Submits to two boards but answers once, which makes it the fourth and last result.
    board.SubmitPlayerScore("y", 1, "z", 2, record);
    EXPECT_EQ(board.GetPlayerScore("x", -1), 2);
    EXPECT_EQ(board.GetPlayerScore("z", -1), 2);
    EXPECT_EQ(results, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(board.GetLastResult(), "");
}
