// What reading a truth value costs: StrToBool on the texts people type and on the costliest
// texts the number form allows, and the software extended arithmetic against the x87's own
// `long double` doing the same steps (where the processor has that format).
//   bench_truth_text --benchmark_filter=StrToBool/typical
#include "errors/exceptions.h"
#include "latch/extended.h"
#include "latch/number_reader.h"
#include "latch/truth_text.h"
#include "x87_reader.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

struct Text {
    std::string name;
    std::string text;
};

std::string digits(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += static_cast<char>('0' + (i * 7 + 3) % 10);
    }
    return out;
}

const std::vector<Text> kTypical = {
    {"1", "1"},
    {"0", "0"},
    {"true", "true"},
    {"FALSE", "FALSE"},
};

// 255 characters is the longest number form; the scaling is at its largest when n reaches
// 4930 + 4932, the last power of ten that stays finite.
const std::vector<Text> kCostly = {
    // 255 digits: 255 multiply-adds, no scaling.
    {"255_digits", "1" + digits(254)},
    // 1, 247 more digits and a net power of 10^-9861: the most work the grammar allows, and a
    // quiet underflow to zero at the end.
    {"255_digits_scale_9861", "1." + digits(247) + "e-9614"},
    // 10^9862, the largest factor there is, times zero.
    {"255_zeros_scale_9862", std::string(250, '0') + "e9862"},
    // The largest finite double, and the rounding to the smallest denormal from either side.
    {"double_max", "1.7976931348623157e308"},
    {"double_half_denormal_above", "2.4703282292062328e-324"},
    {"double_half_denormal_below", "2.4703282292062327e-324"},
    // Finite in the extended format, too large for a double: EOverflow from the conversion.
    {"extended_max", "1.18973149535723176e4932"},
    // Beyond the extended format: EOverflow while scaling.
    {"extended_overflow", "1e5000"},
};

// The refusals build a message and throw.
const std::vector<Text> kRefused = {
    {"1_blank", "1 "},
    {"300_chars", std::string(300, '1')},
};

void strToBool(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        bool value = false;
        try {
            value = latch::StrToBool(text);
        } catch (const Exception& e) {
            benchmark::DoNotOptimize(e.Message().size());
        }
        benchmark::DoNotOptimize(value);
    }
}

// The number reading and the conversion to a double, on the software arithmetic.
void readSoftware(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        double value = 0.0;
        try {
            value = latch::readNumber(text).value.toDouble();
        } catch (const EOverflow&) {
            value = 1.0;
        }
        benchmark::DoNotOptimize(value);
    }
}

// The same on the x87.
void readNative(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        double value = 0.0;
        try {
            value = x87::toDouble(x87::readNumber(text).value);
        } catch (const x87::Overflow&) {
            value = 1.0;
        }
        benchmark::DoNotOptimize(value);
    }
}

// The two factors of the largest scaling, 10^4930 and 10^4932, built the long way: one rounded
// multiplication after the other, as the scaling is defined. The readers take them from a
// table, so this is what a reader without one would pay on top.
constexpr int kScaleSteps[] = {4930, 4932};
constexpr int kScaleMultiplications = 4930 + 4932;

void scaleFactorsSoftware(benchmark::State& state) {
    const latch::Extended ten = latch::Extended::fromUnsigned(10);
    for (auto _ : state) {
        for (int steps : kScaleSteps) {
            latch::Extended factor = latch::Extended::fromUnsigned(1);
            for (int i = 0; i < steps; ++i) {
                factor = factor * ten;
            }
            benchmark::DoNotOptimize(factor);
        }
    }
    state.SetItemsProcessed(state.iterations() * kScaleMultiplications);
}

void scaleFactorsNative(benchmark::State& state) {
    long double ten = 10.0L;
    benchmark::DoNotOptimize(ten);
    for (auto _ : state) {
        for (int steps : kScaleSteps) {
            long double factor = 1.0L;
            for (int i = 0; i < steps; ++i) {
                factor = x87::checked(factor * ten);
            }
            benchmark::DoNotOptimize(factor);
        }
    }
    state.SetItemsProcessed(state.iterations() * kScaleMultiplications);
}

void registerAll() {
    for (const auto& [group, texts] :
         {std::pair{"typical", &kTypical}, {"costly", &kCostly}, {"refused", &kRefused}}) {
        for (const Text& t : *texts) {
            benchmark::RegisterBenchmark(
                (std::string("StrToBool/") + group + "/" + t.name).c_str(),
                [text = t.text](benchmark::State& state) { strToBool(state, text); });
        }
    }

    std::vector<Text> numbers = {{"1", "1"}, {"0", "0"}};
    numbers.insert(numbers.end(), kCostly.begin(), kCostly.end());
    for (const Text& t : numbers) {
        benchmark::RegisterBenchmark(
            ("ReadNumber/software/" + t.name).c_str(),
            [text = t.text](benchmark::State& state) { readSoftware(state, text); });
        if constexpr (x87::kNativeIsX87) {
            benchmark::RegisterBenchmark(
                ("ReadNumber/x87/" + t.name).c_str(),
                [text = t.text](benchmark::State& state) { readNative(state, text); });
        }
    }

    benchmark::RegisterBenchmark("ScaleFactors_9862_multiplications/software", scaleFactorsSoftware)
        ->Unit(benchmark::kMicrosecond);
    if constexpr (x87::kNativeIsX87) {
        benchmark::RegisterBenchmark("ScaleFactors_9862_multiplications/x87", scaleFactorsNative)
            ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
