// The terminal's answers to the questions the displays ask it (device
// attributes, window reports, application program commands), as standard
// input's parser finds them among the keys. Answers are kept only while a
// question waits for them, and at most MAX_KEPT bytes of them: anything
// shaped like an answer at any other time (typed, pasted, sent by another
// program) is dropped, so that nothing grows with what the input brings.
// Only device attributes answers that come while no question waits are
// counted: the terminal display asks for them after each picture, to learn
// that the far end has taken the picture in (far_end_pace.h).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

class TerminalReplies {
public:
    static constexpr size_t MAX_KEPT = 4096; // many times a whole set of answers

    // A question has been asked: its answers are kept from now on.
    void expect()
    {
        kept_.clear();
        expecting_ = true;
    }
    // One answer as it came: kept while a question waits and it fits in
    // the bound, else dropped whole.
    void add(std::string_view answer)
    {
        if (expecting_) {
            if (kept_.size() + answer.size() <= MAX_KEPT)
                kept_.append(answer);
        } else if (answer.size() >= 4 && answer.substr(0, 3) == "\033[?" && answer.back() == 'c') {
            ++unasked_attributes_;
        }
    }
    const std::string &kept() const { return kept_; }
    // The answers kept; none are kept after it until the next expect().
    std::string take()
    {
        expecting_ = false;
        std::string answers;
        answers.swap(kept_);
        return answers;
    }

    // The device attributes answers counted since the last call.
    unsigned take_unasked_attributes()
    {
        const unsigned n = unasked_attributes_;
        unasked_attributes_ = 0;
        return n;
    }

private:
    std::string kept_;
    unsigned unasked_attributes_ = 0;
    bool expecting_ = false;
};
