/*
 * Checks a link, starts the configured opener program on it as a separate process, and keeps count
 * of the openers not yet reaped. A shipped page is first turned into an absolute path under the
 * data folder; other accepted links go through unchanged. Each started child raises the shared
 * count, and a waiter, normally a detached thread, lowers it when the child ends, which is what
 * waitForChildren blocks on. The count, its mutex and its condition variable sit in a shared_ptr
 * block, so a waiter can finish after the opener object is gone.
 */
#include "platform/xdg_link_opener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <ostream>
#include <system_error>
#include <thread>
#include <vector>

#include "runtime/links.h"

extern char** environ;

namespace tumble {

struct XdgLinkOpener::Children {
    mutable std::mutex mutex;
    mutable std::condition_variable ended;
    std::size_t running = 0;
};

namespace {

void reap(pid_t pid) {
    int status = 0;
    // A signal can interrupt waitpid before the child ends, so EINTR alone retries; another error
    // ends the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

XdgLinkOpener::XdgLinkOpener(std::ostream& err, std::string program, std::filesystem::path data)
    : err_(err), program_(std::move(program)), data_(std::move(data)), children_(std::make_shared<Children>()) {}

// Children still running are left to their reaper threads, which hold
// their own share of the bookkeeping.
XdgLinkOpener::~XdgLinkOpener() = default;

void XdgLinkOpener::open(const std::string& link) {
    if (!isOpenableLink(link)) {
        err_ << "tumble: link refused (only http, https and mailto links and the game's own pages open): " << link << '\n';
        return;
    }
    std::string url = link;
    if (isShippedPage(link)) {
        std::error_code ec;
        std::filesystem::path page = std::filesystem::absolute(data_ / link, ec);
        if (ec || !std::filesystem::is_regular_file(page, ec)) {
            err_ << "tumble: the page " << link << " is missing from the data folder " << data_.string() << '\n';
            return;
        }
        url = page.string();
    }

    // The opener gets no terminal input and does not write into our output,
    // and starts with default signal handling whatever the game set up.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Closes descriptors 3 and up in the child, so it does not inherit the game's open files. The
    // call exists from glibc 2.34 on, hence the guard.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // The two signal sets above take effect only because these flags name them.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // argv wants writable, null-terminated strings, so both are copied into buffers that live
    // until the spawn returns.
    std::vector<char> program(program_.begin(), program_.end());
    program.push_back('\0');
    std::vector<char> argument(url.begin(), url.end());
    argument.push_back('\0');
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, program_.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so rc and not errno goes to strerror.
    if (rc != 0) {
        err_ << "tumble: cannot start " << program_ << " to open " << url << ": " << std::strerror(rc) << '\n';
        return;
    }

    {
        // Counted before the waiter starts; otherwise a quick child could lower the count before
        // it was raised.
        std::lock_guard lock(children_->mutex);
        ++children_->running;
    }
    // Captures the shared block and not this, which may be destroyed first.
    auto done = [pid, children = children_] {
        reap(pid);
        std::lock_guard lock(children->mutex);
        --children->running;
        children->ended.notify_all();
    };
    try {
        std::thread(done).detach();
    } catch (const std::system_error&) {
        done();  // no thread to spare: wait here, the opener returns quickly
    }
}

std::size_t XdgLinkOpener::running() const {
    std::lock_guard lock(children_->mutex);
    return children_->running;
}

void XdgLinkOpener::waitForChildren() const {
    std::unique_lock lock(children_->mutex);
    children_->ended.wait(lock, [this] { return children_->running == 0; });
}

}  // namespace tumble
