#pragma once

#include <QString>

class QWidget;

namespace helvant {

// Message boxes and confirmations go through here, so tests can answer them without modal loops.
class Prompt {
public:
    virtual ~Prompt() = default;
    // Yes/No question titled "Внимание!"; true for Yes.
    virtual bool askYesNo(const QString& text) = 0;
    // An error or refusal, titled "Внимание!".
    virtual void showError(const QString& text) = 0;
    virtual void showInfo(const QString& text) = 0;
};

// The real message boxes.
class MessageBoxPrompt final : public Prompt {
public:
    explicit MessageBoxPrompt(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    bool askYesNo(const QString& text) override;
    void showError(const QString& text) override;
    void showInfo(const QString& text) override;

private:
    QWidget* m_parent;
};

} // namespace helvant
