// One remote-configuration entry of the services configuration (kept for the file format; unread).
#pragma once

#include "Engine/Base/Json.h"

#include <string>

namespace Tavo {

struct RemoteConfigData {
    std::string keyName;
    std::string remoteKeyAndroid;
    std::string remoteKeyIOS;
    std::string testValue;
};
SPOTLESS_JSON_RECORD(RemoteConfigData, keyName, remoteKeyAndroid, remoteKeyIOS, testValue)

} // namespace Tavo
