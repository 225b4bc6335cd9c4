#pragma once

// The main every benchmark program shares: the Qt application it needs around Google
// Benchmark's runs. Screens are painted offscreen unless QT_QPA_PLATFORM says otherwise.

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <type_traits>

namespace bench {

// atEnd runs after the benchmarks, while the application still exists.
template <typename Application = QCoreApplication>
int runBenchmarks(int argc, char** argv, const std::function<void()>& atEnd = {}) {
    if constexpr (std::is_base_of_v<QGuiApplication, Application>) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (atEnd)
        atEnd();
    return 0;
}

} // namespace bench
