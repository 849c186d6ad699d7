// Fuzz target: the spreadsheet CSV parser. It must never crash, its cells never keep quotes or
// backslashes, and its splitters must agree with their regular expressions run by PCRE2.
#include "Modules/GoogleSheetToCSV.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using TavoModules::GoogleSheetToCSV;

// PCRE2's own split of `text` by `pattern`; false when PCRE2 gave up (match limit), so no verdict.
bool RegexSplit(pcre2_code* code, std::string_view text, std::vector<std::string>& pieces) {
    pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
    PCRE2_SIZE start = 0;
    PCRE2_SIZE offset = 0;
    bool complete = true;
    while (offset <= text.size()) {
        const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), offset, 0,
                                   match, nullptr);
        if (rc == PCRE2_ERROR_NOMATCH)
            break;
        if (rc < 0) {
            complete = false;
            break;
        }
        const PCRE2_SIZE* range = pcre2_get_ovector_pointer(match);
        pieces.emplace_back(text.substr(start, range[0] - start));
        start = range[1];
        offset = range[1] > range[0] ? range[1] : range[1] + 1;
    }
    pieces.emplace_back(text.substr(start));
    pcre2_match_data_free(match);
    return complete;
}

pcre2_code* Compile(const char* pattern) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0,
                                     &errorCode, &errorOffset, nullptr);
    if (code == nullptr)
        __builtin_trap();
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE); // falls back to the interpreter when JIT is missing
    return code;
}

void CheckAgainstPattern(pcre2_code* code, std::string_view text, const std::vector<std::string>& ours) {
    std::vector<std::string> theirs;
    if (RegexSplit(code, text, theirs) && theirs != ours)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static pcre2_code* s_Split = Compile(GoogleSheetToCSV::SPLIT_RE);
    static pcre2_code* s_LineSplit = Compile(GoogleSheetToCSV::LINE_SPLIT_RE);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool skipFirstLine = size % 2 == 1;

    const GoogleSheetToCSV::Rows rows = GoogleSheetToCSV::ParseCSV(text, skipFirstLine);
    const std::vector<std::string> lines =
        GoogleSheetToCSV::SplitLines(GoogleSheetToCSV::CleanReturnInCsvTexts(text));
    const std::size_t columns = GoogleSheetToCSV::SplitCells(lines.front()).size();
    if (rows.size() != lines.size() - (skipFirstLine ? 1 : 0))
        __builtin_trap();
    for (const auto& row : rows) {
        if (row.empty() || row.size() > columns)
            __builtin_trap();
        for (const auto& cell : row)
            if (cell.find('"') != std::string::npos || cell.find('\\') != std::string::npos)
                __builtin_trap();
    }

    // The pattern check is quadratic for the look-ahead, so only on inputs of modest size.
    if (size <= 4096) {
        CheckAgainstPattern(s_Split, text, GoogleSheetToCSV::SplitCells(text));
        CheckAgainstPattern(s_LineSplit, text, GoogleSheetToCSV::SplitLines(text));
    }
    return 0;
}
