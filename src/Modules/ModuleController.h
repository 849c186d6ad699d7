// The developer tools' root: one persistent object holding the developer panel and the spreadsheet loader.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"

namespace TavoModules {

class CheatCode;
class GoogleSheetToCSV;

class ModuleController : public Engine::Component {
public:
    // The preference the panel's debug-log entry writes: 1 = log everything, 0 = warnings and errors.
    static constexpr const char* LOG_ENABLED_KEY = "corvoLogger.logEnabled";
    static constexpr int TARGET_FRAME_RATE = 60;

    // The live root, or null.
    static ModuleController* instance() { return s_Instance.Get(); }
    // The panel below the root (how every other part reaches it), or null.
    static CheatCode* cheatCode() { return s_CheatCode.Get(); }
    // The spreadsheet loader below the root, or null.
    static GoogleSheetToCSV* googleSheetToCsv() { return s_GoogleSheetToCsv.Get(); }

    // The frame-rate target and the log filter (ApplyLogFilter).
    void InitConstParam();
    // The log filter: everything in development mode or when the stored switch is 1, else warnings and
    // errors only. The event hub sets its own default when it wakes and then asks the live root again,
    // so the stored switch holds whichever of the two wakes first.
    void ApplyLogFilter();

protected:
    void OnWake() override;

private:
    static Engine::Handle<ModuleController> s_Instance;
    static Engine::Handle<CheatCode> s_CheatCode;
    static Engine::Handle<GoogleSheetToCSV> s_GoogleSheetToCsv;
};

} // namespace TavoModules
