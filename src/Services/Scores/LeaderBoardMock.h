// A leaderboard held in memory: submitted scores are kept and read back; showing does nothing.
#pragma once

#include "Services/Scores/ILeaderBoardService.h"

#include <map>
#include <string>

namespace Tavo {

class LeaderBoardMock : public ILeaderBoardService {
public:
    // Calls the callback with true.
    void ConnectService(Callback callback) override;
    int GetPlayerScore(const std::string& leaderBoardID, int defaultValue) const override;
    // The request forms do nothing and never call their callbacks.
    void RequestPlayerScore(const std::string& boardId, Callback callback) override;
    void RequestPlayerScore(const std::string& boardId1, const std::string& boardId2,
                            Callback callback) override;
    void RequestPlayerScoreEvent(const std::string& tableScoreName, const std::string& boardId,
                                 Callback callback) override;
    // Keeps `value` (replacing any score), then calls the callback with true.
    void SubmitPlayerScore(const std::string& leaderBoardID, int value, Callback callback) override;
    // Does nothing.
    void SubmitPlayerScore(const std::string& tableScoreName, const std::string& leaderBoardID, int value,
                           Callback callback) override;
    // Keeps both scores, then calls the callback with true once.
    void SubmitPlayerScore(const std::string& boardId1, int value1, const std::string& boardId2, int value2,
                           Callback callback) override;
    void ShowLeaderBoard() override {}
    void ShowLeaderBoard(const std::string&, ILeaderBoardView*) override {}
    void ShowLeaderBoard(const std::string&, ILeaderBoardView*, const std::string&) override {}
    void ShowLeaderBoard(const std::string&, const std::string&, ILeaderBoardView2*) override {}
    std::string GetLastResult() const override { return {}; }
    void ShowLeaderBoardCache(const std::string&, const std::string&, bool, bool,
                              ILeaderBoardView2*) override {}
    void ShowLeaderBoardCache(const std::string&, bool, bool, ILeaderBoardView*) override {}
    void SetIsCache(bool) override {}

private:
    std::map<std::string, int> data;
};

} // namespace Tavo
