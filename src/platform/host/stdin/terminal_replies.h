// The terminal's answers to the questions the displays ask it (device
// attributes, window reports, application program commands), as standard
// input's parser finds them among the keys. Answers are kept only while a
// question waits for them, and at most MAX_KEPT bytes of them: anything
// shaped like an answer at any other time (typed, pasted, sent by another
// program) is dropped, so that nothing grows with what the input brings.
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
        if (expecting_ && kept_.size() + answer.size() <= MAX_KEPT)
            kept_.append(answer);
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

private:
    std::string kept_;
    bool expecting_ = false;
};
