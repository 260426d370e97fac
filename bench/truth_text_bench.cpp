// What reading a truth value costs: StrToBool on the texts people type and on the costliest
// texts the number form allows, and the software extended arithmetic against the x87's own
// `long double` doing the same steps (where the processor has that format).
//
// Readers/<set> runs four readers on one set of texts in interleaved rounds (the order turns
// from round to round) and reports the median ns per call of each and the median of the
// per-round ratios; a table of them all is printed at the end.
//   bench_truth_text --benchmark_filter=Readers
//   bench_truth_text --benchmark_filter=StrToBool/typical
#include "errors/exceptions.h"
#include "latch/extended.h"
#include "latch/number_reader.h"
#include "latch/truth_text.h"
#include "x87_reader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>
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
                factor *= ten;
                if (std::isinf(factor)) {
                    std::abort();
                }
            }
            benchmark::DoNotOptimize(factor);
        }
    }
    state.SetItemsProcessed(state.iterations() * kScaleMultiplications);
}

// ---- Four readers side by side ----

// The texts people type into the boxes, words included.
const std::vector<std::string> kTypicalSet = {"0",  "1",   "true", "False",
                                              "-1", "2.5", "1e3",  "0.0001"};
// Texts refused without an exception (TryStrToBool).
const std::vector<std::string> kRefusedSet = {"abc", "", "tru", "1x"};
// Long numbers, 50 to 255 digits, with exponents near the limits of the double and extended
// ranges; none of them leading zeros, which the reader skips, and none beyond the largest double,
// whose EOverflow would measure the exception rather than the reading.
const std::vector<std::string> kLongSet = {
    "1" + digits(254),                            // 255 digits, no scaling
    "1." + digits(247) + "e-9614",                // 255 characters, two divisions
    "8" + digits(49) + "e258",                    // just under the largest double
    "-3" + digits(99) + "e-5040",                 // an extended denormal
    "1.7976931348623157" + digits(40) + "e308",   // around the largest double
    "2.4703282292062327" + digits(100) + "e-324", // around half the least double denormal
    "9." + digits(180) + "e-4700",                // 190 characters, far below the least double
};

// Where the text has no number, the words (ASCII letters in any case).
bool readWord(std::string_view text, bool& value) {
    const auto is = [&](std::string_view word) {
        return text.size() == word.size() &&
               std::equal(text.begin(), text.end(), word.begin(), [](char c, char w) {
                   return (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == w;
               });
    };
    if (is("TRUE") || is("FALSE")) {
        value = text.size() == 4;
        return true;
    }
    return false;
}

// Each reader: whether the text is a truth value, and which; an overflow counts as read.
using Reader = bool (*)(const std::string& text, bool& value);

bool readSrlatch(const std::string& text, bool& value) {
    try {
        return latch::TryStrToBool(text, value);
    } catch (const EOverflow&) {
        return true;
    }
}

bool readStrtold(const std::string& text, bool& value) {
    char* end = nullptr;
    errno = 0;
    const long double v = std::strtold(text.c_str(), &end);
    if (!text.empty() && end == text.c_str() + text.size()) {
        value = errno != ERANGE && v != 0.0L;
        return true;
    }
    return readWord(text, value);
}

bool readFromChars(const std::string& text, bool& value) {
    long double v = 0.0L;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, v);
    if (ec == std::errc{} && end == last) {
        value = v != 0.0L;
        return true;
    }
    return readWord(text, value);
}

bool readX87(const std::string& text, bool& value) {
    try {
        const x87::Reading reading = x87::readNumber(text);
        if (reading.stop == 0) {
            value = x87::toDouble(reading.value) != 0.0;
            return true;
        }
    } catch (const x87::Overflow&) {
        return true;
    }
    return readWord(text, value);
}

struct NamedReader {
    const char* name;
    Reader read;
};

constexpr std::array<NamedReader, 4> kReaders{{
    {"srlatch", readSrlatch},
    {"strtold", readStrtold},
    {"from_chars", readFromChars},
    {"x87", readX87},
}};

struct SetResult {
    std::string set;
    std::array<double, 4> ns{};
    double toStrtold = 0.0;
    double toX87 = 0.0;
};
std::vector<SetResult> gResults;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// ns per call of one reader over the whole set, `passes` times.
double timePasses(Reader read, const std::vector<std::string>& texts, int passes) {
    const auto start = std::chrono::steady_clock::now();
    for (int p = 0; p < passes; ++p) {
        for (const std::string& text : texts) {
            bool value = false;
            const bool ok = read(text, value);
            benchmark::DoNotOptimize(ok);
            benchmark::DoNotOptimize(value);
        }
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count() / (static_cast<double>(passes) * static_cast<double>(texts.size()));
}

// One benchmark iteration is one round: every reader once, in an order that turns each round,
// so that drifts of the machine fall on all four alike.
void compareReaders(benchmark::State& state, const char* set, const std::vector<std::string>* texts,
                    int passes) {
    std::array<std::vector<double>, kReaders.size()> ns;
    std::vector<double> toStrtold;
    std::vector<double> toX87;
    std::size_t round = 0;
    for (auto _ : state) {
        std::array<double, kReaders.size()> t{};
        for (std::size_t k = 0; k < kReaders.size(); ++k) {
            const std::size_t r = (k + round) % kReaders.size();
            t[r] = timePasses(kReaders[r].read, *texts, passes);
        }
        for (std::size_t r = 0; r < kReaders.size(); ++r) {
            ns[r].push_back(t[r]);
        }
        toStrtold.push_back(t[0] / t[1]);
        toX87.push_back(t[0] / t[3]);
        state.SetIterationTime(t[0] * 1e-9 * static_cast<double>(passes * texts->size()));
        ++round;
    }
    SetResult result{set, {}, median(toStrtold), median(toX87)};
    for (std::size_t r = 0; r < kReaders.size(); ++r) {
        result.ns[r] = median(ns[r]);
        state.counters[std::string(kReaders[r].name) + "_ns"] = result.ns[r];
    }
    state.counters["srlatch/strtold"] = result.toStrtold;
    state.counters["srlatch/x87"] = result.toX87;
    gResults.push_back(result);
}

void printTable() {
    if (gResults.empty()) {
        return;
    }
    std::printf(
        "\n| texts | srlatch | strtold | from_chars | x87, same steps | srlatch / strtold | "
        "srlatch / x87 |\n|---|---|---|---|---|---|---|\n");
    for (const SetResult& r : gResults) {
        std::printf("| %s | %.1f ns | %.1f ns | %.1f ns | %.1f ns | %.2f | %.2f |\n", r.set.c_str(),
                    r.ns[0], r.ns[1], r.ns[2], r.ns[3], r.toStrtold, r.toX87);
    }
}

void registerAll() {
    // Rounds of a few milliseconds each; the passes keep a round well above the clock's grain.
    for (const auto& [set, texts, passes] : {std::tuple{"typical", &kTypicalSet, 400},
                                             {"refused", &kRefusedSet, 800},
                                             {"long", &kLongSet, 20}}) {
        benchmark::RegisterBenchmark(
            (std::string("Readers/") + set).c_str(),
            [set = set, texts = texts, passes = passes](benchmark::State& state) {
                compareReaders(state, set, texts, passes);
            })
            ->UseManualTime()
            ->Iterations(301)
            ->Unit(benchmark::kNanosecond);
    }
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
    printTable();
    benchmark::Shutdown();
    return 0;
}
