/*
 * Stands in for the program's prompt: yes/no questions get the preset answer, and every question,
 * error and info text is kept in order for checks.
 */
#pragma once

#include "core/ui/Prompt.h"

#include <QStringList>

// Answers questions as told and remembers what was shown.
class FakePrompt : public helvant::Prompt {
public:
    bool askYesNo(const QString& text) override {
        questions << text;
        return answer;
    }
    void showError(const QString& text) override { errors << text; }
    void showInfo(const QString& text) override { infos << text; }

    bool answer = true;
    QStringList questions;
    QStringList errors;
    QStringList infos;
};
