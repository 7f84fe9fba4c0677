// quillora-backend: the game's server side alone, for several clients or a client started with --backend.

#include "backend/Backend.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const char* kUsage =
    "usage: quillora-backend [options]\n"
    "  --port N        the port to listen on, on 127.0.0.1 (default 8080; 0 picks a free one)\n"
    "  --data-dir DIR  the backend's data folder (default: quillora-backend-data)\n"
    "  --seed N        seed of the game rules' random source (default 1)\n"
    "  --help          this text\n"
    "The signing key of the id tokens is QUILLORA_BACKEND_SECRET when set, else the one kept in DIR/secret.\n";

// The whole text must be a number that fits T. This is what limits --port: the option is a
// uint16_t, so "65536" is out of range and fails.
template<class T>
bool ParseNumber(std::string_view text, T& out)
{
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc{} && r.ptr == text.data() + text.size();
}

// Returns the exit status for a bad command line, so main can return the call itself.
int Usage(const std::string& error)
{
    std::fprintf(stderr, "quillora-backend: %s\n\n%s", error.c_str(), kUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    backend::Backend::Options options;
    options.port = 8080;
    options.dataDir = "quillora-backend-data";
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Only a look ahead. Each option that takes a value steps i over it; the i + 1 test tells
        // a missing value from an empty one.
        std::string_view value = i + 1 < argc ? std::string_view(argv[i + 1]) : std::string_view();
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", kUsage);
            return 0;
        } else if (arg == "--port") {
            if (i + 1 >= argc || !ParseNumber(value, options.port))
                return Usage("--port needs a port number (0-65535)");
            ++i;
        } else if (arg == "--data-dir") {
            if (i + 1 >= argc || value.empty())
                return Usage("--data-dir needs a folder");
            options.dataDir = std::string(value);
            ++i;
        } else if (arg == "--seed") {
            if (i + 1 >= argc || !ParseNumber(value, options.seed))
                return Usage("--seed needs a whole number");
            ++i;
        } else {
            return Usage("unknown option " + std::string(arg));
        }
    }
    // An empty variable counts as unset, and the backend then uses the key kept in its data
    // folder.
    if (const char* secret = std::getenv("QUILLORA_BACKEND_SECRET"); secret && *secret)
        options.secret = secret;

    // The signals are waited for, not handled: the servers stop from this thread.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must come before Start: a new thread inherits the signal mask of the one that creates it. A
    // server thread with SIGINT unblocked could receive it and end the process before Stop runs. A
    // blocked signal stays pending until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    backend::Backend server;
    // No message is needed here, since Backend logs the reason itself.
    if (!server.Start(options))
        return 1;
    std::printf("quillora-backend: serving %s (REST %s)\n", server.Urls().push.c_str(), server.Urls().api.c_str());
    // Into a pipe or file stdout is buffered, and the thread now sleeps in sigwait, so without the
    // flush the line would not show until exit.
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
    return 0;
}
