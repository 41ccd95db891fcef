// The notifications a plug-in sends its host that the tool counts: automation and edits (the
// editor moving parameters), idle requests and display updates. Each loader maps its format's
// calls onto them.
#pragma once

#include <atomic>
#include <cstdint>

namespace vsthost {

// How many of each notification a plug-in sent.
struct HostNotifications {
    std::int64_t automate = 0;      // a parameter's new value (VST 2 audioMasterAutomate)
    std::int64_t beginEdit = 0;     // an edit of a parameter begins
    std::int64_t endEdit = 0;       // and ends
    std::int64_t idle = 0;          // the plug-in asks for idle time
    std::int64_t updateDisplay = 0; // the plug-in asks the host to show its values anew

    std::int64_t total() const { return automate + beginEdit + endEdit + idle + updateDisplay; }
};

enum class Notification { automate, beginEdit, endEdit, idle, updateDisplay };

// Counts notifications as they come, from any thread.
class NotificationCounter {
public:
    void count(Notification notification);
    HostNotifications counts() const;

private:
    std::atomic<std::int64_t> automate_{0};
    std::atomic<std::int64_t> beginEdit_{0};
    std::atomic<std::int64_t> endEdit_{0};
    std::atomic<std::int64_t> idle_{0};
    std::atomic<std::int64_t> updateDisplay_{0};
};

} // namespace vsthost
