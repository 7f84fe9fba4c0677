/*
 * Turns argv into a CommandLine or into one error sentence, and supplies the default data folder
 * and the help text. Parse walks the arguments once from left to right and stops at the first bad
 * one. The number parsers above it accept a text only when it is used up to its last character, so
 * trailing text is an error. A repeated option replaces the earlier value, except --extra, which
 * collects. The data folder is made absolute after the loop, once the last --data-dir is known.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string_view>

namespace quillora {

namespace {

// Splits at the first 'x' and wants both halves used up whole: "540x960" gives 540 and 960, while
// "540x", "540 x 960" and "540x960x2" fail. Each side must lie in 1 to 16384. w and h may already
// be overwritten when it returns false, so the caller must drop them, as Parse does by returning
// an error.
bool ParseSize(std::string_view text, int& w, int& h)
{
    auto x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    auto a = text.substr(0, x), b = text.substr(x + 1);
    auto r1 = std::from_chars(a.data(), a.data() + a.size(), w);
    auto r2 = std::from_chars(b.data(), b.data() + b.size(), h);
    return r1.ec == std::errc{} && r1.ptr == a.data() + a.size() && r2.ec == std::errc{} &&
           r2.ptr == b.data() + b.size() && w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

// from_chars skips no leading spaces and takes no '+', and the pointer test refuses "12abc". A
// value outside T's range comes back as an error and is not wrapped; for an unsigned T a minus
// sign fails as well.
template<class T>
bool ParseNumber(std::string_view text, T& out)
{
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc{} && r.ptr == text.data() + text.size();
}

bool ParseArea(std::string_view text, engine::RectInt& area)
{
    int parts[4];
    for (int i = 0; i < 4; ++i) {
        auto comma = text.find(',');
        // The first three fields need a comma after them and the fourth must have none; equal
        // sides mean that rule is broken. "0,0,1080" fails at i = 2, where a comma is still due.
        if ((i < 3) == (comma == std::string_view::npos))
            return false;
        // For the last field comma is npos, so substr takes all that is left.
        if (!ParseNumber(text.substr(0, comma), parts[i]) || parts[i] < 0)
            return false;
        text = i < 3 ? text.substr(comma + 1) : std::string_view{};
    }
    area = {parts[0], parts[1], parts[2], parts[3]};
    return area.width > 0 && area.height > 0;
}

// "http://" or "https://" and a host, with nothing after the port but slashes.
bool IsServerUrl(std::string_view url)
{
    for (std::string_view scheme : {"http://", "https://"}) {
        if (!url.starts_with(scheme))
            continue;
        std::string_view rest = url.substr(scheme.size());
        while (rest.ends_with('/'))
            rest.remove_suffix(1);
        return !rest.empty() && rest.find_first_of("/?#@ ") == std::string_view::npos;
    }
    return false;
}

} // namespace

std::string CommandLine::DefaultDataDir()
{
    // A variable that is set but empty counts as unset; otherwise the result would be "/quillora"
    // at the root of the file system.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/quillora";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/quillora";
    // Relative to the working directory until Parse makes it absolute.
    return "quillora-data";
}

std::string CommandLine::Usage()
{
    return "usage: quillora [options]\n"
           "  --headless          run without a window (the default when no display can be opened)\n"
           "  --seconds S         stop after S seconds\n"
           "  --frames N          stop after N frames\n"
           "  --screenshot PATH   write a PNG of the last frame to PATH on exit\n"
           "  --data-dir DIR      the persistent data folder (default: " + DefaultDataDir() + ")\n"
           "  --window WxH        window size in pixels (default 540x960)\n"
           "  --screen WxH        logical screen size in pixels (default 1080x1920)\n"
           "  --dpi N             screen density (default 420)\n"
           "  --scene NAME        the scene to open first (default: Init, the start-up screen)\n"
           "  --tz ZONE           time zone as +HH:MM, -HH:MM or UTC (default: the system zone)\n"
           "  --seed N            seed of the random sources (default: from the clock)\n"
           "  --safe-area X,Y,W,H the screen's safe area in pixels from the bottom-left (default: all of it)\n"
           "  --link URL          an incoming link, as if it had opened the app\n"
           "  --extra KEY=VALUE   a string extra of the launch request (repeatable)\n"
           "  --backend URL       play against a running quillora-backend at URL (http://HOST:PORT) instead of\n"
           "                      the one started inside the game\n"
           "  --help              this text\n";
}

engine::Result<CommandLine> CommandLine::Parse(int argc, char** argv)
{
    CommandLine cl;
    cl.dataDir = DefaultDataDir();
    bool dataDirGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option. A leading dash is not refused, which lets --tz take -05:00.
        auto value = [&](std::string_view& out) -> bool {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            // The loop goes on after --help, so a bad option behind it still makes Parse fail.
            cl.help = true;
        } else if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "--seconds") {
            double s = 0;
            // from_chars also reads "inf" and "nan" into a double, hence the isfinite test. Zero
            // is accepted.
            if (!value(v) || !ParseNumber(v, s) || !std::isfinite(s) || s < 0)
                return engine::Fail("--seconds needs a number of seconds");
            cl.seconds = s;
        } else if (arg == "--frames") {
            uint64_t n = 0;
            // Zero is refused because the frame loop in main counts a frame only after running it,
            // so it runs at least one.
            if (!value(v) || !ParseNumber(v, n) || n == 0)
                return engine::Fail("--frames needs a positive whole number");
            cl.frames = n;
        } else if (arg == "--screenshot") {
            if (!value(v) || v.empty())
                return engine::Fail("--screenshot needs a file path");
            cl.screenshot = v;
        } else if (arg == "--data-dir") {
            if (!value(v) || v.empty())
                return engine::Fail("--data-dir needs a folder");
            cl.dataDir = v;
            dataDirGiven = true;
        } else if (arg == "--window") {
            // Written straight into cl, which is discarded if the parse fails.
            if (!value(v) || !ParseSize(v, cl.windowWidth, cl.windowHeight))
                return engine::Fail("--window needs WIDTHxHEIGHT, e.g. 540x960");
        } else if (arg == "--screen") {
            if (!value(v) || !ParseSize(v, cl.screenWidth, cl.screenHeight))
                return engine::Fail("--screen needs WIDTHxHEIGHT, e.g. 1080x1920");
        } else if (arg == "--dpi") {
            // Under one dot per inch (a denormal such as 1e-45 included) no screen is; NaN and infinity neither.
            if (!value(v) || !ParseNumber(v, cl.dpi) || !std::isfinite(cl.dpi) || !(cl.dpi >= 1))
                return engine::Fail("--dpi needs a number of dots per inch, at least 1");
        } else if (arg == "--scene") {
            if (!value(v) || v.empty())
                return engine::Fail("--scene needs a scene name");
            cl.scene = v;
        } else if (arg == "--tz") {
            if (!value(v))
                return engine::Fail("--tz needs a zone");
            cl.timeZone = engine::TimeZone::Parse(v);
            if (!cl.timeZone)
                return engine::Fail("--tz needs +HH:MM, -HH:MM or UTC");
        } else if (arg == "--seed") {
            uint64_t seed = 0;
            if (!value(v) || !ParseNumber(v, seed))
                return engine::Fail("--seed needs a whole number");
            cl.seed = seed;
        } else if (arg == "--safe-area") {
            engine::RectInt area;
            if (!value(v) || !ParseArea(v, area))
                return engine::Fail("--safe-area needs X,Y,WIDTH,HEIGHT in pixels");
            cl.safeArea = area;
        } else if (arg == "--link") {
            if (!value(v) || v.empty())
                return engine::Fail("--link needs a URL");
            cl.link = v;
        } else if (arg == "--extra") {
            // The search for '=' comes first: it also turns away an empty text, on which front()
            // would be undefined.
            if (!value(v) || v.find('=') == std::string_view::npos || v.front() == '=')
                return engine::Fail("--extra needs KEY=VALUE");
            // The first '=' separates, so "a=b=c" gives key "a" and value "b=c". The value may be
            // empty, and a repeated key stays in the list as a further entry.
            auto eq = v.find('=');
            cl.extras.emplace_back(std::string(v.substr(0, eq)), std::string(v.substr(eq + 1)));
        } else if (arg == "--backend") {
            if (!value(v) || !IsServerUrl(v))
                return engine::Fail("--backend needs an address like http://127.0.0.1:8080");
            cl.backendUrl = v;
            while (cl.backendUrl.ends_with('/'))
                cl.backendUrl.pop_back();
        } else {
            return engine::Fail("unknown option " + std::string(arg));
        }
    }
    // Made absolute once, here: the folder is handed on to code that takes relative paths under the data folder,
    // where a relative name would be counted twice.
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(cl.dataDir, ec);
    if (ec)
        return engine::Fail(std::string(dataDirGiven ? "--data-dir" : "the default data folder") + " cannot be used: " +
                            ec.message());
    // Removes "." and ".." by text alone, without following symbolic links: "./data" started in
    // /home/u becomes "/home/u/data".
    cl.dataDir = absolute.lexically_normal().string();
    return cl;
}

} // namespace quillora
