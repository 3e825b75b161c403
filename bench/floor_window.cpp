/// The floor of input to photon on this X server: a plain Xlib window that fills
/// the 16-pixel cell under the pointer on every press and every motion with the
/// button down, black and white in turn for each cell, so that every event
/// changes the screen.
#include <X11/Xlib.h>

#include <vector>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const int screen = DefaultScreen(display), side = 512, cell = 16;
    Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, side, side, 0, 0, 0x808080);
    XStoreName(display, window, "veltrik-floor");
    XSelectInput(display, window, ExposureMask | ButtonPressMask | Button1MotionMask);
    XMapWindow(display, window);
    GC gc = XCreateGC(display, window, 0, nullptr);
    const unsigned long colours[] = {0x000000, 0xffffff};
    std::vector<unsigned> painted((side / cell) * (side / cell), 0);  // events each cell has shown
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        int x, y;
        if (event.type == ButtonPress) {
            x = event.xbutton.x;
            y = event.xbutton.y;
        } else if (event.type == MotionNotify) {
            x = event.xmotion.x;
            y = event.xmotion.y;
        } else {
            continue;  // the grey background is the server's to draw
        }
        if (x < 0 || y < 0 || x >= side || y >= side) continue;  // a motion outside, the button held
        XSetForeground(display, gc, colours[painted[(size_t)(y / cell * (side / cell) + x / cell)]++ % 2]);
        XFillRectangle(display, window, gc, x / cell * cell, y / cell * cell, cell, cell);
        XFlush(display);
    }
}
