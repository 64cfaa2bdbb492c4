#include "navigation/task_windows.h"

// The firmware-upgrade and image windows plug in here: each maker constructs
// its window with no parent.
TaskWindowMakers defaultTaskWindowMakers()
{
    return TaskWindowMakers();
}
