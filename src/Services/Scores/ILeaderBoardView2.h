// Shows two leaderboards' scores side by side and a player's rank on them.
#pragma once

#include "Services/Scores/Score2.h"

#include <map>
#include <string>

namespace Tavo {

class ILeaderBoardView2 {
public:
    virtual ~ILeaderBoardView2() = default;
    // Maps from user id to the pair of scores, name, country and VIP flag.
    virtual void Show(const std::string& boardId1, const std::string& boardId2,
                      const std::map<std::string, Score2>& scores,
                      const std::map<std::string, std::string>& names,
                      const std::map<std::string, std::string>& countries,
                      const std::map<std::string, bool>& vips) = 0;
    virtual void ShowRank2(const std::string& boardId1, const std::string& boardId2,
                           const std::string& userId, int rank, Score2 score, const std::string& country) = 0;
};

} // namespace Tavo
