// Integer names used in signal signatures across the program.
#pragma once

#include <QtGlobal>

typedef quint32 u32_t;
typedef quint64 u64_t;
