// Spreadsheet CSV parsing and addresses; the splitters checked against their patterns run by PCRE2.
#include "Modules/GoogleSheetToCSV.h"

// Checks the loader's text handling without any network. The hand-written splitters are compared
// with a split done by PCRE2 on the patterns they stand for, then whole texts go through the
// parser, and the cleaning and decoding steps are checked separately. The last test takes sheet
// addresses apart and builds export addresses from them. The width must be defined before the
// PCRE2 header is included, and 8 makes the plain function names mean the byte-string versions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using TavoModules::GoogleSheetToCSV;
using Rows = GoogleSheetToCSV::Rows;

// What a regular-expression split gives: the pieces between successive matches of `pattern`.
std::vector<std::string> RegexSplit(const char* pattern, const std::string& text) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // No UTF option is passed and the pieces are cut by byte offset, so they can be compared
    // directly with the splitters' std::string results.
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0,
                                     &errorCode, &errorOffset, nullptr);
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. The null check
    // below therefore has to leave by itself.
    EXPECT_NE(code, nullptr) << pattern;
    std::vector<std::string> pieces;
    if (code == nullptr)
        return pieces;
    pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
    // start is where the next piece begins and offset is where the next search begins. They part
    // only after an empty match, when offset moves one further so that the loop cannot stand
    // still.
    PCRE2_SIZE start = 0;
    PCRE2_SIZE offset = 0;
    while (offset <= text.size()) {
        const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), offset, 0,
                                   match, nullptr);
        // No match and a matching error are both negative, and either one ends the split.
        if (rc < 0)
            break;
        const PCRE2_SIZE* range = pcre2_get_ovector_pointer(match);
        // For "a,b" split at the comma the range is 1 to 2: "a" is stored, start becomes 2, and
        // "b" is left for the tail.
        pieces.push_back(text.substr(start, range[0] - start));
        start = range[1];
        offset = range[1] > range[0] ? range[1] : range[1] + 1; // both patterns consume; kept safe anyway
    }
    // The tail is added even when empty, so n matches give n + 1 pieces and a text without a match
    // comes back whole.
    pieces.push_back(text.substr(start));
    pcre2_match_data_free(match);
    pcre2_code_free(code);
    return pieces;
}

TEST(GoogleSheetToCSVTest, SplittersMeanWhatTheirPatternsSay) {
    // Mixes commas inside and outside quotes with doubled, unclosed and mid-cell quotes, where it
    // is least obvious whether a comma separates cells.
    const std::vector<std::string> lines = {
        "",
        "a",
        "a,b",
        ",",
        ",,",
        "a,\"b,c\",d",
        "\"a,b\"",
        "a,\"b",
        "a\"b,c\"d,e",
        "\"\",\"\"",
        "a,\"\"\"\",b",
        "x\"y\"z,\"q,\"",
        "\"\"\"a,b\"\"\"",
        "1,2,3,\"4,5\",6,\"",
        "é,ü\",\"",
    };
    for (const std::string& line : lines)
        EXPECT_EQ(GoogleSheetToCSV::SplitCells(line), RegexSplit(GoogleSheetToCSV::SPLIT_RE, line)) << line;

    // Runs of CR and LF can be paired in more than one way: "\n\r\n" could be read as "\n\r" and
    // "\n", or as "\n" and "\r\n". The pattern decides, and the splitter has to agree with it.
    const std::vector<std::string> texts = {
        "",           "a",        "\n",     "\r",     "\r\n",     "\n\r",     "\n\n",
        "\r\r",       "\r\n\r\n", "\n\r\n", "\r\n\r", "a\n\r\nb", "a\r\r\nb", "a\nb\rc\r\nd\n\re",
        "\n\r\r\n\n",
    };
    for (const std::string& text : texts)
        EXPECT_EQ(GoogleSheetToCSV::SplitLines(text), RegexSplit(GoogleSheetToCSV::LINE_SPLIT_RE, text));
}

TEST(GoogleSheetToCSVTest, ParsesRowsOfTheSheet) {
    struct Case {
        const char* name;
        std::string text;
        bool skipFirstLine;
        Rows rows;
    };
    // A final line break leaves one more row holding a single empty cell, and an empty text is one
    // such row. The first line sets the greatest number of columns even when skipped: after "a,b"
    // the line "1,2,3" loses its 3, while "4" stays a row of one cell. A CR LF inside quotes comes
    // out as a single LF. The markers <c> and <br> are decoded even when the sheet itself contains
    // them, since cleaning writes the same ones.
    const std::vector<Case> cases = {
        {"quoted comma and final break", "a,b\n1,\"x,y\"\n", false, {{"a", "b"}, {"1", "x,y"}, {""}}},
        {"first line skipped but fixes the columns", "a,b\n1,2,3\n4", true, {{"1", "2"}, {"4"}}},
        {"quoted cell spanning lines",
         "name,note\npear,\"two\nlines\"\nfig,ok",
         false,
         {{"name", "note"}, {"pear", "two\nlines"}, {"fig", "ok"}}},
        {"quoted cell spanning CR LF lines",
         "name,note\r\npear,\"two\r\nlines\"\r\nfig,ok",
         false,
         {{"name", "note"}, {"pear", "two\nlines"}, {"fig", "ok"}}},
        {"doubled quotes become apostrophes", "a\n\"say \"\"hi\"\"\"", false, {{"a"}, {"say 'hi'"}}},
        {"doubled quotes without other quotes",
         "a,b\nsay \"\"hi\"\",x",
         false,
         {{"a", "b"}, {"say 'hi'", "x"}}},
        {"backslashes dropped", "a\\b,\"c\\,d\"", false, {{"ab", "c,d"}}},
        {"every line break form", "a\r\nb\n\rc\rd\ne", false, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}}},
        {"empty line between", "a\n\nb", false, {{"a"}, {""}, {"b"}}},
        {"empty text", "", false, {{""}}},
        {"unclosed quote runs to the end", "a,b\n\"x,\ny", false, {{"a", "b"}, {"x,\ny"}}},
        {"written markers decode too", "a<c>b,c<br>d", false, {{"a,b", "c\nd"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GoogleSheetToCSV::ParseCSV(c.text, c.skipFirstLine), c.rows) << c.name;
}

TEST(GoogleSheetToCSVTest, LongLinesParse) {
    // Thousands of cells on one line, quoted ones among them (a backtracking splitter fails here).
    std::string line;
    // Cells 0, 3, 6 and so on are quoted with a comma inside. Each of the 20000 cells ends in a
    // comma, so "end" becomes cell 20000 and the row has 20001.
    for (int i = 0; i < 20000; ++i)
        line += (i % 3 == 0 ? "\"q,x\"" : "cell") + std::string(",");
    line += "end";
    // The line is used twice because the first row fixes the column count; the checks look at the
    // second row, which has to fit it.
    const Rows rows = GoogleSheetToCSV::ParseCSV(line + "\n" + line, false);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[1].size(), 20001u);
    EXPECT_EQ(rows[1][0], "q,x");
    EXPECT_EQ(rows[1][1], "cell");
    EXPECT_EQ(rows[1][20000], "end");
}

TEST(GoogleSheetToCSVTest, CleaningAndDecodingAreTheTwoHalvesOfTheQuoting) {
    EXPECT_EQ(GoogleSheetToCSV::CleanReturnInCsvTexts("plain,text\nno quotes"), "plain,text\nno quotes");
    // Inside quotes the comma becomes <c> and the line break <br>, and the enclosing quotes go.
    // The break outside stays, so lines and cells can be split afterwards without looking at
    // quotes.
    EXPECT_EQ(GoogleSheetToCSV::CleanReturnInCsvTexts("a,\"b,c\nd\"\ne"), "a,b<c>c<br>d\ne");
    // Four quotes are two doubled pairs, and each pair turns into one apostrophe.
    EXPECT_EQ(GoogleSheetToCSV::CleanReturnInCsvTexts("\"\"\"\""), "''");
    // Decoding strips quotes from both ends, drops backslashes and turns the markers back. A quote
    // in the middle stays, as the last check shows.
    EXPECT_EQ(GoogleSheetToCSV::DecodeSpecialCharsFromCSV("\"\"x<c>y<br>z\\\"\""), "x,y\nz");
    EXPECT_EQ(GoogleSheetToCSV::DecodeSpecialCharsFromCSV("\\\\"), "");
    EXPECT_EQ(GoogleSheetToCSV::DecodeSpecialCharsFromCSV("in\"side"), "in\"side");
}

TEST(GoogleSheetToCSVTest, AddressesGiveDocumentSheetAndExportAddress) {
    struct Case {
        std::string url;
        std::string docId;
        // Absent means the address names no sheet; an empty string means that gid is there without
        // a value. Both export without a gid.
        std::optional<std::string> sheetId;
        std::string exportTail;
    };
    const std::string base = "https://docs.google.com/";
    // The document id is what stands between "/d/" and "/edit", so "A/B" keeps its slash and an
    // address without "/edit" gives an empty id. An export address is built even then. With a "?"
    // present the gid after "#" is not found, but one in the query is, with its escapes decoded:
    // %31%32 gives 12.
    const std::vector<Case> cases = {
        {base + "spreadsheets/d/ABC/edit#gid=7", "ABC", "7", "/d/ABC/export?format=csv&gid=7"},
        {base + "spreadsheets/d/ABC/edit", "ABC", std::nullopt, "/d/ABC/export?format=csv"},
        {base + "spreadsheets/d/ABC/edit#gid=", "ABC", "", "/d/ABC/export?format=csv"},
        {base + "spreadsheets/d/ABC/edit?usp=sharing#gid=7", "ABC", std::nullopt, "/d/ABC/export?format=csv"},
        {base + "spreadsheets/d/ABC/edit#gid=7&x=1", "ABC", "7", "/d/ABC/export?format=csv&gid=7"},
        {base + "spreadsheets/d/ABC/edit?gid=%31%32", "ABC", "12", "/d/ABC/export?format=csv&gid=12"},
        {base + "spreadsheets/d/A/B/edit#gid=3", "A/B", "3", "/d/A/B/export?format=csv&gid=3"},
        {base + "spreadsheets/d/ABC", "", std::nullopt, "/d//export?format=csv"},
        {base + "document/d/ABC/edit", "", std::nullopt, "/d//export?format=csv"},
    };
    // A component outside any scene is enough here, as building addresses needs only the base
    // address.
    GoogleSheetToCSV sheet;
    sheet.SetBaseUrl("https://docs.google.com");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(GoogleSheetToCSV::GetDocId(c.url), c.docId);
        EXPECT_EQ(GoogleSheetToCSV::GetSheetId(c.url), c.sheetId);
        const std::string exported = sheet.ParseGoogleSheetUrl(c.url);
        EXPECT_EQ(exported, base + "spreadsheets" + c.exportTail);
    }
    EXPECT_EQ(sheet.ParseGoogleSheetUrl("ID", std::nullopt), base + "spreadsheets/d/ID/export?format=csv");
    EXPECT_EQ(sheet.ParseGoogleSheetUrl("ID", std::string("9")),
              base + "spreadsheets/d/ID/export?format=csv&gid=9");
}

} // namespace
