#include "reports/SyncWatch.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<SyncWatch*> current{nullptr};

} // namespace

SyncWatch::SyncWatch(Handler handler) : m_handler(std::move(handler)) {
    current = this;
}

SyncWatch::~SyncWatch() {
    current = nullptr;
}

int SyncWatch::passOn(int fd) {
    using Fsync = int (*)(int);
    static const auto system = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    return system(fd);
}

int SyncWatch::handle(int fd) {
    SyncWatch* watch = current;
    return watch != nullptr ? watch->m_handler(fd) : passOn(fd);
}

// Takes the place of the C library's fsync for the whole test program (the program's code is
// linked into it statically).
extern "C" int fsync(int fd) {
    return SyncWatch::handle(fd);
}
