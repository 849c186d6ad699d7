// The gameplay group.
#include "Framework/GamePlayGroup.h"

#include "Framework/Pool.h"

namespace Tavo {

void GamePlayGroup::LocateGroup() {
    Pool::Set(this);
}

} // namespace Tavo
