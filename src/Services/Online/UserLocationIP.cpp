// IP location: the lookup task, the answer record and the region table.
#include "Services/Online/UserLocationIP.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Net/WaitHttp.h"
#include "Services/Online/ResponseBodyLog.h"

#include <algorithm>

namespace Tavo {

// Every "gdpr" code stands in "europe" too, and am and ge in "europe" and "asia": the first region
// in this order wins.
const char* const UserLocationIP::COUNTRY_REGION_DB = R"json(
{
    "gdpr": {
        "ch": "switzerland", "ee": "estonia", "cz": "czech republic", "at": "austria", "ie": "ireland",
        "gr": "greece", "nl": "netherlands", "pt": "portugal", "lv": "latvia", "lt": "lithuania",
        "lu": "luxembourg", "es": "spain", "it": "italy", "ro": "romania", "pl": "poland",
        "be": "belgium", "fr": "france", "bg": "bulgaria", "dk": "denmark", "hr": "croatia",
        "de": "germany", "hu": "hungary", "fi": "finland", "cy": "cyprus", "sk": "slovakia",
        "mt": "malta", "si": "slovenia", "se": "sweden", "gb": "united kingdom"
    },
    "europe": {
        "va": "vatican city", "ch": "switzerland", "ad": "andorra", "ee": "estonia", "is": "iceland",
        "am": "armenia", "al": "albania", "cz": "czech republic", "ge": "georgia", "at": "austria",
        "ie": "ireland", "gi": "gibraltar", "gr": "greece", "nl": "netherlands", "pt": "portugal",
        "no": "norway", "lv": "latvia", "lt": "lithuania", "lu": "luxembourg", "es": "spain",
        "it": "italy", "ro": "romania", "pl": "poland", "be": "belgium", "fr": "france",
        "bg": "bulgaria", "dk": "denmark", "hr": "croatia", "de": "germany", "hu": "hungary",
        "ba": "bosnia and herzegovina", "fi": "finland", "by": "belarus", "fo": "faroe islands",
        "mc": "monaco", "cy": "cyprus", "mk": "north macedonia", "sk": "slovakia", "mt": "malta",
        "si": "slovenia", "sm": "san marino", "se": "sweden", "gb": "united kingdom"
    },
    "oceania": {
        "ck": "cook islands", "pw": "palau", "tv": "tuvalu", "ki": "kiribati", "mh": "marshall islands",
        "nu": "niue", "to": "tonga", "nz": "new zealand", "au": "australia", "vu": "vanuatu",
        "sb": "solomon islands", "ws": "samoa", "fj": "fiji", "fm": "micronesia"
    },
    "africa": {
        "gw": "guinea-bissau", "zm": "zambia", "ci": "ivory coast", "eh": "western sahara",
        "gq": "equatorial guinea", "eg": "egypt", "cg": "congo", "cf": "central african republic",
        "ao": "angola", "ga": "gabon", "et": "ethiopia", "gn": "guinea", "gm": "gambia",
        "zw": "zimbabwe", "cv": "cape verde", "gh": "ghana", "rw": "rwanda", "tz": "tanzania",
        "cm": "cameroon", "na": "namibia", "ne": "niger", "ng": "nigeria", "tn": "tunisia",
        "lr": "liberia", "ls": "lesotho", "tg": "togo", "td": "chad", "er": "eritrea", "ly": "libya",
        "bf": "burkina faso", "dj": "djibouti", "sl": "sierra leone", "bi": "burundi", "bj": "benin",
        "za": "south africa", "bw": "botswana", "dz": "algeria", "sz": "eswatini", "mg": "madagascar",
        "ma": "morocco", "ke": "kenya", "ml": "mali", "km": "comoros", "st": "sao tome and principe",
        "mu": "mauritius", "mw": "malawi", "so": "somalia", "sn": "senegal", "mr": "mauritania",
        "sc": "seychelles", "ug": "uganda", "sd": "sudan", "mz": "mozambique"
    },
    "asia": {
        "mn": "mongolia", "cn": "china", "af": "afghanistan", "am": "armenia", "vn": "vietnam",
        "ge": "georgia", "in": "india", "az": "azerbaijan", "id": "indonesia", "ru": "russia",
        "la": "laos", "tw": "taiwan", "tr": "turkey", "lk": "sri lanka", "tm": "turkmenistan",
        "tj": "tajikistan", "pg": "papua new guinea", "th": "thailand", "np": "nepal", "pk": "pakistan",
        "ph": "philippines", "bd": "bangladesh", "ua": "ukraine", "bn": "brunei", "jp": "japan",
        "bt": "bhutan", "hk": "hong kong", "kg": "kyrgyzstan", "uz": "uzbekistan", "mm": "myanmar",
        "sg": "singapore", "mo": "macau", "kh": "cambodia", "kr": "south korea", "mv": "maldives",
        "kz": "kazakhstan", "my": "malaysia"
    },
    "north america": {
        "gt": "guatemala", "ag": "antigua and barbuda", "vg": "british virgin islands",
        "ai": "anguilla", "vi": "us virgin islands", "ca": "canada", "gd": "grenada", "aw": "aruba",
        "cr": "costa rica", "cu": "cuba", "pr": "puerto rico", "ni": "nicaragua",
        "tt": "trinidad and tobago", "gp": "guadeloupe", "pa": "panama", "do": "dominican republic",
        "dm": "dominica", "bb": "barbados", "ht": "haiti", "jm": "jamaica", "hn": "honduras",
        "bs": "bahamas", "bz": "belize", "sx": "sint maarten", "sv": "el salvador",
        "us": "united states", "mq": "martinique", "ms": "montserrat", "ky": "cayman islands",
        "mx": "mexico"
    },
    "south america": {
        "py": "paraguay", "co": "colombia", "ve": "venezuela", "cl": "chile", "sr": "suriname",
        "bo": "bolivia", "ec": "ecuador", "gf": "french guiana", "ar": "argentina", "gy": "guyana",
        "br": "brazil", "pe": "peru", "uy": "uruguay", "fk": "falkland islands"
    },
    "middle east": {
        "om": "oman", "lb": "lebanon", "iq": "iraq", "ye": "yemen", "ir": "iran", "bh": "bahrain",
        "sy": "syria", "qa": "qatar", "jo": "jordan", "kw": "kuwait", "il": "israel",
        "ae": "united arab emirates", "sa": "saudi arabia"
    }
})json";

// Read once, from the constructor's initializer list, so a setting changed afterwards does not
// move an existing module; SetRequestInfoUrl does. Without a current runtime there are no settings
// to ask, and the built-in endpoint is used.
std::string UserLocationIP::RequestInfoUrl() {
    if (Engine::Runtime* runtime = Engine::Runtime::TryCurrent())
        return runtime->GetSettings().String(URL_SETTING, DEFAULT_REQUEST_INFO_URL);
    return DEFAULT_REQUEST_INFO_URL;
}

// A record coming back means only that the body was an object. {"countryCode": null} still gives
// one, with an empty code, so RequestInfoTask reports true while GetRegion returns "".
std::optional<CountryInfoIP> UserLocationIP::ParseCountryInfo(std::string_view body) {
    // Empty text, JSON null, malformed or too deeply nested JSON and values that are not objects give
    // nothing; a member of the wrong kind (a number, null) only keeps its default.
    return Engine::FromJsonTextByMember<CountryInfoIP>(body);
}

// All or nothing: one region that is not an object, or one country name that is not text, discards
// the whole table, so callers get either every region or an empty database.
UserLocationIP::RegionDatabase UserLocationIP::ParseRegionDatabase(std::string_view json) {
    RegionDatabase database;
    const std::optional<Engine::Json> parsed = Engine::ParseJson(json);
    // An array or a bare number is valid JSON too, so the kind is checked before the members are
    // walked.
    if (!parsed || !parsed->is_object())
        return {};
    // Regions are appended as items() yields them, and the vector keeps that order. RegionOf
    // depends on it, because some codes stand in several regions.
    for (const auto& [region, countries] : parsed->items()) {
        if (!countries.is_object())
            return {};
        std::map<std::string, std::string> codes;
        for (const auto& [code, name] : countries.items()) {
            // The kind is tested before get<std::string>() below converts the value.
            if (!name.is_string())
                return {};
            codes.emplace(code, name.get<std::string>());
        }
        database.emplace_back(region, std::move(codes));
    }
    return database;
}

// Walks the regions in order and looks the code up in each map. "CH" becomes "ch" and is found in
// "gdpr" before "europe" is reached; "NO" becomes "no", is missing from "gdpr" and gives "europe".
std::string UserLocationIP::RegionOf(const RegionDatabase& database, std::string_view countryCode) {
    if (countryCode.empty())
        return "";
    std::string code(countryCode);
    // Only A to Z are folded, whatever the locale. The table's own keys are compared as they
    // stand, so they must be written in lower case.
    std::transform(code.begin(), code.end(), code.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    for (const auto& [region, countries] : database)
        if (countries.contains(code))
            return region;
    return "";
}

// The table is parsed once here, and each GetRegion call then searches the parsed form. The host
// is held through a handle rather than a reference, so its disappearance can be noticed later.
UserLocationIP::UserLocationIP(Engine::Component& host, IJsonService* json)
    : m_RequestInfoUrl(RequestInfoUrl()), m_Host(host.GetHandle()), m_Jsoner(json),
      m_RegionDB(ParseRegionDatabase(COUNTRY_REGION_DB)) {}

// A lookup that resumes after its request writes m_Info and m_IsHasInfo through this object, so
// none may still be running once the members are gone.
UserLocationIP::~UserLocationIP() {
    for (Engine::TaskHandle& request : m_Requests)
        request.Stop();
}

// Does not wait for or refuse a lookup already in flight; each call adds a task of its own to
// m_Requests.
void UserLocationIP::RequestInfo(std::function<void(bool)> callback) {
    Engine::Component* host = m_Host.Get();
    // With no host there is nothing to run a task on, so the callback hears false at once, before
    // this function returns.
    if (host == nullptr) {
        Engine::Log("Error get location info: no host component");
        if (callback)
            callback(false);
        return;
    }
    // Handles of finished lookups are dropped before the new one is added, so the list is bounded
    // by the lookups still running and not by the number of calls.
    std::erase_if(m_Requests, [](const Engine::TaskHandle& request) { return !request.IsRunning(); });
    m_Requests.push_back(host->StartTask(RequestInfoTask(std::move(callback))));
}

// One lookup from request to callback. RequestInfo has already checked the host before starting
// it, which is why the handle is used here without a test.
Engine::Task UserLocationIP::RequestInfoTask(std::function<void(bool)> callback) {
    Engine::Runtime& runtime = m_Host.Get()->GetRuntime();
    // The engine's client applies its timeouts: a silent endpoint ends as a failure.
    std::shared_ptr<Engine::HttpRequest> request = runtime.Http().Get(m_RequestInfoUrl);
    // A named awaiter: g++ 12 destroys a braced temporary awaiter twice at the end of the coroutine.
    Engine::WaitHttp wait{request};
    // The task is suspended here until the request ends. Other lookups may finish meanwhile, so
    // the state written below can already hold a newer call's answer, which this one then
    // replaces.
    const Engine::HttpResult response = co_await wait;
    bool result = false;
    // A failed request, like an unreadable body further down, leaves m_Info and m_IsHasInfo alone:
    // an earlier answer stays available even though this callback hears false.
    if (!response.Ok()) {
        Engine::Log("Error get location info: " + response.error);
    } else {
        // Only the log gets the shortened text; parsing below works on the full body.
        Engine::Log(ResponseBodyLog::Text(response.body));
        if (std::optional<CountryInfoIP> info = ParseCountryInfo(response.body)) {
            // The record is replaced as a whole, so address, country name and code always come
            // from the same answer.
            m_Info = std::move(*info);
            // Nothing sets this back to false, so it means that some lookup has succeeded, not
            // that the latest one did.
            m_IsHasInfo = true;
            result = true;
        }
    }
    // An absent callback is skipped rather than called.
    if (callback)
        callback(result);
}

// Until a lookup has succeeded the country code is empty and the region "", so outside the editor
// this gives false. Callers that must tell "not GDPR" from "not known yet" need IsHasInfo as well.
bool UserLocationIP::IsRegionGDPR() const {
    Engine::Component* host = m_Host.Get();
    // The host's own runtime is preferred; the current one stands in when the host is gone. With
    // neither, the editor test is skipped and the region alone decides.
    Engine::Runtime* runtime = host != nullptr ? &host->GetRuntime() : Engine::Runtime::TryCurrent();
    if (runtime != nullptr && runtime->App().IsEditor())
        return true;
    // Holds only while "gdpr" precedes "europe" in the table: in the other order "de" would give
    // "europe" and this would be false.
    return GetRegion() == GDPR_REGION;
}

} // namespace Tavo
