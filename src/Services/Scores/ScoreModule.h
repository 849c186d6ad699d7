// Best scores in the protected store (the entry under the leaderboard id), reconciled with a
// leaderboard service: a better leaderboard score replaces the local one, a better local one is
// submitted.
#pragma once

#include "Services/Scores/ILeaderBoardService.h"
#include "Services/Scores/IScoreService.h"
#include "Services/Storage/IDataService.h"

namespace Tavo {

class ScoreModule : public IScoreService {
public:
    // `data` is the protected store; neither is owned.
    ScoreModule(IDataService& data, ILeaderBoardService& leaderBoard)
        : dataService(data), leaderBoardService(leaderBoard) {}

    int GetBestHighScore(const std::string& id) override;
    int GetBestHighScore(const std::string& id, bool& isServerScore) override;
    int GetBestLowScore(const std::string& id) override;
    int GetBestLowScore(const std::string& id, bool& isServerScore) override;
    bool SetNewBestHighScore(int score, const std::string& id) override;
    // A score below 1 is rejected.
    bool SetNewBestLowScore(int score, const std::string& id) override;
    bool SubmitBestHighScore(const std::string& id, Callback callback) override;
    bool SubmitBestLowScore(const std::string& id, Callback callback) override;
    bool SubmitBestHighScore2(const std::string& id1, const std::string& id2, Callback callback) override;
    int GetLocalScore(const std::string& id) override;
    int GetServerScore(const std::string& id, int defaultValue) override;

private:
    IDataService& dataService;
    ILeaderBoardService& leaderBoardService;
};

} // namespace Tavo
