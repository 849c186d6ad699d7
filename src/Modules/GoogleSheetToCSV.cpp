// Spreadsheet CSV: export addresses, the download task and the quote-protecting parser.
#include "Modules/GoogleSheetToCSV.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Net/WaitHttp.h"

#include <algorithm>
#include <exception>

namespace TavoModules {

namespace {

// Copies the text between matches and puts `to` in place of each match; `start` sits just past the
// last match, so inserted text is not searched again. Matches are taken from the left without
// overlap: when two double quotes turn into an apostrophe, three in a row become an apostrophe and
// one double quote. `from` must not be empty, because `start` would then stop advancing and the
// loop would not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out.append(to);
        start = at + from.size();
    }
    out.append(text, start, std::string::npos);
    return out;
}

// Gives 0 to 15 for a hex digit in either case; -1 marks any other character, which
// DecodeQueryComponent tests for before it combines two digits.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Query-string decoding: "+" is a space, "%XX" a byte; a malformed escape stays as written.
std::string DecodeQueryComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            // Both digits were checked above, after the length test that keeps the reads inside
            // the text. "%41" gives 4 * 16 + 1 = 65, the letter "A".
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// An empty address becomes "/". One that already ends in "/" is unchanged, so ExportUrl can apply
// this again to a stored base address.
std::string WithTrailingSlash(std::string url) {
    if (url.empty() || url.back() != '/')
        url += '/';
    return url;
}

} // namespace

std::string GoogleSheetToCSV::BaseUrlFromSettings() {
    // Without a current runtime there are no settings to ask, so the constant is returned; it
    // already ends in "/".
    if (Engine::Runtime* runtime = Engine::Runtime::TryCurrent())
        return WithTrailingSlash(runtime->GetSettings().String(BASE_URL_SETTING, DEFAULT_BASE_URL));
    return DEFAULT_BASE_URL;
}

// The setting is read once, here. Later changes to it do not reach this component; SetBaseUrl
// does, for downloads started after the call, since a download's address is built when it starts.
GoogleSheetToCSV::GoogleSheetToCSV() : m_BaseUrl(BaseUrlFromSettings()) {}

void GoogleSheetToCSV::SetBaseUrl(std::string baseUrl) {
    m_BaseUrl = WithTrailingSlash(std::move(baseUrl));
}

std::string GoogleSheetToCSV::GetDocId(std::string_view url) {
    const std::size_t start = url.find(StartDocIdSearch);
    if (start == std::string_view::npos)
        return "";
    const std::size_t begin = start + std::string_view(StartDocIdSearch).size();
    // Searching from the end makes "spreadsheets/d/ID/edit" give "ID". For "spreadsheets/d/ID" the
    // last "/" is the one that closes the prefix, which lies before `begin`, so the result is "".
    const std::size_t end = url.rfind(EndDocIdSearch);
    if (end == std::string_view::npos || end < begin)
        return "";
    return std::string(url.substr(begin, end - begin));
}

std::optional<std::string> GoogleSheetToCSV::GetSheetId(std::string_view url) {
    const std::string address = ReplaceAll(std::string(url), "#", "?");
    const std::size_t question = address.find('?');
    if (question == std::string::npos)
        return std::nullopt;
    // `query` and `parameter` are views into the local `address`; what is returned is a decoded
    // copy, so nothing refers to it afterwards.
    const std::string_view query = std::string_view(address).substr(question + 1);
    std::size_t start = 0;
    // After the last parameter `amp` is query.size(), so `start` becomes one more than that and
    // the loop ends. An empty query gets one pass over an empty parameter, which has no "=" and is
    // ignored.
    while (start <= query.size()) {
        std::size_t amp = query.find('&', start);
        if (amp == std::string_view::npos)
            amp = query.size();
        const std::string_view parameter = query.substr(start, amp - start);
        const std::size_t equals = parameter.find('=');
        // The name is decoded before the comparison and the first match wins. "gid=" returns an
        // empty string rather than no value; ExportUrl treats the two alike.
        if (equals != std::string_view::npos &&
            DecodeQueryComponent(parameter.substr(0, equals)) == SpreadSheetId)
            return DecodeQueryComponent(parameter.substr(equals + 1));
        start = amp + 1;
    }
    return std::nullopt;
}

std::string GoogleSheetToCSV::ExportUrl(std::string_view baseUrl, std::string_view docId,
                                        const std::optional<std::string>& sheetId) {
    std::string url = WithTrailingSlash(std::string(baseUrl));
    url += StartDocIdSearch;
    url += docId;
    url += "/export?format=csv";
    if (sheetId && !sheetId->empty())
        url += "&gid=" + *sheetId;
    return url;
}

// Only the two ids are taken from `url`; its host is dropped in favour of the base address held
// here.
std::string GoogleSheetToCSV::ParseGoogleSheetUrl(std::string_view url) const {
    return ParseGoogleSheetUrl(GetDocId(url), GetSheetId(url));
}

std::string GoogleSheetToCSV::ParseGoogleSheetUrl(std::string_view docId,
                                                  const std::optional<std::string>& sheetId) const {
    return ExportUrl(m_BaseUrl, docId, sheetId);
}

void GoogleSheetToCSV::DownLoadCsv(const std::string& url, bool skipFirstLine, CompleteCallback onComplete,
                                   ErrorCallback onError) {
    StartTask(
        DownloadTask(ParseGoogleSheetUrl(url), skipFirstLine, std::move(onComplete), std::move(onError)));
}

void GoogleSheetToCSV::DownLoadCsv(const std::string& docId, const std::optional<std::string>& sheetId,
                                   bool skipFirstLine, CompleteCallback onComplete, ErrorCallback onError) {
    StartTask(DownloadTask(ParseGoogleSheetUrl(docId, sheetId), skipFirstLine, std::move(onComplete),
                           std::move(onError)));
}

// The parameters are taken by value because the coroutine outlives the DownLoadCsv call that
// starts it: its frame keeps the copies across the wait, where references to the caller's objects
// could dangle.
Engine::Task GoogleSheetToCSV::DownloadTask(std::string url, bool skipFirstLine, CompleteCallback onComplete,
                                            ErrorCallback onError) {
    // The engine's client applies its timeouts and body cap, so a silent or endless answer ends as an error.
    std::shared_ptr<Engine::HttpRequest> request = GetRuntime().Http().Get(url);
    // A named awaiter: g++ 12 destroys a braced temporary awaiter twice at the end of the coroutine.
    Engine::WaitHttp wait{request};
    const Engine::HttpResult response = co_await wait;
    if (!response.Ok()) {
        if (onError)
            onError("Error downloading: " + response.error);
        co_return;
    }
    Rows rows;
    // Only the parsing is guarded, so an exception thrown by onComplete below is not reported
    // through onError as a parse error.
    try {
        rows = ParseCSV(response.body, skipFirstLine);
    } catch (const std::exception& e) {
        if (onError)
            onError(std::string(e.what()) + "\n" + "at TavoModules::GoogleSheetToCSV::ParseCSV");
        co_return;
    }
    // `rows` lives in this coroutine's frame and is passed by reference, so a callback that needs
    // the cells later must copy them.
    if (onComplete)
        onComplete(rows);
}

std::vector<std::string> GoogleSheetToCSV::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        // The alternatives in pattern order: a two-character break when the next one completes it.
        const bool pair =
            i + 1 < text.size() && ((c == '\r' && text[i + 1] == '\n') || (c == '\n' && text[i + 1] == '\r'));
        i += pair ? 2 : 1;
        start = i;
    }
    // The rest after the last break is added even when empty, so the result has at least one
    // element. ParseCSV relies on that when it calls front().
    lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> GoogleSheetToCSV::SplitCells(std::string_view line) {
    // A comma splits when an even number of double quotes follows it; count them from the end once.
    std::vector<bool> splitsAt(line.size(), false);
    // In a,"b,c",d the scan from the end meets the last comma with no quotes behind it (split),
    // the middle one with one (no split) and the first with two (split), giving a, "b,c" and d.
    // The quotes stay in the cell.
    bool evenQuotesAfter = true;
    for (std::size_t i = line.size(); i-- > 0;) {
        if (line[i] == ',')
            splitsAt[i] = evenQuotesAfter;
        else if (line[i] == '"')
            evenQuotesAfter = !evenQuotesAfter;
    }
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (splitsAt[i]) {
            cells.emplace_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    cells.emplace_back(line.substr(start));
    return cells;
}

GoogleSheetToCSV::Rows GoogleSheetToCSV::ParseCSV(std::string_view text, bool skipFirstLine) {
    // Cleaning has to come before the line split: it turns quoted line breaks and commas into
    // markers, so each break and comma still present is a real separator. The markers are decoded
    // cell by cell, once the splitting is done.
    const std::string cleaned = CleanReturnInCsvTexts(text);
    const std::vector<std::string> lines = SplitLines(cleaned);
    const std::size_t columns = SplitCells(lines.front()).size();
    Rows rows;
    rows.reserve(lines.size());
    // Skipping the first line of a one-line text gives no rows at all.
    for (std::size_t i = skipFirstLine ? 1 : 0; i < lines.size(); ++i) {
        const std::vector<std::string> cells = SplitCells(lines[i]);
        std::vector<std::string> row;
        const std::size_t count = std::min(columns, cells.size());
        row.reserve(count);
        for (std::size_t j = 0; j < count; ++j)
            row.push_back(DecodeSpecialCharsFromCSV(cells[j]));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string GoogleSheetToCSV::CleanReturnInCsvTexts(std::string_view text) {
    // Doubled quotes go first, so that each quote left opens or closes a quoted part. The cell "x,
    // ""y""" becomes x<c> 'y' here, and DecodeSpecialCharsFromCSV later makes it x, 'y'.
    const std::string unquoted = ReplaceAll(std::string(text), "\"\"", "'");
    if (unquoted.find('"') == std::string::npos)
        return unquoted;
    std::string out;
    // Markers are longer than the character they replace, so the extra quarter leaves room for
    // some growth; the string still grows if that is too little.
    out.reserve(unquoted.size() + unquoted.size() / 4);
    bool inQuotes = false;
    for (std::size_t i = 0; i < unquoted.size(); ++i) {
        const char c = unquoted[i];
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes) {
            out += c;
        } else if (c == '\n') {
            out += "<br>";
        } else if (c == '\r') {
            // A quoted CR LF (or lone CR) is one line break inside the cell; copying the CR would let the
            // line split cut the cell in two.
            out += "<br>";
            if (i + 1 < unquoted.size() && unquoted[i + 1] == '\n')
                ++i;
        } else if (c == ',') {
            out += "<c>";
        } else {
            out += c;
        }
    }
    return out;
}

std::string GoogleSheetToCSV::DecodeSpecialCharsFromCSV(std::string_view cell) {
    while (!cell.empty() && cell.front() == TRIM_CHARS)
        cell.remove_prefix(1);
    while (!cell.empty() && cell.back() == TRIM_CHARS)
        cell.remove_suffix(1);
    std::string text;
    text.reserve(cell.size());
    for (char c : cell)
        if (c != '\\')
            text += c;
    return ReplaceAll(ReplaceAll(std::move(text), "<br>", "\n"), "<c>", ",");
}

void GoogleSheetToCSV::TestDownloadFromUrl() {
    // Plain joining works because m_BaseUrl ends in "/" whether it came from the settings or from
    // SetBaseUrl.
    const std::string url = m_BaseUrl + TEST_SHEET_PATH;
    Engine::Log("GoogleSheetToCSV docId: " + GetDocId(url));
    Engine::Log("GoogleSheetToCSV sheetId: " + GetSheetId(url).value_or("(none)"));
    DownLoadCsv(
        url, false,
        [](const Rows& rows) {
            for (const auto& row : rows)
                for (const auto& cell : row)
                    Engine::Log(cell);
        },
        [](const std::string& error) { Engine::LogError(error); });
}

} // namespace TavoModules
