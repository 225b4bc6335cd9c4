#pragma once

#include <QObject>

#include <functional>

class QThread;

namespace helvant {

class Prompt;

// Runs slow work (password hashing) on a thread of its own so the screen stays responsive, then
// its continuation back on the screen's thread. The work must not touch the database or widgets.
class BackgroundWork : public QObject {
    Q_OBJECT
public:
    explicit BackgroundWork(Prompt& prompt, QObject* parent = nullptr);
    ~BackgroundWork() override;

    bool busy() const { return m_thread != nullptr; }
    // False, and nothing started, while earlier work is still running. An error thrown by the
    // work or by done is shown through the prompt.
    bool run(std::function<void()> work, std::function<void()> done);

signals:
    void finished();

private:
    Prompt& m_prompt;
    QThread* m_thread = nullptr;
};

} // namespace helvant
