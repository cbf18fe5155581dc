/*
 * Scans the arguments once and either answers on the terminal or lets start-up go on. Each option
 * is the program's own, one of Qt's, or unknown. An unknown option or a missing value ends the
 * scan at once with exit code 2, while --help and --version are only noted and answered after the
 * loop, so a bad option later on the line still wins over them.
 */
#include "commandline.h"

#include "buildinfo.h"

#include <buildsettings.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kUsage[] =
    "usage: zqmeeting [LINK]\n"
    "Starts the meeting client. Given a zqmeet: link (zqmeet://join?meetingCode=...), it opens\n"
    "the meeting's join dialog; when the client already runs, the link goes to that copy.\n"
    "\n"
    "  --help      this text\n"
    "  --version   the program's version\n"
    "\n"
    "Qt's own options are passed on: -platform NAME, -display DISPLAY, -style NAME,\n"
    "-stylesheet FILE, -qwindowgeometry GEOMETRY, -reverse.\n";

// Qt's options as QApplication takes them, with one or two leading dashes.
bool isQtOption(const std::string& name, bool* takesValue)
{
    static const char* const withValue[] = {
        "platform",   "platformpluginpath", "platformtheme", "plugin",      "display", "style",
        "stylesheet", "qwindowgeometry",    "qwindowtitle",  "qwindowicon", "session"};
    static const char* const flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    // Each name is tried whole and then with "=" attached. "style" has its value in the next
    // argument, "style=fusion" carries its own, and "stylesheet" is not mistaken for "style"
    // because the "=" is part of the comparison.
    for (const char* o : withValue) {
        if (name == o) {
            *takesValue = true;
            return true;
        }
        // -style=fusion
        if (name.compare(0, std::strlen(o) + 1, std::string(o) + "=") == 0) {
            *takesValue = false;
            return true;
        }
    }
    for (const char* o : flags) {
        if (name == o) {
            *takesValue = false;
            return true;
        }
    }
    return false;
}

// What a user typed, fit for one line of the terminal: control characters shown as '?'
// and a long argument cut, so that pasted junk cannot spread over the screen.
std::string printable(const char* text)
{
    std::string out;
    for (const char* p = text; *p && out.size() < 60; ++p)
        out += (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f) ? '?' : *p;
    // Characters are replaced one for one, so the lengths differ only after a cut: 70 bytes give
    // 60 and the dots, 60 bytes give no dots.
    if (std::strlen(text) > out.size())
        out += "...";
    return out;
}

} // namespace

bool commandLineEndsProgram(int argc, char* argv[], int* exitCode)
{
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!a || a[0] != '-' || a[1] == '\0')
            continue; // the link (or another positional argument, which start-up ignores)
        const std::string arg(a);
        // The crash report's own start (the program restarting itself after a crash).
        if (arg == "--crash-report")
            return false;
        if (arg == "--help" || arg == "-h") {
            help = true;
            continue;
        }
        if (arg == "--version") {
            version = true;
            continue;
        }
        // "-style" and "--style" both become "style" here.
        const std::string name = arg.substr(arg.compare(0, 2, "--") == 0 ? 2 : 1);
        bool takesValue = false;
        if (isQtOption(name, &takesValue)) {
            // Stepping i over the value keeps one that starts with a dash from being read as an
            // option. With "-platform" as the last argument i reaches argc, which is the error.
            if (takesValue && ++i >= argc) {
                std::fprintf(stderr, "zqmeeting: %s needs a value (see zqmeeting --help)\n",
                             printable(a).c_str());
                *exitCode = 2;
                return true;
            }
            continue;
        }
        std::fprintf(stderr, "zqmeeting: unknown option %s (see zqmeeting --help)\n", printable(a).c_str());
        *exitCode = 2;
        return true;
    }
    // With both options given, the help text is printed and the version is not.
    if (help)
        std::fputs(kUsage, stdout);
    else if (version)
        std::printf("zqmeeting %s\n",
                    BuildInfo::versionText(QStringLiteral(ZQ_VERSION)).toUtf8().constData());
    else
        return false;
    std::fflush(stdout);
    *exitCode = 0;
    return true;
}
