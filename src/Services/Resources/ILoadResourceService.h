// Loads a texture by resource path; the services hub creates no implementation.
#pragma once

#include "Engine/Render/Texture2D.h"

#include <memory>
#include <string_view>

namespace Tavo {

class ILoadResourceService {
public:
    virtual ~ILoadResourceService() = default;
    // Nothing for an empty path; nothing and a warning naming the file for a resource that is missing or
    // does not decode.
    virtual std::shared_ptr<Engine::Texture2D> LoadTexture2D(std::string_view path) = 0;
};

} // namespace Tavo
