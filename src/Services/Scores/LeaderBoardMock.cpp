// The in-memory leaderboard.
#include "Services/Scores/LeaderBoardMock.h"

namespace Tavo {

// Keeps the last submitted score of each board in a map that GetPlayerScore reads back. Answers
// come inside the call itself, and the scores last only as long as the object.
void LeaderBoardMock::ConnectService(Callback callback) {
    if (callback)
        callback(true);
}

int LeaderBoardMock::GetPlayerScore(const std::string& leaderBoardID, int defaultValue) const {
    // Uses find because operator[] would add a 0 for an unknown board, and is not available in a
    // const method.
    auto it = data.find(leaderBoardID);
    return it == data.end() ? defaultValue : it->second;
}

void LeaderBoardMock::RequestPlayerScore(const std::string&, Callback) {}

void LeaderBoardMock::RequestPlayerScore(const std::string&, const std::string&, Callback) {}

void LeaderBoardMock::RequestPlayerScoreEvent(const std::string&, const std::string&, Callback) {}

void LeaderBoardMock::SubmitPlayerScore(const std::string& leaderBoardID, int value, Callback callback) {
    // Overwrites without comparing: 50 submitted after 80 leaves 50.
    data[leaderBoardID] = value;
    if (callback)
        callback(true);
}

void LeaderBoardMock::SubmitPlayerScore(const std::string&, const std::string&, int, Callback) {}

void LeaderBoardMock::SubmitPlayerScore(const std::string& boardId1, int value1, const std::string& boardId2,
                                        int value2, Callback callback) {
    // Both scores are stored before the callback runs, so it can read either one back.
    data[boardId1] = value1;
    data[boardId2] = value2;
    if (callback)
        callback(true);
}

} // namespace Tavo
