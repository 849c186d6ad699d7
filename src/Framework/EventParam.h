// The arguments that travel with a named event: a sender and up to five more object references.
#pragma once

#include <any>

namespace Tavo {

// A value record, copied with every delivery. Each field is empty (null) or holds what the raiser put
// there; raisers pass non-owning pointers (`EventParam(this)`), which std::any keeps without allocating,
// and a listener reads them back with As<T>(field) using the type the event's raiser documents.
class EventParam {
public:
    EventParam() = default;
    explicit EventParam(std::any sender);
    EventParam(std::any sender, std::any p0);
    EventParam(std::any sender, std::any p0, std::any p1);
    EventParam(std::any sender, std::any p0, std::any p1, std::any p2);
    EventParam(std::any sender, std::any p0, std::any p1, std::any p2, std::any p3);
    EventParam(std::any sender, std::any p0, std::any p1, std::any p2, std::any p3, std::any p4);

    // The field's pointer if it holds a T*; null when it is empty or holds anything else.
    template <class T> static T* As(const std::any& field) {
        if (const auto* held = std::any_cast<T*>(&field))
            return *held;
        return nullptr;
    }
    static bool IsNull(const std::any& field) { return !field.has_value(); }

    std::any sender;
    std::any p0;
    std::any p1;
    std::any p2;
    std::any p3;
    std::any p4;
};

} // namespace Tavo
