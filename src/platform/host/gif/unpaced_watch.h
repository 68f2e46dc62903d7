// Whether the loop runs unpaced while a display's pictures are recorded:
// then it draws many frames for each picture a display shows, so that the
// pictures recorded turn by unrelated angles. Counted from the loop's
// frames at each picture (ScreenCopy::loop_frames), over a second at a
// time.
#pragma once
#include <cstdint>
#include <string>

class UnpacedWatch {
public:
    // A picture shown seconds into the recording, loop_frames frames into
    // the graphics mode, and shown - 1 pictures before it that the
    // recording lost; true once, when the second just gone ran more than
    // four frames a picture shown.
    bool picture(uint64_t loop_frames, double seconds, uint64_t shown);
    // What to say then, with the advice to press P.
    std::string note() const;

private:
    bool said_ = false;
    bool started_ = false;
    uint64_t first_frames_ = 0;
    double first_seconds_ = 0;
    uint64_t pictures_ = 0;
    uint64_t frames_a_picture_ = 0;
};
