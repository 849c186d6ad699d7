// Best-score reconciliation.
#include "Services/Scores/ScoreModule.h"

namespace Tavo {

namespace {
// Weighs the score stored under a board id against the one the leaderboard service reports. A
// best-score read may also write: when the server's score wins, it is copied into the store.
// Setting a new best goes through that read first, while submitting compares the two scores and
// leaves the store alone. A low score of 0 or less counts as none, so the low-score methods need
// checks that the high-score ones do not.
void Report(const IScoreService::Callback& callback, bool result) {
    if (callback)
        callback(result);
}
} // namespace

int ScoreModule::GetBestHighScore(const std::string& id) {
    bool isServerScore = false;
    return GetBestHighScore(id, isServerScore);
}

int ScoreModule::GetBestHighScore(const std::string& id, bool& isServerScore) {
    const int local = GetLocalScore(id);
    const int server = GetServerScore(id, 0);
    // With 80 stored and 100 on the server, 100 is stored and returned; on a tie the local score
    // is reported.
    if (local < server) {
        dataService.SetInt(id, server);
        isServerScore = true;
        return server;
    }
    isServerScore = false;
    return local;
}

int ScoreModule::GetBestLowScore(const std::string& id) {
    bool isServerScore = false;
    return GetBestLowScore(id, isServerScore);
}

int ScoreModule::GetBestLowScore(const std::string& id, bool& isServerScore) {
    const int local = GetLocalScore(id);
    const int server = GetServerScore(id, 0);
    // The second test keeps a server score of 0, which means none, from replacing a real one. With
    // 50 stored and 40 on the server, 40 wins.
    if (local > server && server >= 1) {
        dataService.SetInt(id, server);
        isServerScore = true;
        return server;
    }
    isServerScore = false;
    return local;
}

bool ScoreModule::SetNewBestHighScore(int score, const std::string& id) {
    // The read may already have raised the stored score: with 50 stored, 90 on the server and a
    // new score of 70, the store ends at 90 and the result is false.
    if (GetBestHighScore(id) < score) {
        dataService.SetInt(id, score);
        return true;
    }
    return false;
}

bool ScoreModule::SetNewBestLowScore(int score, const std::string& id) {
    if (score < 1)
        return false;
    const int best = GetBestLowScore(id);
    // With no best yet, the first positive score is taken. After that only a lower one counts:
    // with a best of 30, 29 is stored and 30 is not.
    if (best <= 0 || best > score) {
        dataService.SetInt(id, score);
        return true;
    }
    return false;
}

bool ScoreModule::SubmitBestHighScore(const std::string& id, Callback callback) {
    const int local = GetLocalScore(id);
    if (local > GetServerScore(id, 0)) {
        // From here the service owns the callback and reports the outcome. The true below says
        // only that the score was handed over.
        leaderBoardService.SubmitPlayerScore(id, local, std::move(callback));
        return true;
    }
    Report(callback, false);
    return false;
}

bool ScoreModule::SubmitBestLowScore(const std::string& id, Callback callback) {
    const int local = GetLocalScore(id);
    if (local <= 0) {
        Report(callback, false);
        return false;
    }
    const int server = GetServerScore(id, 0);
    // Without a server score a positive local one is sent at once; against a server score of 40,
    // 35 is sent and 40 is not.
    if (server <= 0 || local < server) {
        leaderBoardService.SubmitPlayerScore(id, local, std::move(callback));
        return true;
    }
    Report(callback, false);
    return false;
}

bool ScoreModule::SubmitBestHighScore2(const std::string& id1, const std::string& id2, Callback callback) {
    const int local1 = GetLocalScore(id1);
    const int local2 = GetLocalScore(id2);
    if (local1 > GetServerScore(id1, 0) || local2 > GetServerScore(id2, 0)) {
        leaderBoardService.SubmitPlayerScore(id1, local1, id2, local2, std::move(callback));
        return true;
    }
    Report(callback, false);
    return false;
}

int ScoreModule::GetLocalScore(const std::string& id) {
    return dataService.GetInt(id, 0);
}

int ScoreModule::GetServerScore(const std::string& id, int defaultValue) {
    return leaderBoardService.GetPlayerScore(id, defaultValue);
}

} // namespace Tavo
