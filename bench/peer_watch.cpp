/// Starts one program on the X screen and watches it for bench/peers.sh: start to
/// the first frame, memory and idle CPU, and the time from an XTest motion or press
/// to the changed pixels, seen through XDamage and confirmed by grabs of small areas.
///
///   veltrik_peer_watch [OPTIONS] -- COMMAND [ARGS...]
///
/// The program's window is the first managed window mapped after the start;
/// every position below is relative to it, in screen pixels.
///   --colour RRGGBB      the colour of the mark, a block of the texture
///   --locate SIDE        print "mark X Y", where the first SIDE x SIDE block of that
///                        colour shows once the window has settled and the
///                        actions below are done (one grab of the window)
///   --mark X,Y           the first frame is the first damage after which the
///                        4 x 4 pixels at (X, Y) show the mark's colour
///   --idle SECONDS       CPU time taken over that long after the first frame
///   --click X,Y          a press and release there once the frame is up (repeatable)
///   --key KEYSYM         a key typed once the frame is up (repeatable, in turn with --click)
///   --size WIDTH,HEIGHT  the window resized once the frame is up (in turn with the others)
///   --drag X,Y,CELL,COLUMNS,ROWS,MOVES
///                        with the button down, MOVES motions 10-20 ms apart to
///                        the centres of a grid of cells walked row by row, to
///                        and fro (each pass begins with a press on its first cell)
///   --between X,Y        a click after each pass of the grid and before the
///                        presses below (repeatable, used in turn)
///   --inactive X,Y,CELL,COLUMNS,COUNT
///                        COUNT presses, each on a cell of its own and each into
///                        the window while a window of ours is the active one
///   --active X,Y,CELL,COLUMNS,COUNT
///                        COUNT presses, each on a cell of its own, into the
///                        window while it is the active one (after the above)
/// Prints one line per figure: start_ms, rss_kib, pss_kib, uss_kib, idle_cpu_ms,
/// peak_rss_kib, drag_us (every move), inactive_press_us and active_press_us
/// (every press).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kConfirmSide = 4;  // the grabbed square that confirms a change

double NowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "veltrik_peer_watch: %s\n", what);
    std::exit(2);
}

struct Point {
    int x = 0, y = 0;
};

struct Grid {
    int x = 0, y = 0, cell = 0, columns = 0, rows = 0, count = 0;
    bool set() const { return cell > 0; }
    // The centre of cell `index`, walked row by row, every other row from the
    // right, so that each move is to a neighbour (a program that draws a line
    // between two pointer positions then paints only the cell moved to).
    Point Centre(int index) const {
        int i = index % (columns * rows), row = i / columns, column = i % columns;
        if (row % 2) column = columns - 1 - column;
        return {x + column * cell + cell / 2, y + row * cell + cell / 2};
    }
};

struct Action {
    enum Kind { kClick, kKey, kSize } kind = kClick;
    Point at;  // the place of a click, or the window's new size
    std::string key;
};

struct Options {
    unsigned long colour = 0;
    bool haveColour = false, locate = false, haveMark = false;
    int locateSide = 0;
    Point mark;
    double idleSeconds = 0;
    std::vector<Action> actions;
    Grid drag, inactive, active;
    std::vector<Point> between;
    char** command = nullptr;
};

std::vector<int> Numbers(const char* text, size_t count) {
    std::vector<int> values;
    for (const char* p = text; *p;) {
        char* end;
        values.push_back((int)std::strtol(p, &end, 10));
        if (end == p) break;
        p = *end == ',' ? end + 1 : end;
    }
    if (values.size() != count) Fail("a position or grid has the wrong number of values");
    return values;
}

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--") {
            options.command = argv + i + 1;
            break;
        }
        if (i + 1 >= argc) Fail("an option lacks its value");
        const char* value = argv[++i];
        if (name == "--colour") {
            options.colour = std::strtoul(value, nullptr, 16);
            options.haveColour = true;
        } else if (name == "--locate") {
            options.locateSide = std::atoi(value);
            options.locate = options.locateSide > 0;
        } else if (name == "--mark") {
            auto v = Numbers(value, 2);
            options.mark = {v[0], v[1]};
            options.haveMark = true;
        } else if (name == "--idle") {
            options.idleSeconds = std::atof(value);
        } else if (name == "--click") {
            auto v = Numbers(value, 2);
            options.actions.push_back({Action::kClick, {v[0], v[1]}, {}});
        } else if (name == "--key") {
            options.actions.push_back({Action::kKey, {}, value});
        } else if (name == "--size") {
            auto v = Numbers(value, 2);
            options.actions.push_back({Action::kSize, {v[0], v[1]}, {}});
        } else if (name == "--drag") {
            auto v = Numbers(value, 6);
            options.drag = {v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (name == "--between") {
            auto v = Numbers(value, 2);
            options.between.push_back({v[0], v[1]});
        } else if (name == "--inactive" || name == "--active") {
            auto v = Numbers(value, 5);
            Grid& grid = name == "--active" ? options.active : options.inactive;
            grid = {v[0], v[1], v[2], v[3], (v[4] + v[3] - 1) / v[3], v[4]};
        } else {
            Fail("unknown option");
        }
    }
    if (!options.command || !*options.command) Fail("no command after --");
    if ((options.locate || options.haveMark) && !options.haveColour)
        Fail("--locate and --mark need --colour");
    return options;
}

class Watch {
public:
    explicit Watch(const Options& options) : options_(options) {
        display_ = XOpenDisplay(nullptr);
        if (!display_) Fail("cannot open the display");
        root_ = DefaultRootWindow(display_);
        int error;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error)) Fail("no DAMAGE extension");
        int major, minor;
        if (!XTestQueryExtension(display_, &error, &error, &major, &minor)) Fail("no XTEST extension");
        wmState_ = XInternAtom(display_, "WM_STATE", False);
        activeWindow_ = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
        XSelectInput(display_, root_, SubstructureNotifyMask | PropertyChangeMask);
        // Raw rectangles: one event per drawing, so nothing has to be subtracted
        // from a damage region and nothing of the screen is read but the mark.
        damage_ = XDamageCreate(display_, root_, XDamageReportRawRectangles);
        XSync(display_, False);
        unsigned int count;
        Window parent, *children;
        if (XQueryTree(display_, root_, &root_, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i) existing_.insert(children[i]);
            if (children) XFree(children);
        }
    }

    int Run() {
        std::vector<double> dragUs, pressUs, activePressUs;
        double startMs = Start();
        if (options_.haveMark) {
            double shown = WaitForPixels(
                options_.mark, [&](const XImage* image) { return AllColour(image); }, 15000);
            if (shown < 0) Fail("the mark never showed");
            windowKnown_ = true;
            std::printf("start_ms %.3f\n", shown - startMs);
            PrintMemory();
        } else {
            if (!WaitForWindow(15000)) Fail("no window was mapped");
            Settle(1500);
            windowKnown_ = true;
        }
        std::fflush(stdout);
        if (options_.idleSeconds > 0) {
            double before = CpuMs();
            usleep((useconds_t)(options_.idleSeconds * 1e6));
            std::printf("idle_cpu_ms %.1f\n", CpuMs() - before);
        }
        for (const Action& action : options_.actions) {
            if (action.kind == Action::kKey) Key(action.key);
            else if (action.kind == Action::kSize) XResizeWindow(display_, window_, action.at.x, action.at.y);
            else Click(action.at);
            XFlush(display_);
            Settle(400);
        }
        if (options_.locate) Locate();
        if (options_.drag.set()) Drag(dragUs);
        if (options_.inactive.set()) Presses(options_.inactive, true, pressUs);
        if (options_.active.set()) Presses(options_.active, false, activePressUs);
        PrintList("drag_us", dragUs);
        PrintList("inactive_press_us", pressUs);
        PrintList("active_press_us", activePressUs);
        Stop();
        return 0;
    }

private:
    double Start() {
        double startMs = NowMs();
        child_ = fork();
        if (child_ < 0) Fail("fork failed");
        if (child_ == 0) {
            close(ConnectionNumber(display_));
            // What the program writes is not ours to print among the figures.
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            execvp(options_.command[0], options_.command);
            _exit(127);
        }
        return startMs;
    }

    void Stop() {
        kill(child_, SIGTERM);
        rusage usage{};
        int status;
        for (int i = 0; i < 200; ++i) {
            if (wait4(child_, &status, WNOHANG, &usage) == child_) {
                std::printf("peak_rss_kib %ld\n", usage.ru_maxrss);
                return;
            }
            usleep(10000);
        }
        kill(child_, SIGKILL);
        wait4(child_, &status, 0, &usage);
        std::printf("peak_rss_kib %ld\n", usage.ru_maxrss);
    }

    // RSS, PSS and USS (the pages no other process shares) now, from the kernel's sums.
    void PrintMemory() {
        std::ifstream rollup("/proc/" + std::to_string(child_) + "/smaps_rollup");
        std::string key;
        long value, rss = 0, pss = 0, privateClean = 0, privateDirty = 0;
        while (rollup >> key) {
            if (!(rollup >> value)) {
                rollup.clear();
                rollup.ignore(1 << 12, '\n');
                continue;
            }
            if (key == "Rss:") rss = value;
            else if (key == "Pss:") pss = value;
            else if (key == "Private_Clean:") privateClean = value;
            else if (key == "Private_Dirty:") privateDirty = value;
            rollup.ignore(1 << 12, '\n');
        }
        std::printf("rss_kib %ld\npss_kib %ld\nuss_kib %ld\n", rss, pss, privateClean + privateDirty);
    }

    double CpuMs() {
        std::ifstream stat("/proc/" + std::to_string(child_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        size_t end = text.rfind(')');
        if (end == std::string::npos) return 0;
        std::vector<std::string> fields;
        size_t at = end + 2;
        while (at < text.size()) {
            size_t next = text.find(' ', at);
            if (next == std::string::npos) next = text.size();
            fields.push_back(text.substr(at, next - at));
            at = next + 1;
        }
        // utime and stime are fields 14 and 15; the list starts at field 3.
        if (fields.size() < 13) return 0;
        return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) * 1000.0 /
               sysconf(_SC_CLK_TCK);
    }

    // Waits for the next event until `deadlineMs`; false when the time ran out.
    bool NextEvent(XEvent* event, double deadlineMs) {
        while (!XPending(display_)) {
            double left = deadlineMs - NowMs();
            if (left <= 0) return false;
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, (int)left + 1);
        }
        XNextEvent(display_, event);
        if (event->type == MapNotify && !existing_.count(event->xmap.window))
            mapped_.push_back(event->xmap.window);
        return true;
    }

    bool HasWmState(Window window) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        bool has = XGetWindowProperty(display_, window, wmState_, 0, 2, False, AnyPropertyType, &type,
                                      &format, &items, &after, &data) == Success &&
                   type != None;
        if (data) XFree(data);
        return has;
    }

    // The managed window in `window`'s tree: the window itself without a
    // window manager, its client inside the manager's frame otherwise.
    Window ClientOf(Window window, int depth = 0) {
        if (HasWmState(window)) return window;
        if (depth > 3) return None;
        Window rootReturn, parent, *children = nullptr;
        unsigned int count = 0;
        Window found = None;
        if (XQueryTree(display_, window, &rootReturn, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i) found = ClientOf(children[i], depth + 1);
            if (children) XFree(children);
        }
        return found;
    }

    // The program's window is its largest managed one (a program may map a
    // tool window beside it), chosen again whenever another is mapped, until
    // the first frame is seen.
    bool FindWindow() {
        if (windowKnown_ || (window_ && mappedSeen_ == mapped_.size())) return window_ != None;
        mappedSeen_ = mapped_.size();
        long largest = 0;
        for (Window frame : mapped_) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display_, frame, &attributes) || attributes.map_state != IsViewable)
                continue;
            if (attributes.override_redirect) continue;
            Window client = ClientOf(frame);
            if (client && (long)attributes.width * attributes.height > largest) {
                largest = (long)attributes.width * attributes.height;
                window_ = client;
            }
        }
        return window_ != None;
    }

    bool WaitForWindow(double timeoutMs) {
        double deadline = NowMs() + timeoutMs;
        XEvent event;
        while (!FindWindow()) {
            if (!NextEvent(&event, deadline)) return false;
        }
        return true;
    }

    // Reads events for `ms` milliseconds, so the window's first events settle.
    void Settle(double ms) {
        double deadline = NowMs() + ms;
        XEvent event;
        while (NextEvent(&event, deadline)) FindWindow();
    }

    Point OnRoot(Point at) {
        int x, y;
        Window child;
        XTranslateCoordinates(display_, window_, root_, at.x, at.y, &x, &y, &child);
        return {x, y};
    }

    XImage* Grab(Point at, int width, int height) {
        Point onRoot = OnRoot(at);
        return XGetImage(display_, root_, onRoot.x, onRoot.y, width, height, AllPlanes, ZPixmap);
    }

    bool AllColour(const XImage* image) const {
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                if ((XGetPixel(const_cast<XImage*>(image), x, y) & 0xffffff) != options_.colour) return false;
        return true;
    }

    // The time of the first damage that touches the square at `at` after which
    // `confirms` accepts the grab of that square; -1 when none comes in time.
    template <class Confirm>
    double WaitForPixels(Point at, Confirm confirms, double timeoutMs) {
        double deadline = NowMs() + timeoutMs;
        XEvent event;
        while (NextEvent(&event, deadline)) {
            if (event.type != damageEvent_ + XDamageNotify) continue;
            double when = NowMs();
            if (!FindWindow()) continue;
            const auto& area = reinterpret_cast<XDamageNotifyEvent&>(event).area;
            Point onRoot = OnRoot(at);
            if (area.x >= onRoot.x + kConfirmSide || area.y >= onRoot.y + kConfirmSide ||
                area.x + area.width <= onRoot.x || area.y + area.height <= onRoot.y)
                continue;
            XImage* image = XGetImage(display_, root_, onRoot.x, onRoot.y, kConfirmSide, kConfirmSide,
                                      AllPlanes, ZPixmap);
            if (!image) continue;
            bool confirmed = confirms(image);
            XDestroyImage(image);
            if (confirmed) return when;
        }
        return -1;
    }

    // Waits for the square at `at` to differ from `before`.
    double WaitForChange(Point at, const std::vector<unsigned long>& before, double timeoutMs) {
        return WaitForPixels(
            at, [&](const XImage* image) { return Pixels(image) != before; }, timeoutMs);
    }

    static std::vector<unsigned long> Pixels(const XImage* image) {
        std::vector<unsigned long> pixels;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                pixels.push_back(XGetPixel(const_cast<XImage*>(image), x, y));
        return pixels;
    }

    std::vector<unsigned long> Snapshot(Point at) {
        XImage* image = Grab(at, kConfirmSide, kConfirmSide);
        if (!image) Fail("cannot read the screen");
        auto pixels = Pixels(image);
        XDestroyImage(image);
        return pixels;
    }

    // The square a cell is checked by: its centre, clear of any grid lines
    // (the X server is run without a cursor, so the pointer draws nothing there).
    static Point CheckPoint(Point centre) {
        return {centre.x - kConfirmSide / 2, centre.y - kConfirmSide / 2};
    }

    // Calibration only, never during a timed run: grabs the whole window until
    // the mark shows (a busy machine may take a while to redraw), for 5 s at most.
    void Locate() {
        double deadline = NowMs() + 5000;
        for (;;) {
            Point found;
            if (FindMark(&found)) {
                std::printf("mark %d %d\n", found.x, found.y);
                return;
            }
            if (NowMs() > deadline) break;
            Settle(200);
        }
        std::printf("mark none\n");
    }

    bool FindMark(Point* found) {
        XWindowAttributes attributes;
        XGetWindowAttributes(display_, window_, &attributes);
        XImage* image = Grab({0, 0}, attributes.width, attributes.height);
        if (!image) Fail("cannot read the window");
        const int side = options_.locateSide;
        bool block = false;
        for (int y = 0; y + side <= image->height && !block; ++y) {
            for (int x = 0; x + side <= image->width && !block; ++x) {
                block = true;
                for (int dy = 0; dy < side && block; ++dy)
                    for (int dx = 0; dx < side && block; ++dx)
                        block = (XGetPixel(image, x + dx, y + dy) & 0xffffff) == options_.colour;
                if (block) *found = {x, y};
            }
        }
        XDestroyImage(image);
        return block;
    }

    void MoveTo(Point at) {
        Point onRoot = OnRoot(at);
        XTestFakeMotionEvent(display_, DefaultScreen(display_), onRoot.x, onRoot.y, CurrentTime);
    }

    void Button(bool down) { XTestFakeButtonEvent(display_, 1, down, CurrentTime); }

    void Click(Point at) {
        MoveTo(at);
        Button(true);
        Button(false);
        XFlush(display_);
    }

    void Key(const std::string& name) {
        KeySym keysym = XStringToKeysym(name.c_str());
        KeyCode code = keysym ? XKeysymToKeycode(display_, keysym) : 0;
        if (!code) Fail("unknown key");
        // Keys go to the focus, which a tool window of the program may have taken.
        if (ActiveWindow() != window_ && !Activate(window_))
            Fail("the window manager did not activate the window");
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
    }

    // Sends an input event and adds the time until the square at `check`
    // changes to `latencies` (or counts a miss); returns when it was sent.
    template <class Send>
    double TimeChange(Point check, Send send, double timeoutMs, std::vector<double>& latencies) {
        auto before = Snapshot(check);
        double sent = NowMs();
        send();
        XFlush(display_);
        double shown = WaitForChange(check, before, timeoutMs);
        if (shown >= 0) latencies.push_back((shown - sent) * 1e3);
        else ++missed_;
        return sent;
    }

    void Drag(std::vector<double>& latencies) {
        const Grid& grid = options_.drag;
        const int cells = grid.columns * grid.rows;
        std::mt19937 random(15);
        std::uniform_real_distribution<double> spacing(10, 20);
        int moves = 0;
        for (int pass = 0; moves < grid.count; ++pass) {
            if (pass > 0) ClickBetween();
            // The press paints the pass's first cell; it is not one of the moves.
            Point first = grid.Centre(0);
            auto before = Snapshot(CheckPoint(first));
            MoveTo(first);
            Button(true);
            XFlush(display_);
            WaitForChange(CheckPoint(first), before, 500);
            for (int i = 1; i < cells && moves < grid.count; ++i, ++moves) {
                Point centre = grid.Centre(i);
                double sent = TimeChange(
                    CheckPoint(centre), [&] { MoveTo(centre); }, 500, latencies);
                double wait = sent + spacing(random) - NowMs();
                if (wait > 0) Settle(wait);
            }
            Button(false);
            XFlush(display_);
            Settle(50);
        }
    }

    // A small window of ours in the screen's corner that takes the activation.
    Window OtherWindow() {
        int screen = DefaultScreen(display_);
        int x = DisplayWidth(display_, screen) - 80, y = DisplayHeight(display_, screen) - 80;
        Window other = XCreateSimpleWindow(display_, root_, x, y, 60, 60, 0, 0, WhitePixel(display_, screen));
        XSizeHints hints{};
        hints.flags = USPosition | PPosition;
        hints.x = x;
        hints.y = y;
        XSetWMNormalHints(display_, other, &hints);
        XStoreName(display_, other, "veltrik-peer-watch");
        XMapWindow(display_, other);
        XSync(display_, False);
        return other;
    }

    Window ActiveWindow() {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        Window active = None;
        if (XGetWindowProperty(display_, root_, activeWindow_, 0, 1, False, XA_WINDOW, &type, &format, &items,
                               &after, &data) == Success &&
            data && items == 1)
            active = *reinterpret_cast<Window*>(data);
        if (data) XFree(data);
        return active;
    }

    // Asks the window manager to activate `window` and waits until it says so.
    bool Activate(Window window) {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = window;
        message.xclient.message_type = activeWindow_;
        message.xclient.format = 32;
        message.xclient.data.l[0] = 2;  // from a pager: always honoured
        message.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
        XFlush(display_);
        double deadline = NowMs() + 2000;
        while (ActiveWindow() != window) {
            if (NowMs() > deadline) return false;
            Settle(5);
        }
        Settle(100);
        return true;
    }

    // The next of the clicks that give the grid unpainted cells again.
    void ClickBetween() {
        if (options_.between.empty()) return;
        Click(options_.between[nextBetween_++ % options_.between.size()]);
        Settle(300);
    }

    // Presses on the cells of `grid`, each timed to its changed cell: with a
    // window of ours made the active one before each (`inactive`), or into
    // the window while it stays the active one.
    void Presses(const Grid& grid, bool inactive, std::vector<double>& latencies) {
        ClickBetween();
        Window other = inactive ? OtherWindow() : None;
        if (!inactive && ActiveWindow() != window_ && !Activate(window_))
            Fail("the window manager did not activate the window");
        for (int i = 0; i < grid.count; ++i) {
            if (inactive && !Activate(other)) Fail("the window manager did not activate our window");
            Point centre = grid.Centre(i);
            MoveTo(centre);
            XFlush(display_);
            Settle(50);
            TimeChange(
                CheckPoint(centre), [&] { Button(true); }, 1000, latencies);
            Button(false);
            XFlush(display_);
            Settle(50);
        }
        if (inactive) XDestroyWindow(display_, other);
    }

    void PrintList(const char* name, const std::vector<double>& values) {
        if (values.empty() && !missed_) return;
        std::printf("%s", name);
        for (double value : values) std::printf(" %.1f", value);
        std::printf("\n");
        if (missed_) std::printf("missed %d\n", missed_);
        missed_ = 0;
    }

    const Options& options_;
    Display* display_ = nullptr;
    Window root_ = None, window_ = None;
    Damage damage_ = 0;
    int damageEvent_ = 0;
    Atom wmState_ = None, activeWindow_ = None;
    std::set<Window> existing_;
    std::vector<Window> mapped_;
    size_t mappedSeen_ = 0;
    bool windowKnown_ = false;
    pid_t child_ = -1;
    int missed_ = 0;
    size_t nextBetween_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Options options = Parse(argc, argv);
    signal(SIGPIPE, SIG_IGN);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    return Watch(options).Run();
}
