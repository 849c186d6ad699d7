// Best scores per leaderboard, kept locally and reconciled with a leaderboard service.
#pragma once

#include <functional>
#include <string>

namespace Tavo {

// `id` is a leaderboard id. Callbacks are optional and take whether a score was submitted.
class IScoreService {
public:
    using Callback = std::function<void(bool)>;

    virtual ~IScoreService() = default;
    virtual int GetBestHighScore(const std::string& id) = 0;
    // The higher of the local and the leaderboard score; `isServerScore` tells whether it was the latter.
    virtual int GetBestHighScore(const std::string& id, bool& isServerScore) = 0;
    virtual int GetBestLowScore(const std::string& id) = 0;
    // The lower positive score (0 means none); `isServerScore` tells whether it was the leaderboard's.
    virtual int GetBestLowScore(const std::string& id, bool& isServerScore) = 0;
    virtual bool SetNewBestHighScore(int score, const std::string& id) = 0;
    virtual bool SetNewBestLowScore(int score, const std::string& id) = 0;
    virtual bool SubmitBestHighScore(const std::string& id, Callback callback) = 0;
    virtual bool SubmitBestLowScore(const std::string& id, Callback callback) = 0;
    virtual bool SubmitBestHighScore2(const std::string& id1, const std::string& id2, Callback callback) = 0;
    // The stored score under `id`, 0 when absent.
    virtual int GetLocalScore(const std::string& id) = 0;
    virtual int GetServerScore(const std::string& id, int defaultValue) = 0;
};

} // namespace Tavo
