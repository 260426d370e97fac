#include "latch/latch.h"

#include "latch/truth_text.h"

namespace latch {

StepTexts evaluateStep(LatchState& state, std::string_view setText, std::string_view resetText) {
    // S is stored before R is read: a refused reset text leaves S at its new value, as the
    // state would be after the set box alone had been read.
    state.S = StrToBool(setText) ? 1 : 0;
    state.R = StrToBool(resetText) ? 1 : 0;

    // One pass round the ring, starting at the upper OR gate; only NOT2OUT is remembered.
    state.OR1OUT = (state.S != 0 || state.NOT2OUT != 0) ? 1 : 0;
    state.NOT1OUT = state.OR1OUT != 0 ? 0 : 1;
    state.OR2OUT = (state.NOT1OUT != 0 || state.R != 0) ? 1 : 0;
    state.NOT2OUT = state.OR2OUT != 0 ? 0 : 1;

    return StepTexts{BoolToStr(state.OR1OUT != 0), BoolToStr(state.OR2OUT != 0),
                     BoolToStr(state.NOT1OUT != 0), BoolToStr(state.NOT2OUT != 0)};
}

} // namespace latch
