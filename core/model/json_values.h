// The JSON value and file helpers (core/json_values.h) as the model's readers
// use them, with the log call that names the reader's function.
#pragma once

#include "core/json_values.h"
#include "core/logger.h"

// Logs under a function name given by the caller (the reader's own name).
#define YV_MODEL_LOG(function, level, ...)                                                                   \
    Logger::log(Logger::instance(), (level), __LINE__, (function), __VA_ARGS__)
