// A display's refresh as something the program's thread can wait for
// together with standard input: a descriptor that turns readable when the
// bell rings. The program's reads of the retrace rest until shortly before
// the next one is due by the refreshes so far (PC::read_port); a refresh
// sooner than that (a display that refreshes again after a pause, a
// terminal's picture earlier than its average) starts a retrace at once,
// and its ring ends the rest. In a page
// the program never rests so (the page's refreshes come in its turns): the
// bell there has no descriptor and rings nothing.
#pragma once

class RefreshBell {
public:
    RefreshBell();
    ~RefreshBell();
    RefreshBell(const RefreshBell &) = delete;
    RefreshBell &operator=(const RefreshBell &) = delete;

    void ring();                           // from any thread
    void hush();                           // forgets the rings so far
    int descriptor() const { return fd_; } // readable after a ring; -1 where there is none

private:
    int fd_ = -1;
};
