/*
 * Runs one job at a time on a new QThread. Any exception from the job is carried back through a
 * shared slot. When the thread's finished signal arrives on this object's thread, the continuation
 * runs under runGuarded.
 */
#include "core/ui/BackgroundWork.h"

#include "core/ui/Guard.h"

#include <QThread>

#include <exception>
#include <memory>

namespace helvant {

BackgroundWork::BackgroundWork(Prompt& prompt, QObject* parent) : QObject(parent), m_prompt(prompt) {}

BackgroundWork::~BackgroundWork() {
    if (m_thread != nullptr) {
        // A thread still running is waited for before it is deleted, so the work never runs past
        // this object's end.
        m_thread->wait();
        delete m_thread;
    }
}

bool BackgroundWork::run(std::function<void()> work, std::function<void()> done) {
    if (busy())
        return false;
    // Both lambdas hold the slot, so it outlives the thread object and is read only after
    // finished.
    auto error = std::make_shared<std::exception_ptr>();
    m_thread = QThread::create([work = std::move(work), error] {
        try {
            work();
        } catch (...) {
            *error = std::current_exception();
        }
    });
    connect(m_thread, &QThread::finished, this, [this, error, done = std::move(done)] {
        // The thread object is the sender of finished, so it is deleted later. m_thread is cleared
        // before done runs, so busy() is already false and done may start new work.
        m_thread->deleteLater();
        m_thread = nullptr;
        runGuarded(m_prompt, [&] {
            if (*error)
                std::rethrow_exception(*error);
            done();
        });
        emit finished();
    });
    m_thread->start();
    return true;
}

} // namespace helvant
