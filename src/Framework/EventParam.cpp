// Event arguments.
#include "Framework/EventParam.h"

#include <cstddef>
#include <typeinfo>
#include <utility>

namespace Tavo {

namespace {
// A literal nullptr counts as null, like a field that was not given.
std::any Normalised(std::any field) {
    // A std::any holding nullptr still has a value, so without this reset IsNull would answer
    // false for it. A typed null pointer is left alone: As returns null for it, yet IsNull answers
    // false.
    if (field.has_value() && field.type() == typeid(std::nullptr_t))
        field.reset();
    return field;
}
} // namespace

// In the initialiser list the name outside the parentheses is the field and the one inside is the
// parameter hiding it.
EventParam::EventParam(std::any sender) : sender(Normalised(std::move(sender))) {}

EventParam::EventParam(std::any sender, std::any p0)
    : sender(Normalised(std::move(sender))), p0(Normalised(std::move(p0))) {}

// Skipped arguments keep their place: EventParam(this, nullptr, item) leaves p0 empty and puts
// item in p1.
EventParam::EventParam(std::any sender, std::any p0, std::any p1)
    : sender(Normalised(std::move(sender))), p0(Normalised(std::move(p0))), p1(Normalised(std::move(p1))) {}

EventParam::EventParam(std::any sender, std::any p0, std::any p1, std::any p2)
    : sender(Normalised(std::move(sender))), p0(Normalised(std::move(p0))), p1(Normalised(std::move(p1))),
      p2(Normalised(std::move(p2))) {}

EventParam::EventParam(std::any sender, std::any p0, std::any p1, std::any p2, std::any p3)
    : sender(Normalised(std::move(sender))), p0(Normalised(std::move(p0))), p1(Normalised(std::move(p1))),
      p2(Normalised(std::move(p2))), p3(Normalised(std::move(p3))) {}

EventParam::EventParam(std::any sender, std::any p0, std::any p1, std::any p2, std::any p3, std::any p4)
    : sender(Normalised(std::move(sender))), p0(Normalised(std::move(p0))), p1(Normalised(std::move(p1))),
      p2(Normalised(std::move(p2))), p3(Normalised(std::move(p3))), p4(Normalised(std::move(p4))) {}

} // namespace Tavo
