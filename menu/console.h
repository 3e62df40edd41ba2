#pragma once

namespace menu {

// The three console commands of a pass. Abstract so that tests can record
// them in the transcript of what the program writes; the platform provides
// the real one.
class Console {
public:
    virtual ~Console() = default;

    // The window title becomes the program's name.
    virtual void set_title() = 0;

    // The screen is cleared and writing starts again at its top left.
    virtual void clear_screen() = 0;

    // Shows a prompt and waits for one key press, where a person can give one.
    virtual void pause() = 0;
};

} // namespace menu
