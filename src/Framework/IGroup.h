// A group: a scene component holding the objects of one area, published in Pool by the event hub.
#pragma once

namespace Tavo {

class IGroup {
public:
    virtual ~IGroup() = default;
    // Publishes the group under its own concrete class: Pool::Set(this).
    virtual void LocateGroup() = 0;
};

} // namespace Tavo
