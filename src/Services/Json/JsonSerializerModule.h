// The JSON service the services hub uses: nlohmann's own compact writer and parser.
#pragma once

#include "Services/Json/IJsonService.h"

namespace Tavo {

class JsonSerializerModule : public IJsonService {
protected:
    // No indentation; invalid UTF-8 in a text becomes U+FFFD instead of throwing.
    std::string WriteJson(const Engine::Json& value) const override;
    std::optional<Engine::Json> ReadJson(std::string_view text) const override;
};

} // namespace Tavo
