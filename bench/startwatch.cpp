// Starts a program on the current X display and tells how long it took until a window
// with a given title was mapped and then painted, and how much resident memory the program
// had a while later. The program is ended afterwards (SIGTERM, then SIGKILL).
//
//   zq_bench_startwatch [--title TEXT]... [--rss-after-ms N] [--timeout-ms N] [--verbose]
//                       [--maps-match TEXT]... -- PROGRAM [ARGS...]
//
// Prints one line: "map_ms=<t> paint_ms=<t> rss_kib=<n> exit=<status>", times counted
// from just before the program is started. Exit code 0 when the window was seen painted.
// With --maps-match, the line ends with " maps=none" or " maps=a.so,b.so": the files mapped
// into the program, when its memory is read, whose path contains one of the texts.
//
// "Painted" is the first change of screen contents inside the window's rectangle after it
// was mapped, as the X server's damage extension reports it for the root window. Without a
// window manager or compositor the program draws straight onto the screen, so that is the
// moment its first frame reaches the display. Plain C++ and xcb, so the watcher itself
// costs the measured program nothing.

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1.0e6;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

std::string textProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr);
    std::string text;
    if (r && r->format == 8)
        text.assign(static_cast<const char*>(xcb_get_property_value(r)),
                    size_t(xcb_get_property_value_length(r)));
    std::free(r);
    return text;
}

long residentKiB(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            kib = std::strtol(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kib;
}

// Distinct file names (without folder) among the mappings whose path contains a text.
std::string mappedMatching(pid_t pid, const std::vector<std::string>& texts)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/maps";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return "unreadable";
    std::vector<std::string> found;
    char line[4096];
    while (std::fgets(line, sizeof line, f)) {
        const char* slash = std::strchr(line, '/');
        if (!slash)
            continue;
        std::string file(slash);
        while (!file.empty() && (file.back() == '\n' || file.back() == ' '))
            file.pop_back();
        bool match = false;
        for (const std::string& t : texts)
            match = match || file.find(t) != std::string::npos;
        const std::string name = file.substr(file.rfind('/') + 1);
        if (match && std::find(found.begin(), found.end(), name) == found.end())
            found.push_back(name);
    }
    std::fclose(f);
    std::string out;
    for (const std::string& name : found)
        out += (out.empty() ? "" : ",") + name;
    return out.empty() ? "none" : out;
}

int endChild(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
        return status;
    kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return status;
}

void usage()
{
    std::fprintf(
        stderr,
        "usage: zq_bench_startwatch [--title TEXT]... [--rss-after-ms N] [--timeout-ms N] [--verbose] "
        "[--maps-match TEXT]... -- PROGRAM [ARGS...]\n");
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> titles;
    std::vector<std::string> mapsMatch;
    int rssAfterMs = 3000;
    int timeoutMs = 20000;
    bool verbose = false;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--title" && i + 1 < argc)
            titles.emplace_back(argv[++i]);
        else if (a == "--rss-after-ms" && i + 1 < argc)
            rssAfterMs = std::atoi(argv[++i]);
        else if (a == "--timeout-ms" && i + 1 < argc)
            timeoutMs = std::atoi(argv[++i]);
        else if (a == "--verbose")
            verbose = true;
        else if (a == "--maps-match" && i + 1 < argc)
            mapsMatch.emplace_back(argv[++i]);
        else {
            usage();
            return 2;
        }
    }
    if (i >= argc) {
        usage();
        return 2;
    }

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "startwatch: cannot open the display\n");
        return 3;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_query_extension_reply_t* damageExt = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damageExt || !damageExt->present) {
        std::fprintf(stderr, "startwatch: the display has no damage extension\n");
        return 3;
    }
    std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    // A round trip, so the server watches before the program can draw anything.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // Damage from before the start (other clients, our own set-up) is not the program's.
    while (xcb_generic_event_t* e = xcb_poll_for_event(c))
        std::free(e);

    const double t0 = nowMs();
    // The program's own stage stamps, if it writes any, read against this clock.
    if (verbose)
        std::fprintf(stderr, "%9.2f ms  start (CLOCK_MONOTONIC %.3f ms)\n", 0.0, t0);
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 3;
    }
    if (pid == 0) {
        execvp(argv[i], argv + i);
        std::perror("exec");
        _exit(127);
    }

    double mapMs = -1;
    double paintMs = -1;
    xcb_window_t target = XCB_WINDOW_NONE;
    int tx = 0, ty = 0, tw = 0, th = 0;
    bool childGone = false;
    int status = 0;
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (paintMs < 0 && nowMs() - t0 < timeoutMs) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            childGone = true;
            break;
        }
        xcb_generic_event_t* e = xcb_poll_for_event(c);
        if (!e) {
            if (xcb_connection_has_error(c))
                break;
            poll(&pfd, 1, 20);
            continue;
        }
        const double t = nowMs() - t0;
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY && target == XCB_WINDOW_NONE) {
            const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
            std::string title = textProperty(c, m->window, netWmName, utf8);
            if (title.empty())
                title = textProperty(c, m->window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
            bool match = titles.empty();
            for (const std::string& wanted : titles)
                match = match || title == wanted;
            if (verbose)
                std::fprintf(stderr, "%9.2f ms  map 0x%x \"%s\"%s\n", t, m->window, title.c_str(),
                             match ? " (watched)" : "");
            if (match) {
                xcb_get_geometry_reply_t* g =
                    xcb_get_geometry_reply(c, xcb_get_geometry(c, m->window), nullptr);
                if (g) {
                    target = m->window;
                    tx = g->x, ty = g->y, tw = g->width, th = g->height;
                    mapMs = t;
                }
                std::free(g);
            }
        } else if (type == damageExt->first_event + XCB_DAMAGE_NOTIFY) {
            const auto* d = reinterpret_cast<xcb_damage_notify_event_t*>(e);
            const int ax = d->area.x, ay = d->area.y, aw = d->area.width, ah = d->area.height;
            const bool inside =
                target != XCB_WINDOW_NONE && ax < tx + tw && tx < ax + aw && ay < ty + th && ty < ay + ah;
            if (verbose)
                std::fprintf(stderr, "%9.2f ms  damage %d,%d %dx%d%s\n", t, ax, ay, aw, ah,
                             inside ? " (window)" : "");
            if (inside)
                paintMs = t;
        }
        std::free(e);
    }

    long rss = -1;
    std::string maps = "unread";
    if (paintMs >= 0) {
        const double until = t0 + paintMs + rssAfterMs;
        while (nowMs() < until && !childGone) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                childGone = true;
                break;
            }
            // Keep the event queue drained so the server never waits on us.
            while (xcb_generic_event_t* e = xcb_poll_for_event(c))
                std::free(e);
            usleep(20000);
        }
        if (!childGone) {
            rss = residentKiB(pid);
            if (!mapsMatch.empty())
                maps = mappedMatching(pid, mapsMatch);
        }
    }
    if (!childGone)
        status = endChild(pid);
    xcb_disconnect(c);

    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("map_ms=%.1f paint_ms=%.1f rss_kib=%ld exit=%d", mapMs, paintMs, rss, exitStatus);
    if (!mapsMatch.empty())
        std::printf(" maps=%s", maps.c_str());
    std::printf("\n");
    if (paintMs < 0)
        std::fprintf(stderr, "startwatch: %s\n",
                     childGone ? "the program ended before its window was painted"
                               : (mapMs < 0 ? "no watched window was mapped in time"
                                            : "the window was never painted"));
    return paintMs >= 0 && rss > 0 ? 0 : 1;
}
