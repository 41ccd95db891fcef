// The editor and its frame initialise OLE on the host's user-interface thread for drag and drop,
// and give back only what they got. A host whose thread entered the multithreaded apartment first
// cannot have OLE there: the plug-in must then leave the apartment's reference, which is the
// host's, alone. The built plug-in's calls into OLE are counted through its import table (Wine
// itself forgives an uninitialise too many, Windows does not).
#include "tests/support/ParentWindow.h"
#include "tests/support/TestHost.h"
#include "tools/vsthost/common/ImportSlots.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <ole2.h>

#include <atomic>
#include <cstring>
#include <ostream>
#include <thread>

namespace {

using testhost::LoadedPlugin;
using testhost::ParentWindow;
using testhost::RecordingHost;

struct OleCalls {
    int initialised = 0; // OleInitialize calls that succeeded
    int refused = 0;     // and those that failed
    int uninitialised = 0;
};

std::atomic<int> initialisedCalls{0};
std::atomic<int> refusedCalls{0};
std::atomic<int> uninitialisedCalls{0};
void* realInitialise = nullptr;
void* realUninitialise = nullptr;

HRESULT WINAPI countedInitialise(LPVOID reserved) {
    const HRESULT result = reinterpret_cast<HRESULT(WINAPI*)(LPVOID)>(realInitialise)(reserved);
    ++(SUCCEEDED(result) ? initialisedCalls : refusedCalls);
    return result;
}

void WINAPI countedUninitialise() {
    ++uninitialisedCalls;
    reinterpret_cast<void(WINAPI*)()>(realUninitialise)();
}

// The built plug-in's OLE calls go through the counters while this lives.
class CountedOle {
public:
    CountedOle() { redirect(true); }
    ~CountedOle() { redirect(false); }
    bool counting() const { return realInitialise != nullptr && realUninitialise != nullptr; }

private:
    struct Counter {
        const char* function;
        void* counter;
        void*& real;
    };
    // Points the plug-in's slots at the counters, keeping what they held, or back again.
    static void redirect(bool counting) {
        static const Counter counters[] = {
            {"OleInitialize", reinterpret_cast<void*>(countedInitialise), realInitialise},
            {"OleUninitialize", reinterpret_cast<void*>(countedUninitialise), realUninitialise},
        };
        const HMODULE plugin = vsthost::moduleOf(
            reinterpret_cast<const void*>(testhost::pluginEntry("VSTPluginMain")));
        vsthost::forEachImport(plugin, [counting](const char* function, void** slot) {
            for (const Counter& c : counters) {
                if (std::strcmp(function, c.function) != 0) {
                    continue;
                }
                if (counting) {
                    c.real = *slot;
                }
                vsthost::replaceImport(slot, counting ? c.counter : c.real);
            }
        });
    }
};

// Whether the calling thread is in the multithreaded apartment (asking leaves it as it was).
bool inMultithreadedApartment() {
    const HRESULT entered = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(entered)) {
        CoUninitialize();
    }
    return entered == S_FALSE;
}

struct ApartmentCase {
    const char* name;
    bool hostEntersApartment; // the host's thread is in the multithreaded apartment first
    OleCalls expected;
};

std::ostream& operator<<(std::ostream& stream, const ApartmentCase& c) {
    return stream << c.name;
}

class EditorApartment : public ::testing::TestWithParam<ApartmentCase> {};

// A host's life of the plug-in on a thread of its own: created (the editor comes with it), the
// editor opened in the host's window, idled and closed, the plug-in closed.
TEST_P(EditorApartment, OleIsGivenBackOnlyAsOftenAsItWasGot) {
    const ApartmentCase& c = GetParam();
    CountedOle counted;
    ASSERT_TRUE(counted.counting()) << "the plug-in imports OleInitialize and OleUninitialize";
    initialisedCalls = 0;
    refusedCalls = 0;
    uninitialisedCalls = 0;
    bool opened = false;
    bool apartmentKept = false;
    std::thread hostThread([&] {
        if (c.hostEntersApartment) {
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        }
        {
            RecordingHost host;
            LoadedPlugin plugin(host);
            ParentWindow parent(640, 400);
            opened = plugin.dispatch(vst2::effEditOpen, 0, 0, parent.handle()) == 1;
            for (int i = 0; i < 5; ++i) {
                plugin.dispatch(vst2::effEditIdle);
                parent.settle(20);
            }
            plugin.dispatch(vst2::effEditClose);
            plugin.close();
        }
        apartmentKept = inMultithreadedApartment() == c.hostEntersApartment;
        if (c.hostEntersApartment) {
            CoUninitialize();
        }
    });
    hostThread.join();
    EXPECT_TRUE(opened);
    EXPECT_EQ(initialisedCalls, c.expected.initialised);
    EXPECT_EQ(refusedCalls, c.expected.refused);
    EXPECT_EQ(uninitialisedCalls, c.expected.uninitialised);
    EXPECT_TRUE(apartmentKept);
}

INSTANTIATE_TEST_SUITE_P(HostThreads, EditorApartment,
                         ::testing::Values(
                             // The editor and the frame each initialise and give back once.
                             ApartmentCase{"ThreadWithoutApartment", false, {2, 0, 2}},
                             // Both are refused and give back nothing.
                             ApartmentCase{"ThreadInTheMultithreadedApartment", true, {0, 2, 0}}),
                         [](const ::testing::TestParamInfo<ApartmentCase>& info) {
                             return info.param.name;
                         });

} // namespace
