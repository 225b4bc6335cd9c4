#pragma once

#include "support/ProgramFixture.h"

// For tests of the screens and of what runs behind them: the whole program as ProgramFixture
// starts it, with the start-up stages (the initialisation timer) stopped, as they are not what these tests
// are about. A fixture puts its own records in prepare(), which runs only once the program started.
class ScreenFixture : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        if (HasFatalFailure())
            return;
        stopStartupStages();
        prepare();
    }

    virtual void prepare() {}
};
