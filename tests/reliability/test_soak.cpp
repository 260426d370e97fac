// A long day at the window: many presses of "Set / Reset" through real mouse and key
// events, with texts of every kind in the two input boxes. After each press the boxes and
// the latch must match a small model of the gates, every refused press must bring exactly
// one report, and memory must not creep.
//   SRLATCH_SOAK_PRESSES (default 100000), SRLATCH_SOAK_SEED (default: from the clock)
#include "../widgets/report_answerer.h"
#include "../widgets/widget_test_main.h"
#include "errors/exceptions.h"
#include "latch/truth_text.h"
#include "platform/application.h"
#include "unit1.h"

#include <QTest>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SRLATCH_UNDER_ASAN
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SRLATCH_UNDER_ASAN
#endif
#endif

namespace {

// What reading a text gives: a truth value, a refusal, or an overflow.
enum class Reading { False, True, Refused, Overflow };

struct Text {
    std::string text;
    std::optional<Reading> known; // empty: the generator does not know, ask the reader
    bool typed = false;           // typed key by key for certain, not only now and then
};

// The gates of one step, from its table: q, S, R -> OR1OUT, NOT1OUT, OR2OUT, NOT2OUT.
struct Gates {
    bool or1, not1, or2, not2;
};
constexpr Gates stepTable[2][2][2] = {
    {{{false, true, true, false}, {false, true, true, false}},
     {{true, false, false, true}, {true, false, true, false}}},
    {{{true, false, false, true}, {true, false, true, false}},
     {{true, false, false, true}, {true, false, true, false}}},
};

// The latch as the user should see it: the six variables and the four output boxes.
struct Model {
    bool S = false, R = false, or1 = false, not1 = false, or2 = false, not2 = false;
    std::array<std::string, 4> boxes; // Edit3, Edit4, Edit5, Edit6; empty until a step

    void step(bool s, bool r) {
        const Gates g = stepTable[not2][s][r];
        S = s;
        R = r;
        or1 = g.or1;
        not1 = g.not1;
        or2 = g.or2;
        not2 = g.not2;
        boxes = {word(or1), word(or2), word(not1), word(not2)};
    }
    static std::string word(bool v) { return v ? "True" : "False"; }
};

Reading readByOracle(const std::string& text) {
    try {
        bool value = false;
        if (!latch::TryStrToBool(text, value)) {
            return Reading::Refused;
        }
        return value ? Reading::True : Reading::False;
    } catch (const EOverflow&) {
        return Reading::Overflow;
    }
}

// Texts of every kind a user might leave in a box, most of them with a known reading.
class TextSource {
public:
    // The run opens with every fixed text once and the long texts in both boxes at once, each
    // then deleted by key (a box keeps what is deleted for its undo), so that the memory a
    // press can need at most has been needed by the first thousand presses.
    explicit TextSource(std::uint64_t seed) : rng_(seed) {
        for (const char* t : refusedTexts) {
            warmUp_.push_back({t, Reading::Refused});
            warmUp_.push_back({"1", Reading::True});
        }
        for (const char* t : overflowTexts) {
            warmUp_.push_back({"0", Reading::False});
            warmUp_.push_back({t, Reading::Overflow});
        }
        for (const int length : longLengths) {
            for (int i = 0; i < 2; ++i) {
                warmUp_.push_back(longText(length));
                warmUp_.push_back(longText(length));
                warmUp_.push_back({"1", Reading::True, true});
                warmUp_.push_back({"0", Reading::False, true});
            }
        }
    }

    Text next() {
        if (next_ < warmUp_.size()) {
            return warmUp_[next_++];
        }
        // Mostly texts that read, so that the latch goes through all its states; about one
        // press in six is refused.
        const int kind = below(100);
        if (kind < 38) {
            return number(true);
        }
        if (kind < 64) {
            return number(false);
        }
        if (kind < 90) {
            return word();
        }
        if (kind < 92) {
            return refused();
        }
        if (kind < 93) {
            return overflow();
        }
        if (kind < 94) {
            return longText();
        }
        return jumble();
    }

private:
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool coin() { return below(2) == 1; }
    char digit(bool nonzero) { return static_cast<char>('0' + (nonzero ? 1 + below(9) : 0)); }

    std::string lead() {
        std::string s;
        for (int n = below(4) == 0 ? below(5) : 0; n > 0; --n) {
            s += coin() ? ' ' : '\t';
        }
        return s;
    }
    std::string sign() {
        const int k = below(3);
        return k == 0 ? "" : k == 1 ? "+" : "-";
    }

    // A number whose magnitude stays well inside the double range, or a zero in any dress.
    Text number(bool nonzero) {
        std::string mantissa;
        const int whole = below(6);
        const int fraction = below(5);
        if (whole == 0 && fraction == 0) {
            mantissa = nonzero ? std::string(1, digit(true)) : "0";
        } else {
            const int firstNonzero = nonzero ? below(whole + fraction) : -1;
            for (int i = 0; i < whole + fraction; ++i) {
                if (i == whole) {
                    mantissa += '.';
                }
                mantissa += i == firstNonzero ? digit(true) : nonzero && coin() ? digit(true) : '0';
            }
            if (fraction == 0 && coin()) {
                mantissa += '.'; // "5." reads as 5
            }
        }
        std::string exponent;
        if (below(3) == 0) {
            exponent = std::string(coin() ? "e" : "E") + sign() + std::to_string(below(290));
        }
        return {lead() + sign() + mantissa + exponent, nonzero ? Reading::True : Reading::False};
    }

    Text word() {
        const bool value = coin();
        std::string s = value ? "true" : "false";
        for (char& c : s) {
            if (coin()) {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return {s, value ? Reading::True : Reading::False};
    }

    static constexpr std::array<const char*, 24> refusedTexts{
        "",
        " ",
        "1 ",
        "True ",
        " TRUE",
        "\tfalse",
        "yes",
        "no",
        "1,5",
        "0x1",
        "$1",
        "1e",
        "1e+",
        ".",
        "+-1",
        "1.2.3",
        "INF",
        "NAN",
        "T",
        "TRUEE",
        "1E400x",
        "e5",
        "\xD0\x98\xD0\x9B\xD0\x98",                         // "ИЛИ", the gate's caption
        "\xEF\xBC\xB4\xEF\xBC\xB2\xEF\xBC\xB5\xEF\xBC\xA5", // "TRUE" in full-width letters
    };
    static constexpr std::array<const char*, 7> overflowTexts{
        "2e308", "1e309", "-1e309", "1e5000", "1E5000x", "0e10000", " -1e99999999999999999999",
    };
    // Longer than the number reader takes, so refused whatever they hold.
    static constexpr std::array<int, 5> longLengths{256, 300, 1000, 4000, 5000};

    template <class List> auto pick(const List& list) {
        return list[static_cast<std::size_t>(below(static_cast<int>(list.size())))];
    }

    Text refused() { return {pick(refusedTexts), Reading::Refused}; }
    Text overflow() { return {pick(overflowTexts), Reading::Overflow}; }
    Text longText() { return longText(pick(longLengths)); }

    Text longText(int length) {
        std::string s;
        if (coin()) {
            s.assign(static_cast<std::size_t>(length), '0');
            s.front() = '1';
        } else {
            for (int i = 0; i < length; ++i) {
                s += static_cast<char>(' ' + below(95));
            }
        }
        return {s, Reading::Refused};
    }

    // Characters that numbers and words are made of, thrown together: left to the reader.
    Text jumble() {
        static const std::string alphabet = "0123456789+-.eE \ttTrRuUfFaAlLsSx";
        std::string s;
        for (int n = below(10); n > 0; --n) {
            s += alphabet[static_cast<std::size_t>(below(static_cast<int>(alphabet.size())))];
        }
        return {s, std::nullopt};
    }

    std::mt19937_64 rng_;
    std::vector<Text> warmUp_;
    std::size_t next_ = 0;
};

// A figure of /proc/self/status in KiB ("VmHWM", "VmRSS"), or -1 where there is none.
long statusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

// Peak and resident memory between presses. The allocator first hands back the free pages
// it keeps: freed blocks it holds on to are not the program's, and where they land depends
// on the order of allocations, so the peak moves by up to a megabyte with the same texts
// while what the program holds does not (valgrind's massif: 1.73 MB at press 1000 and 100000).
struct Memory {
    long peak = -1;
    long resident = -1;
};
Memory memoryNow() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    return {statusKiB("VmHWM"), statusKiB("VmRSS")};
}

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

QString shown(const std::string& text) {
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (s.size() > 60) {
        s = s.left(60) + QStringLiteral("... (%1 characters)").arg(s.size());
    }
    return s;
}

} // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void manyPressesFollowTheModel() {
        const std::uint64_t presses = envNumber("SRLATCH_SOAK_PRESSES", 100000);
        const std::uint64_t seed = envNumber(
            "SRLATCH_SOAK_SEED", static_cast<std::uint64_t>(
                                     std::chrono::system_clock::now().time_since_epoch().count()));
        std::printf("soak: seed %llu, %llu presses (SRLATCH_SOAK_SEED, SRLATCH_SOAK_PRESSES)\n",
                    static_cast<unsigned long long>(seed),
                    static_cast<unsigned long long>(presses));
        std::fflush(stdout);

        Latch = {};
        auto form = std::make_unique<TForm1>();
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));

        TextSource source(seed);
        std::mt19937_64 how(seed ^ 0x9e3779b97f4a7c15ULL);
        Model model;
        // Each report is drawn before OK is clicked, as the user sees it: otherwise whether a
        // report got its window's pixels depends on timing, and so does the peak memory.
        ReportAnswerer answerer([](TErrorDialog* d) {
            d->repaint();
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        std::uint64_t reports = 0;
        Memory afterFirst;
        const auto started = std::chrono::steady_clock::now();

        for (std::uint64_t press = 1; press <= presses; ++press) {
            const Text set = source.next();
            const Text reset = source.next();
            const QString where = QStringLiteral("seed %1, press %2, Edit1 \"%3\", Edit2 \"%4\"")
                                      .arg(seed)
                                      .arg(press)
                                      .arg(shown(set.text), shown(reset.text));
            putText(form->Edit1, set, how);
            putText(form->Edit2, reset, how);
            QVERIFY2(form->Edit1->utf8Text() == set.text && form->Edit2->utf8Text() == reset.text,
                     qPrintable(
                         QStringLiteral("box did not take the text whole (\"%1\", \"%2\"): ")
                             .arg(shown(form->Edit1->utf8Text()), shown(form->Edit2->utf8Text())) +
                         where));

            // What the press should do, read the way the step reads: Edit1, then Edit2.
            const Reading s = set.known ? *set.known : readByOracle(set.text);
            const Reading r = s == Reading::True || s == Reading::False
                                  ? (reset.known ? *reset.known : readByOracle(reset.text))
                                  : Reading::Refused;
            std::string message;
            if (s == Reading::Refused || s == Reading::Overflow) {
                message = s == Reading::Overflow ? "Floating point overflow."
                                                 : "\"" + set.text + "\" is not a valid boolean.";
            } else {
                model.S = s == Reading::True;
                if (r == Reading::Refused || r == Reading::Overflow) {
                    message = r == Reading::Overflow
                                  ? "Floating point overflow."
                                  : "\"" + reset.text + "\" is not a valid boolean.";
                } else {
                    model.step(s == Reading::True, r == Reading::True);
                }
            }

            const int before = answerer.count;
            pressButton(form->Button1, how);
            // Back in the event loop, as after any press: the window draws its new texts.
            QCoreApplication::processEvents();
            const int seen = answerer.count - before;
            QVERIFY2(!Application.terminated() && form->isVisible(),
                     qPrintable(QStringLiteral("window gone: ") + where));
            if (message.empty()) {
                QVERIFY2(seen == 0, qPrintable(QStringLiteral("unexpected report: ") + where +
                                               "\n" + answerer.bodies.value(0).left(200)));
            } else {
                QVERIFY2(
                    seen == 1,
                    qPrintable(QStringLiteral("%1 reports, expected one: ").arg(seen) + where));
                const QString firstLine = answerer.bodies.value(0).section(QLatin1Char('\n'), 0, 0);
                QVERIFY2(firstLine == QString::fromStdString(message),
                         qPrintable(QStringLiteral("report says \"") + firstLine.left(200) +
                                    "\": " + where));
                ++reports;
                // The window manager would hand the activation back after the report.
                QApplication::setActiveWindow(form.get());
            }
            answerer.bodies.clear();
            answerer.titles.clear();

            const std::array<std::string, 4> boxes{form->Edit3->utf8Text(), form->Edit4->utf8Text(),
                                                   form->Edit5->utf8Text(),
                                                   form->Edit6->utf8Text()};
            QVERIFY2(
                boxes == model.boxes,
                qPrintable(QStringLiteral("boxes %1 %2 %3 %4, model %5 %6 %7 %8: ")
                               .arg(shown(boxes[0]), shown(boxes[1]), shown(boxes[2]),
                                    shown(boxes[3]), shown(model.boxes[0]), shown(model.boxes[1]),
                                    shown(model.boxes[2]), shown(model.boxes[3])) +
                           where));
            QVERIFY2(Latch.S == model.S && Latch.R == model.R && Latch.OR1OUT == model.or1 &&
                         Latch.NOT1OUT == model.not1 && Latch.OR2OUT == model.or2 &&
                         Latch.NOT2OUT == model.not2,
                     qPrintable(QStringLiteral("latch differs from the model: ") + where));

            if (press == 1000) {
                afterFirst = memoryNow();
            }
        }

        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const Memory atEnd = memoryNow();
        std::printf("soak: %llu presses, %llu reports, %.1f s; memory after 1000 presses: peak "
                    "%ld KiB, resident %ld KiB; at the end: peak %ld KiB, resident %ld KiB\n",
                    static_cast<unsigned long long>(presses),
                    static_cast<unsigned long long>(reports), seconds, afterFirst.peak,
                    afterFirst.resident, atEnd.peak, atEnd.resident);
        std::fflush(stdout);
#ifdef SRLATCH_UNDER_ASAN
        // Its quarantine holds freed blocks for a while; LeakSanitizer looks for leaks instead.
        std::printf("soak: memory not checked under AddressSanitizer\n");
        return;
#endif
        QVERIFY2(atEnd.resident > 0, "no resident memory figure in /proc/self/status");
        if (presses >= 1000) {
            QVERIFY2(atEnd.resident - afterFirst.resident <= 1024,
                     qPrintable(QStringLiteral("resident memory grew by %1 KiB (seed %2)")
                                    .arg(atEnd.resident - afterFirst.resident)
                                    .arg(seed)));
        }
    }

private:
    // Short plain texts are typed key by key, the rest set as a paste would.
    static void putText(TEdit* edit, const Text& t, std::mt19937_64& how) {
        const std::string& text = t.text;
        const bool typeable =
            text.size() <= 12 && text.find('\t') == std::string::npos &&
            std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
        if (typeable && (t.typed || how() % 8 == 0)) {
            edit->setFocus(Qt::TabFocusReason);
            edit->selectAll(); // already selected unless the box had the focus
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, QString::fromStdString(text));
        } else {
            edit->setUtf8Text(text);
        }
    }

    // Mostly the mouse; now and then Enter or the space bar with the focus on the button.
    static void pressButton(TButton* button, std::mt19937_64& how) {
        switch (how() % 10) {
        case 0:
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Space);
            break;
        case 1:
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Return);
            break;
        default:
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        }
    }
};

int main(int argc, char* argv[]) {
    return runWidgetTest<SoakTest>(argc, argv);
}

#include "test_soak.moc"
