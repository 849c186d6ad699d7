// The names of the framework's events: a group name, a point and an upper snake case name.
#pragma once

#include <string_view>

namespace Tavo {

// Gives raisers and listeners one shared spelling for each event. Delivery hands the text to the
// active listeners, which compare it by exact content, so a raiser and a listener that spell a
// name differently miss each other without an error. The nested structs only scope the constants;
// the group prefix is written out by hand in each string.
struct EventList {
    static constexpr std::string_view NONE = "NONE";

    struct GamePlay {
        static constexpr std::string_view SPAWN_ALLY = "GamePlay.SPAWN_ALLY";
        static constexpr std::string_view SPAWN_ENEMY = "GamePlay.SPAWN_ENEMY";
    };

    struct Service {
        static constexpr std::string_view LOAD_SCENE = "Service.LOAD_SCENE";
        static constexpr std::string_view INIT_DONE = "Service.INIT_DONE";
        static constexpr std::string_view LOGIN_DONE = "Service.LOGIN_DONE";
        static constexpr std::string_view FIREBASE_LOADED = "Service.FIREBASE_LOADED";
        static constexpr std::string_view FACEBOOK_LOADED = "Service.FACEBOOK_LOADED";
        static constexpr std::string_view INIT_AD_DONE = "Service.INIT_AD_DONE";
        static constexpr std::string_view COUNT_ONE_SEC = "Service.COUNT_ONE_SEC";
        static constexpr std::string_view REMOTE_CONFIG_LOADED = "Service.REMOTE_CONFIG_LOADED";
        static constexpr std::string_view UPDATE_TIME_SERVER = "Service.UPDATE_TIME_SERVER";
    };
};

} // namespace Tavo
