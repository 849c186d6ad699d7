// A second JSON service, on the engine's JSON utility (ParseJson / record conversion); the services
// hub does not use it.
#pragma once

#include "Services/Json/IJsonService.h"

namespace Tavo {

class EngineJsonModule : public IJsonService {
protected:
    std::string WriteJson(const Engine::Json& value) const override;
    std::optional<Engine::Json> ReadJson(std::string_view text) const override;
};

} // namespace Tavo
