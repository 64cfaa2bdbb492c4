// Included first in every test source (tests/support/CMakeLists.txt).
// QtTest's QTRY_VERIFY, QTRY_VERIFY2 and QTRY_COMPARE wait at most five
// seconds for their condition; a sanitizer build beside eight CPU-bound
// programs can take longer than that for a device's answer or a window's
// reaction. Here they wait up to a minute: they still end the moment the
// condition holds, so a slow machine makes a test slower, never red. A wait
// with its own bound (the _WITH_TIMEOUT forms) keeps it.
#pragma once

#ifdef __cplusplus
#include <QtTest/qtestcase.h>

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), 60000)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), 60000)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), expected, 60000)
#endif
