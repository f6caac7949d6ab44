// Starts a program on the X display and reports, as a person would see it, how long its window
// took to appear: from just before the program's process starts until a viewable window with
// the given title exists (what `xdotool search --sync --onlyvisible --name` waits for, without
// xdotool's half-second polling). It then lets the program run a little longer, ends it, and
// reports its peak resident size from the kernel's accounting of the child.
//
//   bench_mapwait TITLE TIMEOUT_MS SETTLE_MS -- PROGRAM [ARGUMENTS...]
//
// Prints "MAPPED_MS MAXRSS_KIB" and exits 0, or exits 1 when no such window appeared in time.

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Windows come and go while they are looked at; an error about one that is gone is no error.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Watch {
    Display *display;
    Atom netName;
    Atom utf8;
    std::string title;

    std::string nameOf(Window w) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        std::string name;
        if (XGetWindowProperty(display, w, netName, 0, 1024, False, utf8, &type, &format, &count,
                               &after, &data) == Success &&
            data) {
            name.assign(reinterpret_cast<const char *>(data), count);
        }
        if (data)
            XFree(data);
        if (!name.empty())
            return name;
        char *plain = nullptr;
        if (XFetchName(display, w, &plain) && plain) {
            name = plain;
            XFree(plain);
        }
        return name;
    }

    bool viewable(Window w) const
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, w, &attributes) && attributes.map_state == IsViewable;
    }

    // The window or one of its descendants (a window manager's frame holds the program's window)
    // is viewable and has the title. Every window looked at also reports its children's mapping.
    bool found(Window w, int depth) const
    {
        XSelectInput(display, w, SubstructureNotifyMask);
        if (viewable(w) && nameOf(w) == title)
            return true;
        if (depth == 0)
            return false;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, w, &root, &parent, &children, &count))
            return false;
        bool any = false;
        for (unsigned int i = 0; i < count && !any; ++i)
            any = found(children[i], depth - 1);
        if (children)
            XFree(children);
        return any;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 6 || std::strcmp(argv[4], "--") != 0) {
        std::fprintf(stderr, "usage: bench_mapwait TITLE TIMEOUT_MS SETTLE_MS -- PROGRAM [ARGS]\n");
        return 2;
    }
    const double timeout = std::atof(argv[2]);
    const unsigned settle = static_cast<unsigned>(std::atoi(argv[3]));
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_mapwait: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = XDefaultRootWindow(display);
    Watch watch{display, XInternAtom(display, "_NET_WM_NAME", False),
                XInternAtom(display, "UTF8_STRING", False), argv[1]};
    if (watch.found(root, 3)) {
        std::fprintf(stderr, "bench_mapwait: a window titled %s is shown already\n", argv[1]);
        return 2;
    }
    XSync(display, False);

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[5], argv + 5);
        _exit(127);
    }
    double mapped = -1;
    double lastFullLook = start;
    pollfd connection{XConnectionNumber(display), POLLIN, 0};
    while (mapped < 0 && nowMs() - start < timeout) {
        poll(&connection, 1, 5);
        bool seen = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && watch.found(event.xmap.window, 3))
                seen = true;
        }
        // Now and then the whole tree, for a title set after the window was mapped.
        if (!seen && nowMs() - lastFullLook > 50) {
            lastFullLook = nowMs();
            seen = watch.found(root, 3);
        }
        if (seen)
            mapped = nowMs() - start;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "bench_mapwait: %s ended before its window appeared\n", argv[5]);
            return 1;
        }
    }
    // The program goes on to its first paint and settles before it is ended.
    usleep(settle * 1000);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    XCloseDisplay(display);
    if (mapped < 0) {
        std::fprintf(stderr, "bench_mapwait: no window titled %s within %.0f ms\n", argv[1],
                     timeout);
        return 1;
    }
    std::printf("%.2f %ld\n", mapped, usage.ru_maxrss);
    return 0;
}
