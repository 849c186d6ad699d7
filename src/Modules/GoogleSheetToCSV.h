// Downloads one sheet of a published spreadsheet as CSV and parses it into rows of text cells.
#pragma once

#include "Engine/Base/Task.h"
#include "Engine/Core/Component.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TavoModules {

// Main thread only; downloads run as timed tasks on this component and call back on the main thread.
// Several downloads may run at once, each with its own callbacks.
class GoogleSheetToCSV : public Engine::Component {
public:
    using Rows = std::vector<std::vector<std::string>>;
    using CompleteCallback = std::function<void(const Rows&)>;
    using ErrorCallback = std::function<void(const std::string&)>;

    static constexpr const char* StartDocIdSearch = "spreadsheets/d/";
    static constexpr const char* EndDocIdSearch = "/";
    static constexpr const char* SpreadSheetId = "gid";
    // A comma followed by an even number of double quotes up to the end of the line: a comma outside
    // quotes. SplitCells applies it (by counting quotes, which keeps long lines linear).
    static constexpr const char* SPLIT_RE = R"re(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))re";
    // CR LF, LF CR, LF or CR, tried in that order. SplitLines applies it.
    static constexpr const char* LINE_SPLIT_RE = R"re(\r\n|\n\r|\n|\r)re";
    static constexpr char TRIM_CHARS = '"';

    static constexpr const char* DEFAULT_BASE_URL = "https://docs.google.com/";
    static constexpr const char* BASE_URL_SETTING = "googleSheet.baseUrl";
    // The sheet TestDownloadFromUrl fetches, below the base address.
    static constexpr const char* TEST_SHEET_PATH =
        "spreadsheets/d/1SpotlessDeveloperCheckSheet0000000000000/edit#gid=0";

    // The setting "googleSheet.baseUrl" of the current runtime, else DEFAULT_BASE_URL; always ends in "/".
    static std::string BaseUrlFromSettings();

    GoogleSheetToCSV();

    void SetBaseUrl(std::string baseUrl);
    const std::string& BaseUrl() const { return m_BaseUrl; }

    // The part between the first "spreadsheets/d/" and the last "/"; "" when there is no such part.
    static std::string GetDocId(std::string_view url);
    // The "gid" query parameter once every "#" reads as "?"; none when there is no such parameter.
    static std::optional<std::string> GetSheetId(std::string_view url);
    // The export address of a document address.
    std::string ParseGoogleSheetUrl(std::string_view url) const;
    // The export address of a document and sheet; no "&gid=" part for an empty or absent sheet id.
    std::string ParseGoogleSheetUrl(std::string_view docId, const std::optional<std::string>& sheetId) const;
    static std::string ExportUrl(std::string_view baseUrl, std::string_view docId,
                                 const std::optional<std::string>& sheetId);

    void DownLoadCsv(const std::string& url, bool skipFirstLine, CompleteCallback onComplete,
                     ErrorCallback onError);
    void DownLoadCsv(const std::string& docId, const std::optional<std::string>& sheetId, bool skipFirstLine,
                     CompleteCallback onComplete, ErrorCallback onError);
    // Fetches `url` and parses it; errors reach onError (when present) as "Error downloading: " + text.
    Engine::Task DownloadTask(std::string url, bool skipFirstLine, CompleteCallback onComplete,
                              ErrorCallback onError);

    // Rows of the text; the first line fixes the column count (also when skipped), a longer line is cut
    // to it, a shorter one kept as it is. A final line break gives a last row of one empty cell.
    static Rows ParseCSV(std::string_view text, bool skipFirstLine);
    // Drops the quotes, writing quoted commas as "<c>" and quoted line breaks as "<br>"; a doubled
    // double quote becomes an apostrophe.
    static std::string CleanReturnInCsvTexts(std::string_view text);
    // Undoes the cleaning for one cell: trims double quotes, drops backslashes, "<br>" -> LF, "<c>" -> ",".
    static std::string DecodeSpecialCharsFromCSV(std::string_view cell);
    // The pieces of `text` between the matches of LINE_SPLIT_RE, empty ones included.
    static std::vector<std::string> SplitLines(std::string_view text);
    // The pieces of `line` between the matches of SPLIT_RE, empty ones included.
    static std::vector<std::string> SplitCells(std::string_view line);

    // Developer check: logs the ids of the fixed test sheet, downloads it and logs every cell.
    void TestDownloadFromUrl();

private:
    std::string m_BaseUrl;
};

} // namespace TavoModules
