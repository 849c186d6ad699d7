// The developer tools' root: the single persistent instance, the shared panel and loader, start-up settings.
#include "Modules/ModuleController.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Modules/CheatCode.h"
#include "Modules/GoogleSheetToCSV.h"

namespace TavoModules {

Engine::Handle<ModuleController> ModuleController::s_Instance;
Engine::Handle<CheatCode> ModuleController::s_CheatCode;
Engine::Handle<GoogleSheetToCSV> ModuleController::s_GoogleSheetToCsv;

void ModuleController::OnWake() {
    Engine::Runtime& runtime = GetRuntime();
    if (s_Instance.IsLive() && !s_Instance.Is(this)) {
        // The first root stays the only one; this copy (and what it holds) goes now.
        runtime.Destroy(Object());
        return;
    }
    s_Instance = GetHandle<ModuleController>();
    runtime.KeepAcrossLoads(Object());
    s_CheatCode.Reset();
    s_GoogleSheetToCsv.Reset();
    if (CheatCode* panel = Object().GetComponentInChildren<CheatCode>(true))
        s_CheatCode = panel->GetHandle<CheatCode>();
    if (GoogleSheetToCSV* loader = Object().GetComponentInChildren<GoogleSheetToCSV>(true))
        s_GoogleSheetToCsv = loader->GetHandle<GoogleSheetToCSV>();
    InitConstParam();
}

void ModuleController::InitConstParam() {
    GetRuntime().GetTime().SetTargetFrameRate(TARGET_FRAME_RATE);
    ApplyLogFilter();
}

void ModuleController::ApplyLogFilter() {
    Engine::Runtime& runtime = GetRuntime();
    const Engine::Preferences& prefs = runtime.Prefs();
    const bool logAll =
        (prefs.HasKey(LOG_ENABLED_KEY) && prefs.GetInt(LOG_ENABLED_KEY, 0) == 1) || runtime.App().IsEditor();
    Engine::Logger::Instance().SetFilter(logAll ? Engine::LogType::Log : Engine::LogType::Warning);
}

} // namespace TavoModules
