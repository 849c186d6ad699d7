// The user interface group.
#include "Framework/UIGroup.h"

#include "Framework/Pool.h"

namespace Tavo {

void UIGroup::LocateGroup() {
    Pool::Set(this);
}

} // namespace Tavo
