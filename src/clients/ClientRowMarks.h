#pragma once

namespace helvant {

// A mark on rows of the client list that another subsystem decides: the passes mark a client
// whose pass has run out. The client grids paint the "№ абонемента" cell of a marked row; they
// ask for every painted cell, so an implementation remembers what it found until forget().
class ClientRowMarks {
public:
    virtual ~ClientRowMarks() = default;

    // Whether the client listed at the 0-based row is marked.
    virtual bool markedAt(int row) = 0;
    // Drops what is remembered: the list was read again.
    virtual void forget() = 0;
};

} // namespace helvant
