// Spreadsheet rows on the command line: fetch or read the CSV, parse it, print JSON.
#include "App/SheetCommand.h"

#include "App/ExitCodes.h"
#include "Engine/Base/AssetPaths.h"
#include "Engine/Base/Json.h"
#include "Engine/Base/Settings.h"
#include "Engine/Base/WholeFile.h"
#include "Engine/Net/HttpClient.h"
#include "Modules/GoogleSheetToCSV.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

namespace App {

namespace {

using TavoModules::GoogleSheetToCSV;

// Turns one source, a web address or a local path, into JSON rows on standard output. Run picks
// Download or ReadFile by the prefix, which is matched in lower case only; both take their HTTP
// options from the settings file and report failure as an empty optional plus a message in
// `error`. The text is then checked for binary bytes, parsed and printed. Nothing reaches standard
// output until the whole table has been converted.
bool IsAddress(std::string_view source) {
    return source.starts_with("http://") || source.starts_with("https://");
}

// CSV is text: a byte below a space other than tab, line feed, form feed or carriage return marks a binary
// file.
bool IsText(std::string_view bytes) {
    // The cast matters where char is signed: the UTF-8 byte 0xC3 would read as -61 and count as
    // binary. A zero byte fails the test, so most UTF-16 files are refused; empty input passes.
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r')
            return false;
    return true;
}

// The loaded settings go back through the reference because Download still needs the base address
// from them.
std::optional<Engine::HttpOptions> HttpSettings(Engine::Settings& settings, std::string& error) {
    try {
        settings = Engine::Settings::Load(Engine::AssetPaths::FindAssetsDir() / "config" / "settings.json");
        return Engine::HttpOptions::FromSettings(settings);
    } catch (const Engine::SettingsError& e) {
        error = e.what();
        return std::nullopt;
    }
}

// A regular file, up to the cap a downloaded sheet has (a device or pipe is refused without waiting on it).
std::optional<std::string> ReadFile(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = path + " is a folder, not a CSV text file";
        return std::nullopt;
    }
    // A local read needs the settings for its size cap alone, so a broken settings file stops it
    // too.
    Engine::Settings settings;
    const std::optional<Engine::HttpOptions> http = HttpSettings(settings, error);
    if (!http)
        return std::nullopt;
    try {
        return Engine::WholeFile::Read(path, http->maxBodyBytes);
    } catch (const Engine::FileError& e) {
        // This compares the exact wording of the FileError; any other message is appended to the
        // path as it stands.
        error = std::string(e.what()) == "does not exist"
                    ? "cannot read " + path + ": " + std::strerror(ENOENT)
                    : path + " " + e.what();
        return std::nullopt;
    }
}

std::optional<std::string> Download(const std::string& address, std::string& error) {
    Engine::Settings settings;
    const std::optional<Engine::HttpOptions> options = HttpSettings(settings, error);
    if (!options)
        return std::nullopt;
    const Engine::HttpOptions& http = *options;
    const std::string docId = GoogleSheetToCSV::GetDocId(address);
    if (docId.empty()) {
        error = "not a spreadsheet address (no document id after \"" +
                std::string(GoogleSheetToCSV::StartDocIdSearch) + "\"): " + address;
        return std::nullopt;
    }
    std::string base;
    try {
        base = settings.String(GoogleSheetToCSV::BASE_URL_SETTING, GoogleSheetToCSV::DEFAULT_BASE_URL);
    } catch (const Engine::SettingsError& e) {
        error = e.what();
        return std::nullopt;
    }
    // The typed address supplies only the document and sheet ids; the request itself goes to the
    // configured base.
    const std::string url = GoogleSheetToCSV::ExportUrl(base, docId, GoogleSheetToCSV::GetSheetId(address));
    Engine::HttpClient client(http);
    Engine::HttpResult result = client.GetBlocking(url);
    if (!result.Ok()) {
        error = "Error downloading: " + result.error;
        return std::nullopt;
    }
    // A member of a local is not moved implicitly on return, so without std::move the body would
    // be copied.
    return std::move(result.body);
}

} // namespace

int SheetCommand::Run(const std::string& source, bool skipFirstLine) {
    std::string error;
    const bool address = IsAddress(source);
    const std::optional<std::string> text = address ? Download(source, error) : ReadFile(source, error);
    // Here `text` holds a value although the input is refused, which is why the next test also
    // looks at `error`.
    if (text && !IsText(*text))
        error = (address ? "the answer from " + source : source) +
                " is not a CSV text file (it holds binary bytes)";
    if (!text || !error.empty()) {
        std::fprintf(stderr, "spotless sheet: %s\n", error.c_str());
        return address ? EXIT_RUN_FAILED : EXIT_USAGE;
    }
    try {
        const GoogleSheetToCSV::Rows rows = GoogleSheetToCSV::ParseCSV(*text, skipFirstLine);
        // Bytes that are not UTF-8 come out as U+FFFD rather than failing the whole table.
        const std::string json = Engine::ToJsonText(rows);
        std::fwrite(json.data(), 1, json.size(), stdout);
        std::fputc('\n', stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "spotless sheet: %s\n", e.what());
        return EXIT_RUN_FAILED;
    }
    // Buffered output may fail only when it is flushed, for example on a full disk, so the flush
    // decides the exit code.
    return std::fflush(stdout) == 0 ? 0 : EXIT_RUN_FAILED;
}

} // namespace App
