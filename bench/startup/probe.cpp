// Starts one program and times it from process start to its first painted window, then
// closes the window the way a user would and reports the process's peak memory.
//
//   bench_startup_probe [--title T] [--settle-ms N] [--timeout-ms N] [--verbose]
//                       [--client W,H --region L,T,W,H ... --yellow L,T,W,H ...]
//                       -- PROGRAM ARGS...
//
// Prints one line of JSON. Nothing is added to the program under test: everything is
// seen from outside, through the X server and the kernel.
//
// The server's DAMAGE extension reports each drawing into the window as it happens; the
// first one after which the window's pixels, read back, show at least --min-colours
// distinct colours is the first paint. A freshly mapped window is one flat colour (or the
// screen below it); a drawn form has text, frames and fields.
//
// With --client and regions it also finds when the window was fully drawn, as a user sees
// it: the window's pixels are read back after every drawing until --settle-ms after the
// first paint, and the fully drawn moment is the first read in which the title bar and every
// region (client coordinates of a client area of W x H, the frame being the same on the
// left, right and bottom) look as they do at the end. A column of pixels a region may
// differ: the caret blinks. A --yellow region must end up at least a quarter pure yellow,
// or the run fails: it shows that the window drawn is the one expected.

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <signal.h>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0, Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t - t0).count();
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bench_startup_probe: %s\n", what.c_str());
    std::exit(2);
}

struct Options {
    std::string title = "Form1";
    int settleMs = 300;
    int timeoutMs = 15000;
    int minColours = 16;
    bool verbose = false;
    // Client size and the regions that must be drawn: left, top, width, height.
    std::optional<std::pair<int, int>> client;
    std::vector<std::array<int, 4>> regions;
    std::vector<std::array<int, 4>> yellow;
    std::vector<char*> command;
};

// "a,b,c,d" with exactly `N` whole numbers.
template <std::size_t N> std::array<int, N> numbers(std::string_view option, const char* text) {
    std::array<int, N> out{};
    const char* p = text;
    for (std::size_t i = 0; i < N; ++i) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p || (i + 1 < N ? *end != ',' : *end != '\0')) {
            fail(std::string(option) + " wants " + std::to_string(N) +
                 " whole numbers separated by commas, not " + text);
        }
        out[i] = static_cast<int>(v);
        p = end + 1;
    }
    return out;
}

Options parseOptions(int argc, char* argv[]) {
    Options o;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                fail("missing value after " + std::string(a));
            }
            return argv[++i];
        };
        if (a == "--") {
            ++i;
            break;
        } else if (a == "--title") {
            o.title = value();
        } else if (a == "--settle-ms") {
            o.settleMs = std::atoi(value());
        } else if (a == "--timeout-ms") {
            o.timeoutMs = std::atoi(value());
        } else if (a == "--min-colours") {
            o.minColours = std::atoi(value());
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--client") {
            const auto wh = numbers<2>(a, value());
            o.client = std::pair{wh[0], wh[1]};
        } else if (a == "--region") {
            o.regions.push_back(numbers<4>(a, value()));
        } else if (a == "--yellow") {
            o.yellow.push_back(numbers<4>(a, value()));
        } else {
            fail("unknown option " + std::string(a));
        }
    }
    for (; i < argc; ++i) {
        o.command.push_back(argv[i]);
    }
    if (o.command.empty()) {
        fail("no program given (put it after --)");
    }
    if (!o.client && !(o.regions.empty() && o.yellow.empty())) {
        fail("--region and --yellow need --client");
    }
    o.command.push_back(nullptr);
    return o;
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// Distinct colours in the image, counted up to `limit`.
int colours(const Image& img, int limit) {
    std::unordered_set<uint32_t> seen;
    for (const uint32_t px : img.pixels) {
        seen.insert(px);
        if (static_cast<int>(seen.size()) >= limit) {
            break;
        }
    }
    return static_cast<int>(seen.size());
}

// A rectangle of the window, clipped to it: left, top, right, bottom.
struct Area {
    int left, top, right, bottom;
};

// The window's own coordinates of the regions: the title bar, then each region given in
// client coordinates.
std::vector<Area> areas(const Options& o, const Image& img) {
    const int frame = (img.width - o.client->first) / 2;
    const int caption = img.height - o.client->second - frame;
    if (frame < 0 || caption < 0) {
        fail("the window is smaller than the client area given");
    }
    auto clip = [&](int l, int t, int w, int h) {
        return Area{std::clamp(l, 0, img.width), std::clamp(t, 0, img.height),
                    std::clamp(l + w, 0, img.width), std::clamp(t + h, 0, img.height)};
    };
    std::vector<Area> out{clip(0, 0, img.width, caption)};
    for (const auto* list : {&o.regions, &o.yellow}) {
        for (const auto& r : *list) {
            out.push_back(clip(frame + r[0], caption + r[1], r[2], r[3]));
        }
    }
    return out;
}

int differing(const Image& a, const Image& b, const Area& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            n += a.at(x, y) != b.at(x, y);
        }
    }
    return n;
}

// The caret, a column of pixels, may blink between two reads. A caption not yet drawn on
// its background differs in more: the fewest, "Set", in about twice its height.
bool looksAlike(const Image& a, const Image& b, const Area& r) {
    return differing(a, b, r) <= r.bottom - r.top;
}

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <class T> Reply<T> owned(T* p) {
    return Reply<T>(p, &std::free);
}

class X {
public:
    X() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) {
            fail("cannot connect to the X server (is DISPLAY set?)");
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        wmProtocols_ = atom("WM_PROTOCOLS");
        wmDelete_ = atom("WM_DELETE_WINDOW");
        netWmName_ = atom("_NET_WM_NAME");
        utf8_ = atom("UTF8_STRING");
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &xcb_damage_id);
        if (!damage || !damage->present) {
            fail("the X server has no DAMAGE extension");
        }
        damageEvent_ = static_cast<uint8_t>(damage->first_event + XCB_DAMAGE_NOTIFY);
        std::free(xcb_damage_query_version_reply(
            c_, xcb_damage_query_version(c_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
    }
    ~X() { xcb_disconnect(c_); }
    X(const X&) = delete;
    X& operator=(const X&) = delete;

    xcb_connection_t* c() const { return c_; }
    xcb_window_t root() const { return root_; }
    uint8_t damageEvent() const { return damageEvent_; }

    // The server then tells us each time something is drawn into `w`.
    void watchDrawing(xcb_window_t w) {
        const xcb_damage_damage_t d = xcb_generate_id(c_);
        xcb_discard_reply(
            c_, xcb_damage_create_checked(c_, d, w, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY).sequence);
    }

    xcb_atom_t atom(const char* name) {
        auto r = owned(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
        if (!r) {
            fail(std::string("cannot intern ") + name);
        }
        return r->atom;
    }

    void selectEvents(xcb_window_t w, uint32_t mask) {
        // A window that is already gone answers with an error, which is fine here.
        xcb_discard_reply(
            c_, xcb_change_window_attributes_checked(c_, w, XCB_CW_EVENT_MASK, &mask).sequence);
    }

    std::string property(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
        auto r = owned(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, prop, type, 0, 1024), nullptr));
        if (!r || r->format != 8) {
            return {};
        }
        return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(r.get())));
    }

    bool hasTitle(xcb_window_t w, const std::string& title) {
        return property(w, netWmName_, utf8_) == title ||
               property(w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY) == title;
    }

    bool viewable(xcb_window_t w) {
        auto r =
            owned(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
        return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // The window's pixels, 0xRRGGBB; empty while the server cannot give them (not viewable
    // yet).
    std::optional<Image> image(xcb_window_t w) {
        auto g = owned(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
        if (!g) {
            return std::nullopt;
        }
        auto img = owned(xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, g->width, g->height, ~0u),
            nullptr));
        if (!img) {
            return std::nullopt;
        }
        const uint8_t* data = xcb_get_image_data(img.get());
        const int length = xcb_get_image_data_length(img.get());
        const std::size_t n = std::size_t{g->width} * g->height;
        if (img->depth < 24 || length < 0 || static_cast<std::size_t>(length) < 4 * n) {
            fail("expected a 24- or 32-bit TrueColor screen");
        }
        Image out{g->width, g->height, std::vector<uint32_t>(n)};
        for (std::size_t i = 0; i < n; ++i) {
            uint32_t px;
            std::memcpy(&px, data + 4 * i, 4);
            out.pixels[i] = px & 0xffffffu;
        }
        return out;
    }

    // What the window manager's close button sends: the program decides how to close.
    void requestClose(xcb_window_t w) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = wmProtocols_;
        ev.data.data32[0] = wmDelete_;
        ev.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c_, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
        xcb_flush(c_);
    }

private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t wmProtocols_ = 0;
    xcb_atom_t wmDelete_ = 0;
    xcb_atom_t netWmName_ = 0;
    xcb_atom_t utf8_ = 0;
    uint8_t damageEvent_ = 0;
};

long statusField(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(in, line)) {
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') {
            return std::atol(line.c_str() + n + 1);
        }
    }
    return -1;
}

// Resident pages of the process's own (private clean and dirty): what Windows counts as its
// private working set.
long privateKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    long sum = -1;
    while (std::getline(in, line)) {
        if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0) {
            sum = (sum < 0 ? 0 : sum) + std::atol(line.c_str() + line.find(':') + 1);
        }
    }
    return sum;
}

struct Exit {
    int status = 0;
    rusage usage{};
};

// Waits for the child, up to `timeout`; kills it when it does not end by itself.
std::optional<Exit> reap(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    Exit e;
    for (;;) {
        const pid_t r = wait4(pid, &e.status, WNOHANG, &e.usage);
        if (r == pid) {
            return e;
        }
        if (r < 0 && errno != EINTR) {
            fail(std::string("wait4: ") + std::strerror(errno));
        }
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            wait4(pid, &e.status, 0, &e.usage);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    const Options opt = parseOptions(argc, argv);
    X x;

    // Every new top-level shows up as a CreateNotify on the root, before any window
    // manager reparents it.
    x.selectEvents(x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    std::free(xcb_get_input_focus_reply(x.c(), xcb_get_input_focus(x.c()), nullptr));

    // posix_spawn (vfork-like) so that the child's peak memory is its own, not a copy of ours.
    pid_t pid = 0;
    const auto t0 = Clock::now();
    if (const int err = posix_spawn(&pid, opt.command[0], nullptr, nullptr,
                                    const_cast<char* const*>(opt.command.data()), environ)) {
        fail(std::string("cannot start ") + opt.command[0] + ": " + std::strerror(err));
    }
    const auto deadline = t0 + std::chrono::milliseconds(opt.timeoutMs);

    std::map<xcb_window_t, Clock::time_point> created;
    xcb_window_t target = 0;
    Clock::time_point tCreate{}, tMap{};

    auto consider = [&](xcb_window_t w) {
        if (!target && x.viewable(w) && x.hasTitle(w, opt.title)) {
            target = w;
            tMap = Clock::now();
            tCreate = created.count(w) ? created[w] : tMap;
        }
    };

    const int fd = xcb_get_file_descriptor(x.c());
    const bool wantDrawn = opt.client.has_value();
    int damageEvents = 0;
    int paintColours = 0;
    Clock::time_point tPaint{}, tChecked{}, tLastDamage{};
    // Every read of the window after the first paint, for the fully drawn moment.
    std::vector<std::pair<Clock::time_point, Image>> reads;
    // Drawing was reported (at `tDrawn`) since the window's pixels were last read.
    bool drawn = false;
    Clock::time_point tDrawn{};

    // Reads the pixels back after the server reported drawing at `t`; the first time the
    // form is there, `t` is when it was painted.
    auto check = [&](Clock::time_point t) {
        std::optional<Image> img = x.image(target);
        const int n = img ? colours(*img, opt.minColours) : -1;
        if (opt.verbose) {
            std::fprintf(stderr, "%8.2f ms: drawn into, %d colours\n", msSince(t0, t), n);
        }
        if (tPaint == Clock::time_point{} && n >= opt.minColours) {
            tPaint = t;
            tChecked = Clock::now();
            paintColours = n;
        }
        if (wantDrawn && img && tPaint != Clock::time_point{}) {
            reads.emplace_back(t, std::move(*img));
        }
    };
    auto watching = [&] {
        if (tPaint == Clock::time_point{}) {
            return true;
        }
        return wantDrawn && Clock::now() < tPaint + std::chrono::milliseconds(opt.settleMs);
    };

    while (watching()) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            fail(target ? "the window was mapped but never drawn"
                        : "no window titled \"" + opt.title + "\" was mapped in time");
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            fail("the program ended before it showed its window");
        }
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 2);
        while (xcb_generic_event_t* raw = xcb_poll_for_event(x.c())) {
            const auto ev = owned(raw);
            const uint8_t type = ev->response_type & 0x7f;
            if (type == x.damageEvent()) {
                const auto t = Clock::now();
                const auto* e = reinterpret_cast<xcb_damage_notify_event_t*>(ev.get());
                // Re-arms the report, so the next drawing gives a new event.
                xcb_damage_subtract(x.c(), e->damage, XCB_NONE, XCB_NONE);
                if (target && e->drawable == target) {
                    ++damageEvents;
                    tLastDamage = t;
                    if (!drawn) {
                        drawn = true;
                        tDrawn = t;
                    }
                }
            } else if (type == XCB_CREATE_NOTIFY) {
                const auto* e = reinterpret_cast<xcb_create_notify_event_t*>(ev.get());
                if (e->parent == x.root()) {
                    created.emplace(e->window, Clock::now());
                    x.selectEvents(e->window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
                    x.watchDrawing(e->window);
                    // It may have been mapped before we were listening.
                    consider(e->window);
                }
            } else if (type == XCB_MAP_NOTIFY && !target) {
                // Under a window manager the client becomes viewable only when its frame
                // is mapped, so every map is a reason to look at all the candidates again.
                for (const auto& [w, t] : created) {
                    consider(w);
                }
                if (target && !drawn) {
                    // Drawn before we knew which window it was (not seen so far).
                    drawn = true;
                    tDrawn = Clock::now();
                }
            }
        }
        // One read for all the drawing reported together: the first paint is when the first
        // drawing of the batch was reported.
        if (target && drawn) {
            drawn = false;
            check(tDrawn);
        }
        if (xcb_connection_has_error(x.c())) {
            fail("lost the X connection");
        }
    }

    // Let the program reach its idle state, then read its memory and close it.
    double drawnMs = -1;
    int drawnReads = 0;
    if (wantDrawn) {
        const std::optional<Image> last = x.image(target);
        if (!last) {
            fail("the window could not be read at the end");
        }
        const std::vector<Area> want = areas(opt, *last);
        for (std::size_t i = 0; i < opt.yellow.size(); ++i) {
            const Area& r = want[want.size() - opt.yellow.size() + i];
            long pure = 0;
            for (int y = r.top; y < r.bottom; ++y) {
                for (int px = r.left; px < r.right; ++px) {
                    pure += last->at(px, y) == 0xffff00u;
                }
            }
            if (4 * pure < static_cast<long>(r.right - r.left) * (r.bottom - r.top)) {
                fail("yellow region " + std::to_string(i + 1) + " is not yellow at the end");
            }
        }
        reads.emplace_back(tLastDamage, *last);
        if (opt.verbose) {
            // Which regions each read still lacks (0 is the title bar, then as given).
            for (const auto& [t, img] : reads) {
                std::fprintf(stderr, "%8.2f ms: unlike the end:", msSince(t0, t));
                for (std::size_t i = 0; i < want.size(); ++i) {
                    if (img.width != last->width || img.height != last->height ||
                        !looksAlike(img, *last, want[i])) {
                        std::fprintf(stderr, " %zu", i);
                    }
                }
                std::fputc('\n', stderr);
            }
        }
        for (const auto& [t, img] : reads) {
            ++drawnReads;
            if (img.width == last->width && img.height == last->height &&
                std::all_of(want.begin(), want.end(),
                            [&](const Area& r) { return looksAlike(img, *last, r); })) {
                drawnMs = msSince(t0, t);
                break;
            }
        }
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(opt.settleMs));
    }
    const long hwm = statusField(pid, "VmHWM");
    const long rss = statusField(pid, "VmRSS");
    const long anon = statusField(pid, "RssAnon");
    const long uss = privateKb(pid);
    const auto tClose = Clock::now();
    x.requestClose(target);
    const std::optional<Exit> ex = reap(pid, std::chrono::milliseconds(opt.timeoutMs));
    const auto tExit = Clock::now();
    if (!ex) {
        fail("the program did not end after its window was closed; killed it");
    }
    const int code = WIFEXITED(ex->status) ? WEXITSTATUS(ex->status) : 128 + WTERMSIG(ex->status);
    const auto cpuMs = [](const timeval& tv) { return tv.tv_sec * 1e3 + tv.tv_usec / 1e3; };

    std::printf("{\"create_ms\": %.3f, \"map_ms\": %.3f, \"paint_ms\": %.3f, "
                "\"check_ms\": %.3f, \"drawn_ms\": %.3f, \"drawn_reads\": %d, "
                "\"last_damage_ms\": %.3f, \"damage_events\": %d, \"colours\": %d, "
                "\"vmhwm_kb\": %ld, \"vmrss_kb\": %ld, \"rssanon_kb\": %ld, "
                "\"private_kb\": %ld, \"maxrss_kb\": %ld, "
                "\"user_ms\": %.3f, \"sys_ms\": %.3f, \"close_ms\": %.3f, \"exit\": %d}\n",
                msSince(t0, tCreate), msSince(t0, tMap), msSince(t0, tPaint),
                msSince(tPaint, tChecked), drawnMs, drawnReads, msSince(t0, tLastDamage),
                damageEvents, paintColours, hwm, rss, anon, uss, ex->usage.ru_maxrss,
                cpuMs(ex->usage.ru_utime), cpuMs(ex->usage.ru_stime), msSince(tClose, tExit), code);
    return code == 0 ? 0 : 1;
}
