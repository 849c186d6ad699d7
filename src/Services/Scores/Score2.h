// A pair of scores of one user on two leaderboards.
#pragma once

namespace Tavo {

struct Score2 {
    int x = 0;
    int y = 0;
};

} // namespace Tavo
