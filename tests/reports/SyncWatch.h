#pragma once

#include <functional>

// This test program's fsync goes through here: while a SyncWatch lives, every call is handed to
// it instead of the system, so a test sees what is flushed and can fail a flush as a failing disk
// would. Without one, calls go straight to the system.
class SyncWatch {
public:
    // Answers a call as fsync does (0, or -1 with errno set).
    using Handler = std::function<int(int fd)>;

    explicit SyncWatch(Handler handler);
    ~SyncWatch();
    SyncWatch(const SyncWatch&) = delete;
    SyncWatch& operator=(const SyncWatch&) = delete;

    // The system's own fsync, for a handler that only watches.
    static int passOn(int fd);
    // Answers a call; the program's fsync calls it.
    static int handle(int fd);

private:
    Handler m_handler;
};
