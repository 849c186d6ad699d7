// The developer panel driven headless through fed pointer and text input: gesture, password, entries.
#include "Modules/CheatCode.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/UIEventSystem.h"
#include "Modules/LogViewer.h"
#include "Modules/ModuleController.h"
#include "Modules/ShowFPS.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using TavoModules::CheatCode;
using TavoModules::CheatCodeParam;
using TavoModules::InputParam;
using TavoModules::ShowCheatCodeState;

constexpr float W = 540, H = 960; // the test world's screen
// The division is between integers, 540 / 27 = 20, so a row is 40 GUI pixels high. The click
// positions below are built from it, so it has to agree with the row height the panel draws at
// this screen size.
constexpr float ROW = 2.0f * (540 / 27);
// Pointer positions (bottom-left origin) in and around the three corner zones.
const glm::vec2 BOTTOM_LEFT{10, 10}, TOP_LEFT{10, 950}, TOP_RIGHT{530, 950}, BOTTOM_RIGHT{530, 10},
    MIDDLE{270, 480}, AT_FIFTH_OF_WIDTH{0.2f * W, 10}, AT_FOUR_FIFTHS_OF_HEIGHT{10, 0.8f * H};

// GUI coordinates (top-left origin) to pointer coordinates.
glm::vec2 Gui(float x, float y) {
    // Only y flips: Gui(30, 40) gives (30, 920), a point near the top left of the screen in both
    // systems.
    return glm::vec2(x, H - y);
}

// The developer-tools root as the game scene carries it: panel, FPS overlay (off), log viewer, plus a
// UI input dispatcher elsewhere in the scene.
struct DeveloperTools {
    // These pointers are borrowed from the scene and stay valid only while the world that holds
    // the scene is alive.
    TavoModules::ModuleController* root = nullptr;
    CheatCode* panel = nullptr;
    TavoModules::ShowFPS* fps = nullptr;
    TavoModules::LogViewer* viewer = nullptr;
    Engine::UIEventSystem* dispatcher = nullptr;

    // Runs as the scene's builder, so the pointers are filled when the scene is built. The panel,
    // the FPS overlay and the viewer hang below the root, while the dispatcher is a separate
    // object that the panel has to reach across the scene.
    void Build(Engine::Scene& scene) {
        auto& rootObject = scene.CreateObject("DeveloperTools");
        root = &rootObject.AddComponent<TavoModules::ModuleController>();
        auto& panelObject = rootObject.CreateChild("CheatCode");
        panel = &panelObject.AddComponent<CheatCode>();
        auto& fpsObject = panelObject.CreateChild("FPS");
        fps = &fpsObject.AddComponent<TavoModules::ShowFPS>();
        // The overlay starts inactive, which is why its entry first reads "Show FPS" and the first
        // click on it turns it on.
        fpsObject.SetActive(false);
        viewer = &panelObject.CreateChild("Reporter").AddComponent<TavoModules::LogViewer>();
        dispatcher = &scene.CreateObject("EventSystem").AddComponent<Engine::UIEventSystem>();
    }
};

// Each test calls Start before it touches the world or the tools, since both are empty until then.
// Tests then feed input and step frames, because the panel reacts to input only as frames run.
class CheatCodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so no test of this fixture has to
        // check the build itself.
        if constexpr (!CheatCode::ENABLED)
            GTEST_SKIP() << "the panel is compiled out of builds for players";
    }

    // A world on `dataDir` (a fresh one when empty) with the developer tools in its scene.
    void Start(bool editor = false, const std::filesystem::path& dataDir = {}) {
        // Cleared first, so no pointer into the old scene outlives it when a test starts a second
        // world.
        tools = DeveloperTools{};
        // Without this reset the assignment below would build the new world before destroying the
        // old one, and a restart on the same data folder would have two worlds using it at once.
        world.reset();
        world = dataDir.empty() ? std::make_unique<Testing::TestWorld>(editor)
                                : std::make_unique<Testing::TestWorld>(dataDir, editor);
        world->AddScene(0, [this](Engine::Scene& s) { tools.Build(s); });
        world->Step();
    }
    Engine::Input& In() { return world->Runtime().GetInput(); }
    // A press in one frame and its release in the next, as a finger does.
    void Release(glm::vec2 at) {
        // Two frames pass: the panel sees the pointer down in the first and up in the second.
        In().MovePointer(at);
        In().PressPointer(at);
        world->Step();
        In().ReleasePointer(at);
        world->Step();
    }
    // Press and release within one frame.
    void Tap(glm::vec2 at) {
        // Both events reach the panel in the same frame, so code that only looks at whether the
        // pointer is held now would miss the tap.
        In().PressPointer(at);
        In().ReleasePointer(at);
        world->Step();
    }
    // Goes round the three counting corners in turn: a count of 8 ends on the top left one, a
    // count of 3 on the top right one.
    void ReleaseCorners(int count) {
        const glm::vec2 corners[] = {BOTTOM_LEFT, TOP_LEFT, TOP_RIGHT};
        for (int i = 0; i < count; ++i)
            Release(corners[i % 3]);
    }
    // Hover (so GUI windows exist), press, release: a click at GUI coordinates.
    void Click(float x, float y) {
        // The click takes three frames, and the pointer has to rest on the target for the first
        // one before the press arrives.
        In().MovePointer(Gui(x, y));
        world->Step();
        In().PressPointer(Gui(x, y));
        world->Step();
        In().ReleasePointer(Gui(x, y));
        world->Step();
    }
    void OpenPanel() {
        // Skips gesture and password. The frame after it lets the panel draw itself in the new
        // state, so that later clicks find its controls.
        tools.panel->SetCheatCodeState(ShowCheatCodeState::ShowCheatCode);
        world->Step();
    }
    // Top edge of an entry in GUI coordinates. The list starts at 96 and each row takes 48, a 40
    // pixel row and an 8 pixel gap: row 3 starts at 96 + 3 * 48 = 240 and its middle is at 260.
    // Rows count the entries visible at that moment, so a search changes which entry a number
    // means.
    static float RowY(int row) { return 0.1f * H + 1.2f * ROW * static_cast<float>(row); }
    // A plain button entry is centred.
    void ClickButtonRow(int row) { Click(W / 2, RowY(row) + ROW / 2); }
    // The button of an entry with one input stands right of the screen's middle.
    void ClickInputRowButton(int row) { Click(W / 2 + 30, RowY(row) + ROW / 2); }
    // Read from the running world's settings, so it gives the value in force for this run, or an
    // empty string when there is none.
    std::string Password() const {
        return world->Runtime().GetSettings().String(CheatCode::PASSWORD_SETTING, "");
    }
    // Needs the prompt to be open. The click gives the field the focus; text fed without it would
    // have nowhere to go.
    void TypeIntoPasswordField(const std::string& text) {
        Click(W / 2, 100);
        In().EnterText(text);
        world->Step();
    }
    // Keeps the order of the entries, so comparing the result checks both content and position.
    std::vector<std::string> Names(const std::vector<std::shared_ptr<CheatCodeParam>>& entries) const {
        std::vector<std::string> names;
        for (const auto& e : entries)
            names.push_back(e->buttonText);
        return names;
    }

    std::unique_ptr<Testing::TestWorld> world;
    DeveloperTools tools;
};

// One row of the gesture table: the releases are fed in order, and the panel's state afterwards is
// compared with the expected one.
struct GestureCase {
    const char* what;
    std::vector<glm::vec2> releases;
    bool editor;
    // Chooses Tap over Release, for input whose press and release fall in one frame.
    bool tapsWithinOneFrame;
    ShowCheatCodeState expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GestureCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const GestureCase& c, std::ostream* os) {
    *os << c.what;
}

// Starts at another corner than ReleaseCorners does: seven give top right, bottom left, top left,
// twice over, then top right again. The order of the corners makes no difference to the gesture.
std::vector<glm::vec2> Corners(int count) {
    const glm::vec2 corners[] = {TOP_RIGHT, BOTTOM_LEFT, TOP_LEFT};
    std::vector<glm::vec2> out;
    for (int i = 0; i < count; ++i)
        out.push_back(corners[i % 3]);
    return out;
}

std::vector<glm::vec2> Join(std::vector<glm::vec2> a, std::vector<glm::vec2> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class CheatCodeGestureTest : public CheatCodeTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(CheatCodeGestureTest, CornerReleasesOpenThePromptOrThePanel) {
    const GestureCase& c = GetParam();
    Start(c.editor);
    for (glm::vec2 at : c.releases)
        c.tapsWithinOneFrame ? Tap(at) : Release(at);
    // Two more frames, so that a prompt or panel which opened and then closed itself on the same
    // tap would be seen as hidden.
    world->Step(2);
    EXPECT_EQ(tools.panel->showCheatCodeState(), c.expected) << c.what;
}

// Outside development mode the count needs eight releases in a row, and a release outside the
// zones sets it back to zero: seven, one in the middle and seven more make fourteen corner
// releases, yet the prompt stays hidden. The zone limits are exclusive: on this screen x has to be
// below 108, and y above 768 for the top corners. Development mode needs three releases and goes
// to the panel without a password.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CheatCodeGestureTest,
    ::testing::Values(
        GestureCase{"eight corner releases open the prompt", Corners(8), false, false,
                    ShowCheatCodeState::ShowPasswordInput},
        GestureCase{"seven are not enough", Corners(7), false, false, ShowCheatCodeState::Hide},
        GestureCase{"all eight in one corner", std::vector<glm::vec2>(8, TOP_LEFT), false, false,
                    ShowCheatCodeState::ShowPasswordInput},
        GestureCase{"a release elsewhere restarts the count", Join(Join(Corners(7), {MIDDLE}), Corners(7)),
                    false, false, ShowCheatCodeState::Hide},
        GestureCase{"eight after the restart open it", Join(Join(Corners(7), {MIDDLE}), Corners(8)), false,
                    false, ShowCheatCodeState::ShowPasswordInput},
        GestureCase{"the bottom-right corner does not count",
                    Join(Join(Corners(7), {BOTTOM_RIGHT}), Corners(7)), false, false,
                    ShowCheatCodeState::Hide},
        GestureCase{"x exactly 0.2 W is outside", Join(Join(Corners(7), {AT_FIFTH_OF_WIDTH}), Corners(7)),
                    false, false, ShowCheatCodeState::Hide},
        GestureCase{"y exactly 0.8 H is outside",
                    Join(Join(Corners(7), {AT_FOUR_FIFTHS_OF_HEIGHT}), Corners(7)), false, false,
                    ShowCheatCodeState::Hide},
        GestureCase{"in development mode three open the panel", Corners(3), true, false,
                    ShowCheatCodeState::ShowCheatCode},
        GestureCase{"in development mode two do not", Corners(2), true, false, ShowCheatCodeState::Hide},
        // The eighth tap lies on the prompt's closing backdrop; it must not also close what it opened.
        GestureCase{"taps pressed and released within one frame", std::vector<glm::vec2>(8, BOTTOM_LEFT),
                    false, true, ShowCheatCodeState::ShowPasswordInput},
        GestureCase{"a development-mode tap on the Close button's corner",
                    std::vector<glm::vec2>(3, Gui(30, 40)), true, true, ShowCheatCodeState::ShowCheatCode}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(CheatCodeTest, PasswordWithCapitalsAndSpacesOpensThePanelAndThreeReleasesReopenIt) {
    Testing::TempDir data;
    // Owned by the test rather than by a world, so the second Start finds the same stored data and
    // only what lived in memory is gone.
    Start(false, data.Path());
    const std::string password = Password();
    ASSERT_FALSE(password.empty()) << "assets/config/settings.json holds developerPanel.password";
    ReleaseCorners(8);
    ASSERT_EQ(tools.panel->showCheatCodeState(), ShowCheatCodeState::ShowPasswordInput);

    std::string shouted = password;
    std::transform(shouted.begin(), shouted.end(), shouted.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    // Matching text opens the panel by itself, without "Send". Capitals and outer spaces do not
    // matter, since the typed text is trimmed and lowered before it is compared.
    TypeIntoPasswordField("  " + shouted + " ");
    EXPECT_EQ(tools.panel->showCheatCodeState(), ShowCheatCodeState::ShowCheatCode);
    EXPECT_TRUE(tools.panel->HaveInputPassword());

    tools.panel->SetCheatCodeState(ShowCheatCodeState::Hide);
    // Once the password has been given, three releases are enough and lead straight to the panel.
    ReleaseCorners(3);
    EXPECT_EQ(tools.panel->showCheatCodeState(), ShowCheatCodeState::ShowCheatCode);
    EXPECT_FALSE(world->Logs().Contains(password)) << "the password is never logged";

    // A new run on the same install: the password counts for one run only.
    Start(false, data.Path());
    ReleaseCorners(3);
    EXPECT_EQ(tools.panel->showCheatCodeState(), ShowCheatCodeState::Hide);
    // The three releases above still count, so five more make eight and bring up the prompt, not
    // the panel.
    ReleaseCorners(5);
    EXPECT_EQ(tools.panel->showCheatCodeState(), ShowCheatCodeState::ShowPasswordInput);
    world.reset(); // before its data folder goes
}

TEST_F(CheatCodeTest, PasswordComesFromTheEnvironmentWhenSet) {
    ::setenv("SPOTLESS_DEVELOPER_PANEL_PASSWORD", "Other Word", 1);
    Start();
    ::unsetenv("SPOTLESS_DEVELOPER_PANEL_PASSWORD");
    // Loaded after the variable is removed, so this is the file's own password and not the
    // override the running world took at its start.
    const std::string fromFile =
        Engine::Settings::Load(world->Runtime().GetSettings().File()).String(CheatCode::PASSWORD_SETTING, "");
    ReleaseCorners(8);
    TypeIntoPasswordField(fromFile);
    // The variable replaces the file's password and does not add a second one: the file's text
    // leaves the prompt open.
    EXPECT_EQ(tools.panel->showCheatCodeState(), ShowCheatCodeState::ShowPasswordInput);
    // Each press removes one character, and the release in its own frame makes the next press a
    // new one. The field has to be empty, or the next text would be appended to the old one and
    // could not match.
    for (std::size_t i = 0; i < fromFile.size(); ++i) {
        In().PressKey(Engine::Key::Backspace);
        world->Step();
        In().ReleaseKey(Engine::Key::Backspace);
        world->Step();
    }
    ASSERT_EQ(tools.panel->PasswordInputText(), "");
    // The configured value is compared as typed text is: in lower case, trimmed.
    In().EnterText("other word");
    world->Step();
    EXPECT_EQ(tools.panel->showCheatCodeState(), ShowCheatCodeState::ShowCheatCode);
    EXPECT_FALSE(world->Logs().Contains("Other Word"));
}

// The rectangle depends only on the screen size, so the first part needs no world. The sizes cover
// tall and wide screens and very small ones, where a fixed height would not fit.
TEST_F(CheatCodeTest, ThePasswordFieldStandsAboveThePromptsCloseAreaOnAnyWindow) {
    for (const glm::vec2 screen : {glm::vec2(540, 960), glm::vec2(1080, 2400), glm::vec2(1920, 1080),
                                   glm::vec2(320, 240), glm::vec2(64, 48)}) {
        const Engine::Rect field = CheatCode::PasswordFieldRect(screen.x, screen.y);
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        EXPECT_GE(field.y, 0);
        EXPECT_GT(field.height, 0);
        // GUI y grows downwards, so this is the field's lower edge, which may touch the closing
        // area but not reach into it.
        EXPECT_LE(field.y + field.height, CheatCode::CLOSE_AREA_TOP * screen.y);
        EXPECT_LE(field.height, 300);
    }
    // On this window a tap low in the field edits the field instead of closing the prompt.
    Start();
    ReleaseCorners(8);
    const Engine::Rect field = CheatCode::PasswordFieldRect(W, H);
    // Two pixels above the lower edge, the place in the field closest to the area that closes the
    // prompt.
    Click(W / 2, field.y + field.height - 2);
    ASSERT_EQ(tools.panel->showCheatCodeState(), ShowCheatCodeState::ShowPasswordInput);
    In().EnterText("typed");
    world->Step();
    EXPECT_EQ(tools.panel->PasswordInputText(), "typed");
}

TEST_F(CheatCodeTest, SendWithAWrongTextOnlyClosesThePromptAndKeepsTheText) {
    Start();
    ReleaseCorners(8);
    TypeIntoPasswordField("wrong");
    // Wrong text alone changes nothing; it takes the button to close the prompt.
    EXPECT_EQ(tools.panel->showCheatCodeState(), ShowCheatCodeState::ShowPasswordInput);
    const Engine::Rect field = CheatCode::PasswordFieldRect(W, H);
    // Half a row of gap below the field, then half a row to the button's middle: 40 pixels in all.
    Click(W / 2, field.y + field.height + ROW / 2 + ROW / 2); // "Send"
    EXPECT_EQ(tools.panel->showCheatCodeState(), ShowCheatCodeState::Hide);
    EXPECT_FALSE(tools.panel->HaveInputPassword());
    ReleaseCorners(8);
    EXPECT_EQ(tools.panel->showCheatCodeState(), ShowCheatCodeState::ShowPasswordInput);
    // Hiding the prompt leaves the typed text in place, so it is there again when the prompt
    // reopens.
    EXPECT_EQ(tools.panel->PasswordInputText(), "wrong");
}

TEST_F(CheatCodeTest, SearchInAnyCaseLeavesOnlyTheFpsEntryAndShowFpsRenamesItself) {
    // Development mode, so three releases open the panel without a password.
    Start(true);
    ReleaseCorners(3);
    ASSERT_EQ(tools.panel->showCheatCodeState(), ShowCheatCodeState::ShowCheatCode);
    EXPECT_EQ(Names(tools.panel->VisibleCheatCodeParams()),
              (std::vector<std::string>{"Show Reporter", "Show FPS", "Toggle Debug Log", "Time Scale"}));
    Click(W - 170, 20 + ROW / 2); // the search field
    In().EnterText("fPs");
    world->Step();
    EXPECT_EQ(Names(tools.panel->VisibleCheatCodeParams()), (std::vector<std::string>{"Show FPS"}));

    // The filtered list has a single entry, so "Show FPS" is now row 0 instead of row 1.
    ClickButtonRow(0);
    EXPECT_TRUE(tools.fps->Object().ActiveSelf());
    // The entry is renamed in place and lookup follows the new name. "Hide FPS" still matches the
    // search, so the next click finds it on row 0 again.
    EXPECT_EQ(tools.panel->GetCheatCodeParam("Show FPS"), nullptr);
    ASSERT_NE(tools.panel->GetCheatCodeParam("Hide FPS"), nullptr);
    ClickButtonRow(0);
    EXPECT_FALSE(tools.fps->Object().ActiveSelf());
    EXPECT_NE(tools.panel->GetCheatCodeParam("Show FPS"), nullptr);
}

TEST_F(CheatCodeTest, RegisteringANameAgainReplacesItAndMovesItToTheEnd) {
    Start();
    int first = 0, second = 0;
    tools.panel->AddCheatCodeButtonWithInput("Set Level", [&](CheatCodeParam&) { ++first; },
                                             {InputParam("", 50)});
    // An entry without a callback is accepted and listed like the others.
    tools.panel->AddCheatCodeButton("Other", nullptr);
    auto entry = tools.panel->AddCheatCodeButtonWithInput("Set Level", [&](CheatCodeParam&) { ++second; },
                                                          {InputParam("", 50)});
    EXPECT_EQ(Names(tools.panel->CheatCodeParams()),
              (std::vector<std::string>{"Show Reporter", "Show FPS", "Toggle Debug Log", "Time Scale",
                                        "Other", "Set Level"}));
    EXPECT_EQ(tools.panel->GetCheatCodeParam("Set Level"), entry);
    // The number passed as the default is held as text, as anything typed into the field would be.
    EXPECT_EQ(entry->inputParams.at(0)->value, "50");

    OpenPanel();
    // Four built-in entries and "Other" come first, so the new entry is row 5. Only its own
    // callback may run, which shows that the replaced entry left nothing behind.
    ClickInputRowButton(5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    tools.panel->RemoveCheatCodeButtonByName("Set Level");
    EXPECT_EQ(tools.panel->GetCheatCodeParam("Set Level"), nullptr);
    EXPECT_EQ(tools.panel->CheatCodeParams().size(), 5u);
}

TEST_F(CheatCodeTest, DropdownOpenedAndClosedCallsNothingAndAChoiceCallsOnce) {
    Start();
    int calls = 0;
    auto options = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"A", "B", "C"});
    auto entry = tools.panel->AddCheatCodeButtonWithDropdown(
        "Variant", [&](CheatCodeParam&) { ++calls; }, options, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->dropdownParam->options, options) << "the options are shared, not copied";
    OpenPanel();
    // The entry follows the four built-in ones, so it is row 4: its top is at 288 and its middle
    // at 308.
    const float buttonX = W / 2 + 20, buttonY = RowY(4) + ROW / 2;

    Click(buttonX, buttonY);
    EXPECT_TRUE(entry->dropdownParam->isShowOption);
    Click(buttonX, buttonY); // the button reads "Close" now
    EXPECT_FALSE(entry->dropdownParam->isShowOption);
    EXPECT_EQ(calls, 0);

    Click(buttonX, buttonY);
    ASSERT_TRUE(entry->dropdownParam->isShowOption);
    const float optionHeight = 0.9f * ROW;
    // The options hang directly below the row, 36 pixels each. The click is at 288 + 40 + 90 =
    // 418, the middle of the third option, which spans 400 to 436, so the value becomes index 2.
    Click(buttonX, RowY(4) + ROW + optionHeight * 2.5f); // "C"
    EXPECT_FALSE(entry->dropdownParam->isShowOption);
    EXPECT_EQ(entry->dropdownParam->value, 2);
    EXPECT_EQ(entry->dropdownParam->selected(), "C");
    // Further frames with no input: a choice that was reported again on each frame would raise the
    // count above one.
    world->Step(3);
    EXPECT_EQ(calls, 1);
}

struct BadDropdown {
    std::vector<std::string> options;
    int defaultValue;
};

TEST_F(CheatCodeTest, DropdownThatCannotBeDrawnIsRefused) {
    Start();
    // No options at all, an index one past the end (two options allow 0 and 1), and a negative
    // index. Each gives a null entry and leaves the list as it was, so callers have to check the
    // result.
    for (const BadDropdown& bad : {BadDropdown{{}, 0}, BadDropdown{{"A", "B"}, 2}, BadDropdown{{"A"}, -1}}) {
        EXPECT_EQ(
            tools.panel->AddCheatCodeButtonWithDropdown("Broken", nullptr, bad.options, bad.defaultValue),
            nullptr);
        EXPECT_EQ(tools.panel->GetCheatCodeParam("Broken"), nullptr);
    }
    EXPECT_TRUE(world->Logs().Contains("Broken"));
}

TEST_F(CheatCodeTest, TimeScaleTakesADecimalAndRejectsText) {
    Start();
    OpenPanel();
    auto entry = tools.panel->GetCheatCodeParam("Time Scale");
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->inputParams.size(), 1u);
    EXPECT_EQ(entry->inputParams[0]->value, "2");

    // The field of the only input ends at the screen's middle.
    Click(W / 2 - 5, RowY(3) + ROW / 2);
    // Removes the default "2" first; otherwise the typed text would join it instead of replacing
    // it.
    In().PressKey(Engine::Key::Backspace);
    world->Step();
    In().ReleaseKey(Engine::Key::Backspace);
    In().EnterText("0.5");
    world->Step();
    EXPECT_EQ(entry->inputParams[0]->value, "0.5");
    ClickInputRowButton(3);
    EXPECT_FLOAT_EQ(world->Runtime().GetTime().TimeScale(), 0.5f);
    const double before = world->Runtime().GetTime().GameTime();
    world->Step(60);
    // Sixty frames of 1/60 s make one second of unscaled time, so at scale 0.5 game time moves on
    // by 0.5 s.
    EXPECT_NEAR(world->Runtime().GetTime().GameTime() - before, 0.5, 1e-3) << "game time runs at half speed";

    // Written straight into the entry, past the text field. The scale has to stay at the last
    // accepted value after each click. "nan" is a text that common number parsers accept, so it
    // needs a refusal of its own.
    for (const char* text : {"fast", "0.5x", "", "nan"}) {
        entry->inputParams[0]->value = text;
        ClickInputRowButton(3);
        EXPECT_FLOAT_EQ(world->Runtime().GetTime().TimeScale(), 0.5f) << '"' << text << '"';
    }
    EXPECT_TRUE(world->Logs().Contains("\"fast\" is not a number"));
}

TEST_F(CheatCodeTest, StateChangesSwitchTheDispatcherAndNotify) {
    Start();
    int opened = 0, closed = 0, changed = 0;
    // The array keeps the three subscription handles alive until the test ends, so the counters
    // hear every change below.
    const Engine::Subscription subscriptions[] = {
        tools.panel->onCheatCodeOpen.Subscribe([&] { ++opened; }),
        tools.panel->onCheatCodeClose.Subscribe([&] { ++closed; }),
        tools.panel->onCheatCodeStateChange.Subscribe([&] { ++changed; })};
    ASSERT_TRUE(tools.dispatcher->Enabled());

    ReleaseCorners(8);
    // The scene's own UI input is off while the prompt or the panel is up, and comes back only
    // when the panel hides.
    EXPECT_FALSE(tools.dispatcher->Enabled());
    EXPECT_TRUE(tools.panel->HaveOpenedCheatCode());
    tools.panel->SetCheatCodeState(ShowCheatCodeState::ShowCheatCode);
    // Opening is reported only when leaving the hidden state: gesture to prompt gives one open and
    // one change, prompt to panel one more change.
    EXPECT_EQ((std::vector<int>{opened, closed, changed}), (std::vector<int>{1, 0, 2}))
        << "prompt to panel only notifies the change";
    world->Step();
    Click(40, 20 + ROW / 2); // "Close"
    EXPECT_EQ(tools.panel->showCheatCodeState(), ShowCheatCodeState::Hide);
    EXPECT_TRUE(tools.dispatcher->Enabled());
    tools.panel->SetCheatCodeState(ShowCheatCodeState::Hide); // already hidden: closes again
    // The button gave one close and a third change. Hiding again is not filtered out as a repeat,
    // so it adds another of each: listeners for closing must cope with being called twice in a
    // row.
    EXPECT_EQ((std::vector<int>{opened, closed, changed}), (std::vector<int>{1, 2, 4}));
    // Remembers that the panel was opened at some time in this run, not that it is open now.
    EXPECT_TRUE(tools.panel->HaveOpenedCheatCode());
}

TEST_F(CheatCodeTest, ShowReporterShowsTheLogViewerAndHidesThePanel) {
    Start();
    // Logged after Start, when the viewer already exists to collect it.
    Engine::LogWarning("something odd");
    OpenPanel();
    ClickButtonRow(0);
    EXPECT_EQ(tools.panel->showCheatCodeState(), ShowCheatCodeState::Hide);
    ASSERT_TRUE(tools.viewer->IsShown());
    const auto lines = tools.viewer->Lines().Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const Engine::LogEntry& e) {
        return e.type == Engine::LogType::Warning && e.message == "something odd";
    }));
    // The same spot as the panel's own "Close", but the panel is hidden by now, so the viewer
    // takes the click.
    Click(40, 20 + ROW / 2); // the viewer's "Close"
    EXPECT_FALSE(tools.viewer->IsShown());
}

TEST_F(CheatCodeTest, DebugLogSwitchHoldsAcrossARestart) {
    Testing::TempDir data;
    Start(false, data.Path());
    EXPECT_EQ(Engine::Logger::Instance().Filter(), Engine::LogType::Warning)
        << "no stored switch: warnings up";
    OpenPanel();
    // Row 2 is "Toggle Debug Log", which takes the name of the new state after the click, so it
    // can no longer be found under its first name.
    ClickButtonRow(2);
    EXPECT_EQ(Engine::Logger::Instance().Filter(), Engine::LogType::Log);
    EXPECT_NE(tools.panel->GetCheatCodeParam("Debug Log: enabled"), nullptr);

    Start(false, data.Path());
    EXPECT_EQ(Engine::Logger::Instance().Filter(), Engine::LogType::Log)
        << "the stored 1 turns everything on";
    OpenPanel();
    ClickButtonRow(2);
    EXPECT_EQ(Engine::Logger::Instance().Filter(), Engine::LogType::Warning);
    EXPECT_NE(tools.panel->GetCheatCodeParam("Debug Log: disabled"), nullptr);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(world->Runtime().Prefs().GetInt(TavoModules::ModuleController::LOG_ENABLED_KEY, -1), 0);

    Start(false, data.Path());
    EXPECT_EQ(Engine::Logger::Instance().Filter(), Engine::LogType::Warning);
    world.reset(); // before its data folder goes
}

TEST_F(CheatCodeTest, TestButtonsRegisterEachKind) {
    Start();
    tools.panel->AddTestButton();
    auto inputs = tools.panel->GetCheatCodeParam("Test Button + Input");
    auto dropdown = tools.panel->GetCheatCodeParam("Test Dropdown");
    auto adder = tools.panel->GetCheatCodeParam("Test Add Button");
    ASSERT_TRUE(inputs && dropdown && adder);
    ASSERT_EQ(inputs->inputParams.size(), 2u);
    EXPECT_EQ(inputs->inputParams[1]->label, "y");
    EXPECT_EQ(inputs->inputParams[1]->value, "5");
    ASSERT_EQ(dropdown->dropdownParam->options->size(), 12u);
    EXPECT_EQ(dropdown->dropdownParam->options->at(10), "Options Long Long Long");
    OpenPanel();
    // The four built-in entries and the first two test entries come before it. Its click appends
    // one more, taking the list from seven to eight.
    ClickButtonRow(6); // "Test Add Button"
    EXPECT_EQ(tools.panel->CheatCodeParams().size(), 8u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the name open.
    EXPECT_EQ(tools.panel->CheatCodeParams().back()->buttonText.rfind("Add Time: ", 0), 0u);
}

TEST(ShowFPSTest, SmoothsTheUnscaledFrameTime) {
    Testing::TestWorld world;
    TavoModules::ShowFPS* fps = nullptr;
    world.AddScene(
        0, [&](Engine::Scene& s) { fps = &s.CreateObject("FPS").AddComponent<TavoModules::ShowFPS>(); });
    // No frame has run yet, so the smoothed time is zero and the text has to show 0 fps rather
    // than the result of a division by zero.
    EXPECT_EQ(fps->Text(), "0.0 ms (0 fps)");
    // A scaled reading would settle at 1/240 s, about 4.2 ms; the expected 16.7 ms shows that the
    // overlay ignores the time scale.
    world.Runtime().GetTime().SetTimeScale(0.25f);
    // The smoothed value climbs from zero towards 1/60 s, so it needs many frames to come within
    // the tolerance.
    world.Step(200);
    EXPECT_NEAR(fps->deltaTime, 1.0f / 60.0f, 1e-4f);
    EXPECT_EQ(fps->Text(), "16.7 ms (60 fps)");
}

// Stands outside the CheatCodeTest fixture, whose SetUp would skip it in the one kind of build it
// is for.
TEST(CheatCodePlayerBuildTest, PlayerBuildShowsAndListsNothing) {
    if constexpr (CheatCode::ENABLED)
        GTEST_SKIP() << "only builds for players compile the panel out";
    // Development mode has the lowest threshold, three releases, so eight in a corner would pass
    // either limit if the gesture were active.
    Testing::TestWorld world(true);
    CheatCode* panel = nullptr;
    world.AddScene(0,
                   [&](Engine::Scene& s) { panel = &s.CreateObject("CheatCode").AddComponent<CheatCode>(); });
    for (int i = 0; i < 8; ++i) {
        world.Runtime().GetInput().PressPointer({10, 10});
        world.Step();
        world.Runtime().GetInput().ReleasePointer({10, 10});
        world.Step();
    }
    EXPECT_EQ(panel->showCheatCodeState(), ShowCheatCodeState::Hide);
    EXPECT_NE(panel->AddCheatCodeButton("Set Level", nullptr), nullptr)
        << "callers still get an entry to fill";
    // The entry returned above belongs to the caller alone: it is neither listed nor found by
    // name.
    EXPECT_TRUE(panel->CheatCodeParams().empty());
    EXPECT_EQ(panel->GetCheatCodeParam("Set Level"), nullptr);
}

} // namespace
