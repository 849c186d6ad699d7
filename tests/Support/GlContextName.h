// Readable names for tests run once per GL context kind.
#pragma once

#include "Engine/Host/WindowHost.h"

#include <gtest/gtest.h>

#include <string>

namespace Testing {

inline std::string GlContextName(const ::testing::TestParamInfo<Engine::GlContextKind>& info) {
    return info.param == Engine::GlContextKind::Gl33Core ? "Gl33Core" : "Gles30";
}

} // namespace Testing
