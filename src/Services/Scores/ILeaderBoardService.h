// The leaderboard contract: connect, read and submit player scores, show boards.
#pragma once

#include "Services/Scores/ILeaderBoardView.h"
#include "Services/Scores/ILeaderBoardView2.h"

#include <functional>
#include <string>

namespace Tavo {

// Callbacks are optional (an empty one is skipped) and take whether the call succeeded.
class ILeaderBoardService {
public:
    using Callback = std::function<void(bool)>;

    // Virtual so that an implementation can be deleted through a pointer to this interface.
    virtual ~ILeaderBoardService() = default;
    virtual void ConnectService(Callback callback) = 0;
    // The player's score known to the service, else `defaultValue`.
    virtual int GetPlayerScore(const std::string& leaderBoardID, int defaultValue) const = 0;
    // The callback carries only a success flag; the score itself is read with GetPlayerScore. An
    // implementation may leave the callback uncalled, as LeaderBoardMock does, so a caller must
    // not wait on it.
    virtual void RequestPlayerScore(const std::string& boardId, Callback callback) = 0;
    // One callback answers for both boards, so a failure does not tell which of them it concerns.
    virtual void RequestPlayerScore(const std::string& boardId1, const std::string& boardId2,
                                    Callback callback) = 0;
    // It has the same parameter types as the two-board request, hence its own name: a table name
    // passed to that overload would compile and be taken for a board id.
    virtual void RequestPlayerScoreEvent(const std::string& tableScoreName, const std::string& boardId,
                                         Callback callback) = 0;
    // Whether `value` may replace a better score is up to the implementation, so ScoreModule
    // compares before it submits.
    virtual void SubmitPlayerScore(const std::string& leaderBoardID, int value, Callback callback) = 0;
    // The place of the int tells the overloads apart: string, string, int here, and string, int,
    // string, int for two boards.
    virtual void SubmitPlayerScore(const std::string& tableScoreName, const std::string& leaderBoardID,
                                   int value, Callback callback) = 0;
    virtual void SubmitPlayerScore(const std::string& boardId1, int value1, const std::string& boardId2,
                                   int value2, Callback callback) = 0;
    virtual void ShowLeaderBoard() = 0;
    virtual void ShowLeaderBoard(const std::string& boardId, ILeaderBoardView* view) = 0;
    virtual void ShowLeaderBoard(const std::string& boardId, ILeaderBoardView* view,
                                 const std::string& tableScoreName) = 0;
    virtual void ShowLeaderBoard(const std::string& boardId1, const std::string& boardId2,
                                 ILeaderBoardView2* view) = 0;
    virtual std::string GetLastResult() const = 0;
    virtual void ShowLeaderBoardCache(const std::string& boardId1, const std::string& boardId2, bool cacheTop,
                                      bool cacheRank, ILeaderBoardView2* view) = 0;
    virtual void ShowLeaderBoardCache(const std::string& boardId, bool cacheTop, bool cacheRank,
                                      ILeaderBoardView* view) = 0;
    virtual void SetIsCache(bool isCache) = 0;
};

} // namespace Tavo
