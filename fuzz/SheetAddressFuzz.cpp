// Fuzz target: spreadsheet addresses. Reading the document and sheet ids never crashes; a document id
// lies inside the address after "spreadsheets/d/"; the export address starts with the base address.
#include "FuzzInput.h"
#include "Modules/GoogleSheetToCSV.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view address = FuzzInput::Text(data, size);
    using TavoModules::GoogleSheetToCSV;
    const std::string docId = GoogleSheetToCSV::GetDocId(address);
    const auto sheetId = GoogleSheetToCSV::GetSheetId(address);
    if (!docId.empty() && (address.find(docId) == std::string_view::npos ||
                           address.find(GoogleSheetToCSV::StartDocIdSearch) == std::string_view::npos))
        __builtin_trap();
    const std::string base = "https://docs.example/";
    const std::string url = GoogleSheetToCSV::ExportUrl(base, docId, sheetId);
    if (url.rfind(base, 0) != 0)
        __builtin_trap();
    return 0;
}
