// The set-reset latch: two OR gates and two NOT gates in a ring, advanced one
// evaluation step at a time. Only NOT2OUT carries over from one step to the next.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace latch {

// One byte per truth value (0 or 1); all false at start.
struct LatchState {
    std::uint8_t S = 0;
    std::uint8_t R = 0;
    std::uint8_t OR1OUT = 0;
    std::uint8_t NOT1OUT = 0;
    std::uint8_t OR2OUT = 0;
    std::uint8_t NOT2OUT = 0;
};

// The word forms ("True" / "False") of the four gate outputs after a step.
struct StepTexts {
    std::string OR1OUT;
    std::string OR2OUT;
    std::string NOT1OUT;
    std::string NOT2OUT;
};

// Reads the set and reset texts, then computes the four gates in ring order.
// Both inputs are read before any gate changes; a refused text raises and leaves the
// gates as they were (S keeps a value already read when the reset text fails).
StepTexts evaluateStep(LatchState& state, std::string_view setText, std::string_view resetText);

} // namespace latch
