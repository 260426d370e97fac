// The evaluation step of the latch: the gate table, sequences of presses, failed presses.
#include "errors/exceptions.h"
#include "latch/latch.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using latch::evaluateStep;
using latch::LatchState;
using latch::StepTexts;

// Uses the same spelling as the texts evaluateStep returns, so it serves both the readable dumps
// and the expected StepTexts.
const char* word(bool v) {
    return v ? "True" : "False";
}

// The six variables and the four texts, in one comparable line.
std::string show(const LatchState& s) {
    // Each variable is reduced to zero or nonzero, so states compare by truth value and a failure
    // prints both lines in full.
    return std::string("S=") + word(s.S != 0) + " R=" + word(s.R != 0) +
           " OR1=" + word(s.OR1OUT != 0) + " NOT1=" + word(s.NOT1OUT != 0) +
           " OR2=" + word(s.OR2OUT != 0) + " NOT2=" + word(s.NOT2OUT != 0);
}

// Here both OR outputs come before the NOT outputs, whereas the state lists each OR with its NOT.
// The positional initialisers in FullTable depend on these two different orders.
std::string show(const StepTexts& t) {
    return "OR1OUT=" + t.OR1OUT + " OR2OUT=" + t.OR2OUT + " NOT1OUT=" + t.NOT1OUT +
           " NOT2OUT=" + t.NOT2OUT;
}

// q, S, R -> OR1OUT, NOT1OUT, OR2OUT, NOT2OUT
struct Row {
    bool q, s, r;
    bool or1, not1, or2, not2;
};

// Each row follows from OR1OUT = q or S, NOT1OUT = not OR1OUT, OR2OUT = NOT1OUT or R, NOT2OUT =
// not OR2OUT. For q=1, S=0, R=1 that gives True, False, True, False: the old q still holds NOT1OUT
// down while R already clears NOT2OUT.
constexpr std::array<Row, 8> kTable{{
    {false, false, false, false, true, true, false},
    {false, false, true, false, true, true, false},
    {false, true, false, true, false, false, true},
    {false, true, true, true, false, true, false},
    {true, false, false, true, false, false, true},
    {true, false, true, true, false, true, false},
    {true, true, false, true, false, false, true},
    {true, true, true, true, false, true, false}, // reset wins
}};

TEST(EvaluateStep, FullTable) {
    for (const Row& row : kTable) {
        SCOPED_TRACE(std::string("q=") + word(row.q) + " S=" + word(row.s) + " R=" + word(row.r));
        LatchState state;
        // Every variable but NOT2OUT set against the expectation: the step must not read them.
        state.S = row.s ? 0 : 1;
        state.R = row.r ? 0 : 1;
        state.OR1OUT = row.or1 ? 0 : 1;
        state.NOT1OUT = row.not1 ? 0 : 1;
        state.OR2OUT = row.or2 ? 0 : 1;
        // The one input taken from the previous step, so it gets the row's q and not an inverted
        // value.
        state.NOT2OUT = row.q ? 1 : 0;
        const StepTexts texts = evaluateStep(state, row.s ? "1" : "0", row.r ? "true" : "FALSE");

        const LatchState expected{row.s, row.r, row.or1, row.not1, row.or2, row.not2};
        EXPECT_EQ(show(state), show(expected));
        EXPECT_EQ(show(texts),
                  show(StepTexts{word(row.or1), word(row.or2), word(row.not1), word(row.not2)}));
    }
}

struct Press {
    const char* set;
    const char* reset;
    const char* q1; // NOT2OUT
    const char* q2; // NOT1OUT
};

// All presses share one state, so each starts from the NOT2OUT left by the one before and the
// order of the list matters. The checks do not stop at a mismatch; later presses still run, and
// the trace gives their number.
void pressAll(LatchState& state, std::initializer_list<Press> presses) {
    int n = 0;
    for (const Press& p : presses) {
        SCOPED_TRACE("press " + std::to_string(++n) + ": set " + p.set + ", reset " + p.reset);
        const StepTexts texts = evaluateStep(state, p.set, p.reset);
        EXPECT_EQ(texts.NOT2OUT, p.q1);
        EXPECT_EQ(texts.NOT1OUT, p.q2);
    }
}

// With both inputs false the latch holds, so the False for NOT2OUT also proves that a fresh
// LatchState starts with it cleared.
TEST(EvaluateStep, FirstPressWithBothFalse) {
    LatchState state;
    const StepTexts texts = evaluateStep(state, "0", "0");
    EXPECT_EQ(show(texts), "OR1OUT=False OR2OUT=True NOT1OUT=True NOT2OUT=False");
}

TEST(EvaluateStep, SetHoldResetHold) {
    LatchState state;
    // In the fourth press OR1OUT is computed from the old NOT2OUT, still true, so NOT1OUT stays
    // False while NOT2OUT drops. Only the fifth press sees the cleared value and turns NOT1OUT
    // True.
    pressAll(state, {
                        {"1", "0", "True", "False"},  // set
                        {"0", "0", "True", "False"},  // hold
                        {"0", "0", "True", "False"},  // still held
                        {"0", "1", "False", "False"}, // reset: Q2 follows one step late
                        {"0", "0", "False", "True"},
                        {"0", "0", "False", "True"},
                        {"1", "1", "False", "False"}, // both: reset wins
                        {"1", "0", "True", "False"},
                        {"True", "True", "False", "False"},
                    });
}

TEST(EvaluateStep, RefusedSetTextChangesNothing) {
    LatchState state;
    evaluateStep(state, "1", "0");
    const std::string before = show(state);
    try {
        // The reset text is valid and differs from the stored R of 0, so R would change if it were
        // stored before the set text had been accepted.
        evaluateStep(state, "", "1");
        FAIL() << "accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "\"\" is not a valid boolean.");
    }
    EXPECT_EQ(show(state), before);
    EXPECT_THROW(evaluateStep(state, "1e5000", "1"), EOverflow);
    EXPECT_EQ(show(state), before);
}

// Fixes the order inside a step: the set text is read and stored, then the reset text is read,
// then the gates are computed. A refused reset text therefore leaves the new S beside the old R
// and the old outputs.
TEST(EvaluateStep, RefusedResetTextKeepsOnlyTheNewSet) {
    LatchState state;
    evaluateStep(state, "0", "1"); // Q1 false, S false
    LatchState expected = state;
    expected.S = 1;
    try {
        evaluateStep(state, "1", "maybe");
        FAIL() << "accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "\"maybe\" is not a valid boolean.");
    }
    EXPECT_EQ(show(state), show(expected));
    // An overflow in the reset text has the same effect as a refused word: the set text "0" has
    // already replaced S.
    EXPECT_THROW(evaluateStep(state, "0", "-1e309"), EOverflow);
    expected.S = 0;
    EXPECT_EQ(show(state), show(expected));

    // The next good press computes as if the failed ones had not happened.
    LatchState untouched;
    // This state gets the good presses only. The two agree afterwards because a step overwrites S
    // and R and carries over just NOT2OUT, which the failed presses left alone.
    evaluateStep(untouched, "0", "1");
    EXPECT_EQ(show(evaluateStep(state, "1", "0")), show(evaluateStep(untouched, "1", "0")));
    EXPECT_EQ(show(state), show(untouched));
}

} // namespace
