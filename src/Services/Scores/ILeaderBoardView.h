// Shows one leaderboard's scores and a player's rank.
#pragma once

#include <map>
#include <string>

namespace Tavo {

class ILeaderBoardView {
public:
    virtual ~ILeaderBoardView() = default;
    // Maps from user id to score, name, country and VIP flag.
    virtual void Show(const std::string& boardId, const std::map<std::string, int>& scores,
                      const std::map<std::string, std::string>& names,
                      const std::map<std::string, std::string>& countries,
                      const std::map<std::string, bool>& vips) = 0;
    virtual void ShowRank(const std::string& boardId, const std::string& userId, int rank, int score,
                          const std::string& country) = 0;
};

} // namespace Tavo
