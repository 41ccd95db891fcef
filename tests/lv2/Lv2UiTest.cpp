// The LV2 UI binary as a host loads it, in a real X11 window of the test's: what it needs to open,
// the size it asks for, the ports it shows, and the edits it writes with touch around them.
#include "tests/lv2/Lv2TestHost.h"
#include "tests/support/ParentWindow.h"
#include "tests/support/ScaleOverride.h"

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using testhost::ParentWindow;

const LV2UI_Descriptor* uiDescriptor() {
    static const LV2UI_Descriptor* descriptor = [] {
        const std::string path = (lv2test::bundleFolder() / "Quellomat.lv2" / "QuellomatUI.so");
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            ADD_FAILURE() << dlerror();
            std::abort();
        }
        using Entry = const LV2UI_Descriptor* (*)(std::uint32_t);
        return reinterpret_cast<Entry>(dlsym(library, "lv2ui_descriptor"))(0);
    }();
    return descriptor;
}

// What the UI told its host.
struct HostSide {
    std::vector<std::pair<std::uint32_t, float>> writes;
    std::vector<std::string> touches;
    std::pair<int, int> size{0, 0};
};

// The UI with the features a host like jalv passes: its parent window (unless none), resize,
// touch and the idle interface.
class Ui {
public:
    // With `scaleFactor`, the host passes it as an option (as Ardour does), with its URI map.
    Ui(HostSide& host, void* parent, std::optional<float> scaleFactor = std::nullopt) {
        resize = {&host, [](LV2UI_Feature_Handle handle, int width, int height) {
                      static_cast<HostSide*>(handle)->size = {width, height};
                      return 0;
                  }};
        touch = {&host, [](LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed) {
                     static_cast<HostSide*>(handle)->touches.push_back(
                         (grabbed ? "grab " : "release ") + std::to_string(port));
                 }};
        features = {{LV2_UI__resize, &resize},
                    {LV2_UI__touch, &touch},
                    {LV2_UI__idleInterface, nullptr},
                    {LV2_UI__parent, parent}};
        if (scaleFactor.has_value()) {
            factor = *scaleFactor;
            lv2test::UridMap& urids = lv2test::World::get().urids();
            options = {{LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_UI__scaleFactor), sizeof factor,
                        urids.map(LV2_ATOM__Float), &factor},
                       {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
            features.push_back(*urids.mapFeature());
            features.push_back({LV2_OPTIONS__options, options.data()});
        }
        std::vector<const LV2_Feature*> list;
        for (const LV2_Feature& feature : features) {
            if (feature.data != nullptr || std::string(feature.URI) == LV2_UI__idleInterface) {
                list.push_back(&feature);
            }
        }
        list.push_back(nullptr);
        const auto write = [](LV2UI_Controller controller, std::uint32_t port, std::uint32_t size,
                              std::uint32_t protocol, const void* buffer) {
            ASSERT_EQ(size, sizeof(float));
            ASSERT_EQ(protocol, 0u);
            static_cast<HostSide*>(controller)
                ->writes.emplace_back(port, *static_cast<const float*>(buffer));
        };
        handle = uiDescriptor()->instantiate(uiDescriptor(), lv2test::kPluginUri, "", write, &host,
                                             &widget, list.data());
    }
    ~Ui() {
        if (handle != nullptr) {
            uiDescriptor()->cleanup(handle);
        }
    }
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    void port(std::uint32_t index, float value) {
        uiDescriptor()->port_event(handle, index, sizeof value, 0, &value);
    }
    // The host's idle calls for a while, as a host makes them (jalv 30 times a second).
    void idle(ParentWindow& window, int calls) {
        const auto* idle = static_cast<const LV2UI_Idle_Interface*>(
            uiDescriptor()->extension_data(LV2_UI__idleInterface));
        for (int i = 0; i < calls; ++i) {
            EXPECT_EQ(idle->idle(handle), 0);
            window.settle(34);
        }
    }

    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;

private:
    LV2UI_Resize resize;
    LV2UI_Touch touch;
    float factor = 1;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> features;
};

TEST(Lv2Ui, NeedsAParentAndADisplay) {
    HostSide host;
    EXPECT_EQ(Ui(host, nullptr).handle, nullptr);

    ParentWindow window(600, 400);
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr);
    const std::string saved = display;
    ::unsetenv("DISPLAY");
    const Ui withoutDisplay(host, window.handle());
    ::setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(withoutDisplay.handle, nullptr);
    EXPECT_TRUE(window.children().empty());
    EXPECT_TRUE(host.writes.empty());
}

TEST(Lv2Ui, ShowsThePortsItIsToldOf) {
    HostSide host;
    ParentWindow window(700, 450);
    Ui ui(host, window.handle());
    ASSERT_NE(ui.handle, nullptr);
    EXPECT_EQ(host.size, std::make_pair(591, 371));
    ASSERT_EQ(window.children().size(), 1u);
    EXPECT_EQ(window.children()[0].width, 591);
    ui.idle(window, 4);
    // The input trim's bar ends at 340 for 0 dB and at 461 for 12.1 dB.
    const std::uint32_t bar = window.pixel(300, 25);
    EXPECT_EQ(window.pixel(339, 25), bar);
    EXPECT_NE(window.pixel(341, 25), bar);
    ui.port(lv2test::World::get().portIndex("input_trim"), 12.1f);
    // A reading of the sound: the output's fast needle at +10 ends its bar at 340 + 120.
    ui.port(lv2test::World::get().portIndex("output_vu_fast"), 10.0f);
    ui.idle(window, 4);
    EXPECT_EQ(window.pixel(459, 25), bar);
    EXPECT_NE(window.pixel(463, 25), bar);
    EXPECT_NE(window.pixel(459, 150), window.pixel(462, 150));
    EXPECT_EQ(window.pixel(459, 150), window.pixel(400, 150));
    // Ports it does not know, or values of another format, change nothing.
    ui.port(1000, 1.0f);
    const float value = 3.0f;
    uiDescriptor()->port_event(ui.handle, lv2test::World::get().portIndex("input_trim"), 2, 0,
                               &value);
    ui.idle(window, 2);
    EXPECT_EQ(window.pixel(459, 25), bar);
    EXPECT_TRUE(host.writes.empty());
}

// The host's scale factor sizes the panel, and a press at a place of the larger panel acts at
// its place on the panel's own scale.
TEST(Lv2Ui, TakesTheHostsScaleFactor) {
    const testhost::ScaleOverride none(nullptr);
    HostSide host;
    ParentWindow window(1200, 760);
    Ui ui(host, window.handle(), 2.0f);
    ASSERT_NE(ui.handle, nullptr);
    EXPECT_EQ(host.size, std::make_pair(1182, 742));
    ASSERT_EQ(window.children().size(), 1u);
    EXPECT_EQ(window.children()[0].width, 1182);
    EXPECT_EQ(window.children()[0].height, 742);
    ui.idle(window, 3);
    window.movePointer(900, 50);
    window.press(ParentWindow::kLeft);
    ui.idle(window, 4);
    window.release(ParentWindow::kLeft);
    ui.idle(window, 3);
    ASSERT_FALSE(host.writes.empty());
    EXPECT_EQ(host.writes.back().second, 12.1f);
}

// A press on a row is an edit of its control: grabbed, written, released.
TEST(Lv2Ui, APressWritesItsControlBetweenTouches) {
    HostSide host;
    ParentWindow window(700, 450);
    Ui ui(host, window.handle());
    ASSERT_NE(ui.handle, nullptr);
    ui.idle(window, 3);
    window.movePointer(450, 25);
    window.press(ParentWindow::kLeft);
    ui.idle(window, 4);
    window.release(ParentWindow::kLeft);
    ui.idle(window, 4);
    const std::uint32_t port = lv2test::World::get().portIndex("input_trim");
    ASSERT_FALSE(host.writes.empty());
    for (const auto& [written, value] : host.writes) {
        EXPECT_EQ(written, port);
        EXPECT_EQ(value, 12.1f);
    }
    EXPECT_EQ(host.touches, (std::vector<std::string>{"grab " + std::to_string(port),
                                                      "release " + std::to_string(port)}));
}

} // namespace
