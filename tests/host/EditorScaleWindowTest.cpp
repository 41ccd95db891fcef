// The built plug-in's editor at the display's scale, in real windows: with the display at 192
// dots per inch (the X server's Xft.dpi resource; the Windows user's setting, taken by a vsthost
// started after it) the editor opens at twice the panel's size, 1182 x 742, and a press at twice
// a place of the panel acts at that place.
#include "tests/support/DisplayDpi.h"
#include "tests/support/ParentWindow.h"
#include "tests/support/ScaleOverride.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using testhost::DisplayDpi;
using testhost::ScaleOverride;

#ifdef _WIN32

// The width and height a PNG file's header gives.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    const auto word = [&](int at) {
        return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 |
               std::uint32_t(header[at + 2]) << 8 | std::uint32_t(header[at + 3]);
    };
    return {word(16), word(20)};
}

// The picture vsthost takes of the editor, in a process of its own started at the display's
// dots per inch.
TEST(EditorAtTheDisplaysScale, OpensAtTwiceThePanelsSizeAt192DotsPerInch) {
    const ScaleOverride none(nullptr);
    const vsthost::testing::TemporaryFolder folder;
    const auto picture = folder.path() / "editor.png";
    const auto build = vsthost::testing::buildFolder();
    std::wstring command = L"\"" + (build / "vsthost.exe").wstring() + L"\" screenshot \"" +
                           (build / "Quellomat.dll").wstring() + L"\" \"" + picture.wstring() +
                           L"\" --seconds 0.5";
    DWORD status = 1;
    {
        const DisplayDpi dpi(192);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &process));
        WaitForSingleObject(process.hProcess, 60000);
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    ASSERT_EQ(status, 0u);
    EXPECT_EQ(pngSize(picture), std::make_pair(1182u, 742u));
}

#else

TEST(EditorAtTheDisplaysScale, OpensAtTwiceThePanelsSizeAt192DotsPerInch) {
    const ScaleOverride none(nullptr);
    const DisplayDpi dpi(192);
    testhost::RecordingHost host;
    testhost::LoadedPlugin plugin(host);
    plugin.start();
    vst2::ERect* rect = nullptr;
    ASSERT_EQ(plugin.dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, 1182);
    EXPECT_EQ(rect->bottom - rect->top, 742);
    testhost::ParentWindow parent(1200, 760);
    ASSERT_EQ(plugin.dispatch(vst2::effEditOpen, 0, 0, parent.handle()), 1);
    ASSERT_EQ(parent.children().size(), 1u);
    EXPECT_EQ(parent.children()[0].width, 1182);
    EXPECT_EQ(parent.children()[0].height, 742);
    parent.movePointer(900, 50);
    for (int i = 0; i < 3; ++i) {
        plugin.dispatch(vst2::effEditIdle);
        parent.settle(20);
    }
    parent.press(testhost::ParentWindow::kLeft);
    for (int i = 0; i < 5; ++i) {
        plugin.dispatch(vst2::effEditIdle);
        parent.settle(20);
    }
    parent.release(testhost::ParentWindow::kLeft);
    plugin.dispatch(vst2::effEditIdle);
    EXPECT_EQ(plugin.text(vst2::effGetParamDisplay, 0), "12.10");
    plugin.dispatch(vst2::effEditClose);
}

#endif

} // namespace
