// The group template.
#include "Framework/EmptyGroup.h"

#include "Framework/Pool.h"

namespace Tavo {

void EmptyGroup::LocateGroup() {
    Pool::Set(this);
}

} // namespace Tavo
