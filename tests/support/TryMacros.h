#pragma once

// Qt's QTRY_* macros under our warnings. From Qt 6.8 on, their expansion
// stores a std::chrono count (a long) in an int, and the compiler reports
// that conversion at the line of every use, in our file, where -Wconversion
// and -Werror apply. The conversion is Qt's to make (its timeouts are a few
// seconds), so these wrappers silence -Wconversion for the expansion of
// Qt's macro alone; the rest of the test keeps every warning.
//
// Use them instead of the QTRY_* originals: with Qt 6.4 a direct use still
// builds, with Qt 6.8 it fails under -Werror.

#include <QTest>

#define QORVANE_WITHOUT_QT_CONVERSION_WARNING(...)                                                                     \
    do {                                                                                                               \
        _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wconversion\"") __VA_ARGS__;                 \
        _Pragma("GCC diagnostic pop")                                                                                  \
    } while (false)

#define TRY_VERIFY(expr) QORVANE_WITHOUT_QT_CONVERSION_WARNING(QTRY_VERIFY(expr))
#define TRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                                         \
    QORVANE_WITHOUT_QT_CONVERSION_WARNING(QTRY_VERIFY_WITH_TIMEOUT(expr, timeout))
#define TRY_COMPARE(actual, expected) QORVANE_WITHOUT_QT_CONVERSION_WARNING(QTRY_COMPARE(actual, expected))
#define TRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                                                            \
    QORVANE_WITHOUT_QT_CONVERSION_WARNING(QTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout))
