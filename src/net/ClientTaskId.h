// The ids of the tasks the client posts to the download pool: the value tells the one completion
// callback what to do at the task's end.
#pragma once

#include <cstdint>

enum ClientTaskId : std::int32_t {
    TASK_VERSION_FILE = 0,
    TASK_UPGRADER = 1,
    TASK_INSTALL_REPORT = 3,
    TASK_UNINSTALL_REPORT = 4,
    TASK_ACTIVE_REPORT = 5,
};
